// The second record's knocks: the two sides coincide at speed step 13 and start offset 2 only,
// so the turntable puzzle has its one answer in the mixed recordings.
#include "assetgen/sound_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
