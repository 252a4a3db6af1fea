#pragma once
// Property records: the byte form in which a control receives its initial
// properties.
//
//   record := field*                      (no header, no count, no terminator;
//                                          its length travels with the bytes)
//   field  := number:u16 value
//   value  := integer:i32 | boolean:u8 (0 or 1) | text | colour:3 bytes
//   text   := count:u32 byte{count}       (no terminator)
//
// Every number is big-endian. The property number is the position of the
// property in the property list of the control's class, inherited properties
// first; the property's type gives the width of its value, so a record is
// read with the list of the class it is meant for.
//
// A record is bytes, not text: it begins with zero bytes and is no valid
// UTF-8. It is carried as a counted byte array and never cut at a zero byte
// or converted.
//
// The decoder is strict. It refuses a record that names a number its class
// does not have or a property that cannot be set by value (read-only,
// object-holding or internal), a record that ends inside a field, a text
// count beyond kMaxRecordTextBytes, a property named twice and a boolean
// other than 0 or 1. A refused record yields no fields at all, so that
// nothing of it is ever applied.
//
// Framework's own (PascalCase): the property names (Name, Backdrop ...). Ours (camelCase): decodeRecord, encodeRecord.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class PropertyType : uint8_t { Integer, Boolean, Text, Color, Object };

// How a property may be given: only Value properties occur in records.
enum class PropertyAccess : uint8_t { Value, ReadOnly, Object, Internal };

struct PropertyInfo {
    uint16_t number;
    std::string_view name;
    PropertyType type;
    PropertyAccess access;
};

// The property list of one control class, numbered from 0.
class PropertyList {
public:
    constexpr explicit PropertyList(std::span<const PropertyInfo> properties) : properties_(properties) {}
    // The property with that number, or nullptr when the class has none.
    constexpr const PropertyInfo* find(uint16_t number) const {
        return number < properties_.size() ? &properties_[number] : nullptr;
    }
    constexpr std::size_t size() const { return properties_.size(); }

private:
    std::span<const PropertyInfo> properties_;
};

// The numbers of a Canvas: the 14 of every control (0x00 to 0x0D), the 18
// that every visible control adds (0x0E to 0x1F) and the 6 of Canvas.
namespace CanvasProperty {
constexpr uint16_t Name = 0x00;
constexpr uint16_t Index = 0x01;
constexpr uint16_t TabPanelIndex = 0x02;
constexpr uint16_t PanelIndex = 0x03;
constexpr uint16_t MouseX = 0x04;
constexpr uint16_t MouseY = 0x05;
constexpr uint16_t Window = 0x06;
constexpr uint16_t Handle = 0x07;
// 0x08 to 0x0D: the control's internal state.
constexpr uint16_t HelpTag = 0x0E;
constexpr uint16_t BalloonHelp = 0x0F;
constexpr uint16_t DisabledBalloonHelp = 0x10;
constexpr uint16_t MouseCursor = 0x11;
constexpr uint16_t Visible = 0x12;
constexpr uint16_t Left = 0x13;
constexpr uint16_t Top = 0x14;
constexpr uint16_t Width = 0x15;
constexpr uint16_t Height = 0x16;
constexpr uint16_t Enabled = 0x17;
constexpr uint16_t Active = 0x18;
constexpr uint16_t AutoDeactivate = 0x19;
constexpr uint16_t LockLeft = 0x1A;
constexpr uint16_t LockTop = 0x1B;
constexpr uint16_t LockRight = 0x1C;
constexpr uint16_t LockBottom = 0x1D;
constexpr uint16_t Parent = 0x1E;
constexpr uint16_t InitialParent = 0x1F;
constexpr uint16_t Graphics = 0x20;
constexpr uint16_t Backdrop = 0x21;
constexpr uint16_t AcceptFocus = 0x22;
constexpr uint16_t AcceptTabs = 0x23;
constexpr uint16_t UseFocusRing = 0x24;
constexpr uint16_t EraseBackground = 0x25;
}  // namespace CanvasProperty

// The 38 properties of Canvas.
const PropertyList& canvasProperties();

// The "not an element of a control array" value of Index.
constexpr int32_t kNoIndex = INT32_MIN;

// No text in a record is longer than this; a longer count is refused before
// anything is read or allocated.
constexpr uint32_t kMaxRecordTextBytes = 1u << 20;

// One field: its number and the value of its property's type.
struct PropertyValue {
    uint16_t number = 0;
    PropertyType type = PropertyType::Integer;
    int32_t integer = 0;
    bool boolean = false;
    QByteArray text;
    std::array<uint8_t, 3> color{};

    static PropertyValue ofInteger(uint16_t number, int32_t value);
    static PropertyValue ofBoolean(uint16_t number, bool value);
    static PropertyValue ofText(uint16_t number, QByteArray value);
    static PropertyValue ofColor(uint16_t number, uint8_t a, uint8_t b, uint8_t c);
    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

enum class RecordError {
    None,
    Truncated,         // the record ends inside a field
    UnknownProperty,   // the class has no property of that number
    NotSettable,       // a read-only, object-holding or internal property
    OversizedCount,    // a text count beyond kMaxRecordTextBytes
    DuplicateField,    // a property named a second time
    BadBoolean,        // a boolean byte other than 0 or 1
    OtherControl,      // applied to a control of another name or index
};

const char* describe(RecordError error);

struct DecodedRecord {
    std::vector<PropertyValue> fields;  // in stored order; empty when refused
    std::vector<std::size_t> offsets;   // where each field begins
    RecordError error = RecordError::None;
    std::size_t errorOffset = 0;        // where the refused field begins
    bool ok() const { return error == RecordError::None; }
};

DecodedRecord decodeRecord(QByteArrayView record, const PropertyList& properties);

// The bytes of the fields, in the given order. Each value is written in the
// width of its own type; the encoder checks nothing else. A field of type
// Object has no byte form (std::invalid_argument).
QByteArray encodeRecord(std::span<const PropertyValue> fields);

// A record that was refused where it had to be applied.
class PropertyRecordError : public std::runtime_error {
public:
    PropertyRecordError(RecordError error, std::size_t offset, const std::string& what)
        : std::runtime_error(what), error_(error), offset_(offset) {}
    RecordError error() const { return error_; }
    std::size_t offset() const { return offset_; }

private:
    RecordError error_;
    std::size_t offset_;
};

// A record built in a fixed buffer, also at compile time, so that a program
// can hold its records as constants. Writing past the capacity is an error
// (at compile time it does not compile).
template <std::size_t Capacity>
class FixedRecord {
public:
    constexpr FixedRecord& integer(uint16_t number, int32_t value) {
        u16(number);
        u32(static_cast<uint32_t>(value));
        return *this;
    }
    constexpr FixedRecord& boolean(uint16_t number, bool value) {
        u16(number);
        byte(value ? 1 : 0);
        return *this;
    }
    constexpr FixedRecord& text(uint16_t number, std::string_view bytes) {
        u16(number);
        u32(static_cast<uint32_t>(bytes.size()));
        for (char c : bytes) byte(static_cast<uint8_t>(c));
        return *this;
    }
    constexpr FixedRecord& color(uint16_t number, uint8_t a, uint8_t b, uint8_t c) {
        u16(number);
        byte(a);
        byte(b);
        byte(c);
        return *this;
    }

    constexpr std::size_t size() const { return size_; }
    constexpr const std::array<char, Capacity>& bytes() const { return bytes_; }
    // The record's bytes, without a copy; valid while this object lives.
    QByteArrayView view() const { return QByteArrayView(bytes_.data(), static_cast<qsizetype>(size_)); }

private:
    constexpr void byte(uint8_t b) {
        if (size_ >= Capacity) throw std::length_error("property record over its capacity");
        bytes_[size_++] = static_cast<char>(b);
    }
    constexpr void u16(uint16_t v) {
        byte(static_cast<uint8_t>(v >> 8));
        byte(static_cast<uint8_t>(v));
    }
    constexpr void u32(uint32_t v) {
        byte(static_cast<uint8_t>(v >> 24));
        byte(static_cast<uint8_t>(v >> 16));
        byte(static_cast<uint8_t>(v >> 8));
        byte(static_cast<uint8_t>(v));
    }

    std::array<char, Capacity> bytes_{};
    std::size_t size_ = 0;
};

}  // namespace fw
