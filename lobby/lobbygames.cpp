// The lobby window's games: hosting one (Host, Start, Cancel, Close server,
// Log out) on the board window's direct link, withdrawing it, and joining a
// listed one through the same link.
#include "lobbywindow.h"

#include "board/boardwindow.h"
#include "core/network.h"
#include "core/text.h"
#include "gui/dialogs.h"
#include "protocol/commands.h"

namespace pelgrove {

namespace {

// The 17 spaces and the "-" between a game's name and its host.
const QString& rowGap() {
    static const QString gap = QString(17, QChar(' ')) + QChar('-');
    return gap;
}

// Empty where this machine has no network address; onStart and withdrawGame both test for that
// before they build or compare a row.
QString localAddress() { return fw::GetNetworkInterface().IPAddress; }

}  // namespace

QString gameRow(const QString& gameName, const QString& hostAddress) { return gameName + rowGap() + hostAddress; }

// NthField counts from 1, so field 2 is what follows the first "-". For a game "Chess" the row is
// "Chess", 17 spaces, "-" and the host, and the host comes back.
QString gameRowHost(const QString& row) { return fw::NthField(row, QStringLiteral("-"), 2); }

void LobbyWindow::onHost() { setWidth(kWideWidth); }

// Changes the width and nothing else: a game that is already hosted stays listed and its link
// stays up.
void LobbyWindow::onCancel() { setWidth(kNarrowWidth); }

void LobbyWindow::onStart() {
    const QString name = gameNameField->Text();
    if (name.isEmpty()) {
        fw::MsgBox(QStringLiteral("please name your server"));
        return;
    }
    // Takes this machine's earlier row off first, so that Start replaces a game rather than
    // listing a second. It must come before the buttons are set below, since it enables Start when
    // it finds a row.
    withdrawGame();
    const QString address = localAddress();
    if (address.isEmpty()) {
        fw::Beep();  // no network: nobody could join the game
        return;
    }
    // The row is not put into gameList here; it shows up when the server's own command reaches
    // addGame.
    socket->sendCommand(commandText(protocol::cmd::newGame), gameRow(name, address));
    BoardWindow::instance().link().host();
    startButton->setEnabled(false);
    closeServerButton->setEnabled(true);
    addStatusLine(QStringLiteral("Server started. Waiting for player......"));
}

// Finds this machine's game by the host part of the listed rows and asks the server to delete the
// first match. The row leaves the list when the server's command reaches removeGame. Without a
// match the buttons stay as they are, and the direct link is left to the caller.
void LobbyWindow::withdrawGame() {
    const QString address = localAddress();
    if (address.isEmpty()) return;  // no address: no row of this machine's
    for (int i = 0; i < gameList->ListCount(); ++i) {
        const QString row = gameList->List(i);
        if (gameRowHost(row) != address) continue;
        socket->sendCommand(commandText(protocol::cmd::deleteGame), row);
        startButton->setEnabled(true);
        closeServerButton->setEnabled(false);
        addStatusLine(QStringLiteral("Server closed..."));
        return;
    }
}

void LobbyWindow::onCloseServer() {
    withdrawGame();
    BoardWindow::instance().link().stopHosting();
}

void LobbyWindow::onLogOut() {
    withdrawGame();
    BoardWindow::instance().link().stopHosting();
    // The window stays open for one more timer period, then onCloseTimer closes it.
    closeTimer->setMode(fw::Timer::ModeSingle);
}

void LobbyWindow::onJoin() { joinGame(gameRowHost(chosenGame_), true); }

void LobbyWindow::onGameDoubleClick() { joinGame(gameRowHost(gameList->Text()), false); }

void LobbyWindow::joinGame(const QString& host, bool boldLine) {
    if (host.isEmpty()) return;
    DirectLink& link = BoardWindow::instance().link();
    if (link.state(board::NetworkRole::Host) == DirectLink::State::Linked) {
        fw::MsgBox(QStringLiteral(
            "You can't join a server if you are hosting one, try close your own server and try again."));
        return;
    }
    link.join(host);
    // The flag turns round here: boldLine true means keepBold false, which switches bold on.
    addStatusLine(QStringLiteral("Connecting to server......."), !boldLine);
}

void LobbyWindow::onGameSelection() {
    if (gameList->ListIndex() < 0) {
        joinButton->setEnabled(false);
        chooseGame(QString());
    } else {
        chooseGame(gameList->Text());
        joinButton->setEnabled(true);
    }
}

// Keeps the row's text, not its index, so rows that come or go above it do not shift the choice
// that onJoin uses.
void LobbyWindow::chooseGame(const QString& row) {
    chosenGame_ = row;
    selectedGame->setText(row);
}

}  // namespace pelgrove
