#include "audio.h"

#include <QCoreApplication>
#include <QLibrary>

namespace fw::audio {

namespace {
struct Module {
    QString path;
    bool tried = false;
    Backend* backend = nullptr;
};
Module& module() {
    static Module m;
    return m;
}
}  // namespace

Backend* backend() {
    Module& m = module();
    if (m.tried) return m.backend;
    m.tried = true;
    // The module stays loaded until the process ends: players made by it
    // may live until then.
    QLibrary library(modulePath());
    if (auto* entry = reinterpret_cast<BackendEntry*>(library.resolve(kBackendEntry))) m.backend = entry();
    return m.backend;
}

bool loaded() { return module().backend != nullptr; }

void setModulePath(const QString& path) {
    Module& m = module();
    if (path == m.path) return;
    m.path = path;
    if (!m.backend) m.tried = false;
}

QString modulePath() {
    const QString& path = module().path;
    return path.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/fw-audio.so") : path;
}

}  // namespace fw::audio
