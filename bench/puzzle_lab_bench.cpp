// The mechanism lab: one lab frame on a host without a display (update, draw recording and
// batching) and through GL with glFinish; one build of the lab's controls (with the idle work
// and the frees of the old controls that follow it); each of the mechanism model's rules; and
// the campaign save the lab writes on every mute change, reset, completion and exit.
#include "bench_host.h"
#include "campaign/puzzle_lab.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/campaign/puzzle_state.h"
#include "models/campaign/state_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using bench_support::cpu_seconds;
using bench_support::FreshDataFolder;
using bench_support::STEP_S;

// The lab open on the sampler slots with both tracks playing and the last hint showing; or,
// entered afresh by its reset, the floor two steps in (its tiles easing) or the discs with two
// rings set (the rings easing).
struct LabHost : FreshDataFolder, bench_support::BenchHost {
    PuzzleLab* lab = nullptr;

    LabHost(int w, int h, bool headless, int mechanism = 5) : BenchHost(w, h, headless)
    {
        enter_campaign(bench_support::back_room_campaign(), "archive", 2);
        host->open_puzzle(5);
        lab = dynamic_cast<PuzzleLab*>(host->puzzle_lab.get());
        if (lab) {
            lab->m.slots = {"A", "B"};
            lab->hint_level = 2;
            lab->next_hint();
            if (mechanism == 1) {
                lab->enter(1);
                lab->m.walk({1, 2});
                lab->m.walk({2, 2});
            } else if (mechanism == 2) {
                lab->enter(2);
                lab->m.rotations = {2, 5, 0};
            }
        }
        frames(30); // the transition, first uploads and the layout pass behind us
    }
};

void BM_LabFrameCpu(benchmark::State& state)
{
    LabHost r(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true,
              static_cast<int>(state.range(2)));
    if (!r.lab) {
        state.SkipWithError("the lab did not open");
        return;
    }
    state.SetLabel("mechanism " + std::to_string(state.range(2)));
    double cpu = 0;
    long frame = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        r.run.frame(STEP_S);
        cpu += cpu_seconds() - t0;
        // The rings keep easing: a target moves on now and then.
        if (r.lab->m.stage == 2 && ++frame % 30 == 0)
            r.lab->m.rotations[2] = (r.lab->m.rotations[2] + 1) % 8;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["canvas_calls"] = r.app->last_stats().draw_calls;
    state.counters["batches"] = r.app->last_stats().batches;
}
BENCHMARK(BM_LabFrameCpu)
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 5})
    ->Args({1920, 1080, 5})
    ->Unit(benchmark::kMillisecond);

// The whole frame on this machine's renderer (llvmpipe here), waited for with glFinish; the
// main thread's CPU apart from the wall time the rasteriser threads add. The third argument 1
// shows the pause overlay over the frame.
void BM_LabFrameGl(benchmark::State& state)
{
    LabHost r(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false,
              static_cast<int>(state.range(3)));
    if (!r.app->has_display() || !r.lab) {
        state.SkipWithError("no GL display or no lab");
        return;
    }
    if (state.range(2) == 1) {
        r.lab->handle_back();
        r.frames(2);
        state.SetLabel("paused");
    } else {
        state.SetLabel("mechanism " + std::to_string(state.range(3)));
    }
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        r.run.frame(STEP_S);
        r.app->renderer().finish();
        cpu += cpu_seconds() - t0;
    }
    state.counters["main_thread_cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["gl_draw_calls"] = r.app->last_stats().gl_draw_calls;
    state.counters["screen_copies"] = r.app->last_stats().screen_copies;
}
BENCHMARK(BM_LabFrameGl)
    ->Args({1280, 720, 0, 1})
    ->Args({1280, 720, 0, 2})
    ->Args({1280, 720, 0, 5})
    ->Args({1280, 720, 1, 5})
    ->Args({1920, 1080, 0, 1})
    ->Args({1920, 1080, 0, 2})
    ->Args({1920, 1080, 0, 5})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LabBuild(benchmark::State& state)
{
    LabHost r(1280, 720, true);
    if (!r.lab) {
        state.SkipWithError("the lab did not open");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        r.lab->build();
        r.tree->advance(0.0); // the idle work and the old controls' frees
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_LabBuild)->Unit(benchmark::kMillisecond);

void BM_LabPersist(benchmark::State& state)
{
    LabHost r(1280, 720, true);
    if (!r.lab) {
        state.SkipWithError("the lab did not open");
        return;
    }
    for (auto _ : state)
        r.lab->persist();
}
BENCHMARK(BM_LabPersist)->Unit(benchmark::kMillisecond);

// One call of a rule on a model set up for it (the set-up is outside the timing).
struct Rule {
    const char* name;
    std::function<void(PuzzleState&)> prepare;
    std::function<void(PuzzleState&)> call;
};

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> table = {
        {"enter", [](PuzzleState&) {}, [](PuzzleState& m) { m.enter(3); }},
        {"knock", [](PuzzleState& m) { m.enter(0); }, [](PuzzleState& m) { benchmark::DoNotOptimize(m.knock(4)); }},
        {"walk", [](PuzzleState& m) { m.enter(1); },
         [](PuzzleState& m) {
             benchmark::DoNotOptimize(m.walk({1, 2}));
         }},
        {"lift_floor",
         [](PuzzleState& m) {
             m.enter(1);
             for (PuzzleState::Tile t : {PuzzleState::Tile{1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}})
                 m.walk(t);
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.lift_floor()); }},
        {"symbol_input",
         [](PuzzleState& m) {
             m.enter(2);
             m.rotations = {2, 5, 1};
             m.symbol_input(PuzzleState::SQUARE);
             m.symbol_input(PuzzleState::CIRCLE);
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.symbol_input(PuzzleState::TRIANGLE)); }},
        {"act",
         [](PuzzleState& m) {
             m.enter(3);
             m.act("cup");
             m.act("half");
             m.act("bell");
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.act("full")); }},
        {"tick",
         [](PuzzleState& m) {
             m.enter(4);
             m.armed = m.ringing = true;
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.tick(STEP_S)); }},
        {"cross_gate",
         [](PuzzleState& m) {
             m.enter(4);
             m.sample = m.loop_on = true;
             m.machine_pos = Vec2(480, 440);
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.cross_gate()); }},
        {"record_source",
         [](PuzzleState& m) {
             m.enter(5);
             m.zone = PuzzleState::UPSTAIRS;
             m.slots = {"A", "B"};
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.record_source("C")); }},
        {"open_cabinet",
         [](PuzzleState& m) {
             m.enter(5);
             m.zone = PuzzleState::UPSTAIRS;
             m.slots = {"C", "B"};
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.open_cabinet()); }},
        {"leave",
         [](PuzzleState& m) {
             m.enter(5);
             m.zone = PuzzleState::LOWER;
             m.latched = m.core = true;
         },
         [](PuzzleState& m) { benchmark::DoNotOptimize(m.leave()); }},
    };
    return table;
}

void BM_PuzzleStateRule(benchmark::State& state)
{
    const Rule& rule = rules()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(rule.name);
    // Models prepared a batch at a time, so the pause around the preparing is spread thin.
    std::vector<PuzzleState> batch(512);
    std::size_t next = batch.size();
    for (auto _ : state) {
        if (next == batch.size()) {
            state.PauseTiming();
            for (PuzzleState& m : batch)
                rule.prepare(m);
            next = 0;
            state.ResumeTiming();
        }
        rule.call(batch[next++]);
    }
}
BENCHMARK(BM_PuzzleStateRule)->DenseRange(0, 10)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace qm
