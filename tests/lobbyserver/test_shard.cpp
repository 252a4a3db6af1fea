// A network thread on its own: it reads no further ahead of the lobby
// thread than its limit, and reads on once the lobby thread catches up; it
// keeps the frames to all for a reader behind only so far back.
#include "protocol/frame.h"
#include "protocol/limits.h"
#include "lobbyserver/shard.h"
#include "lobbyserver/tuning.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace pelgrove::lobbyserver;
namespace proto = pelgrove::protocol;
using namespace std::chrono_literals;

namespace {

// Both ends of a loopback TCP connection: {client, server}.
std::pair<int, int> connection() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("listen");
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("connect");
    const int server = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    close(listener);
    return {client, server};
}

TEST(Shard, ReadsNoFurtherAheadOfTheLobbyThreadThanItsLimitAndReadsOnOnceItCatchesUp) {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t reported = 0;  // command bytes the shard has passed on
    Options options;
    options.threads = 1;
    options.helloTimeout = std::chrono::minutes(1);
    Shard shard(0, options, [&](std::size_t, Report report) {
        std::lock_guard lock(mutex);
        reported += report.bytes.size();
        changed.notify_all();
    });
    shard.start();
    const auto [client, server] = connection();
    shard.adopt(1, server, {}, AF_INET);

    // Twice the limit of commands, written as fast as the shard takes them.
    const std::string frame = proto::encodeFrame("chat", std::string(proto::kMaxClientDataBytes, 'c'));
    const std::size_t perFrame = 4 + proto::kMaxClientDataBytes;
    const std::size_t frames = 2 * tuning::kMaxUnhandledReportBytes / perFrame;
    std::thread writer([&, fd = client] {
        for (std::size_t i = 0; i < frames; ++i)
            for (std::size_t done = 0; done < frame.size();) {
                const ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
                if (n <= 0) return;
                done += static_cast<std::size_t>(n);
            }
    });

    // The lobby thread hands back what it was given only when the shard
    // has gone quiet: until then the shard must stay within its limit.
    std::size_t taken = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    {
        std::unique_lock lock(mutex);
        while (reported < frames * perFrame && std::chrono::steady_clock::now() < deadline) {
            const std::size_t before = reported;
            const bool quiet = !changed.wait_for(lock, 200ms, [&] { return reported != before; });
            if (reported - taken > tuning::kMaxUnhandledReportBytes + 2 * tuning::kReadChunkBytes) {
                ADD_FAILURE() << "read " << reported - taken << " bytes ahead of the lobby thread";
                break;
            }
            if (quiet) {
                shard.taken(reported - taken);
                taken = reported;
            }
        }
        EXPECT_EQ(reported, frames * perFrame);
        EXPECT_GT(taken, 0u);  // it did stop and wait
    }
    shutdown(client, SHUT_RDWR);
    writer.join();
    shard.stop();
    shard.join();
    close(client);
}

TEST(Shard, ClosesAReaderThatFallsFurtherBehindTheFramesToAllThanAreKeptLongBeforeItsDeadline) {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
    Options options;
    options.threads = 1;
    options.helloTimeout = std::chrono::minutes(1);  // no deadline comes into it
    Shard shard(0, options, [&](std::size_t, Report report) {
        std::lock_guard lock(mutex);
        for (const Report::Event& event : report.events) closed = closed || (event.closed && event.user == 1);
        changed.notify_all();
    });
    shard.start();
    const auto [client, server] = connection();  // the client reads nothing
    shard.adopt(1, server, {}, AF_INET);
    auto registered = std::make_shared<Delivery>();
    registered->toOne.push_back({1, 0, {}, std::make_shared<const ListFrames>(RowList(), RowList())});
    shard.deliver(registered, {0});

    // Batches of chat to all, well past what is kept.
    StreamWriter stream(tuning::kStreamChunkBytes);
    const std::string batch = [] {
        std::string frames;
        while (frames.size() < 64 * 1024) proto::appendFrame(frames, "chat", std::string(proto::kMaxChatTextBytes, 'x'));
        return frames;
    }();
    std::uint64_t end = 0;
    while (end < 2 * proto::kMaxStreamLag) {
        auto next = std::make_shared<Delivery>();
        next->toAll = stream.add(batch, end);
        end += batch.size();
        shard.deliver(next, {});
    }
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 20s, [&] { return closed; }));
    }
    shard.stop();
    shard.join();
    close(client);
}

}  // namespace
