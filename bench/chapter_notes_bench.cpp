// The journal: CPU of showing the clues tab with every note and the actions tab with the log
// at its largest (1,200 entries of typical length; the save each show makes timed apart),
// the frames while that log scrolls (CPU of update, record and batch; GL draw calls), and
// `entered_notes` and `reveal_hint` with their save apart.
#include "bench_host.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/scroll_box.h"
#include "host/main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace qm {
namespace {

using bench_support::STEP_S;

using bench_support::cpu_seconds;

// A late chapter: a note of typical length for every id the journal knows, and the log at
// its largest, a pressed caption and a hint taking turns.
void late_chapter(RainState& model)
{
    const char* note = "两组敲击终于重合，脚步声和半声铃响落在同一段路上。";
    for (const auto& [id, title] : RainState::NOTE_TITLES) {
        model.flags[id] = true;
        model.notes[id] = note;
    }
    for (const char* id :
         {"door", "memory_hand", "memory_gap", "memory_step", "memory_bell", "next_hint", "kept_memory"}) {
        model.flags[id] = true;
        model.notes[id] = note;
    }
    const char* views[] = {"room", "parcel", "box", "cabinet", "shelf", "repair", "player", "memory", "bell"};
    const char* captions[] = {"拿起湿纸包裹", "拉开绳头",   "向右转",   "用钥匙打开", "交换两本书",
                              "处理旧胶",     "只听深色侧", "踩上草地", "解开布带"};
    model.event_log.clear();
    for (std::size_t i = 0; i < RainState::EVENT_LOG_MAX; ++i) {
        std::size_t k = i / 2 % 9;
        if (i % 2 == 0)
            model.event_log.push_back({views[k], captions[k], "action"});
        else
            model.event_log.push_back({views[k], RainState::HINTS[k % 7].hints[i % 3], "hint"});
    }
}

// A headless host whose chapter stands late, in the room.
struct Desk : bench_support::HeadlessChapter {
    Desk() : HeadlessChapter()
    {
        late_chapter(host->rain->model);
        host->rain->model.save();
    }
};

// One show of the journal on a tab and the frame that lays its list out; the save the show
// makes is timed apart and taken out.
void BM_NotesShow(benchmark::State& state)
{
    Desk desk;
    desk.rain().notes_tab = state.range(0) == 0 ? "clues" : "actions";
    double show_cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        desk.rain().show("notes");
        desk.tree.advance(0.0);
        double t1 = cpu_seconds();
        desk.rain().model.save();
        double t2 = cpu_seconds();
        show_cpu += t1 - t0;
        save_cpu += t2 - t1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = show_cpu / n * 1e3;
    state.counters["save_cpu_ms"] = save_cpu / n * 1e3;
    state.counters["cpu_ms_without_save"] = (show_cpu - save_cpu) / n * 1e3;
    if (RichText* list = desk.rain().notes_list())
        state.counters["list_lines"] = list->line_count();
}
BENCHMARK(BM_NotesShow)->Arg(0)->Arg(1)->ArgName("actions")->Unit(benchmark::kMillisecond);

void BM_EnteredNotes(benchmark::State& state)
{
    Desk desk;
    for (auto _ : state)
        benchmark::DoNotOptimize(desk.rain().model.entered_notes());
    state.counters["notes"] = static_cast<double>(desk.rain().model.notes.size());
}
BENCHMARK(BM_EnteredNotes)->Unit(benchmark::kMicrosecond);

// A hint asked for from the room (arg 0) or from the journal's actions tab over the full log,
// whose list then takes the hint (arg 1); the save of each is timed apart.
void BM_RevealHint(benchmark::State& state)
{
    Desk desk;
    desk.rain().model.flags.clear();
    desk.rain().model.mark("parcel");
    desk.rain().show("room");
    if (state.range(0) == 1) {
        desk.rain().notes_tab = "actions";
        desk.rain().show("notes");
    }
    desk.tree.advance(0.0);
    double cpu = 0, save_cpu = 0;
    for (auto _ : state) {
        double t0 = cpu_seconds();
        desk.rain().reveal_hint();
        double t1 = cpu_seconds();
        desk.rain().model.save();
        save_cpu += cpu_seconds() - t1;
        cpu += t1 - t0;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["cpu_us"] = cpu / n * 1e6;
    state.counters["save_cpu_us"] = save_cpu / n * 1e6;
    state.counters["cpu_us_without_save"] = (cpu - save_cpu) / n * 1e6;
}
BENCHMARK(BM_RevealHint)->Arg(0)->Arg(1)->ArgName("in_journal")->Unit(benchmark::kMicrosecond);

// The journal's actions tab over the full log, scrolled a little every frame.
struct ScrollHost : bench_support::BenchHost {
    ScrollBox* scroll = nullptr;
    float direction = 1;

    ScrollHost(int w, int h, bool headless) : BenchHost(w, h, headless)
    {
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->start(true);
        pass_opening();
        late_chapter(host->rain->model);
        host->rain->notes_tab = "actions";
        host->rain->show("notes");
        frames(30); // first uploads and layout behind us
        scroll = host->rain->notes_scroll();
    }
    void scroll_a_little()
    {
        float next = scroll->scroll_offset() + 37.0f * direction;
        if (next <= 0 || next >= scroll->max_scroll())
            direction = -direction;
        scroll->set_scroll_offset(next);
    }
};

void BM_NotesScrollFrameCpu(benchmark::State& state)
{
    ScrollHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    if (!p.scroll) {
        state.SkipWithError("no journal");
        return;
    }
    bench_support::time_frames(state, p, [&] { p.scroll_a_little(); });
}
BENCHMARK(BM_NotesScrollFrameCpu)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Through GL, waited for with glFinish: wall time, the main thread's CPU and GL draw calls.
void BM_NotesScrollFrameGl(benchmark::State& state)
{
    ScrollHost p(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
    if (!p.app->has_display() || !p.scroll) {
        state.SkipWithError("no GL display");
        return;
    }
    bench_support::time_frames(state, p, [&] { p.scroll_a_little(); });
}
BENCHMARK(BM_NotesScrollFrameGl)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace qm
