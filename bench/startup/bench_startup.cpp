// Start-up of Pelgrove and Mapwright beside a bare Qt window, side by side in
// one run: the time from starting the process to every window of its
// start-up shown and painted, and its resident memory once it is idle.
//
// Each program runs unchanged; a small probe library loaded into it
// (LD_PRELOAD) writes "shown" when its windows are painted. Every round
// starts the three once, in an order that turns from round to round, and the
// first round only warms the caches. Prints the medians and the ratios to
// the bare window. Run it with QT_QPA_PLATFORM=offscreen or under an X server:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_startup [--rounds N] [--idle MS]
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <poll.h>
#include <signal.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    const char* name;
    std::string path;
    std::vector<double> shownMs;
    std::vector<double> residentMiB;
};

struct Run {
    double shownMs;
    double residentMiB;
};

// VmRSS of a process, in MiB; nothing when it cannot be read.
std::optional<double> residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return std::nullopt;
}

// The environment of this process with the probe added to LD_PRELOAD, and a
// private runtime and settings folder under `home`, so that no stored
// setting of the user's enters the figures.
std::vector<std::string> probedEnvironment(const std::string& probe, const std::string& home) {
    std::vector<std::string> env;
    std::string preload = "LD_PRELOAD=" + probe;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "LD_PRELOAD=", 11) == 0)
            preload += std::string(":") + (*e + 11);
        else if (std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
            env.emplace_back(*e);
    }
    env.push_back(preload);
    env.push_back("XDG_RUNTIME_DIR=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home);
    return env;
}

// Starts the program, waits for its "shown" line, lets it idle, reads its
// memory and ends it. Nothing when it fails or takes longer than 20 s.
std::optional<Run> runOnce(const std::string& path, const std::vector<std::string>& env, int idleMs) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(spawned));
        return std::nullopt;
    }

    std::string said;
    std::optional<Clock::time_point> shown;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (!shown && Clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        char buffer[64];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;  // the program ended before it showed anything
        said.append(buffer, static_cast<size_t>(n));
        if (said.find("shown\n") != std::string::npos) shown = Clock::now();
    }
    std::optional<double> memory;
    if (shown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
        memory = residentMiB(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    close(out[0]);
    if (!shown || !memory) {
        std::fprintf(stderr, "%s did not show its windows\n", path.c_str());
        return std::nullopt;
    }
    return Run{std::chrono::duration<double, std::milli>(*shown - start).count(), *memory};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    int idleMs = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--idle") == 0) idleMs = std::max(0, std::atoi(argv[i + 1]));
    }
    std::array<Program, 3> programs = {{
        {"bare window", STARTUP_BARE_WINDOW, {}, {}},
        {"Pelgrove", STARTUP_PROGRAM_DIR "/Pelgrove", {}, {}},
        {"Mapwright", STARTUP_PROGRAM_DIR "/Mapwright", {}, {}},
    }};
    char home[] = "/tmp/bench_startup.XXXXXX";
    if (!mkdtemp(home)) return 1;
    const std::vector<std::string> env = probedEnvironment(STARTUP_PROBE, home);

    for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches
        for (size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[(k + static_cast<size_t>(round)) % programs.size()];
            const std::optional<Run> run = runOnce(p.path, env, idleMs);
            if (!run) {
                rmdir(home);
                return 1;
            }
            if (round == 0) continue;
            p.shownMs.push_back(run->shownMs);
            p.residentMiB.push_back(run->residentMiB);
        }
    }

    rmdir(home);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("start-up to every window shown and painted, and resident memory after %d ms idle\n", idleMs);
    std::printf("medians of %d rounds, platform %s\n\n", rounds, platform ? platform : "(default)");
    std::printf("%-12s %10s %7s %10s %9s %7s\n", "", "shown ms", "ratio", "min ms", "resident", "ratio");
    const double bareMs = median(programs[0].shownMs), bareMiB = median(programs[0].residentMiB);
    for (const Program& p : programs) {
        const double ms = median(p.shownMs), mib = median(p.residentMiB);
        std::printf("%-12s %10.1f %6.2fx %10.1f %6.1f MiB %6.2fx\n", p.name, ms, ms / bareMs,
                    *std::min_element(p.shownMs.begin(), p.shownMs.end()), mib, mib / bareMiB);
    }
    std::printf("\naims: within 1.15x of the bare window's time and 1.2x of its memory\n");
    return 0;
}
