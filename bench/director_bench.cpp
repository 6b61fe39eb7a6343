// The door director: each rule on its own (prepare, the offline choice, telling the
// response without the save, the request body), a 32 KB answer parsed and checked, the
// save a door turn makes, and the frames of a chapter on its memory page while the
// decision service stalls (the longest frame's CPU time on the main thread).
#include "bench_host.h"

#include "chapter/director.h"
#include "chapter/rain_chapter.h"
#include "models/chapter/rain_state.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

using namespace qm;

double seconds_of(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each run gets a data folder of its own, removed when the run ends.
class DataFolder {
public:
    DataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) {
            folder_ = made;
            setenv("XDG_DATA_HOME", made, 1);
        }
    }
    ~DataFolder()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path folder_;
};

// A figure well into the door scene: the hand seen, a full history.
RainState door_model()
{
    RainState m;
    for (const char* f : {"lifted", "parcel", "joined", "door", "memory_hand", "memory_gap"})
        m.flags[f] = true;
    m.npc_trust = 4;
    m.npc_last = "invite";
    for (int i = 0; i < 20; ++i)
        m.npc_history.push_back(i % 2 ? "wait" : "back");
    return m;
}

void BM_DirectorPrepare(benchmark::State& state)
{
    RainState m = door_model();
    for (auto _ : state) {
        Json c = Director::prepare(m, "wait");
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_DirectorPrepare)->Unit(benchmark::kMicrosecond);

void BM_DirectorFallback(benchmark::State& state)
{
    RainState m = door_model();
    Json c = Director::prepare(m, "support");
    for (auto _ : state) {
        Director::Decision d = Director::fallback(c);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_DirectorFallback)->Unit(benchmark::kMicrosecond);

// `apply` without its save.
void BM_DirectorRecord(benchmark::State& state)
{
    RainState m = door_model();
    Json c = Director::prepare(m, "support");
    Director::Decision d = Director::fallback(c);
    for (auto _ : state) {
        std::string line = Director::record(m, d, "support");
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_DirectorRecord)->Unit(benchmark::kMicrosecond);

void BM_DirectorRequestBody(benchmark::State& state)
{
    RainState m = door_model();
    Json c = Director::prepare(m, "support");
    for (auto _ : state) {
        std::string body = json::dump(Director::request_body(c));
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_DirectorRequestBody)->Unit(benchmark::kMicrosecond);

// A valid answer padded to the 32768-byte cap: by one long text (0) or by an array of
// numbers (1), the slower kind to parse.
std::string answer_of_the_cap(bool numbers)
{
    std::string head = R"({"answers": {"door_response": {"type": "choice", "choice": "yield", "confidence": 0.9, )"
                       R"("probabilities": {"hold": 0.1, "guard": 0.1, "invite": 0.2, "yield": 0.6}}}, "padding": )";
    std::string tail = "}";
    std::string padding;
    std::size_t room = Director::ANSWER_MAX_BYTES - head.size() - tail.size();
    if (numbers) {
        padding = "[";
        while (padding.size() + 7 < room)
            padding += "0.1234,";
        padding.back() = ']';
    } else {
        padding = "\"" + std::string(room - 2, 'a') + "\"";
    }
    std::string body = head + padding + tail;
    body += std::string(Director::ANSWER_MAX_BYTES - body.size(), ' ');
    return body;
}

void BM_DirectorAnswerAtTheCap(benchmark::State& state)
{
    RainState m = door_model();
    Json c = Director::prepare(m, "support");
    std::string body = answer_of_the_cap(state.range(0) == 1);
    for (auto _ : state) {
        bool text = json::is_valid_utf8(body);
        std::optional<Json> data = json::parse(body);
        Director::Decision d = data && text ? Director::validate_answer(*data, c) : Director::fallback(c);
        if (d.provider != "ruk")
            state.SkipWithError("the answer was refused");
        benchmark::DoNotOptimize(d);
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_DirectorAnswerAtTheCap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// `apply` with the save a door turn writes (temp file, fsync, backup, rename).
void BM_DirectorApplyWithSave(benchmark::State& state)
{
    DataFolder folder;
    RainState m = door_model();
    m.save();
    Json c = Director::prepare(m, "wait");
    Director::Decision d = Director::fallback(c);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        double c0 = seconds_of(CLOCK_PROCESS_CPUTIME_ID), w0 = seconds_of(CLOCK_MONOTONIC);
        std::string line = Director::apply(m, d, "wait");
        cpu += seconds_of(CLOCK_PROCESS_CPUTIME_ID) - c0;
        wall += seconds_of(CLOCK_MONOTONIC) - w0;
        benchmark::DoNotOptimize(line);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = cpu / n * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
}
BENCHMARK(BM_DirectorApplyWithSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// A loopback port whose connections complete in the kernel's backlog and are never
// answered: the service stalls until the director's timeout.
class SilentService {
public:
    SilentService()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 8);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/decide";
        setenv(Director::URL_VARIABLE, url.c_str(), 1);
        setenv(Director::TOKEN_VARIABLE, "bench-token", 1);
    }
    ~SilentService()
    {
        unsetenv(Director::URL_VARIABLE);
        unsetenv(Director::TOKEN_VARIABLE);
        ::close(fd_);
    }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

private:
    int fd_ = -1;
};

// Every frame from the press until the stalled answer times out (1.8 s of wall time), on
// the memory page at 1280×720: argument 0 headless (the game's own CPU), 1 drawing
// through the GL renderer (the main thread's CPU, the driver's submission included).
void BM_DoorTurnFramesWhileTheServiceStalls(benchmark::State& state)
{
    DataFolder folder;
    bool drawing = state.range(0) == 1;
    bench_support::BenchHost rig(1280, 720, !drawing);
    if (drawing && !rig.app->has_display()) {
        state.SkipWithError("no GL display");
        return;
    }
    rig.frames(2);
    rig.host->show_title();
    rig.host->rain = std::make_unique<RainChapter>(*rig.host);
    RainChapter& rain = *rig.host->rain;
    rain.start(true);
    rig.frames(3);
    rain.model.mark("door");
    rain.model.mark("memory_hand");
    rain.show("memory");
    rig.frames(30);
    SilentService service;

    double longest = 0, total = 0, frames = 0, turns = 0;
    for (auto _ : state) {
        rain.npc_action("wait");
        if (!rain.busy || !rain.motion.empty()) {
            state.SkipWithError("the turn did not wait for the service");
            return;
        }
        while (rain.busy && rain.motion.empty()) {
            double t0 = seconds_of(CLOCK_THREAD_CPUTIME_ID);
            rig.run.frame(bench_support::STEP_S);
            double cpu = seconds_of(CLOCK_THREAD_CPUTIME_ID) - t0;
            longest = std::max(longest, cpu);
            total += cpu;
            ++frames;
        }
        ++turns;
        state.PauseTiming();
        for (int i = 0; i < 120 && rain.busy; ++i)
            rig.run.frame(bench_support::STEP_S);
        state.ResumeTiming();
    }
    state.counters["frames_per_turn"] = frames / std::max(1.0, turns);
    state.counters["mean_cpu_ms"] = total / std::max(1.0, frames) * 1e3;
    state.counters["longest_cpu_ms"] = longest * 1e3;
}
BENCHMARK(BM_DoorTurnFramesWhileTheServiceStalls)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
