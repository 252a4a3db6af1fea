// The program with its board window: the board as the default window with
// the menu bar, quitting by the Quit button and by Ctrl+Q, the finalisation
// after a run, and a board window made anew after a close.
#include "board_fixture.h"
#include "shell/catalogue.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace pelgrove;

namespace {

// Runs the program with the board window registered as its default view, which makeDefaultView()
// then opens through BoardWindow::instance(). Tests look at the window through openWindow(), which
// gives null when none is open, or through instance(), which makes one if needed. Each test calls
// startApp() before makeDefaultView(), and TearDown() unregisters the view before the base fixture
// takes down the rest.
class StartupTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        program().setDefaultView([] { BoardWindow::instance(); });
    }
    void TearDown() override {
        program().setDefaultView(nullptr);
        BoardFixture::TearDown();
    }
};

TEST_F(StartupTest, TheBoardWindowShowsTheMenuBarWithOnlyQuitEnabled) {
    startApp();
    program().makeDefaultView();
    // openWindow() rather than instance(): instance() would make the window itself and hide a
    // makeDefaultView() that opened nothing.
    BoardWindow* board = BoardWindow::openWindow();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(board->menuBar(), program().menuBar());
    EXPECT_EQ(board->menuBar(), fw::application()->menuBar());
    auto* qbar = board->findChild<QMenuBar*>();
    ASSERT_NE(qbar, nullptr);
    QStringList enabled, disabled;
    for (QAction* a : qbar->findChildren<QAction*>()) {
        // The search is recursive and also finds actions without an object name, such as
        // separators and menu titles; only named commands count.
        if (a->objectName().isEmpty()) continue;
        (a->isEnabled() ? enabled : disabled) << a->objectName();
    }
    EXPECT_EQ(enabled, QStringList{"FileQuit"});
    EXPECT_EQ(disabled.size(), 5);
    EXPECT_EQ(board->content()->size(), QSize(1000, 650)) << "the menu bar takes nothing of the content";
}

TEST_F(StartupTest, TheQuitButtonEndsTheLoopWithStatusZeroAndTheFinalisationEmptiesEverything) {
    startApp();
    program().makeDefaultView();
    BoardWindow& board = BoardWindow::instance();
    // Ground being loaded here gives the loop after finalise() its meaning: at least one entry has
    // to go from loaded to unloaded.
    EXPECT_TRUE(catalogue::isLoaded(catalogue::Entry::Ground));
    EXPECT_FALSE(catalogue::isLoaded(catalogue::Entry::CreatureSound)) << "the sound loads when first played";
    EXPECT_FALSE(catalogue::isLoaded(catalogue::Entry::CreditsPicture)) << "other windows' pictures stay unloaded";
    // A zero timer fires once events are processed, so the click lands inside fw::run() and ends a
    // loop already running.
    QTimer::singleShot(0, [&] { QTest::mouseClick(board.quitButton, Qt::LeftButton); });
    EXPECT_EQ(fw::run(), 0);
    program().finalise();
    for (int e = 0; e < static_cast<int>(catalogue::Entry::Count); ++e) {
        const auto entry = static_cast<catalogue::Entry>(e);
        EXPECT_FALSE(catalogue::isLoaded(entry)) << catalogue::entryInfo(entry).name;
    }
    EXPECT_EQ(BoardWindow::openWindow(), nullptr);
    EXPECT_EQ(program().menuBar(), nullptr);
    EXPECT_EQ(fw::application(), nullptr);
}

TEST_F(StartupTest, CtrlQQuitsWithStatusZero) {
    startApp();
    program().makeDefaultView();
    BoardWindow& board = BoardWindow::instance();
    board.activateWindow();
    // Qt matches a window's shortcuts only while that window is active, so Ctrl+Q must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board));
    QTimer::singleShot(0, [&] { QTest::keyClick(board.windowHandle(), Qt::Key_Q, Qt::ControlModifier); });
    // If the shortcut fails, this ends the loop with 99, so the test fails instead of hanging.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(fw::run(), 0);
}

TEST_F(StartupTest, ClosingTheBoardWindowLeavesTheProgramAndTheNextUseMakesAFreshBoard) {
    writeFile("Levels/Level 01", levelText({}, 43, "One"));
    // With a second level, one goal does not end the series before the window closes.
    writeFile("Levels/Level 02", levelText({}, 43, "Two"));
    startApp();
    program().makeDefaultView();
    BoardWindow* board = &BoardWindow::instance();
    board->onNewGame();
    board->board().reachedGoal(board::Player::Green);
    ASSERT_EQ(board->board().greenScore(), 1);
    // Score and link are both changed from their starting values, so the checks on the fresh board
    // can tell a new state from a kept one.
    board->board().link();
    board->close();
    EXPECT_EQ(BoardWindow::openWindow(), nullptr);
    BoardWindow& fresh = BoardWindow::instance();
    EXPECT_EQ(fresh.board().greenScore(), 0);
    EXPECT_FALSE(fresh.board().levelRunning());
    EXPECT_FALSE(fresh.board().linked());
    EXPECT_TRUE(fresh.isVisible());
}

}  // namespace
