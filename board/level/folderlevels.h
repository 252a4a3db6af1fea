#pragma once
// The levels of the program's folder, read through the framework's folders:
// the series is "Levels" ("Level 01", "Level 02", …), a pack is a folder of
// such files in "Extras", and a single file is read by its path. Folder and
// file names are matched without regard to letter case, a pack's name is one
// folder name (never a path), and no file is read beyond kMaxLevelFileBytes.

#include "board/level/levelsource.h"

namespace pelgrove::board {

class FolderLevels final : public LevelSource {
public:
    std::optional<QByteArray> seriesLevel(int n) override;
    std::optional<QByteArray> packLevel(const QString& pack, int n) override;
    std::optional<QByteArray> singleFile(const QString& path) override;
};

}  // namespace pelgrove::board
