// Passwords through the desktop's real credential store: a private D-Bus
// session with its own unlocked GNOME Keyring, made by with_keyring.sh (the
// ctest command line). Run alone it does nothing, so that it never touches
// the keyring of the user who runs it.
#include "lobby/bookmarks/bookmarks.h"
#include "lobby/bookmarks/keychainstore.h"
#include "store_contract.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgrove;
using namespace pelgrove::testing;

namespace {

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
