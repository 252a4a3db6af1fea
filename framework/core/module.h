#pragma once
// A run-time module: a shared object beside the program with one entry
// point that gives the module's interface. It is loaded on first use, so
// that the libraries only the sound needs cost a program nothing at start.
// Once loaded it stays loaded until
// the process ends: objects it made may live until then. Not thread-safe:
// each module is loaded and used from one thread only, the thread that
// works with what it loads (the sound's module lives on the audio thread,
// framework/gui/audio.cpp).
// Framework's own (PascalCase): none. Ours (camelCase): RuntimeModule's get, loaded, setPath, path, entry.

#include <QString>
#include <QtGlobal>

namespace fw {

class RuntimeModule {
public:
    // The module `fileName` in the program's folder, entered through the
    // exported function `entryName` (taking nothing, returning the interface).
    RuntimeModule(const char* fileName, const char* entryName);
    RuntimeModule(const RuntimeModule&) = delete;
    RuntimeModule& operator=(const RuntimeModule&) = delete;

    // The module's interface, loading the module on the first call; nullptr
    // when it cannot be loaded (and then it is not tried again).
    template <class Interface>
    Interface* get() {
        const QFunctionPointer e = entry();
        return e ? reinterpret_cast<Interface* (*)()>(e)() : nullptr;
    }
    bool loaded() const { return entry_ != nullptr; }
    // Where the module is looked for; empty restores the default. A module
    // that could not be loaded is tried again at the new place.
    void setPath(const QString& path);
    QString path() const;

private:
    QFunctionPointer entry();

    const char* fileName_;
    const char* entryName_;
    QString path_;
    bool tried_ = false;
    QFunctionPointer entry_ = nullptr;
};

}  // namespace fw
