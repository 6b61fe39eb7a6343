// The overload walk on a headless game started the game's way: its fixture save holds exactly
// the first record's flags and a fresh overload chapter the save's rule accepts; the walk
// runs by mouse and by touch to its closing line and leaves its save at the sent box; a
// check failing at the reload leaves no closing line and exit code 1.
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "models/late/overload.h"
#include "run/game_run.h"
#include "services/sound_system.h"
#include "walkthrough/overload_qa.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
constexpr double STEP_S = 1.0 / 60.0;
constexpr double WALK_LIMIT_S = 240.0; // game time, well past the walk's length

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> flags_of(const Json& save)
{
    std::set<std::string> set;
    for (const auto& [id, value] : save["flags"].items())
        if (value == true)
            set.insert(id);
    return set;
}

class OverloadWalk : public ::testing::Test {
public:
    void TearDown() override
    {
        run.reset();
        UserDir::set_subfolder("");
        Os::set_command_line(std::vector<std::string>{});
    }

    void open(std::vector<std::string> args, bool walks)
    {
        AppOptions options;
        options.headless = true;
        options.data_dir = QM_TEST_DATA_DIR;
        run = std::make_unique<GameRun>(options, std::move(args), walks);
        host = &run->start_host();
        app = &run->app();
    }

    // Frames until the run quits (true) or `seconds` of game time pass; `each` runs after
    // every frame.
    bool run_until_quit(double seconds, const std::function<void()>& each = nullptr)
    {
        for (int i = 0; i < static_cast<int>(seconds / STEP_S); ++i) {
            if (!run->frame(STEP_S))
                return true;
            if (each)
                each();
        }
        return false;
    }

    // The walk's save as it lies in its data folder.
    Json fixture_save() const
    {
        auto folder = UserDir::path();
        if (!folder)
            return Json();
        return json::parse(read_text(*folder / OverloadQa::FIXTURE_FILE)).value_or(Json());
    }

    std::unique_ptr<GameRun> run;
    Main* host = nullptr;
    App* app = nullptr;
};

TEST_F(OverloadWalk, FixtureSaveHoldsExactlyItsFlagsAndAFreshOverloadTheRuleAccepts)
{
    open({}, false);
    run->frame(STEP_S);
    // A chapter already running: it keeps its progress and falls silent before it goes.
    host->rain = std::make_unique<RainChapter>(*host);
    host->rain->model.path = "earlier_chapter.json";
    host->rain->model.flags["lifted"] = true;
    host->rain_active = true;
    host->audio->play_record("memory");
    ASSERT_TRUE(host->audio->record_player().is_playing());

    RainChapter* chapter = OverloadQa::install_fixture(*host);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(host->rain.get(), chapter);
    EXPECT_TRUE(host->rain_active);
    EXPECT_TRUE(host->started);
    EXPECT_FALSE(host->audio->record_player().is_playing());
    EXPECT_TRUE(fs::exists(*UserDir::path() / "earlier_chapter.json"));

    Json save = fixture_save();
    ASSERT_TRUE(save.is_object());
    EXPECT_TRUE(RainState::valid(save));
    ASSERT_TRUE(save.contains("overload"));
    EXPECT_TRUE(Overload::valid(save["overload"]));
    EXPECT_EQ(save["overload"]["stage"], "arrival");
    std::set<std::string> expected(OverloadQa::FIXTURE_FLAGS.begin(), OverloadQa::FIXTURE_FLAGS.end());
    EXPECT_EQ(flags_of(save), expected);
    EXPECT_EQ(save["flags"].size(), expected.size());
}

TEST_F(OverloadWalk, RunsToItsClosingLineByMouseAndByTouchAndLeavesTheBoxSent)
{
    struct Case {
        std::vector<std::string> args;
        const char* touch;
        bool muted;
    } cases[] = {
        {{"--overload-qa"}, "false", false},
        {{"--overload-qa", "--touch", "--silent"}, "true", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touch);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        open(c.args, true);
        bool quit = run_until_quit(WALK_LIMIT_S);
        bool muted = host->audio && host->audio->muted;
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(quit);
        EXPECT_EQ(app->exit_code(), 0) << err;
        EXPECT_EQ(err.find("RAIN_QA: "), std::string::npos) << err;
        EXPECT_EQ(err.find("QA FAILED: "), std::string::npos) << err;
        EXPECT_EQ(muted, c.muted);
        // The phone layout's window leaves the walk's frames unpaced.
        EXPECT_FALSE(app->vsync());
        EXPECT_EQ(app->fps_cap(), 0);

        std::vector<std::string> closing;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(OverloadQa::CLOSING))
                closing.push_back(line);
        ASSERT_EQ(closing.size(), 1u) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
        EXPECT_TRUE(closing[0].ends_with(std::string(" checks, touch=") + c.touch)) << closing[0];
        // Every click counts a check of its own.
        int clicks = 0;
        for (std::size_t at = out.find("QA_CLICK "); at != std::string::npos; at = out.find("QA_CLICK ", at + 1))
            ++clicks;
        int counted = std::stoi(closing[0].substr(std::string(OverloadQa::CLOSING).size()));
        EXPECT_GT(counted, clicks);

        Json save = fixture_save();
        ASSERT_TRUE(save.is_object());
        EXPECT_TRUE(RainState::valid(save));
        EXPECT_EQ(save["overload"]["stage"], "waiting");
        EXPECT_EQ(save["overload"]["routes"], Json::array({0, 1, 1, 1, 1, 1}));
        EXPECT_EQ(save["overload"]["tried_stop"], true);
        std::set<std::string> flags = flags_of(save);
        EXPECT_TRUE(flags.count("filed"));
        EXPECT_TRUE(flags.count("overload_recorded"));
        for (const char* flag : OverloadQa::FIXTURE_FLAGS)
            EXPECT_TRUE(flags.count(flag)) << flag;
        run.reset();
        UserDir::set_subfolder("");
    }
}

TEST_F(OverloadWalk, AFailedReloadCheckLeavesNoClosingLine)
{
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    open({"--overload-qa"}, true);
    // Once the box is sent, the first record's filing goes missing from the save.
    bool tampered = false;
    bool quit = run_until_quit(WALK_LIMIT_S, [&] {
        if (!tampered && host->rain && host->rain->model.overload.stage == "waiting") {
            host->rain->model.flags.erase("filed");
            host->rain->model.save();
            tampered = true;
        }
    });
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(tampered);
    EXPECT_TRUE(quit);
    EXPECT_EQ(app->exit_code(), 1);
    EXPECT_EQ(err, "RAIN_QA: First-chapter archive remains intact\n");
    EXPECT_EQ(out.find(OverloadQa::CLOSING), std::string::npos);
}

} // namespace
} // namespace qm
