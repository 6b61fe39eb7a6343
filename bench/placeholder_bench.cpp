// Keeps the bench program alive while the measured subsystems are being built.
#include <benchmark/benchmark.h>

#include <string>

static void BM_StringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < 64; ++i)
            text += "雨";
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StringAppend);
