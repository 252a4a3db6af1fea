#pragma once
// The level file: one line of text that Mapwright writes and the game reads.
//
//   <wall>,<wall>,...,<wall>,$<goal>$#<name>#<line end>
//
// The game reads it as three independent splits of the whole text: every ","
// field is a wall cell, the text between the first two "$" is the goal cell
// and the text between the first two "#" is the level's name. A field gives
// its cell by the number it begins with (a field that begins with no number
// gives cell 0, a border corner that is a wall anyway).

#include <QByteArray>
#include <vector>

namespace fw { class FolderItem; }

namespace pelgrove {

inline constexpr int kLevelCells = 437;
// No level file is read beyond this many bytes.
inline constexpr qsizetype kMaxLevelFileBytes = 1 << 20;

struct LevelData {
    // Wall cells in the order of the file; fields naming no cell of the board
    // (outside 0..436) are left out.
    std::vector<int> walls;
    // The goal cell, or -1 when the goal field names no cell of the board.
    int goal = -1;
    // The name as it stands in the file (UTF-8 from Mapwright).
    QByteArray name;
};

LevelData parseLevel(const QByteArray& text);

// The cell a field names, or -1 when it names none of the board.
int levelCell(const QByteArray& field);

// Reads a level file, at most kMaxLevelFileBytes. False when the item is
// missing, is a folder or cannot be read: such a file counts as missing.
bool readLevelFile(const fw::FolderItem& item, QByteArray* text);

}  // namespace pelgrove
