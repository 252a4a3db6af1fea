// Two-machine play on the board model: the network keys and the exact
// messages they tell, the other machine's messages read through one
// MoveReader and applied to the board, however the stream is cut, and what
// a hostile stream can (not) do to the board. The levels come from a source
// in memory, and every position is reached through the board's operations.
#include "board/level/board.h"
#include "board/move/movemessage.h"
#include "boardtext.h"
#include "fake_levels.h"
#include "level_files.h"
#include "walk.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace pelgrove::board;
namespace move = pelgrove::move;
using testboard::boardText;
using testboard::ringWhole;

namespace {

// What a board tells the other machine, as the bytes of each write.
struct Wire : Board::Observer {
    std::vector<std::string> sent;
    std::vector<Player> senders;
    int sounds = 0;
    int countdowns = 0;
    void onMessageToPeer(Player sender, const move::MoveMessage& m) override {
        senders.push_back(sender);
        sent.push_back(move::encodeMessage(m));
    }
    void onSound() override { ++sounds; }
    void onCountdownRestart() override { ++countdowns; }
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

// An arrow key: green's keys on one keyboard, this machine's in a linked game.
KeyMove arrow(Facing f) { return {Player::Green, f}; }
Player ownPlayer(NetworkRole role) { return role == NetworkRole::Host ? Player::Green : Player::Red; }

class PeerMessages : public ::testing::Test {
protected:
    void SetUp() override {
        levels.series[1] = testfiles::levelText({100, 101, 102, 103, 170, 193, 216, 240, 241}, 250, "Open");
        levels.series[2] = testfiles::levelText({}, 43, "Next");
    }

    // One machine of a linked game, `ticks` into its countdown (by default
    // all of them: level 1 runs with the fixed dots, and the keys act).
    std::unique_ptr<Board> linkedBoard(NetworkRole role, Board::Random random = [] { return 0.0; },
                                       int ticks = kCountdownTicks) {
        auto b = std::make_unique<Board>(levels, std::move(random));
        b->setNetworkRole(role);
        b->link();
        b->startSeries();
        for (int t = 0; t < ticks; ++t) b->countdownTicked();
        return b;
    }

    // Feeds `pieces` to a reader, one read each, applied to `b` as the
    // machine of `own`.
    static void receive(Board& b, Player own, move::MoveReader& reader, std::initializer_list<std::string_view> pieces) {
        for (std::string_view piece : pieces)
            reader.feed(piece, [&](const move::MoveMessage& m) { b.applyPeerMessage(own, m); });
    }
    static void receive(Board& b, Player own, std::initializer_list<std::string_view> pieces) {
        move::MoveReader reader;
        receive(b, own, reader, pieces);
    }

    // Puts the creatures of machine `own` on cells of the test's choosing,
    // both facing down, as the other machine's messages would: a white dot
    // that throws this machine's creature, and a step of its own creature.
    static void place(Board& b, Player own, int ownCell, int otherCell) {
        receive(b, own, {whiteDot(ownCell, 4, ownCell) + position(otherCell, 4)});
        ASSERT_EQ(b.creatureCell(own), ownCell);
        ASSERT_EQ(b.creatureCell(otherPlayer(own)), otherCell);
    }

    testfiles::FakeLevels levels;
};

// ---- The writers.

enum class Meets { Wall, BlackDot, WhiteDot, OtherCreature, Goal, Ground };

struct WriteCase {
    const char* name;
    Meets meets;
    int from;  // the own creature's cell
    Facing key;
    // Compared entry by entry with Wire::sent, so a dot case demands two separate writes in this
    // order, not one write holding both messages.
    std::vector<std::string> writes;  // in order, one write each
    int ownAt, otherAt;               // the creatures' cells afterwards
};

// On level 1 with its fixed dots: the other creature stands on 140 (or on the
// target), a teleport lands on 300.
const WriteCase kWriteCases[] = {
    {"wall", Meets::Wall, 194, Facing::Left, {position(194, 1)}, 194, 140},
    {"black dot", Meets::BlackDot, 225, Facing::Right, {blackDot(226), position(300, 2)}, 300, 140},
    {"white dot", Meets::WhiteDot, 224, Facing::Up, {whiteDot(300, 3, 201), position(224, 3)}, 224, 300},
    {"other creature", Meets::OtherCreature, 200, Facing::Down, {position(200, 4)}, 200, 223},
    {"goal", Meets::Goal, 251, Facing::Left, {kLevelWon, position(251, 1)}, 251, 140},
    {"step", Meets::Ground, 220, Facing::Right, {position(221, 2)}, 221, 140},
};

TEST_F(PeerMessages, EachOutcomeWritesItsMessagesInOrderOnTheOwnCreaturesSide) {
    for (NetworkRole role : {NetworkRole::Host, NetworkRole::Joiner}) {
        for (const WriteCase& c : kWriteCases) {
            SCOPED_TRACE(std::string(role == NetworkRole::Host ? "host, " : "joiner, ") + c.name);
            testfiles::ScriptedDraws draws;
            auto b = linkedBoard(role, [&] { return draws.next(); });
            const Player own = ownPlayer(role), other = otherPlayer(own);
            const int target = c.from + step(c.key);
            ASSERT_NO_FATAL_FAILURE(place(*b, own, c.from, c.meets == Meets::OtherCreature ? target : 140));
            const CellKind kinds[] = {CellKind::Wall, CellKind::BlackDot, CellKind::WhiteDot,
                                      creature(other, Facing::Down), CellKind::Goal, CellKind::Ground};
            ASSERT_EQ(b->cell(target), kinds[static_cast<int>(c.meets)]);
            Wire wire;
            b->setObserver(&wire);
            draws.cells = {300};

            b->keyPressed(arrow(c.key));
            EXPECT_EQ(wire.sent, c.writes);
            EXPECT_EQ(wire.senders, std::vector<Player>(c.writes.size(), own));
            EXPECT_EQ(b->creatureCell(own), c.ownAt);
            EXPECT_EQ(b->creatureCell(other), c.otherAt);
            if (c.meets == Meets::WhiteDot) {
                EXPECT_EQ(b->cell(300), creature(other, Facing::Up)) << "the other creature turns to the key";
                EXPECT_EQ(b->cell(c.from), creature(own, Facing::Down)) << "the own creature keeps its picture";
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
    struct Gate {
        const char* name;
        NetworkRole role;
        int ticks;         // of the countdown
        bool seriesLevel;  // whether the series has a level to load
        KeyMove key;
    };
    const Gate gates[] = {
        {"during the countdown", NetworkRole::Host, kCountdownTicks - 1, true, arrow(Facing::Left)},
        {"no side chosen", NetworkRole::None, kCountdownTicks, true, arrow(Facing::Left)},
        {"no level running: the series is over", NetworkRole::Joiner, kCountdownTicks, false, arrow(Facing::Right)},
        {"a letter key", NetworkRole::Host, kCountdownTicks, true, {Player::Red, Facing::Left}},
        {"W on the joiner", NetworkRole::Joiner, kCountdownTicks, true, {Player::Red, Facing::Up}},
    };
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        levels.series.clear();
        if (g.seriesLevel) levels.series[1] = testfiles::levelText({}, 0, "Corner");  // the goal on cell 0
        auto b = linkedBoard(g.role, [] { return 0.0; }, g.ticks);
        ASSERT_EQ(b->levelRunning(), g.seriesLevel);
        ASSERT_EQ(b->networkKeysLive(), g.ticks == kCountdownTicks);
        Wire wire;
        b->setObserver(&wire);
        std::string expected = boardText(*b);
        expected[0] = '#';
        b->keyPressed(g.key);
        EXPECT_TRUE(wire.sent.empty());
        EXPECT_EQ(boardText(*b), expected) << "every key puts the wall back on cell 0, and does nothing else";
    }
}

// ---- The readers applied.

TEST_F(PeerMessages, EachMessageIsAppliedAsWhatItIs) {
    struct Case {
        const char* name;
        Player own;
        std::vector<std::string> reads;
        int peerAt, ownAt;
        std::vector<std::pair<int, CellKind>> shows;
        int peerScore;
    };
    // The peer (the other machine's creature) stands on 150, the own one on
    // 165; of the fixed dots, a black one lies on 142 and a white one on 133.
    const Case cases[] = {
        {"a step read by the host moves red", Player::Green, {position(151, 2)}, 151, 165,
         {{150, CellKind::Ground}, {151, CellKind::RedRight}}, 0},
        {"a step read by the joiner moves green", Player::Red, {position(127, 3)}, 127, 165,
         {{150, CellKind::Ground}, {127, CellKind::GreenUp}}, 0},
        {"the same cell with a new facing turns the creature", Player::Green, {position(150, 1)}, 150, 165,
         {{150, CellKind::RedLeft}}, 0},
        {"a black dot and the teleport in one read", Player::Green, {blackDot(142) + position(300, 2)}, 300, 165,
         {{142, CellKind::Ground}, {150, CellKind::Ground}, {300, CellKind::RedRight}}, 0},
        {"a black dot alone moves no creature", Player::Green, {blackDot(142)}, 150, 165,
         {{142, CellKind::Ground}, {150, CellKind::RedDown}, {0, CellKind::Wall}}, 0},
        {"a black dot, then the teleport in the next read", Player::Green, {blackDot(142), position(300, 2)}, 300, 165,
         {{142, CellKind::Ground}, {150, CellKind::Ground}, {300, CellKind::RedRight}, {0, CellKind::Wall}}, 0},
        {"a white dot throws the own creature", Player::Red, {whiteDot(200, 1, 133) + position(150, 1)}, 150, 200,
         {{165, CellKind::Ground}, {133, CellKind::Ground}, {200, CellKind::RedLeft}, {150, CellKind::GreenLeft}}, 0},
        {"a throw onto the eaten dot", Player::Green, {whiteDot(133, 4, 133)}, 150, 133,
         {{165, CellKind::Ground}, {133, CellKind::GreenDown}, {150, CellKind::RedDown}}, 0},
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
        const Player peer = otherPlayer(c.own);
        ASSERT_NO_FATAL_FAILURE(place(*b, c.own, 165, 150));
        ASSERT_EQ(b->cell(142), CellKind::BlackDot);
        ASSERT_EQ(b->cell(133), CellKind::WhiteDot);
        Wire wire;
        b->setObserver(&wire);
        move::MoveReader reader;
        for (const std::string& r : c.reads) receive(*b, c.own, reader, {r});
        EXPECT_EQ(b->creatureCell(peer), c.peerAt);
        EXPECT_EQ(b->creatureCell(c.own), c.ownAt);
        for (const auto& [cell, kind] : c.shows) EXPECT_EQ(b->cell(cell), kind) << "cell " << cell;
        EXPECT_EQ(peer == Player::Green ? b->greenScore() : b->redScore(), c.peerScore);
        EXPECT_EQ(c.own == Player::Green ? b->greenScore() : b->redScore(), 0);
        EXPECT_EQ(b->levelRunning(), c.peerScore == 0);
        EXPECT_EQ(wire.countdowns, c.peerScore) << "a win restarts the countdown";
        EXPECT_TRUE(wire.sent.empty()) << "nothing is sent back";
        EXPECT_TRUE(ringWhole(*b));
    }
}

TEST_F(PeerMessages, NothingIsAppliedWhileUnlinked) {
    auto b = linkedBoard(NetworkRole::Host);
    b->unlink();
    const std::string before = boardText(*b);
    receive(*b, Player::Green, {position(151, 2) + blackDot(38) + whiteDot(200, 1, 196) + kLevelWon});
    EXPECT_EQ(boardText(*b), before);
}

// The text a foreign peer might send with dot lists ("?" black, "=" white)
// places no dot at the next level's start.
TEST_F(PeerMessages, ListsOfDotsFromThePeerPlaceNothing) {
    auto b = linkedBoard(NetworkRole::Joiner);
    receive(*b, Player::Red, {"x?50?51=60" + position(151, 2) + "?52=61"});
    receive(*b, Player::Red, {kLevelWon});  // the host won: the countdown to the next level
    ASSERT_FALSE(b->levelRunning());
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
    std::mt19937 gen(7);
    std::string junk;
    while (junk.size() < (1u << 20)) junk += alphabet[gen() % alphabet.size()];
    for (NetworkRole role : {NetworkRole::Host, NetworkRole::Joiner}) {
        auto b = linkedBoard(role);
        move::MoveReader reader;
        for (std::size_t at = 0; at < junk.size(); at += 4096) {
            receive(*b, ownPlayer(role), reader, {std::string_view(junk).substr(at, 4096)});
            ASSERT_TRUE(ringWhole(*b)) << "after " << at << " bytes";
            ASSERT_LT(reader.pendingBytes(), move::kMaxMessageBytes);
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
            std::mt19937 gen(seed);
            auto senderBoard = linkedBoard(senderRole, [&] { return std::uniform_real_distribution<double>()(gen); });
            Wire wire;
            senderBoard->setObserver(&wire);
            for (int k = 0; k < 60; ++k) senderBoard->keyPressed(arrow(static_cast<Facing>(gen() % 4)));
            for (int k = 0; k < 400 && senderBoard->levelRunning(); ++k) {
                const Board& s = *senderBoard;
                const int from = s.creatureCell(sender), other = s.creatureCell(otherPlayer(sender));
                // Over ground if it can, else through the dots.
                auto f = testwalk::firstStep(from, 250, [&](int c) { return s.cell(c) == CellKind::Ground; });
                if (!f) f = testwalk::firstStep(from, 250, [&](int c) { return s.cell(c) != CellKind::Wall && c != other; });
                ASSERT_TRUE(f.has_value());
                senderBoard->keyPressed(arrow(*f));
            }
            ASSERT_FALSE(senderBoard->levelRunning()) << "the sender reached the goal";
            for (const std::string& m : wire.sent) {
                move::MoveReader r;
                r.feed(m, [&](const move::MoveMessage& msg) { ++kindsSeen[static_cast<int>(msg.kind)]; });
            }
            const std::string stream = wire.stream();
            const std::string expected = boardText(*senderBoard, {sender});

            const Player own = ownPlayer(receiverRole);
            auto whole = linkedBoard(receiverRole);
            receive(*whole, own, {stream});
            ASSERT_EQ(boardText(*whole, {sender}), expected);
            const std::string wholeText = boardText(*whole);

            for (std::size_t cut = 1; cut < stream.size(); ++cut) {
                auto b = linkedBoard(receiverRole);
                receive(*b, own, {std::string_view(stream).substr(0, cut), std::string_view(stream).substr(cut)});
                ASSERT_EQ(boardText(*b), wholeText) << "cut at byte " << cut;
            }
            auto bytewise = linkedBoard(receiverRole);
            move::MoveReader reader;
            for (char c : stream) receive(*bytewise, own, reader, {std::string_view(&c, 1)});
            EXPECT_EQ(boardText(*bytewise), wholeText);
        }
    }
    for (int kind = 0; kind < 4; ++kind) EXPECT_GT(kindsSeen[kind], 0) << "the games hold every kind of message";
}

}  // namespace
