// The chapter painter's frame cost: a view that uses every primitive (a full-canvas board
// with about 3,300 knots included), presented through the pixel presenter with its
// captions. CPU: update + draw recording + batch building, no GL. Full frame: the same
// through the GL renderer with glFinish, wall time.
#include "bench_host.h"
#include "../tests/chapter/painter/primitive_view.h"

#include "engine/app/app.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "services/game_data.h"
#include "host/main.h"
#include "pixel/pixel_scene.h"
#include "ui/screen_layout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace qm {
namespace {

// The view in a tree whose design root is fitted to width × height pixels.
struct Stage {
    Main host{nullptr};
    std::string motion;
    double phase = 1.0;
    bool listening = true, photo_back = false;
    SceneTree tree;

    Stage(int width, int height)
    {
        Vec2 screen(static_cast<float>(width), static_cast<float>(height));
        tree.set_viewport_size(screen);
        ScreenLayout::Frame f = ScreenLayout::frame(screen, Rect2(Vec2(), screen));
        host.content_bounds = f.bounds;
        Control* root = tree.root().add<Control>();
        root->set_scale(Vec2(f.scale, f.scale));
        root->set_position(f.origin);
        auto view = std::make_unique<PrimitiveView>();
        view->chapter = ChapterFeed{&host, &motion, &phase, &listening, &photo_back, nullptr};
        auto scene = std::make_unique<PixelScene>(host);
        scene->set_source(std::move(view));
        root->add_child(std::move(scene));
    }
};

void BM_PainterPrimitiveViewCpu(benchmark::State& state)
{
    GameData::set_root(QM_BENCH_DATA_DIR);
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Stage stage(w, h);
    Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(w, h);
        stage.tree.advance(1.0 / 60);
        stage.tree.draw(canvas);
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    FrameStats stats = canvas.stats();
    state.counters["canvas_calls"] = stats.draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
}
BENCHMARK(BM_PainterPrimitiveViewCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_PainterPrimitiveViewFullFrame(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto opened = bench_support::open_gl_app(state);
    if (!opened)
        return;
    App& app = *opened;
    Stage stage(w, h);
    Canvas& canvas = app.canvas();
    FrameStats stats;
    int allocated_after_first = 0;
    bool first = true;
    for (auto _ : state) {
        canvas.begin_frame(w, h);
        stage.tree.advance(1.0 / 60);
        stage.tree.draw(canvas);
        stats = canvas.stats();
        app.renderer().render(canvas.draw_list(), stats);
        app.renderer().finish();
        if (!first)
            allocated_after_first += stats.targets_allocated;
        first = false;
    }
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["texture_switches"] = stats.texture_switches;
    // Render targets made after the first frame: none, the target is made once per size.
    state.counters["targets_after_first"] = allocated_after_first;
}
BENCHMARK(BM_PainterPrimitiveViewFullFrame)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace qm
