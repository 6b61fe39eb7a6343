// The controller's door turn on a chapter showing "memory": offline the figure answers in
// the frame of the press, and each answer is saved, told and played; with a decision
// service on a loopback server the turn waits under the chapter's lock while frames keep
// coming, takes a good answer, falls back on a bad one, and drops an answer that comes
// after a stop, a view change or the controller's end. The token shows up nowhere.
#include "chapter/rain_chapter.h"

#include "chapter/director.h"
#include "engine/core/log.h"
#include "engine/io/http.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"
#include "support/local_http_server.h"
#include "ui/action_button.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qm {
namespace {

using test::LocalHttpServer;
using WallClock = std::chrono::steady_clock;

constexpr double STEP_S = 1.0 / 60.0;
constexpr const char* TOKEN = "tok-Door-7731";
constexpr const char* WAITING = "手停了一下";

const char* const LINE_HOLD = "对方扶着门静静观察，未做出更多让步";
const char* const LINE_GUARD = "对方握紧门边，保持防备距离";
const char* const LINE_YIELD = "对方稍微松手，你可以顺势接住门走进去";
const char* const LINE_HASTY = "你动作太急促，对方下意识收紧了门缝防备";
const char* const LINE_ENTERED = "对方始终护着门边，你顺利跨过了门槛进入店内";

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogLines {
public:
    LogLines()
    {
        Log::set_sink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { Log::set_sink({}); }
    std::size_t director_lines() const
    {
        std::size_t n = 0;
        for (const std::string& l : lines)
            n += l.rfind(Director::LOG_PREFIX, 0) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
};

class Service {
public:
    explicit Service(const std::string& url, const std::string& token = TOKEN)
    {
        setenv(Director::URL_VARIABLE, url.c_str(), 1);
        setenv(Director::TOKEN_VARIABLE, token.c_str(), 1);
    }
    ~Service()
    {
        unsetenv(Director::URL_VARIABLE);
        unsetenv(Director::TOKEN_VARIABLE);
    }
};

// A valid answer while hold and guard are legal (`odds` names the probabilities otherwise).
LocalHttpServer::Response answer_with(const std::string& choice, int stall_ms = 0,
                                      const std::string& odds = R"({"hold": 0.3, "guard": 0.7})")
{
    LocalHttpServer::Response r;
    r.body = R"({"answers": {"door_response": {"type": "choice", "choice": ")" + choice +
             R"(", "confidence": 0.9, "probabilities": )" + odds + "}}}";
    r.stall_ms = stall_ms;
    return r;
}

// The figure's fields as the save file holds them.
struct Saved {
    int trust, pressure, turns;
    std::string last;
    std::vector<std::string> history;
    bool inside;
};

Saved saved(const RainState& model)
{
    RainState on_disk;
    on_disk.path = model.path;
    EXPECT_TRUE(on_disk.load_save());
    return {on_disk.npc_trust, on_disk.npc_pressure, on_disk.npc_turns,
            on_disk.npc_last,  on_disk.npc_history,  on_disk.has("memory_exchange")};
}

// ---- offline, on a headless tree with the fixed step ----

struct DoorOffline : testing::Test {
    SceneTree tree;
    Main* host = nullptr;

    void SetUp() override
    {
        unsetenv(Director::URL_VARIABLE);
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(rain().start(true));
        // The director's turns on their own: the door's lesson card would hold them back.
        testing_support::finish_lessons(rain());
        frames(2);
        rain().model.mark("joined");
        rain().model.mark("door");
        rain().model.mark("memory_hand");
        rain().show("memory");
        frames(1);
    }
    RainChapter& rain() { return *host->rain; }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    void seconds(double s) { frames(static_cast<int>(s / STEP_S + 0.5)); }
};

TEST_F(DoorOffline, StepBackSupportStepLetsTheVisitorIn)
{
    LocalHttpServer listening([](const LocalHttpServer::Request&) { return answer_with("guard"); });
    struct Turn {
        const char* action;
        const char* motion;
        double motion_s;
        const char* line;
        Saved after;
    };
    const std::vector<Turn> turns = {
        {"step", "npc_hold", 0.7, LINE_HASTY, {0, 2, 1, "hold", {"step"}, false}},
        {"back", "npc_hold", 0.7, LINE_HOLD, {1, 0, 2, "hold", {"step", "back"}, false}},
        {"support", "npc_yield", 1.35, LINE_YIELD, {4, 0, 3, "yield", {"step", "back", "support"}, false}},
        {"step", "enter_door", 1.45, LINE_ENTERED, {4, 0, 4, "invite", {"step", "back", "support", "step"}, true}},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.action);
        std::string before = rain().model.npc_last;
        rain().npc_action(t.action);
        // Offline the answer is there in the frame of the press.
        EXPECT_EQ(rain().motion, t.motion);
        EXPECT_TRUE(rain().busy);
        EXPECT_EQ(rain().previous_npc, before);
        EXPECT_EQ(rain().report_text, WAITING);
        EXPECT_EQ(rain().last_decision["provider"], "offline");
        EXPECT_EQ(rain().last_decision["choice"], t.after.last);
        Saved s = saved(rain().model);
        EXPECT_EQ(s.trust, t.after.trust);
        EXPECT_EQ(s.pressure, t.after.pressure);
        EXPECT_EQ(s.turns, t.after.turns);
        EXPECT_EQ(s.last, t.after.last);
        EXPECT_EQ(s.history, t.after.history);
        EXPECT_EQ(s.inside, t.after.inside);

        seconds(t.motion_s - 0.1);
        EXPECT_EQ(rain().motion, t.motion);
        seconds(0.2);
        EXPECT_FALSE(rain().busy);
        EXPECT_EQ(rain().motion, "");
        EXPECT_EQ(rain().view, "memory");
        EXPECT_EQ(rain().report_text, t.line);
    }
    EXPECT_TRUE(rain().model.has("memory_exchange"));
    EXPECT_TRUE(listening.requests().empty());

    // Inside, the figure takes no more actions.
    rain().npc_action("wait");
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().model.npc_turns, 4);
}

TEST_F(DoorOffline, AStepAfterAnInviteNeedsTrust3)
{
    struct Row {
        int trust;
        const char* motion;
        double motion_s;
        const char* line;
        int trust_after, pressure_after;
        bool inside;
    };
    const std::vector<Row> rows = {
        {3, "enter_door", 1.45, LINE_ENTERED, 3, 1, true},
        {2, "npc_guard", 0.7, LINE_HASTY, 1, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trust);
        rain().model.flags.erase("memory_exchange");
        rain().model.npc_last = "invite";
        rain().model.npc_trust = row.trust;
        rain().model.npc_pressure = 1;
        rain().npc_action("step");
        EXPECT_EQ(rain().motion, row.motion);
        EXPECT_EQ(rain().model.has("memory_exchange"), row.inside);
        EXPECT_EQ(rain().model.npc_trust, row.trust_after);
        EXPECT_EQ(rain().model.npc_pressure, row.pressure_after);
        seconds(row.motion_s - 0.1);
        EXPECT_TRUE(rain().busy);
        seconds(0.2);
        EXPECT_FALSE(rain().busy);
        EXPECT_EQ(rain().report_text, row.line);
    }
}

TEST_F(DoorOffline, WhatTheTurnIgnores)
{
    rain().speak("原来的话");
    rain().npc_action("dance");
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().model.npc_turns, 0);
    EXPECT_TRUE(rain().model.npc_history.empty());
    EXPECT_EQ(rain().report_text, "原来的话");
    EXPECT_TRUE(rain().last_decision.empty());

    rain().npc_action("wait");
    ASSERT_TRUE(rain().busy);
    rain().npc_action("back"); // while the response plays
    EXPECT_EQ(rain().model.npc_turns, 1);
    EXPECT_EQ(rain().model.npc_history, std::vector<std::string>{"wait"});
    seconds(1.0);
    EXPECT_FALSE(rain().busy);
}

TEST_F(DoorOffline, TheTurnEndsWithNoRequestEvenWithAServiceVariableEmpty)
{
    Service empty("");
    rain().npc_action("wait");
    EXPECT_EQ(rain().motion, "npc_hold");
    EXPECT_EQ(rain().last_decision["provider"], "offline");
}

TEST_F(DoorOffline, WithoutAnHttpClientAnEndpointStillAnswersOfflineAtOnce)
{
    // A tree with no App behind it runs no Http.
    LogLines log;
    Service service("http://127.0.0.1:9/decide");
    rain().npc_action("wait");
    EXPECT_EQ(rain().motion, "npc_hold");
    EXPECT_EQ(rain().last_decision["provider"], "offline");
    EXPECT_EQ(log.director_lines(), 1u);
}

// ---- with a decision service, on a real headless host ----

class DoorService : public testing_support::HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(rain().start(true));
        testing_support::finish_lessons(rain());
        step(3);
        rain().model.mark("joined");
        rain().model.mark("door");
        rain().model.mark("memory_hand");
        rain().show("memory");
        step();
    }
    RainChapter& rain() { return *host->rain; }

    // Frames, each after a short real pause so that the network moves, while `busy` holds.
    // The longest frame's wall time and the frames run are kept.
    double wait_answer(double limit_s = 10.0)
    {
        const auto begin = WallClock::now();
        while (host->rain && rain().busy && rain().motion.empty() &&
               std::chrono::duration<double>(WallClock::now() - begin).count() < limit_s) {
            const auto before = WallClock::now();
            step();
            longest_frame_ms = std::max(longest_frame_ms,
                                        std::chrono::duration<double, std::milli>(WallClock::now() - before).count());
            ++waited_frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return std::chrono::duration<double>(WallClock::now() - begin).count();
    }
    ActionButton* button_with(const std::string& text)
    {
        for (const auto& child : host->overlay->children())
            if (auto* b = dynamic_cast<ActionButton*>(child.get()); b && b->text() == text)
                return b;
        return nullptr;
    }

    double longest_frame_ms = 0.0;
    int waited_frames = 0;
};

TEST_F(DoorService, AGoodAnswerIsFollowed)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return answer_with("guard"); });
    Service service(server.url("/decide"));
    rain().npc_action("wait"); // offline this would be "hold"
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().report_text, WAITING);
    EXPECT_EQ(rain().motion, "");
    EXPECT_EQ(rain().blocker(), nullptr); // the lock needs no blocker
    wait_answer();
    EXPECT_EQ(rain().motion, "npc_guard");
    EXPECT_EQ(rain().model.npc_last, "guard");
    EXPECT_EQ(saved(rain().model).last, "guard");
    EXPECT_EQ(rain().last_decision["provider"], "ruk");
    EXPECT_EQ(rain().last_decision["confidence"], 0.9);
    run_for(0.8);
    EXPECT_EQ(rain().report_text, LINE_GUARD);
    EXPECT_FALSE(rain().busy);
    ASSERT_EQ(server.requests().size(), 1u);
    std::optional<Json> body = json::parse(server.requests().front().body);
    ASSERT_TRUE(body);
    std::optional<Json> state = json::parse((*body)["state"].get<std::string>());
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["player_action"], "wait");
    EXPECT_EQ((*state)["trust"], 1);
    EXPECT_EQ((*state)["observed_hand"], true);
}

TEST_F(DoorService, ABadAnswerGivesTheOfflineChoice)
{
    for (int status : {500, 200}) {
        SCOPED_TRACE(status);
        LocalHttpServer server([status](const LocalHttpServer::Request&) {
            LocalHttpServer::Response r = answer_with("invite"); // invite is not legal here
            r.status = status;
            return r;
        });
        Service service(server.url());
        LogLines log;
        rain().npc_action("wait");
        wait_answer();
        EXPECT_EQ(rain().motion, "npc_hold");
        EXPECT_EQ(rain().last_decision["provider"], "offline");
        EXPECT_EQ(log.director_lines(), 1u);
        run_for(0.8);
        EXPECT_EQ(rain().report_text, LINE_HOLD);
    }
}

TEST_F(DoorService, AStallHoldsTheLockWhileFramesComeAndEndsAt1Point8Seconds)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return answer_with("guard", 6000); });
    Service service(server.url());
    LogLines log;
    long long page = host->page_serial;
    const auto pressed_at = WallClock::now();
    rain().npc_action("wait");
    ASSERT_TRUE(rain().busy);

    // Presses are held back meanwhile: another door action, a back step, a bar button.
    step(5);
    rain().npc_action("back");
    rain().back();
    ActionButton* think = button_with("想一想");
    ASSERT_NE(think, nullptr);
    think->pressed.emit();
    step(2);
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().view, "memory");
    EXPECT_EQ(host->page_serial, page);
    EXPECT_EQ(rain().model.npc_turns, 1);

    wait_answer();
    double waited = std::chrono::duration<double>(WallClock::now() - pressed_at).count();
    EXPECT_GT(waited, 1.7);
    EXPECT_LT(waited, 3.0);
    EXPECT_GT(waited_frames, 60);       // the loop never stopped for the network
    EXPECT_LT(longest_frame_ms, 500.0); // no frame waited for the network (a blocked one takes 1.8 s)
    EXPECT_EQ(rain().motion, "npc_hold");
    EXPECT_EQ(rain().last_decision["provider"], "offline");
    EXPECT_EQ(log.director_lines(), 1u);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(DoorService, AStopMidWaitShowsTheMemoryAgainAndPlaysNothing)
{
    // The figure has made room: this step lets the visitor in.
    rain().model.npc_last = "invite";
    rain().model.npc_trust = 3;
    LocalHttpServer server([](const LocalHttpServer::Request&) {
        return answer_with("guard", 400, R"({"hold": 0.2, "guard": 0.7, "invite": 0.1})");
    });
    Service service(server.url());
    LogLines log;
    rain().npc_action("step");
    ASSERT_TRUE(rain().busy);
    EXPECT_TRUE(rain().model.has("memory_exchange"));
    app->push_system(SystemEvent::Pause); // the host persists and stops the chapter
    step();
    long long page = host->page_serial;
    EXPECT_EQ(rain().view, "memory");

    wait_answer();
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().motion, "");
    EXPECT_EQ(rain().view, "memory");
    EXPECT_EQ(host->page_serial, page + 1);     // the memory page made again from the model
    EXPECT_EQ(rain().model.npc_last, "invite"); // no apply
    EXPECT_NE(rain().report_text, LINE_ENTERED);
    EXPECT_EQ(rain().last_decision["provider"], "ruk"); // a good answer, come too late
    EXPECT_EQ(log.director_lines(), 0u);
    Saved s = saved(rain().model);
    EXPECT_TRUE(s.inside);
    EXPECT_EQ(s.turns, 1);
    run_for(2.0);
    EXPECT_EQ(rain().motion, "");
    EXPECT_EQ(host->page_serial, page + 1);
}

TEST_F(DoorService, AViewChangeMidWaitDropsTheAnswer)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return answer_with("guard", 400); });
    Service service(server.url());
    rain().npc_action("wait");
    step();
    rain().show("room");
    long long page = host->page_serial;
    wait_answer();
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->page_serial, page);
    EXPECT_EQ(rain().motion, "");
    EXPECT_EQ(rain().model.npc_last, "hold");
    EXPECT_EQ(rain().model.npc_turns, 1); // what the action changed stays
    EXPECT_EQ(rain().last_decision["provider"], "ruk");
}

TEST_F(DoorService, AFreedControllerCancelsItsRequestAndNothingResumes)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return answer_with("guard", 3000); });
    Service service(server.url());
    rain().npc_action("wait");
    EXPECT_EQ(app->http().running(), 1u);
    const auto begin = WallClock::now();
    while (server.requests().empty() && WallClock::now() - begin < std::chrono::seconds(5)) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_EQ(server.requests().size(), 1u); // the service is working on it
    ASSERT_TRUE(rain().busy);
    host->rain.reset();
    step();
    EXPECT_EQ(app->http().running(), 0u);
    for (int i = 0; i < 20; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_EQ(app->http().running(), 0u);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(DoorService, TheTokenIsInNoLogLineSaveOrEventLog)
{
    int asked = 0; // the first answer is good, the second fails
    LocalHttpServer server([&asked](const LocalHttpServer::Request&) {
        LocalHttpServer::Response r = answer_with("guard");
        if (asked++ == 1)
            r.status = 500;
        return r;
    });
    Service service("http://door:Pw-8812@127.0.0.1:" + std::to_string(server.port()) + "/decide?key=Q-4431", TOKEN);
    LogLines log;
    for (const char* action : {"wait", "back"}) {
        rain().npc_action(action);
        wait_answer();
        run_for(0.8);
    }
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests().front().headers.at("authorization"), std::string("Bearer ") + TOKEN);
    rain().persist();
    std::filesystem::path file = rain().model.file();
    std::vector<std::string> written = {read_file(file), read_file(file.string() + ".bak"),
                                        json::dump(rain().last_decision)};
    for (const RainState::Event& e : rain().model.event_log)
        written.push_back(e.text);
    written.insert(written.end(), log.lines.begin(), log.lines.end());
    EXPECT_EQ(log.director_lines(), 1u);
    for (const std::string& text : written) {
        for (const char* secret : {TOKEN, "Pw-8812", "Q-4431"})
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

} // namespace
} // namespace qm
