#pragma once
// Text functions of the framework: numbers as decimal text, fields split on a
// separator (counted from 1), characters by code.
//
// Framework's own (PascalCase): Val, Str, Chr, CountFields, NthField. Ours (camelCase): toInteger, sameText.

#include <QString>
#include <cstdint>

namespace fw {

// The number a text begins with: leading blanks and tabs are skipped, then an
// optional sign, digits and an optional fraction ("12.5abc" -> 12.5). A text
// that does not begin with a number gives 0.
double Val(const QString& text);

// A Double stored into an Integer: truncated toward zero, clamped to the
// 32-bit range; NaN and infinities give 0.
int32_t toInteger(double value);

// An Integer as decimal text: no blank, no leading zero, "-" for negatives.
QString Str(int64_t value);

// The character with the given code ("Chr(13)" is a carriage return).
QString Chr(int code);

// Number of fields of `text` split on `separator`: 0 for an empty text,
// otherwise the number of separators plus 1. An empty separator gives 1
// for a non-empty text.
int CountFields(const QString& text, const QString& separator);

// Field n (from 1) of `text` split on `separator`: the text between the
// (n-1)-th and the n-th separator. A missing field (n < 1 or beyond the
// last) is empty.
QString NthField(const QString& text, const QString& separator, int n);

// Text equality without regard to letter case.
bool sameText(const QString& a, const QString& b);

// A control character: C0 (0 to 31), DEL (127) or C1 (128 to 159).
constexpr bool isControlCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

}  // namespace fw
