#pragma once
// The board: 23 columns by 19 rows of 32-pixel cells; cell = row × 23 + column.

namespace pelgrove::board {

constexpr int kColumns = 23;
constexpr int kRows = 19;
constexpr int kCells = kColumns * kRows;  // 437
constexpr int kCellSize = 32;
constexpr int kBoardLeft = 20;
constexpr int kBoardTop = 20;

constexpr int kGreenStart = 44;
constexpr int kRedStart = 24;

// The 80 cells of the border ring (rows 0 and 18, columns 0 and 22), which
// always show a wall, as the one comma-separated text the board is redrawn from.
inline constexpr char kBorderCells[] =
    "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,45,46,68,69,91,92,114,115,137,138,"
    "160,161,183,184,206,207,229,230,252,253,275,276,298,299,321,322,344,345,367,368,390,391,413,414,"
    "415,416,417,418,419,420,421,422,423,424,425,426,427,428,429,430,431,432,433,434,435,436";

constexpr bool isBorderCell(int i) {
    const int row = i / kColumns, column = i % kColumns;
    return row == 0 || row == kRows - 1 || column == 0 || column == kColumns - 1;
}
constexpr int cellLeft(int i) { return kBoardLeft + kCellSize * (i % kColumns); }
constexpr int cellTop(int i) { return kBoardTop + kCellSize * (i / kColumns); }

}  // namespace pelgrove::board
