// The door director's rules on the chapter model alone: the visitor's actions and their
// clamps, the context, the legal responses and the offline choice, the wire format, the
// answer's checks (each broken once) and the lines that tell the response.
#include "chapter/director.h"

#include "models/chapter/rain_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace qm {
namespace {

struct Figure {
    int trust = 0;
    int pressure = 0;
    const char* last = "hold";
    bool hand = false;
};

RainState model_with(const Figure& f)
{
    RainState m;
    m.npc_trust = f.trust;
    m.npc_pressure = f.pressure;
    m.npc_last = f.last;
    if (f.hand)
        m.flags["memory_hand"] = true;
    return m;
}

// A context as `prepare` makes it, without a model.
Json context(const std::string& action, int trust, int pressure, bool hand)
{
    Json c = Json::object();
    c["scene"] = Director::SCENE;
    c["player_action"] = action;
    c["trust"] = trust;
    c["pressure"] = pressure;
    c["last_response"] = "hold";
    c["history"] = Json::array({action});
    c["observed_hand"] = hand;
    c["role"] = Director::ROLE;
    return c;
}

std::vector<std::string> keys(const Json& object)
{
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items())
        out.push_back(key);
    return out;
}

TEST(Director, PrepareMovesTheFigureWithinItsClamps)
{
    struct Row {
        const char* what;
        Figure before;
        const char* action;
        int trust, pressure;
        bool inside;
    };
    const std::vector<Row> rows = {
        {"wait at trust 8 and pressure 0 changes neither", {8, 0}, "wait", 8, 0, false},
        {"wait", {2, 3}, "wait", 3, 2, false},
        {"back clears pressure", {1, 5}, "back", 2, 0, false},
        {"back at trust 8", {8, 4}, "back", 8, 0, false},
        {"support before the hand was seen changes nothing", {2, 4, "invite"}, "support", 2, 4, false},
        {"support once the hand was seen", {6, 5, "hold", true}, "support", 8, 0, false},
        {"a hasty step", {0, 1}, "step", 0, 3, false},
        {"a hasty step at the top", {0, 7}, "step", 0, 8, false},
        {"step after invite with trust 3 and the hand", {3, 1, "invite", true}, "step", 3, 1, true},
        {"step after yield with trust 5 and the hand", {5, 0, "yield", true}, "step", 5, 0, true},
        {"step after invite with trust 2", {2, 1, "invite", true}, "step", 1, 3, false},
        {"step after invite without the hand", {3, 0, "invite"}, "step", 2, 2, false},
        {"step after guard with trust 8", {8, 0, "guard", true}, "step", 7, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RainState m = model_with(row.before);
        m.npc_turns = 4;
        Json c = Director::prepare(m, row.action);
        EXPECT_EQ(m.npc_trust, row.trust);
        EXPECT_EQ(m.npc_pressure, row.pressure);
        EXPECT_EQ(m.npc_turns, 5);
        EXPECT_EQ(m.npc_history, std::vector<std::string>{row.action});
        EXPECT_EQ(m.has("memory_exchange"), row.inside);
        EXPECT_EQ(m.npc_last, row.before.last); // the response is stored by apply
        EXPECT_EQ(c["trust"], row.trust);
        EXPECT_EQ(c["pressure"], row.pressure);
    }
}

TEST(Director, TheContextHoldsItsEightKeysInOrder)
{
    RainState m = model_with({2, 2, "guard", true});
    m.npc_history = {"wait", "back"};
    Json c = Director::prepare(m, "wait");
    EXPECT_EQ(keys(c), (std::vector<std::string>{"scene", "player_action", "trust", "pressure", "last_response",
                                                 "history", "observed_hand", "role"}));
    EXPECT_EQ(c["scene"], "A recollection at a rainy record shop doorway");
    EXPECT_EQ(c["role"], "A patient shopkeeper holding a heavy door for a child. Convey the relationship through "
                         "movement, not exposition.");
    EXPECT_EQ(c["player_action"], "wait");
    EXPECT_EQ(c["trust"], 3);
    EXPECT_EQ(c["pressure"], 1);
    EXPECT_EQ(c["last_response"], "guard");
    EXPECT_EQ(c["history"], Json::array({"wait", "back", "wait"}));
    EXPECT_EQ(c["observed_hand"], true);
    EXPECT_EQ(Director::prepare(m, "back")["observed_hand"], true);
    RainState unseen;
    EXPECT_EQ(Director::prepare(unseen, "back")["observed_hand"], false);
}

TEST(Director, AnUnknownActionChangesNothing)
{
    for (const char* action : {"jump", "", "Wait", "step ", "support\n"}) {
        SCOPED_TRACE(action);
        RainState m = model_with({3, 4, "invite", true});
        m.npc_turns = 7;
        m.npc_history = {"back"};
        Json before = m.data();
        Json c = Director::prepare(m, action);
        EXPECT_TRUE(c.is_object());
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(m.data(), before);
        EXPECT_FALSE(std::filesystem::exists(m.file()));
    }
}

TEST(Director, TurnsStopAt9999AndTheHistoryKeepsTheLast20)
{
    RainState m;
    m.npc_turns = 9998;
    std::vector<std::string> sent;
    for (int i = 0; i < 21; ++i) {
        const char* action = i % 2 ? "back" : "wait";
        if (i == 0)
            action = "support";
        sent.push_back(action);
        Director::prepare(m, action);
        EXPECT_LE(m.npc_history.size(), 20u);
    }
    EXPECT_EQ(m.npc_turns, 9999);
    ASSERT_EQ(m.npc_history.size(), 20u);
    EXPECT_EQ(m.npc_history, std::vector<std::string>(sent.begin() + 1, sent.end()));
    EXPECT_EQ(Director::prepare(m, "wait")["history"].size(), 20u);
}

TEST(Director, AStepThroughTheDoorIsNotedAndSaved)
{
    for (const char* last : {"yield", "invite"}) {
        SCOPED_TRACE(last);
        RainState m = model_with({4, 0, last, true});
        m.path = std::string("door_") + last + ".json";
        Director::prepare(m, "step");
        ASSERT_TRUE(m.has("memory_exchange"));
        ASSERT_EQ(m.notes.count("memory_exchange"), 1u);
        const std::string& note = m.notes.at("memory_exchange");
        EXPECT_NE(note.find("风铃只响了一半"), std::string::npos);
        EXPECT_NE(note.find(std::string(last) == "yield" ? "接过了对方松开的门" : "等到对方侧身让出位置"),
                  std::string::npos);
        RainState on_disk;
        on_disk.path = m.path;
        ASSERT_TRUE(on_disk.load_save());
        EXPECT_TRUE(on_disk.has("memory_exchange"));
        EXPECT_EQ(on_disk.notes.at("memory_exchange"), note);
    }
}

TEST(Director, LegalResponsesAndTheOfflineChoice)
{
    struct Row {
        const char* what;
        Json state;
        std::vector<std::string> legal;
        const char* choice;
        std::vector<double> odds;
    };
    const std::vector<Row> rows = {
        {"calm, no trust", context("wait", 0, 0, false), {"hold", "guard"}, "hold", {0.45 / 0.57, 0.12 / 0.57}},
        {"pressed", context("step", 0, 3, false), {"hold", "guard"}, "guard", {0.12, 0.88}},
        {"trust 3, pressure 2",
         context("wait", 3, 2, false),
         {"hold", "guard", "invite"},
         "invite",
         {0.45 / 1.52, 0.12 / 1.52, 0.95 / 1.52}},
        {"trust 3, pressure 3", context("wait", 3, 3, true), {"hold", "guard"}, "guard", {0.12, 0.88}},
        {"support with the hand seen",
         context("support", 8, 0, true),
         {"hold", "guard", "invite", "yield"},
         "yield",
         {0.45 / 2.92, 0.12 / 2.92, 0.95 / 2.92, 1.4 / 2.92}},
        {"support with the hand seen, pressed",
         context("support", 1, 5, true),
         {"hold", "guard", "yield"},
         "yield",
         {0.15 / 2.65, 1.1 / 2.65, 1.4 / 2.65}},
        {"support with the hand unseen",
         context("support", 4, 0, false),
         {"hold", "guard", "invite"},
         "invite",
         {0.45 / 1.52, 0.12 / 1.52, 0.95 / 1.52}},
        {"a step never gets yield",
         context("step", 4, 0, true),
         {"hold", "guard", "invite"},
         "invite",
         {0.45 / 1.52, 0.12 / 1.52, 0.95 / 1.52}},
        {"an empty state", Json::object(), {"hold", "guard"}, "hold", {0.45 / 0.57, 0.12 / 0.57}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Json legal = Director::legal_choices(row.state);
        EXPECT_EQ(keys(legal), row.legal);
        for (const auto& [response, description] : Director::INTENTIONS) {
            if (legal.contains(response)) {
                EXPECT_EQ(legal[response], description);
            }
        }
        Director::Decision d = Director::fallback(row.state);
        EXPECT_EQ(d.choice, row.choice);
        EXPECT_EQ(d.confidence, 1.0);
        EXPECT_EQ(d.provider, "offline");
        ASSERT_EQ(d.probabilities.size(), row.legal.size());
        double sum = 0;
        for (std::size_t i = 0; i < row.legal.size(); ++i) {
            EXPECT_EQ(d.probabilities[i].first, row.legal[i]);
            EXPECT_NEAR(d.probabilities[i].second, row.odds[i], 1e-12);
            sum += d.probabilities[i].second;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
        // The same state always gives the same decision.
        EXPECT_EQ(Director::fallback(row.state).data(), d.data());
    }
}

TEST(Director, AHastyStepOfflineIsGuardedAndToldSo)
{
    RainState m = model_with({0, 1, "hold"});
    Json c = Director::prepare(m, "step");
    EXPECT_EQ(m.npc_pressure, 3);
    EXPECT_EQ(keys(Director::legal_choices(c)), (std::vector<std::string>{"hold", "guard"}));
    Director::Decision d = Director::fallback(c);
    EXPECT_EQ(d.choice, "guard");
    EXPECT_NEAR(d.probabilities[0].second, 0.12, 1e-12);
    EXPECT_NEAR(d.probabilities[1].second, 0.88, 1e-12);
    EXPECT_EQ(Director::record(m, d, "step"), "你动作太急促，对方下意识收紧了门缝防备");
    EXPECT_EQ(m.npc_last, "guard");
}

TEST(Director, SupportBeforeTheHandNeverYields)
{
    RainState m = model_with({5, 2, "hold"});
    Json c = Director::prepare(m, "support");
    EXPECT_EQ(m.npc_trust, 5);
    EXPECT_EQ(m.npc_pressure, 2);
    EXPECT_FALSE(Director::legal_choices(c).contains("yield"));
}

TEST(Director, TheRequestBodyCarriesTheContextAsText)
{
    RainState m = model_with({3, 0, "hold", true});
    Json c = Director::prepare(m, "support");
    Json body = Director::request_body(c);
    EXPECT_EQ(keys(body), (std::vector<std::string>{"model", "state", "questions"}));
    EXPECT_EQ(body["model"], "ruk-latest");
    ASSERT_TRUE(body["state"].is_string());
    std::optional<Json> state = json::parse(body["state"].get<std::string>());
    ASSERT_TRUE(state);
    EXPECT_EQ(json::dump(*state), json::dump(c)); // the same keys, in the same order
    EXPECT_EQ(keys(body["questions"]), std::vector<std::string>{"door_response"});
    const Json& q = body["questions"]["door_response"];
    EXPECT_EQ(keys(q), (std::vector<std::string>{"type", "instructions", "criteria"}));
    EXPECT_EQ(q["type"], "choice");
    EXPECT_EQ(q["instructions"], "Choose the next believable physical response. Avoid inviting a pressured "
                                 "approach. Only yield when the visitor offers to carry the door. All choices are "
                                 "reversible.");
    EXPECT_EQ(q["criteria"], Director::legal_choices(c));
    EXPECT_EQ(keys(q["criteria"]), (std::vector<std::string>{"hold", "guard", "invite", "yield"}));
}

// ---- the answer's checks ----

// A valid answer for a context in which hold, guard and invite are legal. The decision is
// read from answers.door_response: confidence, choice and probabilities all sit there.
Json good_answer()
{
    return Json::parse(R"({"answers": {"door_response": {"type": "choice", "choice": "guard", "confidence": 0.8,
                          "probabilities": {"hold": 0.2, "guard": 0.7, "invite": 0.1}}}, "id": "x"})");
}

TEST(Director, AnAcceptedAnswerIsCopiedAsSent)
{
    Json c = context("wait", 3, 0, false);
    Director::Decision d = Director::validate_answer(good_answer(), c);
    EXPECT_EQ(d.provider, "ruk");
    EXPECT_EQ(d.choice, "guard");
    EXPECT_EQ(d.confidence, 0.8);
    ASSERT_EQ(d.probabilities.size(), 3u);
    EXPECT_EQ(d.probabilities[0], (std::pair<std::string, double>{"hold", 0.2}));
    EXPECT_EQ(d.probabilities[1], (std::pair<std::string, double>{"guard", 0.7}));
    EXPECT_EQ(d.probabilities[2], (std::pair<std::string, double>{"invite", 0.1}));
    EXPECT_EQ(keys(d.data()), (std::vector<std::string>{"choice", "confidence", "probabilities", "provider"}));
    EXPECT_EQ(d.data()["probabilities"], good_answer()["answers"]["door_response"]["probabilities"]);
}

TEST(Director, EachCheckOfAnAnswerRefusesOnItsOwn)
{
    const Json three = context("wait", 3, 0, false); // hold, guard, invite
    const Json two = context("wait", 0, 0, false);   // hold, guard
    auto in_response = [](auto change) {
        Json a = good_answer();
        change(a["answers"]["door_response"]);
        return a;
    };
    auto odds = [&](Json values) { return in_response([values](Json& r) { r["probabilities"] = values; }); };
    auto two_odds = [&](double hold, double guard) {
        Json a = odds(Json{{"hold", hold}, {"guard", guard}});
        a["answers"]["door_response"]["choice"] = "hold";
        return a;
    };
    Json invite_in_two = two_odds(0.5, 0.5);
    invite_in_two["answers"]["door_response"]["choice"] = "invite";
    struct Row {
        const char* what;
        Json answer;
        const Json* state;
        bool accepted;
    };
    const std::vector<Row> rows = {
        {"as sent", good_answer(), &three, true},
        {"confidence 0.6", in_response([](Json& r) { r["confidence"] = 0.6; }), &three, false},
        {"confidence 0.65", in_response([](Json& r) { r["confidence"] = 0.65; }), &three, true},
        {"confidence the integer 1", in_response([](Json& r) { r["confidence"] = 1; }), &three, true},
        {"confidence 1.01", in_response([](Json& r) { r["confidence"] = 1.01; }), &three, false},
        {"confidence the text \"0.9\"", in_response([](Json& r) { r["confidence"] = "0.9"; }), &three, false},
        {"confidence true", in_response([](Json& r) { r["confidence"] = true; }), &three, false},
        {"confidence absent", in_response([](Json& r) { r.erase("confidence"); }), &three, false},
        {"choice not legal", in_response([](Json& r) { r["choice"] = "yield"; }), &three, false},
        {"choice invite while it is not legal", invite_in_two, &two, false},
        {"choice absent", in_response([](Json& r) { r.erase("choice"); }), &three, false},
        {"choice a number", in_response([](Json& r) { r["choice"] = 2; }), &three, false},
        {"type absent", in_response([](Json& r) { r.erase("type"); }), &three, false},
        {"type other", in_response([](Json& r) { r["type"] = "text"; }), &three, false},
        {"probabilities with an extra", odds({{"hold", 0.2}, {"guard", 0.7}, {"invite", 0.1}, {"yield", 0.0}}), &three,
         false},
        {"probabilities with one missing", odds({{"hold", 0.3}, {"guard", 0.7}}), &three, false},
        {"probabilities naming an illegal response", odds({{"hold", 0.2}, {"guard", 0.7}, {"yield", 0.1}}), &three,
         false},
        {"a probability as text", odds({{"hold", "0.2"}, {"guard", 0.7}, {"invite", 0.1}}), &three, false},
        {"a probability infinite",
         odds({{"hold", std::numeric_limits<double>::infinity()}, {"guard", 0.7}, {"invite", 0.1}}), &three, false},
        {"a probability below 0", odds({{"hold", -0.1}, {"guard", 0.8}, {"invite", 0.3}}), &three, false},
        {"a probability above 1", odds({{"hold", 1.2}, {"guard", -0.1}, {"invite", -0.1}}), &three, false},
        {"probabilities summing to 0.98", odds({{"hold", 0.2}, {"guard", 0.68}, {"invite", 0.1}}), &three, true},
        {"0.49 + 0.49", two_odds(0.49, 0.49), &two, true},
        {"0.51 + 0.51", two_odds(0.51, 0.51), &two, true},
        {"probabilities summing to 1.05", odds({{"hold", 0.25}, {"guard", 0.7}, {"invite", 0.1}}), &three, false},
        {"probabilities summing to 0.97", two_odds(0.48, 0.49), &two, false},
        {"probabilities an array", odds(Json::array({0.2, 0.7, 0.1})), &three, false},
        {"answers not an object", Json{{"answers", Json::array()}}, &three, false},
        {"door_response not an object", Json{{"answers", {{"door_response", "guard"}}}}, &three, false},
        {"door_response at the top", Json{{"door_response", good_answer()["answers"]["door_response"]}}, &three, false},
        {"the fields beside door_response",
         Json{{"answers",
               {{"door_response", {{"type", "choice"}}},
                {"choice", "guard"},
                {"confidence", 0.8},
                {"probabilities", {{"hold", 0.2}, {"guard", 0.7}, {"invite", 0.1}}}}}},
         &three, false},
        {"a top-level array", Json::array({good_answer()}), &three, false},
        {"null", Json(), &three, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Director::Decision d = Director::validate_answer(row.answer, *row.state);
        EXPECT_EQ(Director::rejection(row.answer, *row.state).empty(), row.accepted)
            << Director::rejection(row.answer, *row.state);
        if (row.accepted) {
            EXPECT_EQ(d.provider, "ruk");
        } else {
            EXPECT_EQ(d.data(), Director::fallback(*row.state).data());
        }
    }
}

TEST(Director, TheSumToleranceTakesTheRoundingOfTwoHalves)
{
    // In doubles 0.49 + 0.49 lies 0.020000000000000018 from 1.
    EXPECT_GT(std::abs(0.49 + 0.49 - 1.0), 0.02);
    EXPECT_LE(std::abs(0.49 + 0.49 - 1.0), Director::SUM_TOLERANCE);
    EXPECT_LT(Director::SUM_TOLERANCE, 0.0200001);
}

// ---- telling the response ----

TEST(Director, ApplyStoresTheResponseSavesAndTellsIt)
{
    struct Row {
        const char* what;
        Figure figure;
        const char* action;
        const char* choice;
        bool inside;
        const char* line;
    };
    const std::vector<Row> rows = {
        {"inside", {4, 0}, "step", "invite", true, "对方始终护着门边，你顺利跨过了门槛进入店内"},
        {"a hasty step", {0, 2}, "step", "hold", false, "你动作太急促，对方下意识收紧了门缝防备"},
        {"a calm step", {0, 1}, "step", "hold", false, "对方扶着门静静观察，未做出更多让步"},
        {"pressure after waiting", {0, 5}, "wait", "guard", false, "对方握紧门边，保持防备距离"},
        {"hold", {}, "wait", "hold", false, "对方扶着门静静观察，未做出更多让步"},
        {"guard", {}, "back", "guard", false, "对方握紧门边，保持防备距离"},
        {"invite", {}, "wait", "invite", false, "对方主动侧身，为你让出了进门的空位"},
        {"yield", {}, "support", "yield", false, "对方稍微松手，你可以顺势接住门走进去"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RainState m = model_with(row.figure);
        m.path = "apply.json";
        if (row.inside)
            m.flags["memory_exchange"] = true;
        Director::Decision d;
        d.choice = row.choice;
        d.provider = "offline";
        EXPECT_EQ(Director::apply(m, d, row.action), row.line);
        EXPECT_EQ(m.npc_last, row.choice);
        RainState on_disk;
        on_disk.path = m.path;
        ASSERT_TRUE(on_disk.load_save());
        EXPECT_EQ(on_disk.npc_last, row.choice);
    }
}

TEST(Director, RecordWritesNothingAndKeepsAnUnknownResponseOut)
{
    RainState m;
    m.path = "record.json";
    Director::Decision d;
    d.choice = "dance";
    EXPECT_EQ(Director::record(m, d, "wait"), "对方扶着门静静观察，未做出更多让步");
    EXPECT_EQ(m.npc_last, "hold");
    EXPECT_FALSE(std::filesystem::exists(m.file()));
}

TEST(Director, TheLogShowsTheEndpointWithoutItsUserOrQuery)
{
    struct Row {
        const char* url;
        const char* shown;
    };
    const std::vector<Row> rows = {
        {"https://decide.example/v1/door", "https://decide.example/v1/door"},
        {"http://user:pass@127.0.0.1:8080/decide?key=abc#top", "http://127.0.0.1:8080/decide"},
        {"http://a@b@host/path@here?x", "http://host/path@here"},
        {"https://host?token=1", "https://host"},
        {"ftp://who@files.example/x", "ftp://files.example/x"},
        {"user:pw@host/p?q", "host/p"},
        {"http://host/a\r\nInjected: 1", "http://host/a??Injected: 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(Director::endpoint_for_log(row.url), row.shown);
    }
}

} // namespace
} // namespace qm
