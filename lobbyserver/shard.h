#pragma once
// One of the server's network threads: an event loop (Asio io_context) of
// its own and a share of the connections. It reads them, cuts their frames
// and reports them to the lobby thread; it writes to them what the lobby
// queued, the frames to all from the one copy that every thread shares. It
// holds the limits that concern one connection: the deadlines (Hello, a
// frame begun, the lists taken in, a reader behind the frames to all), the
// output cap, how far behind the frames to all a reader may fall, and
// protocol errors.
//
// Every call but the constructor, start() and join() may come from another
// thread: each hands its work to the shard's own thread, in call order.

#include "lobbyserver/address.h"
#include "lobbyserver/lobby.h"
#include "lobbyserver/options.h"
#include "lobbyserver/outqueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pelgrove::lobbyserver {

// A batch of the lobby's frames as the lobby thread hands it out: its frames
// to all, written into the shared stream, and its frames for single users.
struct Delivery {
    StreamPiece toAll;
    std::vector<Outgoing::ToOne> toOne;
};

// What a shard tells the lobby thread, in order: commands as they were read,
// and closed connections after their last command.
struct Report {
    struct Event {
        UserId user;
        AddressKey address;  // of a closed connection
        std::uint32_t commandSize = 0, dataSize = 0;
        bool closed = false;
    };
    std::vector<Event> events;
    std::string bytes;  // command and data of each event, back to back
    std::size_t released = 0;  // heap bytes given back, for trimming
};

class Shard {
public:
    // Called on the shard's thread with each report for the lobby thread.
    using ReportSink = std::function<void(std::size_t shard, Report report)>;

    Shard(std::size_t index, const Options& options, ReportSink sink);
    ~Shard();
    Shard(const Shard&) = delete;
    Shard& operator=(const Shard&) = delete;

    void start();
    void join();

    // A new connection, its socket open and non-blocking.
    void adopt(UserId user, int fd, AddressKey address, int family);
    // A batch of the lobby's frames; `mine` indexes its frames for this
    // shard's connections.
    void deliver(std::shared_ptr<const Delivery> batch, std::vector<std::uint32_t> mine);
    // Closes every connection and ends the thread.
    void stop();
    // The lobby thread has handled `bytes` of this shard's reports. A shard
    // that has reported much more than the lobby thread has handled reads no
    // more until it catches up.
    void taken(std::size_t bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

}  // namespace pelgrove::lobbyserver
