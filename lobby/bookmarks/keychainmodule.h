#pragma once
// The desktop's credential store under KeychainStore: QtKeychain, made by a
// module (pelgrove-keychain.so, beside the program) that is loaded on the
// first password operation, so that a program's start-up loads neither
// QtKeychain nor its D-Bus and keyring libraries.

#include "core/module.h"
#include "credentialstore.h"

#include <QObject>
#include <QString>
#include <functional>

namespace pelgrove::keychain {

enum class Operation { Write, Read, Remove };

// A job's outcome; `password` is what a successful read found.
using Finished = std::function<void(CredentialStore::Status status, const QString& password)>;

class Backend {
public:
    virtual ~Backend() = default;
    // Starts one job on the password filed under `key` of `service`
    // (`password`: what a write files; `label`: the name a keyring viewer
    // shows for the item a write files, where the store has one; empty: the
    // library's own, the service), with QtKeychain's plain-text fallback
    // off. Unless `finished` is empty or `context` is destroyed first,
    // `finished` runs once when the job ends, possibly from inside this call.
    virtual void start(Operation operation, const QString& service, const QString& key, const QString& password,
                       const QString& label, const QObject* context, Finished finished) = 0;
};

// The module's one entry point: extern "C" Backend* pelgrove_keychain_backend().
inline constexpr const char* kBackendEntry = "pelgrove_keychain_backend";

// The module; its default place is pelgrove-keychain.so in the program's folder.
fw::RuntimeModule& module();
// The backend, loading the module on the first call; nullptr when it cannot
// be loaded.
inline Backend* backend() { return module().get<Backend>(); }

}  // namespace pelgrove::keychain
