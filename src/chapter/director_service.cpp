// Director: asking the decision service. One POST through the engine's Http, awaited by the
// door turn's task; whatever goes wrong, the figure answers offline and one log line names
// the reason (never the token, the headers, the body, or the endpoint's user and query).
#include "chapter/director.h"

#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/io/http.h"

#include <algorithm>

namespace qm {

namespace {

constexpr std::size_t ENDPOINT_LOG_MAX = 160; // code points

// Whether the token can go into a header line as it is: no control characters (a line
// break would end the header, a NUL would cut it short).
bool sendable_token(std::string_view token)
{
    return std::none_of(token.begin(), token.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Why an ended request brought no answer to read, or empty when it did. The engine's error
// texts never hold the URL or a header value.
std::string why_not_answered(const HttpRequest& request)
{
    using Error = HttpRequest::Error;
    switch (request.error()) {
    case Error::None: break;
    case Error::BadRequest: return "the request did not start (" + request.error_text() + ")";
    case Error::Connect: return "no connection (" + request.error_text() + ")";
    case Error::Timeout: return "no answer within " + std::to_string(Director::TIMEOUT_MS) + " ms";
    case Error::TooLarge: return "the answer is longer than " + std::to_string(Director::ANSWER_MAX_BYTES) + " bytes";
    case Error::Transfer: return "the transfer broke off (" + request.error_text() + ")";
    case Error::Cancelled: return "the request was cancelled";
    }
    if (request.status() != 200)
        return "the answer has HTTP status " + std::to_string(request.status());
    return {};
}

} // namespace

std::string Director::endpoint_for_log(std::string_view url)
{
    std::string_view scheme;
    std::string_view rest = url;
    if (std::size_t mark = url.find("://"); mark != std::string_view::npos) {
        scheme = url.substr(0, mark + 3);
        rest = url.substr(mark + 3);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::size_t path_at = std::min(rest.find('/'), rest.size());
    std::string_view authority = rest.substr(0, path_at);
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string shown = std::string(scheme) + std::string(authority) + std::string(rest.substr(path_at));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return json::utf8_truncate(json::utf8_sanitize(shown), ENDPOINT_LOG_MAX);
}

Director::Answer Director::choose(Http* http, const Json& state) const
{
    Answer answer;
    answer.state_ = state;
    std::string url = Os::env(URL_VARIABLE).value_or("");
    if (url.empty()) {
        answer.ready_ = fallback(state);
        return answer;
    }
    answer.endpoint_ = endpoint_for_log(url);
    auto give_up = [&answer, &state](const std::string& why) {
        Log::warning(LOG_PREFIX + answer.endpoint_ + ": " + why + "; the figure answers offline");
        answer.ready_ = fallback(state);
        return std::move(answer);
    };
    if (!http)
        return give_up("no HTTP client runs");
    std::string token = Os::env(TOKEN_VARIABLE).value_or("");
    if (!sendable_token(token))
        return give_up("the token holds a character a header cannot carry");

    auto request = std::make_unique<HttpRequest>();
    request->method = "POST";
    request->url = url;
    request->headers.push_back("Content-Type: application/json");
    if (!token.empty())
        request->headers.push_back("Authorization: Bearer " + token);
    request->body = json::dump(request_body(state));
    request->timeout_ms = TIMEOUT_MS;
    request->max_response_bytes = ANSWER_MAX_BYTES;
    if (!http->start(*request))
        return give_up(why_not_answered(*request));
    answer.request_ = std::move(request);
    return answer;
}

void Director::Answer::await_suspend(Task::Handle task)
{
    waiting_.emplace(request_->done);
    waiting_->await_suspend(task);
}

Director::Decision Director::Answer::await_resume()
{
    if (ready_)
        return *ready_;
    if (waiting_)
        waiting_->await_resume();
    Decision decision = conclude();
    // The request is done with: it goes before the turn goes on.
    waiting_.reset();
    request_.reset();
    return decision;
}

Director::Decision Director::Answer::conclude()
{
    auto give_up = [this](const std::string& why) {
        Log::warning(LOG_PREFIX + endpoint_ + ": " + why + "; the figure answers offline");
        return fallback(state_);
    };
    if (!request_->is_done())
        return give_up("the request did not end");
    if (std::string why = why_not_answered(*request_); !why.empty())
        return give_up(why);
    const std::string& body = request_->response_body();
    if (!json::is_valid_utf8(body))
        return give_up("the answer is not UTF-8");
    std::optional<Json> data = json::parse(body);
    if (!data)
        return give_up("the answer is not JSON");
    if (std::string_view broken = rejection(*data, state_); !broken.empty())
        return give_up("the answer is refused: " + std::string(broken));
    return validate_answer(*data, state_);
}

} // namespace qm
