/*
 * Checks level names, builds the one-line text of a level and writes it to a file.
 */
#include "levelfile.h"

#include "core/folderitem.h"
#include "core/text.h"

namespace mapwright {

QString refusedNameCharacters() {
    return QStringLiteral(",$#\r\n\v\f") + QChar(0x0085) + QChar(0x2028) + QChar(0x2029);
}

bool isLevelName(const QString& name) {
    const QString refused = refusedNameCharacters();
    for (QChar c : name)
        if (refused.contains(c)) return false;
    return true;
}

QString levelLine(std::span<const int> walls, int goal, const QString& name) {
    QString line;
    line.reserve(static_cast<qsizetype>(walls.size()) * 4 + name.size() + 12);
    // Walls 40 and 41, goal 200 and name "A" give 40,41,$200$#A#; without walls the line begins at
    // the first "$".
    for (int cell : walls) {
        line += fw::Str(cell);
        line += u',';
    }
    line += u'$';
    line += fw::Str(goal);
    line += u'$';
    line += u'#';
    line += name;
    line += u'#';
    return line;
}

bool writeLevelFile(const fw::FolderItem& item, const QString& line) {
    auto out = item.CreateTextFile();
    if (!out) return false;
    out->WriteLine(line);
    // The result of Close is the answer, so a failure reported only at closing still counts as a
    // failed save.
    return out->Close();
}

}  // namespace mapwright
