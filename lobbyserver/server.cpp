// The lobby server (see server.h for what clients see).
//
// Inner working:
//  - Reading: each connection waits for readability (no buffer of its own
//    while idle); one server-wide buffer takes up to kReadChunkBytes, and the
//    connection's FrameReader keeps only the bytes of an incomplete frame.
//  - Writing: a batch of ready handlers runs, then queued output is written.
//    Frames for every user (chat, userin, ...) are framed once into one
//    broadcast buffer; each connection keeps a mark of how much of it it
//    holds already, so that a frame meant for one connection keeps its place
//    in order. At the end of the batch (the write-out) each connection gets
//    the rest in one write, straight from the broadcast buffer when it has
//    nothing waiting; only what the kernel does not take is copied into the
//    connection's queue. A write-out costs one send per user, however many
//    frames it carries, so while write-outs keep the server busy (a crowd
//    logging in) the next one waits a multiple of the time the last took,
//    and gathers more frames (kMinHeldWriteOut, kHeldWriteOutFactor,
//    kMaxHeldBroadcastBytes). Frames for one connection (welcome, the lists,
//    private) go out at every batch's end.
//  - A connection is closed from inside a handler of another one (a slow
//    reader, a refused frame); its object lives on, marked closed, until the
//    end of the batch; handlers find connections by id and so never reach a
//    closed one.
#include "lobbyserver/server.h"

#include "lobby/protocol/commands.h"
#include "lobby/protocol/frame.h"
#include "lobby/protocol/limits.h"
#include "lobbyserver/log.h"
#include "lobbyserver/textclean.h"

#include <asio.hpp>

#include <sys/socket.h>
#include <sys/types.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelgrove::lobbyserver {

namespace proto = pelgrove::protocol;
namespace cmd = pelgrove::protocol::cmd;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using UserId = std::uint32_t;

namespace {

// Connection limits count IP addresses; IPv4 and IPv4-mapped IPv6 are one.
struct AddressKey {
    std::array<unsigned char, 16> bytes{};
    bool operator==(const AddressKey&) const = default;
};
struct AddressHash {
    std::size_t operator()(const AddressKey& k) const {
        std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
        for (unsigned char b : k.bytes) h = (h ^ b) * 1099511628211ULL;
        return static_cast<std::size_t>(h);
    }
};

AddressKey keyOf(const asio::ip::address& a) {
    AddressKey key;
    if (a.is_v4()) key.bytes = asio::ip::make_address_v6(asio::ip::v4_mapped, a.to_v4()).to_bytes();
    else key.bytes = a.to_v6().to_bytes();
    return key;
}

std::string textOf(const AddressKey& key) {
    const auto v6 = asio::ip::address_v6(key.bytes);
    if (v6.is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_string();
    return v6.to_string();
}

struct IdText {
    char buf[proto::kMaxUserIdDigits + 1];
    std::size_t len;
    explicit IdText(UserId id) {
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, id);
        (void)ec;
        len = static_cast<std::size_t>(end - buf);
    }
    std::string_view view() const { return {buf, len}; }
};

std::int64_t millisNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

struct TokenBucket {
    double tokens;
    std::int64_t lastMs;
    TokenBucket(double burst, std::int64_t now) : tokens(burst), lastMs(now) {}
    bool take(std::int64_t now, double burst, double perSecond) {
        tokens = std::min(burst, tokens + static_cast<double>(now - lastMs) * perSecond / 1000.0);
        lastMs = now;
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }
};

// A queue that held a large burst goes back to the heap once written.
constexpr std::size_t kKeepOutputBytes = 4096;
// Once this much has gone back to the heap (queues of a burst, closed
// connections), the heap's free pages are handed back to the system a
// moment later, so that an idle server holds no more than its clients need.
constexpr std::size_t kTrimAfterBytes = 1 << 20;
constexpr std::chrono::milliseconds kTrimDelay{500};

struct Client {
    Client(tcp::socket s, UserId i, AddressKey a, std::int64_t now)
        : socket(std::move(s)),
          id(i),
          address(a),
          messages(proto::kMessageBurst, now),
          announcements(proto::kGameBurst, now) {}

    tcp::socket socket;
    UserId id;
    AddressKey address;
    proto::FrameReader reader{proto::kFromClientCaps};
    std::string out;            // bytes queued for writing, from outOff on
    std::size_t outOff = 0;
    std::uint64_t sentTotal = 0;    // bytes written to the socket so far
    std::uint64_t exemptUntil = 0;  // stream offset where the registration snapshot ends
    std::string nick;
    TokenBucket messages;       // chat and private
    TokenBucket announcements;  // newgame
    std::uint32_t slot = 0;         // index in Impl::registered
    std::uint32_t broadcastMark = 0;  // bytes of the broadcast buffer already queued here
    std::uint16_t games = 0;        // rows of this connection in the game list
    bool registered = false;
    bool closed = false;
    bool writing = false;  // waiting for the socket to take more
    bool dirty = false;    // in Impl::dirty
    bool floodTold = false;

    std::size_t queued() const { return out.size() - outOff; }
    // Bytes waiting beyond the registration snapshot: what the cap limits.
    std::size_t backlog() const {
        const std::uint64_t exempt = exemptUntil > sentTotal ? exemptUntil - sentTotal : 0;
        return queued() > exempt ? queued() - static_cast<std::size_t>(exempt) : 0;
    }
};

struct DeferredDrop {
    UserId id;
    std::string why;
    Level level;
    bool logIt;
};

}  // namespace

struct Server::Impl {
    explicit Impl(Options o)
        : options(std::move(o)), io(1), acceptor(io), signals(io, SIGINT, SIGTERM), helloTimer(io), acceptRetry(io),
          trimTimer(io), scratch(new char[proto::kReadChunkBytes]) {}

    Options options;
    asio::io_context io;
    tcp::acceptor acceptor;
    asio::signal_set signals;
    asio::steady_timer helloTimer;
    asio::steady_timer acceptRetry;
    bool helloTimerArmed = false;
    bool stopping = false;
    bool inFlush = false;

    std::unordered_map<UserId, std::unique_ptr<Client>> clients;
    std::vector<Client*> registered;
    std::unordered_map<AddressKey, std::uint32_t, AddressHash> perAddress;
    std::deque<std::pair<Clock::time_point, UserId>> helloQueue;  // in deadline order

    std::string broadcast;             // frames for every registered user, not yet written out
    Clock::time_point broadcastAfter{};  // when the next write-out to all may start
    std::vector<Client*> dirty;        // connections with output queued in this batch
    std::vector<DeferredDrop> deferredDrops;  // closes asked for while writing
    std::vector<std::unique_ptr<Client>> graveyard;              // closed in this batch

    std::string userListData;  // "UserList" data, kept up to date
    struct Game {
        UserId owner;
        std::string row;
    };
    std::vector<Game> games;   // in announcement order
    std::string gameListData;
    bool gameListStale = true;

    asio::steady_timer trimTimer;
    bool trimArmed = false;
    std::size_t releasedSinceTrim = 0;

    std::unique_ptr<char[]> scratch;
    UserId nextId = 1;
    std::uint64_t accepted = 0;
    std::size_t peak = 0;
    LogLimiter refusedLog, protocolLog, slowLog, acceptLog;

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
        if (ec && dualStack) {  // no IPv6 here: IPv4 only
            endpoint = tcp::endpoint(tcp::v4(), options.port);
            dualStack = false;
            ec.clear();
            acceptor.open(endpoint.protocol(), ec);
        }
        if (ec) throw std::system_error(ec, "cannot open the listening socket");
        acceptor.set_option(asio::socket_base::reuse_address(true));
        if (dualStack) acceptor.set_option(asio::ip::v6_only(false), ec);
        acceptor.bind(endpoint, ec);
        if (ec) throw std::system_error(ec, "cannot listen on " + endpointText(endpoint));
        acceptor.listen(proto::kListenBacklog, ec);
        if (ec) throw std::system_error(ec, "cannot listen on " + endpointText(endpoint));
        acceptor.non_blocking(true);
    }

    static std::string endpointText(const tcp::endpoint& e) {
        auto a = e.address();
        if (a.is_v6() && a.to_v6().is_v4_mapped()) a = asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6());
        return (a.is_v6() ? "[" + a.to_string() + "]" : a.to_string()) + ":" + std::to_string(e.port());
    }

    void run() {
        logLine(Level::info, "listening on port " + std::to_string(acceptor.local_endpoint().port()) + " (address " +
                                 acceptor.local_endpoint().address().to_string() + "; at most " +
                                 std::to_string(options.maxClients) + " clients, " +
                                 std::to_string(options.maxPerAddress) + " per address)");
        signals.async_wait([this](const asio::error_code& ec, int signal) {
            if (!ec) stop(signal == SIGINT ? "SIGINT" : "SIGTERM");
        });
        acceptNext();
        while (!io.stopped()) {
            if (dirty.empty() && graveyard.empty() && deferredDrops.empty()) {
                if (broadcast.empty()) {
                    if (io.run_one() == 0) break;
                } else if (!broadcastDue()) {
                    io.run_one_until(broadcastAfter);
                }
            }
            for (std::size_t i = 0; i < proto::kMaxHandlersPerBatch && io.poll_one(); ++i) {
            }
            flush();
        }
        logLine(Level::info, "stopped (connections served: " + std::to_string(accepted) + ", at most " +
                                 std::to_string(peak) + " at once)");
    }

    void stop(const char* why) {
        if (stopping) return;
        stopping = true;
        logLine(Level::info, std::string("stopping on ") + why + " with " + std::to_string(clients.size()) +
                                 " connections open");
        asio::error_code ec;
        acceptor.close(ec);
        helloTimer.cancel();
        acceptRetry.cancel();
        trimTimer.cancel();
        signals.cancel(ec);
        for (auto& [id, c] : clients) c->socket.close(ec);
        registered.clear();
        dirty.clear();
        deferredDrops.clear();
        broadcast.clear();
        graveyard.clear();
        clients.clear();
        io.stop();
    }

    Client* find(UserId id) {
        auto it = clients.find(id);
        return it == clients.end() ? nullptr : it->second.get();
    }

    // ---- accepting ------------------------------------------------------------

    void acceptNext() {
        if (stopping) return;
        acceptor.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
            onAccept(ec, std::move(socket));
        });
    }

    void onAccept(const asio::error_code& ec, tcp::socket socket) {
        if (stopping || ec == asio::error::operation_aborted) return;
        if (ec) {
            if (ec == asio::error::no_descriptors || ec.value() == ENFILE || ec == asio::error::no_buffer_space ||
                ec == asio::error::no_memory) {
                // Out of descriptors or memory: pause, so as not to spin.
                acceptLog.log(Level::warning, "cannot accept a connection: " + ec.message() + "; pausing");
                acceptRetry.expires_after(proto::kAcceptRetryDelay);
                acceptRetry.async_wait([this](const asio::error_code& e) {
                    if (!e) acceptNext();
                });
                return;
            }
            acceptNext();
            return;
        }
        admit(std::move(socket));
        acceptNext();
    }

    void refuse(tcp::socket& socket, const AddressKey& key, const std::string& why, std::string_view told) {
        // One try to tell the client why, then close; no state was made for it.
        const std::string frame = proto::encodeFrame(cmd::chat, told);
        [[maybe_unused]] ssize_t n = ::send(socket.native_handle(), frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        asio::error_code ec;
        socket.close(ec);
        refusedLog.log(Level::warning, "refused a connection from " + textOf(key) + ": " + why);
    }

    void admit(tcp::socket socket) {
        asio::error_code ec;
        const tcp::endpoint peer = socket.remote_endpoint(ec);
        if (ec) return;  // already gone
        const AddressKey key = keyOf(peer.address());
        if (clients.size() >= options.maxClients) {
            refuse(socket, key, "the lobby is full (" + std::to_string(clients.size()) + " connections)",
                   "The lobby is full. Please try again later.");
            return;
        }
        auto counted = perAddress.find(key);
        if (counted != perAddress.end() && counted->second >= options.maxPerAddress) {
            refuse(socket, key, "too many connections from that address (" + std::to_string(counted->second) + ")",
                   "Too many connections from your address.");
            return;
        }
        if (nextId > proto::kMaxUserId) {
            refuse(socket, key, "no user ids left; restart the server", "The lobby cannot take more users.");
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        socket.set_option(asio::socket_base::keep_alive(true), ec);
        socket.set_option(asio::socket_base::send_buffer_size(proto::kSocketSendBufferBytes), ec);
        socket.non_blocking(true, ec);

        const UserId id = nextId++;
        auto owned = std::make_unique<Client>(std::move(socket), id, key, millisNow());
        Client& c = *owned;
        clients.emplace(id, std::move(owned));
        ++perAddress[key];
        ++accepted;
        peak = std::max(peak, clients.size());
        helloQueue.emplace_back(Clock::now() + options.helloTimeout, id);
        armHelloTimer();

        if (logsConnections()) logLine(Level::info, "connection " + std::to_string(id) + " from " + endpointText(peer));
        send(c, cmd::welcome, IdText(id).view());
        waitReadable(c);
    }

    // ---- the Hello deadline ---------------------------------------------------

    void armHelloTimer() {
        if (helloTimerArmed || helloQueue.empty() || stopping) return;
        helloTimerArmed = true;
        helloTimer.expires_at(helloQueue.front().first);
        helloTimer.async_wait([this](const asio::error_code& ec) {
            helloTimerArmed = false;
            if (ec || stopping) return;
            const auto now = Clock::now();
            while (!helloQueue.empty() && helloQueue.front().first <= now) {
                const UserId id = helloQueue.front().second;
                helloQueue.pop_front();
                if (Client* c = find(id); c && !c->registered && !c->closed) {
                    protocolLog.log(Level::warning, "connection " + std::to_string(id) + " (" + textOf(c->address) +
                                                        ") said no Hello within the time allowed; closing it");
                    drop(*c, "no Hello in time", Level::info, false);
                }
            }
            armHelloTimer();
        });
    }

    // ---- reading ------------------------------------------------------------

    void waitReadable(Client& c) {
        c.socket.async_wait(tcp::socket::wait_read, [this, id = c.id](const asio::error_code& ec) {
            Client* client = find(id);
            if (!client || client->closed) return;
            if (ec) {
                drop(*client, "read failed: " + ec.message(), Level::info);
                return;
            }
            readFrom(*client);
        });
    }

    void readFrom(Client& c) {
        char* buf = scratch.get();
        const ssize_t n = ::recv(c.socket.native_handle(), buf, proto::kReadChunkBytes, 0);
        if (n == 0) {
            drop(c, "closed by the client", Level::info);
            return;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) waitReadable(c);
            else drop(c, std::string("read failed: ") + std::strerror(errno), Level::info);
            return;
        }
        const auto result = c.reader.feed(std::string_view(buf, static_cast<std::size_t>(n)),
                                          [&](std::string_view command, std::string_view data) {
                                              handle(c, command, data);
                                              return !c.closed;
                                          });
        if (c.closed) return;
        if (result == proto::FrameReader::FeedResult::refused) {
            protocolLog.log(Level::warning, "protocol error from connection " + std::to_string(c.id) + " (" +
                                                textOf(c.address) + "): " + proto::describe(c.reader.refusal()) +
                                                "; closing it");
            drop(c, "protocol error", Level::info, false);
            return;
        }
        if (static_cast<std::size_t>(n) == proto::kReadChunkBytes) {
            // There may be more; let the other connections have their turn first.
            asio::post(io, [this, id = c.id] {
                if (Client* client = find(id); client && !client->closed) readFrom(*client);
            });
        } else {
            waitReadable(c);
        }
    }

    // ---- the commands ---------------------------------------------------------

    void handle(Client& c, std::string_view command, std::string_view data) {
        if (!c.registered) {
            if (command == cmd::hello) registerUser(c, data);
            return;  // before Hello nothing else is read
        }
        if (command == cmd::chat) onChat(c, data);
        else if (command == cmd::privateMessage) onPrivate(c, data);
        else if (command == cmd::newGame) onNewGame(c, data);
        else if (command == cmd::deleteGame) onDeleteGame(c, data);
        // Anything else (a second Hello included) is ignored.
    }

    void registerUser(Client& c, std::string_view data) {
        const IdText id(c.id);
        std::string nick = cleanText(data, proto::kMaxNicknameBytes);
        if (nick.empty()) nick = "Guest " + std::string(id.view());
        c.nick = std::move(nick);
        c.registered = true;
        c.slot = static_cast<std::uint32_t>(registered.size());
        registered.push_back(&c);
        if (!userListData.empty()) userListData.push_back(proto::kLineSeparator);
        userListData.append(c.nick).append(1, proto::kFieldSeparator).append(id.view());

        c.broadcastMark = static_cast<std::uint32_t>(broadcast.size());  // none of this batch's earlier frames
        send(c, cmd::userList, userListData, false);
        send(c, cmd::gameList, gameList(), false);
        c.exemptUntil = c.sentTotal + c.queued();

        std::string in = c.nick;
        in.append(1, proto::kFieldSeparator).append(id.view());
        broadcastFrame(cmd::userIn, in);
        c.broadcastMark = static_cast<std::uint32_t>(broadcast.size());  // not its own "userin"
        if (logsConnections()) logLine(Level::info, "user " + std::string(id.view()) + " is \"" + c.nick + "\"");
    }

    void tellFlood(Client& c) {
        if (c.floodTold) return;
        c.floodTold = true;
        send(c, cmd::chat, "* Too many messages: some were dropped. Please slow down.");
    }

    void onChat(Client& c, std::string_view data) {
        if (!c.messages.take(millisNow(), proto::kMessageBurst, proto::kMessagesPerSecond)) return tellFlood(c);
        c.floodTold = false;
        const std::string text = cleanText(data, proto::kMaxChatTextBytes);
        if (text.empty()) return;
        std::string line;
        line.reserve(c.nick.size() + 2 + text.size());
        line.append(c.nick).append(": ").append(text);
        broadcastFrame(cmd::chat, line);
    }

    void onPrivate(Client& c, std::string_view data) {
        if (!c.messages.take(millisNow(), proto::kMessageBurst, proto::kMessagesPerSecond)) return tellFlood(c);
        c.floodTold = false;
        const auto sep = data.find(proto::kPrivateSeparator);
        if (sep == std::string_view::npos) return;
        const auto to = parseUserId(data.substr(0, sep));
        if (!to) return;
        Client* target = find(*to);
        if (!target || !target->registered || target->closed) return;  // no such user: dropped
        std::string message(IdText(c.id).view());
        message.push_back(proto::kPrivateSeparator);
        message += cleanText(data.substr(sep + 1), proto::kMaxPrivateTextBytes, Breaks::keep);
        send(*target, cmd::privateMessage, message);
    }

    void onNewGame(Client& c, std::string_view data) {
        if (data.empty() || data.size() > proto::kMaxGameRowBytes) {
            send(c, cmd::chat, "* The game was not listed: its row is empty or too long.");
            return;
        }
        if (!c.announcements.take(millisNow(), proto::kGameBurst, proto::kGamesPerSecond)) return tellFlood(c);
        if (c.games >= proto::kMaxGamesPerClient) {
            // Make room: withdraw this connection's oldest row.
            for (auto it = games.begin(); it != games.end(); ++it) {
                if (it->owner == c.id) {
                    broadcastFrame(cmd::deleteGame, it->row);
                    games.erase(it);
                    --c.games;
                    break;
                }
            }
        }
        if (games.size() >= proto::kMaxGames) {
            send(c, cmd::chat, "* The game was not listed: the game list is full.");
            return;
        }
        std::string row = cleanText(data, proto::kMaxGameRowBytes);
        broadcastFrame(cmd::newGameListed, row);
        games.push_back({c.id, std::move(row)});
        ++c.games;
        gameListStale = true;
    }

    void onDeleteGame(Client& c, std::string_view data) {
        for (auto it = games.begin(); it != games.end(); ++it) {
            if (it->owner == c.id && it->row == data) {
                broadcastFrame(cmd::deleteGame, it->row);
                games.erase(it);
                --c.games;
                gameListStale = true;
                return;
            }
        }
        // Not a row of this connection: ignored.
    }

    const std::string& gameList() {
        if (gameListStale) {
            gameListData = "Games";
            for (const auto& g : games) gameListData.append(1, proto::kLineSeparator).append(g.row);
            gameListStale = false;
        }
        return gameListData;
    }

    void eraseUserLine(UserId id) {
        // A line is nick TAB id; nicknames hold no TAB or CR, so "TAB id"
        // followed by CR or the end is that user's line and no other.
        std::string pattern(1, proto::kFieldSeparator);
        pattern.append(IdText(id).view());
        std::size_t pos = 0;
        for (;;) {
            pos = userListData.find(pattern, pos);
            if (pos == std::string::npos) return;
            const std::size_t end = pos + pattern.size();
            if (end == userListData.size() || userListData[end] == proto::kLineSeparator) {
                const std::size_t cr = userListData.rfind(proto::kLineSeparator, pos);
                if (cr != std::string::npos) userListData.erase(cr, end - cr);  // with the CR before it
                else if (end < userListData.size()) userListData.erase(0, end + 1);  // first line, with the CR after it
                else userListData.clear();
                return;
            }
            pos = end;
        }
    }

    // ---- closing --------------------------------------------------------------

    void drop(Client& c, const std::string& why, Level level, bool logIt = true) {
        if (c.closed) return;
        if (inFlush) {
            deferredDrops.push_back({c.id, why, level, logIt});
            return;
        }
        c.closed = true;
        if (c.registered) {
            for (auto it = games.begin(); it != games.end();) {
                if (it->owner == c.id) {
                    broadcastFrame(cmd::deleteGame, it->row);
                    it = games.erase(it);
                    gameListStale = true;
                } else {
                    ++it;
                }
            }
            Client* last = registered.back();
            registered[c.slot] = last;
            last->slot = c.slot;
            registered.pop_back();
            eraseUserLine(c.id);
            broadcastFrame(cmd::userLeft, IdText(c.id).view());
        }
        if (auto it = perAddress.find(c.address); it != perAddress.end() && --it->second == 0) perAddress.erase(it);
        if (logIt && (level != Level::info || logsConnections()))
            logLine(level, "connection " + std::to_string(c.id) + " closed: " + why);
        asio::error_code ec;
        c.socket.close(ec);
        auto node = clients.extract(c.id);
        graveyard.push_back(std::move(node.mapped()));
        released(sizeof(Client) + c.out.capacity() + c.nick.capacity());
    }

    void released(std::size_t bytes) {
        releasedSinceTrim += bytes;
        if (releasedSinceTrim < kTrimAfterBytes || trimArmed || stopping) return;
        trimArmed = true;
        trimTimer.expires_after(kTrimDelay);
        trimTimer.async_wait([this](const asio::error_code& ec) {
            trimArmed = false;
            if (ec || stopping) return;
            releasedSinceTrim = 0;
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        });
    }

    // ---- writing ------------------------------------------------------------

    void broadcastFrame(std::string_view command, std::string_view data) {
        proto::appendFrame(broadcast, command, data);
    }

    void markDirty(Client& c) {
        if (c.dirty) return;
        c.dirty = true;
        dirty.push_back(&c);
    }

    void overflow(Client& c) {
        slowLog.log(Level::warning, "connection " + std::to_string(c.id) + " (" + textOf(c.address) +
                                        ") reads too slowly: over " + std::to_string(c.backlog()) +
                                        " bytes waiting; closing it");
        drop(c, "output queue over its cap", Level::info, false);
    }

    // Queues the frames for every user that this connection has not got yet,
    // ahead of a frame for it alone.
    bool catchUp(Client& c) {
        if (!c.registered || c.broadcastMark >= broadcast.size()) return true;
        const std::string_view rest = std::string_view(broadcast).substr(c.broadcastMark);
        if (c.backlog() + rest.size() > proto::kOutputQueueCap) {
            overflow(c);
            return false;
        }
        c.out.append(rest);
        c.broadcastMark = static_cast<std::uint32_t>(broadcast.size());
        markDirty(c);
        return true;
    }

    // A frame for one connection. Capped: a reader too slow is closed.
    void send(Client& c, std::string_view command, std::string_view data, bool capped = true) {
        if (c.closed || !catchUp(c)) return;
        if (capped && c.backlog() + proto::frameSize(command, data) > proto::kOutputQueueCap) {
            overflow(c);
            return;
        }
        proto::appendFrame(c.out, command, data);
        markDirty(c);
    }

    // Writes as much of `bytes` as the socket takes now; SIZE_MAX on an error.
    std::size_t writeSome(Client& c, const char* bytes, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::send(c.socket.native_handle(), bytes + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            drop(c, std::string("write failed: ") + std::strerror(errno), Level::info);
            return SIZE_MAX;
        }
        c.sentTotal += done;
        return done;
    }

    void writeQueued(Client& c) {
        if (c.closed || c.writing || c.queued() == 0) return;
        const std::size_t n = writeSome(c, c.out.data() + c.outOff, c.queued());
        if (n == SIZE_MAX) return;
        c.outOff += n;
        if (c.queued() == 0) {
            c.outOff = 0;
            if (c.out.capacity() > kKeepOutputBytes) {
                released(c.out.capacity());
                std::string().swap(c.out);
            }
            else c.out.clear();
            return;
        }
        if (c.outOff >= c.out.size() / 2) {
            c.out.erase(0, c.outOff);
            c.outOff = 0;
        }
        waitWritable(c);
    }

    void waitWritable(Client& c) {
        if (c.writing) return;
        c.writing = true;
        c.socket.async_wait(tcp::socket::wait_write, [this, id = c.id](const asio::error_code& ec) {
            Client* client = find(id);
            if (!client || client->closed) return;
            client->writing = false;
            if (ec) {
                drop(*client, "write failed: " + ec.message(), Level::info);
                return;
            }
            writeQueued(*client);
        });
    }

    // Whether the frames for every user go out at the end of this batch.
    bool broadcastDue() const {
        return broadcast.size() >= proto::kMaxHeldBroadcastBytes || Clock::now() >= broadcastAfter;
    }

    // End of a batch: the frames for single connections go out, and those
    // for every user when they are due.
    void flush() {
        inFlush = true;
        if (!broadcast.empty() && broadcastDue()) {
            const auto started = Clock::now();
            const std::string_view all = broadcast;
            for (Client* c : registered) {
                const std::size_t mark = c->broadcastMark;
                c->broadcastMark = 0;
                if (mark >= all.size() || c->closed) continue;
                const std::string_view rest = all.substr(mark);
                if (c->writing || c->queued() > 0) {
                    if (c->backlog() + rest.size() > proto::kOutputQueueCap) {
                        overflow(*c);  // deferred
                        continue;
                    }
                    c->out.append(rest);
                    writeQueued(*c);
                } else {
                    // Nothing waiting: straight from the broadcast buffer.
                    const std::size_t n = writeSome(*c, rest.data(), rest.size());
                    if (n == SIZE_MAX || n == rest.size()) continue;
                    c->out.append(rest.substr(n));
                    waitWritable(*c);
                }
            }
            if (broadcast.capacity() > (1u << 20)) {
                released(broadcast.capacity());
                std::string().swap(broadcast);
            }
            else broadcast.clear();
            // Busy with write-outs: the next one waits a while, and gathers more.
            const auto ended = Clock::now();
            broadcastAfter = ended - started >= proto::kMinHeldWriteOut
                                 ? ended + proto::kHeldWriteOutFactor * (ended - started)
                                 : ended;
        }
        for (Client* c : dirty) {
            c->dirty = false;
            writeQueued(*c);
        }
        dirty.clear();
        inFlush = false;
        // Closes asked for while writing; they may queue frames for the next batch.
        auto drops = std::move(deferredDrops);
        deferredDrops.clear();
        for (auto& d : drops)
            if (Client* c = find(d.id)) drop(*c, d.why, d.level, d.logIt);
        graveyard.clear();
    }
};

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Server::~Server() = default;
void Server::open() { impl_->open(); }
void Server::run() { impl_->run(); }

}  // namespace pelgrove::lobbyserver
