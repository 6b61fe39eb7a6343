// The memory climax: its stage flow, refusals, saved form and knock alignment.
#include "models/late/climax.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qm {
namespace {

const std::string OLD_MESSAGE = "上一次的提示";

// Every rule of a full play, in order; each one moves the model by one step.
std::vector<std::function<void(Climax&)>> full_play()
{
    std::vector<std::function<void(Climax&)>> steps;
    for (int id : Climax::ORDER) {
        steps.push_back([id](Climax& c) { c.listen(id); });
        steps.push_back([id](Climax& c) { EXPECT_TRUE(c.remember(id, id)); });
    }
    for (int slot = 0; slot < Climax::SLOTS; ++slot)
        steps.push_back([slot](Climax& c) { EXPECT_TRUE(c.place(Climax::ORDER[slot], slot)); });
    steps.push_back([](Climax& c) { EXPECT_TRUE(c.splice()); });
    steps.push_back([](Climax& c) { c.shift_track(1, -2); });
    steps.push_back([](Climax& c) { c.shift_track(2, 11); });
    steps.push_back([](Climax& c) { EXPECT_TRUE(c.combine()); });
    steps.push_back([](Climax& c) { c.reach_heartbeat(); });
    for (int i = 0; i < Climax::TAPS_NEEDED; ++i)
        steps.push_back([](Climax& c) { EXPECT_TRUE(c.tap()); });
    steps.push_back([](Climax& c) { c.reveal_finished(); });
    steps.push_back([](Climax& c) { EXPECT_TRUE(c.keep(1)); });
    return steps;
}

// A climax brought to the first moment of a stage by its own rules.
Climax at_stage(std::string_view stage)
{
    Climax c;
    for (const auto& step : full_play()) {
        if (c.stage == stage)
            break;
        step(c);
    }
    EXPECT_EQ(c.stage, stage);
    return c;
}

// All five recordings heard and named, none placed.
Climax all_named()
{
    Climax c;
    for (int id = 0; id < Climax::RECORDINGS; ++id) {
        c.listen(id);
        c.remember(id, id);
    }
    return c;
}

TEST(Climax, FreshModelStartsCollecting)
{
    Climax c;
    EXPECT_EQ(c.stage, "collect");
    EXPECT_EQ(c.slots, (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(c.shifts, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(c.heard, (std::array<bool, 5>{}));
    EXPECT_EQ(c.named, (std::array<bool, 5>{}));
    EXPECT_EQ(c.taps, 0);
    EXPECT_EQ(c.choice, -1);
    EXPECT_EQ(c.error, "");
}

TEST(Climax, RulesLeadFromFirstStageToLast)
{
    Climax c;
    std::vector<std::string> seen = {c.stage};
    for (const auto& step : full_play()) {
        step(c);
        EXPECT_EQ(c.error, "");
        EXPECT_TRUE(Climax::valid(c.data())) << c.data().dump();
        if (seen.back() != c.stage)
            seen.push_back(c.stage);
    }
    EXPECT_EQ(seen, std::vector<std::string>(Climax::STAGES.begin(), Climax::STAGES.end()));
    EXPECT_EQ(c.slots, Climax::ORDER);
    EXPECT_EQ(c.shifts, (std::array<int, 3>{0, 6, 3}));
    EXPECT_EQ(c.taps, 3);
    EXPECT_EQ(c.choice, 1);
}

struct Refusal {
    const char* what;
    const char* stage;                  // where the model stands before the rule
    std::function<void(Climax&)> setup; // further state, may be empty
    std::function<bool(Climax&)> rule;  // false when refused (void rules return false)
    std::string message;                // "" for a silent refusal
};

TEST(Climax, RefusalsChangeNothingButTheMessage)
{
    auto heard_only = [](int id) { return [id](Climax& c) { c.listen(id); }; };
    auto slots = [](std::array<int, 3> s) { return [s](Climax& c) { c.slots = s; }; };
    const std::string wrong_title = "这个名字和录音里的声音对不上，再听一遍试试";
    const std::string not_heard = "请先点击试听本段录音，声音文字将记录在下方";
    const std::string not_named = "先给这段录音写下名字，再放到照片下面";
    const std::string slot_empty = "尚有照片未分配录音，请选中录音后点击照片下方的空位";
    const std::string wrong_order = "录音与照片场景不匹配，请对照门铃完整度与脚步状态重新排列";
    const std::string not_aligned = "三组敲击尚未对齐，请移动下方两条胶片，使三处敲击声完全重合";

    const std::vector<Refusal> cases = {
        {"listen to id 5",
         "collect",
         {},
         [](Climax& c) {
             c.listen(5);
             return false;
         },
         ""},
        {"listen to id -1",
         "collect",
         {},
         [](Climax& c) {
             c.listen(-1);
             return false;
         },
         ""},
        {"name an unheard recording", "collect", {}, [](Climax& c) { return c.remember(1, 1); }, ""},
        {"name id 5", "collect", {}, [](Climax& c) { return c.remember(5, 5); }, ""},
        {"name with a wrong title", "collect", heard_only(3), [](Climax& c) { return c.remember(3, 1); }, wrong_title},
        {"name with title 9", "collect", heard_only(3), [](Climax& c) { return c.remember(3, 9); }, wrong_title},
        {"name after collecting", "align", heard_only(1), [](Climax& c) { return c.remember(1, 1); }, ""},
        {"place id 5", "collect", {}, [](Climax& c) { return c.place(5, 0); }, ""},
        {"place into slot 3", "collect", {}, [](Climax& c) { return c.place(0, 3); }, ""},
        {"place into slot -1", "collect", {}, [](Climax& c) { return c.place(0, -1); }, ""},
        {"place unheard", "collect", {}, [](Climax& c) { return c.place(2, 0); }, not_heard},
        {"place unnamed", "collect", heard_only(2), [](Climax& c) { return c.place(2, 0); }, not_named},
        {"place after collecting", "align", {}, [](Climax& c) { return c.place(2, 0); }, ""},
        {"splice with an empty slot", "collect", slots({2, 0, -1}), [](Climax& c) { return c.splice(); }, slot_empty},
        {"splice in the wrong order", "collect", slots({0, 2, 4}), [](Climax& c) { return c.splice(); }, wrong_order},
        {"splice twice", "align", {}, [](Climax& c) { return c.splice(); }, ""},
        {"shift the reference track",
         "align",
         {},
         [](Climax& c) {
             c.shift_track(0, 3);
             return false;
         },
         ""},
        {"shift track 3",
         "align",
         {},
         [](Climax& c) {
             c.shift_track(3, 1);
             return false;
         },
         ""},
        {"shift while collecting",
         "collect",
         {},
         [](Climax& c) {
             c.shift_track(1, 1);
             return false;
         },
         ""},
        {"shift in the swell",
         "overload",
         {},
         [](Climax& c) {
             c.shift_track(1, 1);
             return false;
         },
         ""},
        {"combine unaligned", "align", {}, [](Climax& c) { return c.combine(); }, not_aligned},
        {"combine while collecting", "collect", {}, [](Climax& c) { return c.combine(); }, ""},
        {"reach the heartbeat early",
         "align",
         {},
         [](Climax& c) {
             c.reach_heartbeat();
             return false;
         },
         ""},
        {"tap in the swell", "overload", {}, [](Climax& c) { return c.tap(); }, ""},
        {"tap in the reveal", "reveal", {}, [](Climax& c) { return c.tap(); }, ""},
        {"finish the reveal early",
         "heartbeat",
         {},
         [](Climax& c) {
             c.reveal_finished();
             return false;
         },
         ""},
        {"keep before choosing", "reveal", {}, [](Climax& c) { return c.keep(0); }, ""},
        {"keep memory 3", "choose", {}, [](Climax& c) { return c.keep(3); }, ""},
        {"keep memory -1", "choose", {}, [](Climax& c) { return c.keep(-1); }, ""},
        {"keep twice", "resolved", {}, [](Climax& c) { return c.keep(0); }, ""},
    };
    for (const auto& r : cases) {
        Climax c = at_stage(r.stage);
        if (r.setup)
            r.setup(c);
        c.error = OLD_MESSAGE;
        const Json before = c.data();
        EXPECT_FALSE(r.rule(c)) << r.what;
        EXPECT_EQ(c.error, r.message) << r.what;
        EXPECT_EQ(c.data(), before) << r.what;
    }
}

TEST(Climax, AcceptedRuleClearsAnOldMessage)
{
    Climax c;
    c.listen(2);
    c.error = OLD_MESSAGE;
    EXPECT_TRUE(c.remember(2, 2));
    EXPECT_EQ(c.error, "");
}

struct PlaceCase {
    std::array<int, 3> before;
    int id, slot;
    std::array<int, 3> after;
};

TEST(Climax, PlacingFillsReplacesOrSwaps)
{
    const PlaceCase cases[] = {
        {{-1, -1, -1}, 1, 2, {-1, -1, 1}}, // into an empty slot
        {{3, -1, -1}, 1, 0, {1, -1, -1}},  // the occupant goes back
        {{2, 0, -1}, 2, 1, {0, 2, -1}},    // two placed recordings swap
        {{2, -1, -1}, 2, 2, {-1, -1, 2}},  // moving leaves an empty slot behind
        {{2, 0, 4}, 0, 1, {2, 0, 4}},      // its own slot
        {{2, 0, 4}, 4, 0, {4, 0, 2}},
    };
    for (const auto& pc : cases) {
        Climax c = all_named();
        c.slots = pc.before;
        EXPECT_TRUE(c.place(pc.id, pc.slot));
        EXPECT_EQ(c.slots, pc.after) << pc.id << " into " << pc.slot;
    }
}

struct ShiftCase {
    int id, from, amount;
};

TEST(Climax, ShiftsWrapAroundForAnyAmount)
{
    const ShiftCase cases[] = {
        {1, 0, -2},      {2, 0, 11},          {1, 7, 1},           {2, 3, -8}, {1, 5, INT_MAX},
        {2, 6, INT_MIN}, {1, 0, INT_MIN + 1}, {2, 7, INT_MAX - 3}, {1, 4, 0},
    };
    for (const auto& sc : cases) {
        Climax c = at_stage("align");
        c.shifts[sc.id] = sc.from;
        c.shift_track(sc.id, sc.amount);
        const std::int64_t wanted = ((sc.from + std::int64_t{sc.amount}) % 8 + 8) % 8;
        EXPECT_EQ(c.shifts[sc.id], wanted) << sc.from << " + " << sc.amount;
        EXPECT_EQ(c.shifts[0], 0);
    }
}

TEST(Climax, PulsePositionsOfTheStartingTracks)
{
    Climax c;
    EXPECT_EQ(c.pulse_positions(0), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(c.pulse_positions(1), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(c.pulse_positions(2), (std::vector<int>{0, 2, 5}));
    EXPECT_TRUE(c.pulse_positions(3).empty());
    EXPECT_TRUE(c.pulse_positions(-1).empty());
    c.shifts = {0, 6, 3};
    EXPECT_EQ(c.pulse_positions(1), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(c.pulse_positions(2), (std::vector<int>{0, 3, 5}));
}

// Every setting of the two movable tracks: only [0, 6, 3] knocks together.
TEST(Climax, OnlyOneSettingAlignsTheKnocks)
{
    for (int s1 = 0; s1 < 8; ++s1) {
        for (int s2 = 0; s2 < 8; ++s2) {
            Climax c = at_stage("align");
            c.shift_track(1, s1);
            c.shift_track(2, s2);
            const bool aligned = s1 == 6 && s2 == 3;
            EXPECT_EQ(c.combine(), aligned) << s1 << ", " << s2;
            EXPECT_EQ(c.stage, aligned ? "overload" : "align");
            EXPECT_EQ(c.error, aligned ? "" : "三组敲击尚未对齐，请移动下方两条胶片，使三处敲击声完全重合");
        }
    }
}

// A save past the alignment holds the one aligned setting, out of all 512.
TEST(Climax, SavesFromTheSwellOnHoldTheAlignedSetting)
{
    Json d = at_stage("overload").data();
    for (int s0 = 0; s0 < 8; ++s0)
        for (int s1 = 0; s1 < 8; ++s1)
            for (int s2 = 0; s2 < 8; ++s2) {
                d["shifts"] = Json::array({s0, s1, s2});
                EXPECT_EQ(Climax::valid(d), s0 == 0 && s1 == 6 && s2 == 3) << s0 << s1 << s2;
            }
}

TEST(Climax, SavedFormKeepsItsKeyOrder)
{
    const Json d = at_stage("choose").data();
    std::vector<std::string> keys;
    for (const auto& item : d.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"stage", "slots", "heard", "named", "shifts", "taps", "choice"}));
    EXPECT_EQ(d["slots"], Json::parse("[2, 0, 4]"));
    EXPECT_EQ(d["heard"], Json::parse("[true, false, true, false, true]"));
    EXPECT_EQ(d["shifts"], Json::parse("[0, 6, 3]"));
}

TEST(Climax, SavedFormRoundTripsAtEveryStage)
{
    for (auto stage : Climax::STAGES) {
        Climax original = at_stage(stage);
        const Json d = original.data();
        ASSERT_TRUE(Climax::valid(d)) << stage;
        // Through text, as the chapter save stores it.
        const Json reread = Json::parse(d.dump());
        Climax copy;
        copy.error = OLD_MESSAGE;
        ASSERT_TRUE(copy.restore(reread)) << stage;
        EXPECT_EQ(copy.data(), d) << stage;
        EXPECT_EQ(copy.error, OLD_MESSAGE) << "restoring keeps the message";
    }
}

// A saved form with one thing changed.
struct Broken {
    const char* what;
    const char* stage; // the stage whose saved form is broken
    std::function<void(Json&)> change;
};

Json number_list(std::initializer_list<double> values)
{
    Json list = Json::array();
    for (double v : values)
        list.push_back(v);
    return list;
}

// In the order valid checks them.
TEST(Climax, ValidRefusesEachBrokenField)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Broken> cases = {
        {"an array", "collect",
         [](Json& d) {
             d = Json::array({1, 2});
         }},
        {"null", "collect", [](Json& d) { d = nullptr; }},
        {"no stage", "collect", [](Json& d) { d.erase("stage"); }},
        {"stage as a number", "collect", [](Json& d) { d["stage"] = 2; }},
        {"unknown stage", "collect", [](Json& d) { d["stage"] = "swell"; }},
        {"no slots", "collect", [](Json& d) { d.erase("slots"); }},
        {"a fourth slot", "align", [](Json& d) { d["slots"].push_back(-1); }},
        {"two slots", "collect", [](Json& d) { d["slots"] = Json::parse("[-1, -1]"); }},
        {"slots not a list", "collect", [](Json& d) { d["slots"] = -1; }},
        {"slot 5", "collect", [](Json& d) { d["slots"][0] = 5; }},
        {"slot -2", "collect", [](Json& d) { d["slots"][0] = -2; }},
        {"slot 2.5", "collect", [](Json& d) { d["slots"][0] = 2.5; }},
        {"slot as text", "collect", [](Json& d) { d["slots"][0] = "2"; }},
        {"slot as a boolean", "collect", [](Json& d) { d["slots"][0] = true; }},
        {"slot 1e300", "collect", [](Json& d) { d["slots"][0] = 1e300; }},
        {"slot infinite", "collect",
         [](Json& d) {
             d["slots"] = number_list({inf, -1, -1});
         }},
        {"slot NaN", "collect",
         [](Json& d) {
             d["slots"] = number_list({nan, -1, -1});
         }},
        {"slot huge unsigned", "collect", [](Json& d) { d["slots"][0] = UINT64_MAX; }},
        {"shift 8", "align", [](Json& d) { d["shifts"][1] = 8; }},
        {"shift -1", "align", [](Json& d) { d["shifts"][1] = -1; }},
        {"shift 3.5", "align", [](Json& d) { d["shifts"][2] = 3.5; }},
        {"two shifts", "align", [](Json& d) { d["shifts"] = Json::parse("[0, 0]"); }},
        {"no shifts", "align", [](Json& d) { d.erase("shifts"); }},
        {"one recording in two slots", "collect",
         [](Json& d) {
             d["heard"][1] = true;
             d["named"][1] = true;
             d["slots"] = Json::parse("[1, 1, -1]");
         }},
        {"four heard", "collect", [](Json& d) { d["heard"].erase(4); }},
        {"heard as 1", "collect", [](Json& d) { d["heard"][0] = 1; }},
        {"no heard", "collect", [](Json& d) { d.erase("heard"); }},
        {"named marks an unheard recording", "collect", [](Json& d) { d["named"][3] = true; }},
        {"six named", "collect", [](Json& d) { d["named"].push_back(false); }},
        {"named as 0", "collect", [](Json& d) { d["named"][0] = 0; }},
        {"named null", "collect", [](Json& d) { d["named"] = nullptr; }},
        {"a placed recording unnamed", "collect",
         [](Json& d) {
             d["heard"][3] = true;
             d["slots"][0] = 3;
         }},
        {"an older save placing an unheard recording", "collect",
         [](Json& d) {
             d.erase("named");
             d["slots"][2] = 4;
         }},
        {"taps 4", "heartbeat", [](Json& d) { d["taps"] = 4; }},
        {"taps -1", "collect", [](Json& d) { d["taps"] = -1; }},
        {"taps 1.5", "heartbeat", [](Json& d) { d["taps"] = 1.5; }},
        {"no taps", "collect", [](Json& d) { d.erase("taps"); }},
        {"choice 3", "resolved", [](Json& d) { d["choice"] = 3; }},
        {"choice -2", "collect", [](Json& d) { d["choice"] = -2; }},
        {"choice as text", "resolved", [](Json& d) { d["choice"] = "1"; }},
        {"no choice", "collect", [](Json& d) { d.erase("choice"); }},
        {"reference track shifted", "collect", [](Json& d) { d["shifts"][0] = 1; }},
        {"aligning with an empty slot", "align", [](Json& d) { d["slots"][2] = -1; }},
        {"aligning in the wrong order", "align", [](Json& d) { d["slots"] = Json::parse("[0, 2, 4]"); }},
        {"choosing with other slots", "choose", [](Json& d) { d["slots"] = Json::parse("[4, 0, 2]"); }},
        {"swell unaligned", "overload", [](Json& d) { d["shifts"] = Json::parse("[0, 0, 0]"); }},
        {"heartbeat half aligned", "heartbeat", [](Json& d) { d["shifts"][2] = 4; }},
        {"resolved unaligned", "resolved", [](Json& d) { d["shifts"][1] = 5; }},
        {"reveal with two taps", "reveal", [](Json& d) { d["taps"] = 2; }},
        {"choose without taps", "choose", [](Json& d) { d["taps"] = 0; }},
        {"align with a tap", "align", [](Json& d) { d["taps"] = 1; }},
        {"swell with taps", "overload", [](Json& d) { d["taps"] = 3; }},
        {"heartbeat with three taps", "heartbeat", [](Json& d) { d["taps"] = 3; }},
        {"choose with a choice", "choose", [](Json& d) { d["choice"] = 1; }},
        {"collect with a choice", "collect", [](Json& d) { d["choice"] = 0; }},
        {"resolved without a choice", "resolved", [](Json& d) { d["choice"] = -1; }},
    };
    for (const auto& b : cases) {
        Climax source = at_stage(b.stage);
        source.listen(0); // something to see in "collect"
        source.listen(2);
        source.remember(2, 2);
        Json d = source.data();
        ASSERT_TRUE(Climax::valid(d)) << b.what;
        b.change(d);
        EXPECT_FALSE(Climax::valid(d)) << b.what << ": " << d.dump();
        Climax target = at_stage("align");
        const Json before = target.data();
        EXPECT_FALSE(target.restore(d)) << b.what;
        EXPECT_EQ(target.data(), before) << b.what;
    }
}

struct Accepted {
    const char* what;
    const char* stage;
    std::function<void(Json&)> change;
};

TEST(Climax, ValidAcceptsWholeNumbersOfAnyKind)
{
    const std::vector<Accepted> cases = {
        {"slots written as floats", "align",
         [](Json& d) {
             d["slots"] = number_list({2.0, 0.0, 4.0});
         }},
        {"shifts written as floats", "resolved",
         [](Json& d) {
             d["shifts"] = number_list({0.0, 6.0, 3.0});
         }},
        {"taps 3.0", "reveal", [](Json& d) { d["taps"] = 3.0; }},
        {"choice 2.0", "resolved", [](Json& d) { d["choice"] = 2.0; }},
        {"choice -1.0", "choose", [](Json& d) { d["choice"] = -1.0; }},
        {"unsigned taps", "choose", [](Json& d) { d["taps"] = 3u; }},
        {"taps -0.0", "align", [](Json& d) { d["taps"] = -0.0; }},
        {"an extra key", "collect", [](Json& d) { d["later"] = 1; }},
    };
    for (const auto& a : cases) {
        Json d = at_stage(a.stage).data();
        a.change(d);
        EXPECT_TRUE(Climax::valid(d)) << a.what;
        Climax c;
        ASSERT_TRUE(c.restore(d)) << a.what;
        EXPECT_EQ(c.stage, a.stage);
        EXPECT_TRUE(Climax::valid(c.data())) << a.what;
    }
    Climax c;
    ASSERT_TRUE(c.restore(Json::parse(R"({"stage": "align", "slots": [2.0, 0, 4],
        "heard": [true, false, true, false, true], "named": [true, false, true, false, true],
        "shifts": [0, 7.0, 1], "taps": 0.0, "choice": -1})")));
    EXPECT_EQ(c.slots, Climax::ORDER);
    EXPECT_EQ(c.shifts, (std::array<int, 3>{0, 7, 1}));
}

// Saves from before recordings were named on their own: "heard" stands in.
TEST(Climax, OlderSaveWithoutNamedUsesHeard)
{
    const char* saves[] = {
        R"({"stage": "collect", "slots": [-1, 1, -1], "heard": [false, true, false, true, false],
            "shifts": [0, 0, 0], "taps": 0, "choice": -1})",
        R"({"stage": "resolved", "slots": [2, 0, 4], "heard": [true, true, true, false, true],
            "shifts": [0, 6, 3], "taps": 3, "choice": 0})",
    };
    for (const char* text : saves) {
        const Json d = Json::parse(text);
        ASSERT_TRUE(Climax::valid(d)) << text;
        Climax c;
        ASSERT_TRUE(c.restore(d));
        EXPECT_EQ(c.named, c.heard);
        const Json saved = c.data();
        EXPECT_EQ(saved["named"], d["heard"]);
        EXPECT_TRUE(Climax::valid(saved));
    }
}

TEST(Climax, TextsFitTheirSheets)
{
    struct Table {
        const char* name;
        std::vector<std::string_view> texts;
        std::size_t shortest, longest; // in characters
    };
    const Table tables[] = {
        {"TITLES", {Climax::TITLES.begin(), Climax::TITLES.end()}, 4, 5},
        {"SOUNDS", {Climax::SOUNDS.begin(), Climax::SOUNDS.end()}, 10, 16},
        {"CAPTIONS", {Climax::CAPTIONS.begin(), Climax::CAPTIONS.end()}, 8, 11},
        {"MEMORIES", {Climax::MEMORIES.begin(), Climax::MEMORIES.end()}, 8, 22}, // two rows of 11
    };
    for (const auto& t : tables) {
        for (std::size_t i = 0; i < t.texts.size(); ++i) {
            const auto length = json::utf8_length(t.texts[i]);
            EXPECT_TRUE(json::is_valid_utf8(t.texts[i])) << t.name << i;
            EXPECT_GE(length, t.shortest) << t.name << i;
            EXPECT_LE(length, t.longest) << t.name << i;
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(t.texts[i], t.texts[j]) << t.name << i;
        }
    }
}

} // namespace
} // namespace qm
