#include "keychainstore.h"

namespace pelgrove {

namespace keychain {
fw::RuntimeModule& module() {
    static fw::RuntimeModule m("pelgrove-keychain.so", kBackendEntry);
    return m;
}
}  // namespace keychain

KeychainStore::KeychainStore(QString service) : service_(std::move(service)) {}

// The answer is handed on from the event loop, also when the job fails
// inside start() or the module is missing.
QString KeychainStore::labelFor(const QString& name) const { return service_ + QStringLiteral(": ") + name; }

void KeychainStore::start(keychain::Operation operation, const QString& name, const QString& password,
                          const QObject* context, Done done) {
    keychain::Backend* backend = keychain::backend();
    if (!backend) return answer(context, std::move(done), {});
    keychain::Finished finished;
    if (done)
        finished = [context, done = std::move(done)](Status status, const QString& found) {
            answer(context, done, {status, found});
        };
    const QString label = operation == keychain::Operation::Write ? labelFor(name) : QString();
    backend->start(operation, service_, name, password, label, context, std::move(finished));
}

void KeychainStore::write(const QString& name, const QString& password, const QObject* context, Done done) {
    start(keychain::Operation::Write, name, password, context, std::move(done));
}

void KeychainStore::read(const QString& name, const QObject* context, Done done) {
    start(keychain::Operation::Read, name, {}, context, std::move(done));
}

void KeychainStore::remove(const QString& name, const QObject* context, Done done) {
    // Nothing filed under the name is what a removal wants, too.
    if (done)
        done = [done = std::move(done)](const Reply& reply) {
            done(reply.status == Status::NotFound ? Reply{Status::Ok, {}} : reply);
        };
    start(keychain::Operation::Remove, name, {}, context, std::move(done));
}

}  // namespace pelgrove
