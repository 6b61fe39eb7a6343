// Every real save kept in the fuzz corpus goes through the loader its folder names (the
// chapter save, the campaign save, the preferences, the JSON reader): it must load and pass
// the strict check, then save and load back to the same state. A writer and a
// reader that drift apart together (both changed, each test still green against the other)
// are caught here, because the corpus files were written by earlier builds.
#include "models/chapter/rain_state.h"

#include "engine/io/config_file.h"
#include "engine/io/json.h"
#include "engine/io/safe_file.h"
#include "models/campaign/state_model.h"
#include "services/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;

const fs::path CORPUS = fs::path(QM_TEST_SOURCE_DIR) / ".." / "fuzz" / "corpus";

// One saved file put through its loader: loads, passes the check, saves, loads back equal.
void chapter_save_round_trip(const fs::path& source)
{
    std::string bytes;
    ASSERT_TRUE(SafeFile::read(source, bytes));
    auto parsed = json::parse(bytes);
    ASSERT_TRUE(parsed) << "not JSON";
    EXPECT_EQ(RainState::rejection(*parsed), "") << "the kept save breaks a rule";

    // Through the disk as the game does it: the kept bytes become the player's save file.
    RainState first;
    const fs::path target = first.file();
    fs::path backup = target;
    backup += RainState::BACKUP_SUFFIX;
    fs::create_directories(target.parent_path());
    fs::remove(backup);
    ASSERT_TRUE(SafeFile::write(target, bytes).ok);
    ASSERT_TRUE(first.load_save()) << "the kept save does not load";
    const Json loaded = first.data();
    EXPECT_EQ(RainState::rejection(loaded), "") << "the loaded state would not pass its own check";

    ASSERT_TRUE(first.save());
    RainState again;
    ASSERT_TRUE(again.load_save()) << "the save written from it does not load";
    EXPECT_EQ(again.data(), loaded) << "the save did not read back to the same state";
    EXPECT_EQ(json::dump(again.data()), json::dump(loaded));

    // The same through the in-memory entry point the fuzzer uses.
    RainState direct;
    ASSERT_TRUE(direct.load_data(*parsed));
    EXPECT_EQ(direct.data(), loaded);
}

// A kept campaign save through the disk: loads, saves, loads back equal.
void campaign_save_round_trip(const fs::path& source)
{
    std::string bytes;
    ASSERT_TRUE(SafeFile::read(source, bytes));
    StateModel first;
    const fs::path target = StateModel::resolve(first.save_path);
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(SafeFile::write(target, bytes).ok);
    ASSERT_TRUE(first.load_game()) << "the kept save does not load";
    ASSERT_TRUE(first.save_game());
    StateModel again;
    ASSERT_TRUE(again.load_game()) << "the save written from it does not load";
    EXPECT_TRUE(again == first) << "the save did not read back to the same state";
    EXPECT_EQ(again.save_text(), first.save_text());
}

// A kept preferences file through the disk: loads, saves in this build's layout, loads back
// to the same settings.
void preferences_round_trip(const fs::path& source)
{
    std::string bytes;
    ASSERT_TRUE(SafeFile::read(source, bytes));
    Preferences first;
    const fs::path target = first.file_path();
    fs::create_directories(target.parent_path());
    ASSERT_TRUE(SafeFile::write(target, bytes).ok);
    ASSERT_TRUE(first.load_settings()) << "the kept file does not load";
    ASSERT_TRUE(first.save_settings());
    Preferences again;
    ASSERT_TRUE(again.load_settings()) << "the file written from it does not load";
    EXPECT_FALSE(again.migrated);
    EXPECT_EQ(again.settings_file().to_text(), first.settings_file().to_text());
}

// Any kept document parses, within the nesting limit, and reads back from its own dump.
void json_round_trip(const fs::path& source)
{
    std::string bytes;
    ASSERT_TRUE(SafeFile::read(source, bytes));
    auto parsed = json::parse(bytes);
    ASSERT_TRUE(parsed) << "not JSON, or nested past the limit";
    EXPECT_EQ(json::parse(json::dump(*parsed)), parsed);
}

// Corpus folders by the fuzz target that owns them, with the loader of their files.
struct Loader {
    const char* folder;
    std::function<void(const fs::path&)> round_trip;
};

const Loader LOADERS[] = {
    {"fuzz_rain_save", chapter_save_round_trip},
    {"fuzz_campaign_save", campaign_save_round_trip},
    {"fuzz_preferences", preferences_round_trip},
    {"fuzz_json", json_round_trip},
};

std::vector<fs::path> files_in(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(CorpusSaves, EveryKeptSaveLoadsAndRoundTrips)
{
    ASSERT_TRUE(fs::is_directory(CORPUS)) << CORPUS << " is missing";
    std::size_t checked = 0;
    for (const Loader& loader : LOADERS) {
        const fs::path folder = CORPUS / loader.folder;
        ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
        const std::vector<fs::path> files = files_in(folder);
        EXPECT_FALSE(files.empty()) << folder << " holds no saves";
        for (const fs::path& file : files) {
            SCOPED_TRACE(file.string());
            loader.round_trip(file);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0u);
}

// A corpus folder without a loader here would never be checked.
TEST(CorpusSaves, EveryCorpusFolderHasItsLoader)
{
    ASSERT_TRUE(fs::is_directory(CORPUS)) << CORPUS << " is missing";
    std::size_t folders = 0;
    for (const auto& entry : fs::directory_iterator(CORPUS)) {
        if (!entry.is_directory())
            continue;
        ++folders;
        const std::string name = entry.path().filename().string();
        bool known = std::any_of(std::begin(LOADERS), std::end(LOADERS),
                                 [&](const Loader& l) { return name == l.folder; });
        EXPECT_TRUE(known) << "no loader for corpus folder " << name;
    }
    EXPECT_GT(folders, 0u);
}

} // namespace
} // namespace qm
