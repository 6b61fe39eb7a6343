// The door director asking the decision service on a loopback server: the request as the
// service receives it, a valid answer, and every way an answer fails (each gives the
// offline choice and one log line that shows neither the token nor the endpoint's user
// and query parts). Without an endpoint, or when the request cannot start, the decision is
// there at once.
#include "chapter/director.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"
#include "engine/io/http.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qm {
namespace {

using test::LocalHttpServer;
using WallClock = std::chrono::steady_clock;

constexpr auto WAIT_LIMIT = std::chrono::seconds(10);
constexpr const char* TOKEN = "tok-Secret-4242";

// The two variables, set for one test and cleared after it.
class Service {
public:
    explicit Service(const std::string& url, const std::string& token = TOKEN)
    {
        setenv(Director::URL_VARIABLE, url.c_str(), 1);
        if (token.empty())
            unsetenv(Director::TOKEN_VARIABLE);
        else
            setenv(Director::TOKEN_VARIABLE, token.c_str(), 1);
    }
    ~Service()
    {
        unsetenv(Director::URL_VARIABLE);
        unsetenv(Director::TOKEN_VARIABLE);
    }
};

class LogLines {
public:
    LogLines()
    {
        Log::set_sink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { Log::set_sink({}); }
    std::vector<std::string> director_lines() const
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind(Director::LOG_PREFIX, 0) == 0)
                out.push_back(l);
        return out;
    }
    std::vector<std::string> lines;
};

// A context in which hold, guard and invite are legal (offline: invite).
Json door_context()
{
    Json c = Json::object();
    c["scene"] = Director::SCENE;
    c["player_action"] = "wait";
    c["trust"] = 3;
    c["pressure"] = 0;
    c["last_response"] = "hold";
    c["history"] = Json::array({"back", "wait"});
    c["observed_hand"] = false;
    c["role"] = Director::ROLE;
    return c;
}

std::string good_body()
{
    return R"({"answers": {"door_response": {"type": "choice", "choice": "guard", "confidence": 0.9,
              "probabilities": {"hold": 0.3, "guard": 0.6, "invite": 0.1}}}})";
}

LocalHttpServer::Response reply(int status, std::string body, std::vector<std::string> headers = {})
{
    LocalHttpServer::Response r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

// What waits on the director, as the controller's door turn does.
struct Asker : Object {
    Director director;
    Http* http = nullptr;
    Json state;
    std::optional<Director::Decision> got;
    bool suspended = false;

    Task ask()
    {
        Director::Answer answer = director.choose(http, state);
        suspended = !answer.await_ready();
        got = co_await std::move(answer);
    }
};

struct Outcome {
    std::optional<Director::Decision> decision;
    bool suspended = false;
    double seconds = 0.0;
    std::vector<std::string> director_lines;
    std::vector<std::string> all_lines;
};

// Asks once and drives the loop (poll, resume, free) until the answer is there.
Outcome ask(Http* http, const Json& state = door_context())
{
    LogLines log;
    Scheduler scheduler;
    Asker asker;
    asker.http = http;
    asker.state = state;
    const auto begin = WallClock::now();
    asker.start(&Asker::ask);
    while (!asker.got && WallClock::now() - begin < WAIT_LIMIT) {
        if (http)
            http->poll();
        scheduler.resume_tasks();
        scheduler.run_frees();
        scheduler.end_frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Outcome out;
    out.decision = asker.got;
    out.suspended = asker.suspended;
    out.seconds = std::chrono::duration<double>(WallClock::now() - begin).count();
    out.director_lines = log.director_lines();
    out.all_lines = log.lines;
    return out;
}

void expect_nothing_secret(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(TOKEN), std::string::npos) << line;
        EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
        EXPECT_EQ(line.find("Authorization"), std::string::npos) << line;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("Q-SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("door_response"), std::string::npos) << line; // no body
    }
}

TEST(DirectorService, WithoutAnEndpointTheOfflineChoiceIsThereAtOnce)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return reply(200, good_body()); });
    unsetenv(Director::URL_VARIABLE);
    setenv(Director::TOKEN_VARIABLE, TOKEN, 1);
    Http http;
    Outcome out = ask(&http);
    unsetenv(Director::TOKEN_VARIABLE);
    ASSERT_TRUE(out.decision);
    EXPECT_FALSE(out.suspended);
    EXPECT_EQ(out.decision->data(), Director::fallback(door_context()).data());
    EXPECT_EQ(out.decision->choice, "invite");
    EXPECT_TRUE(out.all_lines.empty());
    EXPECT_EQ(http.running(), 0u);
    EXPECT_TRUE(server.requests().empty());

    Service empty("");
    EXPECT_FALSE(ask(&http).suspended);
    EXPECT_TRUE(server.requests().empty());
}

TEST(DirectorService, AValidAnswerIsTakenAndTheRequestIsAsSpecified)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return reply(200, good_body()); });
    ASSERT_TRUE(server.is_listening());
    Service service(server.url("/v1/decide"));
    Http http;
    Outcome out = ask(&http);
    ASSERT_TRUE(out.decision);
    EXPECT_TRUE(out.suspended);
    EXPECT_EQ(out.decision->provider, "ruk");
    EXPECT_EQ(out.decision->choice, "guard");
    EXPECT_EQ(out.decision->confidence, 0.9);
    EXPECT_TRUE(out.director_lines.empty());
    EXPECT_EQ(http.running(), 0u);

    std::vector<LocalHttpServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    const LocalHttpServer::Request& r = seen.front();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/v1/decide");
    EXPECT_EQ(r.headers.at("content-type"), "application/json");
    EXPECT_EQ(r.headers.at("authorization"), std::string("Bearer ") + TOKEN);
    std::optional<Json> body = json::parse(r.body);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, Director::request_body(door_context()));
    ASSERT_TRUE((*body)["state"].is_string());
    std::optional<Json> state = json::parse((*body)["state"].get<std::string>());
    ASSERT_TRUE(state);
    EXPECT_EQ(json::dump(*state), json::dump(door_context())); // the keys in their order
    expect_nothing_secret(out.all_lines);
}

TEST(DirectorService, WithoutATokenThereIsNoAuthorizationHeader)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return reply(200, good_body()); });
    Service service(server.url(), "");
    Http http;
    Outcome out = ask(&http);
    ASSERT_TRUE(out.decision);
    EXPECT_EQ(out.decision->provider, "ruk");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().headers.count("authorization"), 0u);
}

TEST(DirectorService, AnAnswerOfExactlyTheCapIsTaken)
{
    std::string body = good_body();
    body += std::string(Director::ANSWER_MAX_BYTES - body.size(), ' ');
    ASSERT_EQ(body.size(), 32768u);
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "without a length" : "with a length");
        LocalHttpServer server([&](const LocalHttpServer::Request&) {
            LocalHttpServer::Response r = reply(200, body);
            r.chunked = chunked;
            return r;
        });
        Service service(server.url());
        Http http;
        Outcome out = ask(&http);
        ASSERT_TRUE(out.decision);
        EXPECT_EQ(out.decision->provider, "ruk");
        EXPECT_TRUE(out.director_lines.empty());
    }
}

TEST(DirectorService, EveryBadAnswerGivesTheOfflineChoiceAndOneLine)
{
    std::string over = good_body();
    over += std::string(Director::ANSWER_MAX_BYTES + 1 - over.size(), ' ');
    std::string good = good_body();
    struct Row {
        const char* what;
        LocalHttpServer::Response response;
        const char* reason; // in the log line
    };
    auto chunked = [](LocalHttpServer::Response r) {
        r.chunked = true;
        return r;
    };
    auto stalled = [&](int ms) {
        LocalHttpServer::Response r = reply(200, good);
        r.stall_ms = ms;
        return r;
    };
    LocalHttpServer::Response hang_up;
    hang_up.hang_up = true;
    std::string bad_utf8 = R"({"answers": {"door_response": {"type": "choice", "note": ")" + std::string("\xff\xfe") +
                           R"("}}})";
    std::vector<Row> rows = {
        {"32769 bytes with a length", reply(200, over), "longer than 32768 bytes"},
        {"32769 bytes without a length", chunked(reply(200, over)), "longer than 32768 bytes"},
        {"not JSON", reply(200, "the figure holds the door"), "not JSON"},
        {"truncated", reply(200, good.substr(0, good.size() / 2)), "not JSON"},
        // As deep as the size cap allows: refused by the reader's nesting limit, not the stack.
        {"nested 16000 deep", reply(200, std::string(16000, '[') + std::string(16000, ']')), "not JSON"},
        {"invalid UTF-8", reply(200, bad_utf8), "not UTF-8"},
        {"a broken rule", reply(200, R"({"answers": {"door_response": {"type": "choice"}}})"), "refused: confidence"},
        {"a number", reply(200, "0.9"), "refused: the answer is not an object"},
        {"404", reply(404, good), "HTTP status 404"},
        {"500", reply(500, good), "HTTP status 500"},
        {"204", reply(204, ""), "HTTP status 204"},
        {"301 to a valid answer", reply(301, good, {"Location: /good"}), "HTTP status 301"},
        {"302 to a valid answer", reply(302, good, {"Location: /good"}), "HTTP status 302"},
        {"307 to a valid answer", reply(307, good, {"Location: /good"}), "HTTP status 307"},
        {"a hang-up", hang_up, "broke off"},
        {"a stall past 1.8 s", stalled(4000), "no answer within 1800 ms"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LocalHttpServer server(
            [&](const LocalHttpServer::Request& r) { return r.target == "/good" ? reply(200, good) : row.response; });
        ASSERT_TRUE(server.is_listening());
        Service service("http://someone:hunter2@127.0.0.1:" + std::to_string(server.port()) + "/decide?key=Q-SECRET");
        Http http;
        Outcome out = ask(&http);
        ASSERT_TRUE(out.decision);
        EXPECT_TRUE(out.suspended);
        EXPECT_EQ(out.decision->data(), Director::fallback(door_context()).data());
        ASSERT_EQ(out.director_lines.size(), 1u);
        const std::string& line = out.director_lines.front();
        EXPECT_NE(line.find(row.reason), std::string::npos) << line;
        EXPECT_NE(line.find("http://127.0.0.1:" + std::to_string(server.port()) + "/decide"), std::string::npos)
            << line;
        expect_nothing_secret(out.all_lines);
        EXPECT_EQ(server.requests().size(), 1u); // no redirect followed
        EXPECT_LT(out.seconds, 3.0);
        if (row.response.stall_ms > 0) {
            EXPECT_GT(out.seconds, 1.7);
        }
    }
}

TEST(DirectorService, ARefusedPortGivesTheOfflineChoice)
{
    Service service("http://127.0.0.1:" + std::to_string(LocalHttpServer::unused_port()) + "/decide");
    Http http;
    Outcome out = ask(&http);
    ASSERT_TRUE(out.decision);
    EXPECT_EQ(out.decision->provider, "offline");
    ASSERT_EQ(out.director_lines.size(), 1u);
    EXPECT_NE(out.director_lines.front().find("no connection"), std::string::npos) << out.director_lines.front();
}

TEST(DirectorService, WhatCannotBeSentIsAnsweredOfflineAtOnce)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return reply(200, good_body()); });
    struct Row {
        const char* what;
        std::string url;
        std::string token;
        bool with_http;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"an ftp URL", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/decide", TOKEN, true, "did not start"},
        {"no URL at all", "not a url", TOKEN, true, "did not start"},
        {"a token with a line break", server.url(), std::string(TOKEN) + "\r\nX-Evil: 1", true, "token"},
        {"a token with a tab", server.url(), std::string(TOKEN) + "\t", true, "token"},
        {"no HTTP client", server.url(), TOKEN, false, "no HTTP client"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Service service(row.url, row.token);
        Http http;
        Outcome out = ask(row.with_http ? &http : nullptr);
        ASSERT_TRUE(out.decision);
        EXPECT_FALSE(out.suspended); // in the same frame
        EXPECT_EQ(out.decision->data(), Director::fallback(door_context()).data());
        ASSERT_EQ(out.director_lines.size(), 1u);
        EXPECT_NE(out.director_lines.front().find(row.reason), std::string::npos) << out.director_lines.front();
        expect_nothing_secret(out.all_lines);
        EXPECT_EQ(http.running(), 0u);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(DirectorService, ACancelledWaitCancelsItsRequest)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) {
        LocalHttpServer::Response r = reply(200, good_body());
        r.stall_ms = 5000;
        return r;
    });
    Service service(server.url());
    Scheduler scheduler;
    Http http;
    auto asker = std::make_unique<Asker>();
    asker->http = &http;
    asker->state = door_context();
    asker->start(&Asker::ask);
    EXPECT_TRUE(asker->suspended);
    EXPECT_EQ(http.running(), 1u);
    asker.reset();
    scheduler.run_frees();
    EXPECT_EQ(http.running(), 0u);
    http.poll();
    scheduler.resume_tasks();
}

} // namespace
} // namespace qm
