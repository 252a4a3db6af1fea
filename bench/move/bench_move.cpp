// The move messages of direct play: writing a key press's messages, and
// reading a game's stream whole, in TCP-segment pieces, byte by byte and as
// one 64 KiB read.
#include "board/move/movemessage.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace pelgrove::move;

namespace {

// What the key presses of a game write: mostly plain moves, with black dots,
// white dots and wins among them, on two- and three-digit cells.
std::vector<MoveMessage> gameMessages(std::size_t count) {
    std::vector<MoveMessage> game;
    for (std::size_t i = 0; game.size() < count; ++i) {
        const int cell = 24 + static_cast<int>(i * 37 % 360);
        const int direction = 1 + static_cast<int>(i % 4);
        switch (i % 8) {
        case 3: game.push_back(MoveMessage::blackDot(cell + 1)); break;
        case 5: game.push_back(MoveMessage::whiteDot(cell + 2, direction, cell + 1)); break;
        case 7: if (i % 64 == 7) game.push_back(MoveMessage::levelWon()); break;
        }
        game.push_back(MoveMessage::position(cell, direction));
    }
    return game;
}

std::string streamOf(const std::vector<MoveMessage>& messages, std::size_t bytes = 0) {
    std::string s;
    for (std::size_t i = 0; bytes ? s.size() < bytes : i < messages.size(); ++i)
        appendMessage(s, messages[i % messages.size()]);
    if (bytes) s.resize(bytes);  // a read may end inside a message
    return s;
}

void BM_WriteKeyPress(benchmark::State& state) {
    const auto white = MoveMessage::whiteDot(300, 3, 227);
    const auto position = MoveMessage::position(250, 3);
    std::string out;
    for (auto _ : state) {
        out.clear();
        appendMessage(out, white);
        appendMessage(out, position);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_WriteKeyPress);

// Whole messages per second: a game's stream fed in pieces of range(0) bytes
// (0: whole).
void BM_ReadStream(benchmark::State& state) {
    const std::string s = streamOf(gameMessages(10000));
    const std::size_t piece = state.range(0) == 0 ? s.size() : static_cast<std::size_t>(state.range(0));
    std::size_t messages = 0;
    for (auto _ : state) {
        MoveReader reader;
        for (std::size_t at = 0; at < s.size(); at += piece) {
            reader.feed(std::string_view(s).substr(at, piece), [&](const MoveMessage& m) {
                benchmark::DoNotOptimize(m.cell);
                ++messages;
            });
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_ReadStream)->ArgName("piece")->Arg(0)->Arg(1460)->Arg(7)->Arg(1);

// One 64 KiB read of messages (ending inside one), and of junk.
void BM_Read64KiB(benchmark::State& state) {
    constexpr std::size_t kRead = 64 * 1024;
    const std::string s = state.range(0) ? streamOf(gameMessages(1000), kRead) : std::string(kRead, 'x');
    std::size_t messages = 0;
    for (auto _ : state) {
        MoveReader reader;
        reader.feed(s, [&](const MoveMessage& m) {
            benchmark::DoNotOptimize(m.cell);
            ++messages;
        });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(messages));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kRead));
}
BENCHMARK(BM_Read64KiB)->ArgName("messages")->Arg(1)->Arg(0);

}  // namespace

BENCHMARK_MAIN();
