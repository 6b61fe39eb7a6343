// Decibel and gain conversions at the edges: silence, NaN, clamping.
#include "engine/audio/decibels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm {
namespace {

// Runs tables of edge values through both conversions, then sends amplitudes to decibels and back.
// Silence is gain 0 one way and minus infinity the other, and NaN has to end as silence in both.
constexpr double INF = std::numeric_limits<double>::infinity();

TEST(Decibels, ToGain)
{
    // Anything above MAX_DB is expected to give MAX_DB's own gain; -2000 dB only has to land
    // within 1e-12 of zero.
    const std::pair<double, double> cases[] = {
        {0.0, 1.0},
        {-6.0, 0.5011872336272722},
        {-20.0, 0.1},
        {20.0, 10.0},
        {-INF, 0.0},
        {std::nan(""), 0.0},
        {-2000.0, 0.0},
        {100.0, std::pow(10.0, Decibels::MAX_DB / 20.0)},
        {INF, std::pow(10.0, Decibels::MAX_DB / 20.0)},
    };
    for (const auto& [db, gain] : cases) {
        const double got = Decibels::to_gain(db);
        EXPECT_FALSE(std::isnan(got)) << db;
        EXPECT_NEAR(got, gain, 1e-12) << db;
    }
}

TEST(Decibels, FromGain)
{
    const std::pair<double, double> cases[] = {
        {1.0, 0.0}, {0.1, -20.0}, {10.0, 20.0}, {0.0, -INF}, {-0.5, -INF}, {std::nan(""), -INF},
    };
    for (const auto& [gain, db] : cases) {
        const double got = Decibels::from_gain(gain);
        EXPECT_FALSE(std::isnan(got)) << gain;
        // Subtracting equal infinities gives NaN, so silence is compared exactly instead of by
        // tolerance.
        if (std::isinf(db)) {
            EXPECT_EQ(got, db) << gain;
        } else {
            EXPECT_NEAR(got, db, 1e-12) << gain;
        }
    }
    // An amplitude converted to dB and back is the same amplitude, silence included.
    for (double amplitude : {0.0, 0.085, 0.17, 1.0}) {
        EXPECT_NEAR(Decibels::to_gain(Decibels::from_gain(amplitude)), amplitude, 1e-12);
    }
}

} // namespace
} // namespace qm
