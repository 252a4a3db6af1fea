#pragma once
// Level files for tests: files written below a folder ("Levels/Level 01"),
// the text of a level as Mapwright writes it, and a scripted random source
// whose draws name cells.

#include "board/level/geometry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace testfiles {

// Writes a file below `folder`, making the folders on the way.
inline QString writeFile(const QString& folder, const QString& relative, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    return path;
}

// A level as Mapwright writes it: the ring and `walls`, the goal, the name.
inline QByteArray levelText(std::vector<int> walls, int goal, const QByteArray& name) {
    for (int i = 0; i < pelgrove::board::kCells; ++i)
        if (pelgrove::board::isBorderCell(i)) walls.push_back(i);
    std::sort(walls.begin(), walls.end());
    walls.erase(std::unique(walls.begin(), walls.end()), walls.end());
    QByteArray text;
    for (int w : walls) text += QByteArray::number(w) + ',';
    return text + '$' + QByteArray::number(goal) + "$#" + name + "#\n";
}

// Random draws that name cells: each gives the cell it names (cell × 412 is
// what the rules multiply by). Once the script is used up every draw gives
// cell 0, a wall, so that nothing lands by chance.
struct ScriptedDraws {
    std::deque<int> cells;
    double next() {
        if (cells.empty()) return 0.0;
        const int cell = cells.front();
        cells.pop_front();
        return (cell + 0.5) / 412.0;
    }
};

}  // namespace testfiles
