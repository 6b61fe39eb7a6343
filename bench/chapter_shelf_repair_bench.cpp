// The book shelf and the repair bench: CPU of one `show` of each (the save it makes taken
// apart), a glue motion event that cleans nothing, `piece_at` and `target_sector`, the
// rules with and without their saves, and each view's frame on the CPU and through GL.
#include "bench_host.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using bench_support::STEP_S;

const std::vector<const char*> SCORE = {"lifted", "parcel", "melody", "box", "score"};
const std::vector<const char*> SECOND = {"lifted", "parcel", "melody", "box", "score", "shelf", "second"};

using bench_support::cpu_seconds;

// Mid-puzzle: the shelf with three books joined and one selected; the bench assembling,
// three pieces set and one in hand.
void mid_puzzle(RainChapter& rain, const std::string& view)
{
    for (const char* f : view == "shelf" ? SCORE : SECOND)
        rain.model.mark(f);
    if (view == "shelf") {
        rain.model.books = {2, 0, 4, 3, 1};
        rain.model.book_flips = {true, false, false, false, false};
        rain.selected_book = 3;
    } else {
        rain.model.mark("loosened");
        rain.model.pieces = {0, 1, 2, -1, -1, -1};
        rain.selected_piece = 4;
    }
    rain.model.save();
}

// A headless host whose chapter stands at `view`.
struct Bench : bench_support::HeadlessChapter {
    explicit Bench(const std::string& view) : HeadlessChapter(false)
    {
        mid_puzzle(*host->rain, view);
        host->rain->show(view);
        frames(3);
    }
};

// One show of the view and the frame that follows it (idle work, frees); the save the
// show makes is timed apart and taken out.
void BM_ShelfRepairShow(benchmark::State& state)
{
    const std::string view = state.range(0) == 0 ? "shelf" : "repair";
    Bench bench(view);
    double show_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        bench.rain().show(view);
        bench.tree.advance(0.0);
        double t1 = cpu_seconds();
        bench.rain().model.save();
        double t2 = cpu_seconds();
        show_cpu += t1 - t0;
        save_cpu += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.SetLabel(view);
    state.counters["cpu_ms"] = show_cpu / n * 1e3;
    state.counters["save_cpu_ms"] = save_cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (show_cpu - save_cpu) / n * 1e3;
}
BENCHMARK(BM_ShelfRepairShow)->Arg(0)->Arg(1)->ArgName("repair")->Unit(benchmark::kMillisecond);

// A glue stroke's motion events routed through the tree to the layer, with the tool in
// hand, running round the base between two seams: each is scraped and cleans nothing.
void BM_GlueMotion(benchmark::State& state)
{
    Bench bench("shelf");
    RainChapter& rain = bench.rain();
    rain.model.mark("second");
    rain.cleaning = true;
    rain.show("repair");
    bench.frames(2);
    constexpr double DEGREE = 3.14159265358979 / 180.0;
    auto around = [](double degrees) {
        return RainGeometry::RECORD_CENTER +
               Vec2(static_cast<float>(std::cos(degrees * DEGREE)), static_cast<float>(std::sin(degrees * DEGREE))) *
                   120.0f;
    };
    std::vector<InputEvent> motions;
    for (double d = -80; d <= -40; d += 4)
        motions.push_back(bench.pointer(InputKind::MouseMotion, around(d), true));
    bench.tree.handle_input(bench.pointer(InputKind::MouseButton, around(-80), true));
    std::size_t at = 0;
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        bench.tree.handle_input(motions[at]);
        cpu += cpu_seconds() - t0;
        at = (at + 1) % motions.size();
    }
    state.counters["cpu_us_per_event"] = cpu / static_cast<double>(state.iterations()) * 1e6;
    int clean = 0;
    for (bool b : rain.model.clean_seams)
        clean += b;
    state.counters["seams_cleaned"] = clean;
}
BENCHMARK(BM_GlueMotion)->Unit(benchmark::kMicrosecond);

// The geometry under the pointer: `piece_at` over the tray (a miss tries all six wedges)
// and `target_sector` on the base and off it, six points a pass, timed by the library
// (a thread-clock read per call would cost more than the call).
void BM_PieceAtAndTargetSector(benchmark::State& state)
{
    Bench bench("repair");
    const RainChapter& rain = bench.rain();
    const std::array<Vec2, 6> points{{{829, 305}, {1040, 300}, {640, 330}, {900, 520}, {420, 250}, {300, 480}}};
    bool sectors = state.range(0) == 1;
    for (auto _ : state)
        for (Vec2 p : points)
            benchmark::DoNotOptimize(sectors ? rain.target_sector(p) : rain.piece_at(p));
    state.SetLabel(sectors ? "target_sector" : "piece_at");
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(state.iterations() * points.size()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                       benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_PieceAtAndTargetSector)->Arg(0)->Arg(1)->ArgName("sector");

// A rule with the save it makes: the shelf's swap and turn, the bench's exchange and turn
// (each undone untimed so it never solves); CPU and wall time, which holds the file
// system's part.
void BM_RuleWithSave(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    Bench bench(which < 2 ? "shelf" : "repair");
    RainState& model = bench.rain().model;
    static const char* const NAMES[] = {"swap_books", "flip_book", "exchange_piece", "rotate_piece"};
    for (auto _ : state) {
        switch (which) {
        case 0: model.swap_books(3, 4); break;
        case 1: model.flip_book(4); break;
        case 2: model.exchange_piece(5, 4); break;
        default: model.rotate_piece(5);
        }
        if (which == 2) {
            state.PauseTiming();
            model.pieces[4] = -1;
            state.ResumeTiming();
        }
    }
    state.SetLabel(NAMES[which]);
}
BENCHMARK(BM_RuleWithSave)->DenseRange(0, 3)->ArgName("rule")->Unit(benchmark::kMicrosecond);

// The rules' own work without a save: the counts and checks the painter and the trial
// read, and the refusals that save nothing.
void BM_RuleWithoutSave(benchmark::State& state)
{
    int which = static_cast<int>(state.range(0));
    Bench bench(which < 2 ? "shelf" : "repair");
    RainState& model = bench.rain().model;
    if (which == 1)
        model.flags["shelf"] = true; // so the swap is refused
    if (which >= 2)
        model.pieces = {3, 1, 5, 0, 4, 2};
    static const char* const NAMES[] = {"connected_books", "swap_books refused", "groove_connected", "first_record_gap",
                                        "verify_record refused"};
    for (auto _ : state) {
        switch (which) {
        case 0: benchmark::DoNotOptimize(model.connected_books()); break;
        case 1: benchmark::DoNotOptimize(model.swap_books(0, 1)); break;
        case 2: benchmark::DoNotOptimize(model.groove_connected()); break;
        case 3: benchmark::DoNotOptimize(model.first_record_gap()); break;
        default: benchmark::DoNotOptimize(model.verify_record());
        }
    }
    state.SetLabel(NAMES[which]);
}
BENCHMARK(BM_RuleWithoutSave)->DenseRange(0, 4)->ArgName("rule");

// Each view's frames mid-puzzle.
struct ViewHost : bench_support::BenchHost {
    ViewHost(int w, int h, bool headless, const std::string& view) : BenchHost(w, h, headless)
    {
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        frames(3);
        mid_puzzle(*host->rain, view);
        host->rain->show(view);
        frames(30); // first uploads and layout behind us
    }
};

const char* view_of(const benchmark::State& state) { return state.range(2) == 0 ? "shelf" : "repair"; }

void BM_ShelfRepairFrameCpu(benchmark::State& state)
{
    ViewHost b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true, view_of(state));
    bench_support::time_frames(state, b);
    state.SetLabel(view_of(state));
}
BENCHMARK(BM_ShelfRepairFrameCpu)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

// Through GL, waited for with glFinish: wall time, the main thread's CPU and GL draw calls.
void BM_ShelfRepairFrameGl(benchmark::State& state)
{
    ViewHost b(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false, view_of(state));
    if (!bench_support::has_gl(state, b))
        return;
    bench_support::time_frames(state, b);
    state.SetLabel(view_of(state));
}
BENCHMARK(BM_ShelfRepairFrameGl)
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
} // namespace qm
