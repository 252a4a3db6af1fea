// The command-frame codec: writing frames, and reading streams whole, in
// TCP-segment pieces and byte by byte.
#include "protocol/frame.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace pelgrove::protocol;

namespace {

// Builds one contiguous buffer of identical frames, since appendFrame adds to the end of the
// string. BM_ReadStream makes it before its timed loop, so encoding is not measured there.
std::string stream(std::size_t frames, std::size_t dataBytes) {
    std::string s;
    for (std::size_t i = 0; i < frames; ++i) appendFrame(s, "chat", std::string(dataBytes, 'x'));
    return s;
}

void BM_WriteChatFrame(benchmark::State& state) {
    const std::string data(static_cast<std::size_t>(state.range(0)), 'x');
    std::string out;
    for (auto _ : state) {
        // Emptied on each pass so that out holds exactly one frame; its size after the loop is
        // therefore the bytes written per iteration, framing included.
        out.clear();
        appendFrame(out, "chat", data);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_WriteChatFrame)->Arg(2)->Arg(64)->Arg(8192);

// Reads a stream of frames fed in pieces of range(1) bytes (0: whole).
void BM_ReadStream(benchmark::State& state) {
    const std::string s = stream(1000, static_cast<std::size_t>(state.range(0)));
    // A piece of 0 must become the whole size, or the feeding loop would never advance.
    const std::size_t piece = state.range(1) == 0 ? s.size() : static_cast<std::size_t>(state.range(1));
    std::size_t frames = 0;
    for (auto _ : state) {
        // A new reader per pass starts with no partial frame left over; its construction is part
        // of the measured time.
        FrameReader reader(kFromServerCaps);
        for (std::size_t at = 0; at < s.size(); at += piece) {
            reader.feed(std::string_view(s).substr(at, piece), [&](std::string_view c, std::string_view d) {
                benchmark::DoNotOptimize(c.data());
                benchmark::DoNotOptimize(d.data());
                ++frames;
            });
        }
    }
    // frames already adds up over all iterations, so unlike the bytes below it is not multiplied
    // by them.
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.size()));
}
// With 1460-byte pieces, 8192 bytes of data take at least six feeds, so the reader must carry a
// partial frame across calls.
BENCHMARK(BM_ReadStream)
    ->ArgNames({"data", "piece"})
    ->Args({2, 0})
    ->Args({2, 1460})
    ->Args({2, 1})
    ->Args({512, 0})
    ->Args({512, 1460})
    ->Args({8192, 0})
    ->Args({8192, 1460});

// A large list frame ("UserList" of 10,000 users) arriving in 64 KiB reads.
void BM_ReadUserListOf10000(benchmark::State& state) {
    std::string list;
    for (int i = 1; i <= 10000; ++i) {
        // The separator goes only between users: "player1\t1\rplayer2\t2", with none at the end.
        if (i > 1) list += '\r';
        list.append("player").append(std::to_string(i)).append(1, '\t').append(std::to_string(i));
    }
    const std::string s = encodeFrame("UserList", list);
    for (auto _ : state) {
        FrameReader reader(kFromServerCaps);
        std::size_t n = 0;
        for (std::size_t at = 0; at < s.size(); at += 65536)
            reader.feed(std::string_view(s).substr(at, 65536), [&](std::string_view, std::string_view d) { n += d.size(); });
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_ReadUserListOf10000);

}  // namespace

BENCHMARK_MAIN();
