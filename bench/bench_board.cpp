// Redrawing the board: every cell gets its picture anew (ground, the border
// walls and the two creatures), as a board reset does, and the window paints.
#include "board/window1.h"
#include "core/text.h"
#include "shell/app.h"
#include "shell/catalogue.h"
#include "shell/startup.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace pelgrove;

static void resetBoard(Window1& w) {
    const auto ground = catalogue::mark(), wall = catalogue::mur();
    for (int i = 0; i < board::kCells; ++i) w.c1(i)->setBackdrop(ground);
    const QString border = QString::fromLatin1(board::kBorderCells);
    const int n = fw::CountFields(border, ",");
    for (int f = 1; f <= n; ++f) w.c1(fw::toInteger(fw::Val(fw::NthField(border, ",", f))))->setBackdrop(wall);
    w.c1(board::kGreenStart)->setBackdrop(catalogue::skinf());
    w.c1(board::kRedStart)->setBackdrop(catalogue::punkf());
}

static void BM_BoardReset(benchmark::State& state) {
    Window1& w = Window1::instance();
    for (auto _ : state) {
        resetBoard(w);
        w.c1(100)->setBackdrop(catalogue::svart());  // so that the next reset changes cells
    }
}
BENCHMARK(BM_BoardReset);

static void BM_BoardResetAndPaint(benchmark::State& state) {
    Window1& w = Window1::instance();
    w.logocan->setLeft(60000);
    for (auto _ : state) {
        resetBoard(w);
        w.c1(100)->setBackdrop(catalogue::svart());
        w.repaint();
    }
}
BENCHMARK(BM_BoardResetAndPaint)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    _InitFileTypes();
    _NewAppInstance();
    _MakeDefaultView();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    finalise();
    return 0;
}
