// The lobby server, black-box: how frames reach users held by different
// network threads, and readers that fall behind: in one order, none lost,
// none left waiting.
#include "lobby_harness.h"

#include "protocol/limits.h"

#include <sys/timerfd.h>

#include <map>
#include <set>

using namespace lobbytest;
namespace proto = pelgrove::protocol;

namespace {

// The chat lines that reach `reader` until it has seen `count` of them.
std::vector<std::string> chatLines(Client& reader, std::size_t count) {
    std::vector<std::string> lines;
    while (lines.size() < count) {
        auto g = reader.next();
        if (!g) {
            ADD_FAILURE() << "only " << lines.size() << " of " << count << " lines came";
            break;
        }
        if (g->command == "chat") lines.push_back(g->data);
    }
    return lines;
}

// An honest user that reads steadily, at `bytesPerSecond`, through a small
// receive buffer (so that what it has not read yet waits at the server), on
// a thread of its own. Its pace is the behaviour under test, so it reads on
// the ticks of a timer. It notes who joins and leaves.
class SteadyReader {
public:
    static constexpr int kReceiveBuffer = 16 * 1024;
    static constexpr int kTicksPerSecond = 100;

    SteadyReader(std::uint16_t port, const std::string& nick, std::size_t bytesPerSecond)
        : client_(port, kReceiveBuffer), perTick_(bytesPerSecond / kTicksPerSecond) {
        client_.join(nick);
        timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        const itimerspec every{{0, 1'000'000'000 / kTicksPerSecond}, {0, 1'000'000'000 / kTicksPerSecond}};
        timerfd_settime(timer_, 0, &every, nullptr);
        thread_ = std::thread([this] { run(); });
    }
    ~SteadyReader() {
        stop_ = true;
        thread_.join();
        close(timer_);
    }
    SteadyReader(const SteadyReader&) = delete;

    // Waits until `done(joined, left)` holds: joined maps the id of each
    // "userin" to its nickname, left holds the id of each "userleft". False
    // after the timeout or once the server has closed the connection.
    template <class Done>
    bool waitFor(Done done, Millis timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return closed_ || done(joined_, left_); }) && !closed_;
    }
    bool closed() {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    const std::string& id() const { return client_.id; }

private:
    void run() {
        while (!stop_) {
            pollfd tick{timer_, POLLIN, 0};
            if (poll(&tick, 1, 100) <= 0) continue;
            std::uint64_t ticks = 0;
            if (read(timer_, &ticks, sizeof ticks) != sizeof ticks) continue;
            // A late tick makes up for the ticks missed: the pace holds on
            // average, also on a busy machine.
            for (std::size_t budget = perTick_ * ticks; budget > 0;) {
                const std::size_t got = client_.readSome(budget);
                if (got == 0) break;
                budget -= got;
            }
            std::lock_guard lock(mutex_);
            while (auto g = client_.next(Millis(0))) {
                if (g->command == "userin") {
                    const auto tab = g->data.find('\t');
                    joined_[g->data.substr(tab + 1)] = g->data.substr(0, tab);
                } else if (g->command == "userleft") {
                    left_.insert(g->data);
                }
            }
            closed_ = client_.closed();
            changed_.notify_all();
            if (closed_) return;
        }
    }

    Client client_;
    std::size_t perTick_;
    int timer_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> joined_;  // id -> nickname
    std::set<std::string> left_;
    bool closed_ = false;
};

// Reads until `count` frames `command` of users whose nickname begins with
// `prefix` have come ("userleft" counts the ids of such users seen joining).
bool await(Client& watcher, std::string_view command, const std::string& prefix, std::size_t count,
           std::set<std::string>& ids) {
    std::size_t seen = 0;
    while (seen < count) {
        auto g = watcher.next(4 * kWait);
        if (!g) return false;
        if (g->command == "userin" && g->data.starts_with(prefix) && command == "userin") {
            ids.insert(g->data.substr(g->data.find('\t') + 1));
            ++seen;
        } else if (g->command == "userleft" && command == "userleft" && ids.erase(g->data) > 0) {
            ++seen;
        }
    }
    return true;
}

TEST(Delivery, WavesOfJoinsAndLeavesKeepTheReadersThatReadOnAndCloseOneThatStopped) {
    // Two waves of users join, one after the other, then leave, the newest
    // first: every user is sent about 730 KB of "userin" and "userleft",
    // almost three times the output cap, faster than the steady readers
    // read. (A reader's deadline, the Hello deadline, is 1 s here.)
    constexpr std::size_t kWave = 5000;
    constexpr std::size_t kReaderBytesPerSecond = 128 * 1024;
    LobbyServer server({"--hello-timeout", "1", "--max-per-address", "20000", "--max-clients", "20000", "--quiet"});
    Client watcher(server.port());  // reads everything at once
    watcher.join("watcher");
    std::vector<std::unique_ptr<SteadyReader>> readers;
    for (int r = 0; r < 2; ++r)
        readers.push_back(std::make_unique<SteadyReader>(server.port(), "steady" + std::to_string(r), kReaderBytesPerSecond));
    Client stopped(server.port(), 4096);  // reads nothing after its lists
    stopped.join("stopped");

    // Nicknames of 30 bytes and more, as long as real ones get.
    const std::string first(26, 'a'), second(26, 'b');
    std::set<std::string> firstIds, secondIds;
    auto firstWave = std::make_unique<Crowd>(server.port(), kWave, first);
    ASSERT_TRUE(await(watcher, "userin", first, kWave, firstIds));
    auto secondWave = std::make_unique<Crowd>(server.port(), kWave, second);
    ASSERT_TRUE(await(watcher, "userin", second, kWave, secondIds));
    const std::set<std::string> everyone = [&] {
        std::set<std::string> all = firstIds;
        all.insert(secondIds.begin(), secondIds.end());
        return all;
    }();
    secondWave.reset();
    ASSERT_TRUE(await(watcher, "userleft", second, kWave, secondIds));
    firstWave.reset();
    ASSERT_TRUE(await(watcher, "userleft", first, kWave, firstIds));

    // The steady readers get every join and every leave, the stopped
    // reader's leave among them, and stay.
    for (auto& reader : readers) {
        const bool all = reader->waitFor(
            [&](const std::map<std::string, std::string>& joined, const std::set<std::string>& left) {
                return left.count(stopped.id) > 0 &&
                       std::all_of(everyone.begin(), everyone.end(),
                                   [&](const std::string& id) { return joined.count(id) > 0 && left.count(id) > 0; });
            },
            60s);
        EXPECT_TRUE(all) << (reader->closed() ? "closed by the server" : "not everything came");
    }
    EXPECT_TRUE(server.process().waitForOutput("connection " + stopped.id + " (127.0.0.1) reads too slowly"))
        << server.process().output().substr(0, 4000);
}

TEST(Delivery, EveryUserGetsTheChatInTheOrderTheLobbyHandledItWhicheverThreadHoldsIt) {
    LobbyServer server({"--threads", "4", "--max-per-address", "64"});
    std::vector<std::unique_ptr<Client>> readers;
    for (int i = 0; i < 8; ++i) {  // ids 1..8: two to each thread
        readers.push_back(std::make_unique<Client>(server.port()));
        readers.back()->join(std::string("r").append(std::to_string(i)));
    }
    std::vector<std::unique_ptr<Client>> talkers;
    for (int t = 0; t < 3; ++t) {
        talkers.push_back(std::make_unique<Client>(server.port()));
        talkers.back()->join(std::string("t").append(std::to_string(t)));
    }
    const int lines = static_cast<int>(proto::kMessageBurst);
    for (int k = 0; k < lines; ++k)
        for (auto& talker : talkers) talker->send("chat", std::to_string(k));
    const std::vector<std::string> first = chatLines(*readers.front(), talkers.size() * lines);
    for (std::size_t r = 1; r < readers.size(); ++r) EXPECT_EQ(chatLines(*readers[r], talkers.size() * lines), first) << r;
    // Each talker's lines in the order it sent them.
    for (int t = 0; t < 3; ++t) {
        const std::string prefix = std::string("t").append(std::to_string(t)) + ": ";
        int next = 0;
        for (const std::string& line : first) {
            if (line.rfind(prefix, 0) == 0) {
                EXPECT_EQ(line.substr(prefix.size()), std::to_string(next++));
            }
        }
        EXPECT_EQ(next, lines);
    }
}

TEST(Delivery, AReaderThatFallsBehindGetsEverythingOnceItReadsAgain) {
    constexpr int kTalkers = 16;
    LobbyServer server({"--max-per-address", "64"});
    Client behind(server.port(), 2048);  // a small window: the kernel holds little for it
    behind.join("behind");
    std::vector<std::unique_ptr<Client>> talkers;
    for (int t = 0; t < kTalkers; ++t) {
        talkers.push_back(std::make_unique<Client>(server.port()));
        talkers.back()->join(std::string("t").append(std::to_string(t)));
    }
    const std::string text(400, 'x');
    const int lines = static_cast<int>(proto::kMessageBurst) - 1;  // and a token left for the fence
    for (int k = 0; k < lines; ++k)
        for (auto& talker : talkers) talker->send("chat", std::to_string(k) + text);
    for (auto& talker : talkers) talker->fence();  // all sent, and no frame to all follows
    const std::vector<std::string> got = chatLines(behind, talkers.size() * lines);
    ASSERT_EQ(got.size(), talkers.size() * lines);
    for (int t = 0; t < kTalkers; ++t) {
        const std::string prefix = std::string("t").append(std::to_string(t)) + ": ";
        int next = 0;
        for (const std::string& line : got) {
            if (line.rfind(prefix, 0) == 0) {
                EXPECT_EQ(line.substr(prefix.size()), std::to_string(next++) + text);
            }
        }
        EXPECT_EQ(next, lines);
    }
}

TEST(Delivery, AReaderThatStopsTakingTheFramesToAllIsClosedAtItsDeadline) {
    // Chat of about twice what the kernel buffers and the lag allowance hold
    // together, from talkers that keep reading; then the lobby is quiet, and
    // the reader that stopped is no further behind than it was.
    LobbyServer server({"--max-per-address", "200", "--hello-timeout", "1"});
    Client watcher(server.port());
    watcher.join("watcher");
    Client stalled(server.port(), 4096);
    stalled.join("stalled");
    Crowd talkers(server.port(), 136, "t", static_cast<int>(proto::kMessageBurst),
                  std::string(proto::kMaxChatTextBytes, 'x'));
    EXPECT_TRUE(watcher.until("userleft", stalled.id, 4 * kWait));
    EXPECT_TRUE(server.process().waitForOutput("connection " + stalled.id + " (127.0.0.1) reads too slowly"));
    EXPECT_TRUE(stalled.waitClosed());
}

}  // namespace
