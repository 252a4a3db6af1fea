// What the board window shows of the game and what its buttons do: the cells
// that follow the board, the side panel's labels, the logo and the music, the
// result with the players' names, Open level with its dialog, End game with
// the sockets, and each button in each state of the game.
#include "board/level/levelfile.h"
#include "board/packchooser.h"
#include "board_fixture.h"
#include "core/text.h"
#include "core/timer.h"
#include "gui/dialogs.h"
#include "shell/aboutwindow.h"
#include "shell/settingswindow.h"

#include <QTest>

#include <algorithm>

using namespace pelgrove;
using board::CellKind;

namespace {

// Checks that the window's cells, labels, logo and music follow the board model, and that the
// side-panel buttons act, beep or stay silent by the state of the game. A typical test writes
// level files, opens the window, starts a level and then calls the board directly, for example
// reachedGoal, to read the outcome from the widgets. Handlers set by the tests replace the open
// dialog and the launcher, and draws.cells scripts the cells drawn for dots. The music setting and
// the players' names live in App::instance() and are set before the call that uses them. The
// logo's Left is 105 on the idle board and 60000 while a level is shown.
class PanelTest : public BoardFixture {
protected:
    // A running level of the series: the ring only, the goal on 400, no dots.
    BoardWindow& runningLevel() {
        writeFile("Levels/Level 01", levelText({}, 400, "Open"));
        BoardWindow& w = openBoard();
        w.onNewGame();
        // Not an ASSERT, which GoogleTest allows only in functions returning void.
        EXPECT_TRUE(w.board().levelRunning());
        return w;
    }
};

TEST_F(PanelTest, TheCellsShowWhatTheBoardHolds) {
    // Walls, a goal and dots of both kinds, each creature in each facing.
    writeFile("Levels/Level 01", levelText({100, 101, 102, 260, 283}, 300, "All kinds"));
    // Scripts forty draws in the order 150, 190, 151, 191 and so on to 169, 209, so the dots do
    // not change from run to run.
    for (int k = 0; k < 20; ++k) draws.cells.insert(draws.cells.end(), {150 + k, 190 + k});
    BoardWindow& w = openBoard();
    board::Board& b = w.board();
    // Compared before any level starts too, since the idle board has its own cells to show.
    EXPECT_EQ(shown(w), kindsOf(b));
    w.onNewGame();
    ASSERT_TRUE(b.levelRunning());
    EXPECT_EQ(shown(w), kindsOf(b));
    // A row is 23 cells wide, so green walks a small square from 44 over 67, 66 and 43 back to 44,
    // and red one from 24 over 47, 48 and 25 back to 24. Comparing after each key names the move
    // that left a cell stale.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_S, Qt::Key_D, Qt::Key_W,
                        Qt::Key_A}) {
        QTest::keyClick(w.windowHandle(), key);
        EXPECT_EQ(shown(w), kindsOf(b)) << key;
    }
    const auto cells = shown(w);
    // The comparisons above would also hold on a board that lacked one of these kinds, so this
    // proves that they were on show. Green faces right and red left because Right and A were their
    // last keys.
    for (CellKind kind : {CellKind::Wall, CellKind::Goal, CellKind::BlackDot, CellKind::WhiteDot, CellKind::GreenRight,
                          CellKind::RedLeft})
        EXPECT_NE(std::find(cells.begin(), cells.end(), picture(kind).get()), cells.end()) << int(kind);
    draws.cells = {210, 211};
    w.onMoreDots();
    // Makes sure a dot was really added; otherwise the next comparison would only repeat the
    // earlier one.
    ASSERT_EQ(b.cell(211), CellKind::BlackDot);
    EXPECT_EQ(shown(w), kindsOf(b));
    b.resetBoard();
    EXPECT_EQ(shown(w), kindsOf(b));
    EXPECT_EQ(w.cell(44)->Backdrop(), picture(CellKind::GreenDown));
}

TEST_F(PanelTest, NewGameShowsLevelOneWithItsNameAndMusic) {
    // The wall on 44 and the goal on 24 are put on the creatures' start cells on purpose.
    writeFile("Levels/Level 01", levelText({44, 100, 101}, 24, "First steps"));
    BoardWindow& w = openBoard();
    App::instance().musicOn = 1;
    // A leftover result, so that the empty label below shows that New game cleared it.
    w.resultLabel->setText("TIE");
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);

    EXPECT_EQ(w.board().mode(), board::GameMode::Series);
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. First steps");
    EXPECT_EQ(w.resultLabel->Text(), "");
    EXPECT_EQ(w.logo->Left(), 60000);
    EXPECT_TRUE(w.music->isPlaying());
    EXPECT_EQ(w.music->Position(), 0.0);
    EXPECT_EQ(w.cell(100)->Backdrop(), picture(CellKind::Wall));
    EXPECT_EQ(w.cell(44)->Backdrop(), picture(CellKind::Wall)) << "a wall over the green start replaces the creature";
    EXPECT_EQ(w.cell(24)->Backdrop(), picture(CellKind::Goal)) << "so does a goal over the red start";
}

TEST_F(PanelTest, TheMusicStartsOnlyWhenTheMusicSettingIsExactlyOne) {
    writeFile("Levels/Level 01", levelText({}, 200, "Quiet"));
    BoardWindow& w = openBoard();
    // 2 and -1 would pass a plain test for non-zero, so they tell that apart from a comparison
    // with 1.
    for (int setting : {0, 2, -1}) {
        App::instance().musicOn = setting;
        w.onNewGame();
        EXPECT_FALSE(w.music->isPlaying()) << setting;
        // New game only beeps while a level runs, so without this the later settings would never
        // be tried.
        w.endGame();
    }
}

TEST_F(PanelTest, TheScoresAndTheIdleBoardFollowTheSeriesToItsEnd) {
    for (int n : {1, 2}) writeFile(QString("Levels/Level 0%1").arg(n), levelText({}, 43, "x"));
    BoardWindow& w = openBoard();
    App::instance().musicOn = 1;
    w.onNewGame();
    // Gives green a point and loads level 2 in the same call.
    w.board().reachedGoal(board::Player::Green);
    EXPECT_EQ(w.greenScoreLabel->Text(), "1");
    EXPECT_EQ(w.levelLabel->Text(), "Level: 2. x");
    EXPECT_TRUE(w.music->isPlaying()) << "the next level starts its music anew";
    // There is no level 3, so this goal ends the series at 1 to 1 and brings back the idle board.
    w.board().reachedGoal(board::Player::Red);
    EXPECT_EQ(w.redScoreLabel->Text(), "1");
    EXPECT_EQ(w.resultLabel->Text(), "TIE");
    EXPECT_EQ(w.levelLabel->Text(), "Level:");
    EXPECT_EQ(w.logo->Left(), 105);
    EXPECT_FALSE(w.music->isPlaying());
}

TEST_F(PanelTest, TheFinalResultNamesTheWinnerInTheirColour) {
    // The rows cover wins by either side, ties with and without points, chosen names, and a loser
    // whose name is empty.
    const struct { int green, red; QString greenName, redName, text; QColor colour; } rows[] = {
        {3, 2, "GREEN", "RED", "GREEN WINS", QColor(30, 200, 0)},
        {2, 3, "GREEN", "RED", "RED WINS", QColor(240, 0, 0)},
        {0, 0, "GREEN", "RED", "TIE", QColor(225, 225, 225)},
        {4, 4, "Anna", "Bo", "TIE", QColor(225, 225, 225)},
        {1, 0, "Anna", "Bo", "Anna WINS", QColor(30, 200, 0)},
        {0, 7, "", "Bo", "Bo WINS", QColor(240, 0, 0)},
    };
    BoardWindow& w = openBoard();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        App::instance().greenName = r.greenName;
        App::instance().redName = r.redName;
        // A series of as many levels as points, each won by its player.
        QDir(dir.filePath("Levels")).removeRecursively();
        // The folder was emptied first because a longer series from an earlier row would leave
        // levels behind: the first row writes five, the third none.
        for (int n = 1; n <= r.green + r.red; ++n) writeFile("Levels/" + board::levelFileName(n), levelText({}, 43, "x"));
        w.onNewGame();
        // Green takes its goals first: with 3 and 2, k from 0 to 2 goes to green and 3 and 4 to
        // red. The last goal finds no next level, which brings up the result.
        for (int k = 0; k < r.green + r.red; ++k) w.board().reachedGoal(k < r.green ? board::Player::Green : board::Player::Red);
        if (r.green + r.red == 0) w.board().loadNextSeriesLevel();  // no goal: the result comes from the next load
        EXPECT_EQ(w.resultLabel->Text(), r.text);
        EXPECT_EQ(w.resultLabel->TextColor(), r.colour);
        EXPECT_EQ(w.levelLabel->Text(), "Level:");
        EXPECT_EQ(w.greenScoreLabel->Text(), fw::Str(r.green));
    }
    // A result keeps the name it was shown with, when the panel changes.
    App::instance().redName = "Zed";
    w.board().peerReachedGoal(board::Player::Red);
    // The last row ended at 0 to 7, so 8 shows that the late point reached the panel while the
    // result stayed.
    ASSERT_EQ(w.redScoreLabel->Text(), "8");
    EXPECT_EQ(w.resultLabel->Text(), "Bo WINS");
}

TEST_F(PanelTest, ASingleLevelWonShowsTheWinnerOnTheIdleBoard) {
    BoardWindow& w = runningLevel();
    // Switches the mode of a level already running, which spares the test the open dialog.
    w.board().setMode(board::GameMode::SingleFile);
    w.board().reachedGoal(board::Player::Red);
    EXPECT_EQ(w.resultLabel->Text(), "RED WINS");
    EXPECT_EQ(w.resultLabel->TextColor(), QColor(240, 0, 0));
    EXPECT_EQ(w.redScoreLabel->Text(), "0") << "no point";
    EXPECT_EQ(w.levelLabel->Text(), "Level:");
    EXPECT_EQ(w.logo->Left(), 105);
    EXPECT_EQ(w.cell(44)->Backdrop(), picture(CellKind::GreenDown));
}

TEST_F(PanelTest, AWinInATwoMachineGameRestartsTheCountdown) {
    writeFile("Levels/Level 02", levelText({}, 400, "Next"));
    // Made before anything starts the countdown, so the test moves through it without waiting.
    fw::TestClock clock;  // the countdown runs on it
    BoardWindow& w = runningLevel();
    w.board().setMode(board::GameMode::TwoMachines);
    w.board().reachedGoal(board::Player::Green);
    EXPECT_EQ(w.greenScoreLabel->Text(), "1");
    EXPECT_TRUE(w.link().countingDown());
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Open") << "the board shows the won level until the first tick";
    EXPECT_EQ(w.logo->Left(), 60000);

    // The countdown's ticks: the next level, then the other machine's win
    // counts for its creature.
    clock.advance(board::kCountdownTicks * DirectLink::kCountdownPeriod);
    // The clock was advanced by the full number of ticks at once. Level 2 must be running before
    // the other machine's win is applied.
    ASSERT_FALSE(w.link().countingDown());
    ASSERT_EQ(w.levelLabel->Text(), "Level: 2. Next");
    ASSERT_TRUE(w.board().levelRunning());
    w.board().peerReachedGoal(board::Player::Red);
    EXPECT_EQ(w.redScoreLabel->Text(), "1");
    EXPECT_TRUE(w.link().countingDown());
}

TEST_F(PanelTest, EndGameReturnsToTheIdleBoardAndEndsTheDirectLink) {
    writeFile("Levels/Level 02", levelText({}, 400, "Next"));
    BoardWindow& w = runningLevel();
    w.board().reachedGoal(board::Player::Green);  // level 2 runs, with a point on show
    ASSERT_EQ(w.greenScoreLabel->Text(), "1");
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed one being
    // available.
    w.link().setPort(0);
    w.link().host();
    ASSERT_EQ(w.link().state(), DirectLink::State::Listening);
    // The board keeps its own linked state beside the state of the socket, and End game has to end
    // both.
    w.board().link();
    QTest::mouseClick(w.endGameButton, Qt::LeftButton);
    EXPECT_FALSE(w.board().levelRunning());
    EXPECT_FALSE(w.board().linked());
    EXPECT_EQ(w.link().state(), DirectLink::State::Idle);
    EXPECT_EQ(w.greenScoreLabel->Text(), "0");
    EXPECT_EQ(w.levelLabel->Text(), "Level:");
    EXPECT_EQ(w.logo->Left(), 105);
    // The first click found a level running and so made no sound; the second one below finds the
    // idle board.
    EXPECT_EQ(beeps, 0);
    QTest::mouseClick(w.endGameButton, Qt::LeftButton);
    EXPECT_EQ(beeps, 1) << "no level runs: a beep";
}

// ---- A level file chosen with Open.

TEST_F(PanelTest, OpenPlaysAChosenFileAsOneLevel) {
    const QString file = writeFile("elsewhere/mine", levelText({100}, 200, "Mine"));
    BoardWindow& w = openBoard();
    App::instance().musicOn = 1;
    draws.cells = {200, 201};  // the goal is drawn before the dots: it never gets one
    QString filter;
    // Answers at once with the file and keeps the filter that the dialog would have been given.
    fw::setOpenDialogHandler([&](const QString& f) { filter = f; return fw::FolderItem::fromNativePath(file); });
    w.onOpenLevel();
    EXPECT_EQ(filter, "????");
    EXPECT_EQ(w.board().mode(), board::GameMode::SingleFile);
    EXPECT_TRUE(w.board().levelRunning());
    // A single file shows its name without a number, where a level of the series shows "Level: 1.
    // " first.
    EXPECT_EQ(w.levelLabel->Text(), "Level: Mine");
    // 200 was scripted as a draw but stays the goal, while 201 was plain ground and takes a black
    // dot.
    EXPECT_EQ(w.cell(200)->Backdrop(), picture(CellKind::Goal));
    EXPECT_EQ(w.cell(201)->Backdrop(), picture(CellKind::BlackDot));
    EXPECT_EQ(w.cell(100)->Backdrop(), picture(CellKind::Wall));
    EXPECT_TRUE(w.music->isPlaying());
}

TEST_F(PanelTest, OpenClearsThePanelBeforeTheDialogAndLoadsNothingWhenCancelledOrUnreadable) {
    writeFile("Levels/Level 01", levelText({}, 43, "One"));
    BoardWindow& w = openBoard();
    w.onNewGame();
    // The series has one level, so this goal also ends it.
    w.board().reachedGoal(board::Player::Green);  // a finished series: 1 point and its winner on show
    ASSERT_EQ(w.greenScoreLabel->Text() + "|" + w.resultLabel->Text(), "1|GREEN WINS");
    QString labelsDuringDialog;
    fw::setOpenDialogHandler([&](const QString&) {
        // Read while the dialog would be open, since a look after onOpenLevel returns could not
        // tell whether the panel was cleared before or after it.
        labelsDuringDialog = w.greenScoreLabel->Text() + "|" + w.resultLabel->Text();
        return fw::FolderItem();
    });
    w.onOpenLevel();
    // A score of 0, then the separator, then an empty result.
    EXPECT_EQ(labelsDuringDialog, "0|");
    // The mode changes even though the empty item, which stands for Cancel, loads nothing.
    EXPECT_EQ(w.board().mode(), board::GameMode::SingleFile);
    EXPECT_FALSE(w.board().levelRunning());
    EXPECT_EQ(w.logo->Left(), 105);

    // This time a file is chosen, but no such path exists.
    fw::setOpenDialogHandler([this](const QString&) { return fw::FolderItem::fromNativePath(dir.filePath("gone")); });
    w.onOpenLevel();
    EXPECT_FALSE(w.board().levelRunning());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PanelTest, OpenLoadsNothingWhenALevelStartedWhileTheDialogWasOpen) {
    writeFile("Levels/Level 01", levelText({}, 300, "Series"));
    const QString file = writeFile("mine", levelText({}, 200, "Mine"));
    BoardWindow& w = openBoard();
    fw::setOpenDialogHandler([&](const QString&) {
        // Runs inside onOpenLevel, after the dialog was asked for and before its answer is used,
        // so the level must be checked for again once the dialog returns.
        w.onNewGame();  // another event started the series meanwhile
        return fw::FolderItem::fromNativePath(file);
    });
    w.onOpenLevel();
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Series");
    EXPECT_EQ(w.cell(300)->Backdrop(), picture(CellKind::Goal));
    EXPECT_EQ(w.cell(200)->Backdrop(), picture(CellKind::Ground));
}

// ---- The side-panel buttons in each state.

TEST_F(PanelTest, ButtonsActBeepOrDoNothingByTheStateOfTheGame) {
    writeFile("Levels/Level 01", levelText({}, 400, "Open"));
    BoardWindow& w = openBoard();
    int launches = 0;
    fw::setLauncher([&](const QString&) { ++launches; return true; });
    int dialogs = 0;
    fw::setOpenDialogHandler([&](const QString&) { ++dialogs; return fw::FolderItem(); });

    // Zero beeps does not mean the same for all rows: End game and More dots act on the running
    // level, while Custom game opens no chooser and Map editor launches nothing.
    struct Row { const char* name; fw::BevelButton* button; int beepsWhileRunning; };
    const Row rows[] = {
        {"New game", w.newGameButton, 1},         {"Open", w.openLevelButton, 1},
        {"Custom game", w.customGameButton, 0},   {"End game", w.endGameButton, 0},
        {"More dots", w.moreDotsButton, 0},       {"Map editor", w.mapEditorButton, 0},
        {"About", w.aboutButton, 1},              {"Preferences", w.preferencesButton, 1},
        {"Multiplayer", w.multiplayerButton, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // End game stops the level within this loop, so the row after it needs a new one.
        if (!w.board().levelRunning()) w.onNewGame();
        ASSERT_TRUE(w.board().levelRunning());
        // The counter runs on over the rows, so each is judged by the difference.
        const int before = beeps;
        QTest::mouseClick(r.button, Qt::LeftButton);
        EXPECT_EQ(beeps - before, r.beepsWhileRunning);
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(launches, 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(PackChooser::openWindow(), nullptr);
    EXPECT_EQ(AboutWindow::openWindow(), nullptr);
    EXPECT_EQ(SettingsWindow::openWindow(), nullptr);

    // More dots in a linked game places none.
    w.board().link();
    const auto before = shown(w);
    // Supplies cells for the draws, so that a dot placed by mistake would change the comparison
    // below.
    draws.cells = {100, 101};
    QTest::mouseClick(w.moreDotsButton, Qt::LeftButton);
    EXPECT_EQ(shown(w), before);
    w.board().unlink();

    // Idle: End game and More dots beep; the others act.
    w.endGame();
    const int idleBeeps = beeps;
    QTest::mouseClick(w.endGameButton, Qt::LeftButton);
    QTest::mouseClick(w.moreDotsButton, Qt::LeftButton);
    EXPECT_EQ(beeps - idleBeeps, 2);
    QTest::mouseClick(w.openLevelButton, Qt::LeftButton);
    // The handler cancels, so the board stays idle for the buttons that follow.
    EXPECT_EQ(dialogs, 1);
    QTest::mouseClick(w.customGameButton, Qt::LeftButton);
    ASSERT_NE(PackChooser::openWindow(), nullptr);
    PackChooser* chooser = PackChooser::openWindow();
    QTest::mouseClick(w.customGameButton, Qt::LeftButton);
    EXPECT_EQ(PackChooser::openWindow(), chooser) << "the same chooser again";
    // Clicked twice each, to show that the second click makes no second window.
    for (fw::BevelButton* b : {w.aboutButton, w.preferencesButton}) {
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_NE(AboutWindow::openWindow(), nullptr);
    ASSERT_NE(SettingsWindow::openWindow(), nullptr);
    int infoWindows = 0, settingsWindows = 0;
    // openWindow() returns a single window and could not reveal a duplicate, so all open windows
    // are counted by type, each match adding 1.
    for (fw::Window* win : fw::openWindows()) {
        infoWindows += dynamic_cast<AboutWindow*>(win) != nullptr;
        settingsWindows += dynamic_cast<SettingsWindow*>(win) != nullptr;
    }
    EXPECT_EQ(infoWindows, 1);
    EXPECT_EQ(settingsWindows, 1);
    EXPECT_TRUE(AboutWindow::openWindow()->isVisible());
}

TEST_F(PanelTest, TheMapEditorIsLaunchedByItsPathOrReportedMissing) {
    BoardWindow& w = openBoard();
    QStringList launched;
    // The launcher captures this by reference, so changing it later makes the same handler report
    // failure.
    bool launchWorks = true;
    fw::setLauncher([&](const QString& path) { launched << path; return launchWorks; });
    const QString message =
        QString("Can't find the Mapwright.") + QChar(13) + "Maybe it has been moved outside the Pelgrove Folder?";

    w.onMapEditor();
    EXPECT_EQ(messages, QStringList{message});
    // With no editor in the folder the launcher is not even tried; the message comes from the
    // missing file.
    EXPECT_TRUE(launched.isEmpty());

    const QString editor = writeFile("Mapwright", "#!/bin/sh\n");
    messages.clear();
    w.onMapEditor();
    EXPECT_EQ(launched, QStringList{QFileInfo(editor).absoluteFilePath()});
    EXPECT_TRUE(messages.isEmpty());

    // The file is still there, so this time the message can only come from the launcher's false.
    launchWorks = false;
    w.onMapEditor();
    EXPECT_EQ(messages, QStringList{message}) << "a launch that fails says so";
}

}  // namespace
