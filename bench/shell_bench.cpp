// The host: the door's frame grab and the transition pass on the GPU, and the fit with
// its pinning pass over a page of 60 controls.
#include "bench_host.h"
#include "engine/app/app.h"
#include "engine/app/scene_client.h"
#include "engine/core/os.h"
#include "engine/draw/canvas.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace qm {
namespace {

using bench_support::open_gl_app;

void BM_DoorGrab(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto app = open_gl_app(state);
    if (!app)
        return;
    // One finished frame to grab from.
    Canvas& canvas = app->canvas();
    canvas.begin_frame(w, h);
    canvas.draw_rect(Rect2(0, 0, static_cast<float>(w), static_cast<float>(h)), Color::hex("#142127"));
    FrameStats stats = canvas.stats();
    app->renderer().render(canvas.draw_list(), stats);
    // Waits for the setup frame here, so that its drawing is not charged to the first timed grab.
    app->renderer().finish();
    for (auto _ : state) {
        auto frame = app->grab_frame();
        // GL may queue commands and return early; waiting inside the loop makes each iteration pay
        // for its own grab.
        app->renderer().finish();
        benchmark::DoNotOptimize(frame.get());
    }
}
// Wall time is used because work done by the GPU or by rasteriser threads does not show in the
// main thread's CPU time.
BENCHMARK(BM_DoorGrab)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TransitionPass(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto app = open_gl_app(state);
    if (!app)
        return;
    Canvas& canvas = app->canvas();
    // Grabbed once, ahead of the loop, so the grab's cost stays out of the pass; each iteration
    // draws from this same frame.
    auto frame = app->grab_frame();
    // Progress is held at 0.5, so each iteration draws the same midpoint of the transition and
    // only the size and the kind, the third argument, differ between runs.
    std::vector<ShaderUniform> uniforms = {
        ShaderUniform::f("progress", 0.5f),
        ShaderUniform::v2("origin", 0.5f, 0.5f),
        ShaderUniform::f("viewport_aspect", static_cast<float>(w) / static_cast<float>(h)),
        ShaderUniform::integer("transition_kind", static_cast<int>(state.range(2))),
        ShaderUniform::integer("reduced", 0),
    };
    for (auto _ : state) {
        canvas.begin_frame(w, h);
        canvas.draw_shader_rect("scene_carry", Rect2(0, 0, static_cast<float>(w), static_cast<float>(h)), uniforms,
                                canvas.ref(frame));
        FrameStats stats = canvas.stats();
        app->renderer().render(canvas.draw_list(), stats);
        app->renderer().finish();
    }
}
// Kinds 0, 2 and 3 are compared at one size; kind 2 also runs at 1920×1080, which has 2.25 times
// the pixels, to show how the cost grows with area.
BENCHMARK(BM_TransitionPass)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 3})
    ->Args({1920, 1080, 2})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same frame without the pass: the render buffer's clear, the stretch to the window and
// the wait, to read the pass's own cost as the difference.
void BM_EmptyFrame(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto app = open_gl_app(state);
    if (!app)
        return;
    Canvas& canvas = app->canvas();
    for (auto _ : state) {
        // Nothing is drawn between starting the frame and rendering it. The remaining steps must
        // mirror BM_TransitionPass, or the difference between the two stops being the pass's cost.
        canvas.begin_frame(w, h);
        FrameStats stats = canvas.stats();
        app->renderer().render(canvas.draw_list(), stats);
        app->renderer().finish();
    }
}
// Both sizes also appear in BM_TransitionPass; subtract only between runs of equal size.
BENCHMARK(BM_EmptyFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FitWithSixtyControls(benchmark::State& state)
{
    bench_support::BenchHost bench(2560, 1080, true);
    Main* host = bench.host;
    // Only the page's name is set; no notebook is built, and the labels added below stand in for
    // its controls.
    host->page = "notebook";
    for (int i = 0; i < 60; ++i) {
        auto* l = host->overlay->add<Label>("文字");
        // The labels step diagonally by 20 and 12. The last starts at (1180, 708), so with 60 of
        // them the remainder never wraps, and the final few reach past 1280×720 on the right and
        // at the bottom.
        l->set_rect(Rect2(static_cast<float>(i * 20 % 1200), static_cast<float>(i * 12), 200, 40));
    }
    // Nothing changes between calls, so this times a repeated fit at one window size, with no
    // frame advanced or drawn.
    for (auto _ : state)
        host->fit();
}
BENCHMARK(BM_FitWithSixtyControls)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qm
