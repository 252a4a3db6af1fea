// Mapwright's grid model on its own: the start-up grid, the wall and goal
// tools on every kind of cell, Invert and Clear, the level line, and the
// cells it reports as changed.
#include "editor/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mapwright;
namespace board = pelgrove::board;

namespace {

// The grid as text, one character a cell: '#' wall, '.' ground, 'G' goal,
// '1' and '2' the green and the red start.
std::string drawing(const Grid& g) {
    // Unlike the fixture's drawing, this one has no line breaks, so a character's position is its
    // cell number; startDrawing() relies on that when it writes changes by index.
    std::string out;
    for (int i = 0; i < board::kCells; ++i) {
        switch (g.cell(i)) {
        case CellKind::Wall: out += '#'; break;
        case CellKind::Ground: out += '.'; break;
        case CellKind::Goal: out += 'G'; break;
        case CellKind::GreenDown: out += '1'; break;
        case CellKind::RedDown: out += '2'; break;
        default: out += '?'; break;
        }
    }
    return out;
}

// Cell numbers in changes must lie in 0..436, as they index the string unchecked. If a cell is
// listed twice, the later entry wins.
std::string startDrawing(const std::vector<std::pair<int, char>>& changes = {}) {
    std::string out;
    for (int i = 0; i < board::kCells; ++i) out += board::isBorderCell(i) ? '#' : i == 24 ? '1' : i == 44 ? '2' : '.';
    for (const auto& [cell, kind] : changes) out[static_cast<std::size_t>(cell)] = kind;
    return out;
}

TEST(Grid, StartsWithTheRingBothCreaturesAndNoGoal) {
    const Grid g;
    EXPECT_EQ(drawing(g), startDrawing());
    EXPECT_EQ(g.goalCell(), 0);
}

TEST(Grid, TheToolsChangeOnlyFreeCellsAndKeepOneGoal) {
    Grid g;
    g.toggleWall(100);
    EXPECT_EQ(drawing(g), startDrawing({{100, '#'}}));
    g.toggleWall(100);
    EXPECT_EQ(drawing(g), startDrawing());
    // Two corners, a cell of the left edge (23), one of the right edge (275 = 11 * 23 + 22) and
    // both starts.
    for (int fixed : {0, 23, 24, 44, 275, 436}) {
        g.toggleWall(fixed);
        g.placeGoal(fixed);
    }
    EXPECT_EQ(drawing(g), startDrawing()) << "the ring and the start cells never change";
    EXPECT_EQ(g.goalCell(), 0);

    g.toggleWall(101);
    g.placeGoal(200);
    g.toggleWall(200);
    EXPECT_EQ(drawing(g), startDrawing({{101, '#'}, {200, 'G'}})) << "the goal is never toggled";
    g.placeGoal(101);
    EXPECT_EQ(drawing(g), startDrawing({{101, 'G'}})) << "the goal moves onto a wall; the cell it left is ground";
    EXPECT_EQ(g.goalCell(), 101);
    // Placing the goal where it already stands must not erase it, as would happen if the old cell
    // were turned to ground after the new one was set.
    g.placeGoal(101);
    EXPECT_EQ(drawing(g), startDrawing({{101, 'G'}}));
}

TEST(Grid, InvertSwapsGroundAndWallAndTwiceGivesTheGridBack) {
    Grid g;
    for (int i : {25, 26, 200, 412}) g.toggleWall(i);
    g.placeGoal(300);
    const std::string before = drawing(g);
    g.invertGrid();
    std::string inverted = before;
    for (int i = 0; i < board::kCells; ++i) {
        char& c = inverted[static_cast<std::size_t>(i)];
        // Start cells and the goal fall through to the last branch and keep their character;
        // border cells are skipped because their '#' would otherwise become '.'.
        if (!board::isBorderCell(i)) c = c == '.' ? '#' : c == '#' ? '.' : c;
    }
    EXPECT_EQ(drawing(g), inverted) << "inside the ring; the ring, the starts and the goal stay";
    EXPECT_EQ(g.goalCell(), 300);
    g.invertGrid();
    EXPECT_EQ(drawing(g), before);
}

TEST(Grid, ClearGivesTheStartUpGrid) {
    Grid g;
    g.toggleWall(25);
    g.placeGoal(26);
    // Fills the inside with walls, so Clear has nearly the whole grid to restore and not just two
    // cells.
    g.invertGrid();
    g.clearGrid();
    EXPECT_EQ(drawing(g), startDrawing());
    EXPECT_EQ(g.goalCell(), 0);
}

TEST(Grid, TheLevelLineListsTheWallsInOrderThenTheGoalAndTheName) {
    Grid g;
    // Drawn as 48 before 47 to show that the line follows cell order, not the order of editing.
    g.toggleWall(48);
    g.toggleWall(47);
    g.placeGoal(200);
    QString expected;
    // Ring cells are listed with the drawn walls, and each number has a comma after it, the last
    // too: the line runs 0 to 22, then 23,45,46,47,48,68 and so on up to 436, and then
    // $200$#Maze#. The goal and the starts are not among the walls.
    for (int i = 0; i < board::kCells; ++i)
        if (board::isBorderCell(i) || i == 47 || i == 48) expected += QString::number(i) + ",";
    EXPECT_EQ(g.levelLine("Maze"), expected + "$200$#Maze#");
}

TEST(Grid, EachChangedCellIsReported) {
    Grid g;
    std::vector<int> changed;
    g.setCellChanged([&](int i) { changed.push_back(i); });
    g.toggleWall(100);
    g.placeGoal(101);
    g.placeGoal(102);
    g.toggleWall(102);  // the goal: nothing
    g.toggleWall(24);   // a start cell: nothing
    // Moving the goal reports two cells, the one it leaves and then the one it takes:
    // placeGoal(102) adds 101 and 102. The 101 before them comes from the first placing, which had
    // no old goal to report.
    EXPECT_EQ(changed, (std::vector<int>{100, 101, 101, 102}));
    changed.clear();
    g.clearGrid();
    // Cell 101 was changed twice but is ground again by now, so Clear has nothing to report for
    // it.
    EXPECT_EQ(changed, (std::vector<int>{100, 102})) << "only what differs from the start-up grid";
}

}  // namespace
