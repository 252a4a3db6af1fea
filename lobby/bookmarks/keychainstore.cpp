#include "keychainstore.h"

#include <qt6keychain/keychain.h>

namespace pelgrove {

namespace {

CredentialStore::Status statusOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError: return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound: return CredentialStore::Status::NotFound;
    default: return CredentialStore::Status::Unavailable;  // no service, locked, denied, D-Bus down
    }
}

}  // namespace

KeychainStore::KeychainStore(QString service) : service_(std::move(service)) {}

// The job deletes itself once finished and is never deleted earlier: the
// keyring library calls back into it. Its answer is taken when it finishes
// and handed on from the event loop, also when it fails inside start().
void KeychainStore::start(QKeychain::Job* job, const QString& name, const QObject* context, Done done,
                          std::function<void(Reply&)> take) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    if (done) {
        // With `context` as the receiver, its destruction drops the answer.
        QObject::connect(job, &QKeychain::Job::finished, context ? context : job,
                         [job, context, done = std::move(done), take = std::move(take)] {
                             Reply reply{statusOf(*job), {}};
                             if (reply.status == Status::Ok && take) take(reply);
                             answer(context, done, std::move(reply));
                         });
    }
    job->start();
}

void KeychainStore::write(const QString& name, const QString& password, const QObject* context, Done done) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setTextData(password);
    start(job, name, context, std::move(done));
}

void KeychainStore::read(const QString& name, const QObject* context, Done done) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    start(job, name, context, std::move(done), [job](Reply& reply) { reply.password = job->textData(); });
}

void KeychainStore::remove(const QString& name, const QObject* context, Done done) {
    // Nothing filed under the name is what a removal wants, too.
    if (done)
        done = [done = std::move(done)](const Reply& reply) {
            done(reply.status == Status::NotFound ? Reply{Status::Ok, {}} : reply);
        };
    start(new QKeychain::DeletePasswordJob(service_), name, context, std::move(done));
}

}  // namespace pelgrove
