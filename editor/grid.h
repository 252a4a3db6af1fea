#pragma once
// Mapwright's grid: 23 columns by 19 rows of 32 × 32 cells, cell index =
// row × 23 + column, 0 at the top left. The ring of border cells and the two
// start cells are fixed; every other cell is free for editing.

#include <string_view>

namespace mapwright::grid {

inline constexpr int kColumns = 23;
inline constexpr int kRows = 19;
inline constexpr int kCells = kColumns * kRows;  // 437
inline constexpr int kCellSize = 32;
// Where cell 0 lies in the grid window's content area.
inline constexpr int kLeft = 14;
inline constexpr int kTop = 4;
// The start cells: player 1 (green) and player 2 (red).
inline constexpr int kPlayer1Start = 24;
inline constexpr int kPlayer2Start = 44;

constexpr int column(int i) { return i % kColumns; }
constexpr int row(int i) { return i / kColumns; }
constexpr int cellLeft(int i) { return kLeft + kCellSize * column(i); }
constexpr int cellTop(int i) { return kTop + kCellSize * row(i); }
constexpr bool isCell(int i) { return i >= 0 && i < kCells; }

// Rows 0 and 18, columns 0 and 22.
constexpr bool isBorderCell(int i) {
    return isCell(i) && (row(i) == 0 || row(i) == kRows - 1 || column(i) == 0 || column(i) == kColumns - 1);
}
constexpr bool isStartCell(int i) { return i == kPlayer1Start || i == kPlayer2Start; }
// The 355 cells that take clicks: neither on the ring nor a start cell.
constexpr bool isEditable(int i) { return isCell(i) && !isBorderCell(i) && !isStartCell(i); }

// The border ring as the one literal text from which Invert and Clear
// redraw it: its 80 indexes in ascending order, separated by ",".
inline constexpr std::string_view kBorderCells =
    "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,45,46,68,69,91,92,114,115,137,138,160,161,"
    "183,184,206,207,229,230,252,253,275,276,298,299,321,322,344,345,367,368,390,391,413,414,415,416,417,418,"
    "419,420,421,422,423,424,425,426,427,428,429,430,431,432,433,434,435,436";

namespace detail {
// True when the literal lists exactly the ring, each cell once, ascending.
constexpr bool borderListIsTheRing() {
    int expected = 0, value = 0, count = 0;
    bool inNumber = false;
    auto nextBorder = [](int from) {
        while (from < kCells && !isBorderCell(from)) ++from;
        return from;
    };
    expected = nextBorder(0);
    for (std::size_t k = 0; k <= kBorderCells.size(); ++k) {
        const char c = k < kBorderCells.size() ? kBorderCells[k] : ',';
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            inNumber = true;
            continue;
        }
        if (c != ',' || !inNumber || value != expected) return false;
        ++count;
        expected = nextBorder(value + 1);
        value = 0;
        inNumber = false;
    }
    return count == 80 && expected == kCells;
}
}  // namespace detail
static_assert(detail::borderListIsTheRing());

}  // namespace mapwright::grid
