// Requests run on one CURLM handle, moved forward by curl_multi_perform once per frame
// and never waited on.
#include "engine/io/http.h"

#include "engine/core/log.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace qm {

namespace {

// Validates requests, hands them to curl and delivers their results from the frame loop. start()
// checks everything before it creates a handle, then stores the handle in the request and the
// request in running_. poll() lets curl work, and complete() turns each ended transfer into a
// state and an error text and moves the request to finished_, from which poll() then runs the
// callbacks. The http_ pointer ties a request to its Http, so that destroying either side unhooks
// the other.
constexpr std::array<std::string_view, 6> METHODS = {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD"};

struct UrlParts {
    std::string scheme;
    std::string host;
    std::string port; // empty when the URL names none
};

// Why the URL cannot be requested, or empty when it is a well-formed http(s) URL (whose
// parts are then in `parts`).
std::string check_url(const std::string& url, UrlParts& parts)
{
    CURLU* parsed = curl_url();
    if (!parsed) {
        return "out of memory";
    }
    std::string problem;
    // Flags of 0 make curl insist on a scheme: "example.org/x" counts as malformed rather than
    // being guessed as http.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        problem = "the URL is malformed";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_HOST, &host, 0);
        curl_url_get(parsed, CURLUPART_PORT, &port, 0);
        const std::string_view s = scheme ? scheme : "";
        if (s != "http" && s != "https") {
            problem = "only http and https URLs are allowed";
        } else if (!host || !*host) {
            problem = "the URL names no host";
        } else {
            // The strings are copied here, before curl's own buffers are freed below. curl_free
            // accepts null, so a URL without a port needs no special case.
            parts = UrlParts{std::string(s), host, port ? port : ""};
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return problem;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: std::tolower is undefined for negative values, which a plain
               // char above 0x7F can be.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a header line hands over a bearer token ("Authorization: Bearer ...").
bool carries_bearer_token(const std::string& line)
{
    const auto colon = line.find(':');
    if (colon == std::string::npos || !equal_ignoring_case(line.substr(0, colon), "Authorization")) {
        return false;
    }
    std::string_view value = std::string_view(line).substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    return value.size() >= 6 && equal_ignoring_case(value.substr(0, 6), "Bearer");
}

const char* non_empty_env(const char* name)
{
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so callers fall through to the next name.
    return value && *value ? value : nullptr;
}

// Whether the host is exempted from proxies by no_proxy (or NO_PROXY), as curl reads it:
// "*", or a comma-separated list of names, each matching the host or any name ending in
// "." plus it.
bool proxy_exempt(const std::string& host)
{
    const char* list = non_empty_env("no_proxy");
    if (!list) {
        list = non_empty_env("NO_PROXY");
    }
    if (!list) {
        return false;
    }
    std::string_view rest = list;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        while (!entry.empty() && entry.front() == ' ') {
            entry.remove_prefix(1);
        }
        while (!entry.empty() && entry.back() == ' ') {
            entry.remove_suffix(1);
        }
        if (entry == "*") {
            return true;
        }
        // With the dot dropped, ".example.org" also matches the bare host example.org.
        if (!entry.empty() && entry.front() == '.') {
            entry.remove_prefix(1);
        }
        if (entry.empty()) {
            continue;
        }
        if (equal_ignoring_case(host, entry)) {
            return true;
        }
        // The character before the suffix must be a dot. For the entry "example.org" (11
        // characters), "api.example.org" (15) has its dot at index 3 and matches; "notexample.org"
        // (14) has a "t" at index 2 and does not. The size test keeps the index from wrapping
        // below zero.
        if (host.size() > entry.size() && host[host.size() - entry.size() - 1] == '.' &&
            equal_ignoring_case(std::string_view(host).substr(host.size() - entry.size()), entry)) {
            return true;
        }
    }
    return false;
}

// The environment variable whose proxy curl would use for the URL, or nullptr for none
// (curl reads http_proxy only in lower case).
const char* environment_proxy(const UrlParts& url)
{
    if (proxy_exempt(url.host)) {
        return nullptr;
    }
    // Order is priority: the variable for the scheme comes before the general ones. The null slot
    // stands for the upper-case name that plain http must skip.
    const char* names[] = {url.scheme == "https" ? "https_proxy" : "http_proxy",
                           url.scheme == "https" ? "HTTPS_PROXY" : nullptr, "all_proxy", "ALL_PROXY"};
    for (const char* name : names) {
        if (name && non_empty_env(name)) {
            return name;
        }
    }
    return nullptr;
}

// One line, once for each endpoint, when a bearer token leaves unencrypted or passes through
// a proxy the environment chose. Names the endpoint and the variable, never the token or
// the proxy's address (which may hold a password).
void warn_about_token_route(const HttpRequest& request, const UrlParts& url)
{
    if (!std::any_of(request.headers.begin(), request.headers.end(), carries_bearer_token)) {
        return;
    }
    const char* proxy = environment_proxy(url);
    const bool plain = url.scheme == "http";
    // Past this point an https request has a non-null proxy, which the else branch below relies on
    // when it appends the name.
    if (!plain && !proxy) {
        return;
    }
    const std::string endpoint = url.scheme + "://" + url.host + (url.port.empty() ? "" : ":" + url.port);
    std::string line = "HTTP: a bearer token for " + endpoint;
    if (plain) {
        line += " travels unencrypted (plain http)";
        if (proxy) {
            line += std::string(", through the proxy named by ") + proxy + " in the environment";
        }
    } else {
        line += std::string(" passes through the proxy named by ") + proxy + " in the environment";
    }
    // The key includes the variable's name, so the same endpoint reached by another route has a
    // key of its own.
    Log::once("http-bearer:" + endpoint + ":" + (proxy ? proxy : ""), LogLevel::Warning, line);
}

bool header_line_ok(const std::string& line)
{
    const auto colon = line.find(':');
    // The name before the colon must not be empty. A line break is refused because it would let
    // one entry add further header lines to the request.
    return colon != std::string::npos && colon > 0 && line.find_first_of("\r\n") == std::string::npos;
}

} // namespace

Http::Http()
{
    // curl's global setup belongs to the process, not to the instance, so several Http objects
    // share a single call. If multi_ ends up null, start() refuses requests and poll() does
    // nothing.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

Http::~Http()
{
    // forget() erases the request from running_, which is what ends this loop. Handles have to
    // leave the multi handle before it is cleaned up at the end.
    while (!running_.empty()) {
        HttpRequest& request = *running_.back();
        forget(request);
        request.finish(HttpRequest::Error::Cancelled, "HTTP request cancelled");
    }
    for (HttpRequest* request : finished_) {
        // Without this, the destructor of a request still queued would call forget() on an Http
        // that is gone.
        request->http_ = nullptr;
    }
    finished_.clear();
    if (multi_) {
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
    }
}

std::size_t Http::write_body(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& request = *static_cast<HttpRequest*>(user);
    const std::size_t bytes = size * count;
    // The cap is tested before appending, so response_ never exceeds it: with a cap of 10 and 8
    // bytes held, a block of 3 is dropped whole. The flag lets complete() tell this from other
    // write failures, since curl reports just a write error.
    if (request.response_.size() + bytes > request.max_response_bytes) {
        request.over_cap_ = true;
        return 0;
    }
    request.response_.append(data, bytes);
    return bytes;
}

bool Http::start(HttpRequest& request)
{
    if (request.is_running()) {
        return false;
    }
    // The old answer is cleared before the checks, so a refused restart does not leave the earlier
    // status or body behind. A request that is still running returned above, untouched.
    request.reset_answer();
    // Marks the request done and yields false in one step. The request never enters finished_,
    // which is why no callback follows a refusal.
    const auto refuse = [&request](const std::string& why) {
        request.finish(HttpRequest::Error::BadRequest, "HTTP request refused: " + why);
        return false;
    };
    if (!multi_) {
        return refuse("curl did not start");
    }
    // The comparison is exact: "get" in lower case is refused.
    if (std::find(METHODS.begin(), METHODS.end(), request.method) == METHODS.end()) {
        return refuse("unknown method");
    }
    UrlParts url;
    if (const std::string problem = check_url(request.url, url); !problem.empty()) {
        return refuse(problem);
    }
    if (!std::all_of(request.headers.begin(), request.headers.end(), header_line_ok)) {
        return refuse("a header line is malformed");
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        return refuse("curl did not start");
    }
    curl_slist* headers = nullptr;
    for (const std::string& line : request.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }
    // No "Expect: 100-continue" pause before larger bodies.
    headers = curl_slist_append(headers, "Expect:");

    warn_about_token_route(request, url);

    // curl keeps a pointer to the post data instead of copying it, so the bytes must stay put
    // until the transfer ends. The private copy leaves the caller free to change body meanwhile.
    request.sent_body_ = request.body;
    // A timeout of 0 would mean no limit to curl, so 0 and negative values become 10000 ms here.
    request.applied_timeout_ms_ = request.timeout_ms > 0 ? request.timeout_ms : HttpRequest::DEFAULT_TIMEOUT_MS;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 302 is delivered as the answer with its own status, and the
    // request's headers go to no second host.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.applied_timeout_ms_);
    // curl reads a maximum of 0 as unlimited, so a cap of 0 is left to write_body alone.
    if (request.max_response_bytes > 0) {
        // Fails early when the answer announces its length; chunked answers meet the
        // write callback's cap instead.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_response_bytes));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_body);
    // curl holds the request's address twice: here for write_body, and as the private pointer by
    // which poll() finds the owner of an ended transfer. The request must therefore stay at the
    // same address while it runs.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        // Tells curl not to wait for a body, which an answer to HEAD does not carry.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method != "POST") {
            // The post options below make curl send a POST; this replaces just the method word for
            // PUT, PATCH and DELETE. A body set on a GET or HEAD is not sent.
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        }
        // The explicit size lets the body hold zero bytes, at which curl would otherwise stop.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.sent_body_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.sent_body_.data());
    }
    // Nothing is stored in the request yet, so on failure the handle and the list must be freed
    // here; release() could not find them.
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        curl_slist_free_all(headers);
        curl_easy_cleanup(easy);
        return refuse("curl did not take the request");
    }
    request.handle_ = easy;
    request.header_list_ = headers;
    request.http_ = this;
    request.state_ = HttpRequest::State::Running;
    running_.push_back(&request);
    return true;
}

void Http::release(HttpRequest& request)
{
    // The handle leaves the multi handle before it is cleaned up, and the header list goes last
    // because the handle refers to it. Nulling both pointers makes a second call harmless. http_
    // stays set, since complete() still needs the link.
    if (request.handle_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request.handle_));
        curl_easy_cleanup(static_cast<CURL*>(request.handle_));
        request.handle_ = nullptr;
    }
    if (request.header_list_) {
        curl_slist_free_all(static_cast<curl_slist*>(request.header_list_));
        request.header_list_ = nullptr;
    }
    std::erase(running_, &request);
}

void Http::forget(HttpRequest& request)
{
    release(request);
    std::erase(finished_, &request);
    request.http_ = nullptr;
}

void Http::cancel(HttpRequest& request)
{
    // A request that has ended but still waits in finished_ is not running, so cancelling it
    // changes nothing and its callback still comes.
    if (request.http_ != this || !request.is_running()) {
        return;
    }
    forget(request);
    request.finish(HttpRequest::Error::Cancelled, "HTTP request cancelled");
}

void Http::complete(HttpRequest& request, int curl_code)
{
    long status = 0;
    // The status must be read before release() destroys the handle.
    curl_easy_getinfo(static_cast<CURL*>(request.handle_), CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    const auto code = static_cast<CURLcode>(curl_code);
    using Error = HttpRequest::Error;
    Error error = Error::None;
    std::string text;
    // The cap is checked first: a body stopped by write_body arrives with curl's write error and
    // would otherwise be reported as Transfer.
    if (request.over_cap_ || code == CURLE_FILESIZE_EXCEEDED) {
        error = Error::TooLarge;
        text = "HTTP response larger than " + std::to_string(request.max_response_bytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        error = Error::Timeout;
        text = "HTTP request timed out after " + std::to_string(request.applied_timeout_ms_) + " ms";
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
               code == CURLE_COULDNT_RESOLVE_PROXY) {
        error = Error::Connect;
        text = std::string("HTTP connection failed: ") + curl_easy_strerror(code);
    } else if (code != CURLE_OK) {
        error = Error::Transfer;
        text = std::string("HTTP transfer failed: ") + curl_easy_strerror(code);
    }
    // Releasing before the callback lets on_done start the same request again with a new handle.
    // While it waits in finished_, http_ is still set, so a request destroyed by another one's
    // callback is erased from the queue.
    release(request);
    request.finish(error, std::move(text));
    finished_.push_back(&request);
}

bool Http::resolves_names_asynchronously()
{
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_ASYNCHDNS) != 0;
}

void Http::poll()
{
    if (running_.empty() || !multi_) {
        return;
    }
    auto* multi = static_cast<CURLM*>(multi_);
    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message dies with its handle: read it first.
        CURL* easy = message->easy_handle;
        const int result = message->data.result;
        void* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        if (owner) {
            complete(*static_cast<HttpRequest*>(owner), result);
        }
    }
    // Callbacks last: one may destroy or restart any request, this one included.
    while (!finished_.empty()) {
        HttpRequest* request = finished_.front();
        finished_.erase(finished_.begin());
        request->http_ = nullptr;
        // The flag is shared, so it outlives the request; the request's destructor sets it to
        // false.
        const std::shared_ptr<bool> alive = request->alive_;
        if (request->on_done) {
            // Calls a copy, because a callback that destroys its request or assigns a new on_done
            // would otherwise destroy the function while it runs.
            auto callback = request->on_done;
            callback(*request);
        }
        if (*alive) {
            request->done.emit();
        }
    }
}

} // namespace qm
