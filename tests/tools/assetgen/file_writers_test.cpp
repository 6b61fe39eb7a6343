// The asset generator's writers: a tone written as 16-bit PCM WAV reads back sample for sample,
// a picture survives a PNG round trip, and an unwritable path is reported, not passed over.
#include "assetgen/file_writers.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace assetgen;

namespace {

// Everything lands in one folder that is reused and never emptied, so a test must use its own file
// name and expect leftovers from an earlier run. Without XDG_DATA_HOME the folder sits under /tmp.
std::filesystem::path scratch(const char* name)
{
    const char* base = std::getenv("XDG_DATA_HOME");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "assetgen-test";
    std::filesystem::create_directories(dir);
    return dir / name;
}

std::vector<unsigned char> read_all(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number by starting at its highest byte and shifting down: the bytes 44 AC
// (hex) give 0xAC, then 0xAC44, which is 44100. At most 4 bytes fit the result, and the caller
// must make sure that `at + bytes` stays inside the buffer.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + i];
    return v;
}

} // namespace

TEST(FileWriters, ToneReadsBackAsStereoPcm16)
{
    const int rate = 44100, frames = 441;
    std::vector<float> tone;
    for (int i = 0; i < frames; ++i) {
        float s = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * i / rate);
        tone.push_back(s);
        tone.push_back(-s);
    }
    std::vector<std::int16_t> pcm = to_pcm16(tone);
    auto path = scratch("tone.wav");
    ASSERT_TRUE(write_wav(path.string(), pcm, rate, 2));

    std::vector<unsigned char> b = read_all(path);
    // 441 stereo frames are 882 samples, so the file is 44 + 1764 = 1808 bytes. This has to be an
    // ASSERT, because the reads below index fixed offsets without checking them.
    ASSERT_EQ(b.size(), 44u + pcm.size() * 2);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8-byte chunk head: 1808 - 8 = 1800.
    EXPECT_EQ(le(b, 4, 4), b.size() - 8);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(b, 20, 2), 1u);         // PCM
    EXPECT_EQ(le(b, 22, 2), 2u);         // channels
    EXPECT_EQ(le(b, 24, 4), 44100u);     // sample rate
    EXPECT_EQ(le(b, 28, 4), 44100u * 4); // byte rate
    EXPECT_EQ(le(b, 32, 2), 4u);         // block align
    EXPECT_EQ(le(b, 34, 2), 16u);        // bits
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le(b, 40, 4), pcm.size() * 2);
    // The cast back to 16 bits restores the sign: `le` returns 65535 for the bytes FF FF, which
    // becomes -1.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(le(b, 44 + i * 2, 2)), pcm[i]) << "sample " << i;
    // a quarter period in: the left channel is at its peak, the right its mirror
    EXPECT_NEAR(pcm[2 * 25], 16384, 200);
    // Samples alternate left and right, so frame 25 is at indices 50 and 51. The match is exact
    // because the conversion treats both signs alike.
    EXPECT_EQ(pcm[2 * 25 + 1], -pcm[2 * 25]);
}

TEST(FileWriters, SamplesClipAtFullScale)
{
    std::vector<std::int16_t> pcm = to_pcm16({2.0f, -2.0f, 1.0f, 0.0f});
    // Negative full scale is -32767, not -32768, which keeps the range symmetric.
    EXPECT_EQ(pcm, (std::vector<std::int16_t>{32767, -32767, 32767, 0}));
}

TEST(FileWriters, PictureSurvivesPngRoundTrip)
{
    PixelCanvas c(5, 3);
    c.set(0, 0, hex(0xd3a367));
    c.set(4, 2, Rgba{10, 20, 30, 128});
    auto path = scratch("pixels.png");
    ASSERT_TRUE(write_png(path.string(), c));
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb deliver RGBA whatever the file stores, so pixel (x, y) starts at 4 *
    // (y * 5 + x); (4, 2) is therefore pixel 14.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<unsigned char>(data, data + 4), (std::vector<unsigned char>{0xd3, 0xa3, 0x67, 255}));
    EXPECT_EQ(std::vector<unsigned char>(data + 4 * 14, data + 4 * 15), (std::vector<unsigned char>{10, 20, 30, 128}));
    EXPECT_EQ(data[4 * 1 + 3], 0); // untouched pixels stay transparent
    stbi_image_free(data);
}

TEST(FileWriters, UnwritablePathIsAFailure)
{
    // a regular file where a folder is needed
    auto blocker = scratch("not-a-folder");
    // The temporary stream closes at the end of this statement, so the blocking file exists before
    // the writers run.
    std::ofstream(blocker) << "x";
    std::string inside = (blocker / "picture.png").string();
    EXPECT_FALSE(write_png(inside, PixelCanvas(2, 2)));
    EXPECT_FALSE(write_wav((blocker / "sound.wav").string(), {0, 0}, 44100, 1));
    EXPECT_FALSE(std::filesystem::exists(inside));
}

TEST(FileWriters, EmptyPictureAndRaggedSoundAreRefused)
{
    EXPECT_FALSE(write_png(scratch("empty.png").string(), PixelCanvas(0, 0)));
    // Three samples cannot fill whole two-channel frames. The folder is writable, so the refusal
    // comes from the data and not from the path.
    EXPECT_FALSE(write_wav(scratch("ragged.wav").string(), {1, 2, 3}, 44100, 2));
}
