#include "bookmarkfile.h"

#include "core/text.h"

namespace pelgrove {

BookmarkFile BookmarkFile::parse(const QByteArray& content) {
    // "#" and "%" are single bytes that never occur inside a UTF-8 sequence,
    // so splitting the decoded text gives the fields of the raw bytes.
    const QString text = QString::fromUtf8(content);
    const QString address = fw::NthField(text, QStringLiteral("#"), 2);
    const qsizetype open = text.indexOf(u'#');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'#', open + 1);
    // A "%" inside a closed address field must not move the password field.
    const QString passwordPart = close >= 0 && address.contains(u'%') ? text.mid(close + 1) : text;
    return {address, fw::NthField(passwordPart, QStringLiteral("%"), 2)};
}

QString BookmarkFile::content(const QString& address) { return u'#' + address + QStringLiteral("#%%"); }

}  // namespace pelgrove
