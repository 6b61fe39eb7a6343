// The undo history with the fullest late-game chapter (every flag and note, twenty door
// moves, the climax resolved and the overload at its seal): a frame's capture that finds no
// change and one that makes a step, the heap bytes of one snapshot and of the history at its
// cap, a move with its save taken apart, and the toolbar's frame (its per-frame work and its
// draw pass).
#include "chapter/puzzle_rewind.h"

#include "../tests/chapter/screens/climax_saves.h"
#include "../tests/chapter/screens/overload_saves.h"
#include "bench_host.h"
#include "chapter/rain_chapter.h"
#include "chapter/rewind_controls.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qm;

// Every thread's CPU (llvmpipe's too).
const auto cpu_seconds = bench_support::process_cpu_seconds;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// A headless host with the chapter as full as a late game makes it, in the room.
struct FullRig {
    SceneTree tree;
    Main* host = nullptr;

    FullRig()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            setenv("XDG_DATA_HOME", made, 1);
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        for (int i = 0; i < 3; ++i)
            tree.advance(1.0 / 60.0);
        RainState& m = host->rain->model;
        for (const auto& flag : RainState::FLAGS)
            m.flags[flag.id] = true;
        for (const auto& [id, title] : RainState::NOTE_TITLES)
            m.notes[id] = std::string(title) + "：雨停以前，柜台下多了一个包裹，纸上的字被雨水打湿了一半。";
        for (int i = 0; i < static_cast<int>(RainState::NPC_HISTORY_MAX); ++i)
            m.npc_history.push_back(RainState::NPC_ACTIONS[static_cast<std::size_t>(i) % 4]);
        m.npc_turns = 20;
        m.knock = {0, 2, 4, 1, 3, 5, 0};
        m.climax = test::climax_at("resolved");
        m.overload = test::overload_at("seal", 2);
        m.save();
        host->rain->show("room");
        tree.advance(1.0 / 60.0);
        host->rain->rewind.reset(*host->rain);
    }
    RainChapter& rain() { return *host->rain; }
    bool full_state_saves() const { return RainState::valid(host->rain->model.data()); }
};

void BM_RewindCaptureUnchanged(benchmark::State& state)
{
    FullRig rig;
    if (!rig.full_state_saves())
        state.SkipWithError("the full state does not pass the save's check");
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        benchmark::DoNotOptimize(rig.rain().rewind.capture(rig.rain()));
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_RewindCaptureUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RewindCaptureStep(benchmark::State& state)
{
    FullRig rig;
    double cpu = 0;
    int k = 0;
    for (auto _ : state) {
        rig.rain().model.speed = 5.0 * (k++ % 20);
        double t0 = cpu_seconds();
        benchmark::DoNotOptimize(rig.rain().rewind.capture(rig.rain()));
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
    state.counters["steps"] = static_cast<double>(rig.rain().rewind.past.size());
}
BENCHMARK(BM_RewindCaptureStep)->Unit(benchmark::kMicrosecond);

// Heap bytes held by one snapshot, and by a history of 160 of them, each a different state.
void BM_RewindSnapshotBytes(benchmark::State& state)
{
    FullRig rig;
    double one = 0, full = 0;
    for (auto _ : state) {
        std::size_t before = heap_in_use();
        auto single = std::make_unique<PuzzleRewind::Snapshot>(PuzzleRewind::snapshot(rig.rain()));
        one = static_cast<double>(heap_in_use() - before);
        benchmark::DoNotOptimize(single.get());
        single.reset();

        PuzzleRewind history;
        history.reset(rig.rain());
        before = heap_in_use();
        for (std::size_t i = 0; i <= PuzzleRewind::PAST_MAX; ++i) {
            rig.rain().model.speed = static_cast<double>(i % 100);
            rig.rain().model.record_offset = static_cast<int>(i % 4);
            rig.rain().face = static_cast<int>(i % 6);
            history.capture(rig.rain());
        }
        full = static_cast<double>(heap_in_use() - before);
        state.counters["steps"] = static_cast<double>(history.past.size());
    }
    state.counters["snapshot_bytes"] = one;
    state.counters["history_kb"] = full / 1024.0;
}
BENCHMARK(BM_RewindSnapshotBytes)->Iterations(3)->Unit(benchmark::kMillisecond);

// One undo and one redo in turn, with the show they make; the saves they make are timed
// alone and taken out.
void BM_RewindMove(benchmark::State& state)
{
    FullRig rig;
    rig.rain().model.speed = 40;
    rig.rain().rewind.capture(rig.rain());
    bool redo = false;
    double cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        bool moved = rig.rain().rewind.move(rig.rain(), redo);
        rig.tree.advance(0.0);
        double t1 = cpu_seconds();
        rig.rain().model.save();
        save_cpu += cpu_seconds() - t1;
        cpu += t1 - t0;
        if (!moved)
            state.SkipWithError("a move was refused");
        redo = !redo;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (cpu - save_cpu) / n * 1e3;
    state.counters["save_ms"] = save_cpu / n * 1e3;
}
BENCHMARK(BM_RewindMove)->Unit(benchmark::kMillisecond);

// The toolbar's frame: its per-frame work (capture, states, hints) and its draw pass with
// its three buttons.
void BM_RewindToolbarFrame(benchmark::State& state)
{
    FullRig rig;
    RewindControls* bar = nullptr;
    for (const auto& child : rig.host->overlay->children())
        if (auto* t = dynamic_cast<RewindControls*>(child.get()))
            bar = t;
    if (!bar) {
        state.SkipWithError("no toolbar");
        return;
    }
    Canvas canvas;
    double cpu = 0;
    for (auto _ : state) {
        canvas.begin_frame(1280, 720);
        double t0 = cpu_seconds();
        bar->process(1.0 / 60.0);
        bar->draw(canvas);
        for (const auto& child : bar->children())
            child->draw(canvas);
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_RewindToolbarFrame)->Unit(benchmark::kMicrosecond);

} // namespace
