// Per-frame cost of sound: the silent device mixing a frame with a late-chapter sized
// mix (12 looping stems, a heartbeat and three cues), the players' advance on the clock,
// a cached stream look-up, and the first decode of a record-sized file.
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int VOICES = 16;
constexpr double FRAME_S = 1.0 / 60.0;

// Appends the low `bytes` bytes of v, lowest first, the order WAV fields use: put(out, 36, 4)
// appends 24 00 00 00 in hex.
void put(std::string& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// The bench's own temporary folder, removed when the program ends.
struct Scratch {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("qm-audio-bench-" + std::to_string(getpid()));
    Scratch() { std::filesystem::create_directories(folder); }
    ~Scratch()
    {
        // The error_code form reports a file system failure without throwing; an exception leaving
        // this destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// A 16-bit PCM WAV of a quiet sine, written once per process.
std::filesystem::path sine_file(const std::string& name, int seconds, int channels, int rate)
{
    // Made on the first call, so the folder exists before any file is written, and shared by all
    // later calls.
    static Scratch scratch;
    const auto path = scratch.folder / name;
    // The name alone decides reuse: a second call with the same name but another length or rate
    // gets the first file back, so each bench here uses its own name.
    if (std::filesystem::exists(path)) {
        return path;
    }
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(8000.0 * std::sin(i * 0.05));
        for (int c = 0; c < channels; ++c) {
            // Going through uint16_t keeps the two's-complement bits of a negative sample: -2
            // becomes fffe and is written as fe ff.
            put(data, static_cast<std::uint16_t>(value), 2);
        }
    }
    std::string out = "RIFF";
    // The size counts what follows this field: 4 bytes of WAVE, 24 of format chunk, 8 of data
    // header (36 together), then the samples.
    put(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, static_cast<std::uint32_t>(rate), 4);
    put(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(out, static_cast<std::uint32_t>(channels * 2), 2);
    put(out, 16, 2);
    out += "data";
    put(out, static_cast<std::uint32_t>(data.size()), 4);
    // The temporary stream closes at the end of this statement, so the data is flushed before the
    // path is returned.
    std::ofstream(path, std::ios::binary) << out << data;
    return path;
}

void BM_SilentDeviceFrameWithSixteenVoices(benchmark::State& state)
{
    auto device = qm::AudioDevice::open({.silent = true, .device_name = {}});
    const auto stem = device->stream(sine_file("stem.wav", 4, 1, 44100));
    // Declared after the device so that the players, which are given a raw pointer to it, are
    // destroyed first.
    std::vector<std::unique_ptr<qm::AudioPlayer>> players;
    for (int i = 0; i < VOICES; ++i) {
        players.push_back(std::make_unique<qm::AudioPlayer>(device.get()));
        players.back()->set_follow_clock(state.range(0) == 0);
        players.back()->set_stream(stem);
        players.back()->set_looping(true);
        players.back()->set_pitch_scale(1.0 + 0.004 * i);
        // Staggered starts: the last voice begins 1.5 s into the 4 s stem.
        players.back()->play(0.1 * i);
    }
    for (auto _ : state) {
        device->update(FRAME_S);
        for (auto& player : players) {
            player->advance(FRAME_S);
        }
        benchmark::DoNotOptimize(players.front()->position());
    }
    state.SetLabel(state.range(0) == 0 ? "positions on the clock" : "positions from OpenAL");
}
BENCHMARK(BM_SilentDeviceFrameWithSixteenVoices)->Arg(0)->Arg(1);

void BM_CachedStreamLookup(benchmark::State& state)
{
    auto device = qm::AudioDevice::open_loopback(22050);
    const auto path = sine_file("lookup.wav", 1, 1, 22050);
    // Loads the file untimed, leaving only repeat look-ups in the loop.
    device->stream(path);
    for (auto _ : state) {
        benchmark::DoNotOptimize(device->stream(path));
    }
}
BENCHMARK(BM_CachedStreamLookup);

void BM_FirstDecodeOfAThirtySecondStereoRecord(benchmark::State& state)
{
    const auto path = sine_file("record.wav", 30, 2, 44100);
    for (auto _ : state) {
        // A new device for each pass; its opening and closing are part of the measured time.
        auto device = qm::AudioDevice::open_loopback(44100);
        benchmark::DoNotOptimize(device->stream(path));
    }
}
BENCHMARK(BM_FirstDecodeOfAThirtySecondStereoRecord)->Unit(benchmark::kMillisecond);

} // namespace
