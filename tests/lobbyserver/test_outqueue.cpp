// What a connection is written: its frames in their place among the frames
// to all, from the shared copies, whatever the socket takes at each write.
#include "protocol/frame.h"
#include "lobbyserver/outqueue.h"

#include <gtest/gtest.h>

#include <random>

using namespace pelgrove::lobbyserver;
namespace proto = pelgrove::protocol;

namespace {

// Small chunks, so that the stream spans several.
StreamWriter writer(48);

StreamPiece batch(std::uint64_t start, const std::string& toAll) { return writer.add(toAll, start); }

// Writes out all that the queue has, each write taking a random part of what
// was gathered (at most maxIov pieces, maxBytes bytes); returns the bytes.
std::string drain(OutQueue& queue, const BroadcastLog& log, std::size_t maxIov, std::size_t maxBytes,
                  std::mt19937& random) {
    std::string written;
    std::vector<iovec> iov(maxIov);
    for (;;) {
        const std::size_t count = queue.gather(log, iov.data(), maxIov, maxBytes);
        if (count == 0) return written;
        std::string gathered;
        for (std::size_t i = 0; i < count; ++i) gathered.append(static_cast<const char*>(iov[i].iov_base), iov[i].iov_len);
        const std::size_t taken = 1 + random() % gathered.size();
        written += gathered.substr(0, taken);
        queue.consume(log, taken);
    }
}

// A connection that registers in the middle of a batch and gets frames of
// its own between frames to all.
struct Fixture {
    BroadcastLog log;
    OutQueue queue;
    std::string expected;
    std::size_t ownBytes = 0;  // welcome, private, the notice
    std::size_t lag = 0;       // chatB, chatC

    Fixture() {
        const std::string chatA = proto::encodeFrame("chat", "a: before it came");
        const std::string welcome = proto::encodeFrame("welcome", "7");
        log.append(batch(0, chatA));
        queue.push(0, welcome);  // not registered: frames to all pass it by

        RowList users = RowList().pushBack(1, "a\t1").pushBack(2, "me\t7");
        auto lists = std::make_shared<const ListFrames>(users, RowList());
        const std::string userIn = proto::encodeFrame("userin", "me\t7");  // to the others
        const std::string chatB = proto::encodeFrame("chat", "a: hello me");
        const std::uint64_t second = chatA.size();
        log.append(batch(second, userIn + chatB));
        queue.pushLists(second + userIn.size(), lists);
        const std::string own = proto::encodeFrame("private", std::string("1\0psst", 6));
        queue.push(second + userIn.size() + chatB.size(), own);

        const std::string chatC = proto::encodeFrame("chat", "a: and then");
        const std::uint64_t third = second + userIn.size() + chatB.size();
        log.append(batch(third, chatC));
        const std::string later = proto::encodeFrame("chat", "* only for me");
        queue.push(third + chatC.size(), later);

        expected = welcome + lists->bytes() + chatB + own + chatC + later;
        ownBytes = welcome.size() + own.size() + later.size();
        lag = chatB.size() + chatC.size();
    }
};

TEST(OutQueue, WritesItsFramesInTheirPlaceAmongTheFramesToAllWhateverEachWriteTakes) {
    std::mt19937 random(11);
    for (std::size_t maxIov : {1u, 2u, 3u, 64u}) {
        for (std::size_t maxBytes : {1u, 5u, 64u, 1u << 20}) {
            Fixture f;
            ASSERT_EQ(drain(f.queue, f.log, maxIov, maxBytes, random), f.expected)
                << maxIov << " pieces, " << maxBytes << " bytes";
            EXPECT_EQ(f.queue.queued(f.log), 0u);
            EXPECT_FALSE(f.queue.listsPending());
            EXPECT_EQ(f.queue.position(), f.log.end());
        }
    }
}

TEST(OutQueue, CountsEveryByteWaitingItsOwnFramesApartFromItsLagBehindTheFramesToAll) {
    Fixture f;
    EXPECT_TRUE(f.queue.following());
    EXPECT_TRUE(f.queue.listsPending());
    EXPECT_EQ(f.queue.queued(f.log), f.expected.size());
    EXPECT_EQ(f.queue.ownBytes(), f.ownBytes);
    EXPECT_EQ(f.queue.lag(f.log), f.lag);
    // Frames to all that arrive later add to its lag, for as long as it is behind.
    const std::string more = proto::encodeFrame("chat", "a: more");
    f.log.append(batch(f.log.end(), more));
    EXPECT_EQ(f.queue.queued(f.log), f.expected.size() + more.size());
    EXPECT_EQ(f.queue.lag(f.log), f.lag + more.size());
    EXPECT_EQ(f.queue.ownBytes(), f.ownBytes);
    // Taking it all in clears both, whatever each write takes.
    std::mt19937 random(5);
    EXPECT_EQ(drain(f.queue, f.log, 3, 7, random).size(), f.expected.size() + more.size());
    EXPECT_EQ(f.queue.taken(), f.expected.size() + more.size());
    EXPECT_EQ(f.queue.ownBytes(), 0u);
    EXPECT_EQ(f.queue.lag(f.log), 0u);
}

TEST(OutQueue, AConnectionThatHasNotRegisteredGetsOnlyItsOwnFrames) {
    BroadcastLog log;
    OutQueue queue;
    log.append(batch(0, proto::encodeFrame("chat", "x: not for it")));
    queue.push(0, proto::encodeFrame("welcome", "3"));
    log.append(batch(log.end(), proto::encodeFrame("userin", "x\t9")));
    std::mt19937 random(3);
    EXPECT_EQ(drain(queue, log, 8, 1 << 16, random), proto::encodeFrame("welcome", "3"));
    EXPECT_EQ(queue.queued(log), 0u);
}

TEST(BroadcastLog, KeepsWhatAReaderStillNeeds) {
    BroadcastLog log;
    StreamWriter small(8);  // "aaaa" and "bbb" share a chunk, "cc" does not fit
    log.append(small.add("aaaa", 0));
    log.append(small.add("bbb", 4));
    log.append(small.add("cc", 7));
    log.dropBefore(5);  // side by side, "aaaa" and "bbb" are one piece: still needed
    EXPECT_EQ(log.bytes(), 9u);
    log.dropBefore(7);
    EXPECT_EQ(log.bytes(), 2u);
    std::string got;
    log.pieces(7, 9, [&](std::string_view piece) {
        got.append(piece);
        return true;
    });
    EXPECT_EQ(got, "cc");
    log.dropBefore(9);
    EXPECT_EQ(log.bytes(), 0u);
    EXPECT_EQ(log.end(), 9u);
}

}  // namespace
