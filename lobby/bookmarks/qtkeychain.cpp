// The credential-store module (pelgrove-keychain.so): the desktop's store
// through QtKeychain, on Linux the Secret Service (GNOME Keyring, KWallet)
// over D-Bus. Loaded on the first password operation; see keychainmodule.h.
#include "keychainmodule.h"

#include <qt6keychain/keychain.h>

namespace {

using pelgrove::CredentialStore;
using pelgrove::keychain::Operation;

CredentialStore::Status statusOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError: return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound: return CredentialStore::Status::NotFound;
    default: return CredentialStore::Status::Unavailable;  // no service, locked, denied, D-Bus down
    }
}

QKeychain::Job* jobFor(Operation operation, const QString& service, const QString& password) {
    switch (operation) {
    case Operation::Write: {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setTextData(password);
        return job;
    }
    case Operation::Read: return new QKeychain::ReadPasswordJob(service);
    case Operation::Remove: return new QKeychain::DeletePasswordJob(service);
    }
    return nullptr;
}

class QtKeychainBackend : public pelgrove::keychain::Backend {
public:
    // The job deletes itself once finished and is never deleted earlier: the
    // keyring library calls back into it.
    void start(Operation operation, const QString& service, const QString& key, const QString& password,
               const QObject* context, pelgrove::keychain::Finished finished) override {
        QKeychain::Job* job = jobFor(operation, service, password);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        if (finished) {
            // With `context` as the receiver, its destruction drops the answer.
            QObject::connect(job, &QKeychain::Job::finished, context ? context : job,
                             [job, operation, finished = std::move(finished)] {
                                 const CredentialStore::Status status = statusOf(*job);
                                 const bool found = status == CredentialStore::Status::Ok && operation == Operation::Read;
                                 finished(status, found ? static_cast<QKeychain::ReadPasswordJob*>(job)->textData()
                                                        : QString());
                             });
        }
        job->start();
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT pelgrove::keychain::Backend* pelgrove_keychain_backend() {
    static QtKeychainBackend backend;
    return &backend;
}
