// The credential-store module (pelgrove-keychain.so): the desktop's store
// through QtKeychain, on Linux the Secret Service (GNOME Keyring, KWallet)
// over D-Bus. Loaded on the first password operation; see keychainmodule.h.
#include "keychainmodule.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>
#include <memory>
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

// QtKeychain (0.13 here) labels every item it files on the Secret Service
// with the service's name and has no call to give another label, so a
// keyring viewer shows all bookmarks alike. The label is the item's D-Bus
// property "Label": once a write is done, this sets it on the items that
// QtKeychain's attributes find (server: the service, user: the key). Where
// none is found (a store of another kind, KWallet's own, which shows the key
// anyway), nothing changes. `then` runs once, whatever the outcome.
namespace secrets {

const QString kService = QStringLiteral("org.freedesktop.secrets");
constexpr int kTimeoutMs = 5000;

using Paths = QList<QDBusObjectPath>;

void whenAnswered(const QDBusPendingCall& call, std::function<void(const QDBusPendingCallWatcher&)> handle) {
    auto* watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [handle = std::move(handle)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         handle(*w);
                     });
}

void setLabel(const QString& service, const QString& key, const QString& label, std::function<void()> then) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return then();
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusMessage search = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("server"), service}, {QStringLiteral("user"), key}});
    whenAnswered(bus.asyncCall(search, kTimeoutMs), [bus, label, then = std::move(then)](const QDBusPendingCallWatcher& w) {
        const QDBusPendingReply<Paths, Paths> found = w;  // unlocked, locked
        const Paths items = found.isValid() ? found.argumentAt<0>() : Paths();
        if (items.isEmpty()) return then();
        auto left = std::make_shared<qsizetype>(items.size());
        for (const QDBusObjectPath& item : items) {
            QDBusMessage set = QDBusMessage::createMethodCall(kService, item.path(),
                                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Set"));
            set << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label")
                << QVariant::fromValue(QDBusVariant(label));
            whenAnswered(bus.asyncCall(set, kTimeoutMs), [left, then](const QDBusPendingCallWatcher&) {
                if (--*left == 0) then();
            });
        }
    });
}

}  // namespace secrets

class QtKeychainBackend : public pelgrove::keychain::Backend {
public:
    // The job deletes itself once finished and is never deleted earlier: the
    // keyring library calls back into it.
    void start(Operation operation, const QString& service, const QString& key, const QString& password,
               const QString& label, const QObject* context, pelgrove::keychain::Finished finished) override {
        QKeychain::Job* job = jobFor(operation, service, password);
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(key);
        const bool labelled = operation == Operation::Write && !label.isEmpty();
        if (finished || labelled) {
            // A destroyed `context` drops the answer (a label is set all the same).
            const bool hasContext = context != nullptr;
            const QPointer<const QObject> alive(context);
            auto answer = [hasContext, alive, finished = std::move(finished)](CredentialStore::Status status,
                                                                              const QString& found) {
                if (finished && (!hasContext || alive)) finished(status, found);
            };
            QObject::connect(job, &QKeychain::Job::finished, job,
                             [job, operation, service, key, label, labelled, answer = std::move(answer)] {
                                 const CredentialStore::Status status = statusOf(*job);
                                 if (labelled && status == CredentialStore::Status::Ok)
                                     return secrets::setLabel(service, key, label,
                                                              [answer] { answer(CredentialStore::Status::Ok, {}); });
                                 const bool found = status == CredentialStore::Status::Ok && operation == Operation::Read;
                                 answer(status, found ? static_cast<QKeychain::ReadPasswordJob*>(job)->textData() : QString());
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
