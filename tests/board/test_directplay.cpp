// Direct play on the board window, against a raw TCP peer on loopback: the
// Multiplayer button, the link made on both sides idle and with a level
// running, the countdown with its label (on the test clock), the messages
// written and read on the real sockets, and the link's errors.
#include "board/windowlinks.h"
#include "board_fixture.h"
#include "boardtext.h"
#include "core/timer.h"
#include "gui/editfield.h"
#include "shell/statuslog.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace pelgrove;
using board::CellKind;
using board::GameMode;
using board::NetworkRole;
using testboard::boardText;
using State = DirectLink::State;

namespace {

// qWaitFor returns as soon as its condition holds, so the full time is spent only when something
// fails to arrive. It is real time: the sockets need the event loop, while the link's timers move
// only with the test clock.
constexpr int kWait = 5000;  // ms: the longest wait on anything to arrive

// The literal is split because a hex escape takes in every hex digit after it: unsplit, the first
// 6 would join \xB0. The message is 3 + 3 + 3 = 9 bytes long.
const QByteArray kLevelWon = "\xE2\x80\xB0" "666" "\xE2\x80\xB0";

// Two kinds of time meet here. Socket traffic needs a qWaitFor, which runs the event loop; the
// countdown and the joiner's reset need clock.advance. A test first makes a link with linkHost or
// linkJoiner, then calls countDown if it needs live keys, and only then plays or sends. The ASSERT
// macros inside these helpers leave the helper alone, so a test goes on after a failed one.
class DirectPlayTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        statusArea = std::make_unique<fw::EditField>(nullptr, true);
        // The view dereferences statusArea on each call, so the field has to exist before anything
        // writes to the log.
        statusLog().setView([this]() -> fw::EditField& { return *statusArea; });
        windowLinks() = WindowLinks{
            .showMultiplayerDialog = [this] { ++dialogShown; },
            .closeMultiplayerDialog = [this] { ++dialogClosed; },
            .lobbyVisible = [this] { return lobbyOpen; },
            .handOffLobby = [this] { ++lobbyHandedOff; },
        };
        // The number is the goal's cell. Green starts on 44, so in level 1 one step left reaches
        // the goal on 43.
        writeFile("Levels/Level 01", levelText({}, 43, "Start"));
        writeFile("Levels/Level 02", levelText({}, 25, "Second"));
    }
    void TearDown() override {
        // The socket goes before the server. The links and the log's view hold this fixture's
        // address, so both are cleared while it still exists, and statusArea goes only after the
        // view onto it is gone.
        peer.reset();
        server.reset();
        windowLinks() = WindowLinks{};
        statusLog().setView(nullptr);
        BoardFixture::TearDown();
        statusArea.reset();
    }

    BoardWindow& window() {
        BoardWindow& w = openBoard();
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // Splitting "Jag e servern.\r" gives the line and an empty piece, and the empty piece is
    // dropped. An empty log splits into one empty piece, so the result is an empty list.
    QStringList statusLines() const {
        QStringList lines = statusArea->Text().split(QChar(13));
        lines.removeLast();  // each line ends with a carriage return
        return lines;
    }
    // Compares whole lines, so the full stop counts: the host's line ends with one and the
    // joiner's does not. It also finds lines left by an earlier link.
    bool statusHas(const QString& line) const { return statusLines().contains(line); }

    // The host side of a link: this window listens on a free port and a raw
    // peer connects to it from `from`.
    void linkHost(BoardWindow& w, const QHostAddress& from = QHostAddress::LocalHost) {
        // Port 0 lets the system choose, so the real number can be read only after host() has
        // begun to listen.
        w.link().setPort(0);
        w.link().host();
        ASSERT_EQ(w.link().state(), State::Listening);
        peer = std::make_unique<QTcpSocket>();
        peer->connectToHost(from, static_cast<quint16>(w.link().listeningPort()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return statusHas("Jag e servern."); }, kWait));
    }
    // The joining side: a raw peer listens and this window connects to it.
    void linkJoiner(BoardWindow& w) {
        server = std::make_unique<QTcpServer>();
        // The server listens before the window joins, or the connection would be refused.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
        w.link().setPort(server->serverPort());
        w.link().join("127.0.0.1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return statusHas("Jag e clienten"); }, kWait));
        // The window can report its link before this server has seen the connection, so each side
        // has its own wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->hasPendingConnections(); }, kWait));
        peer.reset(server->nextPendingConnection());
        // A pending connection is a child of its server. Without a parent it belongs to the
        // unique_ptr alone, and replacing the server cannot delete it a second time.
        peer->setParent(nullptr);
    }
    // The countdown run through: level 1 runs and the keys act.
    void countDown(BoardWindow& w) {
        // One jump covers all four ticks. On the joining side it also passes the delayed score
        // reset, which falls before the first tick.
        clock.advance(board::kCountdownTicks * DirectLink::kCountdownPeriod);
        ASSERT_TRUE(w.board().networkKeysLive());
        ASSERT_TRUE(w.board().levelRunning());
    }
    // What the countdown label shows: its text, or "-" while hidden.
    static QString shownCount(const BoardWindow& w) {
        // The hidden state needs its own mark because the label keeps a text while hidden: "GO!"
        // after the last tick.
        return w.countdownLabel->isVisible() ? w.countdownLabel->Text() : QStringLiteral("-");
    }
    bool peerGone() const { return peer->state() == QAbstractSocket::UnconnectedState; }
    // The bytes the raw peer receives, once `count` of them have come.
    QByteArray peerReads(qsizetype count) {
        // TCP may deliver a message in pieces, so they are gathered until enough has come. Extra
        // bytes that came along are returned too, so comparing the result with an exact text also
        // catches an unwanted message. On a timeout the result is whatever arrived.
        QByteArray got;
        EXPECT_TRUE(QTest::qWaitFor([&] { got += peer->readAll(); return got.size() >= count; }, kWait));
        return got;
    }
    void peerSends(const QByteArray& bytes) {
        peer->write(bytes);
        // Hands over what the socket takes now. The rest of a large write goes out while a later
        // qWaitFor runs the event loop.
        peer->flush();
    }
    static void press(BoardWindow& w, Qt::Key key) { QTest::keyClick(w.windowHandle(), key); }

    // The link's timers run on it: time stands still until a test moves it.
    fw::TestClock clock;
    std::unique_ptr<fw::EditField> statusArea;
    std::unique_ptr<QTcpServer> server;
    std::unique_ptr<QTcpSocket> peer;
    int dialogShown = 0, dialogClosed = 0, lobbyHandedOff = 0;
    bool lobbyOpen = false;
};

// ---- The Multiplayer button.

TEST_F(DirectPlayTest, MultiplayerShowsTheDialogAndChoosesTheTwoMachineGameWhenNoLevelRuns) {
    BoardWindow& w = window();
    QTest::mouseClick(w.multiplayerButton, Qt::LeftButton);
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(w.board().mode(), GameMode::TwoMachines);
    QTest::mouseClick(w.multiplayerButton, Qt::LeftButton);
    EXPECT_EQ(dialogShown, 2) << "shown again";

    // With a level running the same click does nothing: no dialog, no change of mode and no beep.
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    ASSERT_TRUE(w.board().levelRunning());
    QTest::mouseClick(w.multiplayerButton, Qt::LeftButton);
    EXPECT_EQ(dialogShown, 2);
    EXPECT_EQ(w.board().mode(), GameMode::Series);
    EXPECT_EQ(beeps, 0);
}

// ---- Making the link.

// The host side and the joining side, each with and without a lobby on show.
class LinkMadeWhileIdle : public DirectPlayTest, public testing::WithParamInterface<std::tuple<NetworkRole, bool>> {};

TEST_P(LinkMadeWhileIdle, StartsTheTwoMachineGame) {
    const auto [role, lobby] = GetParam();
    const bool host = role == NetworkRole::Host;
    BoardWindow& w = window();
    // A series finished earlier: its scores on show, mode 1.
    w.onNewGame();
    // The fixture wrote two level files, so two wins end the series and leave 2 on green's score.
    // That 2 shows below whether the reset has happened yet.
    w.board().reachedGoal(board::Player::Green);
    w.board().reachedGoal(board::Player::Green);
    ASSERT_EQ(w.resultLabel->Text(), "GREEN WINS");
    lobbyOpen = lobby;

    host ? linkHost(w) : linkJoiner(w);
    EXPECT_EQ(dialogClosed, 1);
    EXPECT_EQ(lobbyHandedOff, lobby ? 1 : 0);
    EXPECT_TRUE(w.board().linked());
    EXPECT_EQ(w.board().mode(), GameMode::TwoMachines) << "whatever the mode was";
    EXPECT_TRUE(w.link().countingDown());
    EXPECT_FALSE(w.board().levelRunning()) << "the countdown loads the level";
    EXPECT_EQ(w.greenScoreLabel->Text(), host ? "0" : "2") << "the host resets at once, the joiner a second later";
    EXPECT_EQ(w.link().resetPending(), !host);

    // Stops one millisecond before the joiner's reset, so that the next step of 1 shows the exact
    // moment it happens.
    clock.advance(DirectLink::kJoinResetDelay - 1);
    EXPECT_EQ(w.greenScoreLabel->Text(), host ? "0" : "2");
    clock.advance(1);
    EXPECT_EQ(w.greenScoreLabel->Text(), "0");
    EXPECT_EQ(shownCount(w), "-") << "the reset comes before the countdown's first tick";
    std::vector<QString> shown;
    // Completes the first period, counted from the making of the link. The first tick is recorded
    // here and the loop adds the other three.
    clock.advance(DirectLink::kCountdownPeriod - DirectLink::kJoinResetDelay);
    shown.push_back(shownCount(w));
    for (int t = 1; t < board::kCountdownTicks; ++t) {
        clock.advance(DirectLink::kCountdownPeriod);
        shown.push_back(shownCount(w));
    }
    EXPECT_EQ(shown, (std::vector<QString>{"2", "1", "0", "-"}));
    EXPECT_TRUE(w.board().networkKeysLive());
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Start");
    EXPECT_EQ(w.board().cell(38), CellKind::BlackDot) << "the fixed dots of a two-machine game";
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(statusLines().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothSides, LinkMadeWhileIdle,
                         testing::Combine(testing::Values(NetworkRole::Host, NetworkRole::Joiner), testing::Bool()));

// The parameter is the side this window takes.
class LinkMadeWhileALevelRuns : public DirectPlayTest, public testing::WithParamInterface<NetworkRole> {};

TEST_P(LinkMadeWhileALevelRuns, IsClosedAtOnceAndTheGameGoesOn) {
    BoardWindow& w = window();
    lobbyOpen = true;
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    // Green moves from 44 to 67, so the board compared later differs from a freshly loaded one.
    press(w, Qt::Key_Down);
    const std::string before = boardText(w.board());

    // The window writes its status line even though it closes the link at once; the helpers wait
    // for that line.
    GetParam() == NetworkRole::Host ? linkHost(w) : linkJoiner(w);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return peerGone(); }, kWait)) << "the peer sees the link end";
    EXPECT_EQ(w.link().state(), State::Idle);
    EXPECT_FALSE(w.board().linked());
    EXPECT_EQ(w.board().mode(), GameMode::Series);
    EXPECT_FALSE(w.link().countingDown());
    EXPECT_FALSE(w.link().resetPending());
    EXPECT_EQ(lobbyHandedOff, 0);
    EXPECT_EQ(boardText(w.board()), before);
    press(w, Qt::Key_Down);
    // A step down adds 23: 44, then 67 before the link and 90 after it, so the running game still
    // takes keys.
    EXPECT_EQ(w.board().greenCell(), 44 + 2 * 23);
}

INSTANTIATE_TEST_SUITE_P(BothSides, LinkMadeWhileALevelRuns, testing::Values(NetworkRole::Host, NetworkRole::Joiner));

TEST_F(DirectPlayTest, TheHostTakesOnePeerAndThenListensNoMore) {
    BoardWindow& w = window();
    linkHost(w);
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(w.link().listeningPort()));
    // connectToHost leaves UnconnectedState as it starts, so this waits for the attempt to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }, kWait));
    EXPECT_EQ(second.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(w.link().state(NetworkRole::Host), State::Linked);
}

TEST_F(DirectPlayTest, TheHostListensOnIPv6Too) {
    QTcpServer probe;
    // Tries the address first, so a machine without IPv6 skips the test instead of failing it.
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0)) GTEST_SKIP() << "no IPv6 loopback here";
    probe.close();
    BoardWindow& w = window();
    linkHost(w, QHostAddress::LocalHostIPv6);
    EXPECT_TRUE(w.board().linked());
}

// ---- The countdown.

TEST_F(DirectPlayTest, TheCountdownShowsTwoOneZeroThenLetsTheKeysAct) {
    BoardWindow& w = window();
    struct Tick {
        QString label;
        bool shown;
        bool running;
        int greenAfterKey;
    };
    EXPECT_EQ(w.countdownLabel->Text(), "3");
    linkHost(w);
    EXPECT_FALSE(w.countdownLabel->isVisible()) << "until the first tick";
    std::vector<Tick> ticks;
    for (int t = 0; t < board::kCountdownTicks; ++t) {
        clock.advance(DirectLink::kCountdownPeriod);
        // The label is recorded before the key is pressed, and green's cell is filled in
        // afterwards.
        ticks.push_back({w.countdownLabel->Text(), w.countdownLabel->isVisible(), w.board().levelRunning(), 0});
        press(w, Qt::Key_Down);
        ticks.back().greenAfterKey = w.board().greenCell();
    }
    const std::vector<std::pair<QString, bool>> expected = {{"2", true}, {"1", true}, {"0", true}, {"GO!", false}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(ticks[k].label, expected[k].first);
        EXPECT_EQ(ticks[k].shown, expected[k].second);
        EXPECT_TRUE(ticks[k].running) << "the first tick loads the level";
        EXPECT_EQ(ticks[k].greenAfterKey, k < 3 ? 44 : 67) << "the keys act from the last tick on";
    }
    EXPECT_FALSE(w.link().countingDown());
    EXPECT_EQ(w.board().countdownTick(), 0);
    // Four keys were pressed but only the last one acted. A message from an earlier key would come
    // first and break the match. The text holds the new cell, 67, and 4 for down.
    EXPECT_EQ(peerReads(7), "*67*+4+");
}

// Two wins counted within one countdown (one on each machine before either
// message arrived) start it once: one count, one level, its period kept.
TEST_F(DirectPlayTest, ACountdownStartedAgainGoesOnAtItsOwnPace) {
    BoardWindow& w = window();
    linkHost(w);
    countDown(w);
    press(w, Qt::Key_Left);  // green wins: the countdown starts again
    ASSERT_EQ(w.greenScoreLabel->Text(), "1");
    // The other machine's win arrives again and again, faster than the period.
    for (int at = 0; at < DirectLink::kCountdownPeriod - 100; at += 100) {
        // Called on the board directly, so the timing depends on the test clock and not on a
        // socket. If each call restarted the timer, the first tick would keep moving away.
        w.board().peerReachedGoal(board::Player::Red);
        clock.advance(100);
    }
    EXPECT_FALSE(w.board().levelRunning()) << "no tick yet";
    clock.advance(100);
    EXPECT_EQ(w.board().countdownTick(), 1) << "the first tick comes a period after the first start";
    EXPECT_EQ(w.levelLabel->Text(), "Level: 2. Second");
    // One tick has already passed, so three periods remain; countDown would go one too far.
    clock.advance((board::kCountdownTicks - 1) * DirectLink::kCountdownPeriod);
    EXPECT_TRUE(w.board().networkKeysLive());
    EXPECT_EQ(w.levelLabel->Text(), "Level: 2. Second") << "one level loaded";
    EXPECT_FALSE(w.link().countingDown());
}

// ---- Messages over the link.

TEST_F(DirectPlayTest, KeysWriteTheirMessagesAndTheOtherMachinesAreApplied) {
    BoardWindow& w = window();
    linkJoiner(w);
    countDown(w);
    // The joining side plays red: from 24, one step down is 24 + 23 = 47.
    press(w, Qt::Key_Down);  // red steps down
    EXPECT_EQ(peerReads(7), "*47*+4+");
    // The host's moves, cut anywhere, several to a read.
    const QByteArray moves = "*43*+1+" "*42*+1+" "*65*+4+";
    // The 21 bytes go out as 3, 10 and 8. The first cut falls after "*43" and the second just
    // before the last "+" of the second message, so the reader must keep an unfinished message
    // until its end comes.
    peerSends(moves.left(3));
    peerSends(moves.mid(3, 10));
    peerSends(moves.mid(13));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.board().greenCell() == 65; }, kWait));
    EXPECT_EQ(w.cell(65)->Backdrop(), picture(CellKind::GreenDown));
    EXPECT_EQ(w.cell(44)->Backdrop(), picture(CellKind::Ground));
    EXPECT_EQ(w.cell(42)->Backdrop(), picture(CellKind::Ground));

    // The host's win.
    peerSends(kLevelWon + "*65*+2+");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.greenScoreLabel->Text() == "1"; }, kWait));
    EXPECT_FALSE(w.board().levelRunning());
    EXPECT_TRUE(w.link().countingDown());
    EXPECT_EQ(w.cell(65)->Backdrop(), picture(CellKind::GreenRight));
}

TEST_F(DirectPlayTest, AWinOnThisMachineIsWrittenBeforeItsPosition) {
    BoardWindow& w = window();
    linkHost(w);
    countDown(w);
    press(w, Qt::Key_Left);  // the goal lies left of green
    // 9 bytes of win and 7 of position make 16. The position is 44, not 43: green turns left but
    // does not step onto the goal.
    EXPECT_EQ(peerReads(16), kLevelWon + "*44*+1+");
    EXPECT_EQ(w.greenScoreLabel->Text(), "1");
}

TEST_F(DirectPlayTest, AMegabyteOfJunkFromThePeerChangesNothing) {
    BoardWindow& w = window();
    linkHost(w);
    countDown(w);
    std::vector<CellKind> before;
    for (int i = 0; i < board::kCells; ++i) before.push_back(w.board().cell(i));
    QByteArray junk;
    // The pieces resemble messages without being whole ones, and every third ends in the first
    // byte of an unfinished UTF-8 character.
    for (int i = 0; junk.size() < (1 << 20); ++i) junk += i % 3 ? "*4x*+" : "\xE2\x82\xAC" "9999\xC2";
    peerSends(junk);
    // TCP keeps the order, so once red stands on 25 the junk before it has been read. Cells 24 and
    // 25, which red left and entered, are the only ones left out of the comparison.
    peerSends("*25*+2+");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.board().redCell() == 25; }, kWait));
    for (int i = 0; i < board::kCells; ++i)
        if (i != 24 && i != 25) {
            EXPECT_EQ(w.board().cell(i), before[static_cast<std::size_t>(i)]) << "cell " << i;
        }
    EXPECT_TRUE(testboard::ringWhole(w.board()));
    EXPECT_EQ(w.cell(25)->Backdrop(), picture(CellKind::RedRight));
}

TEST_F(DirectPlayTest, ANewLinkReadsWithAFreshBuffer) {
    BoardWindow& w = window();
    linkHost(w);
    countDown(w);
    peerSends("\xC2\xA9" "10");  // the start of a black dot's message, and the link ends
    peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusHas("Disconnected."); }, kWait));
    // Without this, linkHost would find the first link's line still in the log and stop waiting
    // before the second link is made.
    statusArea->setText({});
    linkHost(w);
    countDown(w);
    ASSERT_EQ(w.board().cell(104), CellKind::BlackDot) << "one of the fixed dots";
    // Joined to the old bytes, this would complete a message for cell 104. The move to 70 comes
    // after it, so red's arrival shows that the earlier bytes have been read.
    peerSends("4\xC2\xA9@3@" "*70*+3+");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.board().redCell() == 70; }, kWait));
    EXPECT_EQ(w.board().cell(104), CellKind::BlackDot) << "the old connection's bytes are not joined to the new";
}

// ---- Socket errors.

TEST_F(DirectPlayTest, TheLinkEndingDuringALevelEndsTheGame) {
    BoardWindow& w = window();
    linkJoiner(w);
    countDown(w);
    peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusHas("Disconnected."); }, kWait));
    // The peer closing the link is written as one line, without the error number and hint that
    // other failures get.
    EXPECT_EQ(statusLines(), (QStringList{"Jag e clienten", "Disconnected."}));
    EXPECT_FALSE(w.board().levelRunning());
    EXPECT_FALSE(w.board().linked());
    EXPECT_FALSE(w.board().networkKeysLive());
    EXPECT_EQ(w.levelLabel->Text(), "Level:");
    EXPECT_EQ(w.logo->Left(), 105);
    EXPECT_EQ(w.link().state(), State::Idle);
    EXPECT_EQ(beeps, 0);
}

// Without the end of the link here, the countdown's next tick would load a
// level on this machine alone.
TEST_F(DirectPlayTest, TheLinkEndingBetweenLevelsEndsTheLinkToo) {
    BoardWindow& w = window();
    linkHost(w);
    countDown(w);
    press(w, Qt::Key_Left);  // green wins: the countdown runs again, no level runs
    ASSERT_TRUE(w.link().countingDown());
    peer->disconnectFromHost();  // (on the test clock the countdown cannot tick meanwhile)
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusHas("Disconnected."); }, kWait));
    EXPECT_EQ(beeps, 1) << "no game to end: a beep";
    EXPECT_FALSE(w.board().linked());
    EXPECT_FALSE(w.board().networkKeysLive());
    EXPECT_FALSE(w.link().countingDown());
    EXPECT_FALSE(w.countdownLabel->isVisible());
    EXPECT_EQ(w.board().countdownTick(), 0);
    EXPECT_EQ(w.link().state(), State::Idle);
    EXPECT_EQ(w.greenScoreLabel->Text(), "1") << "the scores stay on show";
    // Ten periods are more than the four a countdown needs, so a timer still running would have
    // loaded level 2 by now.
    clock.advance(10 * DirectLink::kCountdownPeriod);
    EXPECT_EQ(w.levelLabel->Text(), "Level: 1. Start") << "no level loads on this machine alone";
}

TEST_F(DirectPlayTest, OtherErrorsAreWrittenAndTheGameGoesOn) {
    BoardWindow& w = window();
    QTest::mouseClick(w.newGameButton, Qt::LeftButton);
    const std::string before = boardText(w.board());

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    // Listening and closing again gives a port number where nobody answers, so the join below is
    // refused.
    closed.close();
    w.link().setPort(port);
    w.link().join("127.0.0.1");
    // Each error writes two lines, its number and the hint, so 2 and then 4 lines mark the first
    // and second error.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLines().size() == 2; }, kWait));

    QTcpServer taken;
    // This server stays open to the end of the test, so its port is still in use when the window
    // tries to host on it.
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    w.link().setPort(taken.serverPort());
    w.link().host();
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLines().size() == 4; }, kWait));

    const QString hint = "Look that code up in the online reference to find out what the error was.";
    // The refused join gives 100 and the port in use gives 105, in the order they were caused.
    EXPECT_EQ(statusLines(), (QStringList{"Error: 100", hint, "Error: 105", hint}));
    EXPECT_TRUE(w.board().levelRunning());
    EXPECT_EQ(boardText(w.board()), before);
    EXPECT_EQ(beeps, 0);
}

}  // namespace
