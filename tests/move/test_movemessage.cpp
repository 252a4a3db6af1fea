// The move messages of direct play: the writers' exact bytes, the reader on
// the streams a game writes (cut at every offset), and hostile streams.
#include "board/move/movemessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace pelgrove::move;
using namespace std::string_literals;

namespace pelgrove::move {
void PrintTo(const MoveMessage& m, std::ostream* os) {
    static const char* const kinds[] = {"position", "blackDot", "whiteDot", "levelWon"};
    *os << kinds[static_cast<int>(m.kind)] << "(cell " << m.cell << ", direction " << m.direction << ", dot "
        << m.dotCell << ")";
}
}  // namespace pelgrove::move

namespace {

using Messages = std::vector<MoveMessage>;

const MoveMessage won = MoveMessage::levelWon();
MoveMessage pos(int cell, int direction) { return MoveMessage::position(cell, direction); }
MoveMessage black(int dot) { return MoveMessage::blackDot(dot); }
MoveMessage white(int cell, int direction, int dot) { return MoveMessage::whiteDot(cell, direction, dot); }

std::string wire(const Messages& messages) {
    std::string out;
    for (const auto& m : messages) appendMessage(out, m);
    return out;
}

// Reads the stream in pieces that end at the given offsets (ascending). Each
// piece is a buffer of its own, as a read is, so that a reader that looks
// outside the piece it was given is caught by the sanitizers.
Messages readCut(std::string_view stream, const std::vector<std::size_t>& cuts = {}) {
    MoveReader reader;
    Messages out;
    std::size_t from = 0;
    auto read = [&](std::string_view piece) {
        const std::vector<char> bytes(piece.begin(), piece.end());
        reader.feed(std::string_view(bytes.data(), bytes.size()), [&](const MoveMessage& m) { out.push_back(m); });
    };
    for (std::size_t cut : cuts) {
        read(stream.substr(from, cut - from));
        from = cut;
    }
    read(stream.substr(from));
    EXPECT_LT(reader.pendingBytes(), kMaxMessageBytes);
    return out;
}

// ---- Writers ---------------------------------------------------------------

struct Golden {
    const char* name;
    MoveMessage message;
    std::string bytes;
    bool readBack;  // false: it names a ring cell, which the reader drops
};

TEST(MoveWriter, WritesTheExactBytesAndReadsThemBack) {
    const std::vector<Golden> table = {
        // Cells 45 (row 1, column 22) and 46 (row 2, column 0) lie on the ring.
        {"position 45 facing right", pos(45, 2), "\x2A\x34\x35\x2A\x2B\x32\x2B", false},
        {"black dot 46", black(46), "\xC2\xA9\x34\x36\xC2\xA9\x40\x33\x40", false},
        {"white dot: receiver to 200 facing left, dot 43", white(200, 1, 43),
         "\xE2\x82\xAC\x32\x30\x30\xE2\x82\xAC\xE2\x88\x9E\x31\xE2\x88\x9E\xC2\xA3\x34\x33\xC2\xA3\x40\x32\x40", true},
        {"level won", won, "\xE2\x80\xB0\x36\x36\x36\xE2\x80\xB0", true},
        {"position on the first inner cell, facing up", pos(24, 3), "*24*+3+", true},
        {"position on the last inner cell, facing down", pos(412, 4), "*412*+4+", true},
        {"black dot on a three-digit cell", black(411), "\xC2\xA9" "411" "\xC2\xA9" "@3@", true},
        {"the longest message", white(412, 4, 411), "€412€∞4∞£411£@2@", true},
        {"the shortest white dot", white(24, 2, 25), "€24€∞2∞£25£@2@", true},
    };
    for (const auto& g : table) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(encodeMessage(g.message), g.bytes);
        MoveReader reader;
        std::string_view in = g.bytes;
        MoveMessage read;
        EXPECT_EQ(reader.next(in, read), g.readBack);
        EXPECT_TRUE(in.empty());
        if (g.readBack) {
            EXPECT_EQ(read, g.message);
            EXPECT_EQ(reader.lastText(), g.bytes);
        }
    }
    EXPECT_EQ(encodeMessage(white(412, 4, 411)).size(), kMaxMessageBytes);
}

TEST(MoveWriter, AppendsBehindWhatIsThere) {
    std::string out = "\xC2\xA9" "51" "\xC2\xA9" "@3@";
    appendMessage(out, pos(300, 2));
    EXPECT_EQ(out, "©51©@3@*300*+2+");
}

// ---- The streams of a game, cut anywhere -------------------------------------

// What one key press writes, in order, for each outcome of a network move:
// P the own cell, T the target, n the cell a teleport drew, d the key's code.
enum class Outcome { wall, blackDot, whiteDot, otherCreature, goal, step };

Messages writesOf(Outcome outcome, int P, int T, int n, int d) {
    switch (outcome) {
    case Outcome::wall:
    case Outcome::otherCreature: return {pos(P, d)};
    case Outcome::blackDot: return {black(T), pos(n, d)};
    case Outcome::whiteDot: return {white(n, d, T), pos(P, d)};
    case Outcome::goal: return {won, pos(P, d)};
    case Outcome::step: return {pos(T, d)};
    }
    return {};
}

// A plain move from the role's start cell, then every outcome with every
// direction code from cells whose four neighbours lie inside the ring.
Messages gameOf(int start) {
    static const int offsets[] = {0, -1, 1, -23, 23};
    static const int cells[] = {48, 250, 388, 100};
    static const int drawn[] = {52, 411, 24, 300};
    Messages game = writesOf(Outcome::wall, start, 0, 0, 1);
    int k = 0;
    for (Outcome outcome : {Outcome::wall, Outcome::blackDot, Outcome::whiteDot, Outcome::otherCreature,
                            Outcome::goal, Outcome::step}) {
        for (int d = 1; d <= 4; ++d, ++k) {
            const int P = cells[k % 4];
            for (const auto& m : writesOf(outcome, P, P + offsets[d], drawn[k % 4], d)) game.push_back(m);
        }
    }
    return game;
}

TEST(MoveReader, EveryCutOfEitherRolesStreamGivesTheSameMessages) {
    for (const auto& [role, start] : {std::pair{"host", 44}, std::pair{"joiner", 24}}) {
        const Messages game = gameOf(start);
        const std::string stream = wire(game);
        SCOPED_TRACE(role);
        EXPECT_EQ(readCut(stream), game);

        // One cut anywhere, and two cuts up to a message apart (a message in
        // three pieces, or the end of one and the start of the next).
        for (std::size_t i = 0; i <= stream.size(); ++i) {
            ASSERT_EQ(readCut(stream, {i}), game) << "cut at " << i;
            for (std::size_t j = i; j <= std::min(stream.size(), i + kMaxMessageBytes + 1); ++j)
                ASSERT_EQ(readCut(stream, {i, j}), game) << "cuts at " << i << " and " << j;
        }

        // Byte by byte: each message comes out with its last byte.
        std::vector<std::size_t> ends;
        for (std::size_t end = 0; const auto& m : game) ends.push_back(end += encodeMessage(m).size());
        MoveReader reader;
        Messages out;
        for (std::size_t i = 1; i <= stream.size(); ++i) {
            reader.feed(std::string_view(stream).substr(i - 1, 1), [&](const MoveMessage& m) { out.push_back(m); });
            const auto whole = std::upper_bound(ends.begin(), ends.end(), i) - ends.begin();
            ASSERT_EQ(out.size(), static_cast<std::size_t>(whole)) << "after " << i << " bytes";
        }
        EXPECT_EQ(out, game);
        EXPECT_EQ(reader.pendingBytes(), 0u);
    }
}

// ---- Hostile streams -----------------------------------------------------------

struct Hostile {
    const char* name;
    std::string bytes;
    Messages expected;
};

TEST(MoveReader, HostileStreamsGiveOnlyTheWholeMessagesInThem) {
    const std::string P50 = "*50*+2+";
    const std::vector<Hostile> table = {
        // Several messages in one read all count, in order.
        {"black dot and position", "©51©@3@*300*+2+", {black(51), pos(300, 2)}},
        {"win and position", "‰666‰" + P50, {won, pos(50, 2)}},
        {"two positions", P50 + "*51*+2+", {pos(50, 2), pos(51, 2)}},
        {"position then white dot", "*50*+1+€200€∞1∞£43£@2@", {pos(50, 1), white(200, 1, 43)}},
        // Numbers that our writers never send.
        {"leading zero", "*050*+2+", {}},
        {"zero cell", "*0*+2+", {}},
        {"plus sign", "*+50*+2+", {}},
        {"minus sign", "*-50*+2+", {}},
        {"blank", "* 50*+2+", {}},
        {"blank inside", "*4 5*+2+", {}},
        {"four digits", "*1000*+2+", {}},
        {"four digits with leading zeros", "*0045*+2+", {}},
        {"a thousand digits", "*" + std::string(1000, '4') + "*+2+", {}},
        {"empty cell", "**+2+", {}},
        {"empty dot cell", "€200€∞1∞££@2@", {}},
        {"beyond the board", "*437*+2+©999©@3@", {}},
        // Ring cells, in each place a cell goes.
        {"position on the ring", "*22*+2+*23*+2+*413*+2+*436*+2+", {}},
        {"black dot on the ring", "©45©@3@", {}},
        {"white dot sends to the ring", "€46€∞1∞£43£@2@", {}},
        {"white dot eaten on the ring", "€200€∞1∞£1£@2@", {}},
        {"ring cell, then a good message", "*0*+2+" + P50, {pos(50, 2)}},
        // Direction codes: one digit, handed on as it came.
        {"direction 0", "*50*+0+", {pos(50, 0)}},
        {"direction 5", "*50*+5+", {pos(50, 5)}},
        {"direction 7", "*50*+7+", {pos(50, 7)}},
        {"direction 9 on a white dot", "€200€∞9∞£43£@2@", {white(200, 9, 43)}},
        {"two-digit direction", "*50*+12+", {}},
        {"missing direction", "*50*++", {}},
        {"letter for a direction", "*50*+a+", {}},
        // Unknown kinds and flags.
        {"black dot of kind 2", "©51©@2@", {}},
        {"black dot of kind 4", "©51©@4@", {}},
        {"white dot of kind 3", "€200€∞1∞£43£@3@", {}},
        {"win flag 667", "‰667‰", {}},
        {"short win flag", "‰66‰", {}},
        {"pound opens nothing", "£43£@2@", {}},
        // Junk around and inside.
        {"junk around", "hello" + P50 + "world\r\n", {pos(50, 2)}},
        {"cut short by the next message", "*50*+2*51*+3+", {pos(51, 3)}},
        {"half a marker before", "\xE2\x82" + P50, {pos(50, 2)}},
        {"a lead byte alone before", "\xC2" + P50 + "\xE2", {pos(50, 2)}},
        {"win flag cut by a win", "‰666‰666‰", {won}},
        {"a win inside a white dot", "€200€‰666‰", {won}},
        {"NUL bytes", "\0*50\0*+2+"s + P50, {pos(50, 2)}},
        {"Latin-1 markers", "\xA9" "51" "\xA9" "@3@" "\x80" "666" "\x80", {}},
    };
    for (const auto& h : table) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(readCut(h.bytes), h.expected);
        for (std::size_t i = 0; i <= h.bytes.size(); ++i) ASSERT_EQ(readCut(h.bytes, {i}), h.expected) << "cut at " << i;
    }
}

TEST(MoveReader, TakesExactlyTheInnerCells) {
    for (int cell = -1; cell <= 999; ++cell) {
        const int row = cell / 23, column = cell % 23;
        const bool inner = cell >= 0 && cell < 437 && row >= 1 && row <= 17 && column >= 1 && column <= 21;
        SCOPED_TRACE(cell);
        EXPECT_EQ(isInnerCell(cell), inner);
        for (const auto& m : {pos(cell, 1), black(cell), white(cell, 2, 200), white(200, 3, cell)})
            EXPECT_EQ(readCut(wire({m, won})), (inner ? Messages{m, won} : Messages{won}));
    }
}

TEST(MoveReader, AMegabyteOfJunkLeavesItReadingAndSmall) {
    // Junk made of the bytes of the messages themselves, and junk of the
    // beginnings of messages that never end.
    std::mt19937 random(7);
    const std::string alphabet = "*+@0123506789x\xC2\xA9\xA3\xE2\x82\xAC\x80\xB0\x88\x9E";
    std::string mixed(1 << 20, '\0');
    for (char& c : mixed) c = alphabet[random() % alphabet.size()];
    std::vector<std::pair<std::string, std::string>> junks = {
        {"bytes of messages", mixed},
        {"no marker", std::string(1 << 20, 'x')},
        {"stars", std::string(1 << 20, '*')},
        {"lead bytes", std::string(1 << 20, '\xE2')},
    };
    for (const char* start : {"*50*+2", "€200€∞1∞£43", "‰66"}) {
        std::string s;
        while (s.size() < (1 << 20)) s += start;
        junks.emplace_back("repeated "s + start, s);
    }
    for (const auto& [name, junk] : junks) {
        SCOPED_TRACE(name);
        MoveReader reader;
        Messages out;
        auto sink = [&](const MoveMessage& m) { out.push_back(m); };
        for (std::size_t at = 0; at < junk.size(); at += 1510) {
            reader.feed(std::string_view(junk).substr(at, 1510), sink);
            ASSERT_LT(reader.pendingBytes(), kMaxMessageBytes);
        }
        for (const auto& m : out) {
            EXPECT_TRUE(isInnerCell(m.cell) || m.cell == -1);
            EXPECT_TRUE(isInnerCell(m.dotCell) || m.dotCell == -1);
        }
        // A good message behind the junk (after a byte that ends any message
        // begun in it) still comes through.
        out.clear();
        reader.feed("x*50*+2+", sink);
        EXPECT_EQ(out, Messages{pos(50, 2)});
    }
}

// ---- The reader's own state --------------------------------------------------

TEST(MoveReader, PullFormTakesOneMessageAtATimeAndWaitsForACutOne) {
    const std::string bytes = "xx" + wire({pos(50, 2), won}) + "©51©";
    MoveReader reader;
    std::string_view in = bytes;
    MoveMessage m = pos(99, 9);
    ASSERT_TRUE(reader.next(in, m));
    EXPECT_EQ(m, pos(50, 2));
    ASSERT_TRUE(reader.next(in, m));
    EXPECT_EQ(m, won);
    EXPECT_FALSE(reader.next(in, m));
    EXPECT_TRUE(in.empty());
    EXPECT_EQ(m, won) << "a read that ends without a message leaves the last one";
    EXPECT_EQ(reader.pendingBytes(), "©51©"s.size());

    const std::string rest = "@3@" + wire({pos(300, 2)});
    in = rest;
    ASSERT_TRUE(reader.next(in, m));
    EXPECT_EQ(m, black(51));
    EXPECT_EQ(reader.lastText(), "©51©@3@");
    EXPECT_EQ(in, "*300*+2+");
    EXPECT_EQ(reader.pendingBytes(), 0u);
}

TEST(MoveReader, KeepsTheTextOfTheLastMessageOnly) {
    MoveReader reader;
    EXPECT_EQ(reader.lastText(), "");
    auto ignore = [](const MoveMessage&) {};
    reader.feed("junk €200€∞1∞£4", ignore);
    EXPECT_EQ(reader.lastText(), "");
    reader.feed("3£@2@*0*+2+ more junk", ignore);
    EXPECT_EQ(reader.lastText(), "€200€∞1∞£43£@2@") << "a dropped message and junk leave it";
    reader.feed("‰666‰*50*+2+", ignore);
    EXPECT_EQ(reader.lastText(), "*50*+2+");
}

}  // namespace
