// HTTP client on curl's multi interface, for a single-threaded frame loop: `start` hands
// a request over, and `poll`, called once per frame by the App's loop, moves every
// running request forward without waiting and calls `on_done` of those that ended.
// Only http and https URLs are accepted; a bad URL fails at once.
#pragma once

#include "engine/io/http_request.h"

#include <cstddef>
#include <vector>

namespace qm {

class Http {
public:
    Http();
    // Cancels whatever still runs (no callbacks).
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Starts `request` (which must outlive its run, or cancel itself by being destroyed).
    // False when it cannot start: the request is then done with Error::BadRequest and
    // its error text, and `on_done` is not called. A running request is not restarted.
    bool start(HttpRequest& request);
    // Stops a running request: done with Error::Cancelled, no callback.
    void cancel(HttpRequest& request);
    // Once per frame: never blocks. Do not destroy this Http inside an `on_done`.
    void poll();
    std::size_t running() const { return running_.size(); }
    // Whether this curl looks host names up without blocking (its AsynchDNS feature), so
    // that no poll waits on the resolver.
    static bool resolves_names_asynchronously();

private:
    friend class HttpRequest;

    void release(HttpRequest& request); // hands the transfer back to curl
    void forget(HttpRequest& request);  // release, and no callback either
    void complete(HttpRequest& request, int curl_code);
    // curl's write callback: keeps the body, or returns 0 (failing the transfer) past the cap.
    static std::size_t write_body(char* data, std::size_t size, std::size_t count, void* request);

    void* multi_ = nullptr; // CURLM
    std::vector<HttpRequest*> running_;
    std::vector<HttpRequest*> finished_; // waiting for their callbacks within one poll
};

} // namespace qm
