// One machine of a two-machine game, for the end-to-end tests: Pelgrove's
// own start-up (the board window as the default window, the multiplayer
// dialog as the status log's view), steered by lines on stdin and telling
// what happened on stdout. Audio is off; the program folder is argv[1].
//
// Commands, one a line:
//   periods <countdown> <reset>   the two timers' periods in ms
//   create                        hosts on a free port; tells "listening" with port=<n>
//   join <port>                   joins 127.0.0.1:<port>
//   key left|right|up|down        a real key press on the board window
//   click endgame|newgame|multiplayer   a real click on that button
//   place <x> <y>                 moves the board window (for screenshots)
//   state                         tells the state
//   quit
// Reports, one a line, tab-separated: the event (the command's name, or
// connected, data, error, tick, reset for the board's socket and timer
// events, after their handler has run), then key=value fields:
//   running live linked green red score level countdown result status board
// where board is one character per cell (see tests/board/boardtext.h) and
// status the dialog's status lines joined by "|".
#include "board/boardwindow.h"
#include "boardtext.h"
#include "core/folderitem.h"
#include "gui/application.h"
#include "gui/controls.h"
#include "gui/sound.h"
#include "lobby/multiplayerdialog.h"
#include "shell/app.h"
#include "shell/program.h"

#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace pelgrove;

namespace {

std::string text(const QString& s) { return s.toStdString(); }

void report(const std::string& event) {
    BoardWindow& w = BoardWindow::instance();
    const board::Board& b = w.board();
    std::string status;
    if (MultiplayerDialog* dialog = MultiplayerDialog::openWindow())
        status = text(dialog->statusArea->Text().replace(QChar(13), QChar('|')));
    std::string cells;
    for (int i = 0; i < board::kCells; ++i) cells += testboard::cellChar(b.cell(i));
    std::cout << event << "\trunning=" << b.levelRunning() << "\tlive=" << b.networkKeysLive()
              << "\tlinked=" << b.linked() << "\tgreen=" << b.greenCell() << "\tred=" << b.redCell()
              << "\tscore=" << b.greenScore() << ":" << b.redScore() << "\tlevel=" << b.levelNumber()
              << "\tcountdown=" << (w.countdownLabel->isVisible() ? text(w.countdownLabel->Text()) : "-")
              << "\tresult=" << text(w.resultLabel->Text()) << "\tstatus=" << status << "\tboard=" << cells
              << std::endl;
}

// Runs the handler, then tells the event.
void reportAfter(std::function<void()>& handler, const std::string& event) {
    handler = [inner = handler, event] {
        inner();
        report(event);
    };
}

void command(const std::string& line) {
    BoardWindow& w = BoardWindow::instance();
    std::istringstream in(line);
    std::string name, arg;
    in >> name >> arg;
    if (name == "periods") {
        int reset = 0;
        in >> reset;
        w.countdownTimer->setPeriod(std::stoi(arg));
        w.joinResetTimer->setPeriod(reset);
    } else if (name == "create") {
        w.hostSocket->Close();
        w.hostSocket->setPort(0);
        w.hostSocket->Listen();
        w.board().setNetworkRole(board::NetworkRole::Host);
        std::cout << "listening\tport=" << w.hostSocket->localPort() << std::endl;
        return;
    } else if (name == "join") {
        w.joinSocket->Close();
        w.joinSocket->setAddress("127.0.0.1");
        w.joinSocket->setPort(std::stoi(arg));
        w.joinSocket->Connect();
        w.board().setNetworkRole(board::NetworkRole::Joiner);
    } else if (name == "key") {
        static const std::map<std::string, Qt::Key> keys = {
            {"left", Qt::Key_Left}, {"right", Qt::Key_Right}, {"up", Qt::Key_Up}, {"down", Qt::Key_Down}};
        QTest::keyClick(w.windowHandle(), keys.at(arg));
    } else if (name == "click") {
        const std::map<std::string, fw::BevelButton*> buttons = {
            {"endgame", w.endGameButton}, {"newgame", w.newGameButton}, {"multiplayer", w.multiplayerButton}};
        QTest::mouseClick(buttons.at(arg), Qt::LeftButton);
    } else if (name == "place") {
        int y = 0;
        in >> y;
        w.move(std::stoi(arg), y);
    } else if (name == "quit") {
        fw::Quit(0);
        return;
    }
    report(name);
}

// Reads the commands as they come, without blocking the event loop.
void listenToStdin() {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &BoardWindow::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        static std::string pending;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false);
            fw::Quit(0);
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            command(line);
        }
    });
}

void drive() {
    BoardWindow& w = BoardWindow::instance();
    for (fw::TCPSocket* socket : {w.hostSocket, w.joinSocket}) {
        reportAfter(socket->Connected, "connected");
        reportAfter(socket->DataAvailable, "data");
        reportAfter(socket->Error, "error");
    }
    reportAfter(w.countdownTimer->Action, "tick");
    reportAfter(w.joinResetTimer->Action, "reset");
    listenToStdin();
    report(QTest::qWaitForWindowActive(&w) ? "ready" : "inactive");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER\n", argv[0]);
        return 2;
    }
    fw::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    fw::Sound::setAudioEnabled(false);
    MultiplayerDialog::showStatusLog();
    program().setDefaultView(drive);
    return fw::programMain(argc, argv, "Pelgrove", program());
}
