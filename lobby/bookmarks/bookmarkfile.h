#pragma once
// The content of one bookmark file: "#", the address, "#", "%", the password
// field, "%", and in files that the bookmark editor saves one line end.
//
// Nothing is escaped. The address is field 2 of the content split on "#"
// (fields counted from 1, a missing field is empty), so an address can hold
// anything but "#": canHold() says which addresses a file can keep, and no
// file is written for any other.
//
// The password field is field 2 of the content split on "%", as it always
// was, unless the address field is closed by its second "#" and holds a "%"
// (an IPv6 address with its zone, "fe80::1%eth0"): then it is field 2 on "%"
// of what follows that "#", so that the address does not move it. Thus every
// other file reads as it always did, a hand-made one whose address field has
// no closing "#" ("#host", "#host%pw%") too, and every file this program
// writes ("#", an address without "#", "#%%") gives its address back and an
// empty password field. A "%" inside the password field cuts it; whatever
// follows its closing "%" (the line end) is in no field. The password itself
// lives in the credential store.

#include <QByteArray>
#include <QString>

namespace pelgrove {

struct BookmarkFile {
    QString address;
    QString password;  // the file's password field

    // Reads raw bytes, with no line-end conversion; the fields are UTF-8.
    static BookmarkFile parse(const QByteArray& content);
    // Whether a file can keep `address`, so that it reads back as written:
    // any text without "#".
    static bool canHold(const QString& address) { return !address.contains(u'#'); }
    // "#" address "#%%": the content of a file we write (no line end), for an
    // address that canHold() accepts.
    static QString content(const QString& address);
};

}  // namespace pelgrove
