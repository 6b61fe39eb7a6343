// The chapter router: CPU time of one `show` (the view torn down and rebuilt, its deferred
// work and the frees of the old view included) with the views as they stand, and the
// chapter save it makes, measured on its own so that it can be taken apart; the counter's
// room and parcel views, a pull's pointer motion and an unwrapping step.
#include "bench_host.h"
#include "chapter/rain_chapter.h"

#include "engine/scene/scene_tree.h"
#include "engine/scene/input_event.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"

#include <benchmark/benchmark.h>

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

// A headless host with a chapter in its room, far enough on that every view opens.
struct Rig : bench_support::HeadlessChapter {
    Rig() : HeadlessChapter(false)
    {
        for (const char* f : {"lifted", "parcel", "tag", "filed"})
            host->rain->model.mark(f);
    }
};

const std::vector<std::string> VIEWS = {"room",   "parcel", "box",   "cabinet", "shelf",   "repair",
                                        "player", "memory", "bell",  "file",    "ending",  "photo",
                                        "letter", "ledger", "notes", "climax",  "overload"};

// One show and the frame that follows it (idle work, frees), through every view in turn.
void BM_ChapterShow(benchmark::State& state)
{
    Rig rig;
    std::size_t i = 0;
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.host->rain->show(VIEWS[i++ % VIEWS.size()]);
        rig.tree.advance(0.0); // idle work and frees; no game time, so the splash never ends
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_ChapterShow)->Unit(benchmark::kMillisecond);

// The save every show makes, alone: its CPU part is taken out of the show's figure.
void BM_ChapterShowSave(benchmark::State& state)
{
    Rig rig;
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.host->rain->model.save();
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_ChapterShowSave)->Unit(benchmark::kMillisecond);

// ---- the counter's views ---------------------------------------------------------------------

// A headless host with a fresh chapter whose parcel is lifted but still shut.
struct CounterRig : bench_support::HeadlessChapter {
    CounterRig() : HeadlessChapter(false) { host->rain->model.mark("lifted"); }
};

// One show of the room (arg 0) or of the parcel with its pull layer (arg 1), its deferred
// work and frees included; the one save it makes is timed apart and taken out.
void BM_ChapterShowCounter(benchmark::State& state)
{
    CounterRig rig;
    const std::string view = state.range(0) == 0 ? "room" : "parcel";
    rig.rain().step_controls = true;
    double show_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.rain().show(view);
        rig.tree.advance(0.0);
        double t1 = cpu_seconds();
        rig.rain().model.save();
        save_cpu += cpu_seconds() - t1;
        show_cpu += t1 - t0;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = show_cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (show_cpu - save_cpu) / n * 1e3;
    state.counters["save_ms"] = save_cpu / n * 1e3;
}
BENCHMARK(BM_ChapterShowCounter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One pointer motion of a held pull over the parcel view, routed through the tree to the
// pull layer, which sets the controller's pull.
void BM_ParcelPullMotion(benchmark::State& state)
{
    CounterRig rig;
    rig.rain().show("parcel");
    rig.tree.advance(1.0 / 60.0);
    InputEvent press;
    press.kind = InputKind::MouseButton;
    press.button = MouseButton::Left;
    press.pressed = true;
    press.button_mask = MOUSE_MASK_LEFT;
    press.position = Vec2(642, 357);
    rig.tree.handle_input(press);
    InputEvent motion;
    motion.kind = InputKind::MouseMotion;
    motion.button_mask = MOUSE_MASK_LEFT;
    int k = 0;
    double cpu = 0;
    for (auto _ : state) {
        motion.position = Vec2(642.0f + static_cast<float>(k++ % 70), 357);
        double t0 = cpu_seconds();
        rig.tree.handle_input(motion);
        cpu += cpu_seconds() - t0;
    }
    state.counters["pull"] = rig.rain().parcel_pull;
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_ParcelPullMotion)->Unit(benchmark::kMicrosecond);

// One unwrapping step of the rule, with the save it makes (timed alone as well); the
// rule's own check, without any file, is timed apart.
void BM_ParcelStep(benchmark::State& state)
{
    CounterRig rig;
    RainState& model = rig.rain().model;
    double step_cpu = 0, save_cpu = 0, check_cpu = 0;
    for (auto _ : state) {
        model.parcel_step = 0;
        double t0 = cpu_seconds();
        bool ok = true;
        for (int k = 0; k < 100; ++k)
            ok = ok && model.accepts_parcel_step(0);
        benchmark::DoNotOptimize(ok);
        double t1 = cpu_seconds();
        benchmark::DoNotOptimize(model.manipulate_parcel(0));
        double t2 = cpu_seconds();
        model.save();
        save_cpu += cpu_seconds() - t2;
        step_cpu += t2 - t1;
        check_cpu += (t1 - t0) / 100;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = step_cpu / n * 1e3;
    state.counters["save_ms"] = save_cpu / n * 1e3;
    state.counters["check_us"] = check_cpu / n * 1e6;
}
BENCHMARK(BM_ParcelStep)->Unit(benchmark::kMillisecond);

} // namespace
