// Editing the grid: the wall and goal tools on every kind of cell, clicks
// delivered to the window, Invert and Clear.
#include "editor_fixture.h"

using namespace mapwright;

namespace {

// Tests call startEditor() before these helpers, since a click needs the window on screen. Both
// helpers leave their tool chosen, so a test that goes on clicking must choose its tool again if
// it needs the other one.
class Editing : public EditorFixture {
protected:
    GridWindow& w() { return GridWindow::instance(); }
    // Toggles rather than sets: a second call on the same cell gives ground again.
    void wallAt(int i) {
        chooseWallTool();
        clickCell(w(), i);
    }
    void goalAt(int i) {
        chooseGoalTool();
        clickCell(w(), i);
    }
};

// Runs 17 rows twice on one window, 34 cases in all, with clearGrid() between them so that no case
// sees the walls or goal of the one before.
TEST_F(Editing, EachToolOnEachKindOfCell) {
    enum Tool { Wall, Goal };
    // A click goes through the window, where a disabled cell gets no mouse event. Calling the
    // handler skips that barrier, so the handler and the model must refuse border and start cells
    // by themselves.
    enum Delivery { Click, Handler };
    struct Row {
        const char* what;
        Tool tool;
        int wallBefore;  // a wall drawn first (-1: none)
        // 0 can stand for none because cell 0 is a corner of the ring, where a goal can't be
        // placed; goalCell() uses the same value for no goal.
        int goalBefore;  // a goal placed first (0: none)
        int target;
        std::vector<std::pair<int, char>> after;  // changes from the start-up grid
        int goalCell;
    };
    // In "goal tool on a wall", cell 100 is made a wall and the goal put on 200; the goal tool on
    // 100 then replaces the wall and turns 200 back into ground, so {100, 'G'} is the one change
    // left.
    const Row rows[] = {
        {"wall tool on ground", Wall, -1, 0, 100, {{100, '#'}}, 0},
        {"wall tool on ground, goal elsewhere", Wall, -1, 200, 100, {{100, '#'}, {200, 'G'}}, 200},
        {"wall tool on a wall", Wall, 100, 0, 100, {}, 0},
        {"wall tool on the goal", Wall, -1, 200, 200, {{200, 'G'}}, 200},
        {"wall tool on a border cell", Wall, -1, 0, 23, {}, 0},
        {"wall tool on a corner", Wall, -1, 200, 436, {{200, 'G'}}, 200},
        {"wall tool on start cell 24", Wall, -1, 0, 24, {}, 0},
        {"wall tool on start cell 44", Wall, -1, 0, 44, {}, 0},
        {"goal tool, no goal yet", Goal, -1, 0, 100, {{100, 'G'}}, 100},
        {"goal tool moves the goal", Goal, -1, 200, 100, {{100, 'G'}}, 100},
        {"goal tool on a wall", Goal, 100, 200, 100, {{100, 'G'}}, 100},
        {"goal tool on the goal", Goal, -1, 200, 200, {{200, 'G'}}, 200},
        {"goal tool on a border cell", Goal, -1, 200, 275, {{200, 'G'}}, 200},
        {"goal tool on row 18", Goal, -1, 0, 414, {}, 0},
        {"goal tool on start cell 44", Goal, -1, 0, 44, {}, 0},
        {"goal tool on start cell 24", Goal, -1, 300, 24, {{300, 'G'}}, 300},
        {"goal tool on the last free cell", Goal, -1, 25, 412, {{412, 'G'}}, 412},
    };
    startEditor();
    for (Delivery how : {Click, Handler}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (how == Click ? " (clicked)" : " (handler called)"));
            w().clearGrid();
            if (r.wallBefore >= 0) wallAt(r.wallBefore);
            if (r.goalBefore) goalAt(r.goalBefore);
            // Chosen after the preparation, because wallAt() and goalAt() have switched tools.
            r.tool == Wall ? chooseWallTool() : chooseGoalTool();
            if (how == Click) {
                clickCell(w(), r.target);
            } else {
                // The result is false whether the press changed the cell or was refused.
                EXPECT_FALSE(w().onCellPressed(w().cell(r.target), 3, 4));
            }
            EXPECT_EQ(drawing(w()), startDrawing(r.after));
            EXPECT_EQ(w().grid().goalCell(), r.goalCell);
        }
    }
}

// The goal does not remember what it covered: cell 100 goes from wall to goal to ground, not back
// to wall.
TEST_F(Editing, AWallThatTheGoalLeftBecomesGround) {
    startEditor();
    wallAt(100);
    goalAt(100);
    goalAt(101);
    EXPECT_EQ(drawing(w()), startDrawing({{101, 'G'}}));
}

TEST_F(Editing, EveryFreeCellTakesAClickAndNoFixedCellDoes) {
    GridWindow& grid = startEditor();
    // No tool is chosen first, so this also shows that the editor starts with the wall tool. Each
    // cell is clicked once; a second click would undo the wall.
    for (int i = 0; i < pelgrove::board::kCells; ++i) clickCell(grid, i);
    std::string walled = startDrawing();
    for (char& c : walled)
        if (c == '.') c = '#';
    EXPECT_EQ(drawing(grid), walled);

    // The goal tool is tried on the fixed cells alone, as a click on a free one would rightly
    // place a goal.
    chooseGoalTool();
    for (int i = 0; i < pelgrove::board::kCells; ++i)
        if (!isEditable(i)) clickCell(grid, i);
    EXPECT_EQ(drawing(grid), walled);
    EXPECT_EQ(grid.grid().goalCell(), 0);
}

TEST_F(Editing, ADragChangesOnlyTheCellWhereThePressBegan) {
    GridWindow& grid = startEditor();
    // Positions are mapped to the window, since the events go to the window and Qt decides which
    // cell receives them.
    auto at = [&](int i) { return grid.cell(i)->mapTo(&grid, QPoint(16, 16)); };
    QWindow* win = grid.windowHandle();
    QTest::mousePress(win, Qt::LeftButton, {}, at(100));
    // The pointer crosses other free cells and is released over 126, but the moves and the release
    // belong to the cell that took the press.
    for (int i : {101, 102, 125, 126}) QTest::mouseMove(win, at(i));
    QTest::mouseRelease(win, Qt::LeftButton, {}, at(126));
    EXPECT_EQ(drawing(grid), startDrawing({{100, '#'}}));
}

TEST_F(Editing, InvertSwapsGroundAndWallInsideTheRing) {
    GridWindow& grid = startEditor();
    PropertiesPalette::instance().levelNameField->setText("Maze");
    PropertiesPalette::instance().invertButton->push();
    std::string inverted = startDrawing();
    for (char& c : inverted)
        if (c == '.') c = '#';
    EXPECT_EQ(drawing(grid), inverted);
    EXPECT_EQ(PropertiesPalette::instance().levelNameField->Text(), "Maze");
    EXPECT_EQ(grid.grid().goalCell(), 0);
}

TEST_F(Editing, InvertTwiceGivesBackTheGridAndNeverMovesTheGoal) {
    GridWindow& grid = startEditor();
    // The list includes 25 and 412, the first and last free cells, so an inversion that stops
    // short at either end shows up.
    for (int i : {25, 26, 50, 51, 52, 200, 411, 412}) wallAt(i);
    goalAt(300);
    const std::string before = drawing(grid);
    grid.invertGrid();
    EXPECT_EQ(grid.grid().goalCell(), 300);
    EXPECT_EQ(kindOf(grid.cell(300)->Backdrop()), 'G');
    // Cell 25 was a wall and 27 was ground, so they have swapped; corner 0 stays a wall.
    EXPECT_EQ(kindOf(grid.cell(25)->Backdrop()), '.');
    EXPECT_EQ(kindOf(grid.cell(27)->Backdrop()), '#');
    EXPECT_EQ(kindOf(grid.cell(0)->Backdrop()), '#');
    grid.invertGrid();
    EXPECT_EQ(drawing(grid), before);
    EXPECT_EQ(grid.grid().goalCell(), 300);
}

TEST_F(Editing, ClearGivesTheStartUpGridAndKeepsTheTool) {
    GridWindow& grid = startEditor();
    PropertiesPalette& props = PropertiesPalette::instance();
    for (int i : {25, 26, 300}) wallAt(i);
    goalAt(26);
    grid.invertGrid();
    props.levelNameField->setText("Maze");
    // Disabled by hand so that the check after Clear can tell whether Clear enables it again.
    ToolPalette::instance().goalTool->setEnabled(false);

    props.clearButton->push();
    EXPECT_EQ(drawing(grid), startDrawing());
    EXPECT_EQ(grid.grid().goalCell(), 0);
    EXPECT_TRUE(props.levelNameField->Text().isEmpty());
    EXPECT_TRUE(ToolPalette::instance().goalTool->isEnabled());
    // goalAt(26) chose this tool before Clear, and Clear must not fall back to the wall tool.
    EXPECT_TRUE(ToolPalette::instance().goalTool->Value()) << "the goal tool stays chosen";
    EXPECT_FALSE(ToolPalette::instance().wallTool->Value());

    // Clear has removed the goal, so Save ends at the message box and the save dialog is never
    // asked.
    props.saveButton->push();
    EXPECT_EQ(messages, QStringList{"The worm then?"});
    EXPECT_TRUE(dialogs.empty());
}

}  // namespace
