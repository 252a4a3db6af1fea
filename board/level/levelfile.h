#pragma once
// Level files on the framework's folders: read with a cap, written in one
// step, and named by their number in a series or pack. The text they hold is
// leveltext.h's.

#include "board/level/leveltext.h"

#include <QByteArray>
#include <QString>

namespace fw { class FolderItem; }

namespace pelgrove::board {

// No level file is read beyond this many bytes.
inline constexpr qsizetype kMaxLevelFileBytes = 1 << 20;

// Reads a level file, at most kMaxLevelFileBytes. False when the item is
// missing, is a folder or cannot be read: such a file counts as missing.
bool readLevelFile(const fw::FolderItem& item, QByteArray* text);

// The file name of level n of a series or pack: "Level 01" … "Level 09",
// then "Level 10" and on.
QString levelFileName(int n);

// Writes the line and its line end as the file `item`, in one step: the file
// appears, or replaces an old one, only when all of it was written. False
// when it could not be created or written; an old file then stays as it was.
bool writeLevelFile(const fw::FolderItem& item, const QString& line);

}  // namespace pelgrove::board
