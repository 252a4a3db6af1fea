#pragma once
// The program folder of the direct-play benchmarks: a private folder whose
// "Levels/Level 01" holds the ring, the walls that wall(cell) chooses and the
// goal on cell 400, made the program's folder while this object lives.

#include "board/level/geometry.h"
#include "core/folderitem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

class GameFolder {
public:
    template <class Wall>
    explicit GameFolder(Wall wall) {
        namespace board = pelgrove::board;
        QDir(dir_.path()).mkpath("Levels");
        QByteArray text;
        for (int i = 0; i < board::kCells; ++i)
            if (board::isBorderCell(i) || wall(i)) text += QByteArray::number(i) + ',';
        QFile level(dir_.filePath("Levels/Level 01"));
        if (level.open(QIODevice::WriteOnly)) level.write(text + "$400$#Bench#\n");
        fw::setProgramFolder(dir_.path());
    }
    ~GameFolder() { fw::setProgramFolder(QString()); }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    QTemporaryDir dir_;
};

}  // namespace bench
