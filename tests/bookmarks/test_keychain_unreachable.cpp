// The desktop's credential store where none can be reached (no session bus):
// every operation answers Unavailable, soon and from the event loop, and a
// bookmark is still saved, its password in no file.
#include "lobby/bookmarks/bookmarks.h"
#include "lobby/bookmarks/keychainstore.h"
#include "store_contract.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgrove;
using namespace pelgrove::testing;

namespace {

class NoStore : public ::testing::Test {
protected:
    // Before the store first looks for the bus. The Secret Service backend
    // is chosen outright: on a KDE desktop QtKeychain would otherwise ask for
    // KWallet on a bus that Qt may have opened already.
    static void SetUpTestSuite() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pelgrove-test-bus");
        qputenv("QTKEYCHAIN_BACKEND", "libsecret");
        qunsetenv("DISPLAY");
    }
    KeychainStore store_;
};

TEST_F(NoStore, EveryOperationAnswersUnavailable) {
    EXPECT_EQ(readOf(store_, "Home").status, Status::Unavailable);
    EXPECT_EQ(writeOf(store_, "Home", "pw"), Status::Unavailable);
    EXPECT_EQ(removeOf(store_, "Home"), Status::Unavailable);
    EXPECT_EQ(readOf(store_, "Home").status, Status::Unavailable) << "no plain-text fallback kept it";
}

TEST_F(NoStore, ABookmarkIsStillSavedWithoutItsPassword) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Bookmarks bookmarks(store_);
    const Reply reply = answerOf([&](CredentialStore::Done done) {
        ASSERT_TRUE(bookmarks.save(fw::FolderItem::fromNativePath(dir.filePath("Home")), "10.0.0.5", "pw", nullptr,
                                   std::move(done)));
    });
    EXPECT_EQ(reply.status, Status::Unavailable);
    QFile file(dir.filePath("Home"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "#10.0.0.5#%%\n");
}

}  // namespace
