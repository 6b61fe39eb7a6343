// Frame cost of the control tree without a renderer: a page-sized tree of layers, panels and
// buttons advanced, drawn into a recording canvas, and pointer motion routed through it.
#include "engine/anim/tween.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/panel.h"

#include <benchmark/benchmark.h>

namespace {

// `rows` × 8 buttons on panels, under three nested full-canvas layers.
void build_page(qm::SceneTree& tree, int rows)
{
    using namespace qm;
    tree.set_viewport_size({1280, 720});
    Control* host = tree.root().add<Control>();
    host->set_size({1280, 720});
    host->set_clip_children(true);
    Control* layer = host;
    // Each pass hangs the new layer inside the last one, so `layer` ends as the innermost of the
    // three, and the backdrop and rows sit below the whole nest.
    for (int i = 0; i < 3; ++i) {
        layer = layer->add<Control>();
        layer->set_size({1280, 720});
        layer->set_mouse_filter(MouseFilter::Ignore);
    }
    layer->add<ColorRect>(Color(0.02f, 0.04f, 0.05f, 0.3f))->set_size({1280, 720});
    for (int r = 0; r < rows; ++r) {
        Panel* row = layer->add<Panel>(StyleBox::flat(Color::hex("#ecebe7"), 4).with_shadow(Color(0, 0, 0, 0.3f), 14));
        // Rows are 14 high on a pitch of 16. With 40 rows the last spans y 644 to 658; 43 is the
        // most that fit in 720.
        row->set_rect({40, 20.0f + 16.0f * static_cast<float>(r), 1200, 14});
        for (int c = 0; c < 8; ++c) {
            Button* b = row->add<Button>();
            b->set_rect({10.0f + 140.0f * static_cast<float>(c), 1, 130, 12});
            b->set_modulate(Color(1, 1, 1, 0.9f));
        }
    }
}

void BM_SceneFrame(benchmark::State& state)
{
    qm::SceneTree tree;
    build_page(tree, static_cast<int>(state.range(0)));
    qm::Canvas canvas;
    for (auto _ : state) {
        tree.advance(1.0 / 60.0);
        canvas.begin_frame(1280, 720);
        tree.draw(canvas);
        benchmark::DoNotOptimize(canvas.stats().vertices);
    }
    // Nine per row (the panel and its eight buttons) plus five fixed ones: the host, three layers
    // and the colour rectangle. Ten rows give 95, forty give 365. Change this sum along with
    // build_page.
    state.counters["controls"] = static_cast<double>(state.range(0) * 9 + 5);
}
BENCHMARK(BM_SceneFrame)->Arg(10)->Arg(40);

void BM_RoutePointerMotion(benchmark::State& state)
{
    qm::SceneTree tree;
    build_page(tree, 40);
    qm::InputEvent e;
    e.kind = qm::InputKind::MouseMotion;
    float x = 0;
    for (auto _ : state) {
        // x climbs in sevens to 1274, then restarts at 0, staying inside the 1280 width. At y 300
        // the pointer crosses row 17 (y 292 to 306), passing over its buttons and the gaps between
        // them.
        x = x > 1270 ? 0 : x + 7;
        e.position = {x, 300};
        tree.handle_input(e);
    }
}
BENCHMARK(BM_RoutePointerMotion);

// Tweens and tasks waiting on the frame loop: 200 tweens and 200 waiting tasks per frame.
struct Waiter : qm::Object {
    float value = 0;
    qm::Task loop()
    {
        for (;;)
            co_await qm::next_frame();
    }
};

void BM_TweensAndTasks(benchmark::State& state)
{
    qm::SceneTree tree;
    std::vector<std::unique_ptr<Waiter>> waiters;
    for (int i = 0; i < 200; ++i) {
        waiters.push_back(std::make_unique<Waiter>());
        Waiter& w = *waiters.back();
        // At 1/60 per iteration a duration of 1e9 keeps every tween running throughout the
        // measurement. The tween is given the address of `value`, which stays put when the vector
        // grows because each Waiter has its own allocation.
        w.create_tween().tween_property(w, &w.value, 1.0f, 1e9).with(qm::Transition::Cubic, qm::Ease::InOut);
        w.start(&Waiter::loop);
    }
    for (auto _ : state)
        tree.advance(1.0 / 60.0);
}
BENCHMARK(BM_TweensAndTasks);

} // namespace
