// Conversions between volumes in decibels and linear amplitude gains, safe at the edges:
// −∞ dB and amplitude 0 meet at gain 0, and nothing here ever returns NaN.
#pragma once

#include <cmath>
#include <limits>

namespace qm {

class Decibels {
public:
    // Loudest volume a player or the bus accepts, in dB (a linear gain of about 15.8).
    static constexpr double MAX_DB = 24.0;

    // 10^(db / 20); −∞, NaN and anything below −1000 dB give 0; above MAX_DB clamps.
    static double to_gain(double db)
    {
        if (std::isnan(db) || db < -1000.0) {
            return 0.0;
        }
        if (db > MAX_DB) {
            db = MAX_DB;
        }
        return std::pow(10.0, db / 20.0);
    }

    // 20·log10(gain); 0, negative and NaN gains give −∞ dB.
    static double from_gain(double gain)
    {
        if (std::isnan(gain) || gain <= 0.0) {
            return -std::numeric_limits<double>::infinity();
        }
        return 20.0 * std::log10(gain);
    }
};

} // namespace qm
