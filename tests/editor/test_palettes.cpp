// The tool palette and the properties palette: their layouts and places, the
// radio pair of tools, Quit, and what happens when a window is closed.
#include "editor_fixture.h"
#include "gui/application.h"
#include "gui/groupbox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace mapwright;

namespace {

class Palettes : public EditorFixture {};

TEST_F(Palettes, BothOpenAsFloatingPalettesRightOfTheGrid) {
    Window1& grid = startEditor();
    Window2& tools = Window2::instance();
    Window3& props = Window3::instance();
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
        EXPECT_GT(r.window->maximumWidth(), r.size.width());
        EXPECT_EQ(r.window->menuBar(), nullptr);
        EXPECT_EQ(r.window->Left(), grid.Width() + 20);
    }
    EXPECT_EQ(tools.Left(), 780);
    EXPECT_EQ(props.Top(), tools.Top() + 170);
    EXPECT_EQ(props.geometry().topLeft(), QPoint(780, tools.Top() + 170)) << "content coordinates";
}

TEST_F(Palettes, TheToolPaletteHoldsSixIconButtonsWithTheWallToolPressed) {
    startEditor();
    Window2& t = Window2::instance();
    struct Row {
        fw::BevelButton* button;
        QString name;
        QPoint at;
        fw::PicturePtr icon;
        bool pressed;
    };
    const Row rows[] = {
        {t.tool1, "tool1", {24, 24}, mur(), true},         {t.tool2, "tool2", {60, 24}, mask(), false},
        {t.BevelButton3, "BevelButton3", {96, 24}, nullptr, false}, {t.BevelButton4, "BevelButton4", {24, 60}, nullptr, false},
        {t.BevelButton5, "BevelButton5", {60, 60}, nullptr, false}, {t.BevelButton1, "BevelButton1", {96, 60}, nullptr, false},
    };
    ASSERT_EQ(t.controls().size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(t.controls()[k], r.button) << "creation order";
        EXPECT_EQ(r.button->Name(), r.name);
        EXPECT_EQ(r.button->geometry(), QRect(r.at, QSize(35, 35)));
        EXPECT_EQ(r.button->Icon(), r.icon);
        EXPECT_TRUE(r.button->Caption().isEmpty());
        EXPECT_EQ(r.button->Value(), r.pressed);
        EXPECT_TRUE(r.button->isEnabled());
        EXPECT_TRUE(r.button->isVisible());
    }
}

TEST_F(Palettes, ThePropertiesPaletteHoldsItsControlsInTheirPlaces) {
    startEditor();
    Window3& p = Window3::instance();
    struct Row {
        fw::RectControl* control;
        QString name;
        QRect bounds;
        QString text;
    };
    const Row rows[] = {
        {p.GroupBox1, "GroupBox1", {4, 4, 147, 90}, "Level properties"},
        {p.StaticText2, "StaticText2", {11, 25, 100, 20}, "Level Name:"},
        {p.EditField1, "EditField1", {8, 47, 138, 22}, ""},
        {p.GroupBox2, "GroupBox2", {4, 101, 147, 90}, "Edit"},
        {p.PushButton1, "PushButton1", {7, 126, 60, 20}, "Invert"},
        {p.PushButton2, "PushButton2", {80, 126, 60, 20}, "Clear"},
        {p.PushButton4, "PushButton4", {8, 155, 60, 20}, "Quit"},
        {p.PushButton3, "PushButton3", {80, 155, 60, 20}, "Save"},
        {p.StaticText3, "StaticText3", {4, 242, 70, 27}, "Pelgrove\rMapwright\r"},
        {p.StaticText1, "StaticText1", {65, 255, 51, 20}, "V. 2.1"},
    };
    ASSERT_EQ(p.controls().size(), std::size(rows));
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& r = rows[k];
        SCOPED_TRACE(r.name.toStdString());
        EXPECT_EQ(p.controls()[k], r.control) << "creation order, so the groups lie beneath";
        EXPECT_EQ(r.control->Name(), r.name);
        EXPECT_EQ(r.control->geometry(), r.bounds);
        QString text;
        if (auto* g = dynamic_cast<fw::GroupBox*>(r.control)) text = g->Caption();
        if (auto* s = dynamic_cast<fw::StaticText*>(r.control)) text = s->Text();
        if (auto* e = dynamic_cast<fw::EditField*>(r.control)) text = e->Text();
        if (auto* b = dynamic_cast<fw::PushButton*>(r.control)) text = b->Caption();
        EXPECT_EQ(text, r.text);
    }
    EXPECT_EQ(p.StaticText2->TextSize(), 10);
    EXPECT_EQ(p.StaticText3->TextSize(), 10);
    EXPECT_TRUE(p.StaticText3->MultiLine());
    EXPECT_EQ(p.StaticText1->TextSize(), 12);
    EXPECT_EQ(p.content()->childAt(30, 57), p.EditField1->findChild<QLineEdit*>()) << "the field lies above its group";
}

TEST_F(Palettes, TheTwoToolsActAsARadioPair) {
    startEditor();
    Window2& t = Window2::instance();
    struct Step {
        fw::BevelButton* click;
        bool wall, goal;
    };
    const Step steps[] = {{t.tool2, false, true}, {t.tool2, false, true}, {t.tool1, true, false},
                          {t.tool1, true, false}, {t.tool2, false, true}};
    for (const Step& s : steps) {
        QTest::mouseClick(s.click, Qt::LeftButton);
        EXPECT_EQ(t.tool1->Value(), s.wall);
        EXPECT_EQ(t.tool2->Value(), s.goal);
    }
}

TEST_F(Palettes, TheChosenToolIsDrawnPushedIn) {
    startEditor();
    Window2& t = Window2::instance();
    auto face = [](fw::BevelButton* b) {
        return b->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(1, 1, 32, 32);
    };
    auto icon = [](fw::BevelButton* b) { return b->Icon()->image().convertToFormat(QImage::Format_RGB32); };
    EXPECT_NE(face(t.tool1), icon(t.tool1));
    EXPECT_EQ(face(t.tool2), icon(t.tool2)) << "a released tool shows its picture as it is";
    chooseGoalTool();
    EXPECT_EQ(face(t.tool1), icon(t.tool1));
    EXPECT_NE(face(t.tool2), icon(t.tool2));
}

TEST_F(Palettes, TheFourOtherButtonsChangeNeitherToolNorGrid) {
    Window1& w = startEditor();
    Window2& t = Window2::instance();
    chooseGoalTool();
    for (fw::BevelButton* b : {t.BevelButton1, t.BevelButton3, t.BevelButton4, t.BevelButton5}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->Value());
        EXPECT_FALSE(t.tool1->Value());
        EXPECT_TRUE(t.tool2->Value());
    }
    EXPECT_EQ(drawing(w), startDrawing());
}

TEST_F(Palettes, QuitEndsTheProgramAtOnceWithAnUnsavedGrid) {
    Window1& w = startEditor();
    clickCell(w, 100);
    QTimer::singleShot(0, [] { Window3::instance().PushButton4->push(); });
    EXPECT_EQ(runEventLoop(), 0);
    EXPECT_TRUE(messages.isEmpty()) << "nothing is asked";
}

TEST_F(Palettes, CtrlQQuitsFromAPaletteToo) {
    startEditor();
    Window3& p = Window3::instance();
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    QTimer::singleShot(0, [&p] { QTest::keyClick(&p, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(runEventLoop(), 0);
}

TEST_F(Palettes, AClosedToolPaletteComesBackAtTheNextClickWithTheWallTool) {
    Window1& w = startEditor();
    chooseGoalTool();
    Window2::instance().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Window2::openWindow(), nullptr);

    clickCell(w, 24);  // a start cell takes no click and brings nothing back
    EXPECT_EQ(Window2::openWindow(), nullptr);

    clickCell(w, 100);
    Window2* again = Window2::openWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(again->tool1->Value());
    EXPECT_FALSE(again->tool2->Value());
    EXPECT_EQ(again->Left(), 780);
    EXPECT_EQ(kindOf(w.c1(100)->Backdrop()), '#') << "the click used the new palette's wall tool";
}

TEST_F(Palettes, ClearBringsBackAClosedToolPalette) {
    startEditor();
    Window2::instance().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Window3::instance().PushButton2->push();
    ASSERT_NE(Window2::openWindow(), nullptr);
    EXPECT_TRUE(Window2::openWindow()->tool2->isEnabled());
}

TEST_F(Palettes, NothingBringsBackAClosedPropertiesPalette) {
    Window1& w = startEditor();
    Window3::instance().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    chooseGoalTool();
    clickCell(w, 100);
    chooseWallTool();
    clickCell(w, 101);
    EXPECT_EQ(Window3::openWindow(), nullptr);
    EXPECT_EQ(drawing(w), startDrawing({{100, 'G'}, {101, '#'}}));
}

TEST_F(Palettes, AClosedGridWindowComesBackFreshAtTheNextPaletteButton) {
    Window1& first = startEditor();
    clickCell(first, 100);
    first.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(Window1::openWindow(), nullptr);
    ASSERT_NE(Window2::openWindow(), nullptr) << "the palettes stay";

    Window3::instance().PushButton1->push();  // Invert
    Window1* again = Window1::openWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->wormpos, 0);
    std::string inverted = startDrawing();
    for (int i = 0; i < grid::kCells; ++i)
        if (inverted[static_cast<size_t>(i + i / 23)] == '.') inverted[static_cast<size_t>(i + i / 23)] = '#';
    EXPECT_EQ(drawing(*again), inverted) << "a start-up grid, inverted";
}

TEST_F(Palettes, TheProgramEndsWhenItsLastWindowCloses) {
    Window1& w = startEditor();
    QTimer::singleShot(0, [&w] {
        w.close();
        Window2::instance().close();
        Window3::instance().close();
    });
    EXPECT_EQ(runEventLoop(), 0);
}

TEST_F(Palettes, ClosingTheGridWindowAloneLeavesTheProgramRunning) {
    Window1& w = startEditor();
    bool stillRunning = false;
    QTimer::singleShot(0, [&] {
        w.close();
        QTimer::singleShot(0, [&] {
            stillRunning = true;
            fw::Quit(7);
        });
    });
    EXPECT_EQ(runEventLoop(), 7);
    EXPECT_TRUE(stillRunning);
}

}  // namespace
