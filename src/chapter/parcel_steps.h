// The parcel's three unwrapping steps as the parcel view shows them and its pull layer
// measures them: the guide, the label and the step button's caption, where a pull starts
// and which way it counts, the timed motion, its lesson event and what is said after it.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <array>

namespace qm {

struct ParcelStep {
    const char* objective; // the guide line while this step is next
    const char* label;     // what the view points at
    const char* caption;   // the step button
    Rect2 region;          // where the pull starts (design units)
    Vec2 direction;        // the pull's measure is its offset along this unit vector
    const char* motion;    // the timed motion the painter animates
    double duration_s;
    const char* lesson; // the lesson event sent when the step is done
    const char* feedback;
};

class ParcelSteps {
public:
    static const std::array<ParcelStep, 3> ROWS;
    // The row of the next step for `parcel_step` steps done: 0, 1, or 2 from then on.
    static const ParcelStep& row(int parcel_step);
};

} // namespace qm
