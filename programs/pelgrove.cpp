// Pelgrove: the shell's start-up with the board window as its default window
// and the multiplayer dialog as the view of the status log, and the lobby
// window's links to the board window.
#include "board/boardwindow.h"
#include "lobby/lobbywindow.h"
#include "lobby/multiplayerdialog.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    pelgrove::MultiplayerDialog::showStatusLog();
    pelgrove::LobbyWindow::linkToBoard();
    pelgrove::program().setDefaultView([] { pelgrove::BoardWindow::instance(); });
    return fw::programMain(argc, argv, "Pelgrove", pelgrove::program());
}
