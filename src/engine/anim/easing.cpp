// The easing curves (the usual Penner forms).
#include "engine/anim/easing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

constexpr double BACK_C1 = 1.70158;

// The ease-in curve of each kind; Out and InOut are built from it.
double ease_in(double t, Transition k)
{
    switch (k) {
    case Transition::Linear: return t;
    case Transition::Sine: return 1.0 - std::cos(t * std::numbers::pi / 2.0);
    case Transition::Quad: return t * t;
    case Transition::Cubic: return t * t * t;
    case Transition::Quint: return t * t * t * t * t;
    case Transition::Expo: return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * t - 10.0);
    case Transition::Back: return (BACK_C1 + 1.0) * t * t * t - BACK_C1 * t * t;
    }
    return t;
}

} // namespace

double ease(double t, Transition transition, Ease e)
{
    t = std::clamp(t, 0.0, 1.0);
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    switch (e) {
    case Ease::In: return ease_in(t, transition);
    case Ease::Out: return 1.0 - ease_in(1.0 - t, transition);
    case Ease::InOut:
        if (t < 0.5)
            return ease_in(2.0 * t, transition) / 2.0;
        return 1.0 - ease_in(2.0 - 2.0 * t, transition) / 2.0;
    }
    return t;
}

} // namespace qm
