// Easing curves of tweens: the transition kind (the curve's shape) and the ease (which end
// it bends at). ease(t) maps 0 → 0 and 1 → 1; Back overshoots in between.
#pragma once

#include <cstdint>

namespace qm {

enum class Transition : std::uint8_t { Linear, Sine, Quad, Cubic, Quint, Expo, Back };
enum class Ease : std::uint8_t { In, Out, InOut };

// `t` in 0..1 (clamped).
double ease(double t, Transition transition, Ease ease);

} // namespace qm
