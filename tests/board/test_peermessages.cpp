// Two-machine play on the board model: the network keys and the exact
// messages they tell, the other machine's messages read through one
// MoveReader and applied to the board, however the stream is cut, and what
// a hostile stream can (not) do to the board.
#include "board/level/board.h"
#include "board/net/movemessage.h"
#include "boardtext.h"
#include "core/folderitem.h"
#include "core/text.h"
#include "level_files.h"
#include "walk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace pelgrove::board;
namespace net = pelgrove::net;
using testboard::boardText;
using testboard::ringWhole;

namespace {

// What a board tells the other machine, as the bytes of each write.
struct Wire : Board::Observer {
    // Holds one entry per call of onMessageToPeer, so a test can tell one write of two messages
    // from two writes of one message. senders grows in step with it: the same index belongs to the
    // same write.
    std::vector<std::string> sent;
    std::vector<Player> senders;
    int sounds = 0;
    int countdowns = 0;
    void onMessageToPeer(Player sender, const net::MoveMessage& m) override {
        senders.push_back(sender);
        sent.push_back(net::encodeMessage(m));
    }
    void onSound() override { ++sounds; }
    void onCountdownRestart() override { ++countdowns; }
    // Joins the writes without a separator, because a message is bounded by its own markers. The
    // result is what a reader gets when the writes arrive run together.
    std::string stream() const {
        std::string s;
        for (const auto& m : sent) s += m;
        return s;
    }
};

// The markers of the messages, in UTF-8.
const std::string kCopy = "\xC2\xA9", kEuro = "\xE2\x82\xAC", kInf = "\xE2\x88\x9E", kPound = "\xC2\xA3",
                  kPermille = "\xE2\x80\xB0";

// A value between two copies of its marker.
std::string field(const std::string& marker, int value) {
    // field("*", 200) gives "*200*". The marker closes the number as well as opening it, so a
    // reader can tell a finished number from one whose next digits have yet to arrive.
    std::string s = marker;
    s += std::to_string(value);
    s += marker;
    return s;
}
// A creature's cell, then its facing as 1 to 4 for left, right, up and down: position(201, 2) is
// "*201*+2+", a creature on 201 that faces right.
std::string position(int cell, int code) { return field("*", cell) + field("+", code); }
// Names the eaten dot only. Where the eater lands is told by a position message after it: eating
// 201 and landing on 300 gives blackDot(201), then position(300, 2).
std::string blackDot(int cell) { return field(kCopy, cell) + "@3@"; }
// `cell` is where the thrown creature lands, `code` is its new facing and `dot` is the eaten cell.
// whiteDot(300, 3, 177) clears 177 and puts the other creature on 300, facing up.
std::string whiteDot(int cell, int code, int dot) {
    return field(kEuro, cell) + field(kInf, code) + field(kPound, dot) + "@2@";
}
const std::string kLevelWon = kPermille + "666" + kPermille;

// Depends on the order of Facing: its values 0 to 3 give the characters 28 to 31. The facing codes
// inside messages are one higher than the enum values, so the two must not be mixed up.
QString arrow(Facing f) { return fw::Chr(28 + static_cast<int>(f)); }
Player ownPlayer(NetworkRole role) { return role == NetworkRole::Host ? Player::Green : Player::Red; }

// Gives each test its own program folder with two levels and a way to bring a board to the point
// where network keys act. Tests then either press keys and look at the Wire, or feed bytes through
// receive and look at the board.
class PeerMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fw::setProgramFolder(dir.path());
        // The goal on 250 is the cell the random games walk to. The second level has to exist as
        // well, because the test of dot lists runs a countdown past the first one.
        testfiles::writeFile(dir.path(), "Levels/Level 01",
                             testfiles::levelText({100, 101, 102, 103, 170, 193, 216, 240, 241}, 250, "Open"));
        testfiles::writeFile(dir.path(), "Levels/Level 02", testfiles::levelText({}, 43, "Next"));
    }
    // The program folder is a global setting, so it is cleared before the temporary folder it
    // names is removed along with the fixture.
    void TearDown() override { fw::setProgramFolder(QString()); }

    // One machine of a linked game after its countdown: level 1 runs with
    // the fixed dots, and the keys act.
    std::unique_ptr<Board> linkedBoard(NetworkRole role, Board::Random random = [] { return 0.0; }) {
        auto b = std::make_unique<Board>(std::move(random));
        b->setNetworkRole(role);
        b->setLinked(true);
        b->setMode(GameMode::TwoMachines);
        b->startSeries();
        // The level runs and the keys act once these ticks are over. A board handed out earlier
        // would ignore the key presses of the tests.
        for (int t = 0; t < kCountdownTicks; ++t) b->countdownTicked();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns the board.
        EXPECT_TRUE(b->levelRunning());
        EXPECT_TRUE(b->networkKeysLive());
        return b;
    }

    // Feeds `pieces` to a reader, one read each, applied to `b` as the
    // machine of `own`.
    static void receive(Board& b, Player own, net::MoveReader& reader, std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces)
            reader.feed(piece, [&](const net::MoveMessage& m) { b.applyPeerMessage(own, m); });
    }
    static void receive(Board& b, Player own, std::initializer_list<std::string_view> pieces) {
        // A new reader starts with no bytes waiting, so this overload suits a stream that is
        // complete in `pieces`. Tests that spread a message over several calls must pass their own
        // reader to the overload above.
        net::MoveReader reader;
        receive(b, own, reader, pieces);
    }

    // Puts the creatures on cells of the test's choosing.
    static void place(Board& b, int green, int red) {
        // Both old cells are cleared before anything is drawn. Clearing later would wipe a
        // creature whose new cell is one of the old ones.
        b.setCell(b.greenCell(), CellKind::Ground);
        b.setCell(b.redCell(), CellKind::Ground);
        b.setCreatureCell(Player::Green, green);
        b.setCreatureCell(Player::Red, red);
        b.setCell(green, CellKind::GreenDown);
        b.setCell(red, CellKind::RedDown);
    }

    QTemporaryDir dir;
};

// ---- The writers.

enum class Meets { Wall, BlackDot, WhiteDot, OtherCreature, Goal, Ground };

struct WriteCase {
    const char* name;
    Meets meets;
    Facing key;
    // Compared entry by entry with Wire::sent, so a dot case demands two separate writes in this
    // order, not one write holding both messages.
    std::vector<std::string> writes;  // in order, one write each
    int ownAt, otherAt;               // the creatures' cells afterwards
};

// The own creature stands on 200, the other on 140 (or on the target); a
// teleport lands on 300.
const WriteCase kWriteCases[] = {
    {"wall", Meets::Wall, Facing::Left, {position(200, 1)}, 200, 140},
    {"black dot", Meets::BlackDot, Facing::Right, {blackDot(201), position(300, 2)}, 300, 140},
    {"white dot", Meets::WhiteDot, Facing::Up, {whiteDot(300, 3, 177), position(200, 3)}, 200, 300},
    {"other creature", Meets::OtherCreature, Facing::Down, {position(200, 4)}, 200, 223},
    {"goal", Meets::Goal, Facing::Left, {kLevelWon, position(200, 1)}, 200, 140},
    {"step", Meets::Ground, Facing::Right, {position(201, 2)}, 201, 140},
};

TEST_F(PeerMessages, EachOutcomeWritesItsMessagesInOrderOnTheOwnCreaturesSide) {
    for (NetworkRole role : {NetworkRole::Host, NetworkRole::Joiner}) {
        for (const WriteCase& c : kWriteCases) {
            SCOPED_TRACE(std::string(role == NetworkRole::Host ? "host, " : "joiner, ") + c.name);
            testfiles::ScriptedDraws draws;
            // The board keeps drawing through this reference, so `draws` is declared before it and
            // outlives it.
            auto b = linkedBoard(role, [&] { return draws.next(); });
            Wire wire;
            // Attached after the level has started, so the counters and the sent messages hold
            // just what the key press causes.
            b->setObserver(&wire);
            const Player own = ownPlayer(role), other = otherPlayer(own);
            const int target = 200 + step(c.key);
            const int otherStart = c.meets == Meets::OtherCreature ? target : 140;
            own == Player::Green ? place(*b, 200, otherStart) : place(*b, otherStart, 200);
            // Indexed by Meets, so the order must follow that enum. The OtherCreature slot is a
            // filler that the condition below keeps from being used. Ground is set explicitly too,
            // which removes whatever the level had on the target.
            const CellKind kinds[] = {CellKind::Wall, CellKind::BlackDot, CellKind::WhiteDot,
                                      CellKind::Ground, CellKind::Goal, CellKind::Ground};
            if (c.meets != Meets::OtherCreature) b->setCell(target, kinds[static_cast<int>(c.meets)]);
            // Scripted last, so the teleport of the key press is what finds the 300.
            draws.cells = {300};

            b->keyPressed(arrow(c.key));
            EXPECT_EQ(wire.sent, c.writes);
            // The sender is the own creature even for a white dot, where the creature that moves
            // is the other one.
            EXPECT_EQ(wire.senders, std::vector<Player>(c.writes.size(), own));
            EXPECT_EQ(b->creatureCell(own), c.ownAt);
            EXPECT_EQ(b->creatureCell(other), c.otherAt);
            // The position message of this case tells code 3, up, while the sender's own picture
            // still faces down as place drew it. The two boards may therefore differ in the
            // sender's facing.
            if (c.meets == Meets::WhiteDot) {
                EXPECT_EQ(b->cell(300), creature(other, Facing::Up)) << "the other creature turns to the key";
                EXPECT_EQ(b->cell(200), creature(own, Facing::Down)) << "the own creature keeps its picture";
            }
            if (c.meets == Meets::Goal) {
                EXPECT_FALSE(b->levelRunning());
                EXPECT_FALSE(b->networkKeysLive());
                EXPECT_EQ(own == Player::Green ? b->greenScore() : b->redScore(), 1);
                EXPECT_EQ(wire.countdowns, 1);
                wire.sent.clear();
                b->keyPressed(arrow(c.key));
                EXPECT_TRUE(wire.sent.empty()) << "no key acts until the next countdown ends";
            }
        }
    }
}

TEST_F(PeerMessages, KeysActOnlyForAChosenSideAfterTheCountdownWhileALevelRuns) {
    // One row breaks one condition for a key to act, or presses a key that has no move to make.
    // For the last row, up from cell 10 would be 10 - 23 = -13, which is no cell.
    struct Gate {
        const char* name;
        NetworkRole role;
        bool keysLive, running;
        QString key;
        int ownCell;
    };
    const Gate gates[] = {
        {"during the countdown", NetworkRole::Host, false, true, arrow(Facing::Left), 44},
        {"no side chosen", NetworkRole::None, true, true, arrow(Facing::Left), 44},
        {"no level running", NetworkRole::Joiner, true, false, arrow(Facing::Right), 24},
        {"a letter key", NetworkRole::Host, true, true, "a", 44},
        {"W on the joiner", NetworkRole::Joiner, true, true, "W", 24},
        {"a key that would leave the board", NetworkRole::Host, true, true, arrow(Facing::Up), 10},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        auto b = linkedBoard(NetworkRole::Host);
        Wire wire;
        b->setObserver(&wire);
        b->setNetworkRole(g.role);
        b->setNetworkKeysLive(g.keysLive);
        b->setLevelRunning(g.running);
        b->setCreatureCell(g.role == NetworkRole::Joiner ? Player::Red : Player::Green, g.ownCell);
        // A goal on cell 0 serves as a marker. The key press must replace it with the wall, and it
        // is put back afterwards so that the whole board can be compared with `before`.
        b->setCell(0, CellKind::Goal);
        const std::string before = boardText(*b);
        b->keyPressed(g.key);
        EXPECT_TRUE(wire.sent.empty());
        EXPECT_EQ(b->cell(0), CellKind::Wall) << "every key puts the wall back on cell 0";
        b->setCell(0, CellKind::Goal);
        EXPECT_EQ(boardText(*b), before);
    }
}

// ---- The readers applied.

TEST_F(PeerMessages, EachMessageIsAppliedAsWhatItIs) {
    struct Case {
        const char* name;
        Player own;
        std::vector<std::string> reads;
        int peerAt, ownAt;
        // Cells to check after the last read. The {0, Wall} entries make sure that a message
        // without a position is not taken for a move to cell 0.
        std::vector<std::pair<int, CellKind>> shows;
        // Also tells whether the case is a win: with 1 the level must have stopped and the
        // countdown restarted once, with 0 neither may have happened.
        int peerScore;
    };
    // The peer (the other machine's creature) stands on 150, the own one on 165,
    // a black dot lies on 146 and a white one on 143.
    const Case cases[] = {
        {"a step read by the host moves red", Player::Green, {position(151, 2)}, 151, 165,
         {{150, CellKind::Ground}, {151, CellKind::RedRight}}, 0},
        {"a step read by the joiner moves green", Player::Red, {position(127, 3)}, 127, 165,
         {{150, CellKind::Ground}, {127, CellKind::GreenUp}}, 0},
        {"the same cell with a new facing turns the creature", Player::Green, {position(150, 1)}, 150, 165,
         {{150, CellKind::RedLeft}}, 0},
        {"a black dot and the teleport in one read", Player::Green, {blackDot(146) + position(300, 2)}, 300, 165,
         {{146, CellKind::Ground}, {150, CellKind::Ground}, {300, CellKind::RedRight}}, 0},
        {"a black dot alone moves no creature", Player::Green, {blackDot(146)}, 150, 165,
         {{146, CellKind::Ground}, {150, CellKind::RedDown}, {0, CellKind::Wall}}, 0},
        {"a black dot, then the teleport in the next read", Player::Green, {blackDot(146), position(300, 2)}, 300, 165,
         {{146, CellKind::Ground}, {150, CellKind::Ground}, {300, CellKind::RedRight}, {0, CellKind::Wall}}, 0},
        {"a white dot throws the own creature", Player::Red, {whiteDot(200, 1, 143) + position(150, 1)}, 150, 200,
         {{165, CellKind::Ground}, {143, CellKind::Ground}, {200, CellKind::RedLeft}, {150, CellKind::GreenLeft}}, 0},
        {"a throw onto the eaten dot", Player::Green, {whiteDot(143, 4, 143)}, 150, 143,
         {{165, CellKind::Ground}, {143, CellKind::GreenDown}, {150, CellKind::RedDown}}, 0},
        {"a win, then the unchanged cell", Player::Green, {kLevelWon + position(150, 2)}, 150, 165,
         {{150, CellKind::RedRight}}, 1},
        {"a win alone moves no creature", Player::Red, {kLevelWon}, 150, 165, {{150, CellKind::GreenDown}, {0, CellKind::Wall}}, 1},
        {"every message of one read, in order", Player::Green, {position(151, 2) + position(152, 2)}, 152, 165,
         {{151, CellKind::Ground}, {152, CellKind::RedRight}}, 0},
        {"a message cut between reads waits for its rest", Player::Green, {"*3", "0", "1*+", "4+"}, 301, 165,
         {{150, CellKind::Ground}, {301, CellKind::RedDown}}, 0},
        {"a facing code outside 1 to 4 moves without drawing", Player::Green, {position(151, 7)}, 151, 165,
         {{150, CellKind::Ground}, {151, CellKind::Ground}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = linkedBoard(c.own == Player::Green ? NetworkRole::Host : NetworkRole::Joiner);
        Wire wire;
        b->setObserver(&wire);
        const Player peer = otherPlayer(c.own);
        c.own == Player::Green ? place(*b, 165, 150) : place(*b, 150, 165);
        b->setCell(146, CellKind::BlackDot);
        b->setCell(143, CellKind::WhiteDot);
        // One reader serves all reads of a case, since it has to keep the start of a cut message:
        // "*3", "0", "1*+", "4+" becomes position(301, 4) with the fourth read.
        net::MoveReader reader;
        for (const std::string& r : c.reads) receive(*b, c.own, reader, {r});
        EXPECT_EQ(b->creatureCell(peer), c.peerAt);
        EXPECT_EQ(b->creatureCell(c.own), c.ownAt);
        for (const auto& [cell, kind] : c.shows) EXPECT_EQ(b->cell(cell), kind) << "cell " << cell;
        EXPECT_EQ(peer == Player::Green ? b->greenScore() : b->redScore(), c.peerScore);
        EXPECT_EQ(c.own == Player::Green ? b->greenScore() : b->redScore(), 0);
        EXPECT_EQ(b->levelRunning(), c.peerScore == 0);
        EXPECT_EQ(wire.countdowns, c.peerScore) << "a win restarts the countdown";
        // Applying a message must not tell one in turn, or two linked machines would answer each
        // other's moves.
        EXPECT_TRUE(wire.sent.empty()) << "nothing is sent back";
        EXPECT_TRUE(ringWhole(*b));
    }
}

TEST_F(PeerMessages, NothingIsAppliedWhileUnlinked) {
    auto b = linkedBoard(NetworkRole::Host);
    // Unlinked after the start, so the level still runs and the missing link is the one thing that
    // can hold the messages back. The stream below has one message of each of the four kinds.
    b->setLinked(false);
    const std::string before = boardText(*b);
    receive(*b, Player::Green, {position(151, 2) + blackDot(38) + whiteDot(200, 1, 196) + kLevelWon});
    EXPECT_EQ(boardText(*b), before);
}

// The text a foreign peer might send with dot lists ("?" black, "=" white)
// places no dot at the next level's start.
TEST_F(PeerMessages, ListsOfDotsFromThePeerPlaceNothing) {
    auto b = linkedBoard(NetworkRole::Joiner);
    receive(*b, Player::Red, {"x?50?51=60" + position(151, 2) + "?52=61"});
    // Ends the level by hand, so the ticks below lead to the second level, where remembered dots
    // would show.
    b->setLevelRunning(false);
    for (int t = 0; t < kCountdownTicks; ++t) b->countdownTicked();
    ASSERT_EQ(b->levelTitle()->name, "Next");
    for (int cell : {50, 51, 52, 60, 61}) EXPECT_EQ(b->cell(cell), CellKind::Ground) << cell;
}

TEST_F(PeerMessages, HostileBytesLeaveTheRingWholeAndTheBoardAsItWas) {
    // Cells on the ring (0, 23, 45, 436) or past the board (437, 999), numbers with a leading
    // zero, a sign, a space or too many digits, wrong closing kinds, and messages that stop
    // halfway. The last string needs its explicit length, as its first byte is zero.
    const std::vector<std::string> hostile = {
        position(0, 2), position(23, 2), position(45, 2), position(436, 1), position(437, 1), position(999, 1),
        "*0100*+1+", "*1000*+1+", "*99999999999999999999*+1+", "*-5*+1+", "* 100*+1+", "*100*+12+", "*100*+x+",
        "*100**1+", blackDot(0), blackDot(22), blackDot(437), kCopy + "100" + kCopy + "@4@", whiteDot(0, 1, 100),
        whiteDot(100, 1, 22), whiteDot(100, 12, 101), kEuro + "100" + kEuro + kInf + "1" + kInf + kPound + "101" + kPound + "@3@",
        kPermille + "667" + kPermille, kPermille + "666", "\xE2\x82", "\xC2", "@2@@3@", "++1++**", std::string(1000, '*'),
        std::string("\0\0\xff\xfe", 4),
    };
    for (NetworkRole role : {NetworkRole::Host, NetworkRole::Joiner}) {
        for (const std::string& bytes : hostile) {
            SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
            auto b = linkedBoard(role);
            const std::string before = boardText(*b);
            receive(*b, ownPlayer(role), {bytes});
            EXPECT_EQ(boardText(*b), before);
        }
    }
}

TEST_F(PeerMessages, AMegabyteOfJunkNeverOpensTheRing) {
    // Junk made of the messages' own bytes: markers, digits and kinds, so that
    // much of it nearly parses, and some of it does.
    const std::vector<std::string> alphabet = {"*", "+", kCopy, kEuro, kInf, kPound, kPermille, "@", "3", "2",
                                               "0", "1", "4", "5", "9", "6", "\xE2", "\xC2", "x"};
    // The standard fixes the output of mt19937 for a given seed, and the plain remainder adds
    // nothing that varies between libraries, so a failure comes back with the same junk on the
    // next run.
    std::mt19937 gen(7);
    std::string junk;
    while (junk.size() < (1u << 20)) junk += alphabet[gen() % alphabet.size()];
    for (NetworkRole role : {NetworkRole::Host, NetworkRole::Joiner}) {
        auto b = linkedBoard(role);
        net::MoveReader reader;
        for (std::size_t at = 0; at < junk.size(); at += 4096) {
            receive(*b, ownPlayer(role), reader, {std::string_view(junk).substr(at, 4096)});
            ASSERT_TRUE(ringWhole(*b)) << "after " << at << " bytes";
            // Bytes that cannot become a message must be dropped. Otherwise the reader's store
            // would grow with the stream, which it keeps across all the reads here.
            ASSERT_LT(reader.pendingBytes(), net::kMaxMessageBytes);
        }
    }
}

// A game's stream: one machine's key presses, at random and then straight to
// the goal, with the messages they tell.
struct Game {
    std::string stream;
    std::string senderBoard;  // the sender's board at the end, its creature's facing left out
};

// The property: the other machine's board, fed the sender's stream in one
// read, in two reads cut at every byte, or byte by byte, is the sender's
// board (but for the facing of the sender's creature, which a blocked move
// turns on the other board only).
TEST_F(PeerMessages, AnyCutOfAGamesStreamGivesTheSendersBoard) {
    std::vector<int> kindsSeen(4);
    for (NetworkRole senderRole : {NetworkRole::Host, NetworkRole::Joiner}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << (senderRole == NetworkRole::Host ? "host" : "joiner") << " seed " << seed);
            const Player sender = ownPlayer(senderRole);
            const NetworkRole receiverRole = senderRole == NetworkRole::Host ? NetworkRole::Joiner : NetworkRole::Host;
            // Feeds both the sender's teleports and the choice of its keys, so one seed replays
            // one whole game. It is declared before the board that refers to it.
            std::mt19937 gen(seed);
            auto senderBoard = linkedBoard(senderRole, [&] { return std::uniform_real_distribution<double>()(gen); });
            Wire wire;
            senderBoard->setObserver(&wire);
            for (int k = 0; k < 60; ++k) senderBoard->keyPressed(arrow(static_cast<Facing>(gen() % 4)));
            // The way is worked out again for each press, because a dot may have thrown the
            // creature elsewhere. The limit of 400 turns a walk that never arrives into a failure
            // instead of an endless loop.
            for (int k = 0; k < 400 && senderBoard->levelRunning(); ++k) {
                const Board& s = *senderBoard;
                const int from = s.creatureCell(sender), other = s.creatureCell(otherPlayer(sender));
                // Over ground if it can, else through the dots.
                auto f = testwalk::firstStep(from, 250, [&](int c) { return s.cell(c) == CellKind::Ground; });
                // A way through dots may teleport the creature, but it still gets on. The other
                // creature's cell is ruled out, because a step against it leaves the walker where
                // it is.
                if (!f) f = testwalk::firstStep(from, 250, [&](int c) { return s.cell(c) != CellKind::Wall && c != other; });
                ASSERT_TRUE(f.has_value());
                senderBoard->keyPressed(arrow(*f));
            }
            ASSERT_FALSE(senderBoard->levelRunning()) << "the sender reached the goal";
            // Reads each write back with a new reader to count its kind, which also needs each
            // write to be a complete message.
            for (const std::string& m : wire.sent) {
                net::MoveReader r;
                r.feed(m, [&](const net::MoveMessage& msg) { ++kindsSeen[static_cast<int>(msg.kind)]; });
            }
            const std::string stream = wire.stream();
            const std::string expected = boardText(*senderBoard, {sender});

            const Player own = ownPlayer(receiverRole);
            // This board's own draws give 0.0 while the sender's come from `gen`, so the landing
            // cells can agree only if they are taken from the stream.
            auto whole = linkedBoard(receiverRole);
            receive(*whole, own, {stream});
            ASSERT_EQ(boardText(*whole, {sender}), expected);
            // This time with the facing of the sender's creature: a cut may not change even that,
            // so the boards below are compared with this text and not with `expected`.
            const std::string wholeText = boardText(*whole);

            // Runs from 1 to size - 1, so neither half is empty. Some cuts fall inside a marker,
            // since each of the five non-ASCII markers is two or three bytes long.
            for (std::size_t cut = 1; cut < stream.size(); ++cut) {
                auto b = linkedBoard(receiverRole);
                receive(*b, own, {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)});
                ASSERT_EQ(boardText(*b), wholeText) << "cut at byte " << cut;
            }
            auto bytewise = linkedBoard(receiverRole);
            net::MoveReader reader;
            for (char c : stream) receive(*bytewise, own, reader, {std::string_view(&c, 1)});
            EXPECT_EQ(boardText(*bytewise), wholeText);
        }
    }
    // Summed over the eight games, so that a change to the level or the seeds cannot quietly leave
    // one kind of message untested.
    for (int kind = 0; kind < 4; ++kind) EXPECT_GT(kindsSeen[kind], 0) << "the games hold every kind of message";
}

}  // namespace
