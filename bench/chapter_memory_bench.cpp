// The chapter's second half: CPU of one `show` of each of its views (the walk, the door,
// the inside, the bell's three cases, the filing and the ending) with the save it makes
// timed apart, a route press on a fresh host with its footstep's first decode and then
// with the footstep cached, the save of a rule, and the views' frames on the CPU and
// through GL.
#include "bench_host.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/late/climax.h"
#include "services/sound_system.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using bench_support::STEP_S;

using bench_support::cpu_seconds;

// The climax resolved by its rules, memory 1 kept.
Climax resolved_climax()
{
    Climax c;
    for (int slot = 0; slot < Climax::SLOTS; ++slot) {
        int id = Climax::ORDER[static_cast<std::size_t>(slot)];
        c.listen(id);
        c.remember(id, id);
        c.place(id, slot);
    }
    c.splice();
    c.shift_track(1, 6);
    c.shift_track(2, 3);
    c.combine();
    c.reach_heartbeat();
    for (int i = 0; i < Climax::TAPS_NEEDED; ++i)
        c.tap();
    c.reveal_finished();
    c.keep(1);
    return c;
}

// One of the views as a player finds it: its flags, and the view shown.
struct Stand {
    const char* name;
    const char* view;
    std::vector<const char*> flags;
};
const std::array<Stand, 8> STANDS{{
    {"walk", "memory", {}},
    {"door", "memory", {"door", "memory_hand"}},
    {"inside", "memory", {"door", "memory_hand", "memory_exchange"}},
    {"bell_tied", "bell", {}},
    {"bell_ribbon", "bell", {"door", "memory_exchange", "returned"}},
    {"bell_tag", "bell", {"door", "memory_exchange", "returned", "tag"}},
    {"file", "file", {"door", "memory_exchange", "returned", "tag"}},
    {"ending", "ending", {"door", "memory_exchange", "returned", "tag", "filed"}},
}};

void bring_to(RainChapter& rain, const Stand& stand)
{
    for (const char* f : {"lifted", "parcel", "second", "repaired", "joined"})
        rain.model.mark(f);
    for (const char* f : stand.flags)
        rain.model.mark(f);
    rain.model.climax = resolved_climax();
    rain.model.save();
}

// A headless host whose chapter stands at one of the views.
// The filing's answer is asked of no server.
struct NoDecisionServer {
    NoDecisionServer() { unsetenv("QMR_DECISION_URL"); }
};
struct Rig : NoDecisionServer, bench_support::HeadlessChapter {
    explicit Rig(const Stand& stand) : HeadlessChapter(false)
    {
        bring_to(rain(), stand);
        rain().show(stand.view);
        frames(3);
    }
};

// One show of the view and the idle work after it; the save it makes is timed apart.
void BM_LateShow(benchmark::State& state)
{
    const Stand& stand = STANDS[static_cast<std::size_t>(state.range(0))];
    Rig rig(stand);
    double show_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.rain().show(stand.view);
        rig.tree.advance(0.0);
        double t1 = cpu_seconds();
        rig.rain().model.save();
        save_cpu += cpu_seconds() - t1;
        show_cpu += t1 - t0;
    }
    double n = static_cast<double>(state.iterations());
    state.SetLabel(stand.name);
    state.counters["cpu_ms"] = show_cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (show_cpu - save_cpu) / n * 1e3;
    state.counters["save_ms"] = save_cpu / n * 1e3;
}
BENCHMARK(BM_LateShow)->DenseRange(0, static_cast<int>(STANDS.size()) - 1)->Unit(benchmark::kMillisecond);

// A first press on a floor area of a fresh host (the footstep decoded on it), a first
// press on another area with its footstep already decoded, and the effect alone, first
// and cached. A press is its lesson, the log entry (a save), the effect and the view's
// show (a save); the saves are timed apart.
void BM_RoutePress(benchmark::State& state)
{
    double first = 0, cached = 0, decode = 0, replay = 0, saves = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(STANDS[0]);
        state.ResumeTiming();
        double t0 = cpu_seconds();
        rig.rain().press_route(0);
        double t1 = cpu_seconds();
        rig.rain().press_route(1);
        rig.rain().press_route(0); // grass again, decoded already
        double t2 = cpu_seconds();
        rig.host->audio->effect("rain_threshold", RainChapter::FOOTSTEP_GAIN_DB);
        double t3 = cpu_seconds();
        rig.host->audio->effect("rain_threshold", RainChapter::FOOTSTEP_GAIN_DB);
        double t4 = cpu_seconds();
        rig.rain().model.save();
        double t5 = cpu_seconds();
        first += t1 - t0;
        cached += (t2 - t1) / 2.0;
        decode += t3 - t2;
        replay += t4 - t3;
        saves += t5 - t4;
        ++runs;
        state.PauseTiming();
        rig.host->rain.reset();
        state.ResumeTiming();
    }
    state.counters["first_press_cpu_ms"] = first / runs * 1e3;
    state.counters["cached_press_cpu_ms"] = cached / runs * 1e3;
    state.counters["footstep_decode_cpu_ms"] = decode / runs * 1e3;
    state.counters["cached_footstep_cpu_ms"] = replay / runs * 1e3;
    state.counters["one_save_cpu_ms"] = saves / runs * 1e3;
    // The press less its two saves (the log entry's and the show's).
    state.counters["first_press_without_saves_cpu_ms"] = (first - 2.0 * saves) / runs * 1e3;
}
BENCHMARK(BM_RoutePress)->Iterations(20)->Unit(benchmark::kMillisecond);

// The rules' saves: a right footstep (the third marks the door), and the filing.
void BM_RuleSave(benchmark::State& state)
{
    double cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Rig rig(state.range(0) == 0 ? STANDS[0] : STANDS[6]);
        state.ResumeTiming();
        double t0 = cpu_seconds();
        if (state.range(0) == 0) {
            rig.rain().model.walk("grass");
            rig.rain().model.walk("wood");
            rig.rain().model.walk("threshold");
        } else {
            rig.rain().model.finish();
        }
        cpu += (cpu_seconds() - t0) / (state.range(0) == 0 ? 3.0 : 1.0);
        ++runs;
        state.PauseTiming();
        rig.host->rain.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 0 ? "walk" : "finish");
    state.counters["cpu_ms"] = cpu / runs * 1e3;
}
BENCHMARK(BM_RuleSave)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

// The views' frames: the walk with sound assist and its hint markers, the door, the bell
// with the tag and the ending (args: width, height, stand).
struct LateHost : bench_support::BenchHost {
    LateHost(int w, int h, bool headless, const Stand& stand) : BenchHost(w, h, headless)
    {
        unsetenv("QMR_DECISION_URL");
        host->preferences->interaction_hints = true;
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        frames(3);
        bring_to(*host->rain, stand);
        host->rain->model.assist = true;
        host->rain->show(stand.view);
        frames(30); // first uploads and layout behind us
    }
};

void BM_LateFrameCpu(benchmark::State& state)
{
    const Stand& stand = STANDS[static_cast<std::size_t>(state.range(2))];
    LateHost b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, stand);
    bench_support::time_frames(state, b);
    state.SetLabel(stand.name);
}
// Both window sizes for the walk, the door, the bell with the tag, the filing and the ending.
void frame_args(benchmark::internal::Benchmark* b)
{
    for (int stand : {0, 1, 5, 6, 7}) {
        b->Args({1280, 720, stand});
        b->Args({1920, 1080, stand});
    }
}
BENCHMARK(BM_LateFrameCpu)->Apply(frame_args)->Unit(benchmark::kMicrosecond);

// Through GL, waited for with glFinish: wall time, the main thread's CPU and GL draw calls.
void BM_LateFrameGl(benchmark::State& state)
{
    const Stand& stand = STANDS[static_cast<std::size_t>(state.range(2))];
    LateHost b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false, stand);
    if (!bench_support::has_gl(state, b))
        return;
    bench_support::time_frames(state, b);
    state.SetLabel(stand.name);
}
BENCHMARK(BM_LateFrameGl)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 5})
    ->Args({1920, 1080, 6})
    ->Args({1920, 1080, 7})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace qm
