// The tool palette and the properties palette: their layouts and places, the
// radio pair of tools, Quit, and what happens when a window is closed or hidden.
#include "editor_fixture.h"
#include "gui/application.h"
#include "gui/groupbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace mapwright;

namespace {

// Adds to the fixture the gestures these tests share: closing a palette, pressing where no control
// lies and typing a level name. The base fixture still records beeps, messages, errors and save
// dialogs, and its TearDown fails the test if an error was reported.
class Palettes : public EditorFixture {
protected:
    // As the close box does; the palette is gone once the deferred delete ran.
    static void closeWithTheCloseBox(fw::Window& palette) {
        // The close goes to the native window handle rather than to the palette's own method, so
        // it arrives the way a request from the window system does.
        palette.windowHandle()->close();
        // Outside a running event loop Qt does not carry out deferred deletes by itself. The null
        // receiver covers every object waiting for one. References taken to the palette before
        // this call must not be used afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A press at a point of the grid window's content.
    static void pressAt(GridWindow& w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // childAt() takes content coordinates and gives null where only bare content lies. A
        // failed ASSERT leaves this helper only, so the calling test goes on without the press.
        ASSERT_EQ(w.content()->childAt(at), nullptr) << "no control there";
        // The click is sent to the whole window, so the point is mapped from content to window
        // coordinates first.
        QTest::mouseClick(w.windowHandle(), button, {}, w.content()->mapTo(&w, at));
    }
    // In the margin left of the grid, which begins at x 14.
    static void pressBesideTheGrid(GridWindow& w) { pressAt(w, QPoint(6, 300)); }
    // The name field wraps a QLineEdit, which is what receives the keys. Clearing it first makes
    // the name replace the old text; otherwise a second call would append to it.
    static void typeName(const QString& name) {
        QLineEdit* field = PropertiesPalette::instance().levelNameField->findChild<QLineEdit*>();
        field->clear();
        QTest::keyClicks(field, name);
    }
};

TEST_F(Palettes, BothOpenAsFloatingPalettesRightOfTheGrid) {
    GridWindow& grid = startEditor();
    ToolPalette& tools = ToolPalette::instance();
    PropertiesPalette& props = PropertiesPalette::instance();
    struct Row {
        fw::Window* window;
        QString title;
        QSize size;
    };
    for (const Row& r : {Row{&tools, "Toolbar", {155, 139}}, Row{&props, "Properties", {155, 295}}}) {
        SCOPED_TRACE(r.title.toStdString());
        EXPECT_TRUE(r.window->isVisible());
        EXPECT_EQ(r.window->windowTitle(), r.title);
        EXPECT_EQ(r.window->content()->size(), r.size);
        EXPECT_EQ(r.window->windowType(), Qt::Tool);
        EXPECT_TRUE(r.window->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(r.window->minimumSize(), QSize(64, 64)) << "resizable down to 64 x 64";
        // A maximum beyond the starting width shows that the palette is not fixed in size and can
        // also grow.
        EXPECT_GT(r.window->maximumWidth(), r.size.width());
        EXPECT_EQ(r.window->menuBar(), nullptr);
        // With the 780 checked below, this puts the grid window's width at 780 - 20 = 760.
        EXPECT_EQ(r.window->Left(), grid.Width() + 20);
    }
    EXPECT_EQ(tools.Left(), 780);
    // The tool palette's content is 139 high, so tops 170 apart leave 31 pixels between the end of
    // one content and the start of the next.
    EXPECT_EQ(props.Top(), tools.Top() + 170);
    EXPECT_EQ(props.geometry().topLeft(), QPoint(780, tools.Top() + 170)) << "content coordinates";
}

TEST_F(Palettes, TheToolPaletteHoldsSixIconButtonsWithTheWallToolPressed) {
    startEditor();
    ToolPalette& t = ToolPalette::instance();
    struct Row {
        fw::BevelButton* button;
        QString name;
        QPoint at;
        fw::PicturePtr icon;
        bool pressed;
    };
    // The rows stand in creation order, because the loop pairs row k with controls()[k]. The
    // buttons are 35 pixels wide and step by 36 (24, 60, 96), which leaves one pixel between
    // neighbours.
    const Row rows[] = {
        {t.wallTool, "wallTool", {24, 24}, picture(CellKind::Wall), true},
        {t.goalTool, "goalTool", {60, 24}, picture(CellKind::Goal), false},
        {t.spareButton1, "spareButton1", {96, 24}, nullptr, false},
        {t.spareButton2, "spareButton2", {24, 60}, nullptr, false},
        {t.spareButton3, "spareButton3", {60, 60}, nullptr, false},
        {t.spareButton4, "spareButton4", {96, 60}, nullptr, false},
    };
    // An ASSERT, since the loop indexes controls() by row and would read past its end if there
    // were fewer controls.
    ASSERT_EQ(t.controls().size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(t.controls()[k], r.button) << "creation order";
        EXPECT_EQ(r.button->Name(), r.name);
        EXPECT_EQ(r.button->geometry(), QRect(r.at, QSize(35, 35)));
        // This compares picture pointers, not pixels, so it relies on picture() giving the same
        // object for the same kind each time. The four spare buttons have no picture at all.
        EXPECT_EQ(r.button->Icon(), r.icon);
        EXPECT_TRUE(r.button->Caption().isEmpty());
        EXPECT_EQ(r.button->Value(), r.pressed);
        EXPECT_TRUE(r.button->isEnabled());
        EXPECT_TRUE(r.button->isVisible());
    }
}

TEST_F(Palettes, ThePropertiesPaletteHoldsItsControlsInTheirPlaces) {
    startEditor();
    PropertiesPalette& p = PropertiesPalette::instance();
    struct Row {
        fw::RectControl* control;
        QString name;
        QRect bounds;
        QString text;
    };
    // Bounds are x, y, width and height. The order matters here too: a control created later lies
    // above an earlier one, so each group has to come before the controls inside it.
    const Row rows[] = {
        {p.levelGroup, "levelGroup", {4, 4, 147, 90}, "Level properties"},
        {p.nameLabel, "nameLabel", {11, 25, 100, 20}, "Level Name:"},
        {p.levelNameField, "levelNameField", {8, 47, 138, 22}, ""},
        {p.editGroup, "editGroup", {4, 101, 147, 90}, "Edit"},
        {p.invertButton, "invertButton", {7, 126, 60, 20}, "Invert"},
        {p.clearButton, "clearButton", {80, 126, 60, 20}, "Clear"},
        {p.quitButton, "quitButton", {8, 155, 60, 20}, "Quit"},
        {p.saveButton, "saveButton", {80, 155, 60, 20}, "Save"},
        {p.programLabel, "programLabel", {4, 242, 70, 27}, "Pelgrove\rMapwright\r"},
        {p.versionLabel, "versionLabel", {65, 255, 51, 20}, "V. 2.1"},
    };
    ASSERT_EQ(p.controls().size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(p.controls()[k], r.control) << "creation order, so the groups lie beneath";
        EXPECT_EQ(r.control->Name(), r.name);
        EXPECT_EQ(r.control->geometry(), r.bounds);
        // The kinds of control keep their text under different accessors, Caption() or Text(), so
        // the casts try each kind and take the one that fits.
        QString text;
        if (auto* g = dynamic_cast<fw::GroupBox*>(r.control)) text = g->Caption();
        if (auto* s = dynamic_cast<fw::StaticText*>(r.control)) text = s->Text();
        if (auto* e = dynamic_cast<fw::EditField*>(r.control)) text = e->Text();
        if (auto* b = dynamic_cast<fw::PushButton*>(r.control)) text = b->Caption();
        EXPECT_EQ(text, r.text);
    }
    EXPECT_EQ(p.nameLabel->TextSize(), 10);
    EXPECT_EQ(p.programLabel->TextSize(), 10);
    EXPECT_TRUE(p.programLabel->MultiLine());
    EXPECT_EQ(p.versionLabel->TextSize(), 12);
    // The point (30, 57) lies inside both the group (4 to 150 across, 4 to 93 down) and the field
    // (8 to 145, 47 to 68). childAt() returns the topmost widget, so a group created after the
    // field would be found instead.
    EXPECT_EQ(p.content()->childAt(30, 57), p.levelNameField->findChild<QLineEdit*>()) << "the field lies above its group";
}

TEST_F(Palettes, TheTwoToolsActAsARadioPair) {
    startEditor();
    ToolPalette& t = ToolPalette::instance();
    struct Step {
        fw::BevelButton* click;
        bool wall, goal;
    };
    // Each step starts from the state the last one left. The repeated clicks show that pressing
    // the chosen tool again keeps it pressed, where a plain toggle would release it and leave no
    // tool chosen.
    const Step steps[] = {{t.goalTool, false, true}, {t.goalTool, false, true}, {t.wallTool, true, false},
                          {t.wallTool, true, false}, {t.goalTool, false, true}};
    for (const Step& s : steps) {
        QTest::mouseClick(s.click, Qt::LeftButton);
        EXPECT_EQ(t.wallTool->Value(), s.wall);
        EXPECT_EQ(t.goalTool->Value(), s.goal);
    }
}

TEST_F(Palettes, TheChosenToolIsDrawnPushedIn) {
    startEditor();
    ToolPalette& t = ToolPalette::instance();
    // Cuts the 32 x 32 area inside the button's edge out of its 35 x 35 face. Face and icon are
    // both converted to one format, because images that differ in format do not compare as equal.
    auto face = [](fw::BevelButton* b) {
        return b->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(1, 1, 32, 32);
    };
    auto icon = [](fw::BevelButton* b) { return b->Icon()->image().convertToFormat(QImage::Format_RGB32); };
    // The wall tool is the one pressed at start-up, so its face must already differ from its plain
    // picture.
    EXPECT_NE(face(t.wallTool), icon(t.wallTool));
    EXPECT_EQ(face(t.goalTool), icon(t.goalTool)) << "a released tool shows its picture as it is";
    chooseGoalTool();
    EXPECT_EQ(face(t.wallTool), icon(t.wallTool));
    EXPECT_NE(face(t.goalTool), icon(t.goalTool));
}

TEST_F(Palettes, TheFourOtherButtonsChangeNeitherToolNorGrid) {
    GridWindow& w = startEditor();
    ToolPalette& t = ToolPalette::instance();
    // Choosing the tool that is not the default matters: a spare button that set the palette back
    // to its start-up state would go unnoticed with the wall tool chosen.
    chooseGoalTool();
    for (fw::BevelButton* b : {t.spareButton1, t.spareButton2, t.spareButton3, t.spareButton4}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->Value());
        EXPECT_FALSE(t.wallTool->Value());
        EXPECT_TRUE(t.goalTool->Value());
    }
    EXPECT_EQ(drawing(w), startDrawing());
}

TEST_F(Palettes, QuitEndsTheProgramAtOnceWithAnUnsavedGrid) {
    GridWindow& w = startEditor();
    // Cell 100 is row 4, column 8 (4 * 23 + 8), a free inner cell, so the click draws a wall and
    // the grid differs from its start-up state.
    clickCell(w, 100);
    // The zero timer fires only once the event loop runs, so the button is pushed inside
    // runEventLoop(). Its result of 0 then tells the program's own end from the watchdog's -1.
    QTimer::singleShot(0, [] { PropertiesPalette::instance().quitButton->push(); });
    EXPECT_EQ(runEventLoop(), 0);
    EXPECT_TRUE(messages.isEmpty()) << "nothing is asked";
}

TEST_F(Palettes, CtrlQQuitsFromAPaletteToo) {
    startEditor();
    PropertiesPalette& p = PropertiesPalette::instance();
    p.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so the key must not be
    // sent before activation has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    QTimer::singleShot(0, [&p] { QTest::keyClick(&p, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(runEventLoop(), 0);
}

TEST_F(Palettes, AClosedToolPaletteComesBackAtTheNextPressWithTheWallTool) {
    GridWindow& w = startEditor();
    const QPoint startedAt = ToolPalette::instance().geometry().topLeft();
    // Where the press lands, and what it does to the grid besides.
    struct Case {
        const char* what;
        std::function<void()> press;
        std::vector<std::pair<int, char>> drawn;
    };
    // Only the last case draws, so the expected changes need not add up from case to case. Cell 0
    // is a border corner and 24 is row 1, column 1; a press on either brings the palette back and
    // leaves the grid alone.
    const Case cases[] = {
        {"a ring cell", [&] { clickCell(w, 0); }, {}},
        {"a start cell", [&] { clickCell(w, 24); }, {}},
        {"beside the grid", [&] { pressBesideTheGrid(w); }, {}},
        {"a free cell, drawn with the new palette's wall tool", [&] { clickCell(w, 100); }, {{100, '#'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The goal tool is chosen before each close, so that finding the wall tool pressed
        // afterwards proves a new palette and not a remembered choice.
        chooseGoalTool();
        ToolPalette::instance().move(startedAt + QPoint(-300, 200));  // the user moved it, then closed it
        closeWithTheCloseBox(ToolPalette::instance());
        ASSERT_EQ(ToolPalette::openWindow(), nullptr);

        c.press();
        // The pointer is fetched anew, as the earlier palette object has been deleted.
        ToolPalette* again = ToolPalette::openWindow();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isVisible());
        EXPECT_TRUE(again->wallTool->Value());
        EXPECT_FALSE(again->goalTool->Value());
        EXPECT_EQ(again->Left(), 780);
        EXPECT_EQ(again->geometry().topLeft(), startedAt) << "its start-up place";
        EXPECT_EQ(drawing(w), startDrawing(c.drawn));
    }
}

TEST_F(Palettes, ClearBringsBackAClosedToolPalette) {
    startEditor();
    ToolPalette::instance().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing is pressed in the grid here: Clear, on the other palette, has to bring the tool
    // palette back by itself.
    PropertiesPalette::instance().clearButton->push();
    ASSERT_NE(ToolPalette::openWindow(), nullptr);
    EXPECT_TRUE(ToolPalette::openWindow()->isVisible());
    EXPECT_TRUE(ToolPalette::openWindow()->goalTool->isEnabled());
}

TEST_F(Palettes, AClosedPropertiesPaletteComesBackEmptyAtTheNextPressAnywhereInTheGrid) {
    GridWindow& w = startEditor();
    const QPoint startedAt = PropertiesPalette::instance().geometry().topLeft();
    struct Case {
        const char* what;
        std::function<void()> choose;
        std::function<void()> press;
        std::pair<int, char> drawn;  // besides what the cases before drew
    };
    // The grid is never cleared between cases, so the wall on 101 and the goal on 100 stay for all
    // that follow. Cell 436 is row 18, column 22 (18 * 23 + 22), on the border; 24 and 44 are
    // columns 1 and 21 of row 1.
    const Case cases[] = {
        {"a free cell with the wall tool", chooseWallTool, [&] { clickCell(w, 101); }, {101, '#'}},
        {"a free cell with the goal tool", chooseGoalTool, [&] { clickCell(w, 100); }, {100, 'G'}},
        {"a ring cell", chooseWallTool, [&] { clickCell(w, 436); }, {}},
        {"the first player's start cell", chooseWallTool, [&] { clickCell(w, 24); }, {}},
        {"the second player's start cell", chooseGoalTool, [&] { clickCell(w, 44); }, {}},
        {"beside the grid", chooseWallTool, [&] { pressBesideTheGrid(w); }, {}},
        {"below the grid", chooseGoalTool, [&] { pressAt(w, QPoint(380, 615)); }, {}},
        {"with the right button", chooseWallTool, [&] { pressAt(w, QPoint(380, 615), Qt::RightButton); }, {}},
    };
    std::vector<std::pair<int, char>> drawn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.choose();
        const bool wall = ToolPalette::instance().wallTool->Value();
        // The typed text marks the old palette: an empty field after the press shows that a new
        // one was made.
        typeName("Lost on close");
        closeWithTheCloseBox(PropertiesPalette::instance());
        ASSERT_EQ(PropertiesPalette::openWindow(), nullptr);

        c.press();
        PropertiesPalette* again = PropertiesPalette::openWindow();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(again->levelNameField->Text(), QString());
        EXPECT_EQ(again->geometry().topLeft(), startedAt) << "below the tool palette, as at start";
        EXPECT_EQ(ToolPalette::instance().wallTool->Value(), wall) << "the tool stays chosen";
        // An empty pair gives cell 0, which stands for nothing drawn. No case can mean it as a
        // real change, because cell 0 is a border wall.
        if (c.drawn.first) drawn.push_back(c.drawn);
        EXPECT_EQ(drawing(w), startDrawing(drawn));
    }
}

TEST_F(Palettes, BothClosedPalettesComeBackInTheirStartUpPlaces) {
    GridWindow& w = startEditor();
    const QPoint toolsAt = ToolPalette::instance().geometry().topLeft();
    const QPoint propsAt = PropertiesPalette::instance().geometry().topLeft();
    closeWithTheCloseBox(PropertiesPalette::instance());
    closeWithTheCloseBox(ToolPalette::instance());

    // One press on a border cell has to restore both palettes, and the properties palette must
    // still find its place 170 below the tool palette although both were gone.
    clickCell(w, 0);
    ToolPalette* tools = ToolPalette::openWindow();
    PropertiesPalette* props = PropertiesPalette::openWindow();
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(tools->isVisible());
    EXPECT_TRUE(props->isVisible());
    EXPECT_EQ(tools->geometry().topLeft(), toolsAt);
    EXPECT_EQ(props->geometry().topLeft(), propsAt);
    EXPECT_EQ(props->Left(), 780);
    EXPECT_EQ(props->Top(), tools->Top() + 170);
}

TEST_F(Palettes, SaveWorksOnceAClosedPropertiesPaletteIsBack) {
    GridWindow& w = startEditor();
    closeWithTheCloseBox(PropertiesPalette::instance());
    chooseGoalTool();
    // This single click does two things: it sets the goal and brings the properties palette back,
    // whose Save button is used next.
    clickCell(w, 200);
    ASSERT_NE(PropertiesPalette::openWindow(), nullptr);
    saveAs = fw::FolderItem::fromNativePath(dir.filePath("After the close"));
    // The mouse click goes to the QPushButton inside the control, so Save is reached by a real
    // press and not by a direct call.
    QTest::mouseClick(PropertiesPalette::instance().saveButton->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    QFile golden(QStringLiteral(MAPWRIGHT_TEST_DATA "/border_goal200.level"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(fileBytes("After the close"), golden.readAll()) << "the goal on 200, no name";
}

TEST_F(Palettes, AHiddenPaletteComesBackAsItWasAtTheNextPress) {
    GridWindow& w = startEditor();
    ToolPalette& tools = ToolPalette::instance();
    PropertiesPalette& props = PropertiesPalette::instance();
    // The goal tool and the typed name are the marks of the old palettes: new ones would show the
    // wall tool and an empty name. Both are set once and must last through all cases.
    chooseGoalTool();
    typeName("Spiral Hall");
    auto hide = [](fw::Window& p) { p.hide(); };
    auto minimise = [](fw::Window& p) { p.setWindowState(Qt::WindowMinimized); };
    struct Case {
        const char* what;
        std::function<void()> away;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Properties hidden, a ring cell", [&] { hide(props); }, [&] { clickCell(w, 22); }},
        {"Properties minimised, beside the grid", [&] { minimise(props); }, [&] { pressBesideTheGrid(w); }},
        {"Toolbar hidden, a start cell", [&] { hide(tools); }, [&] { clickCell(w, 44); }},
        {"both hidden, beside the grid", [&] {
             hide(tools);
             hide(props);
         }, [&] { pressBesideTheGrid(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.away();
        // Qt counts a minimised window as visible, so that case needs its own test.
        ASSERT_TRUE(!tools.isVisible() || !props.isVisible() || props.isMinimized());
        c.press();
        // Comparing addresses proves that the window was shown again and not replaced, which also
        // keeps the two references valid for the next case.
        ASSERT_EQ(ToolPalette::openWindow(), &tools) << "the same palette";
        ASSERT_EQ(PropertiesPalette::openWindow(), &props);
        for (fw::Window* p : {static_cast<fw::Window*>(&tools), static_cast<fw::Window*>(&props)}) {
            EXPECT_TRUE(p->isVisible()) << p->Title().toStdString();
            EXPECT_FALSE(p->isMinimized()) << p->Title().toStdString();
        }
        EXPECT_EQ(props.levelNameField->Text(), "Spiral Hall");
        EXPECT_TRUE(tools.goalTool->Value());
    }
    // Cell 22 is on the border, 44 is a start cell and the margin holds no cell, so none of these
    // presses may place a goal, though the goal tool is chosen.
    EXPECT_EQ(drawing(w), startDrawing());
}

TEST_F(Palettes, AClosedGridWindowComesBackFreshAtTheNextPaletteButton) {
    GridWindow& first = startEditor();
    clickCell(first, 100);
    first.Close();  // by the program: the close box ends Mapwright
    // From here on `first` refers to a deleted window; the new one is reached through
    // openWindow().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(GridWindow::openWindow(), nullptr);
    ASSERT_NE(ToolPalette::openWindow(), nullptr) << "the palettes stay";

    PropertiesPalette::instance().invertButton->push();  // Invert
    GridWindow* again = GridWindow::openWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->grid().goalCell(), 0);
    std::string inverted = startDrawing();
    // The drawing has a line break after every 23 cells, so cell i stands at i + i / 23: cell 100
    // is at 100 + 4 = 104. Only ground turns into wall; the border and both start cells keep their
    // characters.
    for (int i = 0; i < pelgrove::board::kCells; ++i)
        if (inverted[static_cast<size_t>(i + i / 23)] == '.') inverted[static_cast<size_t>(i + i / 23)] = '#';
    EXPECT_EQ(drawing(*again), inverted) << "a start-up grid, inverted";
}

TEST_F(Palettes, TheProgramEndsWhenItsLastWindowCloses) {
    GridWindow& w = startEditor();
    QTimer::singleShot(0, [&w] {
        w.close();
        ToolPalette::instance().close();
        PropertiesPalette::instance().close();
    });
    EXPECT_EQ(runEventLoop(), 0);
}

TEST_F(Palettes, TheGridWindowsCloseBoxEndsMapwrightAsQuitDoesWithAnUnsavedGrid) {
    // Set as the last step of the callback. A failed ASSERT in there leaves only the callback, and
    // this flag then stays false.
    bool closed = false;
    // startEditor() is not called, because run() does the start-up itself. The callback waits for
    // the event loop and so finds the grid window through openWindow() once it exists.
    QTimer::singleShot(0, [&] {
        GridWindow* w = GridWindow::openWindow();
        ASSERT_NE(w, nullptr);
        clickCell(*w, 100);
        ASSERT_EQ(kindOf(w->cell(100)->Backdrop()), '#') << "an unsaved drawing";
        w->windowHandle()->close();  // as the close box does
        closed = true;
    });
    // run() takes the place of runEventLoop() here, so the test needs a watchdog of its own; its
    // -1 would fail the check for 0.
    QTimer watchdog;  // were the program still running
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    watchdog.start(20000);
    // The whole run, start-up to shutdown, as Mapwright's main runs it.
    EXPECT_EQ(program().run(), 0);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(fw::openWindows().empty()) << "the palettes closed too";
    EXPECT_TRUE(messages.isEmpty()) << "nothing is asked";
    EXPECT_TRUE(dialogs.empty()) << "nothing is saved";
}

}  // namespace
