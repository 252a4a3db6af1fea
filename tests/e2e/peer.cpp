// One machine of a two-machine game, for the end-to-end tests: Pelgrove's
// own start-up (the board window as the default window, the multiplayer
// dialog as the status log's view), steered by lines on stdin and telling
// what happened on stdout. Audio is off; the program folder is argv[1], and
// argv[2] seeds the random source, so that a run draws the same teleports
// every time.
//
// Commands, one a line:
//   speed <n>                     the direct link's countdown and reset run on a
//                                 clock n times as fast as the wall clock
//   create                        Multiplayer, then the dialog's Create, on a free
//                                 port; tells "listening" with port=<n>
//   join <port>                   Multiplayer, then the dialog's Join to
//                                 127.0.0.1 (typed) on that port
//   key left|right|up|down        a real key press on the board window
//   click endgame|newgame|multiplayer   a real click on that button
//   place <x> <y>                 moves the board window (for screenshots)
//   state                         tells the state
//   quit
// Reports, one a line, tab-separated: the event (the command's name, or
// connected (a link taken), data (a message of the other machine), ended (the
// link lost) and tick (the countdown) for the direct link's events, once the
// link and the board window have done their part), then key=value fields:
//   running live linked green red score level countdown result dialog status board
// where board is one character per cell (see tests/board/boardtext.h),
// dialog "open" or "closed", and status the open dialog's status lines
// joined by "|".
#include "board/boardwindow.h"
#include "boardtext.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "core/timer.h"
#include "gui/application.h"
#include "gui/controls.h"
#include "gui/sound.h"
#include "lobby/multiplayerdialog.h"
#include "shell/app.h"
#include "shell/program.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace pelgrove;

namespace {

std::string text(const QString& s) { return s.toStdString(); }

void report(const std::string& event) {
    BoardWindow& w = BoardWindow::instance();
    const board::Board& b = w.board();
    MultiplayerDialog* dialog = MultiplayerDialog::openWindow();
    const std::string status = dialog ? text(dialog->statusArea->Text().replace(QChar(13), QChar('|'))) : "";
    std::string cells;
    for (int i = 0; i < board::kCells; ++i) cells += testboard::cellChar(b.cell(i));
    std::cout << event << "\trunning=" << b.levelRunning() << "\tlive=" << b.networkKeysLive()
              << "\tlinked=" << b.linked() << "\tgreen=" << b.greenCell() << "\tred=" << b.redCell()
              << "\tscore=" << b.greenScore() << ":" << b.redScore() << "\tlevel=" << b.levelNumber()
              << "\tcountdown=" << (w.countdownLabel->isVisible() ? text(w.countdownLabel->Text()) : "-")
              << "\tresult=" << text(w.resultLabel->Text()) << "\tdialog=" << (dialog ? "open" : "closed")
              << "\tstatus=" << status << "\tboard=" << cells
              << std::endl;
}

// Between the direct link and the board window: passes each event on, then
// tells it.
class Reporter : public DirectLink::Observer {
public:
    explicit Reporter(DirectLink::Observer* window) : window_(window) {}

    void onStatus(const QString& line) override { window_->onStatus(line); }
    void onConnected(board::NetworkRole side) override { window_->onConnected(side); }
    void onLinked(board::NetworkRole side) override {
        window_->onLinked(side);
        report("connected");
    }
    void onCountdownTick(std::optional<int> shown) override {
        window_->onCountdownTick(shown);
        report("tick");
    }
    void onPeerMessage(board::Player own, const move::MoveMessage& message) override {
        window_->onPeerMessage(own, message);
        report("data");
    }
    void onEnded() override {
        window_->onEnded();
        report("ended");
    }

private:
    DirectLink::Observer* window_;
};

// The clock of the link's timers, moved on by the wall clock times a factor.
void runClockAt(int factor) {
    static fw::TestClock clock;
    static QTimer* pump = new QTimer(&BoardWindow::instance());
    constexpr int kStep = 5;  // ms of the wall clock
    pump->disconnect();
    QObject::connect(pump, &QTimer::timeout, [factor] { clock.advance(kStep * factor); });
    pump->start(kStep);
}

void click(fw::PushButton* button) { QTest::mouseClick(button->findChild<QPushButton*>(), Qt::LeftButton); }

void command(const std::string& line) {
    BoardWindow& w = BoardWindow::instance();
    std::istringstream in(line);
    std::string name, arg;
    in >> name >> arg;
    if (name == "speed") {
        runClockAt(std::stoi(arg));
    } else if (name == "create") {
        QTest::mouseClick(w.multiplayerButton, Qt::LeftButton);
        w.link().setPort(0);
        click(MultiplayerDialog::instance().createButton);
        std::cout << "listening\tport=" << w.link().listeningPort() << "\tstatus="
                  << text(MultiplayerDialog::instance().statusArea->Text().replace(QChar(13), QChar('|'))) << std::endl;
        return;
    } else if (name == "join") {
        QTest::mouseClick(w.multiplayerButton, Qt::LeftButton);
        w.link().setPort(std::stoi(arg));
        MultiplayerDialog& dialog = MultiplayerDialog::instance();
        auto* address = dialog.addressField->findChild<QLineEdit*>();
        address->setFocus();
        address->selectAll();
        QTest::keyClicks(address, "127.0.0.1");
        click(dialog.joinButton);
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
    static Reporter reporter(w.link().observer());
    w.link().setObserver(&reporter);
    listenToStdin();
    report(QTest::qWaitForWindowActive(&w) ? "ready" : "inactive");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER SEED\n", argv[0]);
        return 2;
    }
    fw::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    // Uniform in [0, 1) from the top 53 bits of each draw, as the built-in source.
    fw::setRandomSource([engine = std::mt19937_64(std::stoull(argv[2]))]() mutable {
        return static_cast<double>(engine() >> 11) * 0x1.0p-53;
    });
    fw::Sound::setAudioEnabled(false);
    MultiplayerDialog::registerLinks();
    program().setDefaultView(drive);
    return fw::programMain(argc, argv, "Pelgrove", program());
}
