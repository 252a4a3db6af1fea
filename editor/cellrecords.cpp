/*
 * Builds the property record of each grid cell at compile time and hands out views of them by
 * index. recordOf fills one record, makeRecords collects them in index order, and the
 * static_assert stops the build if a record is not exactly kCellRecordSize bytes long. At run time
 * only a range check and a lookup remain.
 */
#include "cellrecords.h"

#include "core/propertyrecord.h"
#include "grid.h"

#include <array>

namespace mapwright {

namespace {

using Record = fw::FixedRecord<kCellRecordSize>;

constexpr Record recordOf(int i) {
    namespace P = fw::CanvasProperty;
    Record r;
    // The fields are appended in the stored order that the header lists, so moving a call changes
    // the bytes. A cell in column 2, row 1 gets Left 14 + 2 * 32 = 78 and Top 4 + 32 = 36.
    r.text(P::Name, "c1")
        .integer(P::Index, i)
        .integer(P::Left, cellLeft(i))
        .integer(P::Top, cellTop(i))
        .integer(P::Width, pelgrove::board::kCellSize)
        .integer(P::Height, pelgrove::board::kCellSize)
        .boolean(P::LockLeft, false)
        .boolean(P::LockTop, false)
        .boolean(P::LockRight, false)
        .boolean(P::LockBottom, false)
        .integer(P::TabPanelIndex, 0)
        .boolean(P::Visible, true)
        .text(P::HelpTag, "")
        .boolean(P::AutoDeactivate, true)
        .boolean(P::Enabled, isEditable(i))
        .boolean(P::UseFocusRing, true)
        .boolean(P::AcceptFocus, false)
        .boolean(P::AcceptTabs, false)
        .boolean(P::EraseBackground, true)
        .text(P::InitialParent, "");
    return r;
}

constexpr std::array<Record, pelgrove::board::kCells> makeRecords() {
    std::array<Record, pelgrove::board::kCells> all{};
    for (int i = 0; i < pelgrove::board::kCells; ++i) all[static_cast<std::size_t>(i)] = recordOf(i);
    return all;
}

constexpr std::array<Record, pelgrove::board::kCells> kRecords = makeRecords();

constexpr bool everyRecordIsFull() {
    for (const Record& r : kRecords)
        if (r.size() != kCellRecordSize) return false;
    return true;
}
static_assert(everyRecordIsFull());

}  // namespace

QByteArrayView cellRecord(int i) {
    // This check must come first: the cast would turn a negative i into a huge index.
    if (!pelgrove::board::isCell(i)) return {};
    return kRecords[static_cast<std::size_t>(i)].view();
}

}  // namespace mapwright
