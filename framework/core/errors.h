#pragma once
// Exceptions of the framework and the report of an error that no handler caught.
//
// Framework's own (PascalCase): NilObjectException. Ours (camelCase): dispatch, reportUnhandled.

#include <functional>
#include <stdexcept>
#include <string>

namespace fw {

// Raised where an object is missing: a resource that cannot be loaded, an
// object that cannot be made.
class NilObjectException : public std::runtime_error {
public:
    explicit NilObjectException(const std::string& what) : std::runtime_error(what) {}
};

// Runs `handler` and hands any exception that escapes it to the report of an
// unhandled error. Every event that reaches program code passes through here,
// so that no C++ exception crosses Qt's event loop.
void dispatch(const std::function<void()>& handler) noexcept;

// The report of an unhandled error. The default (set by the GUI layer) shows a
// message box with the text and ends the program with status 1. Tests replace it.
using UnhandledErrorReport = std::function<void(const std::string& message)>;
void setUnhandledErrorReport(UnhandledErrorReport report);
void reportUnhandled(const std::string& message);

}  // namespace fw
