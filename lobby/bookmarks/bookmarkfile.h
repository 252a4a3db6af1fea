#pragma once
// The content of one bookmark file: "#", the address, "#", "%", the password
// field, "%", and in files that the bookmark editor saves one line end.
//
// Nothing is escaped: the address is field 2 of the content split on "#",
// the password field is field 2 split on "%" (a missing field is empty), so
// a "#" or "%" inside a value shifts the fields when the file is read back.
// The files this program writes always leave the password field empty; the
// password lives in the credential store.

#include <QByteArray>
#include <QString>

namespace pelgrove {

struct BookmarkFile {
    QString address;
    QString password;  // the file's password field

    // Reads raw bytes, with no line-end conversion; the fields are UTF-8.
    static BookmarkFile parse(const QByteArray& content);
    // "#" address "#%%": the content of a file we write (no line end).
    static QString content(const QString& address);
};

}  // namespace pelgrove
