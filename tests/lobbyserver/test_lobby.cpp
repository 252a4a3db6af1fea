// The lobby without sockets: its ids, its game limits and the order of what
// each user gets, delivered through the network threads' own queues.
#include "protocol/frame.h"
#include "protocol/limits.h"
#include "lobbyserver/lobby.h"
#include "lobbyserver/log.h"
#include "lobbyserver/outqueue.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <map>

using namespace pelgrove::lobbyserver;
namespace proto = pelgrove::protocol;
using namespace std::string_literals;

namespace {

struct Got {
    std::string command, data;
    bool operator==(const Got&) const = default;
};
// PrintToString escapes the NUL, tab and '\r' bytes in the data, so a failed comparison stays
// readable.
std::ostream& operator<<(std::ostream& out, const Got& g) { return out << g.command << " " << testing::PrintToString(g.data); }

// `v4` must be a valid dotted address, since the result of inet_pton is not looked at.
AddressKey address(const char* v4) {
    std::array<unsigned char, 4> bytes;
    inet_pton(AF_INET, v4, bytes.data());
    return AddressKey::ofV4(bytes);
}

// The lobby, and for each connection the queue a network thread would keep:
// what it reads is what it would be written.
class Rig {
public:
    explicit Rig(UserId firstId = 1, UserId lastId = proto::kMaxUserId) : lobby(firstId, lastId) { setQuiet(true); }

    UserId connect(const char* from = "192.0.2.1") {
        const UserId id = lobby.connect(address(from), now);
        // Creates the empty queue before anything is delivered; deliver() drops frames for a user
        // that has none, and the welcome would be lost.
        queues_[id];
        return id;
    }
    UserId join(const std::string& nick, const char* from = "192.0.2.1") {
        const UserId id = connect(from);
        send(id, "Hello", nick);
        return id;
    }
    // Only hands the frame to the lobby. What it causes stays there until the next read() or
    // close() calls deliver(). The time passed is `now`, which stands still unless a test moves
    // it.
    void send(UserId id, std::string_view command, std::string_view data) { lobby.receive(id, command, data, now); }
    // Delivers before the queue is erased, so that frames still pending for this connection go
    // with it. Left for later, they could land in the queue of a new connection given the same id.
    void close(UserId id) {
        lobby.disconnect(id);
        deliver();
        queues_.erase(id);
    }
    // The frames that reached `id` since it last read.
    std::vector<Got> read(UserId id) {
        // Moves what is pending for the other users into their queues too, so the order in which a
        // test reads its users does not matter. A closed id makes at() throw.
        deliver();
        OutQueue& queue = queues_.at(id);
        std::string bytes;
        iovec iov[16];
        // Gathers and consumes in turn until the queue has nothing more, as a thread would with a
        // socket that takes each write whole. The iovecs only point at the bytes, so these are
        // copied out before consume().
        while (std::size_t count = queue.gather(log_, iov, 16, 1 << 20)) {
            std::size_t size = 0;
            for (std::size_t i = 0; i < count; ++i) {
                bytes.append(static_cast<const char*>(iov[i].iov_base), iov[i].iov_len);
                size += iov[i].iov_len;
            }
            queue.consume(log_, size);
        }
        std::vector<Got> frames;
        // A new reader for each call is enough because the queue was drained, so the bytes end
        // with a whole frame. The callback gets views, which are copied to outlive it.
        proto::FrameReader reader(proto::kFromServerCaps);
        reader.feed(bytes, [&](std::string_view c, std::string_view d) { frames.push_back({std::string(c), std::string(d)}); });
        return frames;
    }
    // The last chat line a user was sent.
    std::string lastChat(UserId id) {
        // Reading takes the other frames out as well, so a later read() will not see them. Stays
        // empty when no chat line came since the last read.
        std::string last;
        for (const Got& g : read(id))
            if (g.command == "chat") last = g.data;
        return last;
    }

    Lobby lobby;
    std::int64_t now = 0;

private:
    void deliver() {
        const Outgoing batch = lobby.take();
        // The frames to all go into the log before the queues are touched, because `after` places
        // a user's own frames by their position in that stream.
        log_.append(stream_.add(batch.toAll, batch.start));
        for (const Outgoing::ToOne& one : batch.toOne) {
            auto it = queues_.find(one.user);
            // The user has been closed since; its frames are dropped.
            if (it == queues_.end()) continue;
            if (one.lists) it->second.pushLists(one.after, one.lists);
            else it->second.push(one.after, one.frames);
        }
    }

    StreamWriter stream_{4096};
    // One log for all the queues: a frame to all is stored once, and each queue is passed the log
    // when it gathers or consumes.
    BroadcastLog log_;
    std::map<UserId, OutQueue> queues_;
};

std::string row(const std::string& name) { return name + std::string(17, ' ') + "-10.0.0.1"; }

TEST(Lobby, IdsGoOnFromOneAfterTheLastAndSkipThoseInUse) {
    // Starts at 3 with 4 as the last id, so the third connection wraps to 1. Later, with 2 just
    // given out, the search passes 3, still in use, and takes the freed 4, then wraps to 1.
    Rig rig(3, 4);
    EXPECT_EQ(rig.connect(), 3u);
    EXPECT_EQ(rig.connect(), 4u);
    EXPECT_EQ(rig.connect(), 1u);
    EXPECT_EQ(rig.connect(), 2u);
    rig.close(2);
    EXPECT_EQ(rig.connect(), 2u);  // 3, 4 and 1 are in use
    rig.close(4);
    rig.close(1);
    EXPECT_EQ(rig.connect(), 4u);
    EXPECT_EQ(rig.connect(), 1u);
    // Only the new holder's welcome: nothing sent to the earlier user 1 has carried over.
    EXPECT_EQ(rig.read(1), (std::vector<Got>{{"welcome", "1"}}));
}

TEST(Lobby, EachUserGetsItsFramesInTheOrderTheLobbyHandledThem) {
    Rig rig;
    const UserId anna = rig.join("anna");
    const UserId bo = rig.join("bo");
    rig.send(anna, "chat", "one");
    // The s suffix keeps the text after the NUL, which a plain literal would cut off. The sender
    // puts the receiver's id before the NUL and the receiver finds the sender's there: "1\0psst"
    // arrives as "2\0psst".
    rig.send(bo, "private", std::to_string(anna) + "\0psst"s);
    const UserId cy = rig.join("cy");  // after "one", before "two"
    rig.send(anna, "chat", "two");
    rig.send(bo, "newgame", row("bo's game"));

    // A user is in its own UserList and gets no "userin" for itself.
    EXPECT_EQ(rig.read(anna), (std::vector<Got>{{"welcome", "1"},
                                               {"UserList", "anna\t1"},
                                               {"gamelist", "Games"},
                                               {"userin", "bo\t2"},
                                               {"chat", "anna: one"},
                                               {"private", "2\0psst"s},
                                               {"userin", "cy\t3"},
                                               {"chat", "anna: two"},
                                               {"Newgame", row("bo's game")}}));
    // Chat line "one" came before cy's lists and is not sent to it; bo's private line reaches anna
    // alone.
    EXPECT_EQ(rig.read(cy), (std::vector<Got>{{"welcome", "3"},
                                             {"UserList", "anna\t1\rbo\t2\rcy\t3"},
                                             {"gamelist", "Games"},
                                             {"chat", "anna: two"},
                                             {"Newgame", row("bo's game")}}));
    rig.close(bo);
    // A leaving user's game goes before the user does, so no listed game is left without its host.
    EXPECT_EQ(rig.read(cy), (std::vector<Got>{{"deletegame", row("bo's game")}, {"userleft", "2"}}));
    const UserId dan = rig.join("dan");
    EXPECT_EQ(rig.read(dan)[1], (Got{"UserList", "anna\t1\rcy\t3\rdan\t" + std::to_string(dan)}));
}

TEST(Lobby, LimitsTheGamesOfOneAddressAcrossItsConnections) {
    Rig rig;
    const UserId first = rig.join("first", "198.51.100.7");
    const UserId second = rig.join("second", "198.51.100.7");
    const UserId third = rig.join("third", "198.51.100.7");
    const UserId elsewhere = rig.join("elsewhere", "203.0.113.1");
    for (int i = 0; i < 4; ++i) rig.send(first, "newgame", row("first " + std::to_string(i)));
    for (int i = 0; i < 4; ++i) rig.send(second, "newgame", row("second " + std::to_string(i)));
    // The address already has 4 + 4 games, so a ninth is refused although this connection has none
    // of its own.
    rig.send(third, "newgame", row("third"));
    EXPECT_EQ(rig.lastChat(third), "* The game was not listed: your address has too many games listed.");
    // A connection over its own cap still makes room by withdrawing its oldest.
    rig.send(second, "newgame", row("second 4"));
    rig.send(elsewhere, "newgame", row("elsewhere"));
    const UserId late = rig.join("late");
    // Index 2 is the gamelist, after the welcome and the UserList. "second 0" has given way to
    // "second 4", which stands at the end and not in the old place.
    EXPECT_EQ(rig.read(late)[2].data, "Games\r" + row("first 0") + "\r" + row("first 1") + "\r" + row("first 2") + "\r" +
                                          row("first 3") + "\r" + row("second 1") + "\r" + row("second 2") + "\r" +
                                          row("second 3") + "\r" + row("second 4") + "\r" + row("elsewhere"));
    // Closing gives the address its share back.
    rig.close(first);
    // With the first connection's 4 games gone the address is down to 4, and the same row is now
    // accepted.
    rig.send(third, "newgame", row("third"));
    EXPECT_EQ(rig.read(late).back(), (Got{"Newgame", row("third")}));
}

// The gap of two keeps a move from merely swapping the roles: 8 against 6 becomes 7 and 7, but 8
// against 7 would become 7 and 8, and the next newcomer could turn it back.
TEST(Lobby, AFullListMakesRoomOnlyForAnAddressWithAtLeastTwoRowsFewerThanTheMost) {
    struct Case {
        const char* name;
        int crowded;  // rows of the address with the most (the rest of the list: addresses of one row)
        int own;      // rows the newcomer's address has already
        bool listed;
    };
    const std::vector<Case> cases = {
        {"one address holds eight, the newcomer none", 8, 0, true},
        {"two against none", 2, 0, true},
        {"eight against six", 8, 6, true},
        {"eight against seven", 8, 7, false},
        {"every address holds one", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::vector<UserId> crowd;
        int listed = 0;
        // Spreads the rows over as many connections as the cap per client needs, since one
        // connection over its cap would withdraw its own oldest row. Eight rows take two
        // connections of 4; zero rows connect nobody.
        auto list = [&](const char* from, int rows, const std::string& name) {
            for (int k = 0; k < rows; k += static_cast<int>(proto::kMaxGamesPerClient)) {
                const UserId host = rig.join(name, from);
                for (int r = k; r < rows && r < k + static_cast<int>(proto::kMaxGamesPerClient); ++r, ++listed)
                    rig.send(host, "newgame", row(name + " " + std::to_string(r)));
                crowd.push_back(host);
            }
        };
        // Listed first, so that "crowded 0" is the oldest row of the list and its host is
        // crowd.front().
        list("198.51.100.1", c.crowded, "crowded");
        // Taken before more hosts are added: the last connection of the crowded address, which
        // must hear nothing when the newcomer is refused.
        const UserId before = crowd.back();
        list("203.0.113.9", c.own, "newcomer");
        for (int a = 0; listed < static_cast<int>(proto::kMaxGames); ++a) {
            const std::string from = "10.1." + std::to_string(a / 250) + "." + std::to_string(a % 250 + 1);
            list(from.c_str(), 1, "single" + std::to_string(a));
        }
        // A fresh connection without games, so the cap per client plays no part. Even with 7 rows
        // the address is below its own limit of 8, which leaves the full list as the only reason
        // to refuse.
        const UserId newcomer = rig.join("newcomer", "203.0.113.9");
        (void)rig.read(newcomer);
        rig.send(newcomer, "newgame", row("newcomer's"));
        // The welcome and lists were read away just before, so this holds only what the new game
        // caused.
        const std::vector<Got> seen = rig.read(newcomer);
        if (c.listed) {
            ASSERT_EQ(seen.size(), 2u);
            EXPECT_EQ(seen[0], (Got{"deletegame", row("crowded 0")}));  // the oldest of the most crowded
            EXPECT_EQ(seen[1], (Got{"Newgame", row("newcomer's")}));
            EXPECT_EQ(rig.lastChat(crowd.front()),
                      "* Your game \"" + row("crowded 0") + "\" was taken off the full game list to make room.");
        } else {
            // A refusal is a single line to the newcomer; no "deletegame" comes, so nobody's row
            // was given up.
            EXPECT_EQ(seen, (std::vector<Got>{{"chat", "* The game was not listed: the game list is full."}}));
            EXPECT_EQ(rig.lastChat(before), "");
        }
    }
}

}  // namespace
