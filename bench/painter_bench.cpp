// The chapter painter's frame cost: a view that uses every primitive (a full-canvas board
// with about 3,300 knots included), presented through the pixel presenter with its
// captions. CPU: update + draw recording + batch building, no GL.
#include "../tests/painter/primitive_view.h"
#include "shell/main.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "shell/game_data.h"
#include "shell/pixel_scene.h"

#include <benchmark/benchmark.h>

#include <string>

namespace qm {
namespace {

void primitive_view_cpu(benchmark::State& state, int width, int height)
{
    GameData::set_root(QM_BENCH_DATA_DIR);
    Main host{nullptr};
    std::string motion;
    double phase = 1.0;
    bool listening = true, photo_back = false;
    SceneTree tree;
    tree.set_viewport_size(Vec2(static_cast<float>(width), static_cast<float>(height)));
    auto view = std::make_unique<PrimitiveView>();
    view->chapter = ChapterFeed{&host, &motion, &phase, &listening, &photo_back};
    auto scene = std::make_unique<PixelScene>();
    scene->host = &host;
    scene->set_source(std::move(view));
    Control* root = tree.root().add<Control>();
    root->set_scale(Vec2(width / 1280.0f, height / 720.0f));
    root->add_child(std::move(scene));

    Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(width, height);
        tree.advance(1.0 / 60);
        tree.draw(canvas);
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    FrameStats stats = canvas.stats();
    state.counters["canvas_calls"] = stats.draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["vertices"] = stats.vertices;
    state.counters["targets"] = canvas.draw_list().target_count;
}

void BM_PainterPrimitiveViewCpu1280(benchmark::State& state) { primitive_view_cpu(state, 1280, 720); }
void BM_PainterPrimitiveViewCpu1920(benchmark::State& state) { primitive_view_cpu(state, 1920, 1080); }
BENCHMARK(BM_PainterPrimitiveViewCpu1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PainterPrimitiveViewCpu1920)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm
