// The memory climax screen: CPU per frame (update, draw recording, batch building) of the
// swell at 25 s and of the reveal; the same frames through the GL renderer (draw calls and
// wall time with glFinish); the swell's mix alone; `rebuild` of each stage without its save;
// the first set-up, which decodes the late chapters' sounds, against later ones; and the
// resident memory that twenty re-entries of the view add.
#include "bench_host.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/memory_climax.h"
#include "../tests/chapter/screens/climax_saves.h"
#include "engine/audio/audio_device.h"
#include "engine/draw/canvas.h"
#include "models/chapter/rain_state.h"
#include "services/sound_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace qm {
namespace {

using bench_support::BenchHost;
using bench_support::STEP_S;

// Every thread's CPU (llvmpipe's too).
const auto cpu_seconds = bench_support::process_cpu_seconds;

double resident_mib()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

using bench_support::fresh_data_folder;

// A host showing the climax at `stage`, resumed from a save as continue does.
struct ClimaxRig : BenchHost {
    ClimaxRig(int w, int h, bool headless, const std::string& stage, int taps = 0) : BenchHost(w, h, headless)
    {
        fresh_data_folder();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["tag"] = true;
        model.climax = test::climax_at(stage, taps);
        model.view = "climax";
        model.save();
        host->rain->start(false);
        frames(3);
    }
    MemoryClimax& screen() { return *dynamic_cast<MemoryClimax*>(host->rain->climax_screen.get()); }
    // Runs the stage on from `at` seconds, and puts its clock back there every frame.
    void hold_at(double at)
    {
        if (screen().paused)
            screen().toggle_pause();
        screen().stage_clock = at;
    }
};

struct Moment {
    const char* stage;
    double at;
};
constexpr Moment SWELL_25{"overload", 25.0};
constexpr Moment REVEAL_7{"reveal", 7.0};

void frame_cpu(benchmark::State& state, Moment m)
{
    ClimaxRig rig(1280, 720, true, m.stage);
    rig.hold_at(m.at);
    Canvas canvas;
    double cpu = 0;
    for (auto _ : state) {
        rig.screen().stage_clock = m.at;
        double t0 = cpu_seconds();
        canvas.begin_frame(1280, 720);
        rig.tree->advance(STEP_S);
        rig.tree->draw(canvas);
        cpu += cpu_seconds() - t0;
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    FrameStats stats = canvas.stats();
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
}

void BM_ClimaxSwellAt25sCpu(benchmark::State& state) { frame_cpu(state, SWELL_25); }
BENCHMARK(BM_ClimaxSwellAt25sCpu)->Unit(benchmark::kMillisecond);
void BM_ClimaxRevealAt7sCpu(benchmark::State& state) { frame_cpu(state, REVEAL_7); }
BENCHMARK(BM_ClimaxRevealAt7sCpu)->Unit(benchmark::kMillisecond);

void full_frame(benchmark::State& state, Moment m)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    ClimaxRig rig(w, h, false, m.stage);
    if (!bench_support::has_gl(state, rig))
        return;
    rig.hold_at(m.at);
    FrameStats stats;
    for (auto _ : state) {
        rig.screen().stage_clock = m.at;
        rig.frames(1);
        rig.app->renderer().finish();
        stats = rig.app->last_stats();
    }
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["texture_switches"] = stats.texture_switches;
}

void BM_ClimaxSwellAt25sFullFrame(benchmark::State& state) { full_frame(state, SWELL_25); }
BENCHMARK(BM_ClimaxSwellAt25sFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
void BM_ClimaxRevealAt7sFullFrame(benchmark::State& state) { full_frame(state, REVEAL_7); }
BENCHMARK(BM_ClimaxRevealAt7sFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The swell's twelve pitch and gain changes of one frame, sent as one batch.
void BM_ClimaxSwellMix(benchmark::State& state)
{
    ClimaxRig rig(1280, 720, true, "overload");
    Audio& audio = *rig.screen().audio;
    double t = 20.0;
    for (auto _ : state) {
        audio.overload(t);
        t = t >= 24.0 ? 20.0 : t + STEP_S;
    }
    state.counters["playing_layers"] = [&] {
        int n = 0;
        for (const auto& layer : audio.layers)
            n += layer->is_playing();
        return n;
    }();
}
BENCHMARK(BM_ClimaxSwellMix)->Unit(benchmark::kMicrosecond);

// `rebuild` alone (the save is commit's and measured by the chapter save's bench).
void BM_ClimaxRebuild(benchmark::State& state)
{
    static const char* STAGES[] = {"collect", "align", "overload", "heartbeat", "reveal", "choose", "resolved"};
    const char* stage = STAGES[state.range(0)];
    ClimaxRig rig(1280, 720, true, stage);
    if (std::string(stage) == "collect") {
        // The busiest: all heard, the naming sheet open over the contact sheet.
        for (int id = 0; id < 5; ++id)
            rig.host->rain->model.climax.listen(id);
        rig.screen().naming_id = 3;
    }
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.screen().rebuild();
        rig.tree->advance(0.0); // the old controls are freed
        cpu += cpu_seconds() - t0;
    }
    state.SetLabel(stage);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["controls"] = static_cast<double>(rig.screen().ui->child_count());
}
BENCHMARK(BM_ClimaxRebuild)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The first set-up decodes the twelve stems, the heart and the previews; later ones find
// them in the device's cache. Twenty re-entries: the resident memory they add.
void BM_ClimaxSetUpAndReentries(benchmark::State& state)
{
    for (auto _ : state) {
        ClimaxRig rig(1280, 720, true, "collect");
        RainChapter& chapter = *rig.host->rain;
        chapter.show("room");
        rig.frames(2);
        AudioDevice* device = rig.host->audio->device();
        std::size_t cached_before = device->cached_streams();
        // The rig's own start already showed the climax once: a fresh device for the
        // first measure.
        auto time_show = [&] {
            auto t0 = std::chrono::steady_clock::now();
            chapter.show("climax");
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
        double later = time_show();
        rig.frames(2);
        double rss_before = resident_mib();
        for (int i = 0; i < 20; ++i) {
            chapter.show("room");
            rig.frames(1);
            chapter.show("climax");
            rig.frames(1);
        }
        double rss_after = resident_mib();
        state.counters["later_setup_ms"] = later;
        state.counters["cached_streams"] = static_cast<double>(device->cached_streams());
        state.counters["new_streams_on_reentry"] = static_cast<double>(device->cached_streams() - cached_before);
        state.counters["rss_added_by_20_reentries_mib"] = rss_after - rss_before;
    }
}
BENCHMARK(BM_ClimaxSetUpAndReentries)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ClimaxFirstSetUp(benchmark::State& state)
{
    double total_ms = 0, decoded = 0;
    for (auto _ : state) {
        BenchHost rig(1280, 720, true);
        fresh_data_folder();
        rig.host->show_title();
        rig.host->rain = std::make_unique<RainChapter>(*rig.host);
        RainState& model = rig.host->rain->model;
        model.flags["tag"] = true;
        model.view = "room";
        model.save();
        rig.host->rain->start(false);
        rig.frames(2);
        std::size_t before = rig.host->audio->device()->cached_streams();
        auto t0 = std::chrono::steady_clock::now();
        rig.host->rain->show("climax");
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        decoded = static_cast<double>(rig.host->audio->device()->cached_streams() - before);
    }
    state.counters["first_setup_ms"] = total_ms / static_cast<double>(state.iterations());
    state.counters["streams_decoded"] = decoded;
}
BENCHMARK(BM_ClimaxFirstSetUp)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm
