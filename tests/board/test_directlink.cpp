// DirectLink over loopback, without windows: machines made of a board model
// on levels in memory and its link, glued as the board window glues them
// (the board's messages go out through the link, the link's messages go to
// the board). Making the link on both sides, the countdown and the joiner's
// reset on a test clock, messages both ways and however the stream is cut
// (each link from a fresh buffer), the end from either side, failures, a
// link refused while a level of this machine's own runs, a second join while
// linked, closing while a link is under way, and a link that ends with its
// window.
#include "board/directlink.h"
#include "board/level/board.h"
#include "core/timer.h"
#include "fake_levels.h"
#include "gui/dialogs.h"
#include "level_files.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pelgrove;
using board::Facing;
using board::GameMode;
using board::KeyMove;
using board::NetworkRole;
using board::Player;
using State = DirectLink::State;
using Events = std::vector<std::string>;

namespace {

constexpr int kWait = 5000;  // ms: the longest wait on anything to arrive
const std::string kHint = "status Look that code up in the online reference to find out what the error was.";

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kWait); }

std::string sideName(NetworkRole side) { return side == NetworkRole::Host ? "host" : "joiner"; }

// One machine: a board and its link, with what the link told, in order.
struct Machine : board::Board::Observer, DirectLink::Observer {
    explicit Machine(testfiles::FakeLevels& levels) : board(levels, [] { return 0.5; }), link(board) {
        board.setObserver(this);
        link.setObserver(this);
    }

    void onMessageToPeer(Player sender, const move::MoveMessage& m) override { link.send(sender, m); }
    void onCountdownRestart() override { link.startCountdown(); }

    void onStatus(const QString& line) override { events.push_back("status " + line.toStdString()); }
    void onConnected(NetworkRole side) override { events.push_back("connected " + sideName(side)); }
    void onLinked(NetworkRole side) override { events.push_back("linked " + sideName(side)); }
    void onCountdownTick(std::optional<int> shown) override {
        events.push_back(shown ? "tick " + std::to_string(*shown) : "tick hidden");
    }
    void onPeerMessage(Player own, const move::MoveMessage& m) override {
        received.push_back(m);
        board.applyPeerMessage(own, m);
    }
    void onEnded() override { events.push_back("ended"); }

    bool has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    // A local series, its second level running, with one point for green.
    void playLocally() {
        board.setMode(GameMode::Series);
        board.startSeries();
        board.reachedGoal(Player::Green);
    }
    // A local series won by green to its end: its points on show, no level running.
    void finishSeries() {
        playLocally();
        while (board.levelRunning()) board.reachedGoal(Player::Green);
    }

    board::Board board;
    DirectLink link;
    Events events;
    std::vector<move::MoveMessage> received;
};

class DirectLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        levels.series[1] = testfiles::levelText({}, 43, "Start");  // the goal left of green's start
        levels.series[2] = testfiles::levelText({}, 400, "Second");
        levels.series[3] = testfiles::levelText({}, 400, "Third");
        fw::setBeepHandler([this] { ++beeps; });
    }
    void TearDown() override { fw::setBeepHandler(nullptr); }

    std::unique_ptr<Machine> machine() { return std::make_unique<Machine>(levels); }

    // `host` waits on a free port and `joiner` joins it; both links taken.
    static void link(Machine& host, Machine& joiner) {
        host.link.setPort(0);
        host.link.host();
        ASSERT_EQ(host.link.state(), State::Listening);
        joiner.link.setPort(host.link.listeningPort());
        joiner.link.join("127.0.0.1");
        ASSERT_EQ(joiner.link.state(), State::Connecting);
        ASSERT_TRUE(waitFor([&] { return host.has("linked host") && joiner.has("linked joiner"); }));
    }
    // Both countdowns run through: level 1 runs on both, the keys act.
    void countDown(Machine& a, Machine& b) {
        clock.advance(board::kCountdownTicks * DirectLink::kCountdownPeriod);
        for (Machine* m : {&a, &b}) {
            ASSERT_TRUE(m->board.networkKeysLive());
            ASSERT_TRUE(m->board.levelRunning());
        }
    }

    // Declared first: the machines' timers go before it.
    fw::TestClock clock;
    testfiles::FakeLevels levels;
    int beeps = 0;
};

// ---- Making the link.

TEST_F(DirectLinkTest, ANewLinkIsIdleOnPort2763) {
    auto a = machine();
    EXPECT_EQ(a->link.port(), 2763);
    EXPECT_EQ(a->link.state(), State::Idle);
    EXPECT_EQ(a->link.role(), NetworkRole::None);
    EXPECT_EQ(a->link.listeningPort(), 0);
    EXPECT_TRUE(a->link.joinAddress().isEmpty());
    EXPECT_FALSE(a->link.countingDown() || a->link.resetPending());
}

TEST_F(DirectLinkTest, HostAndJoinLinkBothMachinesIntoTheTwoMachineGame) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    EXPECT_EQ(host->events, (Events{"status Jag e servern.", "connected host", "linked host"}));
    EXPECT_EQ(joiner->events, (Events{"status Jag e clienten", "connected joiner", "linked joiner"}));
    EXPECT_EQ(host->link.role(), NetworkRole::Host);
    EXPECT_EQ(joiner->link.role(), NetworkRole::Joiner);
    EXPECT_EQ(joiner->link.joinAddress(), "127.0.0.1");
    for (Machine* m : {host.get(), joiner.get()}) {
        EXPECT_EQ(m->link.state(), State::Linked);
        EXPECT_TRUE(m->board.linked());
        EXPECT_EQ(m->board.mode(), GameMode::TwoMachines);
        EXPECT_TRUE(m->link.countingDown());
        EXPECT_FALSE(m->board.levelRunning()) << "the countdown loads the level";
    }
    EXPECT_EQ(host->link.state(NetworkRole::Host), State::Linked);
    EXPECT_EQ(host->link.state(NetworkRole::Joiner), State::Idle);
    EXPECT_EQ(joiner->link.state(NetworkRole::Joiner), State::Linked);
    EXPECT_FALSE(host->link.resetPending());
    EXPECT_TRUE(joiner->link.resetPending());
    EXPECT_EQ(beeps, 0);
}

TEST_F(DirectLinkTest, TheHostTakesOnePeerAndThenListensNoMore) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(host->link.listeningPort()));
    ASSERT_TRUE(waitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(second.error(), QAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(host->link.state(), State::Linked);
    EXPECT_EQ(host->events.size(), 3u);
}

// ---- The countdown and the joiner's reset, on the test clock.

TEST_F(DirectLinkTest, TheCountdownTicksEveryPeriodAndTheJoinerResetsASecondAfterTheLink) {
    auto host = machine(), joiner = machine();
    host->finishSeries();
    joiner->finishSeries();
    ASSERT_EQ(joiner->board.greenScore(), 3);
    link(*host, *joiner);
    EXPECT_EQ(host->board.greenScore(), 0) << "the host resets at once";
    host->events.clear();
    joiner->events.clear();

    struct Step {
        int at;                 // ms since the link, on the test clock
        Events told;            // what each machine's link told by then (the same on both)
        int joinerScore;
        bool running;
        bool keysLive;
        bool counting;
    };
    const Step steps[] = {
        {999, {}, 3, false, false, true},
        {1000, {}, 0, false, false, true},  // the joiner's reset
        {1499, {}, 0, false, false, true},
        {1500, {"tick 2"}, 0, true, false, true},  // level 1 loads
        {3000, {"tick 2", "tick 1"}, 0, true, false, true},
        {4500, {"tick 2", "tick 1", "tick 0"}, 0, true, false, true},
        {6000, {"tick 2", "tick 1", "tick 0", "tick hidden"}, 0, true, true, false},
        {9000, {"tick 2", "tick 1", "tick 0", "tick hidden"}, 0, true, true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        clock.advance(static_cast<int>(s.at - clock.now()));
        EXPECT_EQ(joiner->board.greenScore(), s.joinerScore);
        EXPECT_EQ(joiner->link.resetPending(), s.at < 1000);
        for (Machine* m : {host.get(), joiner.get()}) {
            EXPECT_EQ(m->events, s.told);
            EXPECT_EQ(m->board.levelRunning(), s.running);
            EXPECT_EQ(m->board.networkKeysLive(), s.keysLive);
            EXPECT_EQ(m->link.countingDown(), s.counting);
        }
    }
    EXPECT_EQ(host->board.levelNumber(), 1);
    EXPECT_EQ(joiner->board.levelNumber(), 1);
    EXPECT_EQ(beeps, 0);
}

// A win restarts the countdown on both machines; a start while it runs
// keeps its pace: one count, one level.
TEST_F(DirectLinkTest, AWinStartsTheCountdownOnBothMachinesAndAStartWhileItRunsKeepsItsPace) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    countDown(*host, *joiner);
    host->events.clear();
    joiner->events.clear();

    host->board.keyPressed(KeyMove{Player::Green, Facing::Left});  // onto the goal
    ASSERT_EQ(host->board.greenScore(), 1);
    ASSERT_TRUE(waitFor([&] { return joiner->board.greenScore() == 1; }));
    clock.advance(700);
    host->link.startCountdown();  // again, as a second win would
    clock.advance(800);
    for (Machine* m : {host.get(), joiner.get()}) {
        EXPECT_EQ(m->events, Events{"tick 2"}) << "1500 ms after the win";
        EXPECT_EQ(m->board.levelNumber(), 2);
    }
    clock.advance(3 * DirectLink::kCountdownPeriod);
    EXPECT_EQ(host->events, (Events{"tick 2", "tick 1", "tick 0", "tick hidden"}));
    EXPECT_EQ(host->board.levelNumber(), 2);
    EXPECT_TRUE(host->board.networkKeysLive());
}

// ---- Messages.

TEST_F(DirectLinkTest, EachMachinesMovesReachTheOtherBoard) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    countDown(*host, *joiner);

    host->board.keyPressed(KeyMove{Player::Green, Facing::Down});  // green steps down, 44 to 67
    ASSERT_TRUE(waitFor([&] { return joiner->board.greenCell() == 67; }));
    EXPECT_EQ(joiner->received, std::vector{move::MoveMessage::position(67, 4)});
    EXPECT_EQ(joiner->board.cell(67), board::CellKind::GreenDown);

    joiner->board.keyPressed(KeyMove{Player::Green, Facing::Right});  // the joiner's arrows move red
    ASSERT_TRUE(waitFor([&] { return host->board.redCell() == 25; }));
    EXPECT_EQ(host->received, std::vector{move::MoveMessage::position(25, 2)});
    EXPECT_EQ(host->board.cell(25), board::CellKind::RedRight);

    host->board.keyPressed(KeyMove{Player::Green, Facing::Up});
    host->board.keyPressed(KeyMove{Player::Green, Facing::Up});  // back on 44, then a wall
    ASSERT_TRUE(waitFor([&] { return joiner->received.size() == 3; }));
    EXPECT_EQ(joiner->received[1], move::MoveMessage::position(44, 3));
    EXPECT_EQ(joiner->received[2], move::MoveMessage::position(44, 3));
}

// The peer's stream, cut so that every second message is split between two
// reads (each piece is read before the next is sent: the test waits for the
// whole message it completes), inside its markers and its numbers.
TEST_F(DirectLinkTest, ThePeersStreamIsCutIntoWholeMessagesHoweverItArrives) {
    auto host = machine();
    host->link.setPort(0);
    host->link.host();
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(host->link.listeningPort()));
    ASSERT_TRUE(waitFor([&] { return host->has("linked host"); }));

    const std::vector<move::MoveMessage> sent = {
        move::MoveMessage::position(43, 1), move::MoveMessage::blackDot(47), move::MoveMessage::position(300, 2),
        move::MoveMessage::whiteDot(200, 1, 43), move::MoveMessage::levelWon(), move::MoveMessage::position(65, 4),
    };
    std::string stream;
    std::vector<std::size_t> ends;
    for (const auto& m : sent) {
        move::appendMessage(stream, m);
        ends.push_back(stream.size());
    }
    // Each piece ends one byte into a marker of the message after the one it completes, or in its middle.
    const std::vector<std::size_t> cuts = {ends[0] + 1, ends[2] + 4, ends[4] + 2, stream.size()};
    std::size_t at = 0;
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        peer.write(stream.data() + at, static_cast<qint64>(cuts[k] - at));
        peer.flush();
        at = cuts[k];
        const std::size_t whole = k + 1 < cuts.size() ? 2 * k + 1 : sent.size();
        ASSERT_TRUE(waitFor([&] { return host->received.size() == whole; })) << "piece " << k;
    }
    EXPECT_EQ(host->received, sent);

    // The other way: each message in one write, as the writers write it.
    host->link.send(Player::Green, move::MoveMessage::blackDot(46));
    host->link.send(Player::Green, move::MoveMessage::position(45, 2));
    host->link.send(Player::Red, move::MoveMessage::position(50, 1));  // red's go on the joining side: none here
    QByteArray got;
    ASSERT_TRUE(waitFor([&] { return (got += peer.readAll()).size() >= 16; }));
    EXPECT_EQ(got, QByteArray("\xC2\xA9" "46\xC2\xA9@3@" "*45*+2+"));
}

// A message begun on one connection is not finished by the next one's bytes.
TEST_F(DirectLinkTest, ANewLinkReadsWithAFreshBuffer) {
    auto host = machine();
    host->link.setPort(0);
    auto connectPeer = [&](QTcpSocket& peer) {
        host->events.clear();
        host->link.host();
        peer.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(host->link.listeningPort()));
        ASSERT_TRUE(waitFor([&] { return host->has("linked host"); }));
    };
    QTcpSocket first, second;
    connectPeer(first);
    first.write("\xC2\xA9" "10");  // the start of a black dot's message, and the link ends
    first.disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return host->has("ended"); }));
    connectPeer(second);
    second.write("4\xC2\xA9@3@" "*70*+3+");
    ASSERT_TRUE(waitFor([&] { return !host->received.empty(); }));
    EXPECT_EQ(host->received, std::vector{move::MoveMessage::position(70, 3)});
}

// ---- The end of the link.

class EndedBy : public DirectLinkTest, public testing::WithParamInterface<NetworkRole> {};

TEST_P(EndedBy, EndGameOnOneMachineIsDisconnectedOnTheOther) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    countDown(*host, *joiner);
    Machine& ender = GetParam() == NetworkRole::Host ? *host : *joiner;
    Machine& other = GetParam() == NetworkRole::Host ? *joiner : *host;
    ender.events.clear();
    other.events.clear();

    ender.link.endGame();
    EXPECT_FALSE(ender.board.levelRunning());
    EXPECT_FALSE(ender.board.linked());
    EXPECT_EQ(ender.link.state(), State::Idle);
    ASSERT_TRUE(waitFor([&] { return other.has("ended"); }));
    EXPECT_EQ(other.events, (Events{"status Disconnected.", "ended"}));
    EXPECT_FALSE(other.board.levelRunning());
    EXPECT_FALSE(other.board.linked());
    EXPECT_FALSE(other.board.networkKeysLive());
    EXPECT_EQ(other.board.greenScore() + other.board.redScore() + other.board.levelNumber(), 0);
    EXPECT_EQ(other.link.state(), State::Idle);
    EXPECT_FALSE(other.link.countingDown());
    EXPECT_TRUE(ender.events.empty()) << "a local end is silent";
    EXPECT_EQ(beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(EitherSide, EndedBy, testing::Values(NetworkRole::Host, NetworkRole::Joiner));

// Lost between two levels: no game to end (a beep), but the link ends, so
// that the running countdown loads no level on this machine alone.
TEST_F(DirectLinkTest, ALinkLostBetweenLevelsStopsTheCountdown) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    countDown(*host, *joiner);
    host->board.keyPressed(KeyMove{Player::Green, Facing::Left});  // green wins: both count down again
    ASSERT_TRUE(waitFor([&] { return joiner->board.greenScore() == 1; }));
    ASSERT_TRUE(joiner->link.countingDown());
    host->link.close();
    ASSERT_TRUE(waitFor([&] { return joiner->has("ended"); }));
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(joiner->link.countingDown());
    EXPECT_EQ(joiner->board.countdownTick(), 0);
    EXPECT_FALSE(joiner->board.linked());
    EXPECT_EQ(joiner->board.greenScore(), 1) << "the scores stay on show";
    clock.advance(10 * DirectLink::kCountdownPeriod);
    EXPECT_EQ(joiner->board.levelNumber(), 1) << "no level loads";
}

// ---- Failures.

struct FailureCase {
    const char* name;
    NetworkRole side;
    int code;
};

class Failure : public DirectLinkTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(Failure, IsToldWithItsCodeAndTheGameGoesOn) {
    auto m = machine();
    m->playLocally();
    const std::string before = std::to_string(m->board.greenCell()) + " " + std::to_string(m->board.levelNumber());
    QTcpServer server;  // a taken port to listen on, or a closed one to join
    ASSERT_TRUE(server.listen(QHostAddress::Any, 0));
    m->link.setPort(server.serverPort());
    if (GetParam().side == NetworkRole::Host) {
        m->link.host();
    } else {
        server.close();
        m->link.join("127.0.0.1");
    }
    ASSERT_TRUE(waitFor([&] { return m->events.size() == 2; }));
    EXPECT_EQ(m->events, (Events{"status Error: " + std::to_string(GetParam().code), kHint}));
    EXPECT_EQ(m->link.state(), State::Idle);
    EXPECT_TRUE(m->board.levelRunning());
    EXPECT_EQ(std::to_string(m->board.greenCell()) + " " + std::to_string(m->board.levelNumber()), before);
    EXPECT_EQ(beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(BothSides, Failure,
                         testing::Values(FailureCase{"JoinARefusingPort", NetworkRole::Joiner, 100},
                                         FailureCase{"HostOnATakenPort", NetworkRole::Host, 105}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A link while a level of this machine's own runs.

class RefusedBy : public DirectLinkTest, public testing::WithParamInterface<NetworkRole> {};

TEST_P(RefusedBy, TheMachineWhoseLevelRunsBeepsAndPlaysOn) {
    auto host = machine(), joiner = machine();
    Machine& busy = GetParam() == NetworkRole::Host ? *host : *joiner;
    Machine& other = GetParam() == NetworkRole::Host ? *joiner : *host;
    busy.playLocally();
    busy.board.keyPressed(KeyMove{Player::Green, Facing::Down});
    const int green = busy.board.greenCell();

    host->link.setPort(0);
    host->link.host();
    joiner->link.setPort(host->link.listeningPort());
    joiner->link.join("127.0.0.1");
    ASSERT_TRUE(waitFor([&] { return other.has("ended"); })) << "the other machine sees the link end";
    const std::string side = sideName(GetParam());
    EXPECT_EQ(busy.events, (Events{GetParam() == NetworkRole::Host ? "status Jag e servern." : "status Jag e clienten",
                                   "connected " + side}));
    EXPECT_EQ(busy.link.state(), State::Idle);
    EXPECT_FALSE(busy.board.linked());
    EXPECT_EQ(busy.board.mode(), GameMode::Series);
    EXPECT_FALSE(busy.link.countingDown() || busy.link.resetPending());
    EXPECT_TRUE(busy.board.levelRunning());
    EXPECT_EQ(busy.board.greenScore(), 1);
    busy.board.keyPressed(KeyMove{Player::Green, Facing::Down});
    EXPECT_EQ(busy.board.greenCell(), green + 23) << "the game goes on";
    EXPECT_EQ(other.events.back(), "ended");
    EXPECT_EQ(beeps, 2) << "the refusal, and the other machine's End game without a level";
}

INSTANTIATE_TEST_SUITE_P(EitherSide, RefusedBy, testing::Values(NetworkRole::Host, NetworkRole::Joiner));

// ---- Joining again and closing.

// Join while linked: the old link ends silently here (the old host sees it
// lost), and the new one is made with a fresh buffer.
TEST_F(DirectLinkTest, ASecondJoinWhileLinkedMovesTheLinkToTheNewHost) {
    auto first = machine(), second = machine(), joiner = machine();
    link(*first, *joiner);  // (no level runs yet: a running one would refuse the new link)
    joiner->events.clear();
    joiner->received.clear();

    second->link.setPort(0);
    second->link.host();
    joiner->link.setPort(second->link.listeningPort());
    joiner->link.join("127.0.0.1");
    ASSERT_TRUE(waitFor([&] { return first->has("ended") && joiner->has("linked joiner"); }));
    EXPECT_EQ(joiner->events, (Events{"status Jag e clienten", "connected joiner", "linked joiner"}));
    EXPECT_EQ(joiner->link.state(), State::Linked);
    EXPECT_EQ(first->link.state(), State::Idle);
    EXPECT_TRUE(second->has("linked host"));
    EXPECT_EQ(beeps, 1) << "the old host's End game without a level";

    second->link.send(Player::Green, move::MoveMessage::position(48, 2));
    ASSERT_TRUE(waitFor([&] { return !joiner->received.empty(); }));
    EXPECT_EQ(joiner->received, std::vector{move::MoveMessage::position(48, 2)});
}

TEST_F(DirectLinkTest, CloseWhileALinkIsUnderWayIsSilent) {
    auto m = machine();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    m->link.setPort(server.serverPort());
    m->link.join("127.0.0.1");
    ASSERT_EQ(m->link.state(), State::Connecting);
    m->link.close();
    EXPECT_EQ(m->link.state(), State::Idle);

    m->link.setPort(0);
    m->link.host();
    const int port = m->link.listeningPort();
    m->link.close();
    EXPECT_EQ(m->link.state(), State::Idle);
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    ASSERT_TRUE(waitFor([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(late.error(), QAbstractSocket::ConnectionRefusedError);

    // A new link tells only its own events: nothing came of the closed ones.
    m->link.host();
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m->link.listeningPort()));
    ASSERT_TRUE(waitFor([&] { return m->has("linked host"); }));
    EXPECT_EQ(m->events, (Events{"status Jag e servern.", "connected host", "linked host"}));
}

// A link that ends with its window: both sides close, the timers stop,
// nothing more is told, and it takes no new link.
TEST_F(DirectLinkTest, ALinkEndedWithItsWindowTellsNothingMore) {
    auto host = machine(), joiner = machine();
    link(*host, *joiner);
    clock.advance(DirectLink::kCountdownPeriod);
    const Events before = joiner->events;

    joiner->link.endWithWindow();
    EXPECT_EQ(joiner->link.observer(), nullptr);
    EXPECT_EQ(joiner->link.state(), State::Idle);
    EXPECT_FALSE(joiner->link.countingDown());
    ASSERT_TRUE(waitFor([&] { return host->has("ended"); }));
    clock.advance(10 * DirectLink::kCountdownPeriod);
    joiner->link.host();
    EXPECT_EQ(joiner->link.state(), State::Idle);
    EXPECT_EQ(joiner->events, before);
}

}  // namespace
