// Cost of the campaign save: encoding and checked decoding of a full campaign (CPU only),
// and the whole file write (temporary file, fsync, rename, folder fsync) and read.
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using qm::StateModel;

// The bench never touches the player's own folder: saves go to a fresh folder on disk.
void use_scratch_data_folder()
{
    // A local type whose one static object ties the folder's life to the process: the first call
    // makes it, later calls do nothing, and program exit removes it. Both file benches therefore
    // share one folder.
    struct Scratch {
        std::string folder;
        Scratch()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
            // mkdtemp replaces the X's inside pattern itself and returns null on failure; folder
            // then stays empty, and the destructor has nothing to remove.
            if (char* made = mkdtemp(pattern.data())) {
                folder = made;
                // The last argument, 1, replaces a value already set in the environment.
                setenv("XDG_DATA_HOME", made, 1);
            }
        }
        ~Scratch()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
    };
    static Scratch scratch;
}

// A campaign played to its end, with every note and listening progress a save can hold.
StateModel full_campaign()
{
    StateModel s;
    s.mark("parcel");
    s.mark("letter_read");
    // Puzzles 0 to 2 here and 3 to 5 further down make six, matching the six reward notes observed
    // near the end.
    for (int i = 0; i < 3; ++i)
        s.complete_puzzle(i);
    s.mark("needle_box");
    s.mark("customer_done");
    s.mark("sleeve");
    s.rpm = 33;
    s.needle = 1;
    s.save_fragment("a", 6.0);
    s.match_musicbox(1);
    s.close_day();
    s.mark("customer_returned");
    s.environment = true;
    s.save_fragment("b", 6.0);
    s.offset = 1;
    s.save_fragment("compare", 6.0);
    s.complete_puzzle(3);
    s.link_evidence("photo", "musicbox");
    s.complete_puzzle(4);
    s.complete_puzzle(5);
    s.install_core();
    s.mark("memory_started");
    for (const char* piece : {"keys", "stool", "hand"}) {
        s.observe_memory(piece);
        // The pointer is used unchecked, so each piece in this list must be one that Story::memory
        // knows.
        const auto* text = qm::Story::memory(piece);
        s.observe(std::string("memory_") + piece, text->title, text->body);
    }
    s.remember_as(0);
    s.finish_chapter();
    for (int i = 0; i < 3; ++i)
        s.mark("ledger_" + std::to_string(i));
    s.mark("third_note");
    s.observe("first_habit", "留下来的位置", "我不记得在等谁，手却先把旁边的空位擦干净了");
    // Note 1 alone carries "lab_route" as its last argument; the other five pass an empty string.
    for (int i = 0; i < 6; ++i)
        s.observe("puzzle_" + std::to_string(i), "机关", qm::Story::reward_note(i), i == 1 ? "lab_route" : "");
    for (const char* key : {"a:45:0:false", "a:33:0:false", "a:33:1:true", "b:false", "b:true", "compare:0:true",
                            "compare:1:true", "compare:2:true"})
        s.auditions.set(key, {6.0, 4.41});
    s.hints_used = 7;
    return s;
}

void BM_CampaignSaveLoadCpu(benchmark::State& state)
{
    const StateModel model = full_campaign();
    // Kept across passes, so from the second pass on each load goes into a model that is already
    // filled.
    StateModel loaded;
    for (auto _ : state) {
        std::string text = model.save_text();
        bool ok = loaded.load_text(text);
        benchmark::DoNotOptimize(ok);
    }
    // Encodes once more after the loop, outside the timing, just to report the size.
    state.counters["bytes"] = static_cast<double>(model.save_text().size());
}
BENCHMARK(BM_CampaignSaveLoadCpu)->Unit(benchmark::kMicrosecond);

void BM_CampaignSaveText(benchmark::State& state)
{
    const StateModel model = full_campaign();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.save_text());
}
BENCHMARK(BM_CampaignSaveText)->Unit(benchmark::kMicrosecond);

void BM_CampaignLoadText(benchmark::State& state)
{
    // Encoded once before the loop, so the timing covers decoding alone.
    const std::string text = full_campaign().save_text();
    StateModel loaded;
    for (auto _ : state)
        benchmark::DoNotOptimize(loaded.load_text(text));
}
BENCHMARK(BM_CampaignLoadText)->Unit(benchmark::kMicrosecond);

// Wall time includes both fsyncs; the CPU column is what the game thread spends outside them.
void BM_CampaignSaveFile(benchmark::State& state)
{
    // Must come before the first save, so that XDG_DATA_HOME already names the scratch folder.
    use_scratch_data_folder();
    const StateModel model = full_campaign();
    // Each pass saves under the same name, so files do not pile up as iterations grow.
    for (auto _ : state)
        if (!model.save_game("bench_campaign.json"))
            state.SkipWithError("save failed");
}
// Real time also decides how many iterations run; by CPU time, the waits on the disk would hardly
// count and the bench would run far longer.
BENCHMARK(BM_CampaignSaveFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CampaignLoadFile(benchmark::State& state)
{
    use_scratch_data_folder();
    // The load needs a file to read, so one is saved untimed; if that fails, the bench is skipped
    // before its loop starts.
    if (!full_campaign().save_game("bench_campaign.json")) {
        state.SkipWithError("save failed");
        return;
    }
    StateModel loaded;
    for (auto _ : state)
        if (!loaded.load_game("bench_campaign.json"))
            state.SkipWithError("load failed");
}
// The file was written moments earlier, so the reads are normally served from the system's page
// cache, not the disk.
BENCHMARK(BM_CampaignLoadFile)->Unit(benchmark::kMicrosecond);

} // namespace
