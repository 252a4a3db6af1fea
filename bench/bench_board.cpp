// The board's hot paths: a reset redraws all 437 cells; a key press moves a
// creature (handler time, and with the window's repaint); a level load
// resets, reads and parses the file and draws walls, dots and goal.
#include "board/window1.h"
#include "core/folderitem.h"
#include "shell/app.h"
#include "shell/catalogue.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pelgrove;

static void BM_BoardReset(benchmark::State& state) {
    Window1& w = Window1::instance();
    for (auto _ : state) {
        w.rensa();
        w.c1(100)->setBackdrop(catalogue::svart());  // so that the next reset changes cells
    }
}
BENCHMARK(BM_BoardReset)->Unit(benchmark::kMicrosecond);

static void BM_BoardResetAndPaint(benchmark::State& state) {
    Window1& w = Window1::instance();
    w.logocan->setLeft(60000);
    for (auto _ : state) {
        w.rensa();
        w.c1(100)->setBackdrop(catalogue::svart());
        w.repaint();
    }
}
BENCHMARK(BM_BoardResetAndPaint)->Unit(benchmark::kMicrosecond);

// A level running with the green creature free to walk left and right.
static Window1& runningBoard() {
    Window1& w = Window1::instance();
    w.rensa();
    w.Neworload = 1;
    w.startgame = true;
    w.logocan->setLeft(60000);
    return w;
}

static void BM_KeyPress(benchmark::State& state) {
    Window1& w = runningBoard();
    const QString left(QChar(28)), right(QChar(29));
    for (auto _ : state) {
        w.Event_KeyDown(left);
        w.Event_KeyDown(right);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    w.startgame = false;
}
BENCHMARK(BM_KeyPress);

static void BM_KeyPressAndPaint(benchmark::State& state) {
    Window1& w = runningBoard();
    const QString left(QChar(28)), right(QChar(29));
    for (auto _ : state) {
        w.Event_KeyDown(left);
        w.repaint();
        w.Event_KeyDown(right);
        w.repaint();
    }
    w.startgame = false;
}
BENCHMARK(BM_KeyPressAndPaint)->Unit(benchmark::kMicrosecond);

// A maze: every other row walled, with gaps (about 200 walls) as Mapwright writes it.
static void BM_LevelLoad(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Levels");
    QByteArray text;
    for (int i = 0; i < board::kCells; ++i) {
        const int row = i / board::kColumns, column = i % board::kColumns;
        const bool wall = board::isBorderCell(i) || (row % 2 == 0 && column % 6 != 3);
        if (wall) text += QByteArray::number(i) + ',';
    }
    text += "$209$#Benchmark maze#\n";
    QFile f(dir.filePath("Levels/Level 01"));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    fw::setProgramFolder(dir.path());

    Window1& w = Window1::instance();
    w.Neworload = 1;
    for (auto _ : state) {
        w.wichlvl = 0;
        w.nextlevel();
        w.startgame = false;
    }
    fw::setProgramFolder(QString());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    _InitFileTypes();
    _NewAppInstance();
    _MakeDefaultView();
    App::instance().prefsound = 0;
    Window1::instance().show();
    QCoreApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    finalise();
    return 0;
}
