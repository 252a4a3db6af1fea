// The lobby window as a window: its layout, Login, the connection and its
// errors, the chat line, the transcript, the triangle and the way it closes.
#include "lobby_fixture.h"

#include "core/prefstore.h"
#include "core/text.h"
#include "gui/application.h"
#include "shell/catalogue.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

using namespace pelgrove;
using namespace lobbyui;

namespace {

using LobbyWindowTest = LobbyFixture;

TEST_F(LobbyWindowTest, OpensAsAFloatingWindowShowingTheChatAreaOnly) {
    // Asking for the instance makes the window without a Login, so these are the values before any
    // connection: no address, port 0, id 0, and the server and nickname that Login would use.
    LobbyWindow& w = LobbyWindow::instance();
    EXPECT_EQ(w.Title(), "KesmNET");
    EXPECT_EQ(w.Frame(), 3) << "floating, in front of the board window";
    EXPECT_FALSE(w.settings().closeButton);
    EXPECT_FALSE(w.settings().resizeable);
    EXPECT_FALSE(w.settings().maximizeButton);
    EXPECT_EQ(w.BackColor(), QColor(Qt::white));
    EXPECT_TRUE(w.Visible());
    // The layout is made at its full 900 × 435, with room for the games below and the Start Game
    // group at the right. What shows at first is the top left part of it, 460 × 220.
    EXPECT_EQ(w.content()->size(), QSize(460, 220)) << "the Open event shrinks the 900 × 435 layout";
    EXPECT_FALSE(w.gamesTriangle->Value());
    EXPECT_EQ(w.myId, 0);
    EXPECT_FALSE(w.mayClose);
    EXPECT_EQ(w.closeTimer->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w.closeTimer->Period(), 1000);
    EXPECT_EQ(w.socket->Address(), "");
    EXPECT_EQ(w.socket->Port(), 0);
    EXPECT_FALSE(w.socket->IsConnected());
    EXPECT_EQ(w.serverHost(), "localhost");
    EXPECT_EQ(w.serverPort(), 4021);
    EXPECT_EQ(w.nickname(), "Pelgrove player");
    EXPECT_FALSE(w.connectedByButton());
    EXPECT_EQ(w.chosenUser(), std::nullopt);
    EXPECT_EQ(w.chosenGame(), "");
}

TEST_F(LobbyWindowTest, LaysOutEveryControlInItsPlaceWithItsText) {
    using catalogue::Entry;
    LobbyWindow& w = LobbyWindow::instance();
    auto editText = [](fw::EditField* f) { return f->Text(); };
    // One row for each control, holding both sides of the comparison: bounds, visible and enabled
    // are expected values, while text is read from the window as the table is built. The expected
    // texts stand in a list of their own below.
    struct Case {
        const char* name;
        fw::RectControl* control;
        QRect bounds;
        QString text;
        bool visible, enabled;
    };
    const Case cases[] = {
        {"startGameGroup", w.startGameGroup, {476, 10, 416, 378}, w.startGameGroup->Caption(), true, true},
        {"serverAddressField", w.serverAddressField, {584, 89, 23, 22}, editText(w.serverAddressField), false, true},
        {"serverPortField", w.serverPortField, {737, 89, 22, 22}, editText(w.serverPortField), false, true},
        {"nicknameField", w.nicknameField, {645, 89, 25, 22}, editText(w.nicknameField), false, true},
        {"transcript", w.transcript, {20, 25, 323, 138}, w.transcript->Text(), true, true},
        {"userList", w.userList, {353, 25, 100, 140}, QString::number(w.userList->ListCount()), true, true},
        {"chatField", w.chatField, {20, 175, 323, 22}, editText(w.chatField), true, true},
        {"connectButton", w.connectButton, {701, 460, 69, 20}, w.connectButton->Caption(), false, true},
        {"titleLabel", w.titleLabel, {20, 3, 100, 20}, w.titleLabel->Text(), true, true},
        {"publicGamesLabel", w.publicGamesLabel, {20, 225, 100, 20}, w.publicGamesLabel->Text(), true, true},
        {"gamesTriangle", w.gamesTriangle, {13, 203, 12, 12}, QString(), true, true},
        {"gameNameField", w.gameNameField, {584, 46, 199, 22}, editText(w.gameNameField), true, true},
        {"gameList", w.gameList, {20, 246, 433, 142}, QString::number(w.gameList->ListCount()), true, true},
        {"gameNameLabel", w.gameNameLabel, {492, 47, 75, 20}, w.gameNameLabel->Text(), true, true},
        {"startButton", w.startButton, {802, 148, 69, 20}, w.startButton->Caption(), true, true},
        {"joinButton", w.joinButton, {378, 394, 69, 20}, w.joinButton->Caption(), true, false},
        {"selectedUserId", w.selectedUserId, {631, 401, 100, 20}, w.selectedUserId->Text(), false, true},
        {"messageButton", w.messageButton, {353, 2, 25, 22}, w.messageButton->Caption(), true, false},
        {"kickButton", w.kickButton, {382, 2, 25, 22}, w.kickButton->Caption(), true, false},
        {"infoButton", w.infoButton, {412, 2, 25, 22}, w.infoButton->Caption(), true, false},
        {"hostButton", w.hostButton, {282, 394, 69, 20}, w.hostButton->Caption(), true, true},
        {"cancelButton", w.cancelButton, {714, 148, 69, 20}, w.cancelButton->Caption(), true, true},
        {"selectedGame", w.selectedGame, {524, 448, 225, 20}, w.selectedGame->Text(), false, true},
        {"closeServerButton", w.closeServerButton, {492, 148, 117, 20}, w.closeServerButton->Caption(), true, false},
        {"spareLabel", w.spareLabel, {465, 448, 100, 20}, w.spareLabel->Text(), false, true},
        {"logOutButton", w.logOutButton, {353, 176, 100, 20}, w.logOutButton->Caption(), true, true},
        {"joinHostLabel", w.joinHostLabel, {30, 199, 90, 20}, w.joinHostLabel->Text(), true, true},
        {"startGameSeparator", w.startGameSeparator, {492, 190, 379, 1}, QString(), true, true},
    };
    // Matched to the table by position: the first text belongs to startGameGroup, the second to
    // serverAddressField. A control added or moved in the table needs the same change here. The
    // lists show their row count, hence the two "0".
    const QStringList texts = {"Start Game", "localhost", "4021", "Pelgrove player", "", "0", "", "Connect",
                               "KesmNET", "Public games:", "", "My Game", "0", "Game name:", "Start", "Join", "",
                               "", "", "", "Host", "Cancel", "Label:", "Close server", "Label:", "Log out",
                               "Join / Host games", ""};
    // Stops the test before the loop if the two lists differ in length, since the loop indexes
    // both with the same i.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(texts.size()));
    QStringList order;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->Name(), c.name);
        EXPECT_EQ(c.control->geometry(), c.bounds);
        EXPECT_EQ(c.text, texts[static_cast<qsizetype>(i)]);
        EXPECT_EQ(c.control->Visible(), c.visible);
        EXPECT_EQ(c.control->Enabled(), c.enabled);
    }
    // controls() gives plain QObjects, and the cast picks out those that have a place in the
    // layout. The socket and the timer are looked up by name further down.
    for (QObject* c : w.controls())
        if (auto* r = dynamic_cast<fw::RectControl*>(c)) order << r->Name();
    QStringList expected;
    for (const Case& c : cases) expected << c.name;
    // The names are compared in the order the window holds its controls, so the table above has to
    // list them in that order too.
    EXPECT_EQ(order, expected) << "creation order";

    EXPECT_EQ(w.control<QObject>("socket"), w.socket);
    EXPECT_EQ(w.control<QObject>("closeTimer"), w.closeTimer);
    EXPECT_EQ(w.messageButton->Icon(), catalogue::picture(Entry::MessageIcon));
    EXPECT_EQ(w.kickButton->Icon(), catalogue::picture(Entry::KickIcon));
    EXPECT_EQ(w.infoButton->Icon(), catalogue::picture(Entry::InfoIcon));

    // Text sizes: the title 20 bold; transcript, chat line and "Join / Host
    // games" 10; the user list 10 bold; the rest 12.
    EXPECT_EQ(w.titleLabel->TextSize(), 20);
    EXPECT_TRUE(w.titleLabel->Bold());
    EXPECT_EQ(w.joinHostLabel->TextSize(), 10);
    EXPECT_EQ(w.publicGamesLabel->TextSize(), 12);
    EXPECT_EQ(w.gameNameLabel->TextSize(), 12);
    // The font is read from the Qt widget inside the control, the one that draws the text. The
    // sizes are pixels, not points.
    EXPECT_EQ(w.transcript->findChild<QPlainTextEdit*>()->font().pixelSize(), 10);
    EXPECT_EQ(lineOf(w.chatField)->font().pixelSize(), 10);
    const QFont users = w.userList->findChild<QListWidget*>()->font();
    EXPECT_EQ(users.pixelSize(), 10);
    EXPECT_TRUE(users.bold());
    EXPECT_EQ(w.gameList->findChild<QListWidget*>()->font().pixelSize(), 12);
    EXPECT_EQ(lineOf(w.gameNameField)->font().pixelSize(), 12);
}

TEST_F(LobbyWindowTest, TheServersHostNameIsAPreference) {
    EXPECT_EQ(App::instance().lobbyHost, "localhost") << "the default";
    {
        // The inner block ends the store's life before the application loads its preferences, and
        // synchronize reports whether the value was written.
        fw::PreferenceStore store;
        store.setText("LobbyHost", "lobby.example.org");
        ASSERT_TRUE(store.synchronize());
    }
    App::instance().loadPreferences();
    // The window is first made here, after the load, and takes the host from the application at
    // that moment.
    EXPECT_EQ(LobbyWindow::instance().serverHost(), "lobby.example.org");
    EXPECT_EQ(LobbyWindow::instance().serverAddressField->Text(), "lobby.example.org");

    {
        fw::PreferenceStore store;
        // A number where a text belongs. Loading has to put the default back, and not keep the
        // "lobby.example.org" of the load before.
        store.setInteger("LobbyHost", 7);
        ASSERT_TRUE(store.synchronize());
    }
    App::instance().loadPreferences();
    EXPECT_EQ(App::instance().lobbyHost, "localhost") << "a value of the wrong kind gives the default";
    {
        fw::PreferenceStore store;
        store.setText("LobbyHost", "lobby.example.org");
        ASSERT_TRUE(store.synchronize());
    }
    // The application still holds "localhost" from the last load, while the store was given
    // another host since. The stored name survives, so saving does not write the application's own
    // value over it.
    App::instance().savePreferences();
    EXPECT_EQ(fw::PreferenceStore().textValue("LobbyHost"), "lobby.example.org") << "a save keeps it";
}

TEST_F(LobbyWindowTest, LoginOnTheDialogEntersTheLobbyAndClosesTheDialog) {
    ScriptedLobby server;
    // Set before the dialog is used, so that Login goes to the scripted server on this machine.
    // The port is set further down, on the lobby window itself.
    App::instance().lobbyHost = "127.0.0.1";
    MultiplayerDialog& dialog = openDialog();
    showTab(dialog.tabs, MultiplayerDialog::Online);
    retype(dialog.nicknameField, "");
    click(dialog.loginButton);
    EXPECT_EQ(messages, QStringList{"Please enter your username"});
    EXPECT_EQ(MultiplayerDialog::openWindow(), &dialog) << "the dialog stays open";
    EXPECT_EQ(LobbyWindow::openWindow(), nullptr);

    // The refused Login made no window, so this call makes it. The Login that follows uses the
    // same window and with it the scripted server's port.
    LobbyWindow::instance().setServer(App::instance().lobbyHost, server.port());
    retype(dialog.nicknameField, "anna");
    click(dialog.loginButton);
    LobbyWindow* w = LobbyWindow::openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nickname(), "anna");
    EXPECT_EQ(w->nicknameField->Text(), "anna");
    EXPECT_TRUE(w->Visible());
    EXPECT_TRUE(dialog.isClosed());
    ASSERT_TRUE(waitFor([&] { return server.connections == 1; }));
    server.send("welcome", "5");
    ASSERT_TRUE(waitFor([&] { return !server.received.empty(); }));
    // The nickname reaches the server as the answer to its "welcome", in a "Hello" frame, and not
    // at the moment of connecting.
    EXPECT_EQ(server.received, (std::vector<Frame>{{"Hello", "anna"}}));
}

TEST_F(LobbyWindowTest, LoginRefusesOnlyAnEmptyNickname) {
    EXPECT_FALSE(LobbyWindow::login(""));
    // The refusal comes before the window is asked for, so an empty nickname leaves nothing behind
    // that would have to be closed.
    EXPECT_EQ(messages, QStringList{"Please enter your username"});
    EXPECT_EQ(LobbyWindow::openWindow(), nullptr) << "no lobby window for an empty nickname";

    ScriptedLobby server;
    LobbyWindow& w = LobbyWindow::instance();
    // The server has to be set before login, which connects at once to whatever host and port the
    // window holds.
    w.setServer("127.0.0.1", server.port());
    EXPECT_TRUE(LobbyWindow::login("   "));
    EXPECT_EQ(w.nickname(), "   ") << "blanks pass, untrimmed";
    EXPECT_EQ(w.nicknameField->Text(), "   ");
    ASSERT_TRUE(waitFor([&] { return server.connections == 1; }));
    server.send("welcome", "3");
    ASSERT_TRUE(waitFor([&] { return !server.received.empty(); }));
    EXPECT_EQ(server.received, (std::vector<Frame>{{"Hello", "   "}}));
    EXPECT_EQ(w.myId, 3);
    // The hidden button keeps its own record of a connection it made. A connection made by Login
    // does not touch it, so its caption still says "Connect".
    EXPECT_FALSE(w.connectedByButton()) << "Login leaves the hidden button as it was";
    EXPECT_EQ(w.connectButton->Caption(), "Connect");
}

TEST_F(LobbyWindowTest, LoginConnectsToTheServerAndSendsNothingBeforeTheWelcome) {
    ScriptedLobby server;
    LobbyWindow& w = LobbyWindow::instance();
    w.setServer("127.0.0.1", server.port());
    EXPECT_EQ(w.serverAddressField->Text(), "127.0.0.1") << "the hidden fields show the server";
    EXPECT_EQ(w.serverPortField->Text(), QString::number(server.port()));
    ASSERT_TRUE(LobbyWindow::login("anna"));
    EXPECT_EQ(w.socket->Address(), "127.0.0.1");
    EXPECT_EQ(w.socket->Port(), server.port());
    ASSERT_TRUE(waitFor([&] { return w.socket->IsConnected(); }));
    // The connection is up at this point and still nothing was sent: the client holds its "Hello"
    // back until the "welcome" arrives.
    EXPECT_TRUE(sentSoFar(server, w).empty()) << "the server speaks first";
}

TEST_F(LobbyWindowTest, APortOutside1To65535IsRefusedBeforeAnyConnection) {
    ScriptedLobby server;
    struct Case {
        int port;
        bool connects;
    };
    // The first case is the check on the test itself: a good port does connect. The others lie
    // just outside the range or far from it. Cut to 16 bits, 70000 would become 4464 and -5 would
    // become 65531, both of them ports that could be dialled.
    const Case cases[] = {{server.port(), true}, {0, false}, {-5, false}, {65536, false}, {70000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        LobbyWindow& w = LobbyWindow::instance();
        w.setServer("127.0.0.1", c.port);
        EXPECT_EQ(w.serverPortField->Text(), QString::number(c.port));
        // A row to be cleared. An empty user list is the sign that the Error event has run, and
        // without this row the list would be empty from the start.
        w.userList->AddRow("someone");
        // One server serves all the cases, so its count is compared with the value before this
        // Login and not with zero.
        const int before = server.connections;
        // Login returns true even for a bad port. Its result says that the nickname was accepted;
        // a failed connection is reported later, through the Error event.
        ASSERT_TRUE(LobbyWindow::login("anna"));
        if (c.connects) {
            EXPECT_TRUE(waitFor([&] { return server.connections == before + 1; }));
        } else {
            EXPECT_TRUE(waitFor([&] { return w.userList->ListCount() == 0; })) << "the Error path empties the users";
            EXPECT_EQ(w.socket->LastErrorCode(), fw::SocketError::BadAddress) << "refused before any connection";
            EXPECT_EQ(server.connections, before);
        }
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LobbyWindowTest, AnEndedConnectionEmptiesTheUserListAndSaysSoInOneLine) {
    const QString lost = "60,180,35 bold The connection to the lobby server was lost.";
    const QString unreadable =
        "60,180,35 bold The lobby server sent something Pelgrove cannot read. The connection was closed.";
    // Each case breaks a working connection in its own way. The code tells an end of the
    // connection (Lost) from bytes that cannot be read (Protocol), and the transcript line follows
    // that code.
    struct Case {
        const char* name;
        std::function<void(ScriptedLobby&)> fail;
        int code;
        QString line;
    };
    const Case cases[] = {
        {"the server closes the connection", [](ScriptedLobby& s) { s.drop(); }, fw::SocketError::Lost, lost},
        {"the server closes in the middle of a frame",
         [](ScriptedLobby& s) {
             // The last five bytes are held back, so the frame is never complete. Its text must
             // not appear in the transcript: the expected entries are "hi" and the status line
             // only.
             s.sendBytes(frameBytes("chat", "a line that never ends").chopped(5));
             s.drop();
         },
         fw::SocketError::Lost, lost},
        {"a frame over the reader's caps",
         [](ScriptedLobby& s) {
             // The announced length is one byte over the cap, but only a few bytes follow. The
             // reader has to refuse by the announced length, without waiting for the data.
             s.sendBytes(QByteArray(1, char(pelgrove::protocol::kMarker)) + "0010074" +
                         QByteArray::number(qulonglong(pelgrove::protocol::kMaxServerDataBytes + 1)) + "chat");
         },
         fw::SocketError::Protocol, unreadable},
        {"a bad digit count", [](ScriptedLobby& s) { s.sendBytes(QByteArray(1, char(0xFC)) + "0x1001" "40chat"); },
         fw::SocketError::Protocol, unreadable},
        {"a length with a leading zero",
         [](ScriptedLobby& s) { s.sendBytes(QByteArray(1, char(0xFC)) + "002001" "040chat"); },
         fw::SocketError::Protocol, unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLobby server;
        // Connected by the hidden button, not by Login, so that the test can see the button return
        // to "Connect" when the connection ends by itself.
        LobbyWindow& w = enterByConnectButton(server);
        deliver(server, w, {{"UserList", "anna\t12\rbo\t7"}, {"gamelist", "Games\rg1-1.2.3.4"}, {"chat", "hi"}});
        ASSERT_TRUE(w.connectedByButton());
        EXPECT_EQ(w.connectButton->Caption(), "Disconnect");
        c.fail(server);
        // The lists were filled above, so an empty user list shows that the Error event has run.
        // The checks below rely on that.
        ASSERT_TRUE(waitFor([&] { return w.userList->ListCount() == 0; }));
        EXPECT_EQ(w.socket->LastErrorCode(), c.code);
        EXPECT_FALSE(w.connectedByButton());
        EXPECT_EQ(w.connectButton->Caption(), "Connect");
        // Only the users are cleared. The games, the transcript and the window's own id are left
        // as they were when the connection ended.
        EXPECT_EQ(rows(w.gameList), QStringList{"g1-1.2.3.4"});
        EXPECT_EQ(styledEntries(w), (QStringList{"0,0,0 hi", c.line})) << "one line, in the lobby's status style";
        EXPECT_EQ(w.myId, 12);
        EXPECT_TRUE(w.Visible());
        EXPECT_TRUE(messages.isEmpty()) << "no message box";
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LobbyWindowTest, AServerThatFailsToAnswerIsNamedInOneLine) {
    struct Case {
        const char* name;
        bool listening;  // a server accepts the connection (and never speaks)
        QString line;
    };
    const Case cases[] = {
        {"nothing listens on the port", false, "60,180,35 bold The lobby server refused the connection."},
        {"the server accepts and never speaks", true, "60,180,35 bold No answer from the lobby server."},
    };
    const int patience = LobbyWindow::kWelcomePatience;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before Login, which starts the welcome timer. The network still runs in real time;
        // only the timer waits for advance.
        fw::TestClock clock;  // the welcome timer's time passes only here
        auto server = std::make_unique<ScriptedLobby>();
        // The port is read while the server still exists, because the case without a listener
        // destroys it on the next line.
        const int port = server->port();
        if (!c.listening) server.reset();  // the port is free again: a connection is refused
        LobbyWindow& w = LobbyWindow::instance();
        w.setServer("127.0.0.1", port);
        ASSERT_TRUE(LobbyWindow::login("anna"));
        if (c.listening) {
            ASSERT_TRUE(waitFor([&] { return server->connections == 1 && w.socket->IsConnected(); }));
            // Checks the limit from both sides: one millisecond short of the patience writes
            // nothing, and the next millisecond writes the line.
            clock.advance(patience - 1);
            EXPECT_EQ(styledEntries(w), QStringList{}) << "the silence line waits out the whole patience";
            clock.advance(1);
        } else {
            // A refused connection is reported as soon as the system says so, without the clock
            // moving at all.
            ASSERT_TRUE(waitFor([&] { return !styledEntries(w).isEmpty(); }));
        }
        EXPECT_EQ(styledEntries(w), QStringList{c.line});
        // Nothing more follows: the silence line comes once, and after an
        // error there is none.
        clock.advance(2 * patience);
        EXPECT_EQ(styledEntries(w), QStringList{c.line});
        if (c.listening) {
            EXPECT_TRUE(w.socket->IsConnected()) << "the connection stays: a late welcome still counts";
        }
        EXPECT_EQ(w.userList->ListCount(), 0);
        EXPECT_TRUE(messages.isEmpty());
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A server whose accept queue is full, as an overloaded one's: a connection
// attempt to it is never answered (its SYNs are dropped), and the socket
// stays connecting until the attempt times out.
class UnansweredServer {
public:
    UnansweredServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and bind takes a free one. The number is only known afterwards,
        // through getsockname.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // A backlog of 0 still leaves room for one finished connection. The filler socket takes
        // that place, and the attempts that come later get no answer.
        EXPECT_EQ(::listen(fd_, 0), 0) << "room for one waiting peer";
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length), 0);
        port_ = ntohs(a.sin_port);
        // The one peer that fills the queue; nothing ever accepts it.
        filler_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        // The queue counts as full only once the filler is connected. Returning earlier would let
        // the lobby's own attempt take the free place and connect.
        EXPECT_TRUE(waitFor([&] { return filler_.state() == QAbstractSocket::ConnectedState; }));
    }
    ~UnansweredServer() { ::close(fd_); }
    // The object owns the descriptor and closes it in its destructor, so a copy would close it
    // twice.
    UnansweredServer(const UnansweredServer&) = delete;
    UnansweredServer& operator=(const UnansweredServer&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    QTcpSocket filler_;
};

class ConnectionAttemptTest : public LobbyFixture {
protected:
    // Ends the lobby socket's connection attempt as Qt ends one that is never
    // answered, a minute or so after it began: its socket, still connecting,
    // fails with SocketTimeoutError.
    static void timeOutTheAttempt(LobbyWindow& w) {
        // Looks for the inner socket that is still connecting, by its state, among all the sockets
        // that the lobby's socket owns.
        QTcpSocket* attempt = nullptr;
        for (QTcpSocket* s : w.socket->findChildren<QTcpSocket*>())
            if (s->state() == QAbstractSocket::ConnectingState) attempt = s;
        ASSERT_NE(attempt, nullptr) << "the connection attempt is still under way";
        // Counted before the signal, so that the wait at the end sees a new line and is not
        // satisfied by a silence line already there.
        const qsizetype lines = styledEntries(w).size();
        // The signal is sent by hand and handled before the call returns, so the error code can be
        // checked on the next line. The transcript line comes later, from the Error event, and has
        // to be waited for.
        emit attempt->errorOccurred(QAbstractSocket::SocketTimeoutError);
        EXPECT_EQ(w.socket->LastErrorCode(), fw::SocketError::Timeout);
        ASSERT_TRUE(waitFor([&] { return styledEntries(w).size() > lines; })) << "the Error event has run";
    }
};

TEST_F(ConnectionAttemptTest, AnAttemptThatGivesUpAfterTheSilenceLineSaysThatItCouldNotConnect) {
    const QString noAnswer = "60,180,35 bold No answer from the lobby server.";
    const QString couldNot = "60,180,35 bold Could not connect to the lobby server.";
    const QString lost = "60,180,35 bold The connection to the lobby server was lost.";
    const int patience = LobbyWindow::kWelcomePatience;
    // How a case ends. The last kind is the second one with a welcome before it, which is why the
    // switch below lets it fall through.
    enum class End { attemptTimesOut, serverCloses, lateWelcomeThenServerCloses };
    struct Case {
        const char* name;
        bool accepted;  // the server accepts the connection (and does not speak)
        // Counted from Login on the test clock. At the full patience the silence line has been
        // written; at one millisecond less it has not.
        int silence;    // ms that pass before the end
        End end;
        QStringList lines;
    };
    // What the final line says depends on what was said before it. After "No answer" a timeout
    // adds "Could not connect"; a timeout that comes first says "No answer" itself. A connection
    // that was accepted is reported as lost, with or without a late welcome.
    const Case cases[] = {
        {"never answered: the attempt times out after the silence line", false, patience, End::attemptTimesOut,
         {noAnswer, couldNot}},
        {"never answered: the attempt times out before it", false, patience - 1, End::attemptTimesOut, {noAnswer}},
        {"accepted and silent, then closed", true, patience, End::serverCloses, {noAnswer, lost}},
        {"a late welcome still counts; then the connection is lost", true, patience,
         End::lateWelcomeThenServerCloses, {noAnswer, lost}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::TestClock clock;
        // Only one of the two servers is made in each case. They are optional so that they live
        // until the end of the round, after the window that connects to them was closed.
        std::optional<UnansweredServer> unanswered;
        std::optional<ScriptedLobby> silent;
        LobbyWindow& w = LobbyWindow::instance();
        if (c.accepted) {
            w.setServer("127.0.0.1", silent.emplace().port());
        } else {
            w.setServer("127.0.0.1", unanswered.emplace().port());
        }
        ASSERT_TRUE(LobbyWindow::login("anna"));
        if (c.accepted) {
            ASSERT_TRUE(waitFor([&] { return silent->connections == 1 && w.socket->IsConnected(); }));
        }
        clock.advance(c.silence);
        if (!c.accepted) {
            EXPECT_FALSE(w.socket->IsConnected()) << "the attempt is never answered";
        }
        switch (c.end) {
        case End::attemptTimesOut: timeOutTheAttempt(w); break;
        case End::lateWelcomeThenServerCloses:
            // The silence line has been written, but the connection still stands. The welcome is
            // answered as usual, with a "Hello" and the id taken from it.
            silent->send("welcome", "4");
            ASSERT_TRUE(waitFor([&] { return !silent->received.empty(); }));
            EXPECT_EQ(silent->received, (std::vector<Frame>{{"Hello", "anna"}}));
            EXPECT_EQ(w.myId, 4);
            [[fallthrough]];
        case End::serverCloses: {
            // Counted before the drop, so that the wait ends with the line for the lost connection
            // and not with the silence line.
            const qsizetype lines = styledEntries(w).size();
            silent->drop();
            ASSERT_TRUE(waitFor([&] { return styledEntries(w).size() > lines; })) << "the Error event has run";
            EXPECT_EQ(w.socket->LastErrorCode(), fw::SocketError::Lost);
            break;
        }
        }
        EXPECT_EQ(styledEntries(w), c.lines) << "one line for each thing that happened";
        // Neither the welcome timer nor the ended connection may add a line later on.
        clock.advance(2 * patience);
        EXPECT_EQ(styledEntries(w), c.lines) << "and nothing more";
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ConnectionAttemptTest, ANewAttemptIsNamedByItsOwnSilence) {
    // Login starts the patience afresh, and the clock lets the test place the second attempt's end
    // exactly one millisecond before its own limit.
    fw::TestClock clock;
    UnansweredServer server;
    LobbyWindow& w = LobbyWindow::instance();
    w.setServer("127.0.0.1", server.port());
    ASSERT_TRUE(LobbyWindow::login("anna"));
    clock.advance(LobbyWindow::kWelcomePatience);
    const QString noAnswer = "60,180,35 bold No answer from the lobby server.";
    EXPECT_EQ(styledEntries(w), QStringList{noAnswer});
    // Login again: a new attempt, which times out before its own patience.
    ASSERT_TRUE(LobbyWindow::login("anna"));
    clock.advance(LobbyWindow::kWelcomePatience - 1);
    timeOutTheAttempt(w);
    // The second line comes from the timeout, not from the timer. Had the first attempt's silence
    // been remembered, the timeout would read "Could not connect to the lobby server." instead.
    EXPECT_EQ(styledEntries(w), (QStringList{noAnswer, noAnswer})) << "the new attempt was not answered either";
}

TEST_F(LobbyWindowTest, AWelcomeInTimeMeansNoSilenceLine) {
    fw::TestClock clock;
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    // The welcome stops the timer itself, so no later turn of the clock can write the line, not
    // even twice the patience.
    EXPECT_EQ(w.welcomeTimer->Mode(), fw::Timer::ModeOff);
    clock.advance(2 * LobbyWindow::kWelcomePatience);
    EXPECT_EQ(styledEntries(w), QStringList{});
}

TEST_F(LobbyWindowTest, TheHiddenConnectButtonConnectsAndDisconnects) {
    ScriptedLobby server;
    LobbyWindow& w = LobbyWindow::instance();
    w.setServer("127.0.0.1", server.port());
    // push runs the button's action although the button is not shown, so no mouse click is needed.
    w.connectButton->push();
    EXPECT_TRUE(w.connectedByButton());
    EXPECT_EQ(w.connectButton->Caption(), "Disconnect");
    ASSERT_TRUE(waitFor([&] { return w.socket->IsConnected(); }));
    // Rows put in by hand, one in each list, to show which of them a disconnect clears: the users
    // go, the games stay.
    w.userList->AddRow("bo");
    w.gameList->AddRow("g");
    w.connectButton->push();
    EXPECT_FALSE(w.connectedByButton());
    EXPECT_EQ(w.connectButton->Caption(), "Connect");
    EXPECT_FALSE(w.socket->IsConnected());
    EXPECT_EQ(w.userList->ListCount(), 0);
    EXPECT_EQ(w.gameList->ListCount(), 1) << "the games stay";
}

TEST_F(LobbyWindowTest, ReturnSendsTheChatLineWhole) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    // Plain letters take one byte each in UTF-8, so this text fills the server's limit exactly.
    // The case that adds "yz" is two bytes over it and loses just those two.
    const QString longest(int(pelgrove::protocol::kMaxChatTextBytes), QChar('x'));
    struct Case {
        const char* name;
        QString typed;
        Qt::Key key;
        std::vector<Frame> sent;
        QString left;  // in the field afterwards
    };
    // The text is sent as it was typed: blanks stay, and a word like "welcome" goes out as the
    // data of a "chat" frame, not as a command. Only Return and Enter send; another key just adds
    // its letter.
    const Case cases[] = {
        {"Return in an empty line", "", Qt::Key_Return, {}, ""},
        {"Return", " hi there ", Qt::Key_Return, {{"chat", " hi there "}}, ""},
        {"Enter", "hi", Qt::Key_Enter, {{"chat", "hi"}}, ""},
        {"a name of a command", "welcome", Qt::Key_Return, {{"chat", "welcome"}}, ""},
        {"a letter is typed", "h", Qt::Key_I, {}, "hi"},
        {"a line longer than the server takes is cut to it", longest + "yz", Qt::Key_Return, {{"chat", longest}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.chatField->setText("");
        typeInto(w.chatField, c.typed);
        QTest::keyClick(lineOf(w.chatField), c.key);
        EXPECT_EQ(sentSoFar(server, w), c.sent);
        EXPECT_EQ(w.chatField->Text(), c.left);
        EXPECT_EQ(w.transcript->Text(), "") << "the line shows when the server sends it back";
    }
    // The limit counts bytes, not characters. Of these 300 characters 256 are sent, which take 512
    // bytes, and the cut falls between two characters so that no half of one goes out.
    const QString wide = QString(300, QChar(0x00C5));  // 600 bytes in UTF-8
    w.chatField->setText(wide);
    QTest::keyClick(lineOf(w.chatField), Qt::Key_Return);
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"chat", wide.left(256)}})) << "cut between characters";

    server.drop();
    ASSERT_TRUE(waitFor([&] { return !w.socket->IsConnected(); }));
    // Without a connection the line is not kept for later: Return empties the field just as it
    // does after a line was sent.
    typeInto(w.chatField, "lost");
    QTest::keyClick(lineOf(w.chatField), Qt::Key_Return);
    EXPECT_EQ(w.chatField->Text(), "") << "a line without a connection is emptied too";
}

TEST_F(LobbyWindowTest, EachTranscriptEntryBeginsWithALineBreakInItsOwnColour) {
    LobbyWindow& w = LobbyWindow::instance();
    w.addTextToChat("hello", fw::RGB(255, 0, 0));
    // The break stands before an entry, not after it, so the text of a fresh transcript begins
    // with an empty line.
    EXPECT_EQ(w.transcript->Text(), QString(QChar(13)) + "hello");
    w.addTextToChat("<b>bye</b> &amp;", fw::RGB(0, 0, 0));
    EXPECT_EQ(w.transcript->Text(), QString(QChar(13)) + "hello" + QChar(13) + "<b>bye</b> &amp;");

    const QTextDocument* doc = w.transcript->findChild<QPlainTextEdit*>()->document();
    // Three blocks for two entries: block 0 is the empty line before the first break, "hello" is
    // block 1 and the markup text is block 2.
    ASSERT_EQ(doc->blockCount(), 3);
    // Reads the format of a block's first piece of text. Each entry is written in one style, so
    // that piece stands for the whole line.
    const auto styleOf = [doc](int block) {
        const QTextCharFormat f = doc->findBlockByNumber(block).begin().fragment().charFormat();
        return std::pair(f.foreground().color(), f.fontWeight() == QFont::Bold);
    };
    EXPECT_EQ(styleOf(1), std::pair(QColor(255, 0, 0), false));
    EXPECT_EQ(styleOf(2), std::pair(QColor(0, 0, 0), false)) << "markup from a peer is text";
    EXPECT_EQ(doc->findBlockByNumber(2).text(), "<b>bye</b> &amp;");
}

TEST_F(LobbyWindowTest, TheTranscriptKeepsItsLatestLines) {
    LobbyWindow& w = LobbyWindow::instance();
    const int total = LobbyWindow::kMaxTranscriptLines + 50;
    for (int i = 0; i < total; ++i) w.addTextToChat("line " + QString::number(i), LobbyWindow::chatColor());
    const QStringList lines = w.transcript->Text().split(QChar(13));
    EXPECT_EQ(lines.size(), LobbyWindow::kMaxTranscriptLines);
    EXPECT_EQ(lines.back(), "line " + QString::number(total - 1));
    EXPECT_EQ(lines.front(), "line " + QString::number(total - LobbyWindow::kMaxTranscriptLines)) << "the oldest go";

    // The length of a single entry is limited too: of 100000 characters only kMaxShownText are
    // kept, so one long line cannot get round the limit on lines.
    w.addTextToChat(QString(100000, QChar('w')), LobbyWindow::chatColor());
    EXPECT_EQ(w.transcript->Text().split(QChar(13)).back().size(), LobbyWindow::kMaxShownText);
}

TEST_F(LobbyWindowTest, TheTriangleShowsTheGamesAndHostShowsTheStartGameGroup) {
    LobbyWindow& w = LobbyWindow::instance();
    // The two controls act on one direction each. The triangle switches the height between 220 and
    // 435; Host and Cancel switch the width between 460 and 900. Each keeps what the other has
    // set, as the steps below show.
    click(w.gamesTriangle);
    EXPECT_TRUE(w.gamesTriangle->Value());
    EXPECT_EQ(w.content()->size(), QSize(460, 435));
    click(w.hostButton);
    EXPECT_EQ(w.content()->size(), QSize(900, 435));
    click(w.gamesTriangle);
    EXPECT_EQ(w.content()->size(), QSize(900, 220)) << "the width stays";
    click(w.cancelButton);
    EXPECT_EQ(w.content()->size(), QSize(460, 220));
    // The outer window is measured as well, since a content that shrinks inside a larger window
    // would pass the check before it.
    EXPECT_EQ(w.size(), QSize(460, 220)) << "the window follows its content";
}

TEST_F(LobbyWindowTest, RefusesToCloseUntilItClosesItselfAfterLogOut) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    EXPECT_FALSE(w.close()) << "a close request is refused";
    // Quitting asks the open windows first, and the lobby's refusal stops it as a whole, so the
    // board window stays open too.
    EXPECT_FALSE(fw::Quit(0)) << "so is quitting";
    EXPECT_EQ(LobbyWindow::openWindow(), &w);
    EXPECT_NE(BoardWindow::openWindow(), nullptr) << "a refused Quit closes no window";

    click(w.logOutButton);
    // Log out does not close the window itself. It starts a timer that runs once, and the window
    // closes when that fires.
    EXPECT_EQ(w.closeTimer->Mode(), fw::Timer::ModeSingle);
    EXPECT_TRUE(w.socket->IsConnected()) << "Log out leaves the connection to the closing";
    ASSERT_TRUE(waitUntilClosed());

    // The old window is gone, so this makes a new one. The scripted server's port and the nickname
    // of the last visit must not carry over; every value is the default again.
    LobbyWindow& fresh = LobbyWindow::instance();
    EXPECT_EQ(fresh.transcript->Text(), "");
    EXPECT_EQ(fresh.userList->ListCount(), 0);
    EXPECT_EQ(fresh.serverPort(), 4021);
    EXPECT_EQ(fresh.serverPortField->Text(), "4021");
    EXPECT_EQ(fresh.nickname(), "Pelgrove player");
    EXPECT_EQ(fresh.nicknameField->Text(), "Pelgrove player");
    EXPECT_EQ(fresh.gameNameField->Text(), "My Game");
    EXPECT_EQ(fresh.myId, 0);
}

TEST_F(LobbyWindowTest, LoginDuringTheLastSecondReachesTheClosingWindow) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    QPointer<LobbyWindow> closing = &w;
    click(w.logOutButton);
    // The window is still open during this second, so login finds it and changes its nickname. The
    // running close timer is not stopped, and the window closes all the same.
    EXPECT_TRUE(LobbyWindow::login("bo"));
    EXPECT_EQ(w.nickname(), "bo") << "the same window";
    ASSERT_TRUE(waitUntilClosed());
    // Checked through the guarded pointer, because the reference w is no longer valid once the
    // window was deleted.
    EXPECT_TRUE(closing.isNull());
}

TEST_F(LobbyWindowTest, TheVisibilityQuestionNeverMakesAWindow) {
    // Asked while no window exists. The board side uses these links, and a question that made the
    // window in order to answer would open a lobby nobody asked for.
    EXPECT_FALSE(windowLinks().lobbyVisible());
    EXPECT_EQ(LobbyWindow::openWindow(), nullptr);
    windowLinks().handOffLobby();
    EXPECT_EQ(LobbyWindow::openWindow(), nullptr) << "the hand-off makes none either";
    // Now the window exists and is visible, so the same question gives true. This shows that the
    // earlier false came from the missing window and is not a fixed answer.
    LobbyWindow::instance();
    EXPECT_TRUE(windowLinks().lobbyVisible());
}

}  // namespace
