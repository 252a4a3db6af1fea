/*
 * Turns a level's text into walls, goal and name, and builds such a line from them. Reading makes
 * three separate passes over the same bytes, so the wall pass also meets the goal and name: in
 * "24,25,$30$#Ab#" the last field is "$30$#Ab#", which begins with no number and adds wall 0.
 */
#include "board/level/leveltext.h"

#include "board/level/geometry.h"
#include "core/text.h"

namespace pelgrove::board {

namespace {

// Field n (from 1) of `text` split on the byte `sep`; empty when missing.
QByteArray nthField(const QByteArray& text, char sep, int n) {
    qsizetype start = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = text.indexOf(sep, start);
        if (at < 0) return {};
        start = at + 1;
    }
    qsizetype end = text.indexOf(sep, start);
    // A field with no closing separator runs to the end: "#Ab" gives "Ab".
    if (end < 0) end = text.size();
    return text.mid(start, end - start);
}

}  // namespace

int levelCell(const QByteArray& field) {
    const int cell = fw::toInteger(fw::Val(QString::fromLatin1(field)));
    return isCell(cell) ? cell : -1;
}

LevelData parseLevel(const QByteArray& text) {
    LevelData level;
    // Without this test an empty text would count as one empty field and give a wall at cell 0.
    if (!text.isEmpty()) {
        qsizetype start = 0;
        for (;;) {
            qsizetype end = text.indexOf(',', start);
            const bool last = end < 0;
            if (last) end = text.size();
            const int cell = levelCell(text.mid(start, end - start));
            if (cell >= 0) level.walls.push_back(cell);
            if (last) break;
            start = end + 1;
        }
    }
    level.goal = levelCell(nthField(text, '$', 2));
    level.name = nthField(text, '#', 2);
    return level;
}

QString refusedNameCharacters() {
    return QStringLiteral(",$#\r\n\v\f") + QChar(0x0085) + QChar(0x2028) + QChar(0x2029);
}

QString levelLine(std::span<const int> walls, int goal, const QString& name) {
    QString line;
    // Room for three digits and a comma per wall; the 12 covers four markers and the goal.
    line.reserve(static_cast<qsizetype>(walls.size()) * 4 + name.size() + 12);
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

}  // namespace pelgrove::board
