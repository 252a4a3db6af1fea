#pragma once
// The level text: the one line of a level file, which Mapwright writes and
// the game reads.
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
//
// Files are read and written apart from this (levelfile.h).

#include <QByteArray>
#include <QString>
#include <span>
#include <vector>

namespace pelgrove::board {

struct LevelData {
    // Wall cells in the order of the text; fields naming no cell of the board
    // (outside 0..436) are left out.
    std::vector<int> walls;
    // The goal cell, or -1 when the goal field names no cell of the board.
    int goal = -1;
    // The name as it stands in the text (UTF-8 from Mapwright).
    QByteArray name;
};

// ---- Reading, as the game does.

LevelData parseLevel(const QByteArray& text);

// The cell a field names, or -1 when it names none of the board.
int levelCell(const QByteArray& field);

// ---- Writing, as Mapwright does.

// The characters that a level name refuses: ",", "$", "#" and every line
// break (CR, LF, VT, FF, NEL, line and paragraph separator).
QString refusedNameCharacters();

// The line for these wall cells (in the order given), goal cell and name,
// without its line end.
QString levelLine(std::span<const int> walls, int goal, const QString& name);

}  // namespace pelgrove::board
