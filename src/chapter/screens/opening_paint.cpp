// OpeningPaint: the room on the film's clock, the label mark and the veil.
#include "chapter/screens/opening_paint.h"

#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Paints a room in layers: the base class's room, then on the turntable shot the turning label
// mark, and last the veil over both. process() lets the base class advance its clock and then
// overwrites it with shot_time, so that order must stay. The mark's position is a pure function of
// the shot time, so it needs no state of its own.
constexpr Vec2 LABEL_CENTRE{301, 486};
constexpr Vec2 MARK_RADII{23, 6};     // the dot's path round the label, flattened
constexpr Vec2 STROKE_FROM{293, 484}; // the stroke's ends before they turn
constexpr Vec2 STROKE_TO{301, 484};
constexpr Vec2 STROKE_RADII{11, 3};
constexpr float MARK_DOT_RADIUS = 1.8f;
constexpr float MARK_STROKE_WIDTH = 1.5f;

Vec2 turned(Vec2 at, Vec2 radii, double angle)
{
    return at + Vec2(radii.x * static_cast<float>(std::cos(angle)), radii.y * static_cast<float>(std::sin(angle)));
}

} // namespace

OpeningPaint::OpeningPaint()
{
    set_name("OpeningPaint");
    mode = "room";
}

double OpeningPaint::mark_angle(double shot_seconds)
{
    double t = std::clamp(shot_seconds, 0.0, MARK_REST_S);
    // The speed, 2.6 * (1 - 2t / 9), reaches zero at t = 4.5, where the angle is 2.6 * 2.25 =
    // 5.85. Without the clamp the mark would turn backwards after that.
    return 2.6 * (t - t * t / 9.0);
}

Vec2 OpeningPaint::mark_dot(double angle) { return turned(LABEL_CENTRE, MARK_RADII, angle); }
Vec2 OpeningPaint::mark_stroke_from(double angle) { return turned(STROKE_FROM, STROKE_RADII, angle); }
Vec2 OpeningPaint::mark_stroke_to(double angle) { return turned(STROKE_TO, STROKE_RADII, angle); }

float OpeningPaint::veil_alpha(int shot, double handoff_value)
{
    if (shot != LAST_SHOT)
        return VEIL_ALPHA;
    // At handoff 0.5 the last shot's veil is 0.16 * 0.5 = 0.08; at 1 it is zero and veil() draws
    // nothing.
    return LAST_SHOT_VEIL_ALPHA * static_cast<float>(1.0 - std::clamp(handoff_value, 0.0, 1.0));
}

void OpeningPaint::process(double dt)
{
    RainArt::process(dt);
    time = shot_time;
}

Rect2 OpeningPaint::visible_bounds() const { return framed.has_area() ? framed : RainArt::visible_bounds(); }

void OpeningPaint::paint_room()
{
    room();
    if (beat == LABEL_SHOT)
        label_mark();
    veil();
}

void OpeningPaint::label_mark()
{
    Canvas* c = canvas();
    if (!c)
        return;
    double angle = mark_angle(shot_time);
    c->draw_circle(mark_dot(angle), MARK_DOT_RADIUS, MARK_DOT);
    line(mark_stroke_from(angle), mark_stroke_to(angle), MARK_STROKE, MARK_STROKE_WIDTH);
}

void OpeningPaint::veil()
{
    Canvas* c = canvas();
    float alpha = veil_alpha(beat, handoff);
    if (!c || alpha <= 0.0f)
        return;
    // The qualified call bypasses the override, so the veil's extent does not depend on framed.
    c->draw_rect(RainArt::visible_bounds().grown(VEIL_MARGIN), VEIL.with_alpha(alpha));
}

} // namespace qm
