// The level music and the event loop: Pelgrove started as a user starts it,
// with Music on (fresh preferences), New game pressed, End game, New game
// again. Times each New game to the level painted, and the longest time the
// event loop was held in the first two seconds after start and over the run.
//
// A probe library loaded into the program (music_probe.cpp) presses the
// buttons and measures; this driver starts the rounds and prints medians and
// maxima. The first round only warms the caches. With an audio device
// (PulseAudio: $XDG_RUNTIME_DIR/pulse/native or PULSE_SERVER) the music plays;
// without one it is silent and the figures show what the silence costs.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_music [--rounds N] [--at shown|2s] [--cold-registry]
//
// --at shown presses New game as soon as the board window is shown (while
// the sound libraries may still be loading), 2s (the default) two seconds
// after start. --cold-registry gives every round an empty cache folder, so
// that the sound libraries build their plugin registry anew, as on the first
// start after an install.
#include "child.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char* const kFigures[] = {"level1", "level2", "stall2s", "stall"};

std::string audioDevice() {
    if (const char* server = std::getenv("PULSE_SERVER")) return std::string("PulseAudio at ") + server;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat s {};
    if (runtime && stat((std::string(runtime) + "/pulse/native").c_str(), &s) == 0 && S_ISSOCK(s.st_mode))
        return std::string("PulseAudio at ") + runtime + "/pulse/native";
    return "none found (silent)";
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    std::string at = "2s";
    bool coldRegistry = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) at = argv[++i];
        else if (std::strcmp(argv[i], "--cold-registry") == 0) coldRegistry = true;
    }
    char home[] = "/tmp/bench_music.XXXXXX";
    if (!mkdtemp(home)) return 1;
    std::map<std::string, std::vector<double>> figures;

    for (int round = 0; round <= rounds; ++round) {  // round 0 warms the caches
        const std::string config = std::string(home) + "/config" + std::to_string(round);
        const std::string cache = std::string(home) + "/cache" + std::to_string(round);
        std::vector<std::pair<std::string, std::string>> set = {{"XDG_CONFIG_HOME", config},
                                                                {"MUSIC_PROBE_AT", at}};
        if (coldRegistry) set.emplace_back("XDG_CACHE_HOME", cache);
        bench::Child child(MUSIC_PROGRAM, bench::probedEnvironment(MUSIC_PROBE, set));
        if (!child.running() || !child.waitForLine("done", std::chrono::seconds(30))) {
            std::fprintf(stderr, "round %d: Pelgrove did not finish its run\n", round);
            std::filesystem::remove_all(home);
            return 1;
        }
        if (round == 0) continue;
        for (const char* f : kFigures)
            if (const auto v = child.value(f)) figures[f].push_back(*v);
    }
    std::filesystem::remove_all(home);

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("Pelgrove with Music on; New game pressed %s; %d rounds, platform %s%s\n",
                at == "shown" ? "as soon as the board is shown" : "two seconds after start", rounds,
                platform ? platform : "(default)", coldRegistry ? ", cold plugin registry" : "");
    std::printf("audio device: %s\n\n", audioDevice().c_str());
    std::printf("%-48s %9s %9s\n", "", "median ms", "max ms");
    const std::pair<const char*, const char*> rows[] = {
        {"level1", "New game to the level painted, first time"},
        {"level2", "New game to the level painted, second time"},
        {"stall2s", "longest event-loop hold, first 2 s after start"},
        {"stall", "longest event-loop hold, whole run"},
    };
    for (const auto& [key, label] : rows) {
        const std::vector<double>& v = figures[key];
        const double most = v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
        std::printf("%-48s %9.1f %9.1f\n", label, bench::median(v), most);
    }
    return 0;
}
