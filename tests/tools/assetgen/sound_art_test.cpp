// The second record's knocks: the two sides coincide at speed step 13 and start offset 2 only,
// so the turntable puzzle has its one answer in the mixed recordings.
#include "assetgen/sound_art.h"

#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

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
