// Writes small WAV files for the sound tests into the test's temporary folder: exact
// ramps whose sample values name their frame, and deliberately broken variants.
#pragma once

#include "engine/core/log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qm::test {

// The folder the test runner made for this test.
inline std::filesystem::path temp_folder()
{
    const char* home = std::getenv("XDG_DATA_HOME");
    return home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
}

struct WavFormat {
    int sample_rate = 8000;
    int channels = 1;
    int bits = 16;
    int format_tag = 1; // 1 PCM, 3 IEEE float
};

inline void put_u32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

inline void put_u16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

// A RIFF/WAVE file with a fmt chunk and a data chunk holding `data` as given.
inline std::string wav_bytes(const WavFormat& format, const std::string& data)
{
    const int block = format.channels * format.bits / 8;
    std::string out = "RIFF";
    put_u32(out, static_cast<std::uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, static_cast<std::uint16_t>(format.format_tag));
    put_u16(out, static_cast<std::uint16_t>(format.channels));
    put_u32(out, static_cast<std::uint32_t>(format.sample_rate));
    put_u32(out, static_cast<std::uint32_t>(format.sample_rate * block));
    put_u16(out, static_cast<std::uint16_t>(block));
    put_u16(out, static_cast<std::uint16_t>(format.bits));
    out += "data";
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    out += data;
    return out;
}

inline std::string pcm16(const std::vector<std::int16_t>& samples)
{
    std::string out;
    for (std::int16_t s : samples) {
        put_u16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

inline std::filesystem::path write_file(const std::string& name, const std::string& bytes)
{
    const auto path = temp_folder() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Sample value of the ramp at `frame` on `channel`: frame × 4 on the left (or mono)
// channel, its negative on the right, so each sample names its own frame.
constexpr int RAMP_STEP = 4;
inline double ramp_value(std::int64_t frame, int channel)
{
    return static_cast<double>(frame * RAMP_STEP) * (channel == 0 ? 1 : -1);
}

// A ramp of `frames` frames (at most 8191, to stay inside 16 bits).
inline std::filesystem::path write_ramp(const std::string& name, int frames, int channels = 2, int rate = 8000)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples.push_back(static_cast<std::int16_t>(ramp_value(i, c)));
        }
    }
    return write_file(name, wav_bytes({rate, channels, 16, 1}, pcm16(samples)));
}

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture()
    {
        Log::set_sink([this](LogLevel level, std::string_view line) { lines.push_back({level, std::string(line)}); });
    }
    ~LogCapture() { Log::set_sink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::size_t count(LogLevel level) const
    {
        std::size_t n = 0;
        for (const auto& line : lines) {
            n += line.level == level ? 1 : 0;
        }
        return n;
    }

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
};

} // namespace qm::test
