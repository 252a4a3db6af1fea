// Property records: the byte form, the strict decoder and applying a record
// to a canvas. The fixture record is grid cell 230's, byte for byte.
#include "core/propertyrecord.h"
#include "gui/controls.h"
#include "gui/properties.h"
#include "gui/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace P = fw::CanvasProperty;
using fw::PropertyValue;
using fw::RecordError;

namespace {

// Checks the byte form of property records in three stages: encoding fields, decoding bytes and
// applying a record to a canvas. A field is a two-byte number followed by its value, high byte
// first: four bytes for an integer, one for a boolean, and a four-byte count plus the bytes for a
// text. The type is not in the record, so the decoder takes it from the property list of the
// control's class. The tests spell records as hex, in which blanks are skipped, and expect a
// faulty record to yield no fields and to leave the canvas untouched.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// Cell 230 (row 10, column 0, on the border ring), one field per group.
const QByteArray kCell230 = hex(
    "0000 00000002 6331"
    "0001 000000E6"
    "0013 0000000E"
    "0014 00000144"
    "0015 00000020"
    "0016 00000020"
    "001A 00" "001B 00" "001C 00" "001D 00"
    "0002 00000000"
    "0012 01"
    "000E 00000000"
    "0019 01"
    "0017 00"
    "0024 01" "0022 00" "0023 00" "0025 01"
    "001F 00000000");

// The same record as values, in the order of the bytes above, because the encoder writes fields in
// the order given. TabPanelIndex 0 and HelpTag "" both become four zero bytes; only their types
// tell them apart when read back.
std::vector<PropertyValue> cell230Fields() {
    return {PropertyValue::ofText(P::Name, "c1"),        PropertyValue::ofInteger(P::Index, 230),
            PropertyValue::ofInteger(P::Left, 14),       PropertyValue::ofInteger(P::Top, 324),
            PropertyValue::ofInteger(P::Width, 32),      PropertyValue::ofInteger(P::Height, 32),
            PropertyValue::ofBoolean(P::LockLeft, false), PropertyValue::ofBoolean(P::LockTop, false),
            PropertyValue::ofBoolean(P::LockRight, false), PropertyValue::ofBoolean(P::LockBottom, false),
            PropertyValue::ofInteger(P::TabPanelIndex, 0), PropertyValue::ofBoolean(P::Visible, true),
            PropertyValue::ofText(P::HelpTag, ""),        PropertyValue::ofBoolean(P::AutoDeactivate, true),
            PropertyValue::ofBoolean(P::Enabled, false),  PropertyValue::ofBoolean(P::UseFocusRing, true),
            PropertyValue::ofBoolean(P::AcceptFocus, false), PropertyValue::ofBoolean(P::AcceptTabs, false),
            PropertyValue::ofBoolean(P::EraseBackground, true), PropertyValue::ofText(P::InitialParent, "")};
}

// Where each field of the fixture begins.
const std::vector<int> kFieldStarts = {0,  8,  14, 20, 26, 32, 38, 41, 44, 47,
                                       50, 56, 59, 65, 68, 71, 74, 77, 80, 83};

}  // namespace

TEST(PropertyRecord, EncodesCell230ByteForByteAndDecodesItBack) {
    // The last field starts at 83 and takes six bytes, two for its number and four for an empty
    // count, which makes 89.
    ASSERT_EQ(kCell230.size(), 89);
    const auto fields = cell230Fields();
    EXPECT_EQ(fw::encodeRecord(fields).toHex(' '), kCell230.toHex(' '));

    const fw::DecodedRecord decoded = fw::decodeRecord(kCell230, fw::canvasProperties());
    ASSERT_TRUE(decoded.ok()) << fw::describe(decoded.error);
    EXPECT_EQ(decoded.fields, fields);
    EXPECT_EQ(std::vector<int>(decoded.offsets.begin(), decoded.offsets.end()), kFieldStarts);
}

TEST(PropertyRecord, TheFixedBuilderWritesTheSameBytesBigEndian) {
    // Two integers of 6 bytes and a boolean of 3 make 15, which fits the capacity of 16. The -2
    // checks two's complement: FFFFFFFE. Being constexpr, the record is built by the compiler, so
    // the size can be asserted statically.
    constexpr auto built = fw::FixedRecord<16>().integer(P::Index, 230).integer(P::Left, -2).boolean(P::Enabled, true);
    static_assert(built.size() == 15);
    EXPECT_EQ(QByteArray(built.view().data(), built.view().size()).toHex(' '),
              hex("0001 000000E6 0013 FFFFFFFE 0017 01").toHex(' '));
    // An integer field needs 6 bytes and the capacity is 3, so the builder throws instead of
    // writing past its buffer.
    EXPECT_THROW(fw::FixedRecord<3>().integer(P::Index, 1), std::length_error);
}

TEST(PropertyRecord, ValuesKeepTheirFullRangeAndTextsTheirBytes) {
    // The extremes of the integer range, and a text with zero bytes in it. The explicit length 4
    // matters: without it QByteArray would stop at the first zero and hold nothing.
    const std::vector<PropertyValue> fields = {
        PropertyValue::ofInteger(P::Index, fw::kNoIndex),
        PropertyValue::ofInteger(P::Left, INT32_MAX),
        PropertyValue::ofInteger(P::Top, -1),
        PropertyValue::ofText(P::HelpTag, QByteArray("\0\xE6\0\xFF", 4)),
        PropertyValue::ofText(P::Name, QByteArray()),
    };
    const QByteArray bytes = fw::encodeRecord(fields);
    // kNoIndex is the smallest 32-bit integer, 80000000 in hex, so it can't be mistaken for the
    // index of an array element.
    EXPECT_EQ(bytes.left(6).toHex(), "000180000000");
    const fw::DecodedRecord decoded = fw::decodeRecord(bytes, fw::canvasProperties());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.fields, fields);
    EXPECT_TRUE(fw::decodeRecord(QByteArrayView(), fw::canvasProperties()).ok()) << "a record of no fields";
}

TEST(PropertyRecord, TheDecoderRefusesWhatItCannotTrust) {
    struct Case {
        const char* what;
        QByteArray record;
        RecordError error;
        size_t offset;
    };
    // A valid field of 6 bytes put before some faults, to show that the reported offset is where
    // the faulty field starts and not the start of the record.
    const QByteArray left = hex("0013 0000000E");
    // The cases also fix the order of the checks. A count of 00100001 with no bytes after it is
    // OversizedCount and not Truncated, so the cap of 00100000 is tested before the remaining
    // length. In "Left twice" the fields start at 0, 6 and 12, and the error names 12, the
    // repetition.
    const Case cases[] = {
        {"a number past the class's list", left + hex("0026 00"), RecordError::UnknownProperty, 6},
        {"the largest number", hex("FFFF 00000000"), RecordError::UnknownProperty, 0},
        {"read-only MouseX", hex("0004 00000001"), RecordError::NotSettable, 0},
        {"read-only Active", left + hex("0018 01"), RecordError::NotSettable, 6},
        {"read-only Handle", hex("0007 00000001"), RecordError::NotSettable, 0},
        {"the object Backdrop", hex("0021 00000000"), RecordError::NotSettable, 0},
        {"the object Window", hex("0006 00000000"), RecordError::NotSettable, 0},
        {"internal state", hex("0008 00000000"), RecordError::NotSettable, 0},
        {"a count far past the cap", hex("0000 FFFFFFFF 6331"), RecordError::OversizedCount, 0},
        {"a negative count", hex("000E 80000000"), RecordError::OversizedCount, 0},
        {"a count one past the cap", hex("000E 00100001"), RecordError::OversizedCount, 0},
        {"a count past the end", hex("0000 00000003 6331"), RecordError::Truncated, 0},
        {"Left twice", left + hex("0014 00000004") + left, RecordError::DuplicateField, 12},
        {"Name twice", hex("0000 00000000 0000 00000000"), RecordError::DuplicateField, 6},
        {"a boolean of 2", hex("0017 02"), RecordError::BadBoolean, 0},
        {"a boolean of FF", left + hex("0012 FF"), RecordError::BadBoolean, 6},
        {"a lone byte", hex("00"), RecordError::Truncated, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fw::DecodedRecord d = fw::decodeRecord(c.record, fw::canvasProperties());
        EXPECT_EQ(d.error, c.error) << fw::describe(d.error);
        EXPECT_EQ(d.errorOffset, c.offset);
        EXPECT_TRUE(d.fields.empty()) << "a refused record yields nothing";
    }
}

TEST(PropertyRecord, ACutRecordIsRefusedUnlessItEndsBetweenFields) {
    // Tries each length short of the whole record. A cut at 14 leaves Name and Index complete and
    // is valid, as a record need not hold all properties; a cut at 15 leaves half a field number
    // and is refused.
    for (int length = 0; length < kCell230.size(); ++length) {
        SCOPED_TRACE(length);
        const fw::DecodedRecord d = fw::decodeRecord(kCell230.left(length), fw::canvasProperties());
        const auto boundary = std::find(kFieldStarts.begin(), kFieldStarts.end(), length);
        if (boundary != kFieldStarts.end()) {
            ASSERT_TRUE(d.ok());
            // The position of the boundary in the list equals the number of whole fields before
            // it: 14 is entry 2, so two fields.
            EXPECT_EQ(d.fields.size(), static_cast<size_t>(boundary - kFieldStarts.begin()));
        } else {
            EXPECT_EQ(d.error, RecordError::Truncated);
            EXPECT_TRUE(d.fields.empty());
        }
    }
}

TEST(PropertyRecord, TheSameNumberIsReadWithTheListOfTheRecordsClass) {
    // 0x22 is a one-byte boolean of a Canvas; a class whose 0x22 is an
    // integer reads the same bytes otherwise.
    std::vector<fw::PropertyInfo> other;
    // Fills the numbers below 0x22 so that the entry for 0x22 stands at position 0x22 of the list.
    for (uint16_t n = 0; n < 0x22; ++n) other.push_back({n, "p", fw::PropertyType::Integer, fw::PropertyAccess::Value});
    other.push_back({0x22, "TextAlign", fw::PropertyType::Integer, fw::PropertyAccess::Value});
    // The span only views the vector, so the vector must be complete before this line and must
    // outlive the list.
    const fw::PropertyList staticText{std::span<const fw::PropertyInfo>(other)};
    // As a Canvas record this is 0022 00, a whole boolean, then 0000, the number of Name, with the
    // single byte 02 where a four-byte count belongs. With an integer at 0x22 it is one field of
    // value 2.
    const QByteArray bytes = hex("0022 00000002");
    EXPECT_EQ(fw::decodeRecord(bytes, fw::canvasProperties()).error, RecordError::Truncated)
        << "AcceptFocus 00, then a field cut short";
    const fw::DecodedRecord d = fw::decodeRecord(bytes, staticText);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.fields.at(0).integer, 2);
}

// ---- Applying a record.

class ApplyRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // The name and index match the fixture record, as a record that names another control is
        // refused. The canvas is a child of the window's content, which deletes it; the pointer
        // below is only borrowed.
        cell = window.add(new fw::Canvas(window.content()), "c1", 230);
        // Bounds that differ from the record's in all four numbers, so each one shows whether it
        // was applied.
        cell->setBounds(1, 2, 3, 4);
    }
    fw::Window window;
    fw::Canvas* cell = nullptr;
};

TEST_F(ApplyRecord, GivesTheCanvasItsPlaceSizeAndState) {
    fw::applyProperties(cell, kCell230);
    EXPECT_EQ(cell->geometry(), QRect(14, 324, 32, 32));
    EXPECT_FALSE(cell->Enabled());
    EXPECT_TRUE(cell->Visible());
    EXPECT_EQ(cell->Name(), "c1");
    EXPECT_EQ(cell->Index(), 230);

    // A partial record in an order of its own: Enabled, Visible, then Top = 0x10 = 16. Left, Width
    // and Height must survive from the record before.
    fw::applyProperties(cell, hex("0017 01 0012 00 0014 00000010"));
    EXPECT_TRUE(cell->Enabled());
    EXPECT_FALSE(cell->Visible());
    EXPECT_EQ(cell->geometry(), QRect(14, 16, 32, 32)) << "fields left out keep their values";
}

TEST_F(ApplyRecord, AppliesNothingOfARecordItRefuses) {
    struct Case {
        const char* what;
        QByteArray record;
        RecordError error;
    };
    // Four valid fields that would each leave a trace: Left and Top 99, disabled, hidden. As the
    // fault comes after them, applying field by field would change the canvas before the error is
    // found.
    const QByteArray goodStart = hex("0013 00000063 0014 00000063 0017 00 0012 00");
    const Case cases[] = {
        {"an unknown number at the end", goodStart + hex("0030 00"), RecordError::UnknownProperty},
        {"cut inside the last field", goodStart + hex("0015 0000"), RecordError::Truncated},
        {"a duplicate at the end", goodStart + hex("0013 00000001"), RecordError::DuplicateField},
        {"another control's index", goodStart + hex("0001 000000E7"), RecordError::OtherControl},
        {"another control's name", goodStart + hex("0000 00000002 6332"), RecordError::OtherControl},
        {"the index of no array", goodStart + hex("0001 80000000"), RecordError::OtherControl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            fw::applyProperties(cell, c.record);
            ADD_FAILURE() << "not refused";
        } catch (const fw::PropertyRecordError& e) {
            EXPECT_EQ(e.error(), c.error) << e.what();
        }
        // Checked after the throw and on the same canvas for all cases, so the whole record has to
        // be examined before the first property is set.
        EXPECT_EQ(cell->geometry(), QRect(1, 2, 3, 4));
        EXPECT_TRUE(cell->Enabled());
        EXPECT_TRUE(cell->Visible());
    }
}

TEST(ApplyRecordOutsideAnArray, TakesTheIndexOfNoArray) {
    fw::Window window;
    auto* logo = window.add(new fw::Canvas(window.content()), "logo");
    // The bytes spell the name "logo", the index of no array and a width of 7. A control outside
    // an array accepts that index as its own.
    fw::applyProperties(logo, hex("0000 00000004 6C6F676F 0001 80000000 0015 00000007"));
    EXPECT_EQ(logo->width(), 7);
    // Index 0 is a real array position and not "none", so it is refused for this canvas.
    EXPECT_THROW(fw::applyProperties(logo, hex("0001 00000000")), fw::PropertyRecordError);
}
