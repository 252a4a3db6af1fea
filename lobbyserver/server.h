#pragma once
// The lobby server: the Lobby (lobby.h: what clients see) on one thread, and
// its transport on every core.
//
//  - The lobby thread owns the Lobby and nothing touches it from elsewhere.
//    It accepts connections, applies the limits on connections (in all and
//    per address) and hands each one to a network thread.
//  - Each network thread (shard.h) reads its connections and reports their
//    frames to the lobby thread, which handles them in order and hands the
//    frames it queued back to the network threads: one shared copy of the
//    frames to all for every thread, and each frame for one connection to the
//    thread that holds it.
// Limits: protocol/limits.h.

#include "lobbyserver/options.h"

#include <memory>

namespace pelgrove::lobbyserver {

class Server {
public:
    // options.threads must be set (networkThreads()).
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
