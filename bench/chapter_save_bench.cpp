// Chapter save and load with a full event log (1,200 entries), of realistic 40-character lines
// and at the 500-character cap; CPU time and the time spent waiting on fsync reported apart.
#include "models/chapter/rain_state.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using qm::RainState;

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each run gets a data folder of its own, removed when the run ends.
class DataFolder {
public:
    DataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            folder_ = made;
            setenv("XDG_DATA_HOME", made, 1);
        }
    }
    ~DataFolder()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path folder_;
};

// A late-game model: every story flag with its note, lesson progress, and a full log of
// 600 actions and 600 hints whose lines are `chars` code points long.
RainState full_model(std::size_t chars)
{
    RainState m;
    const char* const story[] = {"lifted", "parcel", "letter",      "ledger", "photo_back",      "photo_hand", "melody",
                                 "box",    "score",  "shelf",       "second", "loosened",        "repaired",   "low",
                                 "high",   "joined", "route_heard", "door",   "memory_exchange", "returned",   "tag"};
    for (const char* id : story) {
        m.flags[id] = true;
        m.notes[id] = "雨夜里记下的一行线索，和门边的风铃有关。";
    }
    for (int i = 0; i < 15; ++i)
        m.tutorials["lesson_" + std::to_string(i)] = 99;
    const std::string unit = "雨声落在柜台上，包裹的绳结已经松开了一半";
    std::string line;
    while (qm::json::utf8_length(line) < chars)
        line += unit;
    line = qm::json::utf8_truncate(line, chars);
    for (int i = 0; i < 1200; ++i)
        m.event_log.push_back({i % 2 ? "player" : "room", line, i % 2 ? "hint" : "action"});
    return m;
}

void report(benchmark::State& state, double cpu, double wall, std::size_t bytes)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["fsync_ms"] = (wall - cpu) / n * 1e3;
    state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
}

// Saving over the file this model wrote last: the previous file is kept as the backup
// without being parsed again.
void BM_ChapterSave(benchmark::State& state)
{
    DataFolder folder;
    RainState m = full_model(static_cast<std::size_t>(state.range(0)));
    m.save();
    double cpu = 0, wall = 0;
    int n = 0;
    for (auto _ : state) {
        m.hint_level = ++n % 4;
        double c0 = cpu_seconds(), w0 = wall_seconds();
        if (!m.save())
            state.SkipWithError("save failed");
        cpu += cpu_seconds() - c0;
        wall += wall_seconds() - w0;
    }
    report(state, cpu, wall, std::filesystem::file_size(m.file()));
}
BENCHMARK(BM_ChapterSave)->Arg(40)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// Saving over a file written by someone else: it is read, parsed and checked before it
// becomes the backup.
void BM_ChapterSaveOverForeignFile(benchmark::State& state)
{
    DataFolder folder;
    RainState a = full_model(static_cast<std::size_t>(state.range(0)));
    RainState b = full_model(static_cast<std::size_t>(state.range(0)));
    a.save();
    double cpu = 0, wall = 0;
    bool turn = false;
    for (auto _ : state) {
        RainState& m = (turn = !turn) ? b : a;
        double c0 = cpu_seconds(), w0 = wall_seconds();
        if (!m.save())
            state.SkipWithError("save failed");
        cpu += cpu_seconds() - c0;
        wall += wall_seconds() - w0;
    }
    report(state, cpu, wall, std::filesystem::file_size(a.file()));
}
BENCHMARK(BM_ChapterSaveOverForeignFile)->Arg(40)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChapterLoad(benchmark::State& state)
{
    DataFolder folder;
    RainState written = full_model(static_cast<std::size_t>(state.range(0)));
    written.save();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        RainState m;
        double c0 = cpu_seconds(), w0 = wall_seconds();
        if (!m.load_save())
            state.SkipWithError("load failed");
        cpu += cpu_seconds() - c0;
        wall += wall_seconds() - w0;
        benchmark::DoNotOptimize(m.event_log.size());
    }
    report(state, cpu, wall, std::filesystem::file_size(written.file()));
}
BENCHMARK(BM_ChapterLoad)->Arg(40)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
