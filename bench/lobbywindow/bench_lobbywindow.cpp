// The lobby window's hot paths, each through the command handler as a frame
// from the server reaches it and with the window painted afterwards: a
// UserList of 10,000 and 50,000 users, a gamelist of 2,000 games, and chat
// lines appended to a transcript that is full (its oldest lines go): one
// line, and a burst of 1,000 shown and painted.
#include "board/boardwindow.h"
#include "lobby/lobbywindow.h"
#include "shell/app.h"
#include "shell/program.h"

#include "game_benchmarks.h"

#include <QApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace pelgrove;

namespace {

LobbyWindow& lobby() {
    LobbyWindow& w = LobbyWindow::instance();
    w.setHeight(LobbyWindow::kTallHeight);  // the games area in view
    return w;
}

QString userList(int users) {
    QStringList lines;
    for (int i = 1; i <= users; ++i) lines << QString("player %1\t%1").arg(i);
    return lines.join(QChar(13));
}

QString gameList(int games) {
    QStringList fields{"Games"};
    for (int i = 1; i <= games; ++i) fields << QString("Game %1%2-10.0.%3.%4").arg(i).arg(QString(17, ' ')).arg(i / 250).arg(i % 250);
    return fields.join(QChar(13));
}

// One list command with `rows` rows, as the server sends it.
void BM_List(benchmark::State& state, const char* command, QString (*data)(int rows)) {
    LobbyWindow& w = lobby();
    const QString text = data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.onCommand(command, text);
        w.repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK_CAPTURE(BM_List, UserList, "UserList", &userList)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List, gamelist, "gamelist", &gameList)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_BothLists(benchmark::State& state) {
    LobbyWindow& w = lobby();
    const QString users = userList(10000), games = gameList(2000);
    for (auto _ : state) {
        w.onCommand("UserList", users);
        w.onCommand("gamelist", games);
        w.repaint();
    }
}
BENCHMARK(BM_BothLists)->Unit(benchmark::kMillisecond);

void BM_ChatLineOnAFullTranscript(benchmark::State& state) {
    LobbyWindow& w = lobby();
    for (int i = 0; i < LobbyWindow::kMaxTranscriptLines; ++i)
        w.onCommand("chat", QString("player %1: an ordinary line of chat, about sixty characters").arg(i));
    w.repaint();
    int n = 0;
    for (auto _ : state) {
        w.onCommand("chat", QString("player %1: an ordinary line of chat, about sixty characters").arg(++n));
        w.repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChatLineOnAFullTranscript)->Unit(benchmark::kMicrosecond);

// A burst of chat lines into a full transcript, as one slice of frames hands
// them over, then shown (laid out) and painted. (A line alone, above, is
// laid out only when the event loop next runs.)
void BM_ChatBurstOnAFullTranscript(benchmark::State& state) {
    LobbyWindow& w = lobby();
    for (int i = 0; i < LobbyWindow::kMaxTranscriptLines; ++i) w.onCommand("chat", QString("line %1").arg(i));
    (void)w.transcript->Text();
    int n = 0;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            w.onCommand("chat", QString("player %1: an ordinary line of chat, about sixty characters").arg(++n));
        benchmark::DoNotOptimize(w.transcript->Text().size());  // reading shows every line
        w.repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChatBurstOnAFullTranscript)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::GameBenchmarks game(argc, argv);
    return game.run();
}
