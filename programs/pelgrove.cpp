// Pelgrove: the shell's start-up with the board window as its default window
// and the multiplayer dialog and the lobby window linked in (the status log,
// the board's links, Login).
#include "board/boardwindow.h"
#include "lobby/lobbywindow.h"
#include "lobby/multiplayerdialog.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    pelgrove::MultiplayerDialog::registerLinks();
    pelgrove::LobbyWindow::registerLinks();
    pelgrove::program().setDefaultView([] { pelgrove::BoardWindow::instance(); });
    return fw::programMain(argc, argv, "Pelgrove", pelgrove::program());
}
