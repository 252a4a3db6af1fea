// The board's hot paths: a move on the board model alone and a key press with
// the window's repaint of the cells it changed; the reset of all 437 cells,
// on the model and with the window's repaint; a level load on the model from
// a text in memory (reset, parse, walls, dots and goal), and on the window
// from New game (the file read from the program folder as well).
#include "board/boardwindow.h"
#include "board/level/board.h"
#include "board/level/levelsource.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "shell/app.h"
#include "shell/program.h"

#include "directplay/game_folder.h"
#include "game_benchmarks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

using namespace pelgrove;

namespace {

const QString kLeft(QChar(28)), kRight(QChar(29));
constexpr board::KeyMove kGreenLeft{board::Player::Green, board::Facing::Left};
constexpr board::KeyMove kGreenRight{board::Player::Green, board::Facing::Right};

// A maze: every other row walled, with gaps (about 200 walls); the row of
// the start cells is free.
bool mazeWall(int i) { return board::row(i) % 2 == 0 && board::column(i) % 6 != 3; }
bool noWall(int) { return false; }

// The maze as the series' one level, in memory: the ring and the maze's
// walls, the goal on cell 400, as Mapwright writes it.
class MazeLevel final : public board::LevelSource {
public:
    MazeLevel() {
        for (int i = 0; i < board::kCells; ++i)
            if (board::isBorderCell(i) || mazeWall(i)) text_ += QByteArray::number(i) + ',';
        text_ += "$400$#Bench#\n";
    }
    std::optional<QByteArray> seriesLevel(int n) override {
        if (n != 1) return std::nullopt;
        return text_;
    }
    std::optional<QByteArray> packLevel(const QString&, int) override { return std::nullopt; }
    std::optional<QByteArray> singleFile(const QString&) override { return std::nullopt; }

private:
    QByteArray text_;
};

// A random source that draws cell 0, a wall: no dot lands, so green walks
// left and right freely.
double drawCellZero() { return 0.0; }

// The model with its level running.
void run(board::Board& b) {
    b.setMode(board::GameMode::Series);
    b.startSeries();
}

// The window with the program folder's ring-only level running, its cells
// on view, and no dot that could stop green.
BoardWindow& runningBoard() {
    BoardWindow& w = BoardWindow::instance();
    if (!w.board().levelRunning()) {
        fw::setRandomSource(drawCellZero);
        w.onNewGame();
        fw::setRandomSource(nullptr);
    }
    return w;
}

void BM_ModelMove(benchmark::State& state) {
    MazeLevel levels;
    board::Board b(levels, drawCellZero);
    run(b);
    for (auto _ : state) {
        b.keyPressed(kGreenLeft);
        b.keyPressed(kGreenRight);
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
}
BENCHMARK(BM_KeyPressAndDraw)->Unit(benchmark::kMicrosecond);

// Each reset is followed by one step, so that the next reset changes cells.
void BM_ModelReset(benchmark::State& state) {
    MazeLevel levels;
    board::Board b(levels, drawCellZero);
    run(b);
    for (auto _ : state) {
        b.resetBoard();
        b.keyPressed(kGreenLeft);
    }
}
BENCHMARK(BM_ModelReset);

void BM_ResetAndRepaint(benchmark::State& state) {
    BoardWindow& w = runningBoard();
    for (auto _ : state) {
        w.board().resetBoard();
        w.onKeyDown(kLeft);
        w.repaint();
    }
}
BENCHMARK(BM_ResetAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_ModelLevelLoad(benchmark::State& state) {
    MazeLevel levels;
    board::Board b(levels, [] { return fw::Rnd(); });
    b.setMode(board::GameMode::Series);
    for (auto _ : state) b.startSeries();
}
BENCHMARK(BM_ModelLevelLoad)->Unit(benchmark::kMicrosecond);

// New game on the window: the maze read from the program folder.
void BM_LevelLoad(benchmark::State& state) {
    QFile file(QDir(fw::programFolder()).filePath("Levels/Level 01"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        state.SkipWithError("the level file cannot be written");
        return;
    }
    file.write(*MazeLevel().seriesLevel(1));
    file.close();
    BoardWindow& w = BoardWindow::instance();
    w.board().setMode(board::GameMode::Series);
    for (auto _ : state) w.board().startSeries();
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    bench::GameBenchmarks game(argc, argv);
    bench::GameFolder folder(noWall);
    return game.run([] { App::instance().musicOn = 0; });
}
