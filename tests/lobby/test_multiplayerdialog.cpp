// The multiplayer dialog as the view of the status log: each line ends with a
// carriage return, and a line written while the dialog is closed goes to a
// new dialog, shown at once.
#include "game_fixture.h"
#include "lobby/multiplayerdialog.h"
#include "shell/statuslog.h"

using pelgrove::MultiplayerDialog;
using pelgrove::statusLog;

namespace {

class StatusLogTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        MultiplayerDialog::showStatusLog();
    }
    void TearDown() override {
        statusLog().setView(nullptr);
        GameFixture::TearDown();
    }
};

TEST_F(StatusLogTest, LinesAppendWithCarriageReturns) {
    startApp();
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr) << "no line, no dialog";
    for (const char* line : {"a", "b", "c", ""}) statusLog().add(line);
    EXPECT_EQ(MultiplayerDialog::instance().statusArea->Text(), "a\rb\rc\r\r");
}

TEST_F(StatusLogTest, ALineAfterTheDialogClosedGoesToANewDialog) {
    pelgrove::App& app = startApp();
    app.port = 3100;
    statusLog().add("old line");
    MultiplayerDialog* first = MultiplayerDialog::openWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->Close();
    statusLog().add("Waiting for player...");
    MultiplayerDialog* second = MultiplayerDialog::openWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->statusArea->Text(), "Waiting for player...\r");
    EXPECT_EQ(second->portField->Text(), "3100");
    EXPECT_TRUE(second->isVisible());
}

TEST_F(StatusLogTest, WithoutAViewALineGoesNowhere) {
    startApp();
    statusLog().setView(nullptr);
    statusLog().add("lost");
    EXPECT_EQ(MultiplayerDialog::openWindow(), nullptr);
}

}  // namespace
