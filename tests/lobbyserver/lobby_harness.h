#pragma once
// Black-box harness for the lobby server: the real pelgrove-lobby program,
// started on loopback with --port 0 (it logs "listening on port N"), and
// scripted clients that speak command frames through the codec. Every wait
// has a timeout; nothing sleeps.

#include "protocol/frame.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef PELGROVE_LOBBY_PATH
#error "PELGROVE_LOBBY_PATH must name the built pelgrove-lobby"
#endif

namespace lobbytest {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

inline constexpr Millis kWait = 5000ms;  // the longest any step may take

inline std::string lobbyPath() {
    if (const char* env = std::getenv("PELGROVE_LOBBY")) return env;
    return PELGROVE_LOBBY_PATH;
}

// Runs a program with stdout and stderr captured by a reader thread, so that
// the program never blocks on a full pipe.
class Process {
public:
    explicit Process(std::vector<std::string> argv) {
        int pipefd[2];
        if (pipe2(pipefd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(pipefd[1], STDOUT_FILENO);
            dup2(pipefd[1], STDERR_FILENO);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(a.data());
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(pipefd[1]);
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        reader_ = std::thread([this, fd = pipefd[0]] {
            char buf[4096];
            for (;;) {
                const ssize_t n = read(fd, buf, sizeof buf);
                std::lock_guard lock(mutex_);
                if (n <= 0) {
                    eof_ = true;
                    cv_.notify_all();
                    break;
                }
                output_.append(buf, static_cast<std::size_t>(n));
                cv_.notify_all();
            }
            close(fd);
        });
    }
    ~Process() {
        if (!exited_) {
            kill(pid_, SIGKILL);
            waitExit(kWait);
        }
        if (reader_.joinable()) reader_.join();
        if (pidfd_ >= 0) close(pidfd_);
    }

    // Waits until the output holds `needle`; returns the output from there on.
    std::optional<std::string> waitForOutput(const std::string& needle, Millis timeout = kWait) {
        std::unique_lock lock(mutex_);
        std::size_t at = std::string::npos;
        cv_.wait_for(lock, timeout, [&] { return (at = output_.find(needle)) != std::string::npos || eof_; });
        if (at == std::string::npos) return std::nullopt;
        return output_.substr(at);
    }
    std::string output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    // The exit status (as waitpid gives it), or nothing after the timeout.
    std::optional<int> waitExit(Millis timeout = kWait) {
        if (exited_) return status_;
        pollfd p{pidfd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
        if (waitpid(pid_, &status_, 0) != pid_) return std::nullopt;
        exited_ = true;
        if (reader_.joinable()) reader_.join();
        return status_;
    }
    void signal(int sig) { kill(pid_, sig); }
    // Resident memory in bytes (0 once it has gone).
    std::size_t rss() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
        return 0;
    }

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
    int status_ = 0;
    bool exited_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::string output_;
    bool eof_ = false;
};

// pelgrove-lobby on 127.0.0.1 and a free port, with extra options.
class LobbyServer {
public:
    explicit LobbyServer(std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {lobbyPath(), "--port", "0", "--bind", "127.0.0.1"};
        argv.insert(argv.end(), options.begin(), options.end());
        process_ = std::make_unique<Process>(argv);
        auto line = process_->waitForOutput("listening on port ");
        if (!line) throw std::runtime_error("pelgrove-lobby did not start: " + process_->output());
        port_ = static_cast<std::uint16_t>(std::stoi(line->substr(std::strlen("listening on port "))));
    }
    // Stops it as an operator would; it must end cleanly (under the
    // sanitizers, also without leaks or undefined behaviour).
    ~LobbyServer() {
        if (!process_) return;
        process_->signal(SIGTERM);
        const auto status = process_->waitExit();
        EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << "pelgrove-lobby did not stop cleanly:\n" << process_->output().substr(0, 20000);
    }
    std::uint16_t port() const { return port_; }
    Process& process() { return *process_; }

private:
    std::unique_ptr<Process> process_;
    std::uint16_t port_ = 0;
};

struct Got {
    std::string command, data;
};

// A socket address from its numeric text: IPv4 or IPv6.
inline sockaddr_storage socketAddress(const std::string& address, std::uint16_t port) {
    sockaddr_storage storage{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
    } else {
        throw std::runtime_error("not a numeric address: " + address);
    }
    return storage;
}

struct ClientOptions {
    int rcvbuf = 0;                // > 0: a small receive buffer, set before connecting (a slow reader)
    std::string from;              // the source address; empty: the system's choice
    std::string to = "127.0.0.1";  // the server's address
    bool abortive = false;         // closes with a reset, so that no TIME_WAIT holds the port
};

// A non-blocking or blocking TCP connection as ClientOptions say.
inline int connectSocket(std::uint16_t port, const ClientOptions& options, bool nonBlocking = false) {
    const sockaddr_storage server = socketAddress(options.to, port);
    const int fd = socket(server.ss_family, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (fd < 0) throw std::runtime_error("socket");
    if (options.rcvbuf > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &options.rcvbuf, sizeof options.rcvbuf);
    if (options.abortive) {
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    if (!options.from.empty()) {
        const sockaddr_storage source = socketAddress(options.from, 0);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) {
            close(fd);
            throw std::runtime_error("bind to " + options.from + ": " + std::strerror(errno));
        }
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 && errno != EINPROGRESS) {
        close(fd);
        throw std::runtime_error("connect");
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// One scripted lobby client on a blocking socket read through poll().
class Client {
public:
    // rcvbuf > 0: a small receive buffer, set before connecting (a slow reader).
    explicit Client(std::uint16_t port, int rcvbuf = 0) : Client(port, receiveBuffer(rcvbuf)) {}
    Client(std::uint16_t port, const ClientOptions& options)
        : fd_(connectSocket(port, options)), reader_(pelgrove::protocol::kFromServerCaps) {}
    ~Client() { close(fd_); }
    Client(const Client&) = delete;

    void sendRaw(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return;  // the server closed; the test sees it on reading
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void send(std::string_view command, std::string_view data) {
        sendRaw(pelgrove::protocol::encodeFrame(command, data));
    }

    // The next frame, or nothing when the timeout passes or the server closes.
    std::optional<Got> next(Millis timeout = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (frames_.empty() && !closed_) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[65536];
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            reader_.feed(std::string_view(buf, static_cast<std::size_t>(n)),
                         [&](std::string_view c, std::string_view d) { frames_.push_back({std::string(c), std::string(d)}); });
        }
        if (frames_.empty()) return std::nullopt;
        Got g = std::move(frames_.front());
        frames_.pop_front();
        return g;
    }
    // One read of at most `maxBytes` of what has arrived, without waiting:
    // the bytes read (0 when nothing had come or the server has closed). The
    // frames it completes wait for next().
    std::size_t readSome(std::size_t maxBytes) {
        char buf[65536];
        const ssize_t n = recv(fd_, buf, std::min(maxBytes, sizeof buf), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) closed_ = true;
        if (n <= 0) return 0;
        reader_.feed(std::string_view(buf, static_cast<std::size_t>(n)),
                     [&](std::string_view c, std::string_view d) { frames_.push_back({std::string(c), std::string(d)}); });
        return static_cast<std::size_t>(n);
    }
    // The next frame must be `command`; returns its data.
    std::string expect(std::string_view command, Millis timeout = kWait) {
        auto g = next(timeout);
        if (!g) {
            ADD_FAILURE() << "expected \"" << command << "\", got " << (closed_ ? "the connection closed" : "nothing");
            return {};
        }
        EXPECT_EQ(g->command, command) << "data: " << testing::PrintToString(g->data);
        return g->data;
    }
    // Reads (and drops) frames until the server closes the connection.
    bool waitClosed(Millis timeout = kWait) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!closed_) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            next(left);
        }
        return true;
    }
    // Frames up to the first `command` whose data is `data` (that one left out).
    std::optional<std::vector<Got>> until(std::string_view command, std::string_view data, Millis timeout = kWait) {
        std::vector<Got> before;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
            auto g = next(left.count() > 0 ? left : Millis(0));
            if (!g) return std::nullopt;
            if (g->command == command && g->data == data) return before;
            before.push_back(std::move(*g));
        }
    }

    // welcome, Hello with the nickname, UserList and gamelist.
    void join(std::string_view nick) {
        id = expect("welcome");
        send("Hello", nick);
        userList = expect("UserList");
        gameList = expect("gamelist");
    }
    // Everything that arrives before a private message to itself: the
    // server handles a client's commands in order, so once it is back every
    // earlier command of this client has taken effect.
    std::vector<Got> fence(std::string_view token = "fence") {
        send("private", id + std::string(1, '\0') + std::string(token));
        auto before = until("private", id + std::string(1, '\0') + std::string(token));
        if (!before) {
            ADD_FAILURE() << "the fence did not come back";
            return {};
        }
        return *before;
    }
    bool closed() const { return closed_; }
    int fd() const { return fd_; }
    static ClientOptions receiveBuffer(int rcvbuf) {
        ClientOptions options;
        options.rcvbuf = rcvbuf;
        return options;
    }

    std::string id, userList, gameList;

private:
    int fd_ = -1;
    bool closed_ = false;
    pelgrove::protocol::FrameReader reader_;
    std::deque<Got> frames_;
};

// Room for `files` more open files in this process: the soft limit raised
// towards the hard one; throws when the hard limit is too low.
inline void allowOpenFiles(std::size_t files) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t want = static_cast<rlim_t>(files) + 256;
    if (limit.rlim_cur >= want) return;
    limit.rlim_cur = std::min(want, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < want)
        throw std::runtime_error("the open-file limit " + std::to_string(limit.rlim_max) + " is below " +
                                 std::to_string(want));
}

// Many registered users at little cost: connections that say Hello at once
// (nickname: prefix and number), then send `chat` lines of `text` each, and
// read and drop everything, on a thread of their own. They close with a
// reset, so that no TIME_WAIT holds their ports.
class Crowd {
public:
    Crowd(std::uint16_t port, std::size_t size, const std::string& prefix, int chat = 0, const std::string& text = {}) {
        allowOpenFiles(size);
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        ClientOptions options;
        options.abortive = true;
        for (std::size_t i = 0; i < size; ++i) {
            const int fd = connectSocket(port, options, true);
            fds_.push_back(fd);
            hellos_.push_back(pelgrove::protocol::encodeFrame("Hello", prefix + std::to_string(i)));
            for (int k = 0; k < chat; ++k) pelgrove::protocol::appendFrame(hellos_.back(), "chat", text);
            epoll_event event{};
            event.events = EPOLLIN | EPOLLOUT;
            event.data.u64 = i;
            epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Crowd() {
        stop_ = true;
        thread_.join();
        for (int fd : fds_) close(fd);
        close(epoll_);
    }
    Crowd(const Crowd&) = delete;

private:
    void run() {
        std::vector<epoll_event> events(256);
        std::vector<char> buf(1 << 16);
        while (!stop_) {
            const int n = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 50);
            for (int i = 0; i < n; ++i) {
                const std::size_t k = events[static_cast<std::size_t>(i)].data.u64;
                if (!hellos_[k].empty() && (events[static_cast<std::size_t>(i)].events & EPOLLOUT)) {
                    // Connected: Hello and its lines (small enough for one send), then only reading.
                    ::send(fds_[k], hellos_[k].data(), hellos_[k].size(), MSG_NOSIGNAL);
                    std::string().swap(hellos_[k]);
                    epoll_event event{};
                    event.events = EPOLLIN;
                    event.data.u64 = k;
                    epoll_ctl(epoll_, EPOLL_CTL_MOD, fds_[k], &event);
                }
                ssize_t got;
                while ((got = recv(fds_[k], buf.data(), buf.size(), MSG_DONTWAIT)) > 0) {
                }
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    epoll_ctl(epoll_, EPOLL_CTL_DEL, fds_[k], nullptr);  // closed by the server
            }
        }
    }

    int epoll_ = -1;
    std::vector<int> fds_;
    std::vector<std::string> hellos_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace lobbytest
