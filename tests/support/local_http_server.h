// A small HTTP/1.1 server on 127.0.0.1 (a port the system picks) in a thread of its own,
// for tests: it records each request and answers through a handler, which can stall,
// send a chunked body without a length, or hang up. It serves one connection at a time,
// and every wait inside it is bounded and ends when the server is destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm::test {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;                         // path and query
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };

    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::string> headers; // extra "Name: value" lines
        bool chunked = false;             // Transfer-Encoding: chunked, no Content-Length
        int stall_ms = 0;                 // wait before answering (ends early on shutdown)
        bool hang_up = false;             // close the connection without an answer
    };

    using Handler = std::function<Response(const Request&)>;

    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when the socket could not be opened.
    bool is_listening() const { return listen_fd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& target = "/") const;
    std::vector<Request> requests() const;

    // A port on 127.0.0.1 that nothing listens on (bound and released at once).
    static int unused_port();

private:
    void run();
    void serve(int fd);
    bool stalled(int ms) const; // true when the wait was cut short by shutdown

    Handler handler_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::thread thread_;
};

} // namespace qm::test
