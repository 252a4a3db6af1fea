// Passwords through the desktop's real credential store: a private D-Bus
// session with its own unlocked GNOME Keyring, made by with_keyring.sh (the
// ctest command line). Run alone it does nothing, so that it never touches
// the keyring of the user who runs it.
#include "lobby/bookmarks/bookmarks.h"
#include "lobby/bookmarks/keychainstore.h"
#include "store_contract.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgrove;
using namespace pelgrove::testing;

namespace {

// What a keyring viewer shows for the items filed under the service and, if
// given, the bookmark's name: their labels, as the Secret Service gives them.
QStringList labelsOf(const QString& service, const QString& name = QString()) {
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    QMap<QString, QString> attributes{{"server", service}};
    if (!name.isNull()) attributes.insert("user", name);
    QDBusMessage search = QDBusMessage::createMethodCall("org.freedesktop.secrets", "/org/freedesktop/secrets",
                                                         "org.freedesktop.Secret.Service", "SearchItems");
    search << QVariant::fromValue(attributes);
    const QDBusMessage found = bus.call(search);
    EXPECT_EQ(found.type(), QDBusMessage::ReplyMessage) << found.errorMessage().toStdString();
    QStringList labels;
    if (found.arguments().isEmpty()) return labels;
    for (const QDBusObjectPath& item : qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(0))) {
        QDBusMessage get = QDBusMessage::createMethodCall("org.freedesktop.secrets", item.path(),
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.freedesktop.Secret.Item") << QStringLiteral("Label");
        const QDBusReply<QDBusVariant> label = bus.call(get);
        labels << (label.isValid() ? label.value().variant().toString() : QStringLiteral("<no label>"));
    }
    labels.sort();
    return labels;
}

class RealStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (qgetenv("PELGROVE_PRIVATE_KEYRING") != "1")
            GTEST_SKIP() << "needs the private keyring of with_keyring.sh";
    }
    KeychainStore store_;
};

TEST_F(RealStore, KeepsTheStoreContract) { checkStoreContract(store_); }

TEST_F(RealStore, ServicesDoNotShareNames) {
    KeychainStore other(QStringLiteral("Pelgrove test, another service"));
    ASSERT_EQ(writeOf(store_, "Shared", "ours"), Status::Ok);
    EXPECT_EQ(readOf(other, "Shared").status, Status::NotFound);
    ASSERT_EQ(writeOf(other, "Shared", "theirs"), Status::Ok);
    expectFiled(store_, "Shared", "ours");
    EXPECT_EQ(removeOf(other, "Shared"), Status::Ok);
    expectFiled(store_, "Shared", "ours");
}

// A keyring viewer tells the bookmarks apart: each item's label names its
// bookmark, and all of them are found under the service.
TEST_F(RealStore, EachItemIsLabelledWithItsBookmarksName) {
    const QString service = KeychainStore::serviceName;
    const QStringList names{"Home", QString::fromUtf8("Büro: 2/3")};
    for (const QString& name : names) ASSERT_EQ(writeOf(store_, name, "pw " + name), Status::Ok) << qPrintable(name);
    ASSERT_EQ(writeOf(store_, "Home", "again"), Status::Ok) << "written again: still one item";
    expectFiled(store_, "Home", "again");
    const QStringList all = labelsOf(service);  // other tests' bookmarks among them
    for (const QString& name : names) {
        EXPECT_EQ(labelsOf(service, name).join(" | ").toStdString(), ("Pelgrove Bookmarks: " + name).toStdString());
        EXPECT_TRUE(all.contains("Pelgrove Bookmarks: " + name)) << all.join(" | ").toStdString();
    }
    for (const QString& name : names) {
        EXPECT_EQ(removeOf(store_, name), Status::Ok);
        EXPECT_TRUE(labelsOf(service, name).isEmpty());
    }
}

// Save files the password in the keyring, never in the file; a fresh list
// loads it back from there; Remove deletes it there too.
TEST_F(RealStore, ABookmarkRoundTrip) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("Bookmarks")));
    fw::setProgramFolder(tmp.path());
    Bookmarks bookmarks(store_);

    const Reply saved = answerOf([&](CredentialStore::Done done) {
        ASSERT_TRUE(bookmarks.save(fw::FolderItem::fromNativePath(tmp.filePath("Bookmarks/Home")), "10.0.0.5",
                                   "s3cret%#", nullptr, std::move(done)));
    });
    EXPECT_EQ(saved.status, Status::Ok);
    QFile file(tmp.filePath("Bookmarks/Home"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "#10.0.0.5#%%\n");

    Bookmarks fresh(store_);
    std::optional<BookmarkFile> loaded;
    const Reply fromStore = answerOf([&](CredentialStore::Done done) { loaded = fresh.load("Home", nullptr, std::move(done)); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->address, "10.0.0.5");
    EXPECT_EQ(fromStore.status, Status::Ok);
    EXPECT_EQ(fromStore.password, "s3cret%#");

    const Reply removed = answerOf([&](CredentialStore::Done done) {
        EXPECT_EQ(fresh.remove("Home", nullptr, std::move(done)), Bookmarks::Removal::Removed);
    });
    EXPECT_EQ(removed.status, Status::Ok);
    EXPECT_EQ(readOf(store_, "Home").status, Status::NotFound);
    fw::setProgramFolder({});
}

}  // namespace
