/*
 * Gives access to the audio backend through one module object, built on first use, so path, load
 * state and backend belong together.
 */
#include "audio.h"

#include "core/module.h"

namespace fw::audio {

namespace {
RuntimeModule& module() {
    static RuntimeModule m("fw-audio.so", kBackendEntry);
    return m;
}
}  // namespace

Backend* backend() { return module().get<Backend>(); }
bool loaded() { return module().loaded(); }
void setModulePath(const QString& path) { module().setPath(path); }
QString modulePath() { return module().path(); }

}  // namespace fw::audio
