// The lobby server, black-box: how frames reach users held by different
// network threads, and readers that fall behind: in one order, none lost,
// none left waiting.
#include "lobby_harness.h"

#include "lobby/protocol/limits.h"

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

TEST(Delivery, AReaderThatStopsTakingTheFramesToAllIsClosedAtItsCap) {
    // Chat of about twice what the kernel buffers and the output cap hold
    // together, from talkers that keep reading.
    LobbyServer server({"--max-per-address", "200"});
    Client stalled(server.port(), 4096);
    stalled.join("stalled");
    Crowd talkers(server.port(), 136, "t", static_cast<int>(proto::kMessageBurst),
                  std::string(proto::kMaxChatTextBytes, 'x'));
    EXPECT_TRUE(stalled.waitClosed(4 * kWait));
    EXPECT_TRUE(server.process().waitForOutput("reads too slowly"));
}

}  // namespace
