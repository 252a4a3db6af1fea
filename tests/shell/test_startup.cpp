// Start-up and shutdown: the order of the steps, the menu bar, quitting by
// the Quit button and by Ctrl+Q, and what the finalisation leaves behind.
#include "board/window1.h"
#include "game_fixture.h"
#include "shell/catalogue.h"
#include "shell/filetypes.h"
#include "shell/menu.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace pelgrove;

namespace {

class StartupTest : public GameFixture {};

TEST_F(StartupTest, FileTypesExistFromStartToExit) {
    startApp();
    struct Row { fw::FileType* type; const char* name; const char* macType; const char* creator; };
    const Row rows[] = {
        {FileTypes::pKesm.get(), "kesm", "KGP1", "KGP1"},
        {FileTypes::pFiltyp.get(), "filtyp", "ttxt", "TEXT"},
        {FileTypes::pBkmark.get(), "bkmark", "KGBm", "KGP1"},
    };
    for (const Row& r : rows) {
        ASSERT_NE(r.type, nullptr) << r.name;
        EXPECT_EQ(r.type->Name(), r.name);
        EXPECT_EQ(r.type->MacType(), r.macType);
        EXPECT_EQ(r.type->MacCreator(), r.creator);
        EXPECT_TRUE(r.type->Extensions().isEmpty());
    }
    finalise();
    EXPECT_EQ(FileTypes::pKesm, nullptr);
    EXPECT_EQ(FileTypes::pFiltyp, nullptr);
    EXPECT_EQ(FileTypes::pBkmark, nullptr);
}

TEST_F(StartupTest, TheMenuBarHoldsFileWithQuitAndEditWithItsSixItems) {
    App& app = startApp();
    Menu& bar = Menu::instance();
    EXPECT_EQ(app.menuBar(), &bar);
    ASSERT_EQ(bar.Count(), 2);
    EXPECT_EQ(bar.Item(0)->Name(), "UntitledMenu2");
    EXPECT_EQ(bar.Item(0)->Text(), "File");
    EXPECT_EQ(bar.Item(1)->Name(), "UntitledMenu0");
    EXPECT_EQ(bar.Item(1)->Text(), "Edit");
    const fw::MenuItem* file = bar.Child("UntitledMenu2");
    ASSERT_EQ(file->Count(), 1);
    EXPECT_TRUE(file->Item(0)->isQuitItem());
    EXPECT_EQ(file->Item(0)->KeyboardShortcut(), "Cmd+Q");
    EXPECT_TRUE(file->Item(0)->AutoEnable());
    struct Row { const char* name; const char* text; const char* shortcut; };
    const Row edit[] = {{"EditUndo", "Undo", "Cmd+Z"}, {"UntitledMenu1", "-", ""}, {"EditCut", "Cut", "Cmd+X"},
                        {"EditCopy", "Copy", "Cmd+C"}, {"EditPaste", "Paste", "Cmd+V"}, {"EditClear", "Clear", ""}};
    const fw::MenuItem* editMenu = bar.Child("UntitledMenu0");
    ASSERT_EQ(editMenu->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(editMenu->Item(i)->Name(), edit[i].name);
        EXPECT_EQ(editMenu->Item(i)->Text(), edit[i].text);
        EXPECT_EQ(editMenu->Item(i)->KeyboardShortcut(), edit[i].shortcut);
        EXPECT_FALSE(editMenu->Item(i)->AutoEnable());
    }
}

TEST_F(StartupTest, TheBoardWindowShowsTheSameMenuBarWithOnlyQuitEnabled) {
    startApp();
    _MakeDefaultView();
    Window1* board = Window1::openWindow();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->menuBar(), &Menu::instance());
    auto* qbar = board->findChild<QMenuBar*>();
    ASSERT_NE(qbar, nullptr);
    QStringList enabled, disabled;
    for (QAction* a : qbar->findChildren<QAction*>()) {
        if (a->objectName().isEmpty()) continue;
        (a->isEnabled() ? enabled : disabled) << a->objectName();
    }
    EXPECT_EQ(enabled, QStringList{"FileQuit"});
    EXPECT_EQ(disabled.size(), 5);
    EXPECT_EQ(board->content()->size(), QSize(1000, 650)) << "the menu bar takes nothing of the content";
}

TEST_F(StartupTest, TheQuitButtonEndsTheLoopWithStatusZeroAndTheFinalisationEmptiesEverything) {
    startApp();
    _MakeDefaultView();
    Window1& board = Window1::instance();
    EXPECT_TRUE(catalogue::isLoaded(catalogue::Entry::mark));
    EXPECT_FALSE(catalogue::isLoaded(catalogue::Entry::Tovick2)) << "the sound loads when first played";
    EXPECT_FALSE(catalogue::isLoaded(catalogue::Entry::credit)) << "other windows' pictures stay unloaded";
    QTimer::singleShot(0, [&] { QTest::mouseClick(board.BevelButton6, Qt::LeftButton); });
    EXPECT_EQ(fw::run(), 0);
    finalise();
    for (int e = 0; e < static_cast<int>(catalogue::Entry::Count); ++e)
        EXPECT_FALSE(catalogue::isLoaded(static_cast<catalogue::Entry>(e))) << catalogue::entryInfo(catalogue::Entry(e)).name;
    EXPECT_EQ(Window1::openWindow(), nullptr);
    EXPECT_FALSE(Menu::exists());
    EXPECT_EQ(fw::application(), nullptr);
}

TEST_F(StartupTest, CtrlQQuitsWithStatusZero) {
    startApp();
    _MakeDefaultView();
    Window1& board = Window1::instance();
    board.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board));
    QTimer::singleShot(0, [&] { QTest::keyClick(board.windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(fw::run(), 0);
}

TEST_F(StartupTest, ClosingTheBoardWindowLeavesTheProgramAndTheNextUseMakesAFreshBoard) {
    App& app = startApp();
    _MakeDefaultView();
    Window1* board = &Window1::instance();
    board->greenpoint = 5;
    app.multi = true;
    board->close();
    EXPECT_EQ(Window1::openWindow(), nullptr);
    Window1& fresh = Window1::instance();
    EXPECT_EQ(fresh.greenpoint, 0);
    EXPECT_FALSE(app.multi) << "the Open event clears the network flag";
    EXPECT_TRUE(fresh.isVisible());
}

}  // namespace
