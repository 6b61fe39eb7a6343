// The turntable: CPU of one `show` of the player view on the second record (and of the save
// it makes, to take apart), a lever motion within one speed step while the mix plays (no
// restart), a step change that swaps the mix with the first decode of the new file, the
// resident memory once every mix has been decoded, and the view's frame on the CPU and
// through GL.
#include "bench_host.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_speed.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "services/sound_system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace qm {
namespace {

using bench_support::STEP_S;

using bench_support::cpu_seconds;

double resident_mb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A headless host whose chapter stands at the turntable with the second record on, both
// sides heard.
struct Deck : bench_support::HeadlessChapter {
    Deck() : HeadlessChapter()
    {
        for (const char* f : {"lifted", "parcel", "repaired", "low", "high"})
            host->rain->model.mark(f);
        host->rain->show("player");
        frames(3);
    }
    RainSpeed* lever() const
    {
        for (const auto& child : host->overlay->children())
            if (auto* l = dynamic_cast<RainSpeed*>(child.get()))
                return l;
        return nullptr;
    }
};

InputEvent pointer(InputKind kind, Vec2 at, bool down)
{
    InputEvent e;
    e.kind = kind;
    e.button = kind == InputKind::MouseButton ? MouseButton::Left : MouseButton::None;
    e.position = at;
    e.pressed = down;
    e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    return e;
}

// One show of the player and the frame that follows it (idle work, frees); the save the
// show makes is timed apart and taken out.
void BM_PlayerShow(benchmark::State& state)
{
    Deck deck;
    double show_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        deck.rain().show("player");
        deck.tree.advance(0.0);
        double t1 = cpu_seconds();
        deck.rain().model.save();
        double t2 = cpu_seconds();
        show_cpu += t1 - t0;
        save_cpu += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = show_cpu / n * 1e3;
    state.counters["save_cpu_ms"] = save_cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (show_cpu - save_cpu) / n * 1e3;
}
BENCHMARK(BM_PlayerShow)->Unit(benchmark::kMillisecond);

// A drag of the lever back and forth inside the step of speed 65 while the mix plays: the
// pointer event, adjust_speed, the readout and the feedback line; the mix must not restart.
void BM_LeverMotionWithinAStep(benchmark::State& state)
{
    Deck deck;
    RainSpeed* lever = deck.lever();
    if (!lever) {
        state.SkipWithError("no lever");
        return;
    }
    deck.rain().listen("middle");
    // Speed 65's step spans local x 155 to 166.6 on the track.
    Vec2 a = lever->to_viewport(Vec2(157, 28)), b = lever->to_viewport(Vec2(165, 28));
    deck.tree.handle_input(pointer(InputKind::MouseButton, a, true));
    const AudioStream before = deck.host->audio->record_player().stream();
    bool flip = false;
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        deck.tree.handle_input(pointer(InputKind::MouseMotion, (flip = !flip) ? b : a, true));
        cpu += cpu_seconds() - t0;
    }
    deck.tree.handle_input(pointer(InputKind::MouseButton, a, false));
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
    state.counters["restarted"] = deck.host->audio->record_player().stream().same_as(before) ? 0 : 1;
}
BENCHMARK(BM_LeverMotionWithinAStep)->Unit(benchmark::kMicrosecond);

// Every step change of a sweep over the 84 mixes, each new file decoded on the change
// (the first sweep) or already cached (the second). Resident memory before and after.
void BM_StepChangeSwapsTheMix(benchmark::State& state)
{
    bool first_decode = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        Deck deck;
        double rss_before = resident_mb();
        if (!first_decode) {
            // Decode every mix once, untimed.
            for (int offset = 0; offset < 4; ++offset) {
                deck.rain().model.record_offset = offset;
                for (int step = 0; step <= 20; ++step) {
                    deck.rain().model.speed = step * 5;
                    deck.rain().listen("middle");
                }
            }
        }
        double cpu = 0, worst = 0;
        int swaps = 0;
        for (int offset = 0; offset < 4; ++offset) {
            deck.rain().model.record_offset = offset;
            deck.rain().model.speed = 0;
            deck.rain().listen("middle");
            deck.frames(6);
            state.ResumeTiming();
            for (int step = 1; step <= 20; ++step) {
                double t0 = cpu_seconds();
                deck.rain().adjust_speed(step * 5);
                double spent = cpu_seconds() - t0;
                cpu += spent;
                worst = std::max(worst, spent);
                ++swaps;
            }
            state.PauseTiming();
        }
        state.counters["swap_cpu_ms"] = cpu / swaps * 1e3;
        state.counters["worst_swap_cpu_ms"] = worst * 1e3;
        state.counters["rss_before_mb"] = rss_before;
        state.counters["rss_after_mb"] = resident_mb();
        state.counters["cached_streams"] = static_cast<double>(deck.host->audio->device()->cached_streams());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StepChangeSwapsTheMix)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("first_decode");

// The player view's frames, the second record on and the mix playing.
struct PlayerHost : bench_support::BenchHost {
    PlayerHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        pass_opening();
        for (const char* f : {"lifted", "parcel", "repaired", "low", "high"})
            host->rain->model.mark(f);
        host->rain->show("player");
        frames(30); // first uploads and layout behind us
        host->rain->listen("middle");
    }
};

void BM_PlayerFrameCpu(benchmark::State& state)
{
    PlayerHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    bench_support::time_frames(state, p);
}
BENCHMARK(BM_PlayerFrameCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Through GL, waited for with glFinish: wall time, the main thread's CPU and GL draw calls.
void BM_PlayerFrameGl(benchmark::State& state)
{
    PlayerHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!bench_support::has_gl(state, p))
        return;
    bench_support::time_frames(state, p);
}
BENCHMARK(BM_PlayerFrameGl)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace qm
