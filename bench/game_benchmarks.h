#pragma once
// The main of a Google Benchmark program on the game: Qt offscreen, the
// game's start-up steps up to its application object, the board window
// shown, then the benchmarks, then the shutdown.
//
//   int main(int argc, char** argv) {
//       bench::GameBenchmarks game(argc, argv);
//       ...set-up that needs the QApplication...
//       return game.run();
//   }

#include "board/boardwindow.h"
#include "shell/program.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

class GameBenchmarks {
public:
    GameBenchmarks(int& argc, char** argv) : argc_(argc), argv_(argv), app_(offscreen(argc), argv) {}

    // `beforeBoard` runs once the application object exists.
    int run(const std::function<void()>& beforeBoard = {}) {
        pelgrove::program().initFileTypes();
        pelgrove::program().newAppInstance();
        if (beforeBoard) beforeBoard();
        pelgrove::BoardWindow::instance().show();
        QCoreApplication::processEvents();
        benchmark::Initialize(&argc_, argv_);
        benchmark::RunSpecifiedBenchmarks();
        pelgrove::program().finalise();
        return 0;
    }

private:
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    int& argc_;
    char** argv_;
    QApplication app_;
};

}  // namespace bench
