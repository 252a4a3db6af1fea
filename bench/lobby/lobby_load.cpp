// Load client of the lobby server (C++, epoll, no Qt). For each N asked for
// it starts a fresh pelgrove-lobby on loopback, then measures:
//  - registrations per second: N clients connect and say Hello, at most
//    --window of them under way at once, until each has its UserList;
//  - server memory per idle client: the server's resident memory with the N
//    clients registered and quiet, less the memory before them, over N;
//  - echo latency: a probe client's private message to itself, there and
//    back (the server holding N idle clients);
//  - broadcast: a probe's chat line, from sending to the moment the last of
//    the N clients has read it (median and 90th percentile over the rounds),
//    and the mean over all clients of their own delivery time.
// The N clients are spread over --threads epoll threads; the probes run on
// the main thread. Usage: lobby_load --help.
#include "lobby/protocol/commands.h"
#include "lobby/protocol/frame.h"
#include "lobby/protocol/limits.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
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
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace proto = pelgrove::protocol;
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

void raiseFileLimit() {
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
}

std::size_t fileLimit() {
    rlimit rl{};
    getrlimit(RLIMIT_NOFILE, &rl);
    return static_cast<std::size_t>(rl.rlim_cur);
}

// ---- the server under test ------------------------------------------------

struct ServerProcess {
    pid_t pid = -1;
    int out = -1;
    std::uint16_t port = 0;
    std::thread drain;

    ServerProcess(const std::string& path, std::size_t maxClients) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) die("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            const std::string mc = std::to_string(maxClients);
            execl(path.c_str(), path.c_str(), "--port", "0", "--bind", "127.0.0.1", "--quiet", "--max-clients",
                  mc.c_str(), "--max-per-address", mc.c_str(), static_cast<char*>(nullptr));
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
    // CPU time the server has used, in nanoseconds (/proc/PID/schedstat).
    std::int64_t cpuNs() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
        std::int64_t ns = 0;
        stat >> ns;
        return ns;
    }
    // Resident memory in bytes.
    std::size_t rss() const {
        std::ifstream status(std::string("/proc/") + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
        return 0;
    }
};

int connectTo(std::uint16_t port, bool nonBlocking) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) die("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) die("connect");
    int one = 1;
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

// ---- the idle clients: epoll threads --------------------------------------

// The broadcast round under way: workers count the clients that have read it.
struct Round {
    std::atomic<int> number{-1};
    std::atomic<std::int64_t> sentNs{0};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> lastNs{0};
    std::atomic<std::int64_t> sumNs{0};
};

class Worker {
public:
    Worker(std::uint16_t port, std::size_t first, std::size_t count, std::size_t window, Round& round, bool spin)
        : port_(port), first_(first), window_(std::max<std::size_t>(window, 1)), spin_(spin), round_(round), conns_(count) {
        ep_ = epoll_create1(EPOLL_CLOEXEC);
        if (ep_ < 0) die("epoll_create1");
    }
    ~Worker() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto& c : conns_)
            if (c.fd >= 0) close(c.fd);
        close(ep_);
    }
    void start() { thread_ = std::thread([this] { loop(); }); }
    std::size_t registered() const { return registered_.load(); }
    std::uint64_t bytesRead() const { return bytes_.load(); }
    bool failed() const { return failed_.load(); }

private:
    enum class State : std::uint8_t { idle, connecting, waitWelcome, waitList, registered, closed };
    struct Conn {
        int fd = -1;
        State state = State::idle;
        proto::FrameReader reader{proto::kFromServerCaps};
    };

    void openNext() {
        while (next_ < conns_.size() && inFlight_ < window_) {
            Conn& c = conns_[next_];
            c.fd = connectTo(port_, true);
            c.state = State::connecting;
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLOUT;
            ev.data.u64 = next_;
            if (epoll_ctl(ep_, EPOLL_CTL_ADD, c.fd, &ev) != 0) die("epoll_ctl");
            ++next_;
            ++inFlight_;
        }
    }

    void onFrame(Conn& c, std::size_t index, std::string_view command, std::string_view data) {
        if (c.state == State::waitWelcome && command == proto::cmd::welcome) {
            sendAll(c.fd, proto::encodeFrame(proto::cmd::hello, std::string("idle") + std::to_string(first_ + index)));
            c.state = State::waitList;
        } else if (c.state == State::waitList && command == proto::cmd::userList) {
            c.state = State::registered;
            --inFlight_;
            registered_.fetch_add(1);
        } else if (command == proto::cmd::chat) {
            // "probeN: B<round>"
            const auto at = data.find(": B");
            if (at == std::string_view::npos) return;
            const int number = std::atoi(std::string(data.substr(at + 3)).c_str());
            if (number != round_.number.load()) return;
            const std::int64_t t = nowNs();
            std::int64_t last = round_.lastNs.load();
            while (t > last && !round_.lastNs.compare_exchange_weak(last, t)) {
            }
            round_.sumNs.fetch_add(t - round_.sentNs.load());
            round_.received.fetch_add(1);
        }
    }

    void loop() {
        static thread_local char buf[1 << 16];
        std::vector<epoll_event> events(512);
        openNext();
        while (!stop_) {
            const int n = epoll_wait(ep_, events.data(), static_cast<int>(events.size()), spin_ ? 0 : 20);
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
                    epoll_event ev{};
                    ev.events = EPOLLIN;
                    ev.data.u64 = index;
                    epoll_ctl(ep_, EPOLL_CTL_MOD, c.fd, &ev);
                    c.state = State::waitWelcome;
                }
                if (!(events[static_cast<std::size_t>(i)].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
                for (;;) {
                    const ssize_t got = recv(c.fd, buf, sizeof buf, 0);
                    if (got > 0) {
                        bytes_.fetch_add(static_cast<std::uint64_t>(got), std::memory_order_relaxed);
                        c.reader.feed(std::string_view(buf, static_cast<std::size_t>(got)),
                                      [&](std::string_view cmd, std::string_view data) { onFrame(c, index, cmd, data); });
                        if (static_cast<std::size_t>(got) < sizeof buf) break;
                        continue;
                    }
                    if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
                    if (c.state != State::closed) {
                        std::fprintf(stderr, "lobby_load: client %zu closed by the server\n", first_ + index);
                        failed_ = true;
                        c.state = State::closed;
                        epoll_ctl(ep_, EPOLL_CTL_DEL, c.fd, nullptr);
                    }
                    break;
                }
            }
            openNext();
        }
    }

    std::uint16_t port_;
    std::size_t first_, window_;
    bool spin_;
    Round& round_;
    std::vector<Conn> conns_;
    std::size_t next_ = 0, inFlight_ = 0;
    int ep_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> registered_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> failed_{false};
};

// ---- the probes: blocking clients on the main thread ----------------------

class Probe {
public:
    explicit Probe(std::uint16_t port) : fd_(connectTo(port, false)) {}
    ~Probe() { close(fd_); }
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

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

struct Settings {
    std::string server = PELGROVE_LOBBY_PATH;
    std::vector<std::size_t> counts = {1000, 10000};
    std::size_t threads = 4;
    std::size_t window = 512;
    std::size_t probes = 50;
    std::size_t echoSamples = 200;
    std::size_t rounds = 40;
    bool spin = false;
};

void runOnce(const Settings& s, std::size_t n) {
    const std::size_t total = n + s.probes;
    if (total + 64 > fileLimit()) {
        std::fprintf(stderr, "lobby_load: %zu clients need more open files than the limit %zu\n", total, fileLimit());
        std::exit(1);
    }
    ServerProcess server(s.server, total + 16);
    std::this_thread::sleep_for(100ms);
    const std::size_t rssBefore = server.rss();

    // Registrations.
    Round round;
    std::vector<std::unique_ptr<Worker>> workers;
    const std::size_t perThread = (n + s.threads - 1) / s.threads;
    for (std::size_t first = 0; first < n; first += perThread) {
        const std::size_t count = std::min(perThread, n - first);
        workers.push_back(std::make_unique<Worker>(server.port, first, count, s.window / s.threads, round, s.spin));
    }
    const std::int64_t cpu0 = server.cpuNs();
    const std::int64_t t0 = nowNs();
    for (auto& w : workers) w->start();
    auto registered = [&] {
        std::size_t sum = 0;
        for (auto& w : workers) sum += w->registered();
        return sum;
    };
    auto failed = [&] {
        return std::any_of(workers.begin(), workers.end(), [](auto& w) { return w->failed(); });
    };
    while (registered() < n) {
        if (failed()) die("a client failed while registering");
        if (nowNs() - t0 > 120'000'000'000) die(std::string("registration timed out at ") + std::to_string(registered()));
        std::this_thread::sleep_for(200us);
    }
    const double regSeconds = static_cast<double>(nowNs() - t0) / 1e9;
    const double regCpuUs = static_cast<double>(server.cpuNs() - cpu0) / 1e3 / static_cast<double>(n);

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

    // Probes.
    std::vector<std::unique_ptr<Probe>> probes;
    for (std::size_t i = 0; i < s.probes; ++i) {
        probes.push_back(std::make_unique<Probe>(server.port));
        Probe& p = *probes.back();
        if (!p.waitFor(proto::cmd::welcome, std::nullopt, &p.id)) die("probe: no welcome");
        p.send(proto::cmd::hello, std::string("probe") + std::to_string(i));
        if (!p.waitFor(proto::cmd::gameList, std::nullopt)) die("probe: no gamelist");
    }
    std::this_thread::sleep_for(200ms);
    for (auto& p : probes) p->drain();

    // Broadcast rounds: one chat line from a probe to all.
    std::vector<double> toAllMs, meanMs;
    std::int64_t broadcastCpuNs = 0;
    for (std::size_t r = 0; r < s.rounds; ++r) {
        Probe& p = *probes[r % probes.size()];
        round.received = 0;
        round.lastNs = 0;
        round.sumNs = 0;
        round.number = static_cast<int>(r);
        const std::int64_t cpuBefore = server.cpuNs();
        const std::int64_t sent = nowNs();
        round.sentNs = sent;
        p.send(proto::cmd::chat, std::string("B") + std::to_string(r));
        const std::int64_t deadline = sent + 10'000'000'000;
        while (round.received.load() < n && nowNs() < deadline) std::this_thread::yield();
        if (round.received.load() < n) die(std::string("broadcast round ") + std::to_string(r) + " incomplete");
        broadcastCpuNs += server.cpuNs() - cpuBefore;
        toAllMs.push_back(static_cast<double>(round.lastNs.load() - sent) / 1e6);
        meanMs.push_back(static_cast<double>(round.sumNs.load()) / static_cast<double>(n) / 1e6);
        round.number = -1;
        for (auto& q : probes) q->drain();
        // One line at a time on an otherwise idle lobby: a pause longer than
        // the write-out and its hold, so that the server holds nothing back.
        std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(toAllMs.back() * 1000 * (1 + proto::kHeldWriteOutFactor))) + 20ms);
    }

    // Echo: a private message to itself.
    std::vector<double> echoUs;
    for (std::size_t i = 0; i < s.echoSamples; ++i) {
        Probe& p = *probes[i % probes.size()];
        const std::string data = p.id + '\0' + std::string("echo") + std::to_string(i);
        const std::int64_t sent = nowNs();
        p.send(proto::cmd::privateMessage, data);
        if (!p.waitFor(proto::cmd::privateMessage, data)) die("echo lost");
        echoUs.push_back(static_cast<double>(nowNs() - sent) / 1e3);
    }
    if (failed()) die("an idle client was closed");

    const double perClient = static_cast<double>(rssIdle) - static_cast<double>(rssBefore);
    const double lineCpuUs = s.rounds ? static_cast<double>(broadcastCpuNs) / 1e3 / static_cast<double>(s.rounds * n) : 0;
    std::printf("N=%-6zu registrations %6.0f/s (%.2f s, server CPU %.0f us each) | memory %5.0f B/idle client "
                "(RSS %.1f -> %.1f MiB) | echo p50 %4.0f us p99 %4.0f us | line to all: p50 %6.2f ms p90 %6.2f ms, "
                "mean per client %5.2f ms, server CPU %.2f us per client\n",
                n, static_cast<double>(n) / regSeconds, regSeconds, regCpuUs, perClient / static_cast<double>(n),
                static_cast<double>(rssBefore) / 1048576.0, static_cast<double>(rssIdle) / 1048576.0,
                percentile(echoUs, 0.5), percentile(echoUs, 0.99), percentile(toAllMs, 0.5), percentile(toAllMs, 0.9),
                percentile(meanMs, 0.5), lineCpuUs);
    std::fflush(stdout);
    probes.clear();
    workers.clear();
}

void usage() {
    std::printf(
        "Usage: lobby_load [--server PATH] [--clients N[,N...]] [--threads T] [--window W]\n"
        "                  [--probes P] [--echo S] [--rounds R] [--spin]\n"
        "Starts a fresh pelgrove-lobby (default: the one built beside it) for each N and\n"
        "measures registrations per second, server memory per idle client, echo latency\n"
        "and the time for one chat line to reach all N clients. Defaults: --clients\n"
        "1000,10000 --threads 4 --window 512 --probes 50 --echo 200 --rounds 40.\n"
        "--spin: the client threads poll without sleeping, so that the time measured is\n"
        "less the wake-ups of the load client's own threads.\n");
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    raiseFileLimit();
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
        } else if (arg == "--threads") {
            s.threads = std::max<std::size_t>(1, std::stoul(value()));
        } else if (arg == "--window") {
            s.window = std::stoul(value());
        } else if (arg == "--probes") {
            s.probes = std::max<std::size_t>(1, std::stoul(value()));
        } else if (arg == "--echo") {
            s.echoSamples = std::stoul(value());
        } else if (arg == "--spin") {
            s.spin = true;
        } else if (arg == "--rounds") {
            s.rounds = std::stoul(value());
        } else {
            usage();
            return 2;
        }
    }
    std::printf("lobby_load: server %s, open-file limit %zu\n", s.server.c_str(), fileLimit());
    for (std::size_t n : s.counts) runOnce(s, n);
    return 0;
}
