#pragma once
// The lobby: its users, their games, the commands, and what each event sends
// to whom, as frames. No sockets, no threads: the transport hands it events
// one at a time and delivers what it queues (see Outgoing).
//
// What a client sees:
//  - on connecting, "welcome" with an id of its own: 1, 2, 3, ... up to
//    kMaxUserId, then from 1 again, skipping the ids of open connections;
//  - until it sends "Hello" nothing else is read; "Hello" registers the
//    nickname and brings "UserList" (every user, itself included, in the
//    order they came) and "gamelist" ("Games", then one row per game), and
//    "userin" goes to every other user;
//  - "chat" comes back to every user as "nickname: text";
//  - "private" (id NUL text) reaches only that user, as sender-id NUL text;
//    an unknown id drops it;
//  - "newgame" comes back to every user, the announcer included, as
//    "Newgame" with the row; "deletegame" of a row that this connection
//    announced removes it and goes to every user; other rows are ignored;
//  - a closed connection withdraws its rows ("deletegame" to all) and sends
//    "userleft" to the others;
//  - unknown commands are ignored.
// Games are limited per connection, per address and in all; when the list is
// full, a game from an address with fewer rows takes the place of the oldest
// row of the address that has the most, so that a few addresses cannot hold
// the list full. Texts are cleaned (textclean.h). Limits: protocol/limits.h.

#include "protocol/limits.h"
#include "lobbyserver/address.h"
#include "lobbyserver/listframes.h"
#include "lobbyserver/rowlist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelgrove::lobbyserver {

using UserId = std::uint32_t;

// What the lobby queued since the transport last took it. Frames to all
// users form one stream, in the order the lobby handled the events; each
// frame for one user has its place in that stream, so that every user gets
// its frames in the order they were queued.
struct Outgoing {
    // Frames for every registered user.
    std::string toAll;
    // Where toAll begins in the stream of all frames to all users.
    std::uint64_t start = 0;

    struct ToOne {
        UserId user;
        // Comes after the frames to all up to this point of the stream.
        std::uint64_t after;
        // Frames for this user alone, or, on Hello, its lists: from `after`
        // on, the user also gets the frames to all.
        std::string frames;
        std::shared_ptr<const ListFrames> lists;
    };
    std::vector<ToOne> toOne;

    bool empty() const { return toAll.empty() && toOne.empty(); }
};

class Lobby {
public:
    // Ids go from firstId up to lastId, then on from 1.
    explicit Lobby(UserId firstId = 1, UserId lastId = protocol::kMaxUserId);

    // A new connection from `address`: its id, with "welcome" queued for it.
    UserId connect(const AddressKey& address, std::int64_t nowMs);
    // A command from a connection, in the order the connection sent them.
    void receive(UserId user, std::string_view command, std::string_view data, std::int64_t nowMs);
    // The connection has closed.
    void disconnect(UserId user);

    // What was queued since the last take; the next starts empty.
    Outgoing take();

    std::size_t connections() const { return users_.size(); }

private:
    struct TokenBucket {
        double tokens;
        std::int64_t lastMs;
        bool take(std::int64_t nowMs, double burst, double perSecond);
    };
    struct User {
        AddressKey address;
        std::string nick;
        RowList::Key row = 0;  // its line in the user list
        TokenBucket messages;  // chat and private
        TokenBucket announcements;  // newgame
        std::uint16_t games = 0;
        bool registered = false;
        bool floodTold = false;
    };
    struct Game {
        UserId owner;
        AddressKey address;
        RowList::Key key;
        std::string row;
    };

    void registerUser(UserId id, User& user, std::string_view data);
    void onChat(UserId id, User& user, std::string_view data, std::int64_t nowMs);
    void onPrivate(UserId id, User& user, std::string_view data, std::int64_t nowMs);
    void onNewGame(UserId id, User& user, std::string_view data, std::int64_t nowMs);
    void onDeleteGame(UserId id, std::string_view data);
    void tellFlood(UserId id, User& user);

    bool makeRoomFor(const AddressKey& address);
    void withdraw(std::vector<Game>::iterator game);
    std::uint32_t gamesOf(const AddressKey& address) const;

    std::uint64_t streamPoint() const { return out_.start + out_.toAll.size(); }
    void toAll(std::string_view command, std::string_view data);
    void toOne(UserId id, std::string_view command, std::string_view data);

    std::unordered_map<UserId, User> users_;
    RowList userRows_;
    std::vector<Game> games_;  // in announcement order
    RowList gameRows_;
    std::unordered_map<AddressKey, std::uint32_t, AddressKeyHash> gamesPerAddress_;
    RowList::Key nextRow_ = 1;
    UserId nextId_;
    UserId lastId_;
    Outgoing out_;
};

}  // namespace pelgrove::lobbyserver
