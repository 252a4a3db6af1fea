// Private messages: the user list's selection, the compose window and its
// Send, the received-message window and its Replay.
#include "lobby_fixture.h"

#include "lobby/privatemessagewindow.h"
#include "lobby/receivedmessagewindow.h"

#include <QPlainTextEdit>
#include <QWindow>

using namespace pelgrove;
using namespace lobbyui;

namespace {

// These are one-character strings. In a UserList, tab parts the cells of a row and cr parts the
// rows; in a private frame, nul parts the id from the text and cr stands for a line break.
// Building nul from a QChar gives it length 1, so joining it keeps the zero character, where a
// "\0" literal would add nothing.
const QString tab(QChar(9)), cr(QChar(13)), nul(QChar(0));

// Each test enters a lobby through the fixture, drives the real widgets and compares the frames
// that reach the scripted server. openWindow() serves wherever a window may be absent, since
// instance() makes one when none is open and would hide the absence.
class PrivateMessagesTest : public LobbyFixture {
protected:
    // Hands the list straight to onCommand, giving rows 0 anna 3, 1 bo 7 and 2 zed 007. The ids of
    // bo and zed read as the same number but are written differently, and later tests depend on
    // that.
    LobbyWindow& enterWithUsers(ScriptedLobby& server) {
        LobbyWindow& w = enter(server);
        w.onCommand("UserList", "anna" + tab + "3" + cr + "bo" + tab + "7" + cr + "zed" + tab + "007");
        return w;
    }
    static QPlainTextEdit* areaOf(fw::EditField* f) { return f->findChild<QPlainTextEdit*>(); }
    // Real key presses into a text area; "\n" is the Return key.
    static void typeInto(fw::EditField* f, const QString& text) {
        areaOf(f)->setFocus();
        // split keeps empty pieces, so "" gives one empty line and no key presses, while "a\nb"
        // gives a, Return, b. Return goes only between pieces, hence the check for i > 0.
        const QStringList lines = text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(areaOf(f), Qt::Key_Return);
            QTest::keyClicks(areaOf(f), lines[i]);
        }
    }
};

TEST_F(PrivateMessagesTest, TheComposeWindowsLayout) {
    PrivateMessageWindow& p = PrivateMessageWindow::instance();
    EXPECT_EQ(p.Title(), "Private Message");
    EXPECT_EQ(p.Frame(), 3);
    EXPECT_EQ(p.content()->size(), QSize(357, 220));
    EXPECT_TRUE(p.messageField->MultiLine());
    EXPECT_EQ(p.messageField->geometry(), QRect(20, 14, 323, 160));
    EXPECT_EQ(p.messageField->Text(), "");
    EXPECT_EQ(p.sendButton->geometry(), QRect(274, 186, 69, 20));
    EXPECT_EQ(p.sendButton->Caption(), "Send");
    EXPECT_TRUE(p.sendButton->Default());
    EXPECT_EQ(p.cancelButton->geometry(), QRect(186, 186, 69, 20));
    EXPECT_EQ(p.cancelButton->Caption(), "Cancel");
    EXPECT_TRUE(p.cancelButton->Cancel());
    // A window that was opened for nobody has 0 as its target.
    EXPECT_EQ(p.targetId, 0);
}

TEST_F(PrivateMessagesTest, TheReceivedMessageWindowsLayout) {
    ReceivedMessageWindow& r = ReceivedMessageWindow::instance();
    EXPECT_EQ(r.Title(), "Private Message");
    EXPECT_EQ(r.Frame(), 3);
    EXPECT_EQ(r.content()->size(), QSize(320, 250));
    EXPECT_TRUE(r.messageField->MultiLine());
    EXPECT_EQ(r.messageField->geometry(), QRect(13, 14, 280, 192));
    EXPECT_EQ(r.closeButton->geometry(), QRect(144, 218, 69, 20));
    EXPECT_EQ(r.closeButton->Caption(), "Close");
    EXPECT_EQ(r.replyButton->geometry(), QRect(224, 218, 69, 20));
    EXPECT_EQ(r.replyButton->Caption(), "Replay");
    EXPECT_EQ(r.senderNameLabel->geometry(), QRect(13, 218, 69, 20));
    EXPECT_EQ(r.senderNameLabel->Text(), "name");
    // Both labels hold their initial texts but stay hidden.
    EXPECT_FALSE(r.senderNameLabel->Visible());
    EXPECT_EQ(r.senderIdLabel->geometry(), QRect(94, 218, 38, 20));
    EXPECT_EQ(r.senderIdLabel->Text(), "id");
    EXPECT_FALSE(r.senderIdLabel->Visible());
}

TEST_F(PrivateMessagesTest, TheSelectedUserEnablesTheUserButtons) {
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    EXPECT_EQ(w.chosenUser(), std::nullopt);
    EXPECT_EQ(w.selectedUserId->Text(), "");
    // Reads the three buttons afresh at every call, so the same lambda serves before and after
    // each change of selection.
    auto buttons = [&w] {
        return std::vector<bool>{w.infoButton->Enabled(), w.messageButton->Enabled(), w.kickButton->Enabled()};
    };
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));
    click(w.messageButton);
    EXPECT_EQ(PrivateMessageWindow::openWindow(), nullptr) << "a disabled button opens nothing";

    clickRow(w.userList, 0);
    EXPECT_EQ(w.chosenUser(), 3);
    EXPECT_EQ(w.selectedUserId->Text(), "3");
    EXPECT_EQ(buttons(), (std::vector<bool>{true, true, true}));
    clickRow(w.userList, 2);
    // chosenUser() gives the id as a number, so 007 becomes 7, while the label keeps the cell's
    // text.
    EXPECT_EQ(w.chosenUser(), 7);
    EXPECT_EQ(w.selectedUserId->Text(), "007") << "the label shows the row's id as written";
    // Index -1 clears the selection, which has to undo everything that selecting a row did.
    w.userList->setListIndex(-1);
    EXPECT_EQ(w.chosenUser(), std::nullopt);
    EXPECT_EQ(w.selectedUserId->Text(), "");
    EXPECT_EQ(buttons(), (std::vector<bool>{false, false, false}));

    auto* view = w.userList->findChild<QListWidget*>();
    // A list widget takes its mouse events on the viewport, so the event goes there and not to the
    // view. The y of 130 lies below the three rows.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(50, 130));
    EXPECT_EQ(PrivateMessageWindow::openWindow(), nullptr) << "a double-click below the rows opens nothing";
}

// All cases share one lobby. Send closes the window each time, so every case starts with an empty
// field, and sentSoFar must return only the frames sent since its previous call.
TEST_F(PrivateMessagesTest, ADoubleClickedUserGetsTheMessageThatSendSends) {
    struct Case {
        const char* name;
        int row;
        QString typed;
        QString title;
        Frame sent;
    };
    const Case cases[] = {
        {"a message", 0, "hi", "Private Message To anna", {"private", "3" + nul + "hi"}},
        {"lines keep their breaks", 1, "a\nb", "Private Message To bo", {"private", "7" + nul + "a" + cr + "b"}},
        {"an empty message is sent too", 0, "", "Private Message To anna", {"private", "3" + nul}},
        {"an id written 007 is the id 7", 2, "yo", "Private Message To zed", {"private", "7" + nul + "yo"}},
    };
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickRow(w.userList, c.row, true);
        PrivateMessageWindow* p = PrivateMessageWindow::openWindow();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Title(), c.title);
        EXPECT_EQ(p->windowHandle()->title(), c.title);
        EXPECT_TRUE(p->Visible());
        typeInto(p->messageField, c.typed);
        click(p->sendButton);
        EXPECT_EQ(PrivateMessageWindow::openWindow(), nullptr) << "Send closes the window";
        EXPECT_EQ(sentSoFar(server, w), std::vector<Frame>{c.sent});
        EXPECT_TRUE(w.transcript->Text().isEmpty()) << "a sent message is not copied to the transcript";
    }
}

// There is one compose window at a time. A second double-click changes its title and target but
// leaves the typed text, which then goes to bo's id 7 and not to anna's 3.
TEST_F(PrivateMessagesTest, OpeningForAnotherUserRetargetsAndKeepsTheText) {
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    clickRow(w.userList, 0, true);
    PrivateMessageWindow& p = PrivateMessageWindow::instance();
    typeInto(p.messageField, "for you");
    clickRow(w.userList, 1, true);
    EXPECT_EQ(&PrivateMessageWindow::instance(), &p);
    EXPECT_EQ(p.Title(), "Private Message To bo");
    EXPECT_EQ(p.messageField->Text(), "for you");
    click(p.sendButton);
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"private", "7" + nul + "for you"}}));
}

TEST_F(PrivateMessagesTest, TheMessageButtonAddressesTheSelectedId) {
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    clickRow(w.userList, 1);
    click(w.messageButton);
    PrivateMessageWindow& p = PrivateMessageWindow::instance();
    EXPECT_EQ(p.Title(), "Private Message To bo");
    EXPECT_EQ(p.targetId, 7);
    click(p.cancelButton);
    EXPECT_TRUE(sentSoFar(server, w).empty()) << "Cancel sends nothing";

    w.userList->AddRow("dee");
    // AddRow filled only the name, so the id cell is set separately. The name is looked up by the
    // number's text: "42" does not match the cell "042", so even dee's own row gives no name, yet
    // the target is still 42.
    w.userList->setCell(3, 1, "042");  // read as 42, which no row holds
    clickRow(w.userList, 3);
    click(w.messageButton);
    EXPECT_EQ(PrivateMessageWindow::instance().Title(), "Private Message To ") << "an id no row holds";
    EXPECT_EQ(PrivateMessageWindow::instance().targetId, 42);
    EXPECT_EQ(PrivateMessageWindow::instance().messageField->Text(), "") << "a fresh window";
    // The key goes to the text area, so Escape has to reach the Cancel button while the message
    // field has the focus.
    QTest::keyClick(areaOf(PrivateMessageWindow::instance().messageField), Qt::Key_Escape);
    EXPECT_EQ(PrivateMessageWindow::openWindow(), nullptr) << "Escape is Cancel";
}

TEST_F(PrivateMessagesTest, ALongMessageIsCutToWhatTheServerTakes) {
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    clickRow(w.userList, 0, true);
    PrivateMessageWindow& p = PrivateMessageWindow::instance();
    // Each m is one byte, so the character count equals the byte limit. The limit covers the text
    // alone; the id and nul come on top. The z tail must be dropped whole.
    const QString longest(int(pelgrove::protocol::kMaxPrivateTextBytes), QChar('m'));
    p.messageField->setText(longest + QString(20000, QChar('z')));
    click(p.sendButton);
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"private", "3" + nul + longest}}));
    EXPECT_TRUE(w.socket->IsConnected()) << "a message over the server's frame cap would end the connection";
}

TEST_F(PrivateMessagesTest, ReplayAnswersTheSenderAndKeepsTheMessageOnScreen) {
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    // Both messages arrive before the window is looked at. One window shows them in turn, so
    // anna's ping is what remains and what the reply answers.
    deliver(server, w, {{"private", "7" + nul + "first"}, {"private", "3" + nul + "ping"}});
    ReceivedMessageWindow& r = ReceivedMessageWindow::instance();
    EXPECT_EQ(r.Title(), "Private message from anna") << "the second message replaced the first";
    EXPECT_EQ(r.messageField->Text(), "ping");
    click(r.replyButton);
    PrivateMessageWindow& p = PrivateMessageWindow::instance();
    EXPECT_EQ(p.Title(), "Private Message To anna");
    EXPECT_EQ(p.targetId, 3);
    EXPECT_TRUE(r.Visible());
    typeInto(p.messageField, "pong");
    click(p.sendButton);
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"private", "3" + nul + "pong"}}));
    click(r.closeButton);
    EXPECT_EQ(ReceivedMessageWindow::openWindow(), nullptr);

    // No row has the id 99. The message is still shown and can be answered: the title lacks a
    // name, but the target comes from the frame.
    deliver(server, w, {{"private", "99" + nul + "who"}});
    click(ReceivedMessageWindow::instance().replyButton);
    EXPECT_EQ(PrivateMessageWindow::instance().Title(), "Private Message To ");
    EXPECT_EQ(PrivateMessageWindow::instance().targetId, 99);
}

TEST_F(PrivateMessagesTest, SendWithoutALobbyWindowBeepsAndMakesNone) {
    ScriptedLobby server;
    LobbyWindow& w = enterWithUsers(server);
    clickRow(w.userList, 0, true);
    click(w.logOutButton);
    // The lobby must be gone before Send is clicked, or the message would simply go out. w is not
    // used after this point.
    ASSERT_TRUE(waitUntilClosed());
    PrivateMessageWindow* p = PrivateMessageWindow::openWindow();
    ASSERT_NE(p, nullptr) << "the message windows outlive the lobby";
    typeInto(p->messageField, "lost?");
    click(p->sendButton);
    // The one beep is the only sign that the message was not sent; the compose window closes as it
    // does after a normal Send.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(PrivateMessageWindow::openWindow(), nullptr);
    EXPECT_EQ(LobbyWindow::openWindow(), nullptr) << "no unconnected lobby window is made";
}

}  // namespace
