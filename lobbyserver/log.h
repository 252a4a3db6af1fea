#pragma once
// The lobby server's log: one line per event on stderr, with a UTC time stamp.

#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

namespace pelgrove::lobbyserver {

enum class Level : std::uint8_t { info, warning, error };

// With quiet set, info lines about single connections are left out (the
// caller asks logsConnections()); start, stop, refusals, protocol errors and
// problems are always written.
void setQuiet(bool quiet);
bool logsConnections();

void logLine(Level level, std::string_view message);

// Runs an event loop (loop.run()) until it returns; an exception that a
// handler lets out is logged as an error of `what`, and the loop goes on.
template <class Loop>
void runLogged(Loop& loop, std::string_view what) {
    for (;;) {
        try {
            loop.run();
            return;
        } catch (const std::exception& e) {
            logLine(Level::error, std::string(what) + ": unexpected failure: " + e.what());
        }
    }
}

// Lets at most `perSecond` lines of one kind through each second, so that a
// peer cannot flood the log; the number left out is told with the next line
// let through. Any thread may use it.
class LogLimiter {
public:
    explicit LogLimiter(unsigned perSecond = 20) : perSecond_(perSecond) {}
    void log(Level level, std::string_view message);

private:
    std::mutex mutex_;
    unsigned perSecond_;
    std::int64_t windowStart_ = -1;
    unsigned inWindow_ = 0;
    std::uint64_t suppressed_ = 0;
};

}  // namespace pelgrove::lobbyserver
