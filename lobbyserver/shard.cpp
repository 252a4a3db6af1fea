// A network thread of the server (see shard.h).
//
// Inner working:
//  - Reading: each connection waits for readability (no buffer of its own
//    while idle); one buffer per thread takes up to kReadChunkBytes, and the
//    connection's FrameReader keeps only the bytes of an incomplete frame.
//    The frames go into the thread's next report; the report is posted to the
//    lobby thread once the ready handlers have run, so that one report
//    carries the frames of many connections.
//  - Writing: a batch from the lobby is added to the log (its frames to all
//    lie in the shared stream, next to those of the batch before) and its
//    frames for single connections to their queues, which are written at
//    once. Then a write-out writes to every connection what it has not taken,
//    one sendmsg each straight from the shared copies, a slice of the
//    connections at a time. Batches that arrive while the thread is busy go
//    out with the next write-out, which follows at once and carries all of
//    them: under load the write-outs follow each other without a pause, and
//    each carries more. A connection that has not acknowledged its last write
//    yet is passed over for a short while (kInFlightHold), so that a busy
//    reader gets fewer, larger writes.
//  - Readers behind: a connection is closed when its own frames pass their
//    cap, or when it lags too far behind the frames to all; one that lags
//    more than its allowance is judged again at each deadline, by whether it
//    came closer or took enough meanwhile (limits.h). The log keeps what the
//    furthest reader behind has still to take, so it is bounded too.
//  - A connection that is closed from a handler lives on, closed, until the
//    handlers that run now are done; handlers find connections by id.
#include "lobbyserver/shard.h"

#include "protocol/frame.h"
#include "protocol/limits.h"
#include "lobbyserver/log.h"
#include "lobbyserver/outqueue.h"
#include "lobbyserver/tuning.h"

#include <asio.hpp>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <queue>
#include <unordered_map>

namespace pelgrove::lobbyserver {

namespace proto = pelgrove::protocol;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Connections written to by one handler of a write-out to all.
constexpr std::size_t kSweepSlice = 128;

// Shared by all shards: each kind of line is limited for the whole server.
LogLimiter protocolLog, slowLog;

}  // namespace

struct Shard::Impl {
    Impl(std::size_t i, const Options& o, ReportSink s)
        : index(i), shards(o.threads), timeout(o.helloTimeout.count()), sink(std::move(s)), work(io.get_executor()),
          timer(io), holdTimer(io), scratch(new char[tuning::kReadChunkBytes]) {}

    struct Conn {
        Conn(asio::io_context& io, UserId i, AddressKey a, std::uint64_t s) : socket(io), id(i), address(a), serial(s) {}
        tcp::socket socket;
        UserId id;
        AddressKey address;
        std::uint64_t serial;  // tells apart connections that had the same id
        proto::FrameReader reader{proto::kFromClientCaps};
        OutQueue out;
        std::int64_t frameStartMs = 0;  // when the frame being read began
        std::int64_t sweptMs = 0;       // when a write-out to all last wrote to it
        std::uint64_t takenAtMark = 0;  // bytes it had taken when its lag was last judged
        std::size_t lagAtMark = 0;      // and how far behind the frames to all it was
        std::uint32_t slot = 0;         // in following
        bool closed = false;
        bool writing = false;       // waiting for the socket to take more
        bool frameOpen = false;     // a frame has begun and not ended
        bool frameWatched = false;  // a frame deadline is queued
        bool lagWatched = false;    // a lag deadline is queued
    };

    enum class Deadline : std::uint8_t { hello, frame, lists, lag };
    struct Due {
        std::int64_t atMs;
        std::uint64_t serial;
        UserId user;
        Deadline kind;
        bool operator>(const Due& other) const { return atMs > other.atMs; }
    };

    std::size_t index;
    std::size_t shards;    // how many there are
    std::int64_t timeout;  // ms: Hello, a frame begun, the base for the lists, a reader behind
    ReportSink sink;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    asio::steady_timer timer;
    asio::steady_timer holdTimer;
    std::int64_t timerAtMs = std::numeric_limits<std::int64_t>::max();
    std::unique_ptr<char[]> scratch;

    std::unordered_map<UserId, std::unique_ptr<Conn>> conns;
    std::vector<Conn*> following;  // registered: they get the frames to all
    std::vector<UserId> dirty;     // with frames of their own in the batch being delivered
    std::vector<std::unique_ptr<Conn>> graveyard;
    BroadcastLog log;
    std::uint64_t sweptTo = 0;   // log end when the last write-out to all began
    std::size_t sweepAt = 0;     // connections the write-out under way has still to reach
    std::priority_queue<Due, std::vector<Due>, std::greater<>> deadlines;
    Report report;
    std::vector<UserId> parked;  // waiting to read until the lobby thread catches up
    std::atomic<std::size_t> unhandled{0};
    std::atomic<bool> wantsResume{false};
    std::uint64_t nextSerial = 1;
    bool writeOutPosted = false, trimWanted = false, reportPosted = false, buryPosted = false, stopping = false;
    bool heldBack = false;   // the last write-out passed over a connection
    bool holdArmed = false;

    Conn* find(UserId id) {
        auto it = conns.find(id);
        return it == conns.end() ? nullptr : it->second.get();
    }

    std::string who(const Conn& c) const { return "connection " + std::to_string(c.id) + " (" + c.address.text() + ")"; }

    // ---- from the lobby thread ----------------------------------------------

    void adopt(UserId id, int fd, AddressKey address, int family) {
        if (stopping) {
            ::close(fd);
            return;
        }
        auto owned = std::make_unique<Conn>(io, id, address, nextSerial++);
        Conn& c = *owned;
        asio::error_code ec;
        c.socket.assign(family == AF_INET6 ? tcp::v6() : tcp::v4(), fd, ec);
        if (ec) {
            ::close(fd);
            report.events.push_back({id, address, 0, 0, true});
            scheduleReport();
            return;
        }
        c.socket.non_blocking(true, ec);
        c.socket.set_option(tcp::no_delay(true), ec);
        c.socket.set_option(asio::socket_base::keep_alive(true), ec);
        c.socket.set_option(asio::socket_base::send_buffer_size(tuning::kSocketSendBufferBytes), ec);
        conns.emplace(id, std::move(owned));
        watch(c, Deadline::hello, nowMs() + timeout);
        waitReadable(c);
    }

    void deliver(const Delivery& batch, const std::vector<std::uint32_t>& mine) {
        log.append(batch.toAll);
        for (std::uint32_t i : mine) {
            const Outgoing::ToOne& one = batch.toOne[i];
            Conn* c = find(one.user);
            if (!c) continue;  // closed meanwhile
            if (one.lists) {
                c->out.pushLists(one.after, one.lists);
                c->slot = static_cast<std::uint32_t>(following.size());
                following.push_back(c);
                // The lists must be taken in time: the Hello deadline, and
                // more for a long list.
                const auto extra = static_cast<std::int64_t>(one.lists->size() * 1000 / proto::kMinListsBytesPerSecond);
                watch(*c, Deadline::lists, nowMs() + timeout + extra);
            } else {
                c->out.push(one.after, one.frames);
            }
            dirty.push_back(c->id);
        }
        // Frames for one connection go out at once, with what it has not
        // taken of the frames to all before them.
        for (UserId id : dirty) {
            Conn* c = find(id);
            if (!c) continue;
            write(*c);
            judge(*c);
        }
        dirty.clear();
        if (log.end() != sweptTo) scheduleWriteOut();
    }

    void stop() {
        stopping = true;
        asio::error_code ec;
        for (auto& [id, c] : conns) c->socket.close(ec);
        following.clear();
        conns.clear();
        graveyard.clear();
        timer.cancel();
        holdTimer.cancel();
        work.reset();
        io.stop();
    }

    // ---- deadlines ------------------------------------------------------------

    void watch(Conn& c, Deadline kind, std::int64_t atMs) {
        deadlines.push({atMs, c.serial, c.id, kind});
        if (atMs < timerAtMs) armTimer(atMs);
    }

    void armTimer(std::int64_t atMs) {
        timerAtMs = atMs;
        timer.expires_at(Clock::time_point(std::chrono::milliseconds(atMs)));
        timer.async_wait([this](const asio::error_code& ec) {
            if (ec) return;  // cancelled: set again for an earlier time, or stopping
            timerAtMs = std::numeric_limits<std::int64_t>::max();
            onDeadlines();
        });
    }

    void onDeadlines() {
        const std::int64_t now = nowMs();
        while (!deadlines.empty() && deadlines.top().atMs <= now) {
            const Due due = deadlines.top();
            deadlines.pop();
            Conn* c = find(due.user);
            if (!c || c->serial != due.serial) continue;
            switch (due.kind) {
            case Deadline::hello:
                if (!c->out.following()) expire(*c, "said no Hello within the time allowed", "no Hello in time");
                break;
            case Deadline::frame:
                c->frameWatched = false;
                if (!c->frameOpen) break;
                if (c->frameStartMs + timeout <= now) {
                    expire(*c, "did not finish a frame within the time allowed", "frame not finished in time");
                } else {  // another frame began since: its own deadline
                    c->frameWatched = true;
                    watch(*c, Deadline::frame, c->frameStartMs + timeout);
                }
                break;
            case Deadline::lists:
                if (c->out.listsPending())
                    expire(*c, "did not take in the user and game lists within the time allowed", "lists not taken in time");
                break;
            case Deadline::lag:
                c->lagWatched = false;
                judgeLag(*c);
                break;
            }
        }
        if (!deadlines.empty() && deadlines.top().atMs < timerAtMs) armTimer(deadlines.top().atMs);
    }

    void expire(Conn& c, const std::string& what, const char* why) {
        protocolLog.log(Level::warning, who(c) + " " + what + "; closing it");
        close(c, why, false);
    }

    // ---- reading ------------------------------------------------------------

    void waitReadable(Conn& c) {
        c.socket.async_wait(tcp::socket::wait_read, [this, id = c.id](const asio::error_code& ec) {
            Conn* c = find(id);
            if (!c) return;
            if (ec) {
                close(*c, "read failed: " + ec.message());
                return;
            }
            readFrom(*c);
        });
    }

    // Whether the lobby thread is too far behind this shard's reports; if so
    // it is asked to say when it has caught up.
    bool overloaded() {
        if (unhandled.load() <= tuning::kMaxUnhandledReportBytes) return false;
        wantsResume.store(true);
        return unhandled.load() > tuning::kMaxUnhandledReportBytes;
    }

    void resume() {
        std::vector<UserId> waiting;
        waiting.swap(parked);
        for (UserId id : waiting)
            if (Conn* c = find(id)) readFrom(*c);
    }

    void readFrom(Conn& c) {
        if (overloaded()) {
            parked.push_back(c.id);
            return;
        }
        const ssize_t n = ::recv(c.socket.native_handle(), scratch.get(), tuning::kReadChunkBytes, 0);
        if (n == 0) {
            close(c, "closed by the client");
            return;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) waitReadable(c);
            else close(c, std::string("read failed: ") + std::strerror(errno));
            return;
        }
        bool framed = false;
        const auto result = c.reader.feed(std::string_view(scratch.get(), static_cast<std::size_t>(n)),
                                          [&](std::string_view command, std::string_view data) {
                                              report.events.push_back({c.id, {}, static_cast<std::uint32_t>(command.size()),
                                                                       static_cast<std::uint32_t>(data.size())});
                                              report.bytes.append(command).append(data);
                                              framed = true;
                                          });
        if (framed) scheduleReport();
        if (result == proto::FrameReader::FeedResult::refused) {
            protocolLog.log(Level::warning, "protocol error from " + who(c) + ": " + proto::describe(c.reader.refusal()) +
                                                "; closing it");
            close(c, "protocol error", false);
            return;
        }
        trackFrame(c, framed);
        if (static_cast<std::size_t>(n) == tuning::kReadChunkBytes) {
            // There may be more; let the other connections have their turn first.
            asio::post(io, [this, id = c.id] {
                if (Conn* conn = find(id)) readFrom(*conn);
            });
        } else {
            waitReadable(c);
        }
    }

    // A frame that has begun must end within the deadline.
    void trackFrame(Conn& c, bool framed) {
        if (c.reader.atFrameBoundary()) {
            c.frameOpen = false;
            return;
        }
        if (!c.frameOpen || framed) {  // the frame now being read began in this read
            c.frameOpen = true;
            c.frameStartMs = nowMs();
        }
        if (!c.frameWatched) {
            c.frameWatched = true;
            watch(c, Deadline::frame, c.frameStartMs + timeout);
        }
    }

    // ---- reporting ------------------------------------------------------------

    void scheduleReport() {
        if (reportPosted) return;
        reportPosted = true;
        asio::post(io, [this] {
            reportPosted = false;
            if (report.events.empty() && report.released == 0) return;
            unhandled.fetch_add(report.bytes.size());
            sink(index, std::move(report));
            report = Report{};
        });
    }

    void released(std::size_t bytes) {
        report.released += bytes;
        scheduleReport();
    }

    // ---- writing ------------------------------------------------------------

    void scheduleWriteOut() {
        if (writeOutPosted) return;
        writeOutPosted = true;
        asio::post(io, [this] { writeOut(); });
    }

    // Closes a connection that holds more than it may: its own frames over
    // their cap, or a lag behind the frames to all beyond what is kept. One
    // that lags beyond its allowance is judged again at its deadline.
    void judge(Conn& c) {
        if (c.closed) return;
        if (c.out.ownBytes() > proto::kOutputQueueCap) {
            tooSlow(c, "over " + std::to_string(c.out.ownBytes()) + " bytes of its own frames waiting");
            return;
        }
        const std::size_t lag = c.out.lag(log);
        if (lag > proto::kMaxStreamLag) tooSlow(c, std::to_string(lag) + " bytes behind the frames to all, more than are kept");
        else if (lag > proto::kStreamLagAllowance && !c.lagWatched) watchLag(c, lag);
    }

    void watchLag(Conn& c, std::size_t lag) {
        c.lagWatched = true;
        c.lagAtMark = lag;
        c.takenAtMark = c.out.taken();
        watch(c, Deadline::lag, nowMs() + timeout);
    }

    // At the deadline of a reader that was behind: if it still is, it must
    // have come closer to the newest frame to all, or taken enough since.
    void judgeLag(Conn& c) {
        const std::size_t lag = c.out.lag(log);
        if (lag <= proto::kStreamLagAllowance) return;
        const std::uint64_t took = c.out.taken() - c.takenAtMark;
        const auto enough = static_cast<std::uint64_t>(proto::kMinStreamBytesPerSecond) *
                            static_cast<std::uint64_t>(timeout) / 1000;
        if (lag >= c.lagAtMark && took < enough) {
            tooSlow(c, std::to_string(lag) + " bytes behind the frames to all and " + std::to_string(took) +
                           " bytes taken in the last " + std::to_string(timeout) + " ms");
            return;
        }
        watchLag(c, lag);
    }

    void tooSlow(Conn& c, const std::string& what) {
        slowLog.log(Level::warning, who(c) + " reads too slowly: " + what + "; closing it");
        close(c, "reads too slowly", false);
    }

    // Writes to every connection what it has not taken yet, kSweepSlice
    // connections to a handler, so that reads and frames for single
    // connections get their turn in between. Batches that arrive meanwhile
    // go out with it to the connections it has still to reach, and with the
    // next write-out to the others, which follows at once. A connection whose
    // last write is still unacknowledged (its reader has not taken it in yet)
    // is passed over for up to kInFlightHold: its frames wait for a later
    // write-out and go out together, so that a busy reader gets fewer, larger
    // writes; a reader that keeps up gets every write-out.
    void writeOut() {
        writeOutPosted = false;
        if (sweepAt == 0) {  // between write-outs
            if (log.end() != sweptTo || heldBack) {
                sweptTo = log.end();
                sweepAt = following.size();
                heldBack = false;
            } else if (trimWanted) {
                trim();
            }
        }
        sweepAt = std::min(sweepAt, following.size());
        const std::int64_t now = nowMs();
        // Downwards, so that a close (which moves the last one into its
        // place) skips no connection.
        for (std::size_t n = 0; sweepAt > 0 && n < kSweepSlice; ++n) {
            Conn& c = *following[--sweepAt];
            if (c.writing || c.out.queued(log) == 0) {
                // waiting for its socket, or nothing new
            } else if (now - c.sweptMs < tuning::kInFlightHold.count() && unacknowledged(c)) {
                heldBack = true;
            } else {
                c.sweptMs = now;
                write(c);
            }
            judge(c);
        }
        if (sweepAt > 0) return scheduleWriteOut();
        trim();
        if (log.end() != sweptTo) scheduleWriteOut();
        else if (heldBack && !holdArmed) armHold();
    }

    // Whether the socket holds bytes its peer has not acknowledged.
    static bool unacknowledged(Conn& c) {
        int bytes = 0;
        return ::ioctl(c.socket.native_handle(), SIOCOUTQ, &bytes) == 0 && bytes > 0;
    }

    // Frames passed over wait at most kInFlightHold for a write-out.
    void armHold() {
        holdArmed = true;
        holdTimer.expires_after(tuning::kInFlightHold);
        holdTimer.async_wait([this](const asio::error_code& ec) {
            holdArmed = false;
            if (!ec) scheduleWriteOut();
        });
    }

    // Drops what every connection has taken.
    void trim() {
        trimWanted = false;
        std::uint64_t oldest = log.end();
        for (const Conn* c : following) oldest = std::min(oldest, c->out.position());
        const std::size_t before = log.bytes();
        log.dropBefore(oldest);
        // Every shard holds the same batches: each counts its share.
        if (before - log.bytes() >= proto::kOutputQueueCap) released((before - log.bytes()) / shards);
    }

    void write(Conn& c) {
        if (c.closed || c.writing) return;
        iovec iov[tuning::kMaxWriteIovecs];
        for (;;) {
            const std::size_t count = c.out.gather(log, iov, tuning::kMaxWriteIovecs, tuning::kMaxWriteBytes);
            if (count == 0) return;
            std::size_t total = 0;
            for (std::size_t i = 0; i < count; ++i) total += iov[i].iov_len;
            msghdr message{};
            message.msg_iov = iov;
            message.msg_iovlen = count;
            const ssize_t n = ::sendmsg(c.socket.native_handle(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return waitWritable(c);
                close(c, std::string("write failed: ") + std::strerror(errno));
                return;
            }
            c.out.consume(log, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < total) return waitWritable(c);
        }
    }

    void waitWritable(Conn& c) {
        c.writing = true;
        c.socket.async_wait(tcp::socket::wait_write, [this, id = c.id](const asio::error_code& ec) {
            Conn* c = find(id);
            if (!c) return;
            c->writing = false;
            if (ec) {
                close(*c, "write failed: " + ec.message());
                return;
            }
            write(*c);
            if (!c->writing && c->out.following()) {
                // Caught up: the log may hold less now.
                trimWanted = true;
                scheduleWriteOut();
            }
        });
    }

    // ---- closing --------------------------------------------------------------

    void close(Conn& c, const std::string& why, bool logIt = true) {
        if (c.closed) return;
        c.closed = true;
        if (c.out.following()) {
            Conn* last = following.back();
            following[c.slot] = last;
            last->slot = c.slot;
            following.pop_back();
        }
        asio::error_code ec;
        c.socket.close(ec);
        if (logIt && logsConnections()) logLine(Level::info, "connection " + std::to_string(c.id) + " closed: " + why);
        report.events.push_back({c.id, c.address, 0, 0, true});
        released(sizeof(Conn) + c.reader.pendingBytes());
        auto node = conns.extract(c.id);
        graveyard.push_back(std::move(node.mapped()));
        if (!buryPosted) {
            buryPosted = true;
            asio::post(io, [this] {
                buryPosted = false;
                graveyard.clear();
            });
        }
    }
};

Shard::Shard(std::size_t index, const Options& options, ReportSink sink)
    : impl_(std::make_unique<Impl>(index, options, std::move(sink))) {}

Shard::~Shard() { join(); }

void Shard::start() {
    thread_ = std::thread([impl = impl_.get()] { runLogged(impl->io, "network thread"); });
}

void Shard::join() {
    if (thread_.joinable()) thread_.join();
}

void Shard::adopt(UserId user, int fd, AddressKey address, int family) {
    asio::post(impl_->io, [impl = impl_.get(), user, fd, address, family] { impl->adopt(user, fd, address, family); });
}

void Shard::deliver(std::shared_ptr<const Delivery> batch, std::vector<std::uint32_t> mine) {
    asio::post(impl_->io, [impl = impl_.get(), batch = std::move(batch), mine = std::move(mine)] {
        impl->deliver(*batch, mine);
    });
}

void Shard::stop() {
    asio::post(impl_->io, [impl = impl_.get()] { impl->stop(); });
}

void Shard::taken(std::size_t bytes) {
    impl_->unhandled.fetch_sub(bytes);
    if (impl_->wantsResume.exchange(false)) asio::post(impl_->io, [impl = impl_.get()] { impl->resume(); });
}

}  // namespace pelgrove::lobbyserver
