// The chapter's lesson overlay and the overlays around it: what the overlay adds to a frame
// (update and draw recording), a card's rebuild, a lesson event and the save it makes, the
// three traced pictures of the hotspot glows, and the fullest room (every overlay, a card,
// the room's hotspots with their glows) through the GL renderer: CPU of update + recording
// (the canvas builds the batches as it records), GL draw calls, and the wall time with
// glFinish.
#include "bench_host.h"

#include "chapter/lessons/lessons.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/object_contours.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"
#include "engine/draw/canvas.h"
#include "engine/draw/resource_cache.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "ui/object_hit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using bench_support::cpu_seconds;

using bench_support::fresh_data_folder;

PuzzleTutorial* overlay_of(RainChapter& c) { return dynamic_cast<PuzzleTutorial*>(c.tutorial.get()); }

// The room's hotspots as its builder makes them, so that their glows are part of the frame.
void add_room_hotspots(RainChapter& c)
{
    struct Spot {
        const char* caption;
        Rect2 rect;
    };
    const std::vector<Spot> spots = {
        {"查看唱机", {100, 438, 423, 152}},    {"翻看寄存单", {1108, 496, 104, 111}}, {"查看风铃", {172, 120, 38, 102}},
        {"拿起湿纸包裹", {582, 601, 172, 30}}, {"查看照片", {790, 469, 123, 111}},    {"查看纸条", {976, 492, 127, 76}},
        {"处理第二张", {979, 510, 74, 74}},    {"收好唱片", {801, 596, 108, 27}},
    };
    // Made by the view's builder, they lie under the lesson overlay.
    Control* overlay = overlay_of(c);
    for (const Spot& s : spots) {
        ObjectHit* hit = c.rect_hot(s.caption, s.rect, [] {});
        if (overlay)
            hit->parent()->move_child(hit, overlay->index_in_parent());
    }
}

// A headless host whose chapter shows the room with its first lesson card.
struct Rig {
    SceneTree tree;
    Main* host = nullptr;

    Rig()
    {
        fresh_data_folder();
        DataRoot::set_folder(QM_BENCH_DATA_DIR);
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        frames(4);
        // A new game opens on the film: skipped as a player skips it, on to the room.
        if (auto* film = dynamic_cast<OpeningSequence*>(host->rain->opening.get())) {
            film->request_skip();
            film->request_skip();
        }
        for (int i = 0; i < 600 && host->rain->view != "room"; ++i)
            frames(1);
        frames(4);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(1.0 / 60.0);
    }
    RainChapter& rain() { return *host->rain; }
};

// What the overlay adds to a frame: frames with and without it drawn, alternated.
void BM_LessonOverlayFrame(benchmark::State& state)
{
    Rig rig;
    PuzzleTutorial* t = overlay_of(rig.rain());
    Canvas canvas;
    double with = 0, without = 0;
    for (auto _ : state) {
        for (bool shown : {true, false}) {
            t->set_visible(shown);
            double t0 = cpu_seconds();
            canvas.begin_frame(1280, 720);
            rig.tree.advance(1.0 / 60.0);
            rig.tree.draw(canvas);
            benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
            (shown ? with : without) += cpu_seconds() - t0;
        }
    }
    double n = static_cast<double>(state.iterations());
    state.counters["frame_with_card_ms"] = with / n * 1e3;
    state.counters["overlay_ms"] = (with - without) / n * 1e3;
}
BENCHMARK(BM_LessonOverlayFrame)->Unit(benchmark::kMillisecond);

// A card rebuilt at the same step (a review button, a replayed refresh) and at a new step
// (its hint enters the event log, which saves the model; that save is counted apart).
void BM_LessonRefresh(benchmark::State& state)
{
    Rig rig;
    PuzzleTutorial* t = overlay_of(rig.rain());
    bool new_step = state.range(0) != 0;
    double cpu = 0;
    for (auto _ : state) {
        if (new_step)
            t->last_index = -1;
        double t0 = cpu_seconds();
        t->refresh();
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_LessonRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A lesson event: 0 one that advances the parcel's lesson, with the save it makes; 1 one
// its step does not expect (the lookup alone: the lesson of the moment, its steps, its
// progress); 2 the save alone.
void BM_LessonEvent(benchmark::State& state)
{
    Rig rig;
    RainChapter& c = rig.rain();
    c.model.mark("lifted");
    c.show("parcel");
    rig.frames(2);
    long kind = state.range(0);
    double cpu = 0;
    for (auto _ : state) {
        c.model.set_tutorial("parcel", 0);
        double t0 = cpu_seconds();
        if (kind == 0)
            c.teach("cord0");
        else if (kind == 1)
            c.teach("cord2");
        else
            c.model.save();
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_LessonEvent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The three pictures of the glows traced from scratch (decoding included), as the first
// room of a run does once.
void BM_ContourTraces(benchmark::State& state)
{
    const std::vector<std::string> pictures = {"assets/art/native/ledger-stand.png", "assets/art/native/bell-free.png",
                                               "assets/art/native/bell-tied.png"};
    RainState model;
    for (auto _ : state) {
        ResourceCache cache(QM_BENCH_DATA_DIR);
        for (const std::string& p : pictures)
            ObjectContours::alpha_cache.erase(p);
        benchmark::DoNotOptimize(ObjectContours::sprite(pictures[0], {1108, 496, 104, 111}, cache));
        benchmark::DoNotOptimize(ObjectContours::sprite(pictures[1], {172.44f, 120.24f, 37.12f, 102.08f}, cache));
        benchmark::DoNotOptimize(ObjectContours::sprite(pictures[2], {172.44f, 120.24f, 37.12f, 102.08f}, cache));
    }
}
BENCHMARK(BM_ContourTraces)->Unit(benchmark::kMillisecond);

// The fullest room: painter, chrome, heading, bar, guide card, first-focus marker, the
// room's hotspots with their glows (one lit), the lesson card with its dimming, through GL.
void BM_FullestRoomFrame(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    fresh_data_folder();
    bench_support::BenchHost bench(w, h, false);
    if (!bench_support::has_gl(state, bench))
        return;
    Main& host = *bench.host;
    host.show_title();
    host.rain = std::make_unique<RainChapter>(host);
    host.rain->start(true);
    bench.frames(4);
    add_room_hotspots(*host.rain);
    // The pointer rests on the turntable: its glow is drawn.
    InputEvent over;
    over.kind = InputKind::MouseMotion;
    over.position = host.overlay->to_viewport({300, 520});
    bench.app->push_input(over);
    bench.frames(30);
    // A third argument of 0 closes the card: the same room without the overlay's dimming.
    if (state.range(2) == 0)
        if (PuzzleTutorial* t = overlay_of(*host.rain))
            t->dismiss();

    App& app = *bench.app;
    Canvas& canvas = app.canvas();
    FrameStats stats;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        auto w0 = std::chrono::steady_clock::now();
        double t0 = cpu_seconds();
        canvas.begin_frame(w, h);
        bench.tree->advance(bench_support::STEP_S);
        bench.tree->draw(canvas);
        cpu += cpu_seconds() - t0;
        stats = canvas.stats();
        app.renderer().render(canvas.draw_list(), stats);
        app.renderer().finish();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["card"] = overlay_of(*host.rain) && overlay_of(*host.rain)->active ? 1 : 0;
}
BENCHMARK(BM_FullestRoomFrame)
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 1})
    ->Args({1280, 720, 0})
    ->Args({1920, 1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace qm
