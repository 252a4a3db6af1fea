#pragma once
// The board's geometry, shared by the game and Mapwright: 23 columns by 19
// rows of 32 × 32 cells, cell = row × 23 + column, 0 at the top left. The
// border ring (rows 0 and 18, columns 0 and 22) always shows a wall; the two
// start cells lie inside it in the top corners. Which creature starts on
// which is each program's own choice.

#include <array>
#include <cstddef>
#include <string_view>

namespace pelgrove::board {

inline constexpr int kColumns = 23;
inline constexpr int kRows = 19;
inline constexpr int kCells = kColumns * kRows;  // 437
inline constexpr int kCellSize = 32;

// The start cells: row 1, columns 1 and 21.
inline constexpr int kLeftStart = 24;
inline constexpr int kRightStart = 44;

constexpr int column(int i) { return i % kColumns; }
constexpr int row(int i) { return i / kColumns; }
constexpr bool isCell(int i) { return i >= 0 && i < kCells; }
constexpr bool isBorderCell(int i) {
    return isCell(i) && (row(i) == 0 || row(i) == kRows - 1 || column(i) == 0 || column(i) == kColumns - 1);
}
constexpr bool isStartCell(int i) { return i == kLeftStart || i == kRightStart; }

// The border ring as the one literal text from which it is redrawn: its 80
// cells in ascending order, separated by ",".
inline constexpr std::string_view kBorderCells =
    "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,45,46,68,69,91,92,114,115,137,138,160,161,"
    "183,184,206,207,229,230,252,253,275,276,298,299,321,322,344,345,367,368,390,391,413,414,415,416,417,418,"
    "419,420,421,422,423,424,425,426,427,428,429,430,431,432,433,434,435,436";
inline constexpr std::size_t kBorderCellCount = 80;

// The first N numbers of a literal list of decimal numbers separated by ","
// (for the literals of this library, checked where they are defined).
template <std::size_t N>
constexpr std::array<int, N> numberList(std::string_view text) {
    std::array<int, N> numbers{};
    std::size_t n = 0;
    int value = 0;
    for (std::size_t k = 0; k <= text.size() && n < N; ++k) {
        const char c = k < text.size() ? text[k] : ',';
        if (c != ',') {
            value = value * 10 + (c - '0');
            continue;
        }
        numbers[n++] = value;
        value = 0;
    }
    return numbers;
}

namespace detail {
// True when the literal lists exactly the ring, each cell once, ascending.
constexpr bool listsTheRing(std::string_view text) {
    std::size_t separators = 0;
    for (char c : text) {
        if (c == ',') ++separators;
        else if (c < '0' || c > '9') return false;
    }
    if (separators + 1 != kBorderCellCount) return false;
    const auto cells = numberList<kBorderCellCount>(text);
    std::size_t n = 0;
    for (int i = 0; i < kCells; ++i)
        if (isBorderCell(i) && cells[n++] != i) return false;
    return n == kBorderCellCount;
}
}  // namespace detail

// The ring's cells as the literal lists them.
inline constexpr std::array<int, kBorderCellCount> kBorderCellList = numberList<kBorderCellCount>(kBorderCells);
static_assert(detail::listsTheRing(kBorderCells));

}  // namespace pelgrove::board
