/*
 * Turns text into numbers and back, makes characters from codes and cuts text into fields, with
 * free functions that keep no state. Bad input raises nothing: it gives 0, an empty text or the
 * nearest limit. Val yields a double, and toInteger is the separate step that brings such a value
 * into 32 bits.
 */
#include "text.h"

#include <cmath>
#include <limits>

namespace fw {

double Val(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    double value = 0;
    bool anyDigit = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        double scale = 0.1;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            value += (text[i].unicode() - u'0') * scale;
            scale /= 10;
            anyDigit = true;
            ++i;
        }
    }
    // A sign or a point alone is no number: "-" and "." give 0, while "5." gives 5 and "-.5" gives
    // -0.5.
    if (!anyDigit) return 0;
    return negative ? -value : value;
}

int32_t toInteger(double value) {
    if (!std::isfinite(value)) return 0;
    const double t = std::trunc(value);
    // Clamped before the cast, because casting a double outside the int32_t range is undefined
    // behaviour.
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

QString Str(int64_t value) { return QString::number(value); }

QString Chr(int code) {
    const char32_t c = static_cast<char32_t>(code);
    return QString::fromUcs4(&c, 1);
}

int CountFields(const QString& text, const QString& separator) {
    if (text.isEmpty()) return 0;
    if (separator.isEmpty()) return 1;
    return static_cast<int>(text.count(separator)) + 1;
}

QString NthField(const QString& text, const QString& separator, int n) {
    if (n < 1 || text.isEmpty()) return {};
    if (separator.isEmpty()) return n == 1 ? text : QString();
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start);
        if (at < 0) return {};
        start = at + separator.size();
    }
    // For "a,b,c" and n = 2, start is 2 and end is 3, so one character, "b", is taken. For n = 3
    // no separator follows, and the length -1 takes the rest, "c".
    const qsizetype end = text.indexOf(separator, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace fw
