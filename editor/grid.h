#pragma once
// Mapwright's grid, without widgets: the level being drawn, cell by cell, and
// its goal. The border ring and the two start cells are fixed (the green
// creature on the left start, the red one on the right); every other cell is
// ground, a wall or the one goal. Whatever shows the grid is told of every
// cell whose kind changed.

#include "board/level/cellkind.h"
#include "board/level/geometry.h"

#include <QString>
#include <array>
#include <functional>

namespace mapwright {

using pelgrove::board::CellKind;

// Where the grid's cell 0 lies in the grid window's content area, and cell i.
inline constexpr int kGridLeft = 14;
inline constexpr int kGridTop = 4;
constexpr int cellLeft(int i) { return kGridLeft + pelgrove::board::kCellSize * pelgrove::board::column(i); }
constexpr int cellTop(int i) { return kGridTop + pelgrove::board::kCellSize * pelgrove::board::row(i); }

// Mapwright's start cells: green top left, red top right.
inline constexpr int kGreenStart = pelgrove::board::kLeftStart;
inline constexpr int kRedStart = pelgrove::board::kRightStart;

// The 355 cells that take clicks: neither on the ring nor a start cell.
constexpr bool isEditable(int i) {
    return pelgrove::board::isCell(i) && !pelgrove::board::isBorderCell(i) && !pelgrove::board::isStartCell(i);
}

class Grid {
public:
    // The start-up grid: the ring, both creatures, ground, no goal.
    Grid();
    void setCellChanged(std::function<void(int cell)> changed) { cellChanged_ = std::move(changed); }

    // What cell i shows (0 to 436).
    CellKind cell(int i) const { return cells_[static_cast<std::size_t>(i)]; }
    // The goal's cell; 0 while no goal is placed (cell 0 is a border cell
    // and can hold no goal).
    int goalCell() const { return goalCell_; }

    // The wall tool: ground becomes a wall and a wall ground. The goal and
    // the fixed cells never change.
    void toggleWall(int i);
    // The goal tool: the goal moves to cell i; the cell it left is ground.
    // Nothing on a fixed cell.
    void placeGoal(int i);
    // Swaps ground and wall over the grid; the goal stays.
    void invertGrid();
    // Back to the start-up grid, without a goal.
    void clearGrid();

    // The level file's line for this grid and name: the walls in index
    // order, the goal, the name.
    QString levelLine(const QString& name) const;

private:
    void setCell(int i, CellKind kind);
    // Sets every cell; only those that change are reported.
    void setCells(const std::array<CellKind, pelgrove::board::kCells>& cells);

    std::array<CellKind, pelgrove::board::kCells> cells_{};
    int goalCell_ = 0;
    std::function<void(int)> cellChanged_;
};

}  // namespace mapwright
