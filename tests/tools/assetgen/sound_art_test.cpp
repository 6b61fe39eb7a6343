// The second record's knocks: the two sides coincide at speed step 13 and start offset 2 only,
// so the turntable puzzle has its one answer in the mixed recordings.
#include "assetgen/sound_art.h"

#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

float worst_gap(int step, int offset)
{
    float worst = 0.0f;
    for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(light_knock_time(k, step, offset) - dark_knock_time(k)));
    return worst;
}

} // namespace

TEST(SoundArt, KnocksCoincideOnlyAtTheAnswer)
{
    EXPECT_LT(worst_gap(13, 2), 1e-4f);
    for (int step = 0; step <= 20; ++step)
        for (int offset = 0; offset <= 3; ++offset) {
            if (step != 13 || offset != 2) {
                EXPECT_GT(worst_gap(step, offset), 0.05f)
                    << "step " << step << " offset " << offset << " would also sound aligned";
            }
        }
}

TEST(SoundArt, KnocksStayInsideTheSixSecondPassage)
{
    for (int step : {0, 20})
        for (int offset : {0, 3})
            for (int k = 0; k < 3; ++k) {
                float t = light_knock_time(k, step, offset);
                EXPECT_GT(t, 0.5f);
                EXPECT_LT(t + 0.4f, 6.0f);
            }
}

// A speed change continues the mix at the same position in another file, and the end of
// the listening is timed by the first file: every mix must be as long as every other.
TEST(SoundArt, TheEightyFourMixesShareOneLength)
{
    auto device = qm::AudioDevice::open_loopback();
    std::int64_t frames = -1;
    int rate = 0;
    for (int step = 0; step <= 20; ++step)
        for (int offset = 0; offset <= 3; ++offset) {
            char name[40];
            std::snprintf(name, sizeof name, "rain_sync_%02d_%d.wav", step, offset);
            qm::AudioStream mix = device->stream(std::filesystem::path(QM_TEST_DATA_DIR) / "assets/audio" / name);
            ASSERT_TRUE(mix.is_valid()) << name;
            if (frames < 0) {
                frames = mix.frame_count();
                rate = mix.sample_rate();
            }
            EXPECT_EQ(mix.frame_count(), frames) << name;
            EXPECT_EQ(mix.sample_rate(), rate) << name;
        }
    EXPECT_NEAR(static_cast<double>(frames) / rate, 6.0, 0.01) << "the six-second passage of the second record";
}

namespace {

// The samples of a mono 16-bit WAV file as the generator writes it.
std::vector<float> read_mono_wav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 4 + i])) << (8 * i);
        if (bytes.compare(at, 4, "data") == 0) {
            for (std::size_t k = at + 8; k + 1 < at + 8 + size && k + 1 < bytes.size(); k += 2) {
                auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[k]) |
                                                   (static_cast<unsigned char>(bytes[k + 1]) << 8));
                samples.push_back(v / 32768.0f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

} // namespace

// What the alignment's first strip draws is what is heard: the knock cycle knocks on ticks
// 0, 3 and 5 of its eight, and is silent on the others.
TEST(SoundArt, TheKnockCycleKnocksOnTicksZeroThreeAndFiveOnly)
{
    std::vector<float> cycle = read_mono_wav(std::string(QM_TEST_DATA_DIR) + "/assets/audio/climax/knocks.wav");
    ASSERT_EQ(cycle.size(), 4u * 44100u) << "a four-second cycle";
    const std::size_t tick = cycle.size() / 8;
    for (int t = 0; t < 8; ++t) {
        float peak = 0.0f;
        for (std::size_t i = t * tick; i < (t + 1) * tick; ++i)
            peak = std::max(peak, std::abs(cycle[i]));
        bool knocks = t == 0 || t == 3 || t == 5;
        if (knocks) {
            EXPECT_GT(peak, 0.3f) << "tick " << t;
        } else {
            EXPECT_LT(peak, 0.01f) << "tick " << t;
        }
    }
}
