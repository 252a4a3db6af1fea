/*
 * Turns the command line into an Options value and works out how many network threads to use. The
 * defaults, the help text and the range checks draw on the same protocol and tuning constants, so
 * they stay in step. Parsing goes from left to right and stops at the first help request or error;
 * nothing is printed here, as the caller acts on the kind of the result. A thread count left at 0
 * is resolved separately by networkThreads, which asks the system.
 */
#include "lobbyserver/options.h"

#include "protocol/limits.h"
#include "lobbyserver/tuning.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace pelgrove::lobbyserver {

namespace proto = pelgrove::protocol;

// Only the defaults that come from the protocol limits are set here; the others stand beside their
// fields in the header.
Options::Options()
    : port(proto::kDefaultPort),
      maxClients(proto::kDefaultMaxClients),
      maxPerAddress(proto::kDefaultMaxPerAddress),
      helloTimeout(proto::kHelloTimeout) {}

// The timeout is shown in whole seconds by integer division, so a default of 1500 ms would read as
// 1.
std::string usage() {
    return "Usage: pelgrove-lobby [options]\n"
           "\n"
           "The lobby server of Pelgrove. Players chat, see who is online, send each\n"
           "other private messages and announce games; it speaks the lobby protocol\n"
           "(command frames) over TCP.\n"
           "\n"
           "Options:\n"
           "  --port N             TCP port to listen on (default " + std::to_string(proto::kDefaultPort) + ").\n"
           "                       0 takes any free port; the port taken is logged as\n"
           "                       \"listening on port N\".\n"
           "  --bind ADDRESS       numeric IPv4 or IPv6 address to listen on\n"
           "                       (default: all interfaces, IPv6 and IPv4)\n"
           "  --max-clients N      most connections at once, also those that have not\n"
           "                       said Hello yet (default " + std::to_string(proto::kDefaultMaxClients) +
           ", at most " + std::to_string(proto::kMaxClientsCeiling) + ";\n"
           "                       lowered to what the open-file limit allows)\n"
           "  --max-per-address N  most connections at once from one address: an IPv4\n"
           "                       address, or an IPv6 network (/64) (default " +
           std::to_string(proto::kDefaultMaxPerAddress) + ")\n"
           "  --hello-timeout S    seconds a new connection has to say Hello, and any\n"
           "                       connection has to finish a frame it has begun, before\n"
           "                       it is closed; a new user has as long again, and more\n"
           "                       for a long list, to take in the user and game lists;\n"
           "                       a user far behind the frames to all has as long, each\n"
           "                       time, to show it is catching up (default " +
           std::to_string(proto::kHelloTimeout.count() / 1000) + ";\n"
           "                       fractions allowed)\n"
           "  --threads N          network threads (default: one per core the server may\n"
           "                       use)\n"
           "  --first-id N         the user id of the first connection (default 1); ids\n"
           "                       count up to " + std::to_string(proto::kMaxUserId) + ", then go on from 1,\n"
           "                       skipping the ids of open connections\n"
           "  --quiet              do not log each connection, only start, stop,\n"
           "                       refused connections, protocol errors and problems\n"
           "  -h, --help           show this help and exit\n"
           "\n"
           "It logs to stderr and stops cleanly on SIGINT or SIGTERM.\n";
}

namespace {

// Accepts plain decimal digits from low to high, both included. The whole text must be used up, so
// "80x", "+80", " 80" and an empty text fail, as does a number too large for size_t. On failure
// `out` keeps its value.
bool number(std::string_view text, std::size_t low, std::size_t high, std::size_t& out) {
    std::size_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// Takes a decimal fraction of seconds above 0, up to 3600, and leaves `out` alone on failure.
bool seconds(std::string_view text, std::chrono::milliseconds& out) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan", so finiteness is checked by itself; a NaN would pass
    // both range comparisons.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0 || value > 3600)
        return false;
    // Rounding up keeps a tiny value from becoming a timeout of zero: 0.0001 s is 0.1 ms and
    // becomes 1 ms, while 2.5 s becomes 2500 ms.
    out = std::chrono::milliseconds(static_cast<long long>(std::ceil(value * 1000)));
    return true;
}

}  // namespace

// When an option is given twice, the later value stands. On an error the options read so far
// remain in the result, but only `error` is meant to be used then.
ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Returns a copy of the result, so that a failed check can leave the function in one
    // statement.
    auto fail = [&](std::string message) {
        parsed.kind = ParsedOptions::Kind::error;
        parsed.error = std::move(message);
        return parsed;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            parsed.kind = ParsedOptions::Kind::help;
            return parsed;
        }
        if (arg == "--quiet") {
            o.quiet = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string_view name = arg, value;
        bool hasValue = false;
        // Splits at the first '=', so "--port=80" gives "--port" and "80", and a further '=' stays
        // in the value. An argument without the two dashes is never split.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Names are checked before a value is fetched, so an unknown option at the end is reported
        // as unknown and not as lacking a value. "--quiet=1" also ends up here, since --quiet
        // takes no value.
        const bool known = name == "--port" || name == "--bind" || name == "--max-clients" ||
                           name == "--max-per-address" || name == "--hello-timeout" || name == "--threads" ||
                           name == "--first-id";
        if (!known) return fail("unknown option " + std::string(arg));
        if (!hasValue) {
            if (i + 1 >= argc) return fail(std::string(name) + " needs a value");
            // The next argument is the value whatever it looks like, even with a leading dash.
            // Advancing i keeps the loop from reading it again as an option.
            value = argv[++i];
        }
        std::size_t n = 0;
        if (name == "--port") {
            if (!number(value, 0, 65535, n)) return fail("--port takes a number from 0 to 65535");
            o.port = static_cast<std::uint16_t>(n);
        } else if (name == "--bind") {
            // An empty address means all interfaces in Options, so "--bind=" must not get through
            // as if it were a choice. Whether the text is a numeric address is found out when the
            // server opens its socket.
            if (value.empty()) return fail("--bind takes a numeric IPv4 or IPv6 address");
            o.bind = std::string(value);
        } else if (name == "--max-clients") {
            if (!number(value, 1, proto::kMaxClientsCeiling, n))
                return fail("--max-clients takes a number from 1 to " + std::to_string(proto::kMaxClientsCeiling));
            o.maxClients = n;
        } else if (name == "--max-per-address") {
            if (!number(value, 1, proto::kMaxClientsCeiling, n))
                return fail("--max-per-address takes a number from 1 to " + std::to_string(proto::kMaxClientsCeiling));
            o.maxPerAddress = n;
        } else if (name == "--hello-timeout") {
            if (!seconds(value, o.helloTimeout)) return fail("--hello-timeout takes seconds above 0, at most 3600");
        } else if (name == "--threads") {
            // 0 is refused here, although it is the field's default: leaving the option out is the
            // way to ask for one thread per core.
            if (!number(value, 1, tuning::kMaxThreads, n))
                return fail("--threads takes a number from 1 to " + std::to_string(tuning::kMaxThreads));
            o.threads = n;
        } else if (name == "--first-id") {
            if (!number(value, 1, proto::kMaxUserId, n))
                return fail("--first-id takes a number from 1 to " + std::to_string(proto::kMaxUserId));
            o.firstId = static_cast<std::uint32_t>(n);
        }
    }
    return parsed;
}

std::size_t networkThreads(const Options& options) {
    if (options.threads > 0) return options.threads;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The affinity mask counts the cores this process may run on, not all those of the machine:
    // bound to 2 of 16 cores, it gives 2. If the mask cannot be read, one thread is used.
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return std::clamp<std::size_t>(static_cast<std::size_t>(CPU_COUNT(&cpus)), 1, tuning::kMaxThreads);
}

}  // namespace pelgrove::lobbyserver
