// pelgrove-lobby: the lobby server program. Options: --help.
#include "protocol/limits.h"
#include "lobbyserver/log.h"
#include "lobbyserver/options.h"
#include "lobbyserver/server.h"
#include "lobbyserver/tuning.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

using namespace pelgrove::lobbyserver;
namespace proto = pelgrove::protocol;

namespace {

// Raises the open-file limit to what the server may use: one descriptor per
// client and a few of its own. Lowers maxClients when the system allows less.
void raiseFileLimit(Options& options) {
    // The thread count must already be settled when this runs: the reserve grows with it, and a 0
    // would leave the network threads' own descriptors out.
    const std::size_t reserved = tuning::kReservedFiles + tuning::kFilesPerThread * options.threads;
    const rlim_t want = static_cast<rlim_t>(options.maxClients + reserved);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < want) {
        rlimit raised = limit;
        // The wanted number is above the hard limit, so both limits are raised together. If that
        // is denied, the soft limit goes up to the old hard limit, which needs no privilege.
        if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < want) {
            raised.rlim_cur = raised.rlim_max = want;  // allowed to the superuser only
            if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
                raised = limit;
                raised.rlim_cur = limit.rlim_max;
                setrlimit(RLIMIT_NOFILE, &raised);
            }
        } else {
            raised.rlim_cur = want;
            setrlimit(RLIMIT_NOFILE, &raised);
        }
        // What the system granted is read back, since the setrlimit results are not looked at and
        // the check below must use the real limit.
        getrlimit(RLIMIT_NOFILE, &limit);
        if (logsConnections())
            logLine(Level::info, "open-file limit raised to " + std::to_string(limit.rlim_cur));
    }
    if (limit.rlim_cur < want) {
        // With a limit of 1024 and 24 reserved, 1000 clients fit. At reserved + 1 or less the
        // answer is 1, which also keeps the unsigned subtraction from wrapping.
        const std::size_t fits =
            limit.rlim_cur > reserved + 1 ? static_cast<std::size_t>(limit.rlim_cur) - reserved : 1;
        logLine(Level::warning, "the open-file limit is " + std::to_string(limit.rlim_cur) + ": at most " +
                                    std::to_string(fits) + " clients instead of " + std::to_string(options.maxClients));
        options.maxClients = fits;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (parsed.kind == ParsedOptions::Kind::help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (parsed.kind == ParsedOptions::Kind::error) {
        std::fprintf(stderr, "pelgrove-lobby: %s\n\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    Options options = parsed.options;
    // Turns 0 into a real count before raiseFileLimit and Server use it; the server makes one
    // shard per thread and picks a shard by id modulo their number.
    options.threads = networkThreads(options);
    setQuiet(options.quiet);
    // Writing to a connection that its peer has closed would otherwise end the process by signal;
    // now the write fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    raiseFileLimit(options);
    try {
        Server server(options);
        server.open();
        server.run();
    } catch (const std::system_error& e) {
        // Failures of the system, such as a port in use, end here with their own text. This
        // handler has to come first, because std::system_error is also a std::exception.
        logLine(Level::error, e.what());
        return 1;
    } catch (const std::exception& e) {
        logLine(Level::error, std::string("unexpected failure: ") + e.what());
        return 1;
    }
    return 0;
}
