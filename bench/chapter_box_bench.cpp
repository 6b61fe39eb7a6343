// The melody box: CPU of one `show` of the box mid-phrase (and of the save it makes, to
// take apart), one gesture event on the layer, the rules `tap` and `try_box` with and
// without their saves, the first knock of a run with its note's decode, and the view's
// frame on the CPU and through GL.
#include "bench_host.h"
#include "chapter/gesture.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "services/sound_system.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace qm {
namespace {

using bench_support::STEP_S;

constexpr Vec2 BOX_FACE{450, 392};

using bench_support::cpu_seconds;

// A headless host whose chapter stands at the box, the parcel open and the first record
// heard, three notes knocked.
struct Bench : bench_support::HeadlessChapter {
    Bench() : HeadlessChapter()
    {
        for (const char* f : {"lifted", "parcel", "melody"})
            host->rain->model.mark(f);
        host->rain->model.knock = {0, 1, 0};
        host->rain->show("box");
        frames(3);
    }
};

// One show of the box and the frame that follows it (idle work, frees); the save the show
// makes is timed apart and taken out.
void BM_BoxShow(benchmark::State& state)
{
    Bench bench;
    double show_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        bench.rain().show("box");
        bench.tree.advance(0.0);
        double t1 = cpu_seconds();
        bench.rain().model.save();
        double t2 = cpu_seconds();
        show_cpu += t1 - t0;
        save_cpu += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = show_cpu / n * 1e3;
    state.counters["save_cpu_ms"] = save_cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (show_cpu - save_cpu) / n * 1e3;
}
BENCHMARK(BM_BoxShow)->Unit(benchmark::kMillisecond);

// Gesture events routed through the tree to the layer: a motion while a press is held on
// the box (taken, nothing moves), and a press and release that start beside the box
// (the controller's gesture is called and finds nothing to do).
void BM_GestureEvent(benchmark::State& state)
{
    Bench bench;
    bool motion = state.range(0) == 1;
    InputEvent press = bench.pointer(InputKind::MouseButton, Vec2(250, 392), true);
    InputEvent release = bench.pointer(InputKind::MouseButton, Vec2(250, 420), false);
    InputEvent a = bench.pointer(InputKind::MouseMotion, BOX_FACE, true);
    InputEvent b = bench.pointer(InputKind::MouseMotion, BOX_FACE + Vec2(0, 12), true);
    if (motion)
        bench.tree.handle_input(bench.pointer(InputKind::MouseButton, BOX_FACE, true));
    bool flip = false;
    double cpu = 0;
    int events = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        if (motion) {
            bench.tree.handle_input((flip = !flip) ? b : a);
            events += 1;
        } else {
            bench.tree.handle_input(press);
            bench.tree.handle_input(release);
            events += 2;
        }
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_us_per_event"] = cpu / events * 1e6;
    state.counters["knocks"] = static_cast<double>(bench.rain().model.knock.size()) - 3;
}
BENCHMARK(BM_GestureEvent)->Arg(1)->Arg(0)->ArgName("motion")->Unit(benchmark::kMicrosecond);

// The rule `tap` keeping a note (with the save it makes) and its save alone; a note is
// taken back untimed so there is always room.
void BM_Tap(benchmark::State& state)
{
    Bench bench;
    RainState& model = bench.rain().model;
    double tap_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        model.tap(3);
        double t1 = cpu_seconds();
        model.save();
        double t2 = cpu_seconds();
        tap_cpu += t1 - t0;
        save_cpu += t2 - t1;
        model.knock.pop_back();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_us"] = tap_cpu / n * 1e6;
    state.counters["save_cpu_us"] = save_cpu / n * 1e6;
    state.counters["cpu_us_without_save"] = (tap_cpu - save_cpu) / n * 1e6;
}
BENCHMARK(BM_Tap)->Unit(benchmark::kMicrosecond);

// The rule `try_box`: refused (a wrong order: no save) and opening (marking "box", which
// saves); the drawer is shut again untimed.
void BM_TryBox(benchmark::State& state)
{
    Bench bench;
    bool right = state.range(0) == 1;
    RainState& model = bench.rain().model;
    model.knock = right ? std::vector<int>{0, 1, 0, 3, 4, 3, 0} : std::vector<int>{0, 1, 0, 3, 4, 3, 3};
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        bool opened = model.try_box();
        cpu += cpu_seconds() - t0;
        benchmark::DoNotOptimize(opened);
        model.flags["box"] = false;
    }
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_TryBox)->Arg(0)->Arg(1)->ArgName("right")->Unit(benchmark::kMicrosecond);

// The first knock of a run: the note's file decoded on the knock, then the same knock
// again with the note cached (each knock saves twice: the phrase and the event log). The
// effect alone, a note not heard yet and then again, takes the decode apart. Each run on
// a fresh host.
void BM_FirstKnock(benchmark::State& state)
{
    double first = 0, cached = 0, decode = 0, replay = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Bench bench;
        bench.rain().model.knock.clear();
        state.ResumeTiming();
        double t0 = cpu_seconds();
        bench.rain().tap_face();
        double t1 = cpu_seconds();
        bench.rain().tap_face();
        double t2 = cpu_seconds();
        bench.host->audio->effect("rain_note_4", RainChapter::NOTE_GAIN_DB);
        double t3 = cpu_seconds();
        bench.host->audio->effect("rain_note_4", RainChapter::NOTE_GAIN_DB);
        double t4 = cpu_seconds();
        first += t1 - t0;
        cached += t2 - t1;
        decode += t3 - t2;
        replay += t4 - t3;
        ++runs;
        state.PauseTiming();
        bench.host->rain.reset();
        state.ResumeTiming();
    }
    state.counters["first_knock_cpu_ms"] = first / runs * 1e3;
    state.counters["cached_knock_cpu_ms"] = cached / runs * 1e3;
    state.counters["note_decode_cpu_ms"] = decode / runs * 1e3;
    state.counters["cached_note_cpu_ms"] = replay / runs * 1e3;
}
BENCHMARK(BM_FirstKnock)->Iterations(5)->Unit(benchmark::kMillisecond);

// The box view's frames mid-phrase with sound assist on.
struct BoxHost : bench_support::BenchHost {
    BoxHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        pass_opening();
        for (const char* f : {"lifted", "parcel", "melody"})
            host->rain->model.mark(f);
        host->rain->model.assist = true;
        host->rain->model.knock = {0, 1, 0, 3};
        host->rain->face = 5;
        host->rain->show("box");
        frames(30); // first uploads and layout behind us
    }
};

void BM_BoxFrameCpu(benchmark::State& state)
{
    BoxHost b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    bench_support::time_frames(state, b);
}
BENCHMARK(BM_BoxFrameCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Through GL, waited for with glFinish: wall time, the main thread's CPU and GL draw calls.
void BM_BoxFrameGl(benchmark::State& state)
{
    BoxHost b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, b))
        return;
    bench_support::time_frames(state, b);
}
BENCHMARK(BM_BoxFrameGl)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace qm
