/*
 * Times counting the comma-separated fields of one line, 200 numbers and a tail, then fetching
 * each by its 1-based index and summing the values.
 */
#include "core/text.h"

#include <benchmark/benchmark.h>

static void BM_NthFieldOfALevelLine(benchmark::State& state) {
    QString line;
    for (int i = 0; i < 200; ++i) line += QString::number(i + 100) + ",";
    line += "$210$#A level#";
    for (auto _ : state) {
        int sum = 0;
        const int n = fw::CountFields(line, ",");
        for (int i = 1; i <= n; ++i) sum += fw::toInteger(fw::Val(fw::NthField(line, ",", i)));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_NthFieldOfALevelLine);

BENCHMARK_MAIN();
