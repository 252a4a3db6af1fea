/*
 * Turns whatever escapes an event handler into one message for a replaceable report.
 */
#include "errors.h"

#include <cstdio>
#include <exception>

namespace fw {

namespace {
UnhandledErrorReport& report() {
    static UnhandledErrorReport r;
    return r;
}
}  // namespace

void setUnhandledErrorReport(UnhandledErrorReport r) { report() = std::move(r); }

void reportUnhandled(const std::string& message) {
    if (report()) {
        report()(message);
        return;
    }
    std::fprintf(stderr, "Unhandled error: %s\n", message.c_str());
    // std::_Exit runs no destructors or exit handlers, so the message is flushed first.
    std::fflush(stderr);
    std::_Exit(1);
}

// The report must not throw: leaving a noexcept function that way calls std::terminate.
void dispatch(const std::function<void()>& handler) noexcept {
    if (!handler) return;
    try {
        handler();
    } catch (const std::exception& e) {
        reportUnhandled(e.what());
    } catch (...) {
        reportUnhandled("unknown error");
    }
}

}  // namespace fw
