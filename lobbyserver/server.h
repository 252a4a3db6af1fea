#pragma once
// The lobby server: one thread, one event loop (Asio on epoll).
//
// What a client sees:
//  - on connecting, "welcome" with a fresh id (1, 2, 3, ... never reused);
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
//  - unknown commands are ignored; a refused frame closes the connection.
// Limits: lobby/protocol/limits.h.

#include "lobbyserver/options.h"

#include <memory>

namespace pelgrove::lobbyserver {

class Server {
public:
    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens; throws std::system_error when it cannot.
    void open();

    // Serves until SIGINT or SIGTERM.
    void run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pelgrove::lobbyserver
