// Pelgrove: the shell's start-up with the board window as its default window
// and the multiplayer dialog linked in (the status log, the board's links).
#include "board/boardwindow.h"
#include "lobby/multiplayerdialog.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    pelgrove::MultiplayerDialog::registerLinks();
    pelgrove::program().setDefaultView([] { pelgrove::BoardWindow::instance(); });
    return fw::programMain(argc, argv, "Pelgrove", pelgrove::program());
}
