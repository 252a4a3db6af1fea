// Load client of the lobby server (C++, epoll, no Qt). For each N asked for
// it measures, the server and the load client each on cores of their own:
//  - the one-core floor: a bare loop, on one of the server's cores, of one
//    30-byte send to each of N loopback sockets, to the moment the last of
//    them has been read (median over the rounds; no server involved);
//  - then on a fresh pelgrove-lobby:
//    - registrations per second: N clients connect and say Hello, at most
//      --window of them under way at once, until each has its UserList (and
//      the time each took); until the ramp has settled, registered clients
//      drop what they get unparsed, so that the load client's cores go to
//      reading and not to parsing each userin (the ramp to 10,000 carries
//      about 50 million);
//    - server memory per idle client: the server's resident memory with the
//      N clients registered and quiet, less the memory before them, over N;
//    - broadcast: a probe's chat line, from sending to the moment the last of
//      the N clients has read it (median and 90th percentile over the
//      rounds), and the mean over all clients of their own delivery time;
//    - echo latency: a probe's private message to itself, there and back;
//    - chat load: --chatters of the N clients each send --chat-rate lines a
//      second for --chat-seconds; every client times every line it gets
//      (the line carries its sending time): delivery p50, p99, max.
// The N clients are spread over epoll threads on the load client's cores,
// and over several loopback source addresses (so that 50,000 connections
// find ports; the server and the load client each need an open-file limit
// above N).
// The waves mode (--waves) measures instead whether ordinary users who read
// steadily stay through waves of users joining and leaving, and the
// server's memory meanwhile. Usage: lobby_load --help.
#include "protocol/commands.h"
#include "protocol/frame.h"
#include "protocol/limits.h"
#include "lobbyserver/tuning.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace proto = pelgrove::protocol;
namespace tuning = pelgrove::lobbyserver::tuning;
using namespace std::chrono_literals;

namespace {

std::int64_t nowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "lobby_load: %s (%s)\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// ---- cores and limits ---------------------------------------------------------

using Cpus = std::vector<int>;

// "0-9,12" -> 0..9, 12.
Cpus parseCpus(const std::string& text) {
    Cpus cpus;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        const auto dash = item.find('-');
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int c = first; c <= last; ++c) cpus.push_back(c);
    }
    return cpus;
}

std::string cpusText(const Cpus& cpus) {
    if (cpus.empty()) return "any";
    std::string text = std::to_string(cpus.front());
    if (cpus.size() > 1) text.append("-").append(std::to_string(cpus.back()));
    return text;
}

void pin(pid_t who, const Cpus& cpus) {
    if (cpus.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    if (sched_setaffinity(who, sizeof set, &set) != 0) die("sched_setaffinity");
}

// Room for `files` descriptors (raising the hard limit too, as root).
void allowFiles(std::size_t files) {
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    if (rl.rlim_cur >= files) return;
    rlimit want = rl;
    want.rlim_cur = want.rlim_max = std::max<rlim_t>(rl.rlim_max, files);
    if (setrlimit(RLIMIT_NOFILE, &want) != 0) {
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }
    getrlimit(RLIMIT_NOFILE, &rl);
    if (rl.rlim_cur < files)
        die("needs " + std::to_string(files) + " open files; the limit is " + std::to_string(rl.rlim_cur));
}

std::int64_t cpuNsOfSelf() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (static_cast<std::int64_t>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1'000'000 + use.ru_utime.tv_usec +
            use.ru_stime.tv_usec) * 1000;
}

// ---- sockets ----------------------------------------------------------------------

// Loopback source addresses the connections are spread over: each has its
// own ephemeral ports.
constexpr int kSources = 16;

void abortiveClose(int fd) {
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
}

int connectTo(std::uint16_t port, std::size_t index, bool nonBlocking) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) die("socket");
    int one = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(index % kSources));
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) die("bind");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) die("connect");
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

void sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 1000);
        } else {
            die("send");
        }
    }
}

// ---- the server under test ------------------------------------------------

struct ServerProcess {
    pid_t pid = -1;
    int out = -1;
    std::uint16_t port = 0;
    std::thread drain;

    ServerProcess(const std::string& path, std::size_t maxClients, const Cpus& cpus, std::size_t threads) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) die("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            pin(0, cpus);
            const std::string mc = std::to_string(std::min(maxClients, proto::kMaxClientsCeiling));
            std::vector<std::string> args = {path,          "--port", "0",  "--bind", "127.0.0.1", "--quiet",
                                             "--max-clients", mc,     "--max-per-address", mc};
            if (threads > 0) args.insert(args.end(), {"--threads", std::to_string(threads)});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
        std::string log;
        char buf[4096];
        const std::string key = "listening on port ";
        while (log.find(key) == std::string::npos || log.find('\n', log.find(key)) == std::string::npos) {
            const ssize_t n = read(out, buf, sizeof buf);
            if (n <= 0) die("the server did not start: " + log);
            log.append(buf, static_cast<std::size_t>(n));
        }
        port = static_cast<std::uint16_t>(std::stoi(log.substr(log.find(key) + key.size())));
        drain = std::thread([fd = out] {
            char b[4096];
            while (read(fd, b, sizeof b) > 0) {
            }
        });
    }
    ~ServerProcess() {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        if (drain.joinable()) drain.join();
        close(out);
    }
    // CPU time the server has used, in nanoseconds (all its threads).
    std::int64_t cpuNs() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stoll(field);
            if (i == 15) stime = std::stoll(field);
        }
        return (utime + stime) * (1'000'000'000 / sysconf(_SC_CLK_TCK));
    }
    // Resident memory in bytes, now and at its peak.
    std::size_t rss() const { return memory("VmRSS:"); }
    std::size_t peakRss() const { return memory("VmHWM:"); }
    std::size_t memory(std::string_view key) const {
        std::ifstream status(std::string("/proc/") + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(key, 0) == 0) return std::stoul(line.substr(key.size())) * 1024;
        return 0;
    }
};

// ---- the readers: epoll threads ---------------------------------------------

// A chat line's text: "L" and its sending time.
constexpr std::string_view kTimedLine = ": L";
// Latency histogram: buckets of 50 us up to 10 s, and one beyond.
constexpr std::int64_t kBucketNs = 50'000;
constexpr std::size_t kBuckets = 200'000;

// What the readers tell the main thread.
struct Shared {
    // The round under way (a line to all, or the floor's sends).
    std::atomic<int> round{-1};
    std::atomic<std::int64_t> sentNs{0};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> lastNs{0};
    std::atomic<std::int64_t> sumNs{0};
    // Chat load: chatters send from chatBeginNs to chatEndNs; lines sent in
    // [countFromNs, chatEndNs) are counted.
    std::atomic<std::int64_t> chatBeginNs{0}, countFromNs{0}, chatEndNs{0};
    std::atomic<std::uint64_t> linesCounted{0};  // sent
    // While false, registered clients drop what they get unparsed (the ramp:
    // the load client's cores go to reading, not to parsing every userin).
    std::atomic<bool> parsing{false};
    bool spin = false;
    double chatRate = 2;

    void reached(std::int64_t t) {
        std::int64_t last = lastNs.load();
        while (t > last && !lastNs.compare_exchange_weak(last, t)) {
        }
        sumNs.fetch_add(t - sentNs.load());
        received.fetch_add(1);
    }
};

class Worker {
public:
    // Lobby clients first..first+count-1 of the server on `port` (none when
    // port is 0); every chatterEvery-th of them chats under load.
    Worker(Shared& shared, std::uint16_t port, std::size_t first, std::size_t count, std::size_t window,
           std::size_t chatterEvery, Cpus cpus)
        : shared_(shared), port_(port), first_(first), window_(std::max<std::size_t>(window, 1)),
          chatEvery_(chatterEvery), cpus_(std::move(cpus)), conns_(port ? count : 0), histogram_(kBuckets + 1) {
        ep_ = epoll_create1(EPOLL_CLOEXEC);
        if (ep_ < 0) die("epoll_create1");
    }
    ~Worker() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto& c : conns_)
            if (c.fd >= 0) abortiveClose(c.fd);
        close(ep_);
    }
    // A raw socket that only counts bytes (the floor): each 30 bytes are one
    // round's message. Before start().
    void addRaw(int fd) {
        conns_.emplace_back();
        conns_.back().fd = fd;
        conns_.back().state = State::raw;
        watch(conns_.size() - 1, EPOLLIN, EPOLL_CTL_ADD);
    }
    // Waves: connection i opens at fromNs + i * stepNs, as many at once as
    // that makes, and says Hello as `nick` and its number. Before start().
    void paceOpening(std::int64_t fromNs, std::int64_t stepNs, std::string nick) {
        openFromNs_ = fromNs;
        openStepNs_ = stepNs;
        window_ = conns_.size();
        nick_ = std::move(nick);
    }
    // Waves: connection i closes (with a reset) at fromNs + i * stepNs.
    void leave(std::int64_t fromNs, std::int64_t stepNs) {
        leaveStepNs_ = stepNs;
        leaveFromNs_ = fromNs;
    }
    void start() { thread_ = std::thread([this] { loop(); }); }
    std::size_t size() const { return conns_.size(); }
    std::size_t registered() const { return registered_.load(); }
    // Connections closed by the server, and by leave().
    std::size_t cut() const { return cut_.load(); }
    std::size_t gone() const { return gone_.load(); }
    std::uint64_t bytesRead() const { return bytes_.load(); }
    bool failed() const { return failed_.load(); }
    // Chat-load deliveries counted, and their histogram (after stop).
    std::uint64_t delivered() const { return delivered_.load(); }
    const std::vector<std::uint32_t>& histogram() const { return histogram_; }
    // Each client's time from connecting to its UserList (after stop).
    const std::vector<double>& joinMs() const { return joinMs_; }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    enum class State : std::uint8_t { idle, connecting, waitWelcome, waitList, registered, closed, raw };
    struct Conn {
        int fd = -1;
        State state = State::idle;
        std::uint32_t rawBytes = 0;
        std::int64_t nextChatNs = 0;  // a chatter's next line; 0: none
        std::int64_t connectedNs = 0;  // when it began to connect
        bool parsing = true;           // false: registered, dropping bytes until the ramp is over
        proto::FrameReader reader{proto::kFromServerCaps};
    };

    void watch(std::size_t index, std::uint32_t events, int op) {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = index;
        if (epoll_ctl(ep_, op, conns_[index].fd, &ev) != 0) die("epoll_ctl");
    }

    // Whether paced opening or leaving has more to do.
    bool paced() const {
        return (openStepNs_ > 0 && next_ < conns_.size()) || (leaveFromNs_.load() > 0 && left_ < next_);
    }

    void openNext() {
        const std::int64_t now = openStepNs_ > 0 ? nowNs() : 0;
        while (port_ && next_ < conns_.size() && inFlight_ < window_ &&
               (openStepNs_ == 0 || now >= openFromNs_ + static_cast<std::int64_t>(next_) * openStepNs_)) {
            Conn& c = conns_[next_];
            c.fd = connectTo(port_, first_ + next_, true);
            c.state = State::connecting;
            c.connectedNs = nowNs();
            watch(next_, EPOLLIN | EPOLLOUT, EPOLL_CTL_ADD);
            ++next_;
            ++inFlight_;
        }
    }

    void onFrame(Conn& c, std::size_t index, std::string_view command, std::string_view data) {
        if (c.state == State::waitWelcome && command == proto::cmd::welcome) {
            sendAll(c.fd, proto::encodeFrame(proto::cmd::hello, nick_ + std::to_string(first_ + index)));
            c.state = State::waitList;
        } else if (c.state == State::waitList && command == proto::cmd::userList) {
            c.state = State::registered;
            --inFlight_;
            joinMs_.push_back(static_cast<double>(nowNs() - c.connectedNs) / 1e6);
            registered_.fetch_add(1);
            c.parsing = shared_.parsing.load();
        } else if (command == proto::cmd::chat) {
            const auto at = data.find(kTimedLine);
            if (at != std::string_view::npos) return timedLine(data.substr(at + kTimedLine.size()));
            // "probeN: B<round>"
            const auto b = data.find(": B");
            if (b == std::string_view::npos) return;
            if (std::atoi(std::string(data.substr(b + 3)).c_str()) != shared_.round.load()) return;
            shared_.reached(nowNs());
        }
    }

    void timedLine(std::string_view sent) {
        std::int64_t sentNs = 0;
        for (char d : sent) sentNs = sentNs * 10 + (d - '0');
        if (sentNs < shared_.countFromNs.load() || sentNs >= shared_.chatEndNs.load()) return;
        const std::int64_t latency = nowNs() - sentNs;
        ++histogram_[std::min<std::size_t>(kBuckets, static_cast<std::size_t>(std::max<std::int64_t>(0, latency) / kBucketNs))];
        delivered_.fetch_add(1, std::memory_order_relaxed);
    }

    // Chatters send their lines when due; returns ms until the next one.
    int chat() {
        const std::int64_t begin = shared_.chatBeginNs.load();
        if (begin == 0 || chatEvery_ == 0) return 20;
        const std::int64_t period = static_cast<std::int64_t>(1e9 / shared_.chatRate), end = shared_.chatEndNs.load();
        if (chatters_.empty()) {
            // Each chatter starts at a phase of its own within the period.
            for (std::size_t i = 0; i < conns_.size(); ++i)
                if ((first_ + i) % chatEvery_ == 0 && conns_[i].state == State::registered) {
                    conns_[i].nextChatNs = begin + static_cast<std::int64_t>((first_ + i) * 7919 % 1000) * period / 1000;
                    chatters_.push_back(i);
                }
        }
        const std::int64_t now = nowNs();
        std::int64_t next = now + 20'000'000;
        for (std::size_t i : chatters_) {
            Conn& c = conns_[i];
            while (c.nextChatNs <= now && c.nextChatNs < end) {
                const std::int64_t sent = nowNs();
                sendAll(c.fd, proto::encodeFrame(proto::cmd::chat, std::string("L").append(std::to_string(sent))));
                if (sent >= shared_.countFromNs.load() && sent < end) shared_.linesCounted.fetch_add(1);
                c.nextChatNs += period;
            }
            if (c.nextChatNs < end) next = std::min(next, c.nextChatNs);
        }
        return static_cast<int>(std::max<std::int64_t>(0, (next - now) / 1'000'000));
    }

    void leaveDue() {
        const std::int64_t from = leaveFromNs_.load();
        if (from == 0) return;
        const std::int64_t now = nowNs(), step = leaveStepNs_.load();
        for (; left_ < next_ && now >= from + static_cast<std::int64_t>(left_) * step; ++left_) {
            Conn& c = conns_[left_];
            if (c.state == State::closed) continue;
            epoll_ctl(ep_, EPOLL_CTL_DEL, c.fd, nullptr);
            abortiveClose(c.fd);
            c.fd = -1;
            c.state = State::closed;
            gone_.fetch_add(1);
        }
    }

    void loop() {
        pin(0, cpus_);
        static thread_local char buf[1 << 16];
        std::vector<epoll_event> events(512);
        openNext();
        while (!stop_) {
            const int wait = chat();
            const int n = epoll_wait(ep_, events.data(), static_cast<int>(events.size()),
                                     shared_.spin ? 0 : std::min(wait, paced() ? 1 : 20));
            for (int i = 0; i < n; ++i) {
                const std::size_t index = events[static_cast<std::size_t>(i)].data.u64;
                Conn& c = conns_[index];
                if (c.state == State::connecting) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                    if (err != 0) {
                        std::fprintf(stderr, "lobby_load: connect failed: %s\n", std::strerror(err));
                        failed_ = true;
                        c.state = State::closed;
                        continue;
                    }
                    watch(index, EPOLLIN, EPOLL_CTL_MOD);
                    c.state = State::waitWelcome;
                }
                if (!(events[static_cast<std::size_t>(i)].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
                for (;;) {
                    // Bytes dropped unparsed are discarded in the kernel, not copied.
                    const bool dropping = c.state == State::registered && !c.parsing && !shared_.parsing.load();
                    const ssize_t got = dropping ? recv(c.fd, nullptr, 1 << 20, MSG_TRUNC) : recv(c.fd, buf, sizeof buf, 0);
                    if (got > 0) {
                        bytes_.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
                        if (c.state == State::raw) {
                            c.rawBytes += static_cast<std::uint32_t>(got);
                            for (; c.rawBytes >= 30; c.rawBytes -= 30) shared_.reached(nowNs());
                        } else if (dropping) {
                            if (static_cast<std::size_t>(got) < (1u << 20)) break;
                            continue;
                        } else {
                            if (!c.parsing) {
                                // The ramp is over: read frames again from the next marker
                                // on (the marker byte never occurs inside a frame's text).
                                c.reader.reset();
                                c.parsing = true;
                            }
                            c.reader.feed(std::string_view(buf, static_cast<std::size_t>(got)),
                                          [&](std::string_view cmd, std::string_view data) { onFrame(c, index, cmd, data); });
                        }
                        if (static_cast<std::size_t>(got) < sizeof buf) break;
                        continue;
                    }
                    if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
                    if (c.state != State::closed) {
                        if (cut_.fetch_add(1) == 0)  // the first of this thread's
                            std::fprintf(stderr, "lobby_load: client %zu closed by the server\n", first_ + index);
                        failed_ = true;
                        c.state = State::closed;
                        epoll_ctl(ep_, EPOLL_CTL_DEL, c.fd, nullptr);
                    }
                    break;
                }
            }
            openNext();
            leaveDue();
        }
    }

    Shared& shared_;
    std::uint16_t port_;
    std::size_t first_, window_, chatEvery_;
    Cpus cpus_;
    std::vector<Conn> conns_;
    std::vector<std::size_t> chatters_;
    std::size_t next_ = 0, inFlight_ = 0;
    std::string nick_ = "idle";
    std::int64_t openFromNs_ = 0, openStepNs_ = 0;  // paced opening; 0: by the window
    std::atomic<std::int64_t> leaveFromNs_{0}, leaveStepNs_{0};
    std::size_t left_ = 0;  // connections leave() has reached
    std::atomic<std::size_t> cut_{0}, gone_{0};
    int ep_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> registered_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> delivered_{0};
    std::vector<std::uint32_t> histogram_;
    std::vector<double> joinMs_;
};

// ---- the probes: blocking clients on the main thread ----------------------

class Probe {
public:
    Probe(std::uint16_t port, std::size_t index) : fd_(connectTo(port, index, false)) {}
    ~Probe() { abortiveClose(fd_); }
    void send(std::string_view command, std::string_view data) { sendAll(fd_, proto::encodeFrame(command, data)); }
    // Reads until `command` with `data` comes; false after the timeout.
    bool waitFor(std::string_view command, std::optional<std::string_view> data, std::string* got = nullptr,
                 int timeoutMs = 10000) {
        const std::int64_t deadline = nowNs() + static_cast<std::int64_t>(timeoutMs) * 1'000'000;
        for (;;) {
            while (!frames_.empty()) {
                auto f = std::move(frames_.front());
                frames_.pop_front();
                if (f.first == command && (!data || f.second == *data)) {
                    if (got) *got = f.second;
                    return true;
                }
            }
            const std::int64_t left = (deadline - nowNs()) / 1'000'000;
            if (left <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            reader_.feed(std::string_view(buf, static_cast<std::size_t>(n)),
                         [&](std::string_view c, std::string_view d) { frames_.emplace_back(c, d); });
        }
    }
    // Drops what has arrived so far.
    void drain() {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) break;
            char buf[65536];
            if (recv(fd_, buf, sizeof buf, 0) <= 0) break;
        }
        frames_.clear();
        reader_.reset();
    }
    std::string id;

private:
    int fd_;
    proto::FrameReader reader_{proto::kFromServerCaps};
    std::deque<std::pair<std::string, std::string>> frames_;
};

// ---- waves: readers that read steadily -------------------------------------

// An ordinary user of the lobby in the waves mode: it joins, then reads at
// `bytesPerSecond` on a thread of its own, through a small receive buffer
// (so that what it has not read waits at the server, not in its kernel), and
// counts the wave users it sees join and leave (nicknames beginning "wave").
class PacedReader {
public:
    static constexpr int kReceiveBuffer = 16 * 1024;
    static constexpr int kTicksPerSecond = 100;

    PacedReader(std::uint16_t port, std::size_t index, std::size_t bytesPerSecond)
        : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), perTick_(bytesPerSecond / kTicksPerSecond) {
        if (fd_ < 0) die("socket");
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) die("connect");
        // Joined: welcome, Hello, the lists; then paced.
        if (!readUntil(proto::cmd::welcome)) die("reader: no welcome");
        sendAll(fd_, proto::encodeFrame(proto::cmd::hello, std::string("reader") + std::to_string(index)));
        if (!readUntil(proto::cmd::gameList)) die("reader: no gamelist");
        thread_ = std::thread([this] { run(); });
    }
    ~PacedReader() {
        stop_ = true;
        thread_.join();
        abortiveClose(fd_);
    }
    std::size_t joined() const { return joined_.load(); }
    std::size_t left() const { return left_.load(); }
    bool closed() const { return closed_.load(); }
    std::uint64_t bytes() const { return bytes_.load(); }
    std::int64_t lastNs() const { return lastNs_.load(); }

private:
    bool readUntil(std::string_view command) {
        bool found = false;
        while (!found) {
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return false;
            reader_.feed(std::string_view(buf, static_cast<std::size_t>(n)), [&](std::string_view c, std::string_view d) {
                if (found) onFrame(c, d);
                found = found || c == command;
            });
        }
        return true;
    }

    void onFrame(std::string_view command, std::string_view data) {
        if (command == proto::cmd::userIn && data.starts_with("wave")) {
            ids_.insert(std::string(data.substr(data.find('\t') + 1)));
            joined_.fetch_add(1);
        } else if (command == proto::cmd::userLeft && ids_.erase(std::string(data)) > 0) {
            left_.fetch_add(1);
        } else {
            return;
        }
        lastNs_ = nowNs();
    }

    void run() {
        const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        const itimerspec every{{0, 1'000'000'000 / kTicksPerSecond}, {0, 1'000'000'000 / kTicksPerSecond}};
        timerfd_settime(timer, 0, &every, nullptr);
        char buf[65536];
        while (!stop_ && !closed_) {
            pollfd tick{timer, POLLIN, 0};
            std::uint64_t ticks = 0;
            if (poll(&tick, 1, 100) <= 0 || read(timer, &ticks, sizeof ticks) != sizeof ticks) continue;
            // A late tick makes up for the ticks missed: the pace holds on
            // average, also on a busy machine.
            for (std::size_t budget = perTick_ * ticks; budget > 0;) {
                const ssize_t n = recv(fd_, buf, std::min(budget, sizeof buf), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) closed_ = true;
                if (n <= 0) break;
                budget -= static_cast<std::size_t>(n);
                bytes_.fetch_add(static_cast<std::uint64_t>(n));
                reader_.feed(std::string_view(buf, static_cast<std::size_t>(n)),
                             [&](std::string_view c, std::string_view d) { onFrame(c, d); });
            }
        }
        close(timer);
    }

    int fd_;
    std::size_t perTick_;
    proto::FrameReader reader_{proto::kFromServerCaps};
    std::unordered_set<std::string> ids_;  // wave users in
    std::atomic<std::size_t> joined_{0}, left_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::int64_t> lastNs_{0};
    std::atomic<bool> stop_{false}, closed_{false};
    std::thread thread_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// The latency (ms) below which a share p of the histogram's samples lie.
double percentile(const std::vector<std::uint64_t>& histogram, double p) {
    std::uint64_t total = 0;
    for (auto n : histogram) total += n;
    if (total == 0) return 0;
    const auto want = std::min(total - 1, static_cast<std::uint64_t>(p * static_cast<double>(total)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < histogram.size(); ++i) {
        seen += histogram[i];
        if (seen > want) return static_cast<double>((i + 1) * kBucketNs) / 1e6;
    }
    return static_cast<double>(histogram.size() * kBucketNs) / 1e6;
}

struct Settings {
    std::string server = PELGROVE_LOBBY_PATH;
    std::vector<std::size_t> counts = {1000, 10000};
    Cpus serverCpus, clientCpus;
    std::size_t serverThreads = 0;  // 0: the server's own choice (its cores)
    std::size_t threads = 0;        // load client threads; 0: one per client core
    std::size_t window = 512;
    std::size_t probes = 50;
    std::size_t echoSamples = 200;
    std::size_t rounds = 40;
    std::size_t chatters = 500;
    double chatRate = 2;
    double chatSeconds = 10;
    bool spin = false;
    // Waves mode (instead of the measures above): wave sizes to try.
    std::vector<std::size_t> waves;
    std::size_t waveCount = 2;
    double holdSeconds = 4;
    std::size_t readers = 4;
    std::size_t readerRate = 64 * 1024;  // bytes a second
};

// Splits the clients over the load client's threads.
std::vector<std::unique_ptr<Worker>> workersFor(const Settings& s, Shared& shared, std::uint16_t port, std::size_t n,
                                                std::size_t chatterEvery) {
    std::vector<std::unique_ptr<Worker>> workers;
    const std::size_t threads = std::max<std::size_t>(1, s.threads);
    const std::size_t perThread = (n + threads - 1) / threads;
    for (std::size_t t = 0; t < threads; ++t) {
        const std::size_t first = t * perThread;
        const std::size_t count = first < n ? std::min(perThread, n - first) : 0;
        Cpus cpus;
        if (!s.clientCpus.empty()) cpus = {s.clientCpus[t % s.clientCpus.size()]};
        workers.push_back(std::make_unique<Worker>(shared, port, first, count, s.window / threads, chatterEvery, cpus));
    }
    return workers;
}

// Waits until `round` has reached all n readers; the time from sentNs to the
// last of them, and the mean, in ms.
std::pair<double, double> awaitRound(Shared& shared, std::size_t n, std::int64_t sent) {
    const std::int64_t deadline = sent + 10'000'000'000;
    while (shared.received.load() < n && nowNs() < deadline) std::this_thread::yield();
    if (shared.received.load() < n) die("a round did not reach every reader");
    return {static_cast<double>(shared.lastNs.load() - sent) / 1e6,
            static_cast<double>(shared.sumNs.load()) / static_cast<double>(n) / 1e6};
}

void startRound(Shared& shared, int round, std::int64_t sent) {
    shared.received = 0;
    shared.lastNs = 0;
    shared.sumNs = 0;
    shared.sentNs = sent;
    shared.round = round;
}

// The sending side of the floor, a process of its own on one of the
// server's cores (as the server is one): it accepts n connections, then on
// each request from the pipe sends 30 bytes to each and answers with the
// time it began and the time the loop took.
struct FloorSender {
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    std::uint16_t port = 0;

    FloorSender(std::size_t n, const Cpus& cpus) {
        int down[2], up[2];
        if (pipe2(down, O_CLOEXEC) != 0 || pipe2(up, O_CLOEXEC) != 0) die("pipe");
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 4096) != 0)
            die("listen");
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            pin(0, cpus);
            serve(listener, n, down[0], up[1]);
            _exit(0);
        }
        close(listener);
        close(down[0]);
        close(up[1]);
        toChild = down[1];
        fromChild = up[0];
    }
    ~FloorSender() {
        close(toChild);  // the child ends on end of file
        close(fromChild);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    // Waits until all n are accepted.
    void ready() {
        char c;
        if (read(fromChild, &c, 1) != 1) die("the floor's sender did not start");
    }
    // One round: when it began, and how long the loop took (ns).
    std::pair<std::int64_t, std::int64_t> round() {
        if (write(toChild, "r", 1) != 1) die("floor: write");
        std::int64_t times[2];
        if (read(fromChild, times, sizeof times) != sizeof times) die("floor: read");
        return {times[0], times[1]};
    }

    static void serve(int listener, std::size_t n, int requests, int answers) {
        std::vector<int> fds;
        for (std::size_t i = 0; i < n; ++i) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) _exit(1);
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            const int sndbuf = tuning::kSocketSendBufferBytes;
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
            fds.push_back(fd);
        }
        if (write(answers, "a", 1) != 1) _exit(1);
        const char message[30] = "a line of thirty bytes, sent.";
        for (char c; read(requests, &c, 1) == 1;) {
            const std::int64_t begin = nowNs();
            for (int fd : fds) ::send(fd, message, sizeof message, MSG_NOSIGNAL | MSG_DONTWAIT);
            const std::int64_t times[2] = {begin, nowNs() - begin};
            if (write(answers, times, sizeof times) != sizeof times) _exit(1);
        }
        for (int fd : fds) abortiveClose(fd);
    }
};

// The one-core floor: a loop of one 30-byte send to each of n loopback
// sockets, on the first of the server's cores, to the moment the last of
// them has been read (median ms), and the loop alone.
std::pair<double, double> measureFloor(const Settings& s, std::size_t n) {
    FloorSender sender(n, s.serverCpus.empty() ? Cpus{} : Cpus{s.serverCpus.front()});
    Shared shared;
    shared.spin = s.spin;
    auto readers = workersFor(s, shared, 0, 0, 0);
    for (std::size_t i = 0; i < n; ++i) readers[i % readers.size()]->addRaw(connectTo(sender.port, i, false));
    sender.ready();
    for (auto& r : readers) r->start();
    std::vector<double> toLast, loop;
    for (std::size_t r = 0; r < s.rounds; ++r) {
        startRound(shared, static_cast<int>(r), 0);
        const auto [begin, took] = sender.round();
        shared.sentNs = begin;
        toLast.push_back(awaitRound(shared, n, begin).first);
        loop.push_back(static_cast<double>(took) / 1e6);
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(toLast.back() * 1000)) + 20ms);
    }
    return {percentile(toLast, 0.5), percentile(loop, 0.5)};
}

void runOnce(const Settings& s, std::size_t n) {
    const std::size_t total = n + s.probes;
    allowFiles(total + 64);
    const auto [floorMs, floorLoopMs] = measureFloor(s, n);

    ServerProcess server(s.server, total + 16, s.serverCpus, s.serverThreads);
    std::this_thread::sleep_for(100ms);
    const std::size_t rssBefore = server.rss();

    // Registrations.
    Shared shared;
    shared.spin = s.spin;
    shared.chatRate = s.chatRate;
    const std::size_t chatterEvery = s.chatters > 0 && s.chatters <= n ? n / s.chatters : 0;
    auto workers = workersFor(s, shared, server.port, n, chatterEvery);
    const std::int64_t cpu0 = server.cpuNs(), clientCpu0 = cpuNsOfSelf();
    const std::int64_t t0 = nowNs();
    for (auto& w : workers) w->start();
    auto registered = [&] {
        std::size_t sum = 0;
        for (auto& w : workers) sum += w->registered();
        return sum;
    };
    auto failed = [&] { return std::any_of(workers.begin(), workers.end(), [](auto& w) { return w->failed(); }); };
    while (registered() < n) {
        if (failed()) die("a client failed while registering");
        if (nowNs() - t0 > 120'000'000'000) die(std::string("registration timed out at ") + std::to_string(registered()));
        std::this_thread::sleep_for(200us);
    }
    const double regSeconds = static_cast<double>(nowNs() - t0) / 1e9;
    const double regCpuUs = static_cast<double>(server.cpuNs() - cpu0) / 1e3 / static_cast<double>(n);
    const double regClientCores = static_cast<double>(cpuNsOfSelf() - clientCpu0) / 1e9 / regSeconds;

    // Quiet: every client has read all that was sent to it.
    auto bytes = [&] {
        std::uint64_t sum = 0;
        for (auto& w : workers) sum += w->bytesRead();
        return sum;
    };
    for (std::uint64_t last = bytes();;) {
        std::this_thread::sleep_for(300ms);
        const std::uint64_t now = bytes();
        if (now == last) break;
        last = now;
    }
    std::this_thread::sleep_for(1s);  // settled: what an idle server holds
    const std::size_t rssIdle = server.rss();
    shared.parsing = true;

    // Probes.
    std::vector<std::unique_ptr<Probe>> probes;
    for (std::size_t i = 0; i < s.probes; ++i) {
        probes.push_back(std::make_unique<Probe>(server.port, n + i));
        Probe& p = *probes.back();
        if (!p.waitFor(proto::cmd::welcome, std::nullopt, &p.id)) die("probe: no welcome");
        p.send(proto::cmd::hello, std::string("probe") + std::to_string(i));
        if (!p.waitFor(proto::cmd::gameList, std::nullopt)) die("probe: no gamelist");
    }
    std::this_thread::sleep_for(200ms);
    for (auto& p : probes) p->drain();

    // Broadcast rounds: one chat line from a probe to all.
    std::vector<double> toAllMs, meanMs;
    for (std::size_t r = 0; r < s.rounds && !probes.empty(); ++r) {
        Probe& p = *probes[r % probes.size()];
        const std::int64_t sent = nowNs();
        startRound(shared, static_cast<int>(r), sent);
        p.send(proto::cmd::chat, std::string("B") + std::to_string(r));
        const auto [last, mean] = awaitRound(shared, n, sent);
        toAllMs.push_back(last);
        meanMs.push_back(mean);
        shared.round = -1;
        for (auto& q : probes) q->drain();
        // One line at a time on an otherwise idle lobby.
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(last * 1000)) + 20ms);
    }

    // Echo: a private message to itself.
    std::vector<double> echoUs;
    for (std::size_t i = 0; i < s.echoSamples && !probes.empty(); ++i) {
        Probe& p = *probes[i % probes.size()];
        const std::string data = p.id + '\0' + std::string("echo") + std::to_string(i);
        const std::int64_t sent = nowNs();
        p.send(proto::cmd::privateMessage, data);
        if (!p.waitFor(proto::cmd::privateMessage, data)) die("echo lost");
        echoUs.push_back(static_cast<double>(nowNs() - sent) / 1e3);
    }
    probes.clear();  // they would not read the chat load

    // Chat load.
    std::vector<std::uint64_t> latency(kBuckets + 1);
    std::uint64_t delivered = 0, expected = 0;
    double chatServerCores = 0, chatClientCores = 0;
    if (chatterEvery > 0 && s.chatSeconds > 0) {
        const std::int64_t begin = nowNs() + 50'000'000;
        const auto warm = static_cast<std::int64_t>(std::min(1.0, s.chatSeconds / 4) * 1e9);
        shared.countFromNs = begin + warm;
        shared.chatEndNs = begin + static_cast<std::int64_t>(s.chatSeconds * 1e9);
        shared.chatBeginNs = begin;
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(shared.countFromNs.load())));
        const std::int64_t serverCpu = server.cpuNs(), clientCpu = cpuNsOfSelf(), from = nowNs();
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(shared.chatEndNs.load())));
        const double wall = static_cast<double>(nowNs() - from);
        chatServerCores = static_cast<double>(server.cpuNs() - serverCpu) / wall;
        chatClientCores = static_cast<double>(cpuNsOfSelf() - clientCpu) / wall;
        expected = shared.linesCounted.load() * n;
        auto got = [&] {
            std::uint64_t sum = 0;
            for (auto& w : workers) sum += w->delivered();
            return sum;
        };
        const std::int64_t deadline = nowNs() + 10'000'000'000;
        while (got() < expected && nowNs() < deadline) std::this_thread::sleep_for(10ms);
    }
    if (failed()) die("an idle client was closed");
    for (auto& w : workers) w->stop();
    std::vector<double> joinMs;
    for (auto& w : workers) {
        joinMs.insert(joinMs.end(), w->joinMs().begin(), w->joinMs().end());
        delivered += w->delivered();
        for (std::size_t i = 0; i < latency.size(); ++i) latency[i] += w->histogram()[i];
    }

    const double perClient = static_cast<double>(rssIdle) - static_cast<double>(rssBefore);
    std::printf("N=%zu (server on cores %s, load client on cores %s)\n", n, cpusText(s.serverCpus).c_str(),
                cpusText(s.clientCpus).c_str());
    std::printf("  one-core floor, a 30-byte send to each: to the last reader p50 %.2f ms (the loop alone %.2f ms)\n",
                floorMs, floorLoopMs);
    if (!toAllMs.empty())
        std::printf("  line to all: p50 %.2f ms (%.2f of the floor), p90 %.2f ms, mean per client %.2f ms\n",
                    percentile(toAllMs, 0.5), percentile(toAllMs, 0.5) / floorMs, percentile(toAllMs, 0.9),
                    percentile(meanMs, 0.5));
    std::printf("  registrations %.0f/s (%.2f s; each from connecting to its UserList p50 %.1f ms, p99 %.1f ms; server "
                "CPU %.0f us each, load client %.1f cores); memory %.0f B per idle client (RSS %.1f -> %.1f MiB)\n",
                static_cast<double>(n) / regSeconds, regSeconds, percentile(joinMs, 0.5), percentile(joinMs, 0.99),
                regCpuUs, regClientCores, perClient / static_cast<double>(n),
                static_cast<double>(rssBefore) / 1048576.0, static_cast<double>(rssIdle) / 1048576.0);
    if (!echoUs.empty())
        std::printf("  echo p50 %.0f us, p99 %.0f us\n", percentile(echoUs, 0.5), percentile(echoUs, 0.99));
    if (expected > 0)
        std::printf("  chat load, %zu chatters x %.1f lines/s into %zu users: delivery p50 %.1f ms, p99 %.1f ms, "
                    "p99.9 %.1f ms, max %.1f ms; %llu of %llu delivered; server %.1f cores, load client %.1f cores\n",
                    n / chatterEvery, s.chatRate, n, percentile(latency, 0.5), percentile(latency, 0.99),
                    percentile(latency, 0.999), percentile(latency, 1.0), static_cast<unsigned long long>(delivered),
                    static_cast<unsigned long long>(expected), chatServerCores, chatClientCores);
    std::fflush(stdout);
}

// The waves mode, for one wave size w: --readers ordinary users reading
// steadily at --reader-rate; then --wave-count waves of w users, each wave
// connecting within one second and saying Hello (each reads and drops all it
// gets), the next once the last has its lists; after --hold seconds they
// leave, the newest wave first, each within one second. Every reader must
// stay and see every wave user join and leave.
bool runWaves(const Settings& s, std::size_t w) {
    const std::size_t users = s.waveCount * w;
    allowFiles(users + s.readers + 64);
    ServerProcess server(s.server, users + s.readers + 16, s.serverCpus, s.serverThreads);
    std::this_thread::sleep_for(100ms);
    const std::size_t rssBefore = server.rss();
    std::vector<std::unique_ptr<PacedReader>> readers;
    for (std::size_t r = 0; r < s.readers; ++r)
        readers.push_back(std::make_unique<PacedReader>(server.port, users + r, s.readerRate));

    // Nicknames of 28 bytes and more, as long as many real ones.
    Shared shared;  // wave users drop what they get unparsed
    std::vector<std::vector<std::unique_ptr<Worker>>> waves;
    std::vector<double> registerSeconds;
    auto count = [](const std::vector<std::unique_ptr<Worker>>& wave, auto what) {
        std::size_t sum = 0;
        for (auto& worker : wave) sum += ((*worker).*what)();
        return sum;
    };
    for (std::size_t k = 0; k < s.waveCount; ++k) {
        auto wave = workersFor(s, shared, server.port, w, 0);
        const std::int64_t begin = nowNs() + 10'000'000;
        std::string nick = "wave" + std::to_string(k) + "-";
        nick.resize(22, 'x');  // and the number
        for (auto& worker : wave) {
            if (worker->size() > 0)
                worker->paceOpening(begin, 1'000'000'000 / static_cast<std::int64_t>(worker->size()), nick);
            worker->start();
        }
        while (count(wave, &Worker::registered) + count(wave, &Worker::cut) < w) {
            if (nowNs() - begin > 120'000'000'000) die("wave " + std::to_string(k + 1) + " did not register");
            std::this_thread::sleep_for(1ms);
        }
        registerSeconds.push_back(static_cast<double>(nowNs() - begin) / 1e9);
        waves.push_back(std::move(wave));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::int64_t>(s.holdSeconds * 1000)));
    for (std::size_t k = s.waveCount; k-- > 0;) {
        const std::int64_t begin = nowNs() + 10'000'000;
        for (auto& worker : waves[k])
            if (worker->size() > 0) worker->leave(begin, 1'000'000'000 / static_cast<std::int64_t>(worker->size()));
        while (count(waves[k], &Worker::gone) + count(waves[k], &Worker::cut) < w) std::this_thread::sleep_for(1ms);
    }
    const std::int64_t allLeft = nowNs();
    std::size_t cut = 0;
    for (auto& wave : waves) cut += count(wave, &Worker::cut);

    // Every reader sees them all leave (or is closed), at its pace.
    const std::int64_t deadline = allLeft + static_cast<std::int64_t>(1e9 * (60.0 + 100.0 * static_cast<double>(users) /
                                                                               static_cast<double>(s.readerRate)));
    auto done = [&](const PacedReader& r) { return r.closed() || r.left() >= users; };
    while (!std::all_of(readers.begin(), readers.end(), [&](auto& r) { return done(*r); }) && nowNs() < deadline)
        std::this_thread::sleep_for(10ms);
    std::size_t kept = 0;
    std::uint64_t bytes = 0;
    double lastSeconds = 0;
    for (auto& r : readers) {
        const bool whole = !r->closed() && r->joined() >= users && r->left() >= users;
        kept += whole;
        bytes = std::max(bytes, r->bytes());
        if (whole) lastSeconds = std::max(lastSeconds, static_cast<double>(r->lastNs() - allLeft) / 1e9);
    }
    const std::size_t rssPeak = server.peakRss(), rssAfter = server.rss();

    std::printf("waves: %zu x %zu users joining within 1 s each (server on cores %s, load client on cores %s)\n",
                s.waveCount, w, cpusText(s.serverCpus).c_str(), cpusText(s.clientCpus).c_str());
    std::printf("  registered in");
    for (double seconds : registerSeconds) std::printf(" %.2f s", seconds);
    std::printf("; held %.1f s; left newest first, each within 1 s; wave users closed by the server: %zu\n",
                s.holdSeconds, cut);
    std::printf("  readers at %zu KiB/s kept: %zu of %zu (each took up to %.2f MB; the last leave seen %.1f s after "
                "the last left)\n",
                s.readerRate / 1024, kept, readers.size(), static_cast<double>(bytes) / 1e6, lastSeconds);
    std::printf("  server RSS: %.1f MiB before, peak %.1f MiB, %.1f MiB after\n", static_cast<double>(rssBefore) / 1048576.0,
                static_cast<double>(rssPeak) / 1048576.0, static_cast<double>(rssAfter) / 1048576.0);
    std::fflush(stdout);
    return kept == readers.size();
}

void usage() {
    std::printf(
        "Usage: lobby_load [--server PATH] [--clients N[,N...]] [--server-cpus LIST] [--client-cpus LIST]\n"
        "                  [--server-threads T] [--threads T] [--window W] [--probes P] [--echo S]\n"
        "                  [--rounds R] [--chatters C] [--chat-rate L] [--chat-seconds S] [--spin]\n"
        "For each N: the one-core floor, then on a fresh pelgrove-lobby (default: the one built beside\n"
        "it) registrations per second, server memory per idle client, the time for a chat line to\n"
        "reach all N clients, echo latency, and delivery under chat load.\n"
        "Defaults: --clients 1000,10000; the server on the first two thirds of the cores this process\n"
        "may use and the load client (one thread per core) on the rest; --window 512 --probes 50\n"
        "--echo 200 --rounds 40 --chatters 500 --chat-rate 2 --chat-seconds 10 (--chatters 0: no chat\n"
        "load). LIST: cores as 0-9,12. --spin: the client threads poll without sleeping.\n"
        "\n"
        "       lobby_load --waves W[,W...] [--wave-count K] [--hold S] [--readers R] [--reader-rate B]\n"
        "                  [--server PATH] [--server-cpus LIST] [--client-cpus LIST] [--server-threads T]\n"
        "                  [--threads T]\n"
        "For each W, on a fresh pelgrove-lobby: R ordinary users reading steadily at B bytes a second,\n"
        "then K waves of W users, each wave joining within one second, held S seconds, then leaving\n"
        "newest first, each wave within one second. Tells whether every reader stayed and saw every\n"
        "join and leave, and the server's memory; at the end the largest W that kept every reader.\n"
        "Defaults: --wave-count 2 --hold 4 --readers 4 --reader-rate 65536.\n");
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg == "--server") {
            s.server = value();
        } else if (arg == "--clients") {
            s.counts.clear();
            std::stringstream list(value());
            for (std::string item; std::getline(list, item, ',');) s.counts.push_back(std::stoul(item));
        } else if (arg == "--server-cpus") {
            s.serverCpus = parseCpus(value());
        } else if (arg == "--client-cpus") {
            s.clientCpus = parseCpus(value());
        } else if (arg == "--server-threads") {
            s.serverThreads = std::stoul(value());
        } else if (arg == "--threads") {
            s.threads = std::stoul(value());
        } else if (arg == "--window") {
            s.window = std::stoul(value());
        } else if (arg == "--probes") {
            s.probes = std::stoul(value());
        } else if (arg == "--echo") {
            s.echoSamples = std::stoul(value());
        } else if (arg == "--rounds") {
            s.rounds = std::max<std::size_t>(1, std::stoul(value()));
        } else if (arg == "--chatters") {
            s.chatters = std::stoul(value());
        } else if (arg == "--chat-rate") {
            s.chatRate = std::stod(value());
        } else if (arg == "--chat-seconds") {
            s.chatSeconds = std::stod(value());
        } else if (arg == "--spin") {
            s.spin = true;
        } else if (arg == "--waves") {
            std::stringstream list(value());
            for (std::string item; std::getline(list, item, ',');) s.waves.push_back(std::stoul(item));
        } else if (arg == "--wave-count") {
            s.waveCount = std::max<std::size_t>(1, std::stoul(value()));
        } else if (arg == "--hold") {
            s.holdSeconds = std::stod(value());
        } else if (arg == "--readers") {
            s.readers = std::max<std::size_t>(1, std::stoul(value()));
        } else if (arg == "--reader-rate") {
            s.readerRate = std::max<std::size_t>(PacedReader::kTicksPerSecond, std::stoul(value()));
        } else {
            usage();
            return 2;
        }
    }
    if (s.serverCpus.empty() && s.clientCpus.empty()) {
        cpu_set_t set;
        sched_getaffinity(0, sizeof set, &set);
        Cpus all;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) all.push_back(c);
        if (all.size() >= 3) {
            const std::size_t server = (all.size() * 2 + 2) / 3;
            s.serverCpus.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(server));
            s.clientCpus.assign(all.begin() + static_cast<std::ptrdiff_t>(server), all.end());
        }
    }
    if (s.threads == 0) s.threads = std::max<std::size_t>(1, s.clientCpus.size());
    pin(0, s.clientCpus);
    std::printf("lobby_load: server %s\n", s.server.c_str());
    if (!s.waves.empty()) {
        std::size_t largest = 0;
        for (std::size_t w : s.waves)
            if (runWaves(s, w)) largest = std::max(largest, w);
        std::printf("largest wave that kept every reader: %zu x %zu users\n", s.waveCount, largest);
        return 0;
    }
    for (std::size_t n : s.counts) runOnce(s, n);
    return 0;
}
