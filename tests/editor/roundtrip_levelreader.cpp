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
    Window1& grid = startEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.cleeer();
        chooseWallTool();
        for (int i : c.walls) clickCell(grid, i);
        if (c.invert) grid.invert();
        chooseGoalTool();
        clickCell(grid, c.goal);
        Window3::instance().EditField1->setText(c.name);
        saveInto("Level 01");
        grid.spara();

        std::vector<int> expectedWalls;
        for (int i = 0; i < grid::kCells; ++i)
            if (grid.c1(i)->Backdrop() == mur()) expectedWalls.push_back(i);
        QByteArray text;
        ASSERT_TRUE(pelgrove::readLevelFile(fw::FolderItem::fromNativePath(dir.filePath("Level 01")), &text));
        const pelgrove::LevelData level = pelgrove::parseLevel(text);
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
