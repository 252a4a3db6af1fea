#pragma once
// A program that a whole-run benchmark starts with a probe library loaded into
// it (LD_PRELOAD), its standard output on a pipe, and the lines the probe
// writes there. Ended (SIGTERM) and reaped when the object goes.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

// This process's environment with `probe` added to LD_PRELOAD and each
// variable of `set` given its value (replacing the one inherited).
inline std::vector<std::string> probedEnvironment(const std::string& probe,
                                                  const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> env;
    std::string preload = "LD_PRELOAD=" + probe;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name == "LD_PRELOAD") {
            preload.push_back(':');
            preload.append(entry, name.size() + 1);
        } else if (std::none_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; })) {
            env.push_back(entry);
        }
    }
    env.push_back(preload);
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

class Child {
public:
    Child(const std::string& path, const std::vector<std::string>& env) : started_(Clock::now()) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            pid_ = 0;
            std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
            return;
        }
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }

    // Reads the program's output until it holds the line `line`; the moment
    // it came, or nothing when the program ended or `within` passed first.
    std::optional<Clock::time_point> waitForLine(const std::string& line, std::chrono::milliseconds within) {
        const Clock::time_point deadline = Clock::now() + within;
        while (out_ >= 0 && Clock::now() < deadline) {
            if (hasLine(line)) return Clock::now();
            pollfd p{out_, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) break;  // the program ended
            said_.append(buffer, static_cast<size_t>(n));
        }
        if (hasLine(line)) return Clock::now();
        return std::nullopt;
    }

    // The number after `name` on a line "name number" of the output so far.
    std::optional<double> value(const std::string& name) const {
        const std::string key = name + " ";
        for (size_t at = 0; at < said_.size();) {
            const size_t end = said_.find('\n', at);
            if (end == std::string::npos) break;
            if (said_.compare(at, key.size(), key) == 0) return std::strtod(said_.c_str() + at + key.size(), nullptr);
            at = end + 1;
        }
        return std::nullopt;
    }

private:
    bool hasLine(const std::string& line) const {
        return said_.rfind(line + "\n", 0) == 0 || said_.find("\n" + line + "\n") != std::string::npos;
    }

    Clock::time_point started_;
    pid_t pid_ = 0;
    int out_ = -1;
    std::string said_;
};

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace bench
