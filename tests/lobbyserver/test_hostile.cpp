// The lobby server, black-box, against clients that try to take what the
// others need: its memory (readers that stop reading), the game list, the
// connection slots and the user ids.
#include "lobby_harness.h"

#include "protocol/limits.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>

using namespace lobbytest;
namespace proto = pelgrove::protocol;

namespace {

std::string row(const std::string& name) { return name + std::string(17, ' ') + "-10.0.0.1"; }

std::size_t rows(const std::string& gameList) {
    return static_cast<std::size_t>(std::count(gameList.begin(), gameList.end(), '\r'));
}

// Reads until every id of `ids` has had its "userleft".
bool allLeave(Client& watcher, std::set<std::string> ids, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ids.empty()) {
        const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
        auto g = watcher.next(std::max(left, Millis(0)));
        if (!g) return false;
        if (g->command == "userleft") ids.erase(g->data);
    }
    return true;
}

TEST(HostileClients, ReadersThatStopAfterHelloHoldLittleMemoryAndAreClosedInTime) {
    // A lobby whose lists are longer than the kernel buffers take, and
    // clients that read their welcome, say Hello and read no more.
    constexpr std::size_t kUsers = 6000, kStallers = 200;
    LobbyServer server({"--max-per-address", "10000", "--hello-timeout", "2"});
    Client watcher(server.port());
    watcher.join("watcher");
    Crowd crowd(server.port(), kUsers, std::string(27, 'n'));  // nicknames of about 32 bytes
    for (std::size_t in = 0; in < kUsers;) {
        auto g = watcher.next();
        ASSERT_TRUE(g) << "the crowd did not come in: " << in;
        in += g->command == "userin";
    }
    const std::size_t before = server.process().rss();

    ClientOptions stalling;
    stalling.rcvbuf = 4096;
    stalling.abortive = true;
    std::vector<std::unique_ptr<Client>> stallers;
    std::set<std::string> ids;
    for (std::size_t k = 0; k < kStallers; ++k) {
        stallers.push_back(std::make_unique<Client>(server.port(), stalling));
        Client& staller = *stallers.back();
        staller.id = staller.expect("welcome");
        staller.send("Hello", "staller" + std::to_string(k));
        // One after another: each is sent the lists as they are then.
        const auto seen = watcher.until("userin", "staller" + std::to_string(k) + "\t" + staller.id);
        ASSERT_TRUE(seen);
        ids.insert(staller.id);
        // On a slow machine the first ones are closed while the last come in.
        for (const Got& g : *seen)
            if (g.command == "userleft") ids.erase(g.data);
    }
    const std::size_t after = server.process().rss();
    // Each staller's lists are about 230 KB; the server must not hold a copy
    // of them for each.
    EXPECT_LT(after, before + 16 * 1024 * 1024) << "from " << before << " to " << after << " bytes";
    // Closed once their time to take the lists in has passed.
    EXPECT_TRUE(allLeave(watcher, ids, 30000ms));
    EXPECT_TRUE(server.process().waitForOutput("did not take in the user and game lists within the time allowed"));
}

// Clients from `addresses` local addresses, `perAddress` connections each,
// each listing `games` games (named address.connection.game).
std::vector<std::unique_ptr<Client>> listGames(std::uint16_t port, int addresses, int perAddress, int games,
                                               int firstOctet) {
    std::vector<std::unique_ptr<Client>> hosts;
    for (int a = 0; a < addresses; ++a) {
        ClientOptions from;
        from.from = "127." + std::to_string(firstOctet + a / 250) + "." + std::to_string(a % 250 + 1) + ".1";
        from.abortive = true;
        for (int c = 0; c < perAddress; ++c) {
            hosts.push_back(std::make_unique<Client>(port, from));
            Client& host = *hosts.back();
            const std::string name = std::to_string(a).append(".").append(std::to_string(c));
            host.join(name);
            for (int g = 0; g < games; ++g) host.send("newgame", row(name + "." + std::to_string(g)));
            host.fence();  // its games are handled
        }
    }
    return hosts;
}

TEST(HostileClients, AFewAddressesCannotFillTheGameList) {
    // 64 addresses with 8 connections of 4 games each would fill the list.
    LobbyServer server({"--max-per-address", "8"});
    auto hosts = listGames(server.port(), 64, 8, 4, 1);
    Client victim(server.port());
    victim.join("victim");
    EXPECT_EQ(rows(victim.gameList), 64 * proto::kMaxGamesPerAddress);
    victim.send("newgame", row("open to all"));
    EXPECT_EQ(victim.expect("Newgame"), row("open to all"));
}

TEST(HostileClients, AFullGameListMakesRoomForAnAddressWithFewerGames) {
    // 256 addresses with the most games each fill the list.
    const int addresses = static_cast<int>(proto::kMaxGames / proto::kMaxGamesPerAddress);
    LobbyServer server;
    auto hosts = listGames(server.port(), addresses, 2, 4, 101);
    Client victim(server.port());
    victim.join("victim");
    ASSERT_EQ(rows(victim.gameList), proto::kMaxGames);
    victim.send("newgame", row("open to all"));
    // The oldest game of one of the addresses goes, and the victim's is listed.
    const std::string gone = victim.expect("deletegame");
    EXPECT_TRUE(gone.ends_with(".0.0" + std::string(17, ' ') + "-10.0.0.1")) << gone;  // connection 0, game 0
    EXPECT_EQ(victim.expect("Newgame"), row("open to all"));
}

TEST(HostileClients, ClosesAUserThatLeavesAFrameUnfinished) {
    LobbyServer server({"--hello-timeout", "1"});
    Client watcher(server.port());
    watcher.join("watcher");
    Client trickler(server.port());
    trickler.join("trickler");
    watcher.expect("userin");
    trickler.sendRaw(proto::encodeFrame("chat", "never finished").substr(0, 12));
    EXPECT_TRUE(watcher.until("userleft", trickler.id));
    EXPECT_TRUE(trickler.waitClosed());
    EXPECT_TRUE(server.process().waitForOutput("did not finish a frame within the time allowed"));
    // Users that send whole frames, or nothing, stay.
    watcher.send("chat", "still here");
    EXPECT_EQ(watcher.expect("chat"), "watcher: still here");
}

// Puts the calling thread in a network namespace of its own, with loopback
// up and `addresses` (IPv6, /64) on it; false when the system does not allow it.
bool ownNetwork(const std::vector<std::string>& addresses) {
    if (unshare(CLONE_NEWNET) != 0) return false;
    const int v4 = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    bool up = ioctl(v4, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    up = up && ioctl(v4, SIOCSIFFLAGS, &loopback) == 0;
    close(v4);
    if (!up) return false;
    struct {  // the kernel's in6_ifreq
        in6_addr address;
        std::uint32_t prefixLength;
        int index;
    } request{};
    const int v6 = socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    bool added = true;
    for (const std::string& address : addresses) {
        inet_pton(AF_INET6, address.c_str(), &request.address);
        request.prefixLength = 64;
        request.index = static_cast<int>(if_nametoindex("lo"));
        added = added && ioctl(v6, SIOCSIFADDR, &request) == 0;
    }
    close(v6);
    return added;
}

TEST(HostileClients, CountsTheAddressesOfOneIpv6NetworkAsOne) {
    bool isolated = false;
    std::thread inside([&] {
        std::vector<std::string> addresses = {"2001:db8:2::1"};
        for (int i = 1; i <= 6; ++i) addresses.push_back("2001:db8:1::" + std::to_string(i));
        isolated = ownNetwork(addresses);
        if (!isolated) return;
        LobbyServer server({"--bind", "2001:db8:1::1", "--max-per-address", "4"});
        auto from = [](const std::string& address) {
            ClientOptions options;
            options.to = "2001:db8:1::1";
            options.from = address;
            return options;
        };
        std::vector<std::unique_ptr<Client>> network;
        for (int i = 2; i <= 5; ++i) {
            network.push_back(std::make_unique<Client>(server.port(), from("2001:db8:1::" + std::to_string(i))));
            network.back()->join("n" + std::to_string(i));
        }
        Client fifth(server.port(), from("2001:db8:1::6"));
        EXPECT_EQ(fifth.expect("chat"), "Too many connections from your address.");
        EXPECT_TRUE(fifth.waitClosed());
        Client elsewhere(server.port(), from("2001:db8:2::1"));
        elsewhere.join("elsewhere");
        EXPECT_EQ(std::count(elsewhere.userList.begin(), elsewhere.userList.end(), '\r'), 4);
        EXPECT_TRUE(server.process().waitForOutput("refused a connection from 2001:db8:1::/64"));
    });
    inside.join();
    if (!isolated) GTEST_SKIP() << "no network namespace of its own here (needs CAP_SYS_ADMIN)";
}

TEST(HostileClients, UserIdsWrapAroundInsteadOfRunningOut) {
    LobbyServer server({"--first-id", std::to_string(proto::kMaxUserId - 1)});
    Client a(server.port()), b(server.port()), c(server.port());
    a.join("a");
    b.join("b");
    c.join("c");
    EXPECT_EQ(a.id, std::to_string(proto::kMaxUserId - 1));
    EXPECT_EQ(b.id, std::to_string(proto::kMaxUserId));
    EXPECT_EQ(c.id, "1");
    EXPECT_EQ(c.userList, "a\t" + a.id + "\rb\t" + b.id + "\rc\t1");
}

}  // namespace
