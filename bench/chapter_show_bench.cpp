// The chapter router: CPU time of one `show` (the view torn down and rebuilt, its deferred
// work and the frees of the old view included) with the views as they stand, and the
// chapter save it makes, measured on its own so that it can be taken apart.
#include "chapter/rain_chapter.h"

#include "engine/scene/scene_tree.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qm;

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void fresh_data_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        setenv("XDG_DATA_HOME", made, 1);
}

// A headless host with a chapter in its room, far enough on that every view opens.
struct Rig {
    SceneTree tree;
    Main* host = nullptr;

    Rig()
    {
        fresh_data_folder();
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        for (int i = 0; i < 3; ++i)
            tree.advance(1.0 / 60.0);
        for (const char* f : {"lifted", "parcel", "tag", "filed"})
            host->rain->model.mark(f);
    }
};

const std::vector<std::string> VIEWS = {"room",   "parcel", "box",   "cabinet", "shelf",   "repair",
                                        "player", "memory", "bell",  "file",    "ending",  "photo",
                                        "letter", "ledger", "notes", "climax",  "overload"};

// One show and the frame that follows it (idle work, frees), through every view in turn.
void BM_ChapterShow(benchmark::State& state)
{
    Rig rig;
    std::size_t i = 0;
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.host->rain->show(VIEWS[i++ % VIEWS.size()]);
        rig.tree.advance(0.0); // idle work and frees; no game time, so the splash never ends
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_ChapterShow)->Unit(benchmark::kMillisecond);

// The save every show makes, alone: its CPU part is taken out of the show's figure.
void BM_ChapterShowSave(benchmark::State& state)
{
    Rig rig;
    double cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        rig.host->rain->model.save();
        cpu += cpu_seconds() - t0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_ChapterShowSave)->Unit(benchmark::kMillisecond);

} // namespace
