// The busiest frames of the record views and the memory, painted through the real host on
// the bench host's fixed-step clock: the assembly mid-drag with the seam loupe, the turning
// second record with its scale and knocks, the door figure mid-"yield" and the push through
// the door mid-"enter_door". CPU: the headless frame (update, draw recording, batch
// building). Full frame: the same through the GL renderer with glFinish, wall time. Each
// reports its GL draw calls and the heap allocations made per frame once the first frames
// are behind it (alloc_count.h).
#include "alloc_count.h"
#include "bench_host.h"

#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/app/app.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <string>

namespace qm {
namespace {

using bench_support::STEP_S;

enum class Busy { AssemblyDrag, TurningSecond, MidYield, MidEnterDoor };

const char* const TO_JOINED[] = {"intro_seen", "lifted", "parcel", "letter",     "ledger",   "melody",
                                 "box",        "score",  "shelf",  "second",     "loosened", "repaired",
                                 "low",        "high",   "joined", "route_heard"};

struct RecordStage : bench_support::BenchHost {
    RecordStage(int w, int h, bool headless, Busy busy) : BenchHost(w, h, headless)
    {
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        frames(3);
        RainChapter& c = *host->rain;
        for (const char* f : TO_JOINED)
            c.model.flags[f] = true;
        c.model.parcel_step = 3;
        c.model.clean_seams.fill(true);
        switch (busy) {
        case Busy::AssemblyDrag:
            c.model.flags.erase("repaired");
            c.model.pieces = {0, 1, -1, 3, -1, 5};
            c.show("repair");
            c.inspected_seam = 1;
            c.selected_piece = 2;
            c.dragging = true;
            c.held_piece = 2;
            c.held_from = RainGeometry::tray_center(2) + Vec2(12, 8);
            c.drag_position = Vec2(520, 330);
            break;
        case Busy::TurningSecond:
            c.model.pieces = {0, 1, 2, 3, 4, 5};
            c.model.rotations = {0, 0, 0, 0, 0, 0};
            c.model.speed = 55;
            c.model.record_offset = 1;
            c.show("player");
            c.selected_record = 2;
            c.listening = true;
            break;
        case Busy::MidYield:
        case Busy::MidEnterDoor:
            c.model.flags["door"] = true;
            c.model.route_step = 3;
            c.model.npc_last = "yield";
            c.previous_npc = "hold";
            if (busy == Busy::MidEnterDoor)
                c.model.flags["memory_exchange"] = true;
            c.show("memory");
            break;
        }
        frames(30); // first uploads and layout behind us
        if (busy == Busy::MidYield) {
            c.motion = "npc_yield";
            c.phase = 0.4;
        } else if (busy == Busy::MidEnterDoor) {
            c.motion = "enter_door";
            c.phase = 0.86; // the scene pushed in, the wipe half-way
        }
        frames(3);
    }
};

void report(benchmark::State& state, const App& app, long long allocations, long long frames)
{
    const FrameStats& stats = app.last_stats();
    state.counters["canvas_calls"] = stats.draw_calls;
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["vertices"] = stats.vertices;
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
}

void run(benchmark::State& state, Busy busy, bool headless)
{
    RecordStage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), headless, busy);
    if (!headless && !stage.app->has_display()) {
        state.SkipWithError("no GL display");
        return;
    }
    long long frames = 0;
    const long long before = bench_support::thread_allocations();
    for (auto _ : state) {
        stage.run.frame(STEP_S);
        if (!headless)
            stage.app->renderer().finish();
        ++frames;
    }
    report(state, *stage.app, bench_support::thread_allocations() - before, frames);
}

void BM_RepairDragLoupeCpu(benchmark::State& s) { run(s, Busy::AssemblyDrag, true); }
void BM_RepairDragLoupeFullFrame(benchmark::State& s) { run(s, Busy::AssemblyDrag, false); }
void BM_PlayerTurningSecondCpu(benchmark::State& s) { run(s, Busy::TurningSecond, true); }
void BM_PlayerTurningSecondFullFrame(benchmark::State& s) { run(s, Busy::TurningSecond, false); }
void BM_MemoryMidYieldCpu(benchmark::State& s) { run(s, Busy::MidYield, true); }
void BM_MemoryMidYieldFullFrame(benchmark::State& s) { run(s, Busy::MidYield, false); }
void BM_MemoryMidEnterDoorCpu(benchmark::State& s) { run(s, Busy::MidEnterDoor, true); }
void BM_MemoryMidEnterDoorFullFrame(benchmark::State& s) { run(s, Busy::MidEnterDoor, false); }

BENCHMARK(BM_RepairDragLoupeCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepairDragLoupeFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlayerTurningSecondCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerTurningSecondFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MemoryMidYieldCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryMidYieldFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MemoryMidEnterDoorCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryMidEnterDoorFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace qm
