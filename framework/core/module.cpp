/*
 * Resolves the entry point once and remembers the outcome, failure included. A new path clears
 * only a remembered failure, so a loaded module keeps its entry.
 */
#include "module.h"

#include <QCoreApplication>
#include <QLibrary>

namespace fw {

RuntimeModule::RuntimeModule(const char* fileName, const char* entryName)
    : fileName_(fileName), entryName_(entryName) {}

QFunctionPointer RuntimeModule::entry() {
    if (tried_) return entry_;
    tried_ = true;
    // The library object may go: the module stays loaded.
    QLibrary library(path());
    // resolve loads the library itself; a missing file and a missing symbol both give null.
    entry_ = library.resolve(entryName_);
    return entry_;
}

void RuntimeModule::setPath(const QString& path) {
    if (path == path_) return;
    path_ = path;
    if (!entry_) tried_ = false;
}

QString RuntimeModule::path() const {
    if (!path_.isEmpty()) return path_;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(fileName_);
}

}  // namespace fw
