// The board's hot paths: a move on the board model alone and a key press with
// the window's repaint of the cells it changed; the reset of all 437 cells,
// on the model and with the window's repaint; a level load (reset, read and
// parse the file, walls, dots and goal).
#include "board/boardwindow.h"
#include "board/level/board.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "shell/app.h"
#include "shell/program.h"

#include "game_benchmarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace pelgrove;

namespace {

const QString kLeft(QChar(28)), kRight(QChar(29));

// A level running on the model alone, green free to walk left and right.
void run(board::Board& b) {
    b.setMode(board::GameMode::Series);
    b.setLevelRunning(true);
}

// The window with a level running and its cells on view.
BoardWindow& runningBoard() {
    BoardWindow& w = BoardWindow::instance();
    w.board().resetBoard();
    run(w.board());
    w.logo->setLeft(60000);
    return w;
}

void BM_ModelMove(benchmark::State& state) {
    board::Board b([] { return fw::Rnd(); });
    run(b);
    for (auto _ : state) {
        b.keyPressed(kLeft);
        b.keyPressed(kRight);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ModelMove);

void BM_KeyPressAndRepaint(benchmark::State& state) {
    BoardWindow& w = runningBoard();
    for (auto _ : state) {
        w.onKeyDown(kLeft);
        w.repaint();
        w.onKeyDown(kRight);
        w.repaint();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    w.board().setLevelRunning(false);
}
BENCHMARK(BM_KeyPressAndRepaint)->Unit(benchmark::kMicrosecond);

// The same, with only the changed cells drawn again, as the event loop does.
void BM_KeyPressAndDraw(benchmark::State& state) {
    BoardWindow& w = runningBoard();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        w.onKeyDown(kLeft);
        QCoreApplication::processEvents();
        w.onKeyDown(kRight);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
    w.board().setLevelRunning(false);
}
BENCHMARK(BM_KeyPressAndDraw)->Unit(benchmark::kMicrosecond);

void BM_ModelReset(benchmark::State& state) {
    board::Board b([] { return fw::Rnd(); });
    run(b);
    for (auto _ : state) {
        b.resetBoard();
        b.setCell(100, board::CellKind::BlackDot);  // so that the next reset changes cells
    }
}
BENCHMARK(BM_ModelReset);

void BM_ResetAndRepaint(benchmark::State& state) {
    BoardWindow& w = runningBoard();
    for (auto _ : state) {
        w.board().resetBoard();
        w.board().setCell(100, board::CellKind::BlackDot);
        w.repaint();
    }
    w.board().setLevelRunning(false);
}
BENCHMARK(BM_ResetAndRepaint)->Unit(benchmark::kMicrosecond);

// A maze: every other row walled, with gaps (about 200 walls) as Mapwright writes it.
void BM_LevelLoad(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Levels");
    QByteArray text;
    for (int i = 0; i < board::kCells; ++i) {
        const bool wall = board::isBorderCell(i) || (board::row(i) % 2 == 0 && board::column(i) % 6 != 3);
        if (wall) text += QByteArray::number(i) + ',';
    }
    text += "$209$#Benchmark maze#\n";
    QFile f(dir.filePath("Levels/Level 01"));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    fw::setProgramFolder(dir.path());

    BoardWindow& w = BoardWindow::instance();
    w.board().setMode(board::GameMode::Series);
    for (auto _ : state) {
        w.board().setLevelNumber(0);
        w.board().loadNextSeriesLevel();
        w.board().setLevelRunning(false);
    }
    fw::setProgramFolder(QString());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::GameBenchmarks game(argc, argv);
    return game.run([] { App::instance().musicOn = 0; });
}
