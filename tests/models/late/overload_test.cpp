// The overload chapter: its stage flow, refusals, saved form, ropes, rings and routing.
#include "models/late/overload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

using Routes = std::array<int, 6>;

const std::string OLD_MESSAGE = "上一次的提示";
const std::string ROPE_PINNED = "这根绳被压住了，先看哪根绳头露在最上面";
const std::string PULL_FURTHER = "请顺着绳头方向向外拉长，绳圈尚未完全解开";
const std::string PHOTO_FIRST = "请先点击翻看照片背面，对照上面的凹槽线索";
const std::string RINGS_CLOSED = "铜环凹槽尚未完全连通，请从顶部入口沿凹槽对齐到中心";
const std::string NEEDLE_FIRST = "请先点击拿起铜盒里的黑唱针，再安装到唱头卡口";
const std::string ROUTE_LOOPS = "存在原地循环路线，请点击循环路径上的接点切换方向";
const std::string LANE_FULL = "单条内圈承载超过 3 条路线，请调整接点分流到另一条内圈";

// The five settings of the junctions that route every source to the needle within the
// capacity of both lanes.
const std::set<Routes> PASSING = {
    {0, 1, 1, 1, 1, 1}, {0, 1, 2, 1, 1, 1}, {1, 1, 0, 1, 1, 1}, {1, 2, 1, 2, 1, 1}, {2, 1, 1, 2, 1, 1}};

// Every rule of a full play, in order, with the detour through "retreat".
std::vector<std::function<void(Overload&)>> full_play()
{
    std::vector<std::function<void(Overload&)>> steps;
    auto ok = [&](std::function<bool(Overload&)> rule) {
        steps.push_back([rule](Overload& o) { EXPECT_TRUE(rule(o)) << o.stage; });
    };
    auto act = [&](std::function<void(Overload&)> rule) { steps.push_back(rule); };
    for (int i = 0; i < 3; ++i)
        ok([](Overload& o) { return o.advance_story(); });
    ok([](Overload& o) { return o.pull(1, {102, 0}); });
    ok([](Overload& o) { return o.pull(2, {0, 101}); });
    ok([](Overload& o) { return o.pull(0, {-102, 0}); });
    act([](Overload& o) { o.inspect_photo(); });
    ok([](Overload& o) { return o.open_box(); });
    act([](Overload& o) { o.turn_ring(0, -3); });
    act([](Overload& o) { o.turn_ring(1, -4); });
    act([](Overload& o) { o.turn_ring(2, 12); });
    ok([](Overload& o) { return o.release_lid(); });
    ok([](Overload& o) { return o.take_needle(); });
    ok([](Overload& o) { return o.mount(); });
    ok([](Overload& o) { return o.lower(); });
    for (int i = 0; i < 5; ++i)
        ok([](Overload& o) { return o.advance_story(); });
    act([](Overload& o) { o.surge_finished(); });
    ok([](Overload& o) { return o.stop_turntable(); });
    ok([](Overload& o) { return o.return_to_choice(); });
    ok([](Overload& o) { return o.continue_record(); });
    for (int i = 0; i < 3; ++i)
        ok([](Overload& o) { return o.tap(); });
    act([](Overload& o) { o.developed(); });
    for (int id = 1; id < 6; ++id)
        act([id](Overload& o) { o.turn_route(id); });
    ok([](Overload& o) { return o.test_routes(); });
    for (int i = 0; i < 3; ++i)
        ok([](Overload& o) { return o.press_beat(); });
    for (int step = 0; step < 4; ++step)
        ok([step](Overload& o) { return o.seal(step); });
    return steps;
}

// An overload model brought to the first moment of a stage by its own rules.
Overload at_stage(std::string_view stage)
{
    Overload o;
    for (const auto& step : full_play()) {
        if (o.stage == stage)
            break;
        step(o);
    }
    EXPECT_EQ(o.stage, stage);
    return o;
}

TEST(Overload, FreshModelAwaitsTheParcel)
{
    Overload o;
    EXPECT_EQ(o.stage, "arrival");
    EXPECT_EQ(o.data(), Json::parse(R"({"stage": "arrival", "beat": 0, "knot": 0,
        "photo_seen": false, "rings": [3, 6, 1], "needle_taken": false, "taps": 0,
        "routes": [0, 0, 0, 0, 0, 0], "pressed_beats": 0, "seal_step": 0, "tried_stop": false})"));
    EXPECT_EQ(o.error, "");
}

TEST(Overload, RulesLeadFromFirstStageToLast)
{
    Overload o;
    std::vector<std::string> seen = {o.stage};
    for (const auto& step : full_play()) {
        step(o);
        EXPECT_EQ(o.error, "");
        EXPECT_TRUE(Overload::valid(o.data())) << o.data().dump();
        if (seen.back() != o.stage)
            seen.push_back(o.stage);
    }
    std::vector<std::string> expected(Overload::STAGES.begin(), Overload::STAGES.end());
    expected.insert(expected.begin() + 10, "threshold"); // back from "retreat"
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(o.tried_stop);
    EXPECT_EQ(o.data(), Json::parse(R"({"stage": "waiting", "beat": 0, "knot": 3,
        "photo_seen": true, "rings": [0, 2, 5], "needle_taken": true, "taps": 3,
        "routes": [0, 1, 1, 1, 1, 1], "pressed_beats": 3, "seal_step": 4, "tried_stop": true})"));
}

TEST(Overload, StoryBeatsReturnToZeroOnEachStage)
{
    Overload o;
    EXPECT_TRUE(o.advance_story());
    EXPECT_TRUE(o.advance_story());
    EXPECT_EQ(o.beat, 2);
    EXPECT_TRUE(o.advance_story());
    EXPECT_EQ(o.stage, "unwrap");
    EXPECT_EQ(o.beat, 0);
    o = at_stage("awakening");
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(o.advance_story());
        EXPECT_EQ(o.beat, i);
        EXPECT_EQ(o.stage, "awakening");
    }
    EXPECT_TRUE(o.advance_story());
    EXPECT_EQ(o.stage, "surge");
    EXPECT_EQ(o.beat, 0);
}

struct Refusal {
    const char* what;
    const char* stage;
    std::function<void(Overload&)> setup;
    std::function<bool(Overload&)> rule; // false when refused (void rules return false)
    std::string message;                 // "" for a silent refusal
};

TEST(Overload, RefusalsChangeNothingButTheMessage)
{
    auto knots = [](int n) { return [n](Overload& o) { o.knot = n; }; };
    const std::vector<Refusal> cases = {
        {"story in unwrap", "unwrap", {}, [](Overload& o) { return o.advance_story(); }, ""},
        {"story in lake", "lake", {}, [](Overload& o) { return o.advance_story(); }, ""},
        {"pull in arrival",
         "arrival",
         {},
         [](Overload& o) {
             return o.pull(1, {102, 0});
         },
         ""},
        {"pull rope 3",
         "unwrap",
         {},
         [](Overload& o) {
             return o.pull(3, {102, 0});
         },
         ""},
        {"pull rope -1",
         "unwrap",
         {},
         [](Overload& o) {
             return o.pull(-1, {102, 0});
         },
         ""},
        {"pull with every knot undone", "unwrap", knots(3),
         [](Overload& o) {
             return o.pull(0, {-102, 0});
         },
         ""},
        {"pull past the knot table", "unwrap", knots(7),
         [](Overload& o) {
             return o.pull(0, {-102, 0});
         },
         ""},
        {"pull a pinned rope",
         "unwrap",
         {},
         [](Overload& o) {
             return o.pull(0, {-300, 0});
         },
         ROPE_PINNED},
        {"pull the second rope again", "unwrap", knots(1),
         [](Overload& o) {
             return o.pull(1, {102, 0});
         },
         ROPE_PINNED},
        {"pull too short",
         "unwrap",
         {},
         [](Overload& o) {
             return o.pull(1, {27, 0});
         },
         PULL_FURTHER},
        {"pull the wrong way",
         "unwrap",
         {},
         [](Overload& o) {
             return o.pull(1, {-102, 0});
         },
         PULL_FURTHER},
        {"pull off the line",
         "unwrap",
         {},
         [](Overload& o) {
             return o.pull(1, {70, 95});
         },
         PULL_FURTHER},
        {"photo outside contents", "rings", [](Overload& o) { o.photo_seen = false; },
         [](Overload& o) {
             o.inspect_photo();
             return false;
         },
         ""},
        {"open the box unseen", "contents", {}, [](Overload& o) { return o.open_box(); }, PHOTO_FIRST},
        {"open the box twice", "rings", {}, [](Overload& o) { return o.open_box(); }, ""},
        {"turn ring 3",
         "rings",
         {},
         [](Overload& o) {
             o.turn_ring(3, 1);
             return false;
         },
         ""},
        {"turn ring -1",
         "rings",
         {},
         [](Overload& o) {
             o.turn_ring(-1, 1);
             return false;
         },
         ""},
        {"turn a ring in needle",
         "needle",
         {},
         [](Overload& o) {
             o.turn_ring(0, 1);
             return false;
         },
         ""},
        {"release closed rings", "rings", {}, [](Overload& o) { return o.release_lid(); }, RINGS_CLOSED},
        {"release in contents", "contents", {}, [](Overload& o) { return o.release_lid(); }, ""},
        {"take the needle early", "rings", {}, [](Overload& o) { return o.take_needle(); }, ""},
        {"mount before taking", "needle", {}, [](Overload& o) { return o.mount(); }, NEEDLE_FIRST},
        {"mount in lake", "lake", {}, [](Overload& o) { return o.mount(); }, NEEDLE_FIRST},
        {"lower in needle", "needle", {}, [](Overload& o) { return o.lower(); }, ""},
        {"surge ends early",
         "awakening",
         {},
         [](Overload& o) {
             o.surge_finished();
             return false;
         },
         ""},
        {"stop in surge", "surge", {}, [](Overload& o) { return o.stop_turntable(); }, ""},
        {"stop in retreat", "retreat", {}, [](Overload& o) { return o.stop_turntable(); }, ""},
        {"continue in surge", "surge", {}, [](Overload& o) { return o.continue_record(); }, ""},
        {"return from threshold", "threshold", {}, [](Overload& o) { return o.return_to_choice(); }, ""},
        {"tap at the threshold", "threshold", {}, [](Overload& o) { return o.tap(); }, ""},
        {"tap while developing", "develop", {}, [](Overload& o) { return o.tap(); }, ""},
        {"develop early",
         "heartbeat",
         {},
         [](Overload& o) {
             o.developed();
             return false;
         },
         ""},
        {"turn route 6",
         "routing",
         {},
         [](Overload& o) {
             o.turn_route(6);
             return false;
         },
         ""},
        {"turn route -1",
         "routing",
         {},
         [](Overload& o) {
             o.turn_route(-1, 2);
             return false;
         },
         ""},
        {"turn a route in etch",
         "etch",
         {},
         [](Overload& o) {
             o.turn_route(0);
             return false;
         },
         ""},
        {"test looping routes", "routing", {}, [](Overload& o) { return o.test_routes(); }, ROUTE_LOOPS},
        {"test a full lane", "routing", [](Overload& o) { o.routes = {0, 1, 1, 1, 1, 2}; },
         [](Overload& o) { return o.test_routes(); }, LANE_FULL},
        {"test in etch", "etch", {}, [](Overload& o) { return o.test_routes(); }, ""},
        {"press in routing", "routing", {}, [](Overload& o) { return o.press_beat(); }, ""},
        {"press in seal", "seal", {}, [](Overload& o) { return o.press_beat(); }, ""},
        {"seal out of order", "seal", {}, [](Overload& o) { return o.seal(1); }, ""},
        {"seal step -1", "seal", {}, [](Overload& o) { return o.seal(-1); }, ""},
        {"seal past the steps", "seal", [](Overload& o) { o.seal_step = 4; }, [](Overload& o) { return o.seal(4); },
         ""},
        {"seal in etch", "etch", {}, [](Overload& o) { return o.seal(0); }, ""},
        {"seal when sent", "waiting", {}, [](Overload& o) { return o.seal(4); }, ""},
    };
    for (const auto& r : cases) {
        Overload o = at_stage(r.stage);
        if (r.setup)
            r.setup(o);
        o.error = OLD_MESSAGE;
        const Json before = o.data();
        const auto knot = o.knot;
        const auto seal_step = o.seal_step;
        EXPECT_FALSE(r.rule(o)) << r.what;
        EXPECT_EQ(o.error, r.message) << r.what;
        EXPECT_EQ(o.data(), before) << r.what;
        EXPECT_EQ(o.knot, knot) << r.what;
        EXPECT_EQ(o.seal_step, seal_step) << r.what;
    }
}

struct PullCase {
    Vec2 movement;
    bool counts;
};

// Rope 1 pulls to the right: along is x, across is |y|.
TEST(Overload, PullMustRunOutwardAlongTheRope)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const PullCase cases[] = {
        {{102, 0}, true},  {{65, 0}, true},   {{64.9f, 0}, false},   {{27, 0}, false},   {{70, 90}, true},
        {{70, -90}, true}, {{70, 95}, false}, {{70, -90.5f}, false}, {{-102, 0}, false}, {{0, 102}, false},
        {{1e9f, 0}, true}, {{nan, 0}, false}, {{100, nan}, false},   {{inf, 0}, false},  {{0, 0}, false},
    };
    for (const auto& pc : cases) {
        Overload o = at_stage("unwrap");
        o.error = OLD_MESSAGE;
        EXPECT_EQ(o.pull(1, pc.movement), pc.counts) << pc.movement.x << ", " << pc.movement.y;
        EXPECT_EQ(o.knot, pc.counts ? 1 : 0);
        EXPECT_EQ(o.error, pc.counts ? "" : PULL_FURTHER);
    }
}

// The rope buttons pass each rope's own direction: it always counts.
TEST(Overload, RopeButtonsAlwaysPullFarEnough)
{
    Overload o = at_stage("unwrap");
    for (int k = 0; k < Overload::ROPES; ++k) {
        const int rope = Overload::KNOT_ORDER[k];
        EXPECT_TRUE(o.pull(rope, Overload::KNOT_DIR[rope])) << rope;
    }
    EXPECT_EQ(o.stage, "contents");
    EXPECT_EQ(o.knot, 3);
}

// Every one of the 512 ring settings: only [0, 2, 5] connects.
TEST(Overload, OnlyOneRingSettingConnects)
{
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b)
            for (int c = 0; c < 8; ++c) {
                const bool connects = a == 0 && b == 2 && c == 5;
                EXPECT_EQ(Overload::rings_open({a, b, c}), connects) << a << b << c;
                Overload o = at_stage("rings");
                o.turn_ring(0, a - o.rings[0]);
                o.turn_ring(1, b - o.rings[1]);
                o.turn_ring(2, c - o.rings[2]);
                EXPECT_EQ(o.rings, (std::array<int, 3>{a, b, c}));
                EXPECT_EQ(o.release_lid(), connects);
                EXPECT_EQ(o.stage, connects ? "needle" : "rings");
                EXPECT_EQ(o.error, connects ? "" : RINGS_CLOSED);
                Json saved = at_stage("needle").data();
                saved["rings"] = Json::array({a, b, c});
                EXPECT_EQ(Overload::valid(saved), connects) << "a save past the rings";
            }
    EXPECT_FALSE(Overload::rings_open({8, 2, 5}));
    EXPECT_FALSE(Overload::rings_open({-8, 2, 5}));
}

struct TurnCase {
    int id, from, amount;
};

TEST(Overload, TurnsWrapAroundForAnyAmount)
{
    const TurnCase rings[] = {{0, 0, -1},      {1, 7, 1},           {2, 3, 16}, {0, 5, INT_MAX},
                              {1, 6, INT_MIN}, {2, 0, INT_MIN + 1}, {0, 4, 0}};
    for (const auto& t : rings) {
        Overload o = at_stage("rings");
        o.rings[t.id] = t.from;
        o.turn_ring(t.id, t.amount);
        EXPECT_EQ(o.rings[t.id], ((t.from + std::int64_t{t.amount}) % 8 + 8) % 8) << t.amount;
    }
    const TurnCase routes[] = {{3, 2, 1},       {0, 0, -1},          {5, 1, 3}, {4, 2, INT_MAX},
                               {1, 0, INT_MIN}, {2, 1, INT_MAX - 1}, {0, 2, -7}};
    for (const auto& t : routes) {
        Overload o = at_stage("routing");
        o.routes[t.id] = t.from;
        o.turn_route(t.id, t.amount);
        EXPECT_EQ(o.routes[t.id], ((t.from + std::int64_t{t.amount}) % 3 + 3) % 3) << t.amount;
    }
    Overload o = at_stage("routing");
    o.turn_route(2);
    EXPECT_EQ(o.routes[2], 1) << "one step by default";
}

TEST(Overload, AnalysisOfTheKnownSettings)
{
    const auto start = Overload::analyse({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(start.loops, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(start.loads, (std::array<int, 2>{0, 0}));
    EXPECT_FALSE(start.ok);
    EXPECT_EQ(start.paths[4], (std::vector<int>{4, 3, 0, 1}));

    const auto balanced = Overload::analyse({0, 1, 1, 1, 1, 1});
    EXPECT_TRUE(balanced.ok);
    EXPECT_TRUE(balanced.loops.empty());
    EXPECT_EQ(balanced.loads, (std::array<int, 2>{3, 3}));
    const std::array<std::vector<int>, 6> paths = {{{0, 1, 4, 6}, {1, 4, 6}, {2, 5, 6}, {3, 5, 6}, {4, 6}, {5, 6}}};
    EXPECT_EQ(balanced.paths, paths);

    const auto crowded = Overload::analyse({0, 1, 1, 1, 1, 2});
    EXPECT_TRUE(crowded.loops.empty());
    EXPECT_EQ(crowded.loads, (std::array<int, 2>{6, 0}));
    EXPECT_FALSE(crowded.ok);
}

// Every one of the 729 settings, against a walk of the junction table of its own.
TEST(Overload, AnalysisOfEverySetting)
{
    int all_arrive = 0;
    std::set<Routes> passing;
    Routes r{};
    for (int code = 0; code < 729; ++code) {
        for (int i = 0, rest = code; i < 6; ++i, rest /= 3)
            r[i] = rest % 3;
        const auto a = Overload::analyse(r);
        std::array<int, 2> loads = {0, 0};
        std::vector<int> loops;
        for (int source = 0; source < 6; ++source) {
            const auto& path = a.paths[source];
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front(), source);
            const bool arrives = path.back() == Overload::NEEDLE;
            const std::size_t junctions = path.size() - (arrives ? 1 : 0);
            for (std::size_t k = 0; k + 1 < path.size(); ++k)
                EXPECT_EQ(Overload::NEXT[path[k]][r[path[k]]], path[k + 1]);
            // No junction twice; a circling walk's next step is back onto the path.
            std::set<int> distinct(path.begin(), path.begin() + junctions);
            EXPECT_EQ(distinct.size(), junctions);
            if (arrives) {
                ++loads[path[path.size() - 2] == 4 ? 0 : 1];
            } else {
                loops.push_back(source);
                EXPECT_TRUE(distinct.count(Overload::NEXT[path.back()][r[path.back()]]));
            }
        }
        EXPECT_EQ(a.loops, loops);
        EXPECT_EQ(a.loads, loads);
        EXPECT_EQ(a.ok, loops.empty() && loads[0] <= 3 && loads[1] <= 3);
        all_arrive += loops.empty();
        if (a.ok)
            passing.insert(r);

        Json saved = at_stage("etch").data();
        saved["routes"] = r;
        EXPECT_EQ(Overload::valid(saved), a.ok) << "a save past the routing";

        Overload o = at_stage("routing");
        o.routes = r;
        o.error = OLD_MESSAGE;
        EXPECT_EQ(o.test_routes(), a.ok);
        EXPECT_EQ(o.stage, a.ok ? "etch" : "routing");
        EXPECT_EQ(o.error, a.ok ? "" : (loops.empty() ? LANE_FULL : ROUTE_LOOPS));
    }
    EXPECT_EQ(all_arrive, 156);
    EXPECT_EQ(passing, PASSING);
}

TEST(Overload, AnalysisSurvivesSettingsOutsideTheTable)
{
    const Routes broken[] = {{3, 1, 1, 1, 1, 1}, {0, 1, 1, 1, -1, 1}, {INT_MAX, INT_MIN, 0, 0, 0, 0}};
    for (const auto& r : broken) {
        const auto a = Overload::analyse(r);
        EXPECT_FALSE(a.ok);
        EXPECT_FALSE(a.loops.empty());
    }
    const auto a = Overload::analyse({0, 1, 1, 1, 1, 7});
    EXPECT_EQ(a.loops, (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(a.loads, (std::array<int, 2>{3, 0}));
}

TEST(Overload, SealStepsComeInOrder)
{
    Overload o = at_stage("seal");
    EXPECT_FALSE(o.seal(1));
    for (int step = 0; step < 4; ++step) {
        EXPECT_FALSE(o.seal(step + 1)) << "ahead of step " << step;
        EXPECT_TRUE(o.seal(step));
        EXPECT_FALSE(o.seal(step)) << "step " << step << " twice";
    }
    EXPECT_EQ(o.stage, "waiting");
    EXPECT_EQ(o.seal_step, 4);
}

TEST(Overload, StoppingTheTurntableIsRemembered)
{
    Overload o = at_stage("threshold");
    EXPECT_TRUE(o.continue_record());
    EXPECT_FALSE(o.tried_stop);
    o = at_stage("threshold");
    EXPECT_TRUE(o.stop_turntable());
    EXPECT_TRUE(o.continue_record());
    EXPECT_EQ(o.stage, "heartbeat");
    EXPECT_TRUE(o.tried_stop);
}

TEST(Overload, SavedFormKeepsItsKeyOrder)
{
    const Json d = at_stage("routing").data();
    std::vector<std::string> keys;
    for (const auto& item : d.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"stage", "beat", "knot", "photo_seen", "rings", "needle_taken", "taps",
                                              "routes", "pressed_beats", "seal_step", "tried_stop"}));
}

TEST(Overload, SavedFormRoundTripsAtEveryStep)
{
    Overload o;
    auto check = [](const Overload& original) {
        const Json d = original.data();
        ASSERT_TRUE(Overload::valid(d)) << d.dump();
        Overload copy;
        copy.error = OLD_MESSAGE;
        ASSERT_TRUE(copy.restore(Json::parse(d.dump()))) << d.dump();
        EXPECT_EQ(copy.data(), d);
        EXPECT_EQ(copy.error, OLD_MESSAGE) << "restoring keeps the message";
    };
    check(o);
    for (const auto& step : full_play()) {
        step(o);
        check(o);
    }
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct Broken {
    const char* what;
    const char* stage;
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
TEST(Overload, ValidRefusesEachBrokenField)
{
    std::vector<Broken> cases = {
        {"an array", "arrival", [](Json& d) { d = Json::array(); }},
        {"a string", "arrival", [](Json& d) { d = "arrival"; }},
        {"unknown stage", "arrival", [](Json& d) { d["stage"] = "sent"; }},
        {"stage as a number", "arrival", [](Json& d) { d["stage"] = 0; }},
        {"beat 5", "awakening", [](Json& d) { d["beat"] = 5; }},
        {"beat -1", "arrival", [](Json& d) { d["beat"] = -1; }},
        {"beat 1.5", "arrival", [](Json& d) { d["beat"] = 1.5; }},
        {"beat 1e300", "arrival", [](Json& d) { d["beat"] = 1e300; }},
        {"beat infinite", "arrival", [](Json& d) { d["beat"] = inf; }},
        {"beat NaN", "arrival", [](Json& d) { d["beat"] = nan; }},
        {"knot 4", "contents", [](Json& d) { d["knot"] = 4; }},
        {"knot as a boolean", "contents", [](Json& d) { d["knot"] = true; }},
        {"taps 4", "develop", [](Json& d) { d["taps"] = 4; }},
        {"taps as text", "heartbeat", [](Json& d) { d["taps"] = "1"; }},
        {"pressed_beats 4", "seal", [](Json& d) { d["pressed_beats"] = 4; }},
        {"seal_step 5", "waiting", [](Json& d) { d["seal_step"] = 5; }},
        {"seal_step huge unsigned", "waiting", [](Json& d) { d["seal_step"] = UINT64_MAX; }},
        {"photo_seen as 1", "rings", [](Json& d) { d["photo_seen"] = 1; }},
        {"needle_taken null", "lake", [](Json& d) { d["needle_taken"] = nullptr; }},
        {"tried_stop as text", "heartbeat", [](Json& d) { d["tried_stop"] = "true"; }},
        {"ring 8", "rings", [](Json& d) { d["rings"][0] = 8; }},
        {"ring -1", "rings", [](Json& d) { d["rings"][2] = -1; }},
        {"ring 2.5", "rings", [](Json& d) { d["rings"][1] = 2.5; }},
        {"four rings", "rings", [](Json& d) { d["rings"].push_back(0); }},
        {"rings not a list", "rings", [](Json& d) { d["rings"] = 3; }},
        {"route 3", "routing", [](Json& d) { d["routes"][5] = 3; }},
        {"route NaN", "routing",
         [](Json& d) {
             d["routes"] = number_list({nan, 0, 0, 0, 0, 0});
         }},
        {"five routes", "routing", [](Json& d) { d["routes"].erase(5); }},
        {"rings with knot 2", "rings", [](Json& d) { d["knot"] = 2; }},
        {"unwrap with every knot undone", "unwrap", [](Json& d) { d["knot"] = 3; }},
        {"arrival with a knot undone", "arrival", [](Json& d) { d["knot"] = 1; }},
        {"rings without the photo", "rings", [](Json& d) { d["photo_seen"] = false; }},
        {"needle with closed rings", "needle", [](Json& d) { d["rings"] = Json::parse("[0, 2, 4]"); }},
        {"lake without the needle", "lake", [](Json& d) { d["needle_taken"] = false; }},
        {"develop with two taps", "develop", [](Json& d) { d["taps"] = 2; }},
        {"threshold with a tap", "threshold", [](Json& d) { d["taps"] = 1; }},
        {"heartbeat with three taps", "heartbeat", [](Json& d) { d["taps"] = 3; }},
        {"etch with looping routes", "etch", [](Json& d) { d["routes"] = Json::parse("[0, 0, 0, 0, 0, 0]"); }},
        {"waiting with routes all 0", "waiting", [](Json& d) { d["routes"] = Json::parse("[0, 0, 0, 0, 0, 0]"); }},
        {"seal with a full lane", "seal", [](Json& d) { d["routes"] = Json::parse("[0, 1, 1, 1, 1, 2]"); }},
        {"seal with two beats", "seal", [](Json& d) { d["pressed_beats"] = 2; }},
        {"etch with every beat engraved", "etch", [](Json& d) { d["pressed_beats"] = 3; }},
        {"routing with a beat", "routing", [](Json& d) { d["pressed_beats"] = 1; }},
        {"waiting with three steps", "waiting", [](Json& d) { d["seal_step"] = 3; }},
        {"seal with every step taken", "seal", [](Json& d) { d["seal_step"] = 4; }},
        {"etch with a step", "etch", [](Json& d) { d["seal_step"] = 1; }},
        {"unwrap with a beat", "unwrap", [](Json& d) { d["beat"] = 1; }},
        {"surge with a beat", "surge", [](Json& d) { d["beat"] = 4; }},
        {"arrival with beat 3", "arrival", [](Json& d) { d["beat"] = 3; }},
    };
    for (const char* key : {"stage", "beat", "knot", "photo_seen", "rings", "needle_taken", "taps", "routes",
                            "pressed_beats", "seal_step", "tried_stop"})
        cases.push_back({key, "etch", [key](Json& d) { d.erase(key); }});
    for (const auto& b : cases) {
        Json d = at_stage(b.stage).data();
        ASSERT_TRUE(Overload::valid(d)) << b.what;
        b.change(d);
        EXPECT_FALSE(Overload::valid(d)) << b.what << ": " << d.dump();
        Overload target = at_stage("rings");
        const Json before = target.data();
        EXPECT_FALSE(target.restore(d)) << b.what;
        EXPECT_EQ(target.data(), before) << b.what;
    }
}

TEST(Overload, ValidAcceptsWholeNumbersOfAnyKind)
{
    const Json d = Json::parse(R"({"stage": "etch", "beat": 0.0, "knot": 3.0, "photo_seen": true,
        "rings": [0, 2.0, 5], "needle_taken": true, "taps": 3, "routes": [1.0, 2, 1, 2, 1, 1.0],
        "pressed_beats": 2.0, "seal_step": -0.0, "tried_stop": false, "later": [1]})");
    ASSERT_TRUE(Overload::valid(d));
    Overload o;
    ASSERT_TRUE(o.restore(d));
    EXPECT_EQ(o.routes, (Routes{1, 2, 1, 2, 1, 1}));
    EXPECT_EQ(o.pressed_beats, 2);
    EXPECT_EQ(o.knot, 3);
    EXPECT_EQ(o.seal_step, 0);
    EXPECT_TRUE(o.press_beat());
    EXPECT_EQ(o.stage, "seal");
    Json unsigned_form = o.data();
    unsigned_form["pressed_beats"] = 3u;
    EXPECT_TRUE(Overload::valid(unsigned_form));
}

TEST(Overload, TextsFitTheirPlaces)
{
    for (int i = 0; i < Overload::SOURCES; ++i) {
        const auto name = json::utf8_length(Overload::NAMES[i]);
        EXPECT_GE(name, 3u) << i;
        EXPECT_LE(name, 6u) << i;
        const auto line = json::utf8_length(Overload::LINES[i]);
        EXPECT_GT(line, name) << i;
        EXPECT_LE(line, 24u) << "one line under the swell " << i;
        EXPECT_EQ(Overload::LINES[i].find('\n'), std::string_view::npos) << "one line " << i;
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(Overload::NAMES[i], Overload::NAMES[j]);
            EXPECT_NE(Overload::LINES[i], Overload::LINES[j]);
        }
    }
}

} // namespace
} // namespace qm
