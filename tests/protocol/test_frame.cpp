// The command-frame codec: golden frames, every split point,
// frames back to back, junk, and each refusal.
#include "protocol/frame.h"
#include "protocol/limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pelgrove::protocol;
using namespace std::string_literals;

namespace {

// Opens a frame. Behind it come two three-digit numbers saying how many digits the command length
// and the data length take, then those lengths, then command and data. In M + "001002" + "4" +
// "12" the lengths take 1 and 2 digits and read 4 and 12. It stays a literal of its own because a
// \x escape swallows the hex digits behind it, so "\xFC001" would be one escape.
const std::string M = "\xFC"s;

// Holds copies, since the sink gets string views and the tests compare after the feed has
// returned.
struct Got {
    std::string command, data;
    bool operator==(const Got&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Got& g) {
    return os << "(" << testing::PrintToString(g.command) << ", " << testing::PrintToString(g.data) << ")";
}

// Feeds the pieces one after another; collects the frames and the last result.
struct Outcome {
    std::vector<Got> frames;
    FrameReader::FeedResult result = FrameReader::FeedResult::ok;
};
// The reader comes by reference and keeps its state, so a second call with the rest of a frame
// goes on where the first one stopped. The result is that of the last piece fed.
Outcome feedPieces(FrameReader& reader, const std::vector<std::string>& pieces) {
    Outcome run;
    for (const auto& piece : pieces) {
        run.result = reader.feed(piece, [&](std::string_view c, std::string_view d) {
            run.frames.push_back({std::string(c), std::string(d)});
        });
        if (run.result != FrameReader::FeedResult::ok) break;
    }
    return run;
}
// A new reader for one call, so neither a half frame nor a refusal carries over to the next check.
Outcome feedAll(const std::string& bytes, FrameCaps caps = kFromClientCaps) {
    FrameReader reader(caps);
    return feedPieces(reader, {bytes});
}

struct Golden {
    const char* name;
    std::string command, data, wire;
};

// The first three rows are also used by index in the writer tests, so new rows belong behind them.
// In the marker row the data counts 1 + 1 + 6 + 2 + 1 = 11 bytes, and a reader that searched the
// body for markers would find a second frame there. The data with a NUL needs the s suffix, as a
// plain literal would end at the NUL.
const std::vector<Golden>& goldens() {
    static const std::vector<Golden> table = {
        // The examples of the frame format.
        {"chat hi", "chat", "hi", M + "001001" + "4" + "2" + "chat" + "hi"},
        {"chat 12 bytes", "chat", "hello, world", M + "001002" + "4" + "12" + "chat" + "hello, world"},
        {"chat empty data", "chat", "", M + "001001" + "4" + "0" + "chat"},
        // A 10-byte command takes a 2-digit count.
        {"10-byte command", "abcdefghij", "x", M + "002001" + "10" + "1" + "abcdefghij" + "x"},
        {"empty command and data", "", "", M + "001001" + "0" + "0"},
        // Data holding the marker byte (and a frame's worth of look-alike).
        {"marker in data", "chat", "a" + M + "001001" + "00" + "b", M + "001002" + "4" + "11" + "chat" + "a" + M + "00100100b"},
        {"100 bytes of data", "Newgame", std::string(100, 'g'), M + "001003" + "7" + "100" + "Newgame" + std::string(100, 'g')},
        {"NUL, CR and TAB in data", "private", "7\0hi\r\t"s, M + "001001" + "7" + "6" + "private" + "7\0hi\r\t"s},
        {"UTF-8 counts bytes", "chat", "\xC3\xA9t\xC3\xA9", M + "001001" + "4" + "5" + "chat" + "\xC3\xA9t\xC3\xA9"},
    };
    return table;
}

TEST(FrameWriter, WritesTheGoldenFrames) {
    for (const auto& g : goldens()) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(encodeFrame(g.command, g.data), g.wire);
        EXPECT_EQ(frameSize(g.command, g.data), g.wire.size());
    }
    // Marker 1, digit counts 6, lengths 1 + 1, command 4, data 2. The second row has a two-digit
    // data length and 12 bytes of data, giving 26; the third has no data, which leaves 13.
    EXPECT_EQ(goldens()[0].wire.size(), 15u);
    EXPECT_EQ(goldens()[1].wire.size(), 26u);
    EXPECT_EQ(goldens()[2].wire.size(), 13u);
}

TEST(FrameWriter, AppendsBehindWhatIsThere) {
    std::string out = "abc";
    appendFrame(out, "chat", "hi");
    EXPECT_EQ(out, "abc" + goldens()[0].wire);
}

TEST(FrameReader, ReadsEachGoldenFrameWhole) {
    for (const auto& g : goldens()) {
        SCOPED_TRACE(g.name);
        FrameReader reader;
        Outcome run = feedPieces(reader, {g.wire});
        EXPECT_EQ(run.result, FrameReader::FeedResult::ok);
        ASSERT_EQ(run.frames, (std::vector<Got>{{g.command, g.data}}));
        EXPECT_TRUE(reader.atFrameBoundary());
        EXPECT_EQ(reader.pendingBytes(), 0u);
    }
}

TEST(FrameReader, EverySplitPointGivesOneFrameWhenTheLastByteArrives) {
    for (const auto& g : goldens()) {
        // Both ends are included: a cut at 0 feeds an empty piece first, which must change
        // nothing, and a cut at the full size leaves nothing for a second piece.
        for (std::size_t cut = 0; cut <= g.wire.size(); ++cut) {
            SCOPED_TRACE(std::string(g.name) + ", cut at " + std::to_string(cut));
            FrameReader reader;
            Outcome first = feedPieces(reader, {g.wire.substr(0, cut)});
            if (cut < g.wire.size()) {
                // Even the empty frame has to wait: its 9 bytes are all head, and at a cut of 8
                // the digit of the data length is still to come.
                EXPECT_TRUE(first.frames.empty());
                Outcome second = feedPieces(reader, {g.wire.substr(cut)});
                EXPECT_EQ(second.frames, (std::vector<Got>{{g.command, g.data}}));
            } else {
                EXPECT_EQ(first.frames, (std::vector<Got>{{g.command, g.data}}));
            }
            EXPECT_TRUE(reader.atFrameBoundary());
        }
    }
}

TEST(FrameReader, ByteByByteGivesEachFrameAtItsLastByte) {
    for (const auto& g : goldens()) {
        SCOPED_TRACE(g.name);
        FrameReader reader;
        std::vector<Got> frames;
        for (std::size_t i = 0; i < g.wire.size(); ++i) {
            reader.feed(std::string_view(g.wire).substr(i, 1), [&](std::string_view c, std::string_view d) {
                frames.push_back({std::string(c), std::string(d)});
            });
            // The index starts at 0, so for the 15 bytes of the first row the frame appears at i =
            // 14, not earlier and not one byte late.
            EXPECT_EQ(frames.size(), i + 1 == g.wire.size() ? 1u : 0u) << "after byte " << i;
        }
    }
}

TEST(FrameReader, FramesBackToBackComeInOrderWhateverThePieces) {
    std::string stream;
    std::vector<Got> expected;
    for (const auto& g : goldens()) {
        stream += g.wire;
        expected.push_back({g.command, g.data});
    }
    // Sizes 1 to 40 are tried one by one, then 77, 114 and so on up to 262, as the stream has 267
    // bytes. Small pieces cut inside heads, large ones hold several frames and the start of the
    // next.
    for (std::size_t piece = 1; piece <= stream.size(); piece += (piece < 40 ? 1 : 37)) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        std::vector<std::string> pieces;
        for (std::size_t at = 0; at < stream.size(); at += piece) pieces.push_back(stream.substr(at, piece));
        FrameReader reader;
        EXPECT_EQ(feedPieces(reader, pieces).frames, expected);
    }
}

TEST(FrameReader, SkipsJunkBeforeAMarker) {
    const std::string frame = encodeFrame("chat", "hi");
    EXPECT_EQ(feedAll("junk" + frame).frames, (std::vector<Got>{{"chat", "hi"}}));
    EXPECT_EQ(feedAll(frame + "\r\n" + frame).frames, (std::vector<Got>{{"chat", "hi"}, {"chat", "hi"}}));

    FrameReader reader;
    Outcome run = feedPieces(reader, {"no marker at all", "still none", frame});
    EXPECT_EQ(run.frames, (std::vector<Got>{{"chat", "hi"}}));
}

TEST(FrameReader, APieceWithoutMarkerIsDroppedWhole) {
    FrameReader reader;
    Outcome run = feedPieces(reader, {std::string(5000, 'x')});
    EXPECT_TRUE(run.frames.empty());
    EXPECT_TRUE(reader.atFrameBoundary());
    // Junk without a marker must not pile up in the reader, however much of it arrives.
    EXPECT_EQ(reader.pendingBytes(), 0u);
}

struct Bad {
    const char* name;
    std::string wire;
    Refusal why;
};

// The rows also fix the order of the checks: digit counts before lengths, and the command length
// before the data length, so two lengths of 9999999999 give commandTooLong. The length 4294967297
// is 2^32 + 1 and would pass as 1 if it were cut to 32 bits. In "650" the command has 65 bytes and
// the data none; in "48193" they have 4 and 8193.
TEST(FrameReader, RefusesEachMalformedHead) {
    const std::vector<Bad> table = {
        {"non-digit in a digit count", M + "0a1001" + "42chathi", Refusal::badDigitCount},
        {"six non-digits", M + "abcdef", Refusal::badDigitCount},
        {"blank in a digit count", M + " 01001" + "42chathi", Refusal::badDigitCount},
        {"digit count 0", M + "000001" + "2hi", Refusal::digitCountOutOfRange},
        {"digit count above 10", M + "011001", Refusal::digitCountOutOfRange},
        {"data digit count above 10", M + "001999", Refusal::digitCountOutOfRange},
        {"non-digit length", M + "001001" + "x2chathi", Refusal::badLength},
        {"signed length", M + "002001" + "-42chathi", Refusal::badLength},
        {"leading zero", M + "002001" + "042chathi", Refusal::badLength},
        {"blank in a length", M + "002001" + " 42chathi", Refusal::badLength},
        {"command above its cap", M + "002001" + "650" + std::string(65, 'c'), Refusal::commandTooLong},
        {"data above its cap", M + "001004" + "48193" + "chat", Refusal::dataTooLong},
        {"ten-digit lengths", M + "010010" + "9999999999" + "9999999999", Refusal::commandTooLong},
        {"ten-digit data length", M + "001010" + "4" + "4294967297", Refusal::dataTooLong},
    };
    for (const auto& bad : table) {
        SCOPED_TRACE(bad.name);
        FrameReader reader;
        Outcome run = feedPieces(reader, {bad.wire});
        EXPECT_EQ(run.result, FrameReader::FeedResult::refused);
        EXPECT_TRUE(run.frames.empty());
        EXPECT_EQ(reader.refusal(), bad.why);
        // Refused for good: a good frame behind it is not read.
        EXPECT_EQ(feedPieces(reader, {encodeFrame("chat", "hi")}).result, FrameReader::FeedResult::refused);
        // Nothing was kept for the refused frame.
        EXPECT_LE(reader.pendingBytes(), kFrameHeadBytes + 2 * kMaxLengthDigits);
    }
}

TEST(FrameReader, RefusesAFrameAboveItsCapBeforeItsBodyArrives) {
    FrameReader reader;
    // Only the head of a frame that announces 9 GB: refused at once.
    Outcome run = feedPieces(reader, {M + "001010" + "4" + "9000000000"});
    // The refusal comes with the last digit of the data length; not even the four command bytes
    // have been sent.
    EXPECT_EQ(run.result, FrameReader::FeedResult::refused);
    EXPECT_EQ(reader.refusal(), Refusal::dataTooLong);
}

TEST(FrameReader, TakesFramesExactlyAtTheirCaps) {
    const std::string command(kMaxCommandBytes, 'c');
    const std::string data(kMaxClientDataBytes, 'd');
    Outcome run = feedAll(encodeFrame(command, data));
    // The caps are inclusive: a frame of exactly this size passes, and one more byte in either
    // part is refused below.
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_EQ(run.frames[0].command, command);
    EXPECT_EQ(run.frames[0].data, data);

    EXPECT_EQ(feedAll(encodeFrame(command + "c", "")).result, FrameReader::FeedResult::refused);
    EXPECT_EQ(feedAll(encodeFrame("chat", data + "d")).result, FrameReader::FeedResult::refused);
    // What a client accepts from the server is larger.
    EXPECT_EQ(feedAll(encodeFrame("UserList", data + "d"), kFromServerCaps).frames.size(), 1u);
    EXPECT_EQ(feedAll(encodeFrame("UserList", std::string(kMaxServerDataBytes + 1, 'u')), kFromServerCaps).result,
              FrameReader::FeedResult::refused);
}

TEST(FrameReader, ASinkThatSaysStopEndsTheReading) {
    const std::string two = encodeFrame("a", "1") + encodeFrame("b", "2");
    FrameReader reader;
    std::vector<std::string> seen;
    // Here the sink returns a bool, and false ends the feed; the sinks above return nothing, which
    // means go on.
    auto result = reader.feed(two, [&](std::string_view c, std::string_view) {
        seen.emplace_back(c);
        return false;
    });
    EXPECT_EQ(result, FrameReader::FeedResult::stopped);
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(reader.atFrameBoundary());
}

TEST(FrameReader, PullFormTakesOneFrameAtATime) {
    // Junk, two whole frames and the first 5 bytes of a third, which end inside its digit counts.
    // The string needs a name because the view below points into it.
    const std::string bytes = "xx" + encodeFrame("a", "1") + encodeFrame("b", "") + encodeFrame("c", "3").substr(0, 5);
    FrameReader reader;
    std::string_view in = bytes;
    Frame frame;
    ASSERT_EQ(reader.next(in, frame), FrameReader::Step::frame);
    EXPECT_EQ(frame.command, "a");
    EXPECT_EQ(frame.data, "1");
    ASSERT_EQ(reader.next(in, frame), FrameReader::Step::frame);
    EXPECT_EQ(frame.command, "b");
    EXPECT_EQ(frame.data, "");
    // The cut frame moves from the view into the reader: the view ends up empty and the reader
    // holds the 5 bytes.
    EXPECT_EQ(reader.next(in, frame), FrameReader::Step::needMore);
    EXPECT_TRUE(in.empty());
    EXPECT_EQ(reader.pendingBytes(), 5u);
    std::string rest = encodeFrame("c", "3").substr(5);
    in = rest;
    ASSERT_EQ(reader.next(in, frame), FrameReader::Step::frame);
    EXPECT_EQ(frame.command, "c");
    EXPECT_EQ(frame.data, "3");
}

TEST(FrameReader, ResetStartsAgainAtTheNextMarker) {
    // A connection that ended in the middle of a frame, then a new stream.
    FrameReader reader;
    // The head takes 1 + 6 + 1 + 2 = 10 bytes, so 12 bytes end after the "ch" of the command.
    feedPieces(reader, {encodeFrame("chat", "half of it").substr(0, 12)});
    EXPECT_FALSE(reader.atFrameBoundary());
    reader.reset();
    // Without the reset the x and what follows would count as the missing command and data bytes.
    EXPECT_EQ(feedPieces(reader, {std::string("x").append(encodeFrame("welcome", "3"))}).frames, (std::vector<Got>{{"welcome", "3"}}));

    // Reset also lifts a refusal.
    feedPieces(reader, {M + "abcdef"});
    EXPECT_TRUE(reader.refused());
    reader.reset();
    EXPECT_EQ(feedPieces(reader, {encodeFrame("chat", "hi")}).frames.size(), 1u);
}

TEST(FrameReader, HoldsNothingLargeOnceASplitFrameIsDone) {
    const std::string frame = encodeFrame("chat", std::string(kMaxClientDataBytes, 'x'));
    FrameReader reader;
    // The cut at 100 lies inside the data, so the reader has to hold a part of the body until the
    // second piece comes.
    EXPECT_EQ(feedPieces(reader, {frame.substr(0, 100), frame.substr(100)}).frames.size(), 1u);
    EXPECT_EQ(reader.pendingBytes(), 0u);
    EXPECT_EQ(feedPieces(reader, {encodeFrame("a", "b")}).frames.size(), 1u);
}

}  // namespace
