// The tests' loopback HTTP server: blocking sockets with short poll() slices.
#include "local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace qm::test {

namespace {

// The longest a wait goes before `stopping_` is looked at again, so a shutdown is noticed within a
// few slices.
constexpr int SLICE_MS = 10;
// Counted from the start of `serve` for the whole request, not anew for each read.
constexpr int READ_LIMIT_MS = 3000;
// Compared before each read, so the last one can carry the data past it by less than one 4096-byte
// buffer.
constexpr std::size_t MAX_REQUEST_BYTES = 1 << 20;

// The lambda takes `unsigned char` because `std::tolower` is undefined for negative values, which
// a plain `char` above 127 can be.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A single `send` may take only part of the bytes, so the loop goes on from where it ended.
// MSG_NOSIGNAL turns a client that has closed into a false return; without it SIGPIPE would end
// the test process.
bool send_all(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// The thread starts last, as `run` reads `listen_fd_` without a lock. Any failure before that
// leaves the descriptor at -1, the port at 0 and no thread.
LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler))
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; `getsockname` below reads the choice back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    listen_fd_ = fd;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag must come before the join, since it alone ends the loop in `run`. The socket is
    // closed after the join, so the thread never polls a closed descriptor.
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
    }
}

std::string LocalHttpServer::url(const std::string& target) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    // The copy is made under the lock, so a test can walk it while the server thread appends.
    std::lock_guard lock(mutex_);
    return requests_;
}

int LocalHttpServer::unused_port()
{
    // Bound but never put to listen; the result is 0 when the bind fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

bool LocalHttpServer::stalled(int ms) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_) {
            return true;
        }
        // Sleeps at most a slice at a time: 25 ms takes three sleeps of 10, while 3 ms takes one
        // of 3.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, SLICE_MS)));
    }
    return stopping_;
}

void LocalHttpServer::run()
{
    while (!stopping_) {
        pollfd waiting{listen_fd_, POLLIN, 0};
        // A bare `accept` would block with no client and hold up the destructor's join; the
        // timeout returns to the `stopping_` check.
        if (::poll(&waiting, 1, SLICE_MS * 5) <= 0) {
            continue;
        }
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd >= 0) {
            serve(fd);
            ::close(fd);
        }
    }
}

void LocalHttpServer::serve(int fd)
{
    // Read the head, then as much body as Content-Length says.
    std::string data;
    // `npos` means the blank line after the headers has not arrived yet; `wanted` counts only once
    // it has.
    std::size_t head_end = std::string::npos;
    std::size_t wanted = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(READ_LIMIT_MS);
    Request request;
    while (!stopping_ && std::chrono::steady_clock::now() < deadline && data.size() < MAX_REQUEST_BYTES) {
        // The 4 is the "\r\n\r\n" itself: with the head ending at 60 and a length of 5, reading
        // stops at 69 bytes. Without Content-Length it stops at the head.
        if (head_end != std::string::npos && data.size() >= head_end + 4 + wanted) {
            break;
        }
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, SLICE_MS) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // A client that closes early, or an error, drops the request: it is neither recorded nor
        // given to the handler.
        if (n <= 0) {
            return;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        // Searches all the data so far, so a blank line split across two reads is still found. The
        // head is parsed once.
        if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
            std::size_t line_start = 0;
            bool first = true;
            while (line_start < head_end) {
                // For the last header this finds `head_end` itself, which then ends the loop.
                const std::size_t line_end = data.find("\r\n", line_start);
                const std::string line = data.substr(line_start, line_end - line_start);
                line_start = line_end + 2;
                if (first) {
                    const auto space = line.find(' ');
                    request.method = line.substr(0, space);
                    // In "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so 6 characters from 4
                    // give "/a?b=1".
                    request.target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
                    first = false;
                    continue;
                }
                const auto colon = line.find(':');
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                // A header sent twice keeps its last value.
                request.headers[lower(line.substr(0, colon))] = value;
            }
            if (auto length = request.headers.find("content-length"); length != request.headers.end()) {
                wanted = static_cast<std::size_t>(std::stoul(length->second));
            }
        }
    }
    if (head_end == std::string::npos) {
        return;
    }
    request.body = data.substr(head_end + 4, wanted);
    {
        // Recorded before the handler runs, so requests that stall or get no answer are listed
        // too. The lock ends with this block, which leaves the handler free to call `requests()`.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const Response response = handler_(request);
    // The stall comes before the hang-up, so a response can ask for both.
    if (response.stall_ms > 0 && stalled(response.stall_ms)) {
        return;
    }
    if (response.hang_up) {
        return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
    head += "Connection: close\r\n";
    for (const std::string& line : response.headers) {
        head += line + "\r\n";
    }
    if (response.chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        if (!send_all(fd, head)) {
            return;
        }
        constexpr std::size_t CHUNK_BYTES = 1024;
        // A 2500-byte body goes out as 1024, 1024 and 452 bytes, with the hexadecimal sizes 400,
        // 400 and 1c4.
        for (std::size_t at = 0; at < response.body.size() && !stopping_; at += CHUNK_BYTES) {
            const std::string piece = response.body.substr(at, CHUNK_BYTES);
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            if (!send_all(fd, size + piece + "\r\n")) {
                return;
            }
        }
        // The zero-size chunk marks the end of the body; an empty body is this chunk alone.
        send_all(fd, "0\r\n\r\n");
        return;
    }
    // A 204 has no body by definition, so neither a length nor the handler's body is sent.
    if (response.status != 204) {
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    head += "\r\n";
    send_all(fd, head + (response.status == 204 ? std::string() : response.body));
}

} // namespace qm::test
