// One HTTP request and, once done, its answer: method, URL, headers, body, a total
// timeout and a cap on the response size. Run by Http, which the frame loop polls; the
// request never blocks. Header values (a bearer token among them) are never logged or
// put in an error text; a bearer token sent over plain http, or through a proxy taken from
// the environment, gets one warning line naming the endpoint.
#pragma once

#include "engine/core/signal.h"

#include <cstddef>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace qm {

class Http;

class HttpRequest {
public:
    enum class State { Idle, Running, Done };
    enum class Error {
        None,
        BadRequest, // refused before starting: URL not http/https, bad method or header
        Connect,    // no connection (refused, unknown host)
        Timeout,    // the total timeout ran out
        TooLarge,   // the response body went past the cap
        Transfer,   // any other failure on the way
        Cancelled,  // cancelled, or Http closed, before the end
    };

    static constexpr long DEFAULT_TIMEOUT_MS = 10000;
    static constexpr std::size_t DEFAULT_MAX_RESPONSE_BYTES = 1u << 20;

    HttpRequest() = default;
    // A running request is cancelled (no callback).
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // What to send; changes while running apply to the next start.
    std::string method = "GET";       // GET, POST, PUT, PATCH, DELETE or HEAD
    std::string url;                  // http:// or https:// only
    std::vector<std::string> headers; // "Name: value" lines, no line breaks
    std::string body;
    // The whole request, connection included; 0 or less applies DEFAULT_TIMEOUT_MS (and the
    // timeout error names the value applied).
    long timeout_ms = DEFAULT_TIMEOUT_MS;
    // The largest response body accepted; a longer one fails with TooLarge. 0 accepts only
    // an empty body (a HEAD request, a status-only answer): any byte of body fails.
    std::size_t max_response_bytes = DEFAULT_MAX_RESPONSE_BYTES;

    // Called once from Http::poll when the request is done (not when start refused it,
    // nor on cancel). The request may be destroyed or started again from inside it.
    std::function<void(HttpRequest&)> on_done;
    // Emitted right after `on_done` (if the request still lives): a task waits for the
    // answer with `co_await request.done` after checking that start() succeeded.
    Signal<> done;

    State state() const { return state_; }
    bool is_running() const { return state_ == State::Running; }
    bool is_done() const { return state_ == State::Done; }
    // Done, transferred whole and within the cap (whatever the status code).
    bool succeeded() const { return state_ == State::Done && error_ == Error::None; }
    Error error() const { return error_; }
    // One line on what failed; empty on success.
    const std::string& error_text() const { return error_text_; }
    // The total timeout the running (or last) request took: timeout_ms, or DEFAULT_TIMEOUT_MS
    // for a value of 0 or less.
    long applied_timeout_ms() const { return applied_timeout_ms_; }
    // The HTTP status code of the answer; 0 when none came.
    long status() const { return status_; }
    const std::string& response_body() const { return response_; }

private:
    friend class Http;

    void reset_answer();
    void finish(Error error, std::string text);

    State state_ = State::Idle;
    Error error_ = Error::None;
    std::string error_text_;
    long status_ = 0;
    long applied_timeout_ms_ = DEFAULT_TIMEOUT_MS; // timeout_ms as the running request took it
    std::string response_;
    bool over_cap_ = false;
    Http* http_ = nullptr;        // while running
    void* handle_ = nullptr;      // CURL easy handle, while running
    void* header_list_ = nullptr; // curl_slist, while running
    std::string sent_body_;       // what curl reads while running
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qm
