// The desktop's credential store without its module: nothing is loaded
// before the first operation, and then every operation answers
// Unavailable, from the event loop, like a machine without a store.
#include "lobby/bookmarks/keychainstore.h"
#include "store_contract.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pelgrove;
using namespace pelgrove::testing;

namespace {

TEST(KeychainModule, MissingMeansEveryOperationAnswersUnavailable) {
    KeychainStore store;
    EXPECT_FALSE(keychain::module().loaded()) << "a store loads nothing until it is used";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    keychain::module().setPath(dir.filePath("pelgrove-keychain.so"));
    EXPECT_EQ(readOf(store, "Home").status, Status::Unavailable);
    EXPECT_EQ(writeOf(store, "Home", "pw"), Status::Unavailable);
    EXPECT_EQ(removeOf(store, "Home"), Status::Unavailable);
    EXPECT_FALSE(keychain::module().loaded());
    keychain::module().setPath(QString());
}

}  // namespace
