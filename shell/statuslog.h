#pragma once
// The status log: the progress lines of direct play (waiting for a player,
// connected, disconnected, socket errors). Each line goes, followed by a
// carriage return, to the end of the status area of the view that shows the
// log: the multiplayer dialog, which a line written while it is closed makes
// anew.

#include <QString>
#include <functional>

namespace fw { class EditField; }

namespace pelgrove {

class StatusLog {
public:
    // The status area to write to: the open view's, or a new view's.
    using View = std::function<fw::EditField&()>;
    void setView(View view) { view_ = std::move(view); }

    // Appends the line and a carriage return; without a view, nothing.
    void add(const QString& line);

private:
    View view_;
};

// The program's one status log.
StatusLog& statusLog();

}  // namespace pelgrove
