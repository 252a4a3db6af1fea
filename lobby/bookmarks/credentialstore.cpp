/*
 * Delivers the answers of credential stores, selects the store in use, and implements the one in
 * memory. The memory store finishes its work inside the call, but passes each outcome through
 * answer(), so callers see the same later reply as from a slow store.
 */
#include "credentialstore.h"

#include "keychainstore.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace pelgrove {

namespace {

// Returns a reference to the pointer, so that the setter can assign through it.
CredentialStore*& installedStore() {
    static CredentialStore* store = nullptr;
    return store;
}

}  // namespace

void CredentialStore::answer(const QObject* context, Done done, Reply reply) {
    if (!done) return;
    // A queued call on the context dies with it; without a context the
    // application object carries the call.
    const QObject* receiver = context ? context : QCoreApplication::instance();
    QMetaObject::invokeMethod(
        const_cast<QObject*>(receiver), [done = std::move(done), reply = std::move(reply)] { done(reply); },
        Qt::QueuedConnection);
}

CredentialStore& credentialStore() {
    if (CredentialStore* store = installedStore()) return *store;
    // Built only when first needed, so a test that installs its own store beforehand never
    // constructs it.
    static KeychainStore desktop;
    return desktop;
}

void setCredentialStore(CredentialStore* store) { installedStore() = store; }

void MemoryCredentialStore::write(const QString& name, const QString& password, const QObject* context,
                                  Done done) {
    // An empty Reply has the status Unavailable by default.
    if (!reachable_) return answer(context, std::move(done), {});
    passwords_[name] = password;
    answer(context, std::move(done), {Status::Ok, {}});
}

void MemoryCredentialStore::read(const QString& name, const QObject* context, Done done) {
    if (!reachable_) return answer(context, std::move(done), {});
    const auto it = passwords_.find(name);
    if (it == passwords_.end()) return answer(context, std::move(done), {Status::NotFound, {}});
    answer(context, std::move(done), {Status::Ok, it->second});
}

void MemoryCredentialStore::remove(const QString& name, const QObject* context, Done done) {
    if (!reachable_) return answer(context, std::move(done), {});
    // Erasing a name that is not filed does nothing, so the answer is still Ok.
    passwords_.erase(name);
    answer(context, std::move(done), {Status::Ok, {}});
}

}  // namespace pelgrove
