/*
 * Turns property records into typed fields and back. Decoding walks the bytes with a Reader, looks
 * up each number in the given PropertyList and lets the type found there decide how many bytes the
 * value takes; the first bad field discards the fields already decoded. Encoding takes the type
 * from the value itself, so its output reads back correctly only where those types agree with the
 * list.
 */
#include "propertyrecord.h"

#include <bitset>

namespace fw {

namespace {

using T = PropertyType;
using A = PropertyAccess;

// A row's position must equal its number, because PropertyList::find uses the number as an index.
// The type column fixes the width decodeRecord reads, and rows whose access is not A::Value are
// refused there.
constexpr PropertyInfo kCanvas[] = {
    // Every control.
    {0x00, "Name", T::Text, A::Value},
    {0x01, "Index", T::Integer, A::Value},
    {0x02, "TabPanelIndex", T::Integer, A::Value},
    {0x03, "PanelIndex", T::Integer, A::Value},
    {0x04, "MouseX", T::Integer, A::ReadOnly},
    {0x05, "MouseY", T::Integer, A::ReadOnly},
    {0x06, "Window", T::Object, A::Object},
    {0x07, "Handle", T::Integer, A::ReadOnly},
    {0x08, "(internal)", T::Integer, A::Internal},
    {0x09, "(internal)", T::Integer, A::Internal},
    {0x0A, "(internal)", T::Integer, A::Internal},
    {0x0B, "(internal)", T::Integer, A::Internal},
    {0x0C, "(internal)", T::Integer, A::Internal},
    {0x0D, "(internal)", T::Integer, A::Internal},
    // Every visible control.
    {0x0E, "HelpTag", T::Text, A::Value},
    {0x0F, "BalloonHelp", T::Text, A::Value},
    {0x10, "DisabledBalloonHelp", T::Text, A::Value},
    {0x11, "MouseCursor", T::Object, A::Object},
    {0x12, "Visible", T::Boolean, A::Value},
    {0x13, "Left", T::Integer, A::Value},
    {0x14, "Top", T::Integer, A::Value},
    {0x15, "Width", T::Integer, A::Value},
    {0x16, "Height", T::Integer, A::Value},
    {0x17, "Enabled", T::Boolean, A::Value},
    {0x18, "Active", T::Boolean, A::ReadOnly},
    {0x19, "AutoDeactivate", T::Boolean, A::Value},
    {0x1A, "LockLeft", T::Boolean, A::Value},
    {0x1B, "LockTop", T::Boolean, A::Value},
    {0x1C, "LockRight", T::Boolean, A::Value},
    {0x1D, "LockBottom", T::Boolean, A::Value},
    {0x1E, "Parent", T::Object, A::Object},
    {0x1F, "InitialParent", T::Text, A::Value},
    // Canvas.
    {0x20, "Graphics", T::Object, A::Object},
    {0x21, "Backdrop", T::Object, A::Object},
    {0x22, "AcceptFocus", T::Boolean, A::Value},
    {0x23, "AcceptTabs", T::Boolean, A::Value},
    {0x24, "UseFocusRing", T::Boolean, A::Value},
    {0x25, "EraseBackground", T::Boolean, A::Value},
};

// find never compares the number it was asked for with the row it returns, so a misplaced row
// would silently give another property's type.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < std::size(kCanvas); ++i)
        if (kCanvas[i].number != i) return false;
    return true;
}
// Adding or dropping a row stops the build until this count is changed too. The last number is
// 0x25, which is 37, hence 38 rows.
static_assert(std::size(kCanvas) == 38 && numberedInOrder());

// Reads big-endian numbers from a record, never past its end.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}
    std::size_t offset() const { return pos_; }
    // pos_ never passes the end as long as callers of bytes() check first, so this unsigned
    // subtraction does not wrap.
    std::size_t remaining() const { return static_cast<std::size_t>(bytes_.size()) - pos_; }
    bool atEnd() const { return remaining() == 0; }
    // Reads n bytes, at most 4, high byte first: 00 13 gives 0, then 0x13, which is 19. When too
    // few remain it returns false and leaves both the position and *value untouched.
    bool take(std::size_t n, uint32_t* value) {
        if (remaining() < n) return false;
        uint32_t v = 0;
        // The cast to uint8_t prevents sign extension: where char is signed, 0xFF would become -1
        // and set all the higher bits.
        for (std::size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(bytes_[pos_ + i]);
        pos_ += n;
        *value = v;
        return true;
    }
    // Does no bounds check: the caller must first compare n with remaining(). The result is a deep
    // copy, so a decoded text outlives the record's buffer.
    QByteArray bytes(std::size_t n) {
        QByteArray out(bytes_.data() + pos_, static_cast<qsizetype>(n));
        pos_ += n;
        return out;
    }

private:
    QByteArrayView bytes_;
    std::size_t pos_ = 0;
};

// Starts from a fresh DecodedRecord, so fields decoded before the error cannot leak into the
// result.
DecodedRecord refused(RecordError error, std::size_t offset) {
    DecodedRecord r;
    r.error = error;
    r.errorOffset = offset;
    return r;
}

void putU16(QByteArray& out, uint16_t v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v));
}
// Shifts of 24, 16, 8 and 0 put the high byte first, as take() expects.
void putU32(QByteArray& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>(v >> shift));
}

}  // namespace

const PropertyList& canvasProperties() {
    // The list only refers to kCanvas, which has static storage, so the returned reference stays
    // good for later callers.
    static const PropertyList list{std::span<const PropertyInfo>(kCanvas)};
    return list;
}

// Like the other factories, sets only the member its type uses. The rest keep their defaults, as
// in decodeRecord, so a built value and a decoded one compare equal.
PropertyValue PropertyValue::ofInteger(uint16_t number, int32_t value) {
    PropertyValue v;
    v.number = number;
    v.type = PropertyType::Integer;
    v.integer = value;
    return v;
}
PropertyValue PropertyValue::ofBoolean(uint16_t number, bool value) {
    PropertyValue v;
    v.number = number;
    v.type = PropertyType::Boolean;
    v.boolean = value;
    return v;
}
PropertyValue PropertyValue::ofText(uint16_t number, QByteArray value) {
    PropertyValue v;
    v.number = number;
    v.type = PropertyType::Text;
    v.text = std::move(value);
    return v;
}
PropertyValue PropertyValue::ofColor(uint16_t number, uint8_t a, uint8_t b, uint8_t c) {
    PropertyValue v;
    v.number = number;
    v.type = PropertyType::Color;
    v.color = {a, b, c};
    return v;
}

const char* describe(RecordError error) {
    switch (error) {
    case RecordError::None: return "no error";
    case RecordError::Truncated: return "the record ends inside a field";
    case RecordError::UnknownProperty: return "the record names a property its class does not have";
    case RecordError::NotSettable: return "the record names a property that cannot be set by value";
    case RecordError::OversizedCount: return "the record holds an oversized text count";
    case RecordError::DuplicateField: return "the record names a property twice";
    case RecordError::BadBoolean: return "the record holds a boolean other than 0 or 1";
    case RecordError::OtherControl: return "the record is meant for another control";
    }
    // Reached only for a value outside the enumerators; with no default case, compilers can warn
    // when a new one is not handled.
    return "unknown error";
}

// Example: 00 13 00 00 00 0A gives one Integer field, number 0x13 with value 10, at offset 0. An
// empty record is valid and gives no fields.
DecodedRecord decodeRecord(QByteArrayView record, const PropertyList& properties) {
    DecodedRecord out;
    // One bit for each possible 16-bit number, so test and set cannot go out of range.
    std::bitset<65536> seen;
    Reader in(record);
    while (!in.atEnd()) {
        // Errors report the start of the field, even when the fault lies in its value.
        const std::size_t at = in.offset();
        uint32_t number = 0;
        if (!in.take(2, &number)) return refused(RecordError::Truncated, at);
        const PropertyInfo* info = properties.find(static_cast<uint16_t>(number));
        if (!info) return refused(RecordError::UnknownProperty, at);
        // Checked before duplicates, so a repeated read-only property is reported as NotSettable
        // at its first occurrence.
        if (info->access != PropertyAccess::Value) return refused(RecordError::NotSettable, at);
        if (seen.test(number)) return refused(RecordError::DuplicateField, at);
        seen.set(number);

        PropertyValue v;
        v.number = static_cast<uint16_t>(number);
        v.type = info->type;
        uint32_t raw = 0;
        switch (info->type) {
        case PropertyType::Integer:
            if (!in.take(4, &raw)) return refused(RecordError::Truncated, at);
            // Reinterprets the bits as two's complement: FF FF FF FF becomes -1.
            v.integer = static_cast<int32_t>(raw);
            break;
        case PropertyType::Boolean:
            if (!in.take(1, &raw)) return refused(RecordError::Truncated, at);
            if (raw > 1) return refused(RecordError::BadBoolean, at);
            v.boolean = raw == 1;
            break;
        case PropertyType::Text:
            if (!in.take(4, &raw)) return refused(RecordError::Truncated, at);
            // The limit is tested before the remaining length, so a huge count in a short record
            // is reported as oversized, not truncated. A count of exactly 1048576 passes.
            if (raw > kMaxRecordTextBytes) return refused(RecordError::OversizedCount, at);
            // This is the check that bytes() relies on.
            if (raw > in.remaining()) return refused(RecordError::Truncated, at);
            v.text = in.bytes(raw);
            break;
        case PropertyType::Color:
            for (uint8_t& c : v.color) {
                if (!in.take(1, &raw)) return refused(RecordError::Truncated, at);
                c = static_cast<uint8_t>(raw);
            }
            break;
        case PropertyType::Object:
            // Object properties are never Value properties.
            return refused(RecordError::NotSettable, at);
        }
        out.fields.push_back(std::move(v));
        // Pushed together with the field, so offsets[i] belongs to fields[i].
        out.offsets.push_back(at);
    }
    return out;
}

// Example: a true Boolean numbered 0x12 becomes 00 12 01.
QByteArray encodeRecord(std::span<const PropertyValue> fields) {
    QByteArray out;
    for (const PropertyValue& f : fields) {
        putU16(out, f.number);
        switch (f.type) {
        case PropertyType::Integer: putU32(out, static_cast<uint32_t>(f.integer)); break;
        case PropertyType::Boolean: out.append(static_cast<char>(f.boolean ? 1 : 0)); break;
        case PropertyType::Text:
            // The count is in bytes, not characters: "ab" is written as 00 00 00 02 61 62.
            putU32(out, static_cast<uint32_t>(f.text.size()));
            out.append(f.text);
            break;
        case PropertyType::Color:
            for (uint8_t c : f.color) out.append(static_cast<char>(c));
            break;
        // The exception abandons the whole output, including fields already written.
        case PropertyType::Object: throw std::invalid_argument("an object property has no record form");
        }
    }
    return out;
}

}  // namespace fw
