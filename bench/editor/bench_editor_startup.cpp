// Times Mapwright's start-up from process start to the grid window shown and
// painted, with both palettes. Runs the program's own start-up steps; run it
// several times, e.g.
//   for i in 1 2 3 4 5; do QT_QPA_PLATFORM=offscreen build/release/bench/bench_editor_startup; done
#include "editor/program.h"
#include "editor/gridwindow.h"
#include "editor/propertiespalette.h"
#include "gui/application.h"

#include "../process_clock.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

using bench::sinceProcessStart;

int main(int argc, char** argv) {
    const auto t0 = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Mapwright");
    const auto t1 = std::chrono::steady_clock::now();
    mapwright::program().initFileTypes();
    mapwright::program().newAppInstance();
    mapwright::program().makeDefaultView();
    mapwright::GridWindow& grid = mapwright::GridWindow::instance();
    if (!QTest::qWaitForWindowExposed(&grid)) return 2;
    grid.grab();  // one full paint of the 437 cells
    const auto t2 = std::chrono::steady_clock::now();
    const double fromProcess = sinceProcessStart();
    mapwright::PropertiesPalette::instance().grab();
    QTimer::singleShot(100, [] { fw::Quit(0); });
    const int status = fw::run();
    mapwright::program().finalise();
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    std::printf("process start to grid window shown: %.1f ms (main to grid %.1f ms, of which Qt init %.1f ms)\n",
                fromProcess, ms(t0, t2), ms(t0, t1));
    return status;
}
