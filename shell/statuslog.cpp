/*
 * Adds each status line to the edit field that the current view callback returns, asked anew each
 * time.
 */
#include "statuslog.h"

#include "gui/editfield.h"

namespace pelgrove {

void StatusLog::add(const QString& line) {
    if (!view_) return;
    fw::EditField& area = view_();
    area.setText(area.Text() + line + QChar(13));
}

StatusLog& statusLog() {
    static StatusLog log;
    return log;
}

}  // namespace pelgrove
