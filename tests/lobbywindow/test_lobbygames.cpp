// The lobby's games: hosting one on the board window's direct link,
// withdrawing it, joining a listed one through the link, and the hand-off to
// a direct game that closes the lobby.
#include "lobby_fixture.h"

#include "gui/dialogs.h"

#include <QPointer>

using namespace pelgrove;
using namespace lobbyui;

namespace {

using State = DirectLink::State;
const QString gap = QString(17, QChar(' ')) + "-";
// The prefix that styledEntries gives a bold status line: the colour, then "bold ". An entry that
// is not bold has the colour and the text alone, as in "0,0,0 bo: join me".
const QString green = "60,180,35 bold ";
// Separates the fields of a "gamelist" frame. The first field is a heading and makes no row:
// "Games", cr, "A", cr, "B" lists A as row 0 and B as row 1.
QString cr() { return QString(QChar(13)); }

class LobbyGamesTest : public LobbyFixture {
protected:
    // One link serves both roles, so hostSide and joinSide read two states of the same object. A
    // test can find one side linked while the other is idle.
    BoardWindow& board() { return BoardWindow::instance(); }
    State hostSide() { return board().link().state(board::NetworkRole::Host); }
    State joinSide() { return board().link().state(board::NetworkRole::Joiner); }
    // The game row of this machine that the server lists after "newgame".
    QString ownRow(const QString& name = "My Game") const { return name + gap + localAddress; }
    // Start, answered by the server's echo of the row.
    void host(ScriptedLobby& server, LobbyWindow& w) {
        // Ends with the row in the game list, because a later withdrawal looks for it there. The
        // announcement is taken off the received frames on the way, so the caller's next sentSoFar
        // holds only what the client sends after hosting.
        click(w.hostButton);
        click(w.startButton);
        const auto sent = sentSoFar(server, w);
        // A failed ASSERT returns from this helper only, and the calling test runs on. The check
        // keeps back() from being called on an empty vector.
        ASSERT_FALSE(sent.empty());
        ASSERT_EQ(sent.back().command, "newgame");
        // Echoes the very text the client sent, so the listed row matches the announced one
        // exactly. The client's command is "newgame", the server's is "Newgame".
        deliver(server, w, {{"Newgame", sent.back().data}});
    }
    // Another machine that hosts a game, at 127.0.0.2 (this one is
    // 127.0.0.1), on the port the board's link joins.
    struct Host {
        // Must be made before the join, since its constructor gives the board's link the port to
        // dial. A game row carries only an address.
        QTcpServer server;
        int accepted = 0;
        explicit Host(BoardWindow& board) {
            EXPECT_TRUE(server.listen(QHostAddress("127.0.0.2"), 0));
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left and counts each.
            QObject::connect(&server, &QTcpServer::newConnection, [this] {
                while (server.nextPendingConnection()) ++accepted;
            });
            board.link().setPort(server.serverPort());
        }
    };
};

TEST_F(LobbyGamesTest, StartAnnouncesTheGameAndListens) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    click(w.hostButton);
    click(w.startButton);
    // The frames are compared as a whole: with no earlier row in the list, no "deletegame" goes
    // out before the announcement.
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"newgame", ownRow()}}));
    EXPECT_EQ(hostSide(), State::Listening);
    EXPECT_EQ(board().link().role(), board::NetworkRole::Host);
    EXPECT_FALSE(w.startButton->Enabled());
    EXPECT_TRUE(w.closeServerButton->Enabled());
    EXPECT_EQ(styledEntries(w), QStringList{green + "Server started. Waiting for player......"});
    EXPECT_EQ(w.gameList->ListCount(), 0) << "the row shows when the server lists it";
    // Reads the address back out of the announced row, which ties the format that Start writes to
    // the one that Join reads.
    EXPECT_EQ(gameRowHost(ownRow()), localAddress);
}

TEST_F(LobbyGamesTest, StartRefusesOnlyAnEmptyName) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    w.gameNameField->setText("");
    click(w.startButton);
    EXPECT_EQ(messages, QStringList{"please name your server"});
    EXPECT_TRUE(sentSoFar(server, w).empty());
    EXPECT_EQ(hostSide(), State::Idle);
    EXPECT_TRUE(w.startButton->Enabled());
    EXPECT_EQ(w.transcript->Text(), "");

    // Blanks count as a name and are not trimmed: the row begins with these three blanks, followed
    // by the seventeen of the gap and the dash.
    w.gameNameField->setText("   ");
    click(w.startButton);
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"newgame", "   " + gap + localAddress}}));
}

TEST_F(LobbyGamesTest, StartWithdrawsAnEarlierRowFirstAndRestartsTheListener) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    host(server, w);
    click(w.closeServerButton);
    // The scripted server does not answer the withdrawal, so the row stays in the client's list.
    // The second Start depends on this leftover row.
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"deletegame", ownRow()}}));
    EXPECT_EQ(hostSide(), State::Idle);
    EXPECT_TRUE(w.startButton->Enabled()) << "enabled again while the row still stands";
    EXPECT_EQ(rows(w.gameList), QStringList{ownRow()});

    w.gameNameField->setText("Second");
    click(w.startButton);
    // Start finds the old row still listed and withdraws it under its old name before it announces
    // the new one. "deletegame" therefore goes out twice for one game, and "Server closed..." is
    // written twice: once by the Close server button, once by this Start.
    EXPECT_EQ(sentSoFar(server, w),
              (std::vector<Frame>{{"deletegame", ownRow()}, {"newgame", ownRow("Second")}}));
    EXPECT_EQ(styledEntries(w), (QStringList{green + "Server started. Waiting for player......",
                                             green + "Server closed...", green + "Server closed...",
                                             green + "Server started. Waiting for player......"}));
    EXPECT_EQ(hostSide(), State::Listening);
}

TEST_F(LobbyGamesTest, WithdrawingTakesTheFirstRowOfThisMachineOnly) {
    // Each case lists rows by hand and then closes the server. hostingAfter is true where no row
    // matched: the buttons then stay as they were while hosting, and no line is written.
    struct Case {
        const char* name;
        QString address;  // this machine's
        QStringList listed;
        std::vector<Frame> sent;
        bool hostingAfter;
    };
    const Case cases[] = {
        {"the row of this machine", "127.0.0.1", {"x" + gap + "10.0.0.9", ownRow()}, {{"deletegame", ownRow()}}, false},
        {"the first of two", "127.0.0.1", {"One" + gap + "127.0.0.1", "Two" + gap + "127.0.0.1"},
         {{"deletegame", "One" + gap + "127.0.0.1"}}, false},
        {"a name with a dash hides the address", "127.0.0.1", {"Big-game" + gap + "127.0.0.1"}, {}, true},
        {"another machine's row", "127.0.0.1", {"x" + gap + "127.0.0.10"}, {}, true},
        {"no address matches no row", "", {"x" + gap, "y" + gap + "127.0.0.1"}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLobby server;
        LobbyWindow& w = enter(server);
        click(w.startButton);
        // Called for its side effect: it takes the "newgame" frame away, so that the comparison
        // below sees only what closing sends.
        sentSoFar(server, w);
        // Changed only after Start, which refuses to announce anything when the address is empty.
        // The last case could not begin hosting otherwise.
        localAddress = c.address;
        for (const QString& row : c.listed) w.onCommand("Newgame", row);
        const QString before = w.transcript->Text();
        click(w.closeServerButton);
        EXPECT_EQ(sentSoFar(server, w), c.sent);
        EXPECT_EQ(w.closeServerButton->Enabled(), c.hostingAfter);
        EXPECT_EQ(w.startButton->Enabled(), !c.hostingAfter);
        EXPECT_EQ(w.transcript->Text() != before, !c.hostingAfter) << "a line only when a row was withdrawn";
        EXPECT_EQ(hostSide(), State::Idle) << "the listener closes either way";
        // The window refuses to close until mayClose is set. The deletion that follows a close is
        // deferred, so it is run by hand here; otherwise the next case could meet the old window
        // with its old rows.
        w.mayClose = true;
        w.Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next case needs an address again for its own Start.
        localAddress = "127.0.0.1";
    }
}

TEST_F(LobbyGamesTest, StartWithoutANetworkAddressBeepsAndAnnouncesNothing) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    localAddress = "";
    click(w.startButton);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(sentSoFar(server, w).empty());
    EXPECT_EQ(hostSide(), State::Idle);
    EXPECT_TRUE(w.startButton->Enabled());
}

TEST_F(LobbyGamesTest, CancelKeepsTheGameAnnouncedAndListening) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    host(server, w);
    click(w.cancelButton);
    EXPECT_EQ(w.Width(), LobbyWindow::kNarrowWidth);
    EXPECT_EQ(hostSide(), State::Listening);
    // Cancel only narrows the window. The game stays announced, so no withdrawal goes out and
    // Start stays disabled.
    EXPECT_TRUE(sentSoFar(server, w).empty());
    EXPECT_FALSE(w.startButton->Enabled());
}

TEST_F(LobbyGamesTest, LogOutWithdrawsClosesTheListenerAndClosesTheLobbyASecondLater) {
    struct Case {
        const char* name;
        bool hosting;
        std::vector<Frame> sent;
    };
    // In the second case the link listens without any row in the lobby: nothing is there to
    // withdraw, yet Log out still has to close the listener.
    const Case cases[] = {
        {"while hosting", true, {{"deletegame", "My Game" + gap + "127.0.0.1"}}},
        {"while not hosting, a listener of the dialog's", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLobby server;
        LobbyWindow& w = enter(server);
        if (c.hosting)
            host(server, w);
        else
            board().link().host();
        // Without this check an Idle state after Log out would prove nothing, as the listener
        // might not have been open at all.
        ASSERT_EQ(hostSide(), State::Listening);
        click(w.logOutButton);
        EXPECT_EQ(sentSoFar(server, w), c.sent);
        EXPECT_EQ(hostSide(), State::Idle);
        EXPECT_TRUE(w.socket->IsConnected()) << "the lobby connection ends with the window";
        // Also ends the case: the window has to be gone before the next round enters the lobby and
        // this round's server is destroyed.
        ASSERT_TRUE(waitUntilClosed());
    }
}

TEST_F(LobbyGamesTest, JoinConnectsToTheSelectedGamesHostAndTheLobbyHandsOff) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    Host peer(board());
    click(w.gamesTriangle);
    deliver(server, w, {{"gamelist", "Games" + cr() + "Theirs" + gap + "127.0.0.2" + cr() + "Other" + gap + "10.9.9.9"}});
    EXPECT_FALSE(w.joinButton->Enabled());
    // Row 1 is chosen first and row 0 later, so the test shows that the choice follows the
    // selection both ways, including back to nothing.
    clickRow(w.gameList, 1);
    EXPECT_EQ(w.chosenGame(), "Other" + gap + "10.9.9.9");
    EXPECT_EQ(w.selectedGame->Text(), "Other" + gap + "10.9.9.9");
    w.gameList->setListIndex(-1);
    EXPECT_FALSE(w.joinButton->Enabled());
    EXPECT_EQ(w.chosenGame(), "");
    EXPECT_EQ(w.selectedGame->Text(), "");

    clickRow(w.gameList, 0);
    EXPECT_TRUE(w.joinButton->Enabled());
    EXPECT_EQ(w.chosenGame(), "Theirs" + gap + "127.0.0.2");
    EXPECT_EQ(w.selectedGame->Text(), "Theirs" + gap + "127.0.0.2");
    // The click on Join takes the focus from the list: the join still happens.
    click(w.joinButton);
    EXPECT_EQ(board().link().joinAddress(), "127.0.0.2");
    EXPECT_EQ(board().link().role(), board::NetworkRole::Joiner);
    EXPECT_EQ(styledEntries(w), QStringList{green + "Connecting to server......."});
    ASSERT_TRUE(waitFor([&] { return peer.accepted == 1; }));

    // The board's link is made: the direct game counts down, and the lobby
    // closes itself a second later.
    ASSERT_TRUE(waitFor([&] { return w.closeTimer->Mode() == fw::Timer::ModeSingle; }));
    EXPECT_TRUE(board().board().linked());
    EXPECT_TRUE(board().link().countingDown());
    EXPECT_TRUE(sentSoFar(server, w).empty()) << "no row of this machine's to withdraw";
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(joinSide(), State::Linked) << "the direct link outlives the lobby";
}

TEST_F(LobbyGamesTest, JoinWithoutAHostDoesNothing) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    click(w.gamesTriangle);
    // Two rows without a usable address: row 0 has no dash at all, and row 1 has nothing behind
    // its dash.
    deliver(server, w, {{"gamelist", "Games" + cr() + "No dash here" + cr() + "x-"}});
    struct Case {
        const char* name;
        int row;  // the row selected; -1: none
    };
    // The order matters. The first -1 runs before any choice was made, the last one after row 1
    // was chosen, so a choice left over from an earlier row would show up there.
    const Case cases[] = {
        {"nothing chosen yet", -1}, {"a row without a dash", 0}, {"a row that ends in its dash", 1},
        {"the selection removed", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.row >= 0) clickRow(w.gameList, c.row);
        else w.gameList->setListIndex(-1);
        EXPECT_EQ(w.chosenGame(), c.row >= 0 ? w.gameList->List(c.row) : QString());
        w.joinButton->setEnabled(true);  // a Join while none is chosen, too
        click(w.joinButton);
        EXPECT_EQ(board().link().joinAddress(), "");
        EXPECT_EQ(board().link().role(), board::NetworkRole::None);
        EXPECT_EQ(w.transcript->Text(), "");
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(LobbyGamesTest, JoinAndTheDoubleClickRefuseWhileThisMachineHostsAConnectedGame) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    host(server, w);
    QTcpSocket guest;
    guest.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(board().link().listeningPort()));
    // The link made hands off the lobby; it is kept open here for the clicks
    // of its last second.
    ASSERT_TRUE(waitFor([&] { return w.closeTimer->Mode() == fw::Timer::ModeSingle; }));
    // Stops the pending close. Without this the window could be deleted in the middle of the
    // clicks below.
    w.closeTimer->setMode(fw::Timer::ModeOff);
    deliver(server, w, {{"Newgame", "Theirs" + gap + "10.1.1.1"}});
    click(w.gamesTriangle);
    const QString refusal =
        "You can't join a server if you are hosting one, try close your own server and try again.";

    // Row 0 is still this machine's own game, since the server never confirmed its withdrawal; the
    // other machine's game is row 1.
    clickRow(w.gameList, 1);
    click(w.joinButton);
    EXPECT_EQ(messages, QStringList{refusal});
    clickRow(w.gameList, 1, true);
    EXPECT_EQ(messages, (QStringList{refusal, refusal})) << "the double-click is a Join too";
    EXPECT_EQ(board().link().joinAddress(), "");
    EXPECT_EQ(board().link().role(), board::NetworkRole::Host) << "the running game keeps its role";
    EXPECT_EQ(hostSide(), State::Linked);
}

TEST_F(LobbyGamesTest, ADoubleClickJoinsAndItsLineKeepsTheBoldAsItWas) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    click(w.gamesTriangle);
    deliver(server, w, {{"chat", "bo: join me"}, {"Newgame", "Theirs" + gap + "127.0.0.2"}});
    // Each join is stopped before it connects: only the lobby's side counts here.
    clickRow(w.gameList, 0, true);
    EXPECT_EQ(board().link().joinAddress(), "127.0.0.2");
    EXPECT_EQ(board().link().role(), board::NetworkRole::Joiner);
    board().link().close();

    w.onCommand("gamelist", "h" + cr() + "Again" + gap + "127.0.0.3");
    clickRow(w.gameList, 0);
    click(w.joinButton);
    board().link().close();
    clickRow(w.gameList, 0, true);
    board().link().close();
    EXPECT_EQ(board().link().joinAddress(), "127.0.0.3");
    // The Join button sets bold, the double-click does not. The first double-click follows a plain
    // chat line and stays plain, the Join button then writes bold, and the last double-click keeps
    // that bold.
    EXPECT_EQ(styledEntries(w), (QStringList{"0,0,0 bo: join me", "60,180,35 Connecting to server.......",
                                             green + "Connecting to server.......",
                                             green + "Connecting to server......."}))
        << "after a chat line plain, after a status line bold";
}

TEST_F(LobbyGamesTest, ALinkMadeWhileHostingWithdrawsTheGameAndClosesTheLobbyASecondLater) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    host(server, w);
    QTcpSocket guest;
    guest.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(board().link().listeningPort()));
    ASSERT_TRUE(waitFor([&] { return w.closeTimer->Mode() == fw::Timer::ModeSingle; }));
    // The withdrawal has to go out before the lobby closes, since the connection to the server
    // ends with the window.
    EXPECT_EQ(sentSoFar(server, w), (std::vector<Frame>{{"deletegame", ownRow()}}));
    EXPECT_EQ(styledEntries(w).back(), green + "Server closed...");
    EXPECT_TRUE(board().board().linked());
    EXPECT_TRUE(board().link().countingDown());
    ASSERT_TRUE(waitUntilClosed());
    EXPECT_EQ(hostSide(), State::Linked) << "the direct link outlives the lobby";
}

// Ends an event loop when the watched window is hidden (closed).
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    // Returns false so that the window still gets its event; the filter only watches. The loop is
    // held by reference and has to outlive the watcher, which is why the test declares the loop
    // first.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

TEST_F(LobbyGamesTest, AWindowClosedWhileItsMessageBoxIsOpenGoesOnlyWhenTheBoxReturns) {
    ScriptedLobby server;
    LobbyWindow& w = enter(server);
    // Turns null when the window is deleted, which a plain reference could not show.
    QPointer<LobbyWindow> lobby = &w;
    bool aliveAtReturn = false;
    fw::setMsgBoxHandler([&](const QString& text) {
        messages << text;
        // While the box is open, a direct game is connected and the lobby's
        // timer closes the window; the box's own event loop runs meanwhile
        // and takes the deferred deletions as a real box's loop does.
        windowLinks().handOffLobby();
        QEventLoop box;
        HideWatcher closed(box);
        lobby->installEventFilter(&closed);
        // Ends the loop even if the window is never hidden, so that a failure is reported and the
        // test does not hang.
        QTimer::singleShot(kPatience, &box, &QEventLoop::quit);
        box.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Noted before the filter is removed, and reported only after the click has returned. The
        // assertion on it also guards the use of the pointer that follows.
        aliveAtReturn = !lobby.isNull();
        if (lobby) lobby->removeEventFilter(&closed);
    });
    w.gameNameField->setText("");
    click(w.startButton);
    EXPECT_EQ(messages, QStringList{"please name your server"});
    ASSERT_TRUE(aliveAtReturn) << "deleted under the handler that opened the box";
    EXPECT_TRUE(lobby->isClosed());
    // The closed window no longer counts as open although its object still exists. The object goes
    // later, once the event loop runs outside the handler.
    EXPECT_EQ(LobbyWindow::openWindow(), nullptr);
    ASSERT_TRUE(waitFor([&] { return lobby.isNull(); }));
}

}  // namespace
