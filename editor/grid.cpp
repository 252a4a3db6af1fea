/*
 * Holds the kind of each cell and, beside it, the goal's index, which the methods must keep in
 * step. After construction, changes go through setCell, which reports real changes to the
 * callback. Whole-grid operations prepare a complete array first, so the callback hears nothing of
 * cells that end up as they were.
 */
#include "grid.h"

#include "board/level/levelfile.h"

#include <vector>

namespace mapwright {

namespace board = pelgrove::board;

namespace {

using Cells = std::array<CellKind, board::kCells>;

// The ring from its literal, then the two creatures.
void drawFixedCells(Cells& cells) {
    for (int i : board::kBorderCellList) cells[static_cast<std::size_t>(i)] = CellKind::Wall;
    cells[kGreenStart] = CellKind::GreenDown;
    cells[kRedStart] = CellKind::RedDown;
}

Cells startCells() {
    Cells cells;
    cells.fill(CellKind::Ground);
    drawFixedCells(cells);
    return cells;
}

}  // namespace

Grid::Grid() : cells_(startCells()) {}

void Grid::setCell(int i, CellKind kind) {
    CellKind& c = cells_[static_cast<std::size_t>(i)];
    if (c == kind) return;
    // The new kind is stored before the callback runs, because the grid window's callback reads it
    // back through cell().
    c = kind;
    if (cellChanged_) cellChanged_(i);
}

void Grid::setCells(const std::array<CellKind, board::kCells>& cells) {
    for (int i = 0; i < board::kCells; ++i) setCell(i, cells[static_cast<std::size_t>(i)]);
}

void Grid::toggleWall(int i) {
    if (!isEditable(i) || i == goalCell_) return;
    setCell(i, cell(i) == CellKind::Wall ? CellKind::Ground : CellKind::Wall);
}

void Grid::placeGoal(int i) {
    if (!isEditable(i)) return;
    // The old cell is cleared first, which matters when i already holds the goal: it turns to
    // ground and back to goal, where the other order would erase it.
    if (goalCell_ != 0) setCell(goalCell_, CellKind::Ground);
    setCell(i, CellKind::Goal);
    goalCell_ = i;
}

void Grid::invertGrid() {
    Cells inverted = cells_;
    for (CellKind& c : inverted) {
        if (c == CellKind::Ground)
            c = CellKind::Wall;
        else if (c == CellKind::Wall)
            c = CellKind::Ground;
    }
    // The swap has turned the ring to ground in the copy; it is put back before setCells can
    // report it.
    drawFixedCells(inverted);
    setCells(inverted);
}

void Grid::clearGrid() {
    setCells(startCells());
    goalCell_ = 0;
}

QString Grid::levelLine(const QString& name) const {
    std::vector<int> walls;
    walls.reserve(board::kCells);
    for (int i = 0; i < board::kCells; ++i)
        if (cell(i) == CellKind::Wall) walls.push_back(i);
    return board::levelLine(walls, goalCell_, name);
}

}  // namespace mapwright
