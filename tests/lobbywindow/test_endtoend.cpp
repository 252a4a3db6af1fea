// End to end with the real pelgrove-lobby (started on a free port): this
// process's lobby window, driven by clicks and keys, and a second lobby user
// scripted on a frame socket of its own. They log in, see each other, chat,
// exchange private messages, host and join games; and the server stopping
// under them gives the Error path.
#include "lobby_fixture.h"

#include "lobby/privatemessagewindow.h"
#include "lobby/receivedmessagewindow.h"
#include "lobbyserver/lobby_harness.h"

#include <optional>

using namespace pelgrove;
using namespace lobbyui;

namespace {

// Plays the lobby window's login, chat, private messages, hosting and joining against a server
// that each test starts for itself. logIn goes through the multiplayer dialog and returns the
// window once the server has listed the user, while Peer acts as the second user and records every
// frame it gets. Each step that crosses a socket is followed by a wait on its visible result,
// because the next step builds on it. Rows of the game list are the game's name, the gap below (17
// spaces and a hyphen) and the host's address.
const QString gap = QString(17, QChar(' ')) + "-";
// Separates the user id from the text in a private frame.
const QString nul(QChar(0));

// The second user: a frame socket that answers the welcome with its nickname
// and keeps everything the server sends it.
class Peer {
public:
    // The handler is in place before Connect(), so the welcome cannot slip by. It captures this,
    // so a Peer has to stay where it was built. The nickname goes out only in answer to the
    // welcome.
    Peer(int port, const QString& nickname) {
        socket_.commandReceived = [this, nickname](const QString& command, const QString& data) {
            got.push_back({command, data});
            if (command == "welcome") {
                id = data;
                socket_.sendCommand("Hello", nickname);
            }
        };
        socket_.setAddress("127.0.0.1");
        socket_.setPort(port);
        socket_.Connect();
    }
    void send(const QString& command, const QString& data) { socket_.sendCommand(command, data); }
    void leave() { socket_.Close(); }
    // Waits until the server has sent `frame`.
    bool waitForFrame(const Frame& frame) {
        // Searches everything received since the connection began, so a frame that came earlier
        // counts at once. An equal frame sent twice cannot be told apart, which is why the private
        // messages below use different texts, "pong" and "again".
        return waitFor([&] { return std::find(got.begin(), got.end(), frame) != got.end(); });
    }

    // Kept as text, the form in which the user list shows it; empty until the welcome has come.
    QString id;
    std::vector<Frame> got;

private:
    FrameSocket socket_;
};

class EndToEndTest : public LobbyFixture {
protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        server.emplace();
    }
    void TearDown() override {
        // The server ends before the fixture is torn down. Resetting an empty optional does
        // nothing, so a test that has already stopped the server can pass through here too.
        server.reset();
        LobbyFixture::TearDown();
    }
    int port() const { return server->port(); }

    // Login on the multiplayer dialog, as a player does it, until the lobby
    // lists this user.
    LobbyWindow& logIn(const QString& nickname) {
        App::instance().lobbyHost = "127.0.0.1";
        // The server listens on a free port known only at run time, so the window has to be given
        // it before the login button is clicked.
        LobbyWindow::instance().setServer(App::instance().lobbyHost, port());
        MultiplayerDialog& dialog = openDialog();
        showTab(dialog.tabs, MultiplayerDialog::Online);
        retype(dialog.nicknameField, nickname);
        click(dialog.loginButton);
        LobbyWindow& w = LobbyWindow::instance();
        // The nickname in the list shows that the server has handled the login, not just that the
        // socket is connected. EXPECT is used because ASSERT cannot return from a function with a
        // result.
        EXPECT_TRUE(waitFor([&] { return rows(w.userList).contains(nickname); }));
        return w;
    }
    static bool transcriptHas(const LobbyWindow& w, const QString& entry) { return entries(w).contains(entry); }

    // Optional, so that it can start after the base fixture's set-up and be stopped in the middle
    // of a test.
    std::optional<lobbytest::LobbyServer> server;
};

TEST_F(EndToEndTest, TwoUsersSeeEachOtherChatAndExchangePrivateMessages) {
    LobbyWindow& w = logIn("anna");
    EXPECT_EQ(rows(w.userList), QStringList{"anna"});
    EXPECT_GT(w.myId, 0);

    Peer bo(port(), "bo");
    // The order counts: bo comes after anna, and the checks and the double-click below rely on bo
    // being row 1.
    ASSERT_TRUE(waitFor([&] { return rows(w.userList) == QStringList({"anna", "bo"}); }));
    // bo.id is already set here, as Peer stores it before sending the Hello that gets bo listed.
    EXPECT_EQ(w.userList->Cell(1, 1), bo.id);
    EXPECT_TRUE(transcriptHas(w, "<< bo has joined>>"));

    typeInto(w.chatField, "hello bo");
    QTest::keyClick(lineOf(w.chatField), Qt::Key_Return);
    ASSERT_TRUE(bo.waitForFrame({"chat", "anna: hello bo"}));
    ASSERT_TRUE(waitFor([&] { return transcriptHas(w, "anna: hello bo"); })) << "the line comes back";
    bo.send("chat", "hi <b>anna</b>");
    ASSERT_TRUE(waitFor([&] { return transcriptHas(w, "bo: hi <b>anna</b>"); }));

    bo.send("private", QString::number(w.myId) + nul + "psst");
    ASSERT_TRUE(waitFor([] { return ReceivedMessageWindow::openWindow() != nullptr; }));
    ReceivedMessageWindow& received = ReceivedMessageWindow::instance();
    EXPECT_EQ(received.Title(), "Private message from bo");
    EXPECT_EQ(received.messageField->Text(), "psst");
    click(received.replyButton);
    PrivateMessageWindow& compose = PrivateMessageWindow::instance();
    EXPECT_EQ(compose.Title(), "Private Message To bo");
    compose.messageField->findChild<QPlainTextEdit*>()->setFocus();
    QTest::keyClicks(compose.messageField->findChild<QPlainTextEdit*>(), "pong");
    click(compose.sendButton);
    // The id in the frame changes its meaning on the way: the client sends the receiver's id, and
    // the receiver gets the sender's. So bo sees anna's id in front of the text.
    ASSERT_TRUE(bo.waitForFrame({"private", QString::number(w.myId) + nul + "pong"}));

    clickRow(w.userList, 1, true);
    PrivateMessageWindow& toBo = PrivateMessageWindow::instance();
    EXPECT_EQ(toBo.Title(), "Private Message To bo");
    QTest::keyClicks(toBo.messageField->findChild<QPlainTextEdit*>(), "again");
    click(toBo.sendButton);
    ASSERT_TRUE(bo.waitForFrame({"private", QString::number(w.myId) + nul + "again"}));

    bo.leave();
    ASSERT_TRUE(waitFor([&] { return rows(w.userList) == QStringList{"anna"}; }));
    EXPECT_TRUE(transcriptHas(w, "<< bo has left>>"));
}

TEST_F(EndToEndTest, AHostedGameIsListedForEveryoneAndWithdrawn) {
    LobbyWindow& w = logIn("anna");
    Peer bo(port(), "bo");
    // Both users are listed before anything is hosted, so bo is there to receive the news of the
    // game.
    ASSERT_TRUE(waitFor([&] { return w.userList->ListCount() == 2; }));
    click(w.gamesTriangle);
    click(w.hostButton);
    // The typed text lands behind the field's default name, "My Game", and gives "My Game of
    // anna".
    typeInto(w.gameNameField, " of anna");
    click(w.startButton);
    const QString row = "My Game of anna" + gap + localAddress;
    // The name's letter case tells the direction: a client announces a game as newgame, the server
    // passes it on as Newgame.
    ASSERT_TRUE(bo.waitForFrame({"Newgame", row}));
    ASSERT_TRUE(waitFor([&] { return rows(w.gameList) == QStringList{row}; }));
    EXPECT_EQ(BoardWindow::instance().link().state(), DirectLink::State::Listening);

    click(w.closeServerButton);
    ASSERT_TRUE(bo.waitForFrame({"deletegame", row}));
    ASSERT_TRUE(waitFor([&] { return w.gameList->ListCount() == 0; }));
    EXPECT_TRUE(w.startButton->Enabled());
    EXPECT_TRUE(transcriptHas(w, "Server closed..."));
}

TEST_F(EndToEndTest, APlayerJoiningTheHostedGameStartsTheDirectGameAndTheLobbyCloses) {
    LobbyWindow& w = logIn("anna");
    const QString anna = QString::number(w.myId);
    Peer bo(port(), "bo");
    ASSERT_TRUE(waitFor([&] { return w.userList->ListCount() == 2; }));
    click(w.hostButton);
    click(w.startButton);
    const QString row = "My Game" + gap + localAddress;
    ASSERT_TRUE(bo.waitForFrame({"Newgame", row}));

    // bo joins: the direct link to the host's address, as the game row gives it.
    BoardWindow& board = BoardWindow::instance();
    QTcpSocket direct;
    // The fixture set the link's port to 0, so the port really in use has to be asked of the link.
    // The address is taken from the row, as a joining player would get it.
    direct.connectToHost(gameRowHost(row), static_cast<quint16>(board.link().listeningPort()));
    ASSERT_TRUE(waitFor([&] { return board.board().linked(); }));
    EXPECT_TRUE(board.link().countingDown()) << "the direct game counts down";
    EXPECT_EQ(board.link().role(), board::NetworkRole::Host);
    ASSERT_TRUE(bo.waitForFrame({"deletegame", row})) << "the game is withdrawn for everyone";
    ASSERT_TRUE(waitUntilClosed());
    ASSERT_TRUE(bo.waitForFrame({"userleft", anna})) << "the lobby connection ended with the window";
    // The direct link must outlive the lobby window and its connection.
    EXPECT_EQ(board.link().state(board::NetworkRole::Host), DirectLink::State::Linked);
}

TEST_F(EndToEndTest, JoiningAListedGameStartsTheDirectGameAndTheLobbyCloses) {
    LobbyWindow& w = logIn("anna");
    const QString anna = QString::number(w.myId);
    Peer bo(port(), "bo");
    ASSERT_TRUE(waitFor([&] { return w.userList->ListCount() == 2; }));
    // bo hosts at 127.0.0.2 (anna is 127.0.0.1), on the port the board's link joins.
    QTcpServer boHost;
    ASSERT_TRUE(boHost.listen(QHostAddress("127.0.0.2"), 0));
    BoardWindow& board = BoardWindow::instance();
    // The row carries no port, so the link is told the one bo listens on.
    board.link().setPort(boHost.serverPort());
    const QString row = "bo's game" + gap + "127.0.0.2";
    bo.send("newgame", row);
    ASSERT_TRUE(waitFor([&] { return rows(w.gameList) == QStringList{row}; }));

    click(w.gamesTriangle);
    clickRow(w.gameList, 0);
    click(w.joinButton);
    // The connection is left waiting in boHost's queue; being established is enough for the board
    // to count as linked.
    ASSERT_TRUE(waitFor([&] { return boHost.hasPendingConnections(); }));
    ASSERT_TRUE(waitFor([&] { return board.board().linked(); }));
    EXPECT_TRUE(board.link().countingDown());
    EXPECT_EQ(board.link().role(), board::NetworkRole::Joiner);
    ASSERT_TRUE(waitUntilClosed());
    ASSERT_TRUE(bo.waitForFrame({"userleft", anna}));
    EXPECT_EQ(board.link().state(board::NetworkRole::Joiner), DirectLink::State::Linked);
}

TEST_F(EndToEndTest, TheServerStoppingGivesTheErrorPathAndTheWindowGoesOn) {
    LobbyWindow& w = logIn("anna");
    Peer bo(port(), "bo");
    ASSERT_TRUE(waitFor([&] { return w.userList->ListCount() == 2; }));
    bo.send("newgame", "Theirs" + gap + "10.0.0.2");
    ASSERT_TRUE(waitFor([&] { return w.gameList->ListCount() == 1; }));

    server.reset();  // SIGTERM; it must stop cleanly
    // The emptied user list is the sign that the window has noticed the loss, so the checks below
    // wait for it first.
    ASSERT_TRUE(waitFor([&] { return w.userList->ListCount() == 0; }));
    EXPECT_EQ(w.socket->LastErrorCode(), fw::SocketError::Lost);
    EXPECT_EQ(w.gameList->ListCount(), 1) << "the games stay until the next list";
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(messages.isEmpty());

    typeInto(w.chatField, "anyone?");
    QTest::keyClick(lineOf(w.chatField), Qt::Key_Return);
    // The line is taken from the field even though no server is left to send it back.
    EXPECT_EQ(w.chatField->Text(), "");
    // Logging out has to close the window without any answer from a server.
    click(w.logOutButton);
    ASSERT_TRUE(waitUntilClosed());
}

}  // namespace
