// The lobby server's lobby thread (see server.h).
//
// Inner working:
//  - Accepting: on each wake-up of the listening socket, up to
//    kMaxAcceptsPerWakeUp connections are accepted; each is counted against
//    the limits before any state is made for it, given its id by the Lobby,
//    and handed to the network thread id % threads.
//  - Reports from the network threads are handled as they come, each in one
//    go; a step posted behind them takes what the Lobby queued and hands it
//    out. So under load a step follows the reports of all threads that
//    arrived meanwhile, and its batch carries all their frames.
#include "lobbyserver/server.h"

#include "protocol/commands.h"
#include "protocol/frame.h"
#include "protocol/limits.h"
#include "lobbyserver/address.h"
#include "lobbyserver/lobby.h"
#include "lobbyserver/log.h"
#include "lobbyserver/shard.h"
#include "lobbyserver/tuning.h"

#include <asio.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace pelgrove::lobbyserver {

namespace proto = pelgrove::protocol;
namespace cmd = pelgrove::protocol::cmd;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The steady clock never goes back or jumps when the system time is set, so the differences the
// Lobby works with stay sound. Its values mean nothing as a date.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// "192.0.2.7:51000" or "[2001:db8::7]:51000"; an IPv4-mapped address as IPv4.
std::string endpointText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN];
    if (address->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(in->sin_port));
    }
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    const std::string port = std::to_string(ntohs(in6->sin6_port));
    // A dual-stack socket reports IPv4 peers in the form ::ffff:a.b.c.d. The IPv4 address is the
    // last 4 of the 16 bytes, hence the offset of 12.
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
        inet_ntop(AF_INET, reinterpret_cast<const unsigned char*>(&in6->sin6_addr) + 12, text, sizeof text);
        return std::string(text) + ":" + port;
    }
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + port;
}

// Once this much has gone back to the heap (queues of a burst, closed
// connections), the heap's free pages are handed back to the system a
// moment later, so that an idle server holds no more than its clients need.
constexpr std::size_t kTrimAfterBytes = 1 << 20;
// Bytes released during this delay are covered by the same trim.
constexpr std::chrono::milliseconds kTrimDelay{500};

}  // namespace

// Everything the lobby thread owns. Its handlers all run on `io`, which a single thread runs, so
// the Lobby and the counters need no lock. The order of the members matters: `io` comes before the
// objects built on it and before the shards, so it is destroyed after them.
struct Server::Impl {
    explicit Impl(Options o)
        : options(std::move(o)), acceptor(io), signals(io, SIGINT, SIGTERM), acceptRetry(io), trimTimer(io),
          lobby(options.firstId) {
        for (std::size_t i = 0; i < options.threads; ++i) {
            // The shard calls this to report, and the post carries the report over to the lobby
            // thread. Only the post touches shared state; onReport runs later, from the event
            // loop.
            shards.push_back(std::make_unique<Shard>(i, options, [this](std::size_t shard, Report report) {
                asio::post(io, [this, shard, report = std::move(report)] { onReport(shard, report); });
            }));
        }
    }

    Options options;
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer acceptRetry;
    asio::steady_timer trimTimer;
    Lobby lobby;
    StreamWriter stream{tuning::kStreamChunkBytes};
    std::vector<std::unique_ptr<Shard>> shards;
    // Open connections by address. An entry goes when its count reaches 0, so the map does not
    // grow with every address ever seen.
    std::unordered_map<AddressKey, std::uint32_t, AddressKeyHash> perAddress;
    std::size_t open_ = 0;  // connections
    std::size_t peak = 0;
    std::uint64_t accepted = 0;
    // True while a step is waiting in the event loop, so that any number of reports share one
    // step.
    bool stepPosted = false;
    bool stopping = false;
    bool trimArmed = false;
    std::size_t releasedSinceTrim = 0;
    LogLimiter refusedLog, acceptLog;

    // ---- set-up and the loop ------------------------------------------------

    void open() {
        tcp::endpoint endpoint;
        bool dualStack = false;
        if (options.bind.empty()) {
            endpoint = tcp::endpoint(tcp::v6(), options.port);
            dualStack = true;
        } else {
            asio::error_code ec;
            const auto address = asio::ip::make_address(options.bind, ec);
            if (ec) throw std::system_error(ec, "--bind " + options.bind + " is not a numeric IPv4 or IPv6 address");
            endpoint = tcp::endpoint(address, options.port);
        }
        asio::error_code ec;
        acceptor.open(endpoint.protocol(), ec);
        // Falling back is only for the default address. With --bind, an address of a family the
        // system lacks is an error.
        if (ec && dualStack) {  // no IPv6 here: IPv4 only
            endpoint = tcp::endpoint(tcp::v4(), options.port);
            dualStack = false;
            ec.clear();
            acceptor.open(endpoint.protocol(), ec);
        }
        if (ec) throw std::system_error(ec, "cannot open the listening socket");
        // Lets a restarted server bind its port while connections of the previous run are still in
        // TIME_WAIT.
        acceptor.set_option(asio::socket_base::reuse_address(true));
        // The error is not looked at here, and bind sets `ec` anew: if the option cannot be
        // changed, the server still starts with the system's setting.
        if (dualStack) acceptor.set_option(asio::ip::v6_only(false), ec);
        acceptor.bind(endpoint, ec);
        if (ec) throw std::system_error(ec, "cannot listen on " + endpointText(endpoint.data()));
        acceptor.listen(tuning::kListenBacklog, ec);
        if (ec) throw std::system_error(ec, "cannot listen on " + endpointText(endpoint.data()));
        // acceptSome calls accept until nothing is left; on a blocking socket that last call would
        // hold up the whole lobby thread.
        acceptor.non_blocking(true);
    }

    void run() {
        // The port is asked from the socket, because with --port 0 the system has chosen it.
        logLine(Level::info, "listening on port " + std::to_string(acceptor.local_endpoint().port()) + " (address " +
                                 acceptor.local_endpoint().address().to_string() + "; at most " +
                                 std::to_string(options.maxClients) + " clients, " +
                                 std::to_string(options.maxPerAddress) + " per address; " +
                                 std::to_string(shards.size()) + " network threads)");
        signals.async_wait([this](const asio::error_code& ec, int signal) {
            if (!ec) stop(signal == SIGINT ? "SIGINT" : "SIGTERM");
        });
        // The network threads are started before the first wait for connections, so they are
        // running when admit hands them sockets.
        for (auto& shard : shards) shard->start();
        waitAcceptable();
        // Returns once stop() has stopped `io`; an exception from a handler is logged and the loop
        // goes on.
        runLogged(io, "lobby thread");
        logLine(Level::info, "stopped (connections served: " + std::to_string(accepted) + ", at most " +
                                 std::to_string(peak) + " at once)");
    }

    void stop(const char* why) {
        if (stopping) return;
        // Set first, since the steps and waits below check it and must not start anything new.
        stopping = true;
        logLine(Level::info, std::string("stopping on ") + why + " with " + std::to_string(open_) +
                                 " connections open");
        asio::error_code ec;
        acceptor.close(ec);
        acceptRetry.cancel();
        trimTimer.cancel();
        signals.cancel(ec);
        // All shards are told to stop before the first is joined, so they wind down side by side
        // instead of one after another. The joins block the lobby thread; reports posted meanwhile
        // are not handled, as `io` stops right after.
        for (auto& shard : shards) shard->stop();
        for (auto& shard : shards) shard->join();
        io.stop();
    }

    // ---- accepting ------------------------------------------------------------

    void waitAcceptable() {
        if (stopping) return;
        // Waits only for readiness and fires once; acceptSome does the accepting itself and then
        // asks for the next wait.
        acceptor.async_wait(tcp::acceptor::wait_read, [this](const asio::error_code& ec) {
            if (!ec && !stopping) acceptSome();
        });
    }

    void acceptSome() {
        // The bound lets reports and steps have their turn during a rush of connections. What
        // remains in the backlog is taken on the next wake-up.
        for (std::size_t i = 0; i < tuning::kMaxAcceptsPerWakeUp; ++i) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(acceptor.native_handle(), reinterpret_cast<sockaddr*>(&peer), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                admit(fd, reinterpret_cast<const sockaddr*>(&peer));
                continue;
            }
            // These concern a signal or a single connection that failed before it was accepted, so
            // the next one is tried. Each try counts towards the bound.
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors or memory: pause, so as not to spin.
                acceptLog.log(Level::warning, std::string("cannot accept a connection: ") + std::strerror(errno) +
                                                  "; pausing");
                // The listening socket stays readable while connections wait, so asking for
                // readiness again at once would call back at once. The timer takes the place of
                // that wait.
                acceptRetry.expires_after(tuning::kAcceptRetryDelay);
                acceptRetry.async_wait([this](const asio::error_code& e) {
                    if (!e) waitAcceptable();
                });
                // Connections admitted earlier in this loop have their "welcome" queued already,
                // and it should not wait for the pause to end.
                scheduleStep();
                return;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                acceptLog.log(Level::warning, std::string("cannot accept a connection: ") + std::strerror(errno));
            break;
        }
        scheduleStep();
        waitAcceptable();
    }

    void refuse(int fd, const AddressKey& key, const std::string& why, std::string_view told) {
        // One try to tell the client why, then close; no state was made for it.
        const std::string frame = proto::encodeFrame(cmd::chat, told);
        // The lobby thread must not block for a client it turns away, so whatever cannot be sent
        // at once is dropped.
        [[maybe_unused]] ssize_t n = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        refusedLog.log(Level::warning, "refused a connection from " + key.text() + ": " + why);
    }

    // Takes over `fd`: it is either closed by refuse or handed to a shard. The total is checked
    // before the address, so a full lobby gives that reason even to an address at its own limit.
    void admit(int fd, const sockaddr* peer) {
        const AddressKey key = AddressKey::of(peer);
        if (open_ >= options.maxClients) {
            refuse(fd, key, "the lobby is full (" + std::to_string(open_) + " connections)",
                   "The lobby is full. Please try again later.");
            return;
        }
        // Looked up with find, since operator[] would leave an entry behind for a refused
        // connection.
        auto counted = perAddress.find(key);
        if (counted != perAddress.end() && counted->second >= options.maxPerAddress) {
            refuse(fd, key, "too many connections from that address (" + std::to_string(counted->second) + ")",
                   "Too many connections from your address.");
            return;
        }
        ++perAddress[key];
        ++open_;
        ++accepted;
        peak = std::max(peak, open_);
        // connect queues "welcome", but that leaves only with a later step. By then adopt has been
        // called, so the shard is told of the connection before it is given frames for it.
        const UserId id = lobby.connect(key, nowMs());
        if (logsConnections()) logLine(Level::info, "connection " + std::to_string(id) + " from " + endpointText(peer));
        shards[id % shards.size()]->adopt(id, fd, key, peer->sa_family);
    }

    // ---- what the network threads report ------------------------------------

    void onReport(std::size_t shard, const Report& report) {
        // One reading of the clock serves the whole report, so all its commands count as having
        // come at the same time.
        const std::int64_t now = nowMs();
        // The commands and data lie end to end in report.bytes, and the sizes in the events cut
        // them apart. A command of 4 bytes with 5 of data takes bytes 0 to 3 and 4 to 8, and the
        // next event begins at 9. A close event has no bytes and leaves `at` where it is, so the
        // events must be read in order.
        std::size_t at = 0;
        for (const Report::Event& event : report.events) {
            if (event.closed) {
                closed(event.user, event.address);
                continue;
            }
            const std::string_view command(report.bytes.data() + at, event.commandSize);
            at += event.commandSize;
            const std::string_view data(report.bytes.data() + at, event.dataSize);
            at += event.dataSize;
            lobby.receive(event.user, command, data, now);
        }
        released(report.released);
        shards[shard]->taken(report.bytes.size());
        scheduleStep();
    }

    void closed(UserId id, const AddressKey& key) {
        // The Lobby queues the "userleft" and "deletegame" frames here; the step scheduled at the
        // end of the report sends them.
        lobby.disconnect(id);
        --open_;
        // Of two connections from an address, the first to close leaves a count of 1, and the
        // second removes the entry.
        if (auto it = perAddress.find(key); it != perAddress.end() && --it->second == 0) perAddress.erase(it);
    }

    // ---- handing out what the Lobby queued ----------------------------------

    void scheduleStep() {
        if (stepPosted || stopping) return;
        stepPosted = true;
        asio::post(io, [this] {
            // Cleared before the step runs, so that anything queued afterwards can post a new one.
            stepPosted = false;
            step();
        });
    }

    void step() {
        Outgoing taken = lobby.take();
        if (taken.empty()) return;
        auto batch = std::make_shared<Delivery>();
        // Copies the frames once into the shared chunk; the shards then get a reference to these
        // bytes. An empty text gives an empty piece.
        batch->toAll = stream.add(taken.toAll, taken.start);
        batch->toOne = std::move(taken.toOne);
        // For each shard, the indexes of the frames for its own users, by the same modulo as in
        // admit. With 4 shards and frames for users 5, 8 and 9, shard 1 gets indexes 0 and 2,
        // shard 0 gets index 1. Since i goes upwards, each user's frames keep their order.
        std::vector<std::vector<std::uint32_t>> mine(shards.size());
        for (std::uint32_t i = 0; i < batch->toOne.size(); ++i)
            mine[batch->toOne[i].user % shards.size()].push_back(i);
        // From here on the batch is const, as several threads read it at the same time; the last
        // one to let go frees it.
        std::shared_ptr<const Delivery> shared = std::move(batch);
        // Frames to all go to every shard, even one without frames of its own, because each keeps
        // the stream without gaps. Otherwise only the shards with something to send are woken.
        for (std::size_t s = 0; s < shards.size(); ++s)
            if (shared->toAll.size > 0 || !mine[s].empty()) shards[s]->deliver(shared, std::move(mine[s]));
    }

    void released(std::size_t bytes) {
        releasedSinceTrim += bytes;
        // While a trim is armed, further bytes only add to the sum, which the trim sets back to 0.
        if (releasedSinceTrim < kTrimAfterBytes || trimArmed || stopping) return;
        trimArmed = true;
        trimTimer.expires_after(kTrimDelay);
        trimTimer.async_wait([this](const asio::error_code& ec) {
            // Reset even when the timer was cancelled, so the flag always tells whether a wait is
            // pending.
            trimArmed = false;
            if (ec || stopping) return;
            releasedSinceTrim = 0;
#ifdef __GLIBC__
            // Gives free heap pages back to the system; this call exists only in glibc, and with
            // other C libraries the timer just resets the sum.
            malloc_trim(0);
#endif
        });
    }
};

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here, where Impl is complete, as the unique_ptr needs the whole type to delete it.
Server::~Server() = default;
void Server::open() { impl_->open(); }
void Server::run() { impl_->run(); }

}  // namespace pelgrove::lobbyserver
