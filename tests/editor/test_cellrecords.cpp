// The grid cells' property records: the program's 437 constants.
#include "core/propertyrecord.h"
#include "editor/cellrecords.h"
#include "board/level/geometry.h"

#include <gtest/gtest.h>

#include <set>

namespace P = fw::CanvasProperty;
using mapwright::cellRecord;

namespace {

struct Decoded {
    int index, left, top, width, height;
    bool enabled, visible;
    QByteArray name;
};

// Decodes the record of cell i. A decoding error is reported with the cell's number, yet the
// function goes on and returns whatever fields came through, because a fatal ASSERT cannot be used
// in a function that returns a value.
Decoded decoded(int i) {
    const fw::DecodedRecord d = fw::decodeRecord(cellRecord(i), fw::canvasProperties());
    EXPECT_TRUE(d.ok()) << "cell " << i << ": " << fw::describe(d.error);
    // Value-initialised, so a property missing from the record reads as 0, false or an empty name.
    Decoded out{};
    for (const fw::PropertyValue& f : d.fields) {
        switch (f.number) {
        case P::Name: out.name = f.text; break;
        case P::Index: out.index = f.integer; break;
        case P::Left: out.left = f.integer; break;
        case P::Top: out.top = f.integer; break;
        case P::Width: out.width = f.integer; break;
        case P::Height: out.height = f.integer; break;
        case P::Enabled: out.enabled = f.boolean; break;
        case P::Visible: out.visible = f.boolean; break;
        // Other properties are dropped here; the byte comparison with cell 0 covers them.
        default: break;
        }
    }
    return out;
}

}  // namespace

TEST(CellRecords, Cell230IsTheEightyNineBytesOfTheLayout) {
    const QByteArray expected = QByteArray::fromHex(
        "00000000000263310001000000E600130000000E001400000144001500000020001600000020001A00001B00001C00001D00"
        "000200000000001201000E00000000001901001700002401002200002300002501001F00000000");
    const QByteArrayView record = cellRecord(230);
    ASSERT_EQ(record.size(), 89);
    EXPECT_EQ(QByteArray(record.data(), record.size()).toHex(' '), expected.toHex(' '));
    // The length is passed because a view made from the bare literal would stop at its first zero
    // byte.
    EXPECT_EQ(record.first(4), QByteArrayView("\0\0\0\0", 4)) << "the record begins with zero bytes";
}

TEST(CellRecords, EveryRecordDiffersFromAnotherOnlyInIndexPlaceAndEnabled) {
    const QByteArrayView first = cellRecord(0);
    // Byte offsets that may differ from cell 0: 13 of the 89, so the other 76 must be equal in all
    // records. A change to the record layout moves these offsets.
    std::set<int> varying = {10, 11, 12, 13, 16, 17, 18, 19, 22, 23, 24, 25, 70};
    for (int i = 0; i < pelgrove::board::kCells; ++i) {
        const QByteArrayView r = cellRecord(i);
        // Fatal, because the loop below indexes up to byte 88.
        ASSERT_EQ(r.size(), 89) << i;
        for (int k = 0; k < 89; ++k)
            if (!varying.count(k)) {
                ASSERT_EQ(r[k], first[k]) << "cell " << i << " byte " << k;
            }
    }
    EXPECT_TRUE(cellRecord(-1).isEmpty());
    EXPECT_TRUE(cellRecord(437).isEmpty());
}

TEST(CellRecords, EdgeCellsDecodeToTheirPlacesAndStates) {
    struct Row {
        int cell, left, top;
        bool enabled;
    };
    // Left is 14 + 32 * column and top is 4 + 32 * row, with 23 cells to a row: cell 349 is row
    // 15, column 4, which gives 142 and 484.
    const Row rows[] = {
        {0, 14, 4, false},    {22, 718, 4, false},  {23, 14, 36, false},   {24, 46, 36, false},
        {25, 78, 36, true},   {44, 686, 36, false}, {45, 718, 36, false},  {199, 494, 260, true},
        {200, 526, 260, true}, {205, 686, 260, true}, {206, 718, 260, false}, {207, 14, 292, false},
        {230, 14, 324, false}, {249, 622, 324, true}, {250, 654, 324, true}, {275, 718, 356, false},
        {299, 14, 420, false}, {300, 46, 420, true}, {349, 142, 484, true}, {350, 174, 484, true},
        {399, 270, 548, true}, {400, 302, 548, true}, {412, 686, 548, true}, {413, 718, 548, false},
        {414, 14, 580, false}, {415, 46, 580, false}, {435, 686, 580, false}, {436, 718, 580, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cell);
        const Decoded d = decoded(r.cell);
        EXPECT_EQ(d.name, "c1");
        EXPECT_EQ(d.index, r.cell);
        EXPECT_EQ(d.left, r.left);
        EXPECT_EQ(d.top, r.top);
        EXPECT_EQ(d.width, 32);
        EXPECT_EQ(d.height, 32);
        EXPECT_EQ(d.enabled, r.enabled);
        EXPECT_TRUE(d.visible);
    }
}

TEST(CellRecords, TheRecordsDisableExactlyTheRingAndTheStartCells) {
    int disabled = 0, lowerDisabled = 0;
    for (int i = 0; i < pelgrove::board::kCells; ++i) {
        if (decoded(i).enabled) continue;
        ++disabled;
        if (i >= 200) ++lowerDisabled;
        const int row = i / 23, column = i % 23;
        EXPECT_TRUE(row == 0 || row == 18 || column == 0 || column == 22 || i == 24 || i == 44) << i;
    }
    // The loop only proves that no other cell is disabled; the count proves that none is missing.
    // The ring has 2 * 23 + 2 * 17 = 80 cells, and the two starts make 82.
    EXPECT_EQ(disabled, 82);
    // From 200 on there are cell 206, two cells in each of rows 9 to 17, and the 23 of row 18: 1 +
    // 18 + 23 = 42.
    EXPECT_EQ(lowerDisabled, 42);
}
