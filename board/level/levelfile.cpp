/*
 * Moves level text between files and memory without parsing it, and builds the numbered file
 * names.
 */
#include "board/level/levelfile.h"

#include "core/folderitem.h"
#include "core/text.h"

#include <algorithm>

namespace pelgrove::board {

bool readLevelFile(const fw::FolderItem& item, QByteArray* text) {
    text->clear();
    if (item.isNull() || !item.Exists() || item.Directory()) return false;
    auto stream = item.OpenAsBinaryFile(false);
    if (!stream) return false;
    // A longer file is cut, not refused: 1500000 bytes yield the first 1048576 and still return
    // true. The minimum is taken in 64 bits, before the cast.
    const int64_t length = stream->Length();
    *text = stream->Read(static_cast<qsizetype>(std::min<int64_t>(length, kMaxLevelFileBytes)));
    stream->Close();
    return true;
}

QString levelFileName(int n) { return (n < 10 ? QStringLiteral("Level 0") : QStringLiteral("Level ")) + fw::Str(n); }

bool writeLevelFile(const fw::FolderItem& item, const QString& line) {
    auto out = item.CreateTextFile();
    if (!out) return false;
    out->WriteLine(line);
    return out->Close();
}

}  // namespace pelgrove::board
