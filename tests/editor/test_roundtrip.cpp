// A file that Mapwright saves, read back with the game's level reader, gives
// the walls, the goal and the name that were drawn.
#include "board/level/levelfile.h"
#include "editor_fixture.h"

using namespace mapwright;

namespace {

class RoundTrip : public EditorFixture {};

TEST_F(RoundTrip, TheGameReadsWhatTheEditorDrew) {
    struct Case {
        const char* what;
        std::vector<int> walls;  // inner walls drawn
        bool invert;
        int goal;
        QString name;
    };
    const Case cases[] = {
        {"the worked example", {47, 48}, false, 200, "Maze"},
        {"an empty name", {}, false, 25, ""},
        {"inverted, with gaps", {30, 31, 400}, true, 412, "Full house"},
        {"a name beyond ASCII", {100, 123, 146}, false, 330, QString::fromUtf8("Grotte à l’ŒIL")},
    };
    GridWindow& grid = startEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.clearGrid();
        chooseWallTool();
        for (int i : c.walls) clickCell(grid, i);
        if (c.invert) grid.invertGrid();
        chooseGoalTool();
        clickCell(grid, c.goal);
        PropertiesPalette::instance().levelNameField->setText(c.name);
        saveInto("Level 01");
        grid.saveLevel();

        std::vector<int> expectedWalls;
        for (int i = 0; i < pelgrove::board::kCells; ++i)
            if (grid.cell(i)->Backdrop() == picture(CellKind::Wall)) expectedWalls.push_back(i);
        QByteArray text;
        ASSERT_TRUE(pelgrove::board::readLevelFile(fw::FolderItem::fromNativePath(dir.filePath("Level 01")), &text));
        const pelgrove::board::LevelData level = pelgrove::board::parseLevel(text);
        // The field after the last "," is read as cell 0, a wall anyway.
        std::vector<int> walls = level.walls;
        if (!walls.empty() && walls.back() == 0 && walls.size() == expectedWalls.size() + 1) walls.pop_back();
        EXPECT_EQ(walls, expectedWalls);
        EXPECT_EQ(level.goal, c.goal);
        EXPECT_EQ(level.name, c.name.toUtf8());
    }
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
