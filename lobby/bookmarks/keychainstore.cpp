#include "keychainstore.h"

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

namespace pelgrove {

namespace {

CredentialStore::Status statusOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError: return CredentialStore::Status::Ok;
    case QKeychain::EntryNotFound: return CredentialStore::Status::NotFound;
    default: return CredentialStore::Status::Unavailable;  // no service, locked, denied, D-Bus down
    }
}

// QtKeychain (0.13 here) labels every item it files on the Secret Service
// with the service's name and has no call to give another label, so a
// keyring viewer shows all bookmarks alike. The label is the item's D-Bus
// property "Label": once a write is done, this sets it on the items that
// QtKeychain's attributes find (server: the service, user: the key). Where
// none is found (a store of another kind, KWallet's own, which shows the key
// anyway), nothing changes. `then` runs once, whatever the outcome.
namespace secrets {

// The Secret Service's bus name (a function: no static initialiser at start).
QString busName() { return QStringLiteral("org.freedesktop.secrets"); }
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
    QDBusMessage search = QDBusMessage::createMethodCall(busName(), QStringLiteral("/org/freedesktop/secrets"),
                                                         QStringLiteral("org.freedesktop.Secret.Service"),
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("server"), service}, {QStringLiteral("user"), key}});
    whenAnswered(bus.asyncCall(search, kTimeoutMs), [bus, label, then = std::move(then)](const QDBusPendingCallWatcher& w) {
        const QDBusPendingReply<Paths, Paths> found = w;  // unlocked, locked
        const Paths items = found.isValid() ? found.argumentAt<0>() : Paths();
        if (items.isEmpty()) return then();
        auto left = std::make_shared<qsizetype>(items.size());
        for (const QDBusObjectPath& item : items) {
            QDBusMessage set = QDBusMessage::createMethodCall(busName(), item.path(),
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

}  // namespace

KeychainStore::KeychainStore(QString service) : service_(std::move(service)) {}

QString KeychainStore::labelFor(const QString& name) const { return service_ + QStringLiteral(": ") + name; }

// The job deletes itself once finished and is never deleted earlier: the
// keyring library calls back into it. Its answer is taken when it finishes
// and handed on from the event loop, also when it fails inside start(). A
// written password's item is labelled before the answer, also when `context`
// is gone by then; the answer itself is then dropped.
void KeychainStore::start(QKeychain::Job* job, const QString& name, const QObject* context, Done done) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(name);
    const bool written = qobject_cast<QKeychain::WritePasswordJob*>(job) != nullptr;
    if (done || written) {
        const bool hasContext = context != nullptr;
        const QPointer<const QObject> alive(context);
        auto reply = [context, hasContext, alive, done = std::move(done)](Reply reply) {
            if (done && (!hasContext || alive)) answer(context, done, std::move(reply));
        };
        QObject::connect(job, &QKeychain::Job::finished, job,
                         [job, written, service = service_, name, label = labelFor(name), reply = std::move(reply)] {
                             const Status status = statusOf(*job);
                             if (written && status == Status::Ok)
                                 return secrets::setLabel(service, name, label, [reply] { reply({Status::Ok, {}}); });
                             const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(job);
                             reply({status, read && status == Status::Ok ? read->textData() : QString()});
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
    start(new QKeychain::ReadPasswordJob(service_), name, context, std::move(done));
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
