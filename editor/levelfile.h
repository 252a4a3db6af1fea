#pragma once
// The level file that Mapwright saves and the game plays: one line
//
//   <wall>,<wall>,...,<wall>,$<goal>$#<name>#<LF>
//
// every wall cell in ascending order, each followed by ","; then the goal
// cell between two "$"; then the level name between two "#"; then one LF.
// Numbers are decimal without sign or leading zeros; the name is UTF-8 and
// may be empty. The game takes the file apart by three separate splits of
// the whole text (at ",", "$" and "#"), so a name must hold none of these
// characters and no line break.

#include <QString>
#include <span>

namespace fw { class FolderItem; }

namespace mapwright {

// The characters that a level name refuses: ",", "$", "#" and every line
// break (CR, LF, VT, FF, NEL, line and paragraph separator).
QString refusedNameCharacters();
bool isLevelName(const QString& name);

// The line for these wall cells (in the order given), goal cell and name,
// without its line end.
QString levelLine(std::span<const int> walls, int goal, const QString& name);

// Writes the line and its line end as the file `item`, in one step: the file
// appears, or replaces an old one, only when all of it was written. False
// when it could not be created or written; an old file then stays as it was.
bool writeLevelFile(const fw::FolderItem& item, const QString& line);

}  // namespace mapwright
