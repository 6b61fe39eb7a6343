// The walk driver's button search: one `find_button` from the design root over the whole tree
// of a chapter view as the walks meet it, for a caption no control has (every control
// visited) and for the view's last-built button. The counter "controls" is the tree's size.
#include "bench_host.h"

#include "chapter/rain_chapter.h"
#include "engine/scene/control.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "host/main.h"
#include "walkthrough/walk_driver.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qm;
using bench_support::cpu_seconds;

// The views the arguments name: the counter, the box, the shelf, the repair bench, the
// turntable, the memory's door and the climax (the largest trees the walks search).
const std::vector<std::string> VIEWS = {"room", "box", "shelf", "repair", "player", "memory", "climax"};

int count_controls(Control* node)
{
    int n = 1;
    for (const auto& child : node->children())
        n += count_controls(child.get());
    return n;
}

// The caption of the last button of the tree in depth-first order (the one a search
// reaches last), empty when there is none.
std::string last_caption(Control* node)
{
    std::string last;
    std::function<void(Control*)> visit = [&](Control* c) {
        if (auto* b = dynamic_cast<Button*>(c); b && !b->text().empty())
            last = b->text();
        for (const auto& child : c->children())
            visit(child.get());
    };
    visit(node);
    return last;
}

// A headless host with a fresh chapter far enough on that every view opens, showing `view`.
struct DriverRig {
    bench_support::FreshDataFolder folder;
    SceneTree tree;
    Main* host = nullptr;

    explicit DriverRig(const std::string& view)
    {
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        for (int i = 0; i < 3; ++i)
            tree.advance(bench_support::STEP_S);
        for (const char* flag : {"intro_seen", "lifted", "parcel", "melody", "box", "score", "shelf", "second",
                                 "loosened", "repaired", "low", "high", "joined", "door", "tag", "returned"})
            host->rain->model.mark(flag);
        host->rain->show(view);
        for (int i = 0; i < 3; ++i)
            tree.advance(0.0);
    }
};

void run_search(benchmark::State& state, bool missing)
{
    const std::string view = VIEWS[static_cast<std::size_t>(state.range(0))];
    DriverRig rig(view);
    const std::string caption = missing ? std::string("没有这个按钮") : last_caption(rig.host->root);
    double cpu = 0;
    Button* found = nullptr;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        found = WalkDriver::find_button(rig.host->root, caption);
        benchmark::DoNotOptimize(found);
        cpu += cpu_seconds() - t0;
    }
    if (missing == (found != nullptr))
        state.SkipWithError("the search did not come out as the case expects");
    state.SetLabel(rig.host->rain->view); // the view shown (a gate may have turned it)
    state.counters["controls"] = count_controls(rig.host->root);
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}

void BM_FindButtonMissing(benchmark::State& state) { run_search(state, true); }
BENCHMARK(BM_FindButtonMissing)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_FindButtonLast(benchmark::State& state) { run_search(state, false); }
BENCHMARK(BM_FindButtonLast)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

} // namespace
