/*
 * Turns each message into one finished line with a UTC stamp and a level tag and writes it
 * straight to stderr. LogLimiter sits in front: it counts lines in one-second windows and passes
 * on those that fit, holding its mutex until the line is out. Quiet mode drops nothing here;
 * callers ask logsConnections() before they log.
 */
#include "lobbyserver/log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace pelgrove::lobbyserver {

namespace {
bool quiet = false;

// Steady, so that setting the system clock cannot stretch or cut short a limiter window.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void setQuiet(bool q) { quiet = q; }
bool logsConnections() { return !quiet; }

void logLine(Level level, std::string_view message) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    const char* tag = level == Level::info ? "info" : level == Level::warning ? "warning" : "error";
    std::string line;
    line.reserve(message.size() + 64);
    line.append(stamp).append(" pelgrove-lobby ").append(tag).append(": ").append(message).push_back('\n');
    // One write per line, so that lines never mix.
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void LogLimiter::log(Level level, std::string_view message) {
    std::lock_guard lock(mutex_);
    const std::int64_t now = nowMs();
    // A window opens with the first line after the last one ran out. With perSecond_ at 20, 25
    // lines in one window write 20 and count 5, and the next line let through reports those 5.
    if (windowStart_ < 0 || now - windowStart_ >= 1000) {
        windowStart_ = now;
        inWindow_ = 0;
    }
    if (inWindow_ >= perSecond_) {
        ++suppressed_;
        return;
    }
    ++inWindow_;
    if (suppressed_ > 0) {
        std::string line(message);
        line += " (and " + std::to_string(suppressed_) + " more such lines left out)";
        suppressed_ = 0;
        logLine(level, line);
    } else {
        logLine(level, message);
    }
}

}  // namespace pelgrove::lobbyserver
