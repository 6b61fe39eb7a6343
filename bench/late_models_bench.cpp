// Cost of the late-chapter models: checking and loading a full overload save (as the chapter
// save and the undo history do, targets under 20 µs) and one routing analysis (under 5 µs).
#include "models/late/climax.h"
#include "models/late/overload.h"

#include <benchmark/benchmark.h>

namespace {

// The overload save at its last stage: every field set, the routes balanced.
qm::Json full_overload_save()
{
    return qm::Json::parse(R"({"stage": "waiting", "beat": 0, "knot": 3, "photo_seen": true,
        "rings": [0, 2, 5], "needle_taken": true, "taps": 3, "routes": [0, 1, 1, 1, 1, 1],
        "pressed_beats": 3, "seal_step": 4, "tried_stop": true})");
}

void BM_OverloadValidAndRestore(benchmark::State& state)
{
    const qm::Json save = full_overload_save();
    qm::Overload model;
    for (auto _ : state) {
        bool ok = qm::Overload::valid(save) && model.restore(save);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(model.routes);
    }
}
BENCHMARK(BM_OverloadValidAndRestore);

void BM_OverloadData(benchmark::State& state)
{
    qm::Overload model;
    model.restore(full_overload_save());
    for (auto _ : state) {
        qm::Json d = model.data();
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_OverloadData);

// One analysis of a setting where every source reaches the needle, and of the starting
// setting where every source circles back.
void BM_OverloadAnalyse(benchmark::State& state)
{
    const std::array<int, 6> routes = state.range(0) ? std::array<int, 6>{0, 1, 1, 1, 1, 1} : std::array<int, 6>{};
    for (auto _ : state) {
        auto result = qm::Overload::analyse(routes);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_OverloadAnalyse)->Arg(1)->Arg(0);

void BM_ClimaxValidAndRestore(benchmark::State& state)
{
    const qm::Json save = qm::Json::parse(R"({"stage": "resolved", "slots": [2, 0, 4],
        "heard": [true, true, true, true, true], "named": [true, true, true, true, true],
        "shifts": [0, 6, 3], "taps": 3, "choice": 2})");
    qm::Climax model;
    for (auto _ : state) {
        bool ok = qm::Climax::valid(save) && model.restore(save);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(model.slots);
    }
}
BENCHMARK(BM_ClimaxValidAndRestore);

} // namespace
