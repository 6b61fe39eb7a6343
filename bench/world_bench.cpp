// The world view and the page backdrops: recording one frame's drawing of each scene and of
// a few page kinds into a canvas (CPU only; the renderer is not involved).
#include "engine/draw/canvas.h"
#include "services/game_data.h"
#include "screens/world/page_art.h"
#include "screens/world/world_view.h"

#include <benchmark/benchmark.h>

#include <string>

namespace qm {
namespace {

const char* const SCENES[] = {"title", "counter", "workbench", "archive", "memory"};

void BM_WorldViewFrame(benchmark::State& state)
{
    GameData::set_root(QM_BENCH_DATA_DIR);
    WorldView view;
    std::string scene = SCENES[state.range(0)];
    view.scene_id = scene == "title" ? "counter" : scene;
    view.show_mechanisms = scene != "title";
    view.backroom_open = view.photo_found = view.personal_motive = true;
    Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(1280, 720);
        view.step(1.0 / 60, Vec2(700, 300));
        view.draw(canvas);
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_WorldViewFrame)->DenseRange(0, 4);

const char* const KINDS[] = {"musicbox", "journal", "archive_record", "parcel", "settings"};

void BM_PageArtFrame(benchmark::State& state)
{
    GameData::set_root(QM_BENCH_DATA_DIR);
    PageArt art;
    art.kind = KINDS[state.range(0)];
    art.keys = {"a", "b", "c", "d", "e", "f"};
    art.chosen = {"a", "e"};
    art.core_progress = 1;
    art.note_name = "雨夜";
    Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(1280, 720);
        art.step(1.0 / 60, Vec2(700, 300));
        art.draw(canvas);
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    state.SetLabel(art.kind);
}
BENCHMARK(BM_PageArtFrame)->DenseRange(0, 4);

} // namespace
} // namespace qm
