// The other machine's messages applied: a game's stream cut into whole
// messages by a MoveReader and applied to the board model alone, and to the
// board window, which draws the changed cells after each read of a TCP
// segment's size.
#include "board/boardwindow.h"
#include "board/level/board.h"
#include "board/level/folderlevels.h"
#include "core/folderitem.h"
#include "core/random.h"
#include "gui/sound.h"
#include "shell/app.h"
#include "shell/program.h"
#include "game_benchmarks.h"
#include "game_folder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace pelgrove;

namespace {

// What a board tells the other machine.
struct Recorder : board::Board::Observer {
    std::string stream;
    int messages = 0;
    void onMessageToPeer(board::Player, const move::MoveMessage& m) override {
        move::appendMessage(stream, m);
        ++messages;
    }
};

// The boards of the model read the same program folder as the window's.
board::FolderLevels levels;

// One machine of a linked game with level 1 running and its keys acting.
void link(board::Board& b, board::NetworkRole role) {
    b.setNetworkRole(role);
    b.link();
    b.startSeries();
    for (int t = 0; t < board::kCountdownTicks; ++t) b.countdownTicked();
    b.setMode(board::GameMode::None);  // the goal ends nothing: the walk goes on
}

// The host's stream of 20000 random key presses: mostly steps, with the
// level's dots and bumps among them.
const Recorder& hostGame() {
    static const Recorder game = [] {
        std::mt19937 gen(1);
        board::Board host(levels, [&] { return std::uniform_real_distribution<double>()(gen); });
        Recorder r;
        host.setObserver(&r);
        link(host, board::NetworkRole::Host);
        for (int k = 0; k < 20000; ++k)
            host.keyPressed(board::KeyMove{board::Player::Green, static_cast<board::Facing>(gen() % 4)});
        host.setObserver(nullptr);
        return r;
    }();
    return game;
}

void feed(board::Board& b, std::string_view stream, std::size_t piece, void (*afterRead)()) {
    move::MoveReader reader;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(stream.substr(at, piece),
                    [&](const move::MoveMessage& m) { b.applyPeerMessage(board::Player::Red, m); });
        if (afterRead) afterRead();
    }
}

void BM_ApplyToBoard(benchmark::State& state) {
    const Recorder& game = hostGame();
    board::Board joiner(levels, [] { return 0.0; });
    link(joiner, board::NetworkRole::Joiner);
    for (auto _ : state) feed(joiner, game.stream, game.stream.size(), nullptr);
    state.SetItemsProcessed(state.iterations() * game.messages);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(game.stream.size()));
}
BENCHMARK(BM_ApplyToBoard)->Unit(benchmark::kMicrosecond);

void BM_ApplyToWindow(benchmark::State& state) {
    const Recorder& game = hostGame();
    BoardWindow& w = BoardWindow::instance();
    link(w.board(), board::NetworkRole::Joiner);
    QCoreApplication::processEvents();
    for (auto _ : state) feed(w.board(), game.stream, 1460, [] { QCoreApplication::processEvents(); });
    state.SetItemsProcessed(state.iterations() * game.messages);
    w.board().unlink();
}
BENCHMARK(BM_ApplyToWindow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::GameBenchmarks game(argc, argv);
    fw::Sound::setAudioEnabled(false);
    // Rows of walls with gaps, for bumps among the steps.
    bench::GameFolder folder([](int i) { return board::row(i) % 4 == 2 && board::column(i) % 5 != 2; });
    return game.run();
}
