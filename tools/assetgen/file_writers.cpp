// PNG through stb_image_write, WAV written by hand as a RIFF with one fmt and one data chunk.
// static, so that this copy never clashes with the engine's in one test binary
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "file_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace assetgen {

namespace {

// Success is read from ec, because create_directories also returns false when the folder already
// exists. A bare file name has no parent and passes.
bool make_parent(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    return !ec;
}

// Low byte first, as WAV requires: 0x1234 is stored as 34 12. Bits above the sixteenth are
// dropped.
void put16(std::vector<unsigned char>& out, std::uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Copies exactly four characters without the terminator, so a tag must have at least four.
void put_tag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

bool write_png(const std::string& path, const PixelCanvas& canvas)
{
    if (canvas.width() <= 0 || canvas.height() <= 0) {
        std::fprintf(stderr, "assetgen: refusing to write an empty picture %s\n", path.c_str());
        return false;
    }
    // The row stride of width * 4 means the pixels must be four bytes each, with no padding
    // between rows.
    if (!make_parent(path) || stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, canvas.pixels().data(),
                                             canvas.width() * 4) == 0) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate, int channels)
{
    // Channels are checked first, which keeps the remainder from dividing by zero. The remainder
    // itself makes sure the last frame is complete.
    if (channels <= 0 || sample_rate <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        std::fprintf(stderr, "assetgen: bad sound layout for %s\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> out;
    std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    put_tag(out, "RIFF");
    // This size counts everything after the first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data header. A thousand samples make 2000 data bytes, so 2036 is stored and the file
    // is 2044 long.
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<std::uint32_t>(channels));
    put32(out, static_cast<std::uint32_t>(sample_rate));
    // Bytes per second, then bytes per frame: stereo at 44100 gives 176400 and 4.
    put32(out, static_cast<std::uint32_t>(sample_rate * channels * 2));
    put16(out, static_cast<std::uint32_t>(channels * 2));
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    for (std::int16_t s : samples)
        put16(out, static_cast<std::uint16_t>(s));
    if (!make_parent(path)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closing before the test flushes the buffer, so a failed open, write or flush all show in the
    // stream's state.
    file.close();
    if (!file) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples)
{
    std::vector<std::int16_t> out(samples.size());
    // Clamping has to come before the cast, as a larger value would not fit in 16 bits. Scaling by
    // 32767 keeps both sides equal: -1 becomes -32767 and 0.5 becomes 16384.
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

} // namespace assetgen
