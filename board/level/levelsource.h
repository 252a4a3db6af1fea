#pragma once
// Where the board's levels come from: the level series, the level packs and
// a single level file. The board asks for a level when it loads one and gets
// the level's whole text as read, or nothing when there is no such level.
// A level that cannot be read counts as missing: it ends a series or pack
// like a gap in the numbering, and a single file that cannot be read starts
// nothing.
//
// The program gives the board the source that reads the program's folder
// (FolderLevels); tests give it texts of their own.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pelgrove::board {

class LevelSource {
public:
    virtual ~LevelSource() = default;

    // Level n (from 1) of the series.
    virtual std::optional<QByteArray> seriesLevel(int n) = 0;
    // Level n (from 1) of the pack named `pack`, as the pack chooser shows it.
    virtual std::optional<QByteArray> packLevel(const QString& pack, int n) = 0;
    // The level file that the player chose, by the path the open dialog gave.
    virtual std::optional<QByteArray> singleFile(const QString& path) = 0;
};

}  // namespace pelgrove::board
