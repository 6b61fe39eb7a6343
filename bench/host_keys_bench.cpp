// The host's per-frame update, one "go back" decision, and the pause path (the chapter's
// persist and stop, then save_progress) with a full chapter save, since a phone gives an
// app little time once it goes to the background.
#include "bench_host.h"
#include "chapter/rain_chapter.h"
#include "engine/io/json.h"
#include "host/back_rule.h"

#include <benchmark/benchmark.h>

#include <string>

namespace qm {
namespace {

using bench_support::BenchHost;
using bench_support::STEP_S;

void BM_HostFrameUpdate(benchmark::State& state)
{
    const bool title = state.range(0) == 0;
    BenchHost b(1280, 720, true);
    b.host->preferences->reduced_motion = false;
    if (title) {
        b.host->show_title();
    } else {
        b.host->new_game();
    }
    b.frames(2);
    for (auto _ : state)
        b.host->process(STEP_S);
    state.SetLabel(title ? "title" : "campaign room");
}
BENCHMARK(BM_HostFrameUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BackDecision(benchmark::State& state)
{
    const char* pages[] = {"title", "settings", "room", "rain_room", "rain_shelf", "journal", "mechanism"};
    BackSituation s;
    s.chapter_active = true;
    int i = 0;
    for (auto _ : state) {
        s.page = pages[i++ % 7];
        benchmark::DoNotOptimize(decide_back(s, (i & 1) ? BackSource::CancelKey : BackSource::SystemBack));
    }
}
BENCHMARK(BM_BackDecision)->Unit(benchmark::kNanosecond);

// A chapter late in the night: every story flag noted and a full event log of 1,200 lines.
void fill_chapter(RainState& m)
{
    const char* const story[] = {"lifted", "parcel", "letter", "ledger", "photo_back", "photo_hand", "melody",
                                 "box",    "score",  "shelf",  "second", "loosened",   "repaired",   "low"};
    for (const char* id : story) {
        m.flags[id] = true;
        m.notes[id] = "雨夜里记下的一行线索，和门边的风铃有关。";
    }
    const std::string line = "雨声落在柜台上，包裹的绳结已经松开了一半，雨声落在柜台上，包裹的绳结已经";
    for (int i = 0; i < 1200; ++i)
        m.event_log.push_back({i % 2 ? "player" : "room", line, i % 2 ? "hint" : "action"});
}

void BM_PausePath(benchmark::State& state)
{
    BenchHost b(1280, 720, true);
    b.host->rain = std::make_unique<RainChapter>(*b.host);
    b.host->rain->start(true);
    b.host->started = true;
    b.host->rain->show("notes");
    fill_chapter(b.host->rain->model);
    b.host->rain->model.save();
    b.frames(2);
    for (auto _ : state)
        b.tree->notify_system(SystemEvent::Pause);
    state.counters["saves_per_pause"] = 2;
}
BENCHMARK(BM_PausePath)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qm
