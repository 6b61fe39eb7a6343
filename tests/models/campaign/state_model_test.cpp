// The campaign model: gating rules, listening answers, the objective ladder, and the save's
// checks, clamps, migrations, rebuilt observations and interrupted writes.
#include "models/campaign/state_model.h"

#include "models/campaign/story.h"
#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/io/safe_file.h"
#include "engine/io/user_dir.h"

#include "models/campaign/campaign_progress.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qm {
namespace {

namespace fs = std::filesystem;
using testing_campaign::reach;
using testing_campaign::Stage;

bool recorded(const std::string& answer) { return answer.rfind("已记录", 0) == 0; }

// ---- rules ------------------------------------------------------------------------------

TEST(StateModelRules, FreshModel)
{
    StateModel s;
    EXPECT_EQ(s.objective(), "包裹没有寄件人，先打开看看");
    EXPECT_EQ(s.record_name(), "未命名");
    for (int i = -1; i <= 6; ++i)
        EXPECT_FALSE(s.puzzle_available(i)) << i;
    EXPECT_EQ(s.day, 1);
    EXPECT_EQ(s.rpm, 45);
    EXPECT_EQ(s.last_room, "counter");
    EXPECT_EQ(s.save_path, "chapter_demo.json");
}

TEST(StateModelRules, FlagCountsOnlyWhenStoredTrue)
{
    StateModel s;
    s.flags["parcel"] = false;
    EXPECT_FALSE(s.has("parcel"));
    EXPECT_FALSE(s.puzzle_available(0));
    EXPECT_TRUE(s.mark("parcel"));
    EXPECT_TRUE(s.has("parcel"));
    EXPECT_FALSE(s.mark("parcel"));
}

struct AvailabilityCase {
    const char* name;
    std::vector<const char*> flags;
    int day;
    int index;
    bool available;
};

TEST(StateModelRules, PuzzleAvailabilityChain)
{
    const AvailabilityCase cases[] = {
        {"boards need the parcel", {}, 1, 0, false},
        {"boards with the parcel", {"parcel"}, 1, 0, true},
        {"floor needs the boards", {"parcel"}, 1, 1, false},
        {"floor after the boards", {"puzzle_0"}, 1, 1, true},
        {"sleeve lock after the floor", {"puzzle_1"}, 1, 2, true},
        {"sleeve lock not from the boards", {"puzzle_0"}, 1, 2, false},
        {"drawer on day 1", {"aligned", "puzzle_2"}, 1, 3, false},
        {"drawer without alignment", {"puzzle_2"}, 2, 3, false},
        {"drawer without the sleeve lock", {"aligned"}, 2, 3, false},
        {"drawer", {"aligned", "puzzle_2"}, 2, 3, true},
        {"back door without the link", {"puzzle_3"}, 2, 4, false},
        {"back door without the drawer", {"memory_unlocked"}, 2, 4, false},
        {"back door", {"puzzle_3", "memory_unlocked"}, 2, 4, true},
        {"lift", {"puzzle_4"}, 2, 5, true},
        {"lift without the door", {"puzzle_3"}, 2, 5, false},
        {"no seventh mechanism", {"puzzle_5", "puzzle_4"}, 2, 6, false},
        {"no negative index", {"parcel"}, 2, -1, false},
    };
    for (const auto& c : cases) {
        StateModel s;
        s.day = c.day;
        for (const char* flag : c.flags)
            s.mark(flag);
        EXPECT_EQ(s.puzzle_available(c.index), c.available) << c.name;
    }
}

struct RuleCase {
    const char* name;
    Stage stage;
    std::function<void(StateModel&)> setup;
    std::function<bool(StateModel&)> rule;
    bool answer;
    std::vector<const char*> set_after; // flags that must hold after a success
};

TEST(StateModelRules, RefusalsChangeNothingAndSuccessesMark)
{
    auto none = [](StateModel&) {};
    const RuleCase cases[] = {
        {"boards before the parcel", Stage::Fresh, none, [](StateModel& s) { return s.complete_puzzle(0); }, false, {}},
        {"boards", Stage::Parcel, none, [](StateModel& s) { return s.complete_puzzle(0); }, true, {"puzzle_0"}},
        {"a solved mechanism again",
         Stage::Boards,
         none,
         [](StateModel& s) { return s.complete_puzzle(0); },
         true,
         {"puzzle_0"}},
        {"mechanism out of range", Stage::Lift, none, [](StateModel& s) { return s.complete_puzzle(6); }, false, {}},
        {"drawer opens and finds the photo",
         Stage::Aligned,
         none,
         [](StateModel& s) { return s.complete_puzzle(3); },
         true,
         {"puzzle_3", "drawer_open"}},
        {"core before the lift", Stage::BackDoor, none, [](StateModel& s) { return s.install_core(); }, false, {}},
        {"core without the link",
         Stage::Lift,
         [](StateModel& s) { s.flags.erase("memory_unlocked"); },
         [](StateModel& s) { return s.install_core(); },
         false,
         {}},
        {"core", Stage::Lift, none, [](StateModel& s) { return s.install_core(); }, true, {"core_installed"}},
        {"core twice", Stage::CoreInstalled, none, [](StateModel& s) { return s.install_core(); }, false, {}},
        {"memory detail before the core",
         Stage::Lift,
         none,
         [](StateModel& s) { return s.observe_memory("keys"); },
         false,
         {}},
        {"unknown memory detail",
         Stage::CoreInstalled,
         none,
         [](StateModel& s) { return s.observe_memory("face"); },
         false,
         {}},
        {"memory detail",
         Stage::CoreInstalled,
         none,
         [](StateModel& s) { return s.observe_memory("stool"); },
         true,
         {"memory_stool"}},
        {"memory detail twice",
         Stage::CoreInstalled,
         [](StateModel& s) { s.observe_memory("hand"); },
         [](StateModel& s) { return s.observe_memory("hand"); },
         false,
         {}},
        {"name before the memory is complete",
         Stage::MemoryStarted,
         none,
         [](StateModel& s) { return s.remember_as(0); },
         false,
         {}},
        {"name choice out of range",
         Stage::MemoryComplete,
         none,
         [](StateModel& s) { return s.remember_as(2); },
         false,
         {}},
        {"name",
         Stage::MemoryComplete,
         none,
         [](StateModel& s) { return s.remember_as(1); },
         true,
         {"memory_name_space", "memory_returned"}},
        {"name after filing", Stage::Finished, none, [](StateModel& s) { return s.remember_as(1); }, false, {}},
        {"filing before naming",
         Stage::MemoryComplete,
         none,
         [](StateModel& s) { return s.finish_chapter(); },
         false,
         {}},
        {"filing after the note is rewritten",
         Stage::Named,
         [](StateModel& s) { s.flags.erase("memory_returned"); },
         [](StateModel& s) { return s.finish_chapter(); },
         false,
         {}},
        {"filing", Stage::Named, none, [](StateModel& s) { return s.finish_chapter(); }, true, {"record_filed"}},
        {"filing twice", Stage::Finished, none, [](StateModel& s) { return s.finish_chapter(); }, false, {}},
        {"music box before the first record",
         Stage::NeedleBox,
         none,
         [](StateModel& s) { return s.match_musicbox(1); },
         false,
         {}},
        {"music box wrong answer",
         Stage::FirstRecord,
         none,
         [](StateModel& s) { return s.match_musicbox(0); },
         false,
         {}},
        {"music box",
         Stage::FirstRecord,
         none,
         [](StateModel& s) { return s.match_musicbox(1); },
         true,
         {"box_matched"}},
        {"close before the music box",
         Stage::FirstRecord,
         none,
         [](StateModel& s) { return s.close_day(); },
         false,
         {}},
        {"close", Stage::BoxMatched, none, [](StateModel& s) { return s.close_day(); }, true, {"day2"}},
        {"close on day 2", Stage::DayTwo, none, [](StateModel& s) { return s.close_day(); }, false, {}},
        {"link before the drawer",
         Stage::Aligned,
         none,
         [](StateModel& s) { return s.link_evidence("musicbox", "photo"); },
         false,
         {}},
        {"link photo with itself",
         Stage::Drawer,
         none,
         [](StateModel& s) { return s.link_evidence("photo", "photo"); },
         false,
         {}},
        {"link the wrong pair",
         Stage::Drawer,
         none,
         [](StateModel& s) { return s.link_evidence("photo", "knock"); },
         false,
         {}},
        {"link box then photo",
         Stage::Drawer,
         none,
         [](StateModel& s) { return s.link_evidence("musicbox", "photo"); },
         true,
         {"memory_unlocked"}},
        {"link photo then box",
         Stage::Drawer,
         none,
         [](StateModel& s) { return s.link_evidence("photo", "musicbox"); },
         true,
         {"memory_unlocked"}},
    };
    for (const auto& c : cases) {
        StateModel s = reach(c.stage);
        c.setup(s);
        const StateModel before = s;
        EXPECT_EQ(c.rule(s), c.answer) << c.name;
        if (!c.answer) {
            EXPECT_TRUE(s == before) << c.name << " changed the model while refusing";
        }
        for (const char* flag : c.set_after)
            EXPECT_TRUE(s.has(flag)) << c.name << " did not set " << flag;
    }
}

TEST(StateModelRules, RulesAddTheirEvidenceInOrderOfDiscovery)
{
    StateModel s = reach(Stage::Linked);
    EXPECT_EQ(s.evidence, (std::vector<std::string>{"pause", "musicbox", "knock", "response", "photo", "memory"}));
    EXPECT_TRUE(s.link_evidence("musicbox", "photo"));
    EXPECT_EQ(s.evidence.size(), 6u) << "linking again lists nothing new";
}

TEST(StateModelRules, NamingReplacesTheEarlierName)
{
    StateModel s = reach(Stage::MemoryComplete);
    ASSERT_TRUE(s.remember_as(0));
    EXPECT_EQ(s.record_name(), "等一等");
    ASSERT_TRUE(s.remember_as(1));
    EXPECT_EQ(s.record_name(), "空拍");
    EXPECT_FALSE(s.has("memory_name_wait"));
    EXPECT_TRUE(s.has("memory_name_space"));
    // The keepsake note rewritten, then named again.
    s.flags.erase("memory_returned");
    ASSERT_TRUE(s.remember_as(0));
    EXPECT_EQ(s.record_name(), "等一等");
    EXPECT_FALSE(s.has("memory_name_space"));
    ASSERT_TRUE(s.finish_chapter());
    EXPECT_FALSE(s.remember_as(1));
    EXPECT_EQ(s.record_name(), "等一等");
}

TEST(StateModelRules, EvidenceIsListedOnceWithItsObservation)
{
    struct Case {
        const char* id;
        const char* replay;
    };
    const Case cases[] = {{"pause", "a_clean"},    {"musicbox", "memory"}, {"knock", "b_rain"},
                          {"response", "combo_1"}, {"photo", ""},          {"memory", ""}};
    StateModel s;
    for (const auto& c : cases) {
        ASSERT_TRUE(s.add_evidence(c.id));
        const auto* observation = s.observations.find(c.id);
        ASSERT_NE(observation, nullptr) << c.id;
        EXPECT_EQ(observation->title, Story::evidence(c.id)->title);
        EXPECT_EQ(observation->body, Story::evidence(c.id)->body);
        EXPECT_EQ(observation->replay, c.replay) << c.id;
        EXPECT_FALSE(s.add_evidence(c.id)) << c.id;
    }
    EXPECT_TRUE(s.add_evidence("old_clue"));
    EXPECT_FALSE(s.observations.contains("old_clue")) << "the table does not know it";
    EXPECT_EQ(s.evidence.back(), "old_clue");
    EXPECT_EQ(s.observations.keys(),
              (std::vector<std::string>{"pause", "musicbox", "knock", "response", "photo", "memory"}));
}

TEST(StateModelRules, ObserveReplacesInPlace)
{
    StateModel s;
    s.observe("first_habit", "留下来的位置", "旧的");
    s.observe("puzzle_0", "暗格里的留样", "录音");
    s.observe("first_habit", "留下来的位置", "新的", "a_clean");
    EXPECT_EQ(s.observations.keys(), (std::vector<std::string>{"first_habit", "puzzle_0"}));
    EXPECT_EQ(s.observations.find("first_habit")->body, "新的");
    EXPECT_EQ(s.observations.find("first_habit")->replay, "a_clean");
}

struct FragmentCase {
    const char* name;
    Stage stage;
    std::function<void(StateModel&)> setup;
    const char* record;
    double seconds;
    const char* answer;
    const char* flag; // marked on success, else nullptr
};

TEST(StateModelRules, SaveFragmentAnswers)
{
    auto none = [](StateModel&) {};
    auto ready_a = [](StateModel& s) {
        s.mark("sleeve");
        s.rpm = 33;
        s.needle = 1;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FragmentCase cases[] = {
        {"too short even when ready", Stage::NeedleBox, ready_a, "a", 5.99, "再听一会儿，这段还没放完", nullptr},
        {"not a number is not heard", Stage::NeedleBox, ready_a, "a", nan, "再听一会儿，这段还没放完", nullptr},
        {"wrong speed", Stage::NeedleBox,
         [](StateModel& s) {
             s.mark("sleeve");
             s.needle = 1;
         },
         "a", 6.0, "还是有杂音，看看封套和唱针盒上的提示", nullptr},
        {"coarse needle", Stage::NeedleBox,
         [](StateModel& s) {
             s.mark("sleeve");
             s.rpm = 33;
         },
         "a", 6.0, "还是有杂音，看看封套和唱针盒上的提示", nullptr},
        {"sleeve not read", Stage::NeedleBox,
         [](StateModel& s) {
             s.rpm = 33;
             s.needle = 1;
         },
         "a", 6.0, "还是有杂音，看看封套和唱针盒上的提示", nullptr},
        {"first record", Stage::NeedleBox, ready_a, "a", 6.0, "已记录：第四拍后空了两拍，曲子才继续", "a_repaired"},
        {"first record again", Stage::FirstRecord, none, "a", 9.0, "已记录：第四拍后空了两拍，曲子才继续",
         "a_repaired"},
        {"second record on day 1", Stage::BoxMatched, [](StateModel& s) { s.environment = true; }, "b", 6.0,
         "先把第一张唱片听明白", nullptr},
        {"second record plain", Stage::DayTwo, none, "b", 6.0, "雨里好像还有别的声音，换成环境声试试", nullptr},
        {"second record with surroundings", Stage::DayTwo, [](StateModel& s) { s.environment = true; }, "b", 6.0,
         "已记录：两短一长，有人在敲桌沿", "knock_found"},
        {"unknown record", Stage::Knock, none, "x", 6.0, "这张唱片还读不了", nullptr},
        {"unknown record on day 1", Stage::Fresh, none, "c", 6.0, "这张唱片还读不了", nullptr},
        {"comparison on day 1", Stage::BoxMatched, [](StateModel& s) { s.offset = 1; }, "compare", 6.0,
         "先分别记下两张唱片里的线索，再放在一起听", nullptr},
        {"comparison without the knock", Stage::DayTwo, [](StateModel& s) { s.offset = 1; }, "compare", 6.0,
         "先分别记下两张唱片里的线索，再放在一起听", nullptr},
        {"comparison off by one", Stage::Knock, [](StateModel& s) { s.offset = 2; }, "compare", 6.0,
         "还没对上，挪一拍再听听", nullptr},
        {"comparison at zero", Stage::Knock, none, "compare", 6.0, "还没对上，挪一拍再听听", nullptr},
        {"comparison", Stage::Knock, [](StateModel& s) { s.offset = 1; }, "compare", 6.0,
         "已记录：这三下刚好接住空拍，像是在回答谁", "aligned"},
    };
    for (const auto& c : cases) {
        StateModel s = reach(c.stage);
        c.setup(s);
        const StateModel before = s;
        EXPECT_EQ(s.save_fragment(c.record, c.seconds), c.answer) << c.name;
        if (c.flag) {
            EXPECT_TRUE(s.has(c.flag)) << c.name;
        } else {
            EXPECT_TRUE(s == before) << c.name << " changed the model while refusing";
        }
    }
}

TEST(StateModelRules, RepeatedSuccessAddsNothing)
{
    StateModel s = reach(Stage::Aligned);
    const StateModel before = s;
    EXPECT_TRUE(recorded(s.save_fragment("a", 6.0)));
    EXPECT_TRUE(recorded(s.save_fragment("b", 6.0)));
    EXPECT_TRUE(recorded(s.save_fragment("compare", 6.0)));
    EXPECT_TRUE(s == before);
}

struct ObjectiveCase {
    const char* name;
    Stage stage;
    std::function<void(StateModel&)> setup;
    const char* line;
};

TEST(StateModelRules, ObjectiveLadder)
{
    auto none = [](StateModel&) {};
    const ObjectiveCase cases[] = {
        {"fresh", Stage::Fresh, none, "包裹没有寄件人，先打开看看"},
        {"parcel open", Stage::Parcel, none, "柜台后的木板有道缝，敲敲看"},
        {"boards solved", Stage::Boards, none, "录音里有脚步声，去档案角看看旧地板"},
        {"floor solved", Stage::Floor, none, "拿圆片去工作台，试试封套上的锁扣"},
        {"sleeve lock open", Stage::SleeveLock, none, "先看看柜台上的委托，找找合适的工具"},
        {"needle replaced", Stage::NeedleBox, none, "看看封套和唱针盒，找出合适的读法"},
        {"first record", Stage::FirstRecord, none, "档案角的音乐盒，会不会也有这个停顿"},
        {"music box matched", Stage::BoxMatched, none, "今天的线索整理好了，可以收店了"},
        {"day two", Stage::DayTwo, none, "第二张唱片里除了雨，还藏着什么"},
        {"knock found", Stage::Knock, none, "把两张唱片放在一起，让敲击落进停顿"},
        {"aligned", Stage::Aligned, none, "照着录音里的动作，试着打开旧抽屉"},
        {"drawer open", Stage::Drawer, none, "把照片和熟悉的旧物放进证据册比较"},
        {"aligned with the drawer flag lost", Stage::Drawer, [](StateModel& s) { s.flags.erase("drawer_open"); },
         "照着录音里的动作，试着打开旧抽屉"},
        {"linked", Stage::Linked, none, "去档案角后室，让铃声替你留住门"},
        {"back door", Stage::BackDoor, none, "乘后室的升降机，把上层的旧机芯带回来"},
        {"lift", Stage::Lift, none, "机芯带回来了，把它装进档案角的音乐盒"},
        {"core installed", Stage::CoreInstalled, none, "转动音乐盒的发条，听听接下来的旋律"},
        {"memory opened", Stage::MemoryStarted, none, "回到音乐盒旁，看看那段回忆里还剩下什么"},
        {"memory opened without the core", Stage::Lift, [](StateModel& s) { s.mark("memory_started"); },
         "机芯带回来了，把它装进档案角的音乐盒"},
        {"named", Stage::Named, none, "回到音乐盒旁，把第一张唱片放回封套"},
        {"finished", Stage::Finished, none, "这张唱片先放好，剩下的以后再听"},
        {"needle box alone", Stage::Fresh, [](StateModel& s) { s.mark("needle_box"); },
         "看看封套和唱针盒，找出合适的读法"},
    };
    for (const auto& c : cases) {
        StateModel s = reach(c.stage);
        c.setup(s);
        EXPECT_EQ(s.objective(), c.line) << c.name;
    }
}

// ---- save and load ----------------------------------------------------------------------

class StateModelSave : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(std::getenv("XDG_DATA_HOME")) / UserDir::GAME_FOLDER;
        fs::create_directories(folder);
        Log::set_sink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::Warning)
                logged.emplace_back(line);
        });
    }
    void TearDown() override
    {
        SafeFile::set_cut_hook({});
        Log::set_sink({});
    }

    fs::path file(const std::string& name) const { return folder / name; }
    void put(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(SafeFile::write(file(name), text).ok);
    }
    std::string bytes(const std::string& name) const
    {
        std::string out;
        return SafeFile::read(file(name), out) ? out : std::string("<missing>");
    }
    // Loads one file text into a fresh model.
    StateModel loaded(const std::string& text)
    {
        put("case.json", text);
        StateModel s;
        EXPECT_TRUE(s.load_game("case.json")) << text;
        return s;
    }

    fs::path folder;
    std::vector<std::string> logged;
};

// A full campaign with the findings, notes and listening progress in an order that is
// neither alphabetical nor the order of the tables.
StateModel full_campaign()
{
    StateModel s = reach(Stage::Named);
    s.observe("puzzle_3", "抽屉里的照片", Story::reward_note(3));
    s.observe("first_habit", "留下来的位置", "擦干净的空位");
    s.observe("puzzle_0", "暗格里的留样", Story::reward_note(0), "");
    s.observe("puzzle_1", "脚步的终点", Story::reward_note(1), "lab_route");
    s.auditions.set("compare:1:true", {6.0, 6.0});
    s.auditions.set("a:45:0:false", {2.5, 1.75});
    s.auditions.set("b:true", {6.0, 3.25});
    s.hints_used = 3;
    s.muted = true;
    s.last_room = "archive";
    s.flags["ledger_1"] = true;
    return s;
}

TEST_F(StateModelSave, RoundTripKeepsEveryFieldAndItsOrder)
{
    StateModel s = full_campaign();
    ASSERT_TRUE(s.save_game());
    StateModel back;
    ASSERT_TRUE(back.load_game());
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.evidence, s.evidence);
    EXPECT_EQ(back.observations.keys(), s.observations.keys());
    EXPECT_EQ(back.auditions.keys(), (std::vector<std::string>{"compare:1:true", "a:45:0:false", "b:true"}));
    EXPECT_TRUE(logged.empty());

    StateModel filed = reach(Stage::Finished);
    ASSERT_TRUE(filed.save_game());
    ASSERT_TRUE(back.load_game());
    EXPECT_TRUE(back.finished);
    EXPECT_TRUE(back == filed);
}

TEST_F(StateModelSave, FileIsOneCompactObjectWithVersionFour)
{
    ASSERT_TRUE(full_campaign().save_game());
    std::string text = bytes("chapter_demo.json");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto parsed = json::parse_object(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["version"], 4);
    EXPECT_EQ((*parsed)["room"], "archive");
    EXPECT_TRUE((*parsed)["observations"].is_object());
    // Nothing else is left in the folder: no backup, no temporary file.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"chapter_demo.json"}));
}

TEST_F(StateModelSave, PathsResolveInsideTheDataFolder)
{
    StateModel s = reach(Stage::Boards);
    s.save_path = "qa_campaign.json";
    fs::remove_all(folder); // the folder is made on first write
    ASSERT_TRUE(s.save_game());
    EXPECT_TRUE(fs::is_regular_file(file("qa_campaign.json")));
    EXPECT_FALSE(fs::exists(file("chapter_demo.json")));

    ASSERT_TRUE(s.save_game("rebuild_preview_campaign.json"));
    EXPECT_TRUE(fs::is_regular_file(file("rebuild_preview_campaign.json")));

    fs::path absolute = fs::path(std::getenv("XDG_DATA_HOME")) / "elsewhere.json";
    ASSERT_TRUE(s.save_game(absolute.string()));
    StateModel back;
    back.save_path = "qa_campaign.json";
    ASSERT_TRUE(back.load_game(absolute.string()));
    EXPECT_TRUE(back.has("puzzle_0"));
    EXPECT_EQ(back.save_path, "qa_campaign.json") << "the path is not part of the save";
    EXPECT_EQ(StateModel::resolve("chapter_demo.json"), file("chapter_demo.json"));
    EXPECT_EQ(StateModel::resolve(absolute.string()), absolute);
}

TEST_F(StateModelSave, RejectedFilesLeaveModelAndFileUntouched)
{
    const char* cases[] = {
        "",
        "not json",
        "[1, 2]",
        "\"a text\"",
        "{}",
        R"({"version": 4.5})",
        R"({"version": 5})",
        R"({"version": 0})",
        R"({"version": -4})",
        R"({"version": "4"})",
        R"({"version": true})",
        R"({"version": null})",
        R"({"version": 1e300})",
        R"({"version": 4, "day": "2"})",
        R"({"version": 4, "day": null})",
        R"({"version": 4, "flags": ["parcel"]})",
        R"({"version": 4, "flags": {"parcel": 1}})",
        R"({"version": 4, "flags": {"parcel": true, "sleeve": "true"}})",
        R"({"version": 4, "evidence": {"pause": true}})",
        R"({"version": 4, "evidence": ["pause", 3]})",
        R"({"version": 4, "rpm": "33"})",
        R"({"version": 4, "needle": true})",
        R"({"version": 4, "offset": [1]})",
        R"({"version": 4, "environment": 1})",
        R"({"version": 4, "hints_used": "3"})",
        R"({"version": 4, "muted": "no"})",
        R"({"version": 4, "finished": 0})",
        R"({"version": 4, "observations": []})",
        R"({"version": 4, "observations": {"pause": "空下来的两拍"}})",
        R"({"version": 4, "observations": {"pause": {"title": 5}}})",
        R"({"version": 4, "observations": {"pause": {"title": "t", "replay": null}}})",
        R"({"version": 4, "auditions": [1]})",
        R"({"version": 4, "auditions": {"b:true": 6}})",
        R"({"version": 4, "auditions": {"b:true": {"seconds": "6"}}})",
        R"({"version": 4, "auditions": {"b:true": {"seconds": 6, "position": false}}})",
        R"({"version": 4, "day": 2, "flags": {"parcel": true)",
    };
    for (const char* text : cases) {
        put("chapter_demo.json", text);
        StateModel s = full_campaign();
        const StateModel before = s;
        EXPECT_FALSE(s.load_game()) << text;
        EXPECT_TRUE(s == before) << text;
        EXPECT_EQ(bytes("chapter_demo.json"), text);
    }
    fs::remove(file("chapter_demo.json"));
    StateModel s = full_campaign();
    EXPECT_FALSE(s.load_game()) << "a missing file";
    EXPECT_TRUE(s == full_campaign());
}

TEST_F(StateModelSave, VersionsOneToFourAreAccepted)
{
    for (const char* version : {"1", "2", "3", "4", "4.0", "2.0"}) {
        StateModel s = loaded(std::string(R"({"version": )") + version + R"(, "day": 2})");
        EXPECT_EQ(s.day, 2) << version;
    }
    StateModel bare = loaded(R"({"version": 4})");
    EXPECT_TRUE(bare == StateModel{}) << "absent keys take their defaults";
}

struct ClampCase {
    const char* entry; // one member of the file
    std::function<bool(const StateModel&)> holds;
};

TEST_F(StateModelSave, LoadClampsNumbersAndRooms)
{
    const ClampCase cases[] = {
        {R"("day": 7)", [](const StateModel& s) { return s.day == 2; }},
        {R"("day": 0)", [](const StateModel& s) { return s.day == 1; }},
        {R"("day": 1.9)", [](const StateModel& s) { return s.day == 1; }},
        {R"("day": 2.5)", [](const StateModel& s) { return s.day == 2; }},
        {R"("day": 1e300)", [](const StateModel& s) { return s.day == 2; }},
        {R"("day": -1e300)", [](const StateModel& s) { return s.day == 1; }},
        {R"("rpm": 40)", [](const StateModel& s) { return s.rpm == 45; }},
        {R"("rpm": 33)", [](const StateModel& s) { return s.rpm == 33; }},
        {R"("rpm": 33.0)", [](const StateModel& s) { return s.rpm == 33; }},
        {R"("rpm": 33.9)", [](const StateModel& s) { return s.rpm == 33; }},
        {R"("rpm": 1e300)", [](const StateModel& s) { return s.rpm == 45; }},
        {R"("needle": 3)", [](const StateModel& s) { return s.needle == 1; }},
        {R"("needle": -2)", [](const StateModel& s) { return s.needle == 0; }},
        {R"("needle": 0.7)", [](const StateModel& s) { return s.needle == 0; }},
        {R"("offset": -7)", [](const StateModel& s) { return s.offset == -2; }},
        {R"("offset": 1e300)", [](const StateModel& s) { return s.offset == 2; }},
        {R"("offset": 1.5)", [](const StateModel& s) { return s.offset == 1; }},
        {R"("offset": -1.5)", [](const StateModel& s) { return s.offset == -1; }},
        {R"("hints_used": -5)", [](const StateModel& s) { return s.hints_used == 0; }},
        {R"("hints_used": 12.9)", [](const StateModel& s) { return s.hints_used == 12; }},
        {R"("hints_used": 9999)", [](const StateModel& s) { return s.hints_used == 9999; }},
        {R"("hints_used": 10000)", [](const StateModel& s) { return s.hints_used == 9999; }},
        {R"("hints_used": 1e300)", [](const StateModel& s) { return s.hints_used == 9999; }},
        {R"("hints_used": 18446744073709551615)", [](const StateModel& s) { return s.hints_used == 9999; }},
        {R"("room": "memory")", [](const StateModel& s) { return s.last_room == "counter"; }},
        {R"("room": "archive")", [](const StateModel& s) { return s.last_room == "archive"; }},
        {R"("room": "workbench")", [](const StateModel& s) { return s.last_room == "workbench"; }},
        {R"("room": 5)", [](const StateModel& s) { return s.last_room == "counter"; }},
        {R"("room": null)", [](const StateModel& s) { return s.last_room == "counter"; }},
        {R"("room": ["archive"])", [](const StateModel& s) { return s.last_room == "counter"; }},
        {R"("room": [[[[["archive"]]]]])", [](const StateModel& s) { return s.last_room == "counter"; }},
        {R"("room": {"name": "archive"})", [](const StateModel& s) { return s.last_room == "counter"; }},
        {R"("auditions": {"b:true": {"seconds": 9, "position": -1}})",
         [](const StateModel& s) {
             return s.auditions.find("b:true") && *s.auditions.find("b:true") == StateModel::Audition{6.0, 0.0};
         }},
        {R"("auditions": {"a:33:1:true": {"position": 2.5}})",
         [](const StateModel& s) {
             return s.auditions.find("a:33:1:true") &&
                    *s.auditions.find("a:33:1:true") == StateModel::Audition{0.0, 2.5};
         }},
        {R"("auditions": {"compare:1:true": {"seconds": 1e300, "position": 6.5}})",
         [](const StateModel& s) {
             return *s.auditions.find("compare:1:true") == StateModel::Audition{6.0, 6.0};
         }},
        {R"("evidence": ["knock", "pause", "knock"])",
         [](const StateModel& s) {
             return s.evidence == std::vector<std::string>{"knock", "pause"};
         }},
        {R"("observations": {"first_habit": {"body": "擦干净的空位"}})",
         [](const StateModel& s) {
             return *s.observations.find("first_habit") == StateModel::Observation{"", "擦干净的空位", ""};
         }},
        {R"("flags": {"parcel": false, "puzzle_0": true})",
         [](const StateModel& s) { return !s.has("parcel") && s.has("puzzle_0") && s.flags.count("parcel"); }},
    };
    for (const auto& c : cases) {
        StateModel s = loaded(std::string(R"({"version": 4, )") + c.entry + "}");
        EXPECT_TRUE(c.holds(s)) << c.entry;
    }
}

struct MigrationCase {
    const char* name;
    int version;
    bool finished;
    bool unlocked;
    bool lift;
    bool core;
    bool core_after;
    bool finished_after;
};

TEST_F(StateModelSave, MigrationsKeepTheMemoryGateHonest)
{
    const MigrationCase cases[] = {
        {"version 2 finished before the core was a step", 2, true, true, true, false, true, true},
        {"version 1 finished before the core was a step", 1, true, true, true, false, true, true},
        {"version 2 unfinished gets no core", 2, false, true, true, false, false, false},
        {"version 2 finished without the link", 2, true, false, true, false, false, false},
        {"version 3 finished without the core", 3, true, true, true, false, false, false},
        {"version 4 finished without the core", 4, true, true, true, false, false, false},
        {"version 4 finished with the core", 4, true, true, true, true, true, true},
        {"version 4 core without the lift", 4, false, true, false, true, false, false},
        {"version 4 core and finished without the link", 4, true, false, true, true, false, false},
        {"version 1 finished without the lift", 1, true, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        Json flags = Json::object();
        for (int i = 0; i < 5; ++i)
            flags["puzzle_" + std::to_string(i)] = true;
        if (c.lift)
            flags["puzzle_5"] = true;
        if (c.unlocked)
            flags["memory_unlocked"] = true;
        if (c.core)
            flags["core_installed"] = true;
        flags["memory_keys"] = true;
        Json file = {{"version", c.version}, {"finished", c.finished}, {"flags", flags}};
        StateModel s = loaded(json::dump(file));
        EXPECT_EQ(s.has("core_installed"), c.core_after) << c.name;
        EXPECT_EQ(s.finished, c.finished_after) << c.name;
        EXPECT_TRUE(!s.has("core_installed") || (s.has("memory_unlocked") && s.all_puzzles_complete())) << c.name;
        EXPECT_TRUE(!s.finished || s.can_remember()) << c.name;
    }
}

TEST_F(StateModelSave, LoadRebuildsMissingEvidenceObservations)
{
    StateModel s = loaded(R"({"version": 4,
        "evidence": ["knock", "old_clue", "musicbox", "pause"],
        "observations": {"first_habit": {"title": "留下来的位置", "body": "b", "replay": ""},
                         "pause": {"title": "旧的标题", "body": "旧的正文", "replay": ""}}})");
    EXPECT_EQ(s.observations.keys(), (std::vector<std::string>{"first_habit", "pause", "knock", "musicbox"}));
    EXPECT_EQ(s.observations.find("knock")->replay, "b_rain");
    EXPECT_EQ(s.observations.find("knock")->title, "雨里的三下敲击");
    EXPECT_EQ(s.observations.find("knock")->body, Story::evidence("knock")->body);
    EXPECT_EQ(s.observations.find("musicbox")->replay, "memory");
    EXPECT_EQ(s.observations.find("pause")->title, "旧的标题") << "a stored observation is kept as it is";
    EXPECT_FALSE(s.observations.contains("old_clue"));
}

TEST_F(StateModelSave, InterruptedSaveLeavesThePreviousSaveWhole)
{
    const SafeFile::Step steps[] = {SafeFile::Step::WriteTemp, SafeFile::Step::SyncTemp, SafeFile::Step::Rename};
    for (SafeFile::Step cut_at : steps) {
        StateModel previous = reach(Stage::DayTwo);
        ASSERT_TRUE(previous.save_game());
        const std::string previous_bytes = bytes("chapter_demo.json");

        StateModel next = full_campaign();
        logged.clear();
        SafeFile::set_cut_hook([cut_at](SafeFile::Step step) { return step != cut_at; });
        EXPECT_FALSE(next.save_game());
        SafeFile::set_cut_hook({});
        EXPECT_EQ(logged.size(), 1u);
        EXPECT_EQ(bytes("chapter_demo.json"), previous_bytes);
        StateModel back;
        ASSERT_TRUE(back.load_game());
        EXPECT_TRUE(back == previous);
        EXPECT_FALSE(fs::exists(file("chapter_demo.json.tmp")));
        // The next save goes through.
        ASSERT_TRUE(next.save_game());
        ASSERT_TRUE(back.load_game());
        EXPECT_TRUE(back == next);
        fs::remove(file("chapter_demo.json"));
    }
}

TEST_F(StateModelSave, FailedSaveAnswersFalseWithOneLine)
{
    fs::path missing_folder = fs::path(std::getenv("XDG_DATA_HOME")) / "no such folder" / "save.json";
    fs::create_directories(file("a folder.json"));
    StateModel s = full_campaign();
    const std::string targets[] = {missing_folder.string(), "a folder.json"};
    for (const std::string& target : targets) {
        logged.clear();
        EXPECT_FALSE(s.save_game(target)) << target;
        ASSERT_EQ(logged.size(), 1u) << target;
        EXPECT_NE(logged[0].find("campaign save failed"), std::string::npos) << logged[0];
    }
    EXPECT_FALSE(fs::exists(missing_folder.parent_path()));
    EXPECT_TRUE(fs::is_directory(file("a folder.json")));
    EXPECT_FALSE(fs::exists(file("a folder.json.tmp"))) << "a failed write leaves no temporary file";
}

// A value nested far deeper than any save (a 200 KB file under "room", or elsewhere) is
// refused with the loader's one line: the title's probe and continue go on.
TEST_F(StateModelSave, DeeplyNestedValuesAreRefusedWithOneLine)
{
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string texts[] = {
        R"({"version": 4, "room": )" + deep + "}",
        R"({"version": 4, "room": "archive", "flags": {"parcel": )" + deep + "}}",
        R"({"version": 4, "observations": {"pause": {"title": )" + deep + "}}}",
        deep,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 60));
        put("chapter_demo.json", text);
        StateModel s = full_campaign();
        logged.clear();
        EXPECT_FALSE(s.load_game());
        EXPECT_TRUE(s == full_campaign());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("not a valid campaign save"), std::string::npos) << logged[0];
        EXPECT_EQ(bytes("chapter_demo.json"), text);
    }
}

// A save that is there but cannot be read gets one line saying why, and the next save moves
// it aside instead of replacing it.
TEST_F(StateModelSave, UnreadableSaveIsKeptAside)
{
    StateModel previous = reach(Stage::DayTwo);
    ASSERT_TRUE(previous.save_game());
    fs::resize_file(file("chapter_demo.json"), StateModel::SAVE_MAX_BYTES + 1);
    logged.clear();
    StateModel s;
    EXPECT_FALSE(s.load_game());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("over the size cap"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(file("chapter_demo.json").string()), std::string::npos) << logged[0];

    logged.clear();
    StateModel next = full_campaign();
    ASSERT_TRUE(next.save_game());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(file("chapter_demo.json.unreadable").string()), std::string::npos) << logged[0];
    EXPECT_EQ(fs::file_size(file("chapter_demo.json.unreadable")), StateModel::SAVE_MAX_BYTES + 1);
    StateModel back;
    ASSERT_TRUE(back.load_game());
    EXPECT_TRUE(back == next);
}

// Links planted at the temporary name save after save never carry a write outside the data
// folder.
TEST_F(StateModelSave, LinkAtTheTemporaryNameIsNeverWrittenThrough)
{
    const fs::path outside = folder.parent_path().parent_path() / ("qm-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    struct Remove {
        fs::path p;
        ~Remove() { fs::remove_all(p); }
    } cleanup{outside};
    {
        std::ofstream(outside / "victim") << "outside";
    }
    StateModel s = full_campaign();
    for (int i = 0; i < 100; ++i) {
        fs::remove(file("chapter_demo.json.tmp"));
        fs::create_symlink(i % 2 ? outside / "victim" : outside / ("new " + std::to_string(i)),
                           file("chapter_demo.json.tmp"));
        s.hints_used = i;
        ASSERT_TRUE(s.save_game()) << i;
        StateModel back;
        ASSERT_TRUE(back.load_game());
        EXPECT_EQ(back.hints_used, i);
    }
    std::string victim;
    ASSERT_TRUE(SafeFile::read(outside / "victim", victim));
    EXPECT_EQ(victim, "outside");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

// Without a data folder the line names why.
TEST_F(StateModelSave, NoDataFolderNamesTheCause)
{
    const std::string xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const std::string saved_home = home ? home : "";
    setenv("XDG_DATA_HOME", "relative/data", 1);
    unsetenv("HOME");
    logged.clear();
    EXPECT_FALSE(full_campaign().save_game());
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("XDG_DATA_HOME is a relative path"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("HOME is unset"), std::string::npos) << logged[0];
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(StateModelSave, SaveWritesSaneListeningProgress)
{
    StateModel s;
    s.auditions.set("b:true", {std::numeric_limits<double>::quiet_NaN(), 7.0});
    ASSERT_TRUE(s.save_game());
    StateModel back;
    ASSERT_TRUE(back.load_game()) << bytes("chapter_demo.json");
    EXPECT_EQ(*back.auditions.find("b:true"), (StateModel::Audition{0.0, 6.0}));
}

} // namespace
} // namespace qm
