// Http against a loopback test server: answers and status codes, the total timeout,
// the response cap (also for chunked bodies that announce no length), refused
// connections, URLs refused at once, callbacks and cancelling, and a token never shown.
#include "engine/io/http.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scheduler.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

namespace qm {
namespace {

using test::LocalHttpServer;
using Clock = std::chrono::steady_clock;

// Upper bound for the waiting loops. A request that never finishes then fails its test instead of
// hanging the run, and the limit is longer than the longest stall used below.
constexpr auto WAIT_LIMIT = std::chrono::seconds(10);

LocalHttpServer::Response answer(int status, std::string body)
{
    LocalHttpServer::Response response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// An answer that would be valid but comes ms milliseconds late, so a request with a shorter
// timeout has to end before it.
LocalHttpServer::Response stall(int ms)
{
    LocalHttpServer::Response response = answer(200, "late");
    response.stall_ms = ms;
    return response;
}

struct Poll {
    // The longest single call of Http::poll(), which shows whether a poll waited on the network.
    double longest_ms = 0.0;
    // Time from the first poll to the end of the loop, pauses included.
    double elapsed_ms = 0.0;
};

// Drives `http` as a frame loop would (a poll, then a short pause) until `request` is
// done or the limit passes.
Poll poll_until_done(Http& http, const HttpRequest& request)
{
    Poll result;
    const auto begin = Clock::now();
    // When the limit passes, the loop ends with the request still unfinished, so callers that
    // depend on the outcome check is_done() or the error themselves.
    while (!request.is_done() && Clock::now() - begin < WAIT_LIMIT) {
        const auto before = Clock::now();
        http.poll();
        // Only the poll is timed; the pause below stays out of the figure.
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        result.longest_ms = std::max(result.longest_ms, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.elapsed_ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    return result;
}

// Collects the log lines for as long as it lives. The sink is global, so a second collector would
// take over from the first, and the end of either removes the sink.
class LogLines {
public:
    LogLines()
    {
        // The sink holds this pointer, so the object must stay where it was built until the
        // destructor takes the sink out.
        Log::set_sink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { Log::set_sink({}); }
    std::vector<std::string> lines;
};

TEST(Http, PostsHeadersAndBodyAndReadsTheAnswer)
{
    LocalHttpServer server([](const LocalHttpServer::Request& request) {
        // The answer states how many bytes arrived, so a body cut short on the way shows up in the
        // reply.
        return answer(200, "{\"echo\":" + std::to_string(request.body.size()) + "}");
    });
    ASSERT_TRUE(server.is_listening());
    Http http;
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("/decide?x=1");
    request.headers = {"Content-Type: application/json", "Authorization: Bearer token-123"};
    request.body = std::string(3000, 'a'); // larger than curl's 100-continue threshold
    request.timeout_ms = 5000;
    int done = 0;
    request.on_done = [&](HttpRequest& finished) {
        ++done;
        // The callback receives the caller's own object and not a copy.
        EXPECT_EQ(&finished, &request);
    };
    // start() only sets the request going. It is still running when the call returns, and the
    // later polls move it on and call on_done.
    ASSERT_TRUE(http.start(request));
    EXPECT_TRUE(request.is_running());
    EXPECT_EQ(http.running(), 1u);
    poll_until_done(http, request);

    EXPECT_EQ(done, 1);
    EXPECT_TRUE(request.succeeded()) << request.error_text();
    EXPECT_EQ(request.status(), 200);
    EXPECT_EQ(request.response_body(), "{\"echo\":3000}");
    EXPECT_EQ(http.running(), 0u);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "/decide?x=1");
    // The server's header map is looked up in lower case, whatever spelling the request used.
    EXPECT_EQ(seen[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(seen[0].headers.at("authorization"), "Bearer token-123");
    // No Expect header may go out, as curl would otherwise hold the body back until the server
    // agrees to take it.
    EXPECT_FALSE(seen[0].headers.contains("expect"));
    EXPECT_EQ(seen[0].body, request.body);
    // One more poll after the end must not report the same request a second time.
    http.poll();
    EXPECT_EQ(done, 1);
}

TEST(Http, ReportsEveryStatusCodeWithItsBody)
{
    struct Case {
        int status;
        std::string body;
    };
    // The list has codes from every outcome a server can report, and two of them, 204 and 503,
    // come with an empty body.
    const Case cases[] = {{200, "ok"},   {201, "made"},   {204, ""}, {301, "moved"},
                          {404, "none"}, {500, "broken"}, {503, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        LocalHttpServer server([&](const LocalHttpServer::Request&) {
            LocalHttpServer::Response response = answer(c.status, c.body);
            // Each answer carries a Location, but it means something only with 301, where
            // following it would show up as a second request.
            response.headers = {"Location: /elsewhere"};
            return response;
        });
        Http http;
        HttpRequest request;
        request.url = server.url();
        ASSERT_TRUE(http.start(request));
        poll_until_done(http, request);
        // Success means that a complete answer arrived. A 404 or 500 counts as well, so callers
        // have to look at status() separately.
        EXPECT_TRUE(request.succeeded()) << request.error_text();
        EXPECT_EQ(request.status(), c.status);
        EXPECT_EQ(request.response_body(), c.body);
        EXPECT_EQ(server.requests().size(), 1u) << "redirects are not followed";
    }
}

TEST(Http, TotalTimeoutEndsAStalledRequestWithoutBlockingTheLoop)
{
    // The stall of 5000 ms is far longer than the 300 ms allowed, so only the timeout can end this
    // request in time.
    LocalHttpServer server([](const LocalHttpServer::Request&) { return stall(5000); });
    Http http;
    HttpRequest request;
    request.method = "POST";
    request.url = server.url();
    request.body = "{}";
    request.timeout_ms = 300;
    ASSERT_TRUE(http.start(request));
    const Poll poll = poll_until_done(http, request);
    ASSERT_TRUE(request.is_done());
    EXPECT_EQ(request.error(), HttpRequest::Error::Timeout);
    EXPECT_FALSE(request.succeeded());
    // No answer was received, so the status stays 0.
    EXPECT_EQ(request.status(), 0);
    EXPECT_NE(request.error_text().find("timed out after 300 ms"), std::string::npos) << request.error_text();
    // The lower bound leaves 10 ms for clock rounding. The upper one stays under the 5000 ms
    // stall, so the late answer cannot be what ended the wait.
    EXPECT_GE(poll.elapsed_ms, 290.0);
    EXPECT_LT(poll.elapsed_ms, 4000.0);
    // No single poll waited for the server (the bound is loose: a busy machine may stall us).
    EXPECT_LT(poll.longest_ms, 1000.0);
}

TEST(Http, ResponseCapFailsBodiesThatGrowPastIt)
{
    // The error text is expected to contain this number, so the digits looked for below change
    // with it.
    constexpr std::size_t CAP = 32768;
    struct Case {
        const char* name;
        std::size_t bytes;
        bool chunked;
        bool ok;
    };
    // The cap is inclusive: 32768 bytes pass and 32769 fail. Without a length the excess shows
    // only as bytes arrive, so the running total has to be checked as well as an announced length.
    const Case cases[] = {
        {"chunked, no length, far past the cap", 100000, true, false},
        {"chunked, one byte past the cap", CAP + 1, true, false},
        {"chunked, exactly the cap", CAP, true, true},
        {"with a length past the cap", CAP + 1, false, false},
        {"with a length within the cap", 1000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&](const LocalHttpServer::Request&) {
            LocalHttpServer::Response response = answer(200, std::string(c.bytes, 'x'));
            response.chunked = c.chunked;
            return response;
        });
        Http http;
        HttpRequest request;
        request.url = server.url();
        request.max_response_bytes = CAP;
        ASSERT_TRUE(http.start(request));
        poll_until_done(http, request);
        ASSERT_TRUE(request.is_done());
        EXPECT_EQ(request.succeeded(), c.ok) << request.error_text();
        if (c.ok) {
            EXPECT_EQ(request.response_body().size(), c.bytes);
        } else {
            EXPECT_EQ(request.error(), HttpRequest::Error::TooLarge);
            // Part of the body may remain after the failure, but not more than the cap.
            EXPECT_LE(request.response_body().size(), CAP);
            EXPECT_NE(request.error_text().find("32768"), std::string::npos) << request.error_text();
        }
    }
}

// A cap of 0 accepts only an answer without a body.
TEST(Http, ResponseCapOfZeroAcceptsOnlyAnEmptyBody)
{
    for (const char* body : {"", "x"}) {
        SCOPED_TRACE(body);
        LocalHttpServer server([&](const LocalHttpServer::Request&) { return answer(200, body); });
        Http http;
        HttpRequest request;
        request.url = server.url();
        request.max_response_bytes = 0;
        ASSERT_TRUE(http.start(request));
        poll_until_done(http, request);
        ASSERT_TRUE(request.is_done());
        // !*body is true for the empty string, whose first character is the terminator, so only
        // that case is expected to succeed.
        EXPECT_EQ(request.succeeded(), !*body) << request.error_text();
        if (*body) {
            EXPECT_EQ(request.error(), HttpRequest::Error::TooLarge);
        }
    }
}

TEST(Http, RefusedConnectionAndHangUpFail)
{
    // This server accepts the connection and then closes it without answering, so the failure
    // comes after connecting and is a Transfer error, not a Connect one.
    LocalHttpServer hangs_up([](const LocalHttpServer::Request&) {
        LocalHttpServer::Response response;
        response.hang_up = true;
        return response;
    });
    struct Case {
        const char* name;
        std::string url;
        HttpRequest::Error error;
    };
    // Nothing listens on the unused port, so the connection itself is refused.
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(LocalHttpServer::unused_port()) + "/",
         HttpRequest::Error::Connect},
        {"hung up", hangs_up.url(), HttpRequest::Error::Transfer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Http http;
        HttpRequest request;
        request.url = c.url;
        int done = 0;
        request.on_done = [&](HttpRequest&) { ++done; };
        // Starting works even for an address that refuses: the failure comes later, through the
        // polls, and is reported by the callback exactly once.
        ASSERT_TRUE(http.start(request));
        poll_until_done(http, request);
        EXPECT_EQ(request.error(), c.error);
        EXPECT_EQ(request.status(), 0);
        EXPECT_FALSE(request.error_text().empty());
        EXPECT_EQ(done, 1);
    }
}

// The timeout reported is the one applied: the default for a value of 0 or less, and the
// value at the start for a request whose timeout_ms changed while it ran.
TEST(Http, TimeoutErrorsNameTheTimeoutApplied)
{
    // The stall outlasts the 200 ms timeout used at the end, so that request can only time out.
    LocalHttpServer server([](const LocalHttpServer::Request&) { return stall(3000); });
    Http http;
    for (long asked : {-5L, 0L}) {
        HttpRequest request;
        request.url = server.url();
        request.timeout_ms = asked;
        ASSERT_TRUE(http.start(request));
        // Both -5 and 0 turn into the default. The value can be read as soon as the request has
        // started, so the request is cancelled instead of waiting the default out.
        EXPECT_EQ(request.applied_timeout_ms(), HttpRequest::DEFAULT_TIMEOUT_MS) << asked;
        http.cancel(request);
    }
    HttpRequest request;
    request.url = server.url();
    request.timeout_ms = 200;
    ASSERT_TRUE(http.start(request));
    request.timeout_ms = -5; // applies to the next start only
    poll_until_done(http, request);
    ASSERT_EQ(request.error(), HttpRequest::Error::Timeout);
    EXPECT_NE(request.error_text().find("after 200 ms"), std::string::npos) << request.error_text();
}

// A bearer token that leaves unencrypted, or through a proxy the environment names, gets one
// warning line per endpoint: the endpoint and the variable, never the token.
TEST(Http, BearerTokenOutsideTlsOrThroughAnEnvironmentProxyIsWarnedOnce)
{
    const std::string token = "s3cret-token-value";
    const char* proxy_variables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                     "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    // Puts the variables back in its destructor, so they are restored on every way out, including
    // the early return of a failed ASSERT. A variable that was not set before is removed again.
    struct SavedEnvironment {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        ~SavedEnvironment()
        {
            for (const auto& [name, value] : saved) {
                if (value) {
                    setenv(name.c_str(), value->c_str(), 1);
                } else {
                    unsetenv(name.c_str());
                }
            }
        }
    } environment;
    // The machine's own proxy settings would change which warnings appear, so the listed variables
    // are saved and cleared first.
    for (const char* name : proxy_variables) {
        const char* value = std::getenv(name);
        // The value is copied into a string before unsetenv, because the pointer from getenv need
        // not stay valid after it.
        environment.saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        unsetenv(name);
    }
    // A port without a listener is enough, since the warning depends on the request and not on an
    // answer.
    const std::string port = std::to_string(LocalHttpServer::unused_port());
    struct Case {
        const char* name;
        std::string url;
        bool token;
        // Variables set for this case only, as name and value.
        std::vector<std::pair<const char*, const char*>> env;
        const char* warning; // part of the one line, or nullptr for none
    };
    // The cases cross the scheme, the presence of a token and the proxy variables. Over https a
    // warning needs both a token and a proxy that applies, which no_proxy can rule out again.
    const Case cases[] = {
        {"plain http", "http://127.0.0.1:" + port + "/decide", true, {}, "travels unencrypted (plain http)"},
        {"plain http, no token", "http://127.0.0.1:" + port + "/", false, {}, nullptr},
        {"https, no proxy", "https://127.0.0.1:" + port + "/", true, {}, nullptr},
        {"https through https_proxy",
         "https://127.0.0.1:" + port + "/",
         true,
         {{"https_proxy", "http://user:pw@127.0.0.1:9"}},
         "passes through the proxy named by https_proxy"},
        {"https through ALL_PROXY",
         "https://127.0.0.1:" + port + "/",
         true,
         {{"ALL_PROXY", "socks5://127.0.0.1:9"}},
         "proxy named by ALL_PROXY"},
        {"https, exempt by no_proxy",
         "https://127.0.0.1:" + port + "/",
         true,
         {{"https_proxy", "http://127.0.0.1:9"}, {"no_proxy", "localhost, 127.0.0.1"}},
         nullptr},
        {"plain http through http_proxy",
         "http://127.0.0.1:" + port + "/",
         true,
         {{"http_proxy", "http://127.0.0.1:9"}},
         "unencrypted (plain http), through the proxy named by http_proxy"},
        {"an upper-case HTTP_PROXY is not curl's",
         "https://127.0.0.1:" + port + "/",
         true,
         {{"HTTP_PROXY", "http://127.0.0.1:9"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, value] : c.env) {
            setenv(name, value, 1);
        }
        // Several cases share an endpoint, so the memory of warnings already given is cleared.
        // Otherwise a later case could stay silent because of an earlier one.
        Log::reset_once();
        LogLines log;
        // Each round builds a new Http, so the single warning has to hold across objects and not
        // just within one.
        for (int twice = 0; twice < 2; ++twice) {
            Http http;
            HttpRequest request;
            request.method = "POST";
            request.url = c.url;
            if (c.token) {
                // The name and scheme are in lower case with two spaces between them, so the token
                // has to be recognised whatever the case and spacing.
                request.headers = {"Content-Type: application/json", "authorization:  bearer " + token};
            }
            ASSERT_TRUE(http.start(request));
            // Cancelled before any poll: the warning is due at the start, and nothing needs to be
            // sent.
            http.cancel(request);
        }
        // Cleared here so that the next case sees only its own variables.
        for (const auto& [name, value] : c.env) {
            unsetenv(name);
        }
        unsetenv("HTTP_PROXY");
        if (!c.warning) {
            // The streamed part is evaluated only when the check fails, and then there is a first
            // line to show.
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.warning), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("127.0.0.1:" + port), std::string::npos) << log.lines[0];
        EXPECT_EQ(log.lines[0].find(token), std::string::npos) << log.lines[0];
        // One proxy URL carries a user name and password; the line may name the variable but must
        // not repeat its value.
        EXPECT_EQ(log.lines[0].find("pw"), std::string::npos) << log.lines[0];
    }
}

TEST(Http, RefusesAtOnceWhatItCannotSend)
{
    struct Case {
        const char* name;
        std::string method;
        std::string url;
        // Each entry is one whole line. An embedded line break would go out as two headers, so
        // such an entry makes the request fail.
        std::vector<std::string> headers;
    };
    const Case cases[] = {
        {"ftp", "GET", "ftp://127.0.0.1/file", {}},
        {"file", "GET", "file:///etc/passwd", {}},
        {"no scheme", "GET", "127.0.0.1:80/x", {}},
        {"empty", "POST", "", {}},
        {"not a URL", "POST", "not a url at all", {}},
        {"no host", "GET", "http://", {}},
        {"unknown method", "FETCH", "http://127.0.0.1/", {}},
        {"header with a line break", "POST", "http://127.0.0.1/", {"X-A: 1\r\nX-Injected: 2"}},
        {"header without a name", "POST", "http://127.0.0.1/", {": value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Http http;
        HttpRequest request;
        request.method = c.method;
        request.url = c.url;
        request.headers = c.headers;
        int done = 0;
        request.on_done = [&](HttpRequest&) { ++done; };
        // Refusal is immediate: start() returns false, the request is already done and nothing is
        // left running.
        EXPECT_FALSE(http.start(request));
        EXPECT_TRUE(request.is_done());
        EXPECT_EQ(request.error(), HttpRequest::Error::BadRequest);
        // rfind with position 0 matches only at the beginning, so this checks how the text starts.
        EXPECT_EQ(request.error_text().rfind("HTTP request refused: ", 0), 0u) << request.error_text();
        EXPECT_EQ(http.running(), 0u);
        http.poll();
        // The return value has already told the caller, so on_done does not run for a refused
        // request, not even at a later poll.
        EXPECT_EQ(done, 0);
    }
}

TEST(Http, BearerTokenNeverReachesTheLogOrAnErrorText)
{
    const std::string token = "s3cret-token-value";
    LocalHttpServer stalls([](const LocalHttpServer::Request&) { return stall(3000); });
    // Three ways to fail, each with its own error text: a refused connection, a timeout and a
    // scheme rejected at the start.
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(LocalHttpServer::unused_port()) + "/",
        stalls.url(),
        "ftp://127.0.0.1/",
    };
    // In place before the first start, so that lines logged while starting are checked too.
    LogLines log;
    for (const std::string& url : urls) {
        Http http;
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {"Authorization: Bearer " + token};
        request.timeout_ms = 200;
        // The ftp request ends in start() itself, so there is nothing to poll for it.
        if (http.start(request)) {
            poll_until_done(http, request);
        }
        EXPECT_FALSE(request.succeeded());
        EXPECT_EQ(request.error_text().find(token), std::string::npos) << request.error_text();
    }
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
    }
}

TEST(Http, RequestsMayEndThemselvesOrStartAgainInTheirCallback)
{
    // The server answers with the path it was asked for, so the answers show which request each
    // belongs to and in what order they ended.
    LocalHttpServer server([](const LocalHttpServer::Request& request) { return answer(200, request.target); });
    Http http;
    // Held by pointer so that the callback can destroy the request while it is being reported.
    auto first = std::make_unique<HttpRequest>();
    HttpRequest second;
    std::vector<std::string> answers;
    first->url = server.url("/one");
    first->on_done = [&](HttpRequest& done) {
        // Read before the reset below, because done refers to the object about to be destroyed.
        answers.push_back(done.response_body());
        // This also destroys the on_done member. The closure is used further down, so Http has to
        // keep the callable alive through the call and must not touch the request afterwards.
        first.reset(); // the owner drops the request inside its own callback
        second.url = server.url("/two");
        // Called from inside poll(), so the set of running requests grows while finished ones are
        // being reported.
        EXPECT_TRUE(http.start(second));
    };
    second.on_done = [&](HttpRequest& done) { answers.push_back(done.response_body()); };
    ASSERT_TRUE(http.start(*first));
    // Waits for the second request, which is started only in the first one's callback, so its end
    // implies that both have run.
    poll_until_done(http, second);
    EXPECT_EQ(answers, (std::vector<std::string>{"/one", "/two"}));
    EXPECT_EQ(first, nullptr);

    // A finished request can be sent again.
    second.url = server.url("/three");
    ASSERT_TRUE(http.start(second));
    // Starting again clears the finished state, so the next wait does not end at once on the old
    // result.
    EXPECT_FALSE(second.is_done());
    poll_until_done(http, second);
    EXPECT_EQ(answers.back(), "/three");
}

TEST(Http, CancelledOrAbandonedRequestsStopQuietly)
{
    LocalHttpServer server([](const LocalHttpServer::Request&) { return stall(3000); });
    int callbacks = 0;
    // Shared by all three requests below; the count must still be 0 at the end.
    const auto count = [&](HttpRequest&) { ++callbacks; };

    Http http;
    HttpRequest cancelled;
    cancelled.url = server.url();
    cancelled.on_done = count;
    ASSERT_TRUE(http.start(cancelled));
    EXPECT_FALSE(http.start(cancelled)) << "a running request is not restarted";
    // The second start is turned down without disturbing the transfer already under way.
    EXPECT_TRUE(cancelled.is_running());
    // One poll gets the transfer moving, so the cancel meets a request in progress and not one
    // that was merely queued.
    http.poll();
    http.cancel(cancelled);
    // Cancelling takes effect at once and is recorded as an error on the request, without a
    // callback.
    EXPECT_EQ(cancelled.error(), HttpRequest::Error::Cancelled);
    EXPECT_EQ(http.running(), 0u);

    auto dropped = std::make_unique<HttpRequest>();
    dropped->url = server.url();
    dropped->on_done = count;
    ASSERT_TRUE(http.start(*dropped));
    http.poll();
    // Destroying a running request withdraws it from Http, so no later poll can reach the freed
    // object.
    dropped.reset();
    EXPECT_EQ(http.running(), 0u);

    // Declared outside the block so that it survives its Http. That Http's destructor has to end
    // the request, and the request must not reach back to it later.
    HttpRequest outlives;
    {
        Http short_lived;
        outlives.url = server.url();
        outlives.on_done = count;
        ASSERT_TRUE(short_lived.start(outlives));
        short_lived.poll();
    }
    EXPECT_EQ(outlives.error(), HttpRequest::Error::Cancelled);
    // A few more polls give a stray callback the chance to show itself before the count is
    // checked.
    for (int i = 0; i < 5; ++i) {
        http.poll();
    }
    EXPECT_EQ(callbacks, 0);
}

// A task that asks and waits, as the game's decision service does.
struct Asker : Object {
    // Must be set before ask() is started, which uses it without a check. The Http also has to
    // outlive the task.
    Http* http = nullptr;
    std::string url;
    std::vector<std::string> log;
    Task ask()
    {
        // A local of the coroutine, so it keeps its address while the task is suspended and is
        // destroyed with the coroutine when the task is cancelled.
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.body = "{}";
        // A refused request is over already and nothing will be sent, so the task leaves before
        // the await.
        if (!http->start(request)) {
            log.push_back("refused");
            co_return;
        }
        // The task sleeps here until the request ends. Whatever ended it, the line logged below
        // takes the status and body as they are then.
        co_await request.done;
        log.push_back(std::to_string(request.status()) + " " + request.response_body());
    }
};

TEST(Http, TaskAwaitsTheAnswer)
{
    LocalHttpServer server([](const LocalHttpServer::Request& request) { return answer(200, request.body); });
    Scheduler scheduler;
    Http http;
    Asker asker;
    asker.http = &http;
    asker.url = server.url();
    asker.start(&Asker::ask);
    // The task has started its request and is now waiting, so nothing is logged before the first
    // poll.
    EXPECT_TRUE(asker.log.empty());
    const auto begin = Clock::now();
    while (asker.log.empty() && Clock::now() - begin < WAIT_LIMIT) {
        // Polling comes before resuming, so an answer that arrives in this pass can wake the task
        // in the same pass, as in a frame.
        http.poll();
        scheduler.resume_tasks();
        scheduler.run_frees();
        scheduler.end_frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The server sends back the body it got, so the two braces are the task's own request body.
    EXPECT_EQ(asker.log, std::vector<std::string>{"200 {}"});

    // A task cancelled with its owner leaves nothing running behind.
    auto gone = std::make_unique<Asker>();
    gone->http = &http;
    gone->url = server.url();
    gone->start(&Asker::ask);
    // The task runs up to its first wait inside start(), so the request is already counted without
    // any poll.
    EXPECT_EQ(http.running(), 1u);
    gone.reset();
    // The count is read after the pending frees have run, so a coroutine released late is covered
    // as well.
    scheduler.run_frees();
    EXPECT_EQ(http.running(), 0u);
}

// Whether curl has its own resolver thread depends on how the library was built, so the test asks
// for the feature instead of timing a lookup.
TEST(Http, LooksHostNamesUpWithoutBlocking)
{
    // A frame that starts a request to a host name must never wait on the resolver: this
    // curl resolves on a thread of its own (its AsynchDNS feature).
    EXPECT_TRUE(Http::resolves_names_asynchronously());
}

} // namespace
} // namespace qm
