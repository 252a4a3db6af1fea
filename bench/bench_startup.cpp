// Times Pelgrove's start-up from process start to the board window shown and
// painted, and reports resident memory once the program is idle. Runs the
// program's own start-up steps; run it several times, e.g.
//   for i in 1 2 3 4 5; do QT_QPA_PLATFORM=offscreen build/release/bench/bench_startup; done
#include "board/boardwindow.h"
#include "gui/application.h"
#include "lobby/multiplayerdialog.h"
#include "shell/program.h"

#include "process_clock.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

using bench::residentKiB;
using bench::sinceProcessStart;

int main(int argc, char** argv) {
    const auto t0 = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pelgrove");
    const auto t1 = std::chrono::steady_clock::now();
    pelgrove::MultiplayerDialog::registerLinks();
    pelgrove::program().setDefaultView([] { pelgrove::BoardWindow::instance(); });
    pelgrove::program().initFileTypes();
    pelgrove::program().newAppInstance();
    pelgrove::program().makeDefaultView();
    pelgrove::BoardWindow& board = pelgrove::BoardWindow::instance();
    if (!QTest::qWaitForWindowExposed(&board)) return 2;
    board.grab();  // one full paint of everything on the window
    const auto t2 = std::chrono::steady_clock::now();
    const double fromProcess = sinceProcessStart();
    QTimer::singleShot(300, [] { fw::Quit(0); });
    const int status = fw::run();
    const long rss = residentKiB();
    pelgrove::program().finalise();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("process start to board shown: %.1f ms (main to board %.1f ms, of which Qt init %.1f ms)\n",
                fromProcess, ms(t0, t2), ms(t0, t1));
    std::printf("resident memory at idle: %.1f MiB\n", rss / 1024.0);
    return status;
}
