#pragma once
// Command-line options of pelgrove-lobby.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pelgrove::lobbyserver {

struct Options {
    std::uint16_t port;
    std::string bind;  // numeric address; empty: all interfaces
    std::size_t maxClients;
    std::size_t maxPerAddress;
    // Hello, a frame begun, the base of the time for taking in the lists, and
    // each span in which a reader far behind the frames to all must catch up.
    std::chrono::milliseconds helloTimeout;
    std::size_t threads = 0;      // network threads; 0: one per core this process may use
    std::uint32_t firstId = 1;    // the id of the first connection
    bool quiet = false;

    Options();
};

struct ParsedOptions {
    enum class Kind { run, help, error } kind = Kind::run;
    Options options;
    std::string error;  // for Kind::error
};

ParsedOptions parseOptions(int argc, const char* const* argv);
// options.threads, or when it is 0 the number of cores this process may use.
std::size_t networkThreads(const Options& options);
std::string usage();

}  // namespace pelgrove::lobbyserver
