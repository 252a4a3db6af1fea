#pragma once
// The level file: one line of text that Mapwright writes and the game reads.
//
//   <wall>,<wall>,...,<wall>,$<goal>$#<name>#<LF>
//
// Mapwright writes every wall cell in ascending order, each followed by ",";
// then the goal cell between two "$"; then the level name between two "#";
// then one LF. Numbers are decimal without sign or leading zeros; the name is
// UTF-8 and may be empty.
//
// The game reads it as three independent splits of the whole text: every ","
// field is a wall cell, the text between the first two "$" is the goal cell
// and the text between the first two "#" is the level's name. A field gives
// its cell by the number it begins with (a field that begins with no number
// gives cell 0, a border corner that is a wall anyway). So a name must hold
// none of ",", "$" and "#", and no line break.

#include <QByteArray>
#include <QString>
#include <span>
#include <vector>

namespace fw { class FolderItem; }

namespace pelgrove::board {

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

// ---- Reading, as the game does.

LevelData parseLevel(const QByteArray& text);

// The cell a field names, or -1 when it names none of the board.
int levelCell(const QByteArray& field);

// Reads a level file, at most kMaxLevelFileBytes. False when the item is
// missing, is a folder or cannot be read: such a file counts as missing.
bool readLevelFile(const fw::FolderItem& item, QByteArray* text);

// The file name of level n of a series or pack: "Level 01" … "Level 09",
// then "Level 10" and on.
QString levelFileName(int n);

// ---- Writing, as Mapwright does.

// The characters that a level name refuses: ",", "$", "#" and every line
// break (CR, LF, VT, FF, NEL, line and paragraph separator).
QString refusedNameCharacters();

// The line for these wall cells (in the order given), goal cell and name,
// without its line end.
QString levelLine(std::span<const int> walls, int goal, const QString& name);

// Writes the line and its line end as the file `item`, in one step: the file
// appears, or replaces an old one, only when all of it was written. False
// when it could not be created or written; an old file then stays as it was.
bool writeLevelFile(const fw::FolderItem& item, const QString& line);

}  // namespace pelgrove::board
