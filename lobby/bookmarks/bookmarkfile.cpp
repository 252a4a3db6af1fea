#include "bookmarkfile.h"

#include "core/text.h"

namespace pelgrove {

BookmarkFile BookmarkFile::parse(const QByteArray& content) {
    // "#" and "%" are single bytes that never occur inside a UTF-8 sequence,
    // so splitting the decoded text gives the fields of the raw bytes.
    const QString text = QString::fromUtf8(content);
    return {fw::NthField(text, QStringLiteral("#"), 2), fw::NthField(text, QStringLiteral("%"), 2)};
}

QString BookmarkFile::content(const QString& address) { return u'#' + address + QStringLiteral("#%%"); }

}  // namespace pelgrove
