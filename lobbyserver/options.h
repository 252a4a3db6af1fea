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
    std::chrono::milliseconds helloTimeout;
    bool quiet = false;

    Options();
};

struct ParsedOptions {
    enum class Kind { run, help, error } kind = Kind::run;
    Options options;
    std::string error;  // for Kind::error
};

ParsedOptions parseOptions(int argc, const char* const* argv);
std::string usage();

}  // namespace pelgrove::lobbyserver
