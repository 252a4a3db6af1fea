// Times Pelgrove's start-up from process start to the board window shown and
// painted, and reports resident memory once the program is idle. Runs the
// program's own start-up steps; run it several times, e.g.
//   for i in 1 2 3 4 5; do QT_QPA_PLATFORM=offscreen build/release/bench/bench_startup; done
#include "board/window1.h"
#include "gui/application.h"
#include "shell/startup.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Milliseconds since the process started (from /proc/self/stat).
double sinceProcessStart() {
    QFile stat("/proc/self/stat");
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();  // field 22 of the whole line
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double now = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return now - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

long residentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto t0 = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Pelgrove");
    const auto t1 = std::chrono::steady_clock::now();
    pelgrove::_InitFileTypes();
    pelgrove::_NewAppInstance();
    pelgrove::_MakeDefaultView();
    pelgrove::Window1& board = pelgrove::Window1::instance();
    if (!QTest::qWaitForWindowExposed(&board)) return 2;
    board.grab();  // one full paint of everything on the window
    const auto t2 = std::chrono::steady_clock::now();
    const double fromProcess = sinceProcessStart();
    QTimer::singleShot(300, [] { fw::Quit(0); });
    const int status = fw::run();
    const long rss = residentKiB();
    pelgrove::finalise();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("process start to board shown: %.1f ms (main to board %.1f ms, of which Qt init %.1f ms)\n",
                fromProcess, ms(t0, t2), ms(t0, t1));
    std::printf("resident memory at idle: %.1f MiB\n", rss / 1024.0);
    return status;
}
