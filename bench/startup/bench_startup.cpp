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
#include "child.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Clock;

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

// Starts the program, waits for its "shown" line, lets it idle, reads its
// memory and ends it. Nothing when it fails or takes longer than 20 s.
std::optional<Run> runOnce(const std::string& path, const std::vector<std::string>& env, int idleMs) {
    bench::Child child(path, env);
    if (!child.running()) return std::nullopt;
    const std::optional<Clock::time_point> shown = child.waitForLine("shown", std::chrono::seconds(20));
    std::optional<double> memory;
    if (shown) {
        std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
        memory = residentMiB(child.pid());
    }
    if (!shown || !memory) {
        std::fprintf(stderr, "%s did not show its windows\n", path.c_str());
        return std::nullopt;
    }
    return Run{std::chrono::duration<double, std::milli>(*shown - child.started()).count(), *memory};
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
    // A private runtime and settings folder, so that no stored setting of
    // the user's enters the figures.
    const std::vector<std::string> env =
        bench::probedEnvironment(STARTUP_PROBE, {{"XDG_RUNTIME_DIR", home}, {"XDG_CONFIG_HOME", home}});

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
    const double bareMs = bench::median(programs[0].shownMs), bareMiB = bench::median(programs[0].residentMiB);
    for (const Program& p : programs) {
        const double ms = bench::median(p.shownMs), mib = bench::median(p.residentMiB);
        std::printf("%-12s %10.1f %6.2fx %10.1f %6.1f MiB %6.2fx\n", p.name, ms, ms / bareMs,
                    *std::min_element(p.shownMs.begin(), p.shownMs.end()), mib, mib / bareMiB);
    }
    std::printf("\naims: within 1.25x of the bare window's time and 1.3x of its memory\n");
    return 0;
}
