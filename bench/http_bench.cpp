// Per-frame cost of Http::poll: with nothing running, and while one request waits on a
// loopback server that accepted the connection but never answers.
#include "engine/io/http.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

void BM_HttpPollIdle(benchmark::State& state)
{
    qm::Http http;
    for (auto _ : state) {
        http.poll();
    }
}
BENCHMARK(BM_HttpPollIdle);

void BM_HttpPollWhileWaiting(benchmark::State& state)
{
    // The kernel completes the connection in the backlog; nobody reads or answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 4);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    qm::Http http;
    qm::HttpRequest request;
    request.method = "POST";
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    request.body = "{}";
    request.timeout_ms = 60000;
    http.start(request);
    for (auto _ : state) {
        http.poll();
    }
    state.SetLabel(request.is_running() ? "waiting" : "ended early");
    http.cancel(request);
    ::close(fd);
}
BENCHMARK(BM_HttpPollWhileWaiting);

} // namespace
