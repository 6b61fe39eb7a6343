// MemoryFragments: the memory photograph and its three details.
#include "campaign/memory_fragments.h"

#include "engine/draw/canvas.h"
#include "services/game_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

// Paints the photograph and, over it, the three details in the state that the public fields
// describe. Each frame advances the clock; the ring and the swinging feet are computed from that
// clock and the time of the last action, so no animation state is stored elsewhere. Drawing goes
// from the photograph to the outlines and then to what each seen detail remembers, so the later
// layers lie on top. Reduced motion stops the clock and gives both animations a fixed pose.
const Color WARM = Color::hex("#f0c987");
const Color GOLD = Color::hex("#d3ad73");
const Color SAGE = Color::hex("#8fa398");
const Color PHOTO_TINT(0.98f, 0.88f, 0.72f, 1.0f);

} // namespace

// Points and label positions are in the control's own 1280×720 units, not relative to the
// photograph, so moving FRAME means moving them too. The ids are matched by text in the drawing
// code. The stool's outline is concave, with two legs below a seat.
const std::array<MemoryFragments::Region, 3> MemoryFragments::REGIONS = {{
    {"hand", "那只手", {353, 325}, {{430, 367}, {453, 382}, {506, 399}, {503, 415}, {447, 401}, {420, 381}}},
    {"keys", "琴键", {708, 369}, {{515, 406}, {890, 406}, {890, 450}, {515, 450}}},
    {"stool",
     "琴凳",
     {772, 565},
     {{625, 509},
      {741, 509},
      {741, 537},
      {730, 537},
      {730, 598},
      {716, 598},
      {716, 537},
      {649, 537},
      {649, 598},
      {635, 598},
      {635, 537},
      {625, 537}}},
}};

MemoryFragments::MemoryFragments()
{
    set_name("MemoryFragments");
    set_rect(Rect2(0, 0, 1280, 720));
    set_mouse_filter(MouseFilter::Ignore);
}

// The result points into the static table, so callers do not own it; an unknown id gives null.
const MemoryFragments::Region* MemoryFragments::region(std::string_view id)
{
    for (const Region& r : REGIONS)
        if (r.id == id)
            return &r;
    return nullptr;
}

bool MemoryFragments::is_seen(std::string_view id) const
{
    return std::find(seen.begin(), seen.end(), id) != seen.end();
}

Vec2 MemoryFragments::hull_start(const std::vector<Vec2>& points)
{
    if (points.empty())
        return {};
    // The leftmost point, topmost among equals, is bound to be a hull vertex, so no hull has to be
    // built. The keys have two points at x = 515, and the one at y = 406 wins over 450.
    return *std::min_element(points.begin(), points.end(),
                             [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
}

float MemoryFragments::ring_spread() const
{
    if (reduced_motion)
        return 1.0f;
    // `action_at` must be read from this same clock. Halfway through, 0.65 s after the action, the
    // result is 0.5; the clamp holds it at 1 afterwards. The starting value of -10 counts as long
    // finished, so no ring appears on opening.
    return static_cast<float>(std::clamp((clock - action_at) / RING_S, 0.0, 1.0));
}

float MemoryFragments::foot_y(int leg) const
{
    if (reduced_motion)
        return 563.0f;
    // Opposite phases keep the feet out of step. Each swings 2 units either side of 563 about
    // every 4.2 s; at clock 0 they stand near 561.3 and 564.7.
    double phase = leg == 0 ? -1.0 : 1.0;
    return static_cast<float>(563.0 + 2.0 * std::sin(1.5 * clock + phase));
}

void MemoryFragments::process(double dt)
{
    if (!reduced_motion)
        clock += dt;
}

void MemoryFragments::draw(Canvas& canvas)
{
    draw_photograph(canvas);
    for (const Region& r : REGIONS)
        draw_region(canvas, r);
    if (is_seen("keys"))
        draw_keys(canvas);
    if (is_seen("hand"))
        draw_hand(canvas);
    if (is_seen("stool"))
        draw_stool(canvas);
}

void MemoryFragments::draw_photograph(Canvas& canvas) const
{
    canvas.draw_rect(FRAME.grown(MAT), Color::hex("#0d0f0f"));
    TextureDraw how;
    how.modulate = PHOTO_TINT;
    canvas.draw_texture(GameData::texture(IMAGE), FRAME, how);
    // A thin dark veil over the picture only, not the mat, lets the warm outlines stand out.
    canvas.draw_rect(FRAME, Color(0.05f, 0.04f, 0.03f, 0.12f));
    canvas.draw_line(Vec2(RULE_X, 186), Vec2(RULE_X, 630), WARM.with_alpha(0.16f), 1.0f);
}

void MemoryFragments::draw_region(Canvas& canvas, const Region& r) const
{
    bool is_selected = selected == r.id;
    bool was_seen = is_seen(r.id);
    if (is_selected)
        canvas.draw_polygon(r.points, WARM.with_alpha(0.12f));
    // Being selected outranks having been seen. A seen detail is fainter than one still to be
    // found, so the eye goes to what is left.
    float alpha = is_selected ? 0.56f : (was_seen ? 0.1f : 0.23f);
    canvas.draw_polyline(r.points, WARM.with_alpha(alpha), 1.5f, true, true);
    Vec2 dot = r.label_pos + Vec2(-12, -7);
    if (was_seen)
        canvas.draw_circle(dot, 3, GOLD);
    else
        canvas.draw_circle_outline(dot, 3, SAGE, 1.2f, true);
    // The leader line runs from beside the label to the outline's leftmost point.
    canvas.draw_line(r.label_pos + Vec2(-12, 3), hull_start(r.points), WARM.with_alpha(0.14f), 1.0f, true);
}

void MemoryFragments::draw_keys(Canvas& canvas) const
{
    // One key held down: lighter, with the shadow of its drop along its right edge.
    canvas.draw_rect(Rect2(622, 412, 21, 35), Color(0.96f, 0.91f, 0.8f, 0.55f));
    canvas.draw_line(Vec2(643, 413), Vec2(643, 447), Color(0.05f, 0.03f, 0.02f, 0.6f), 2.0f);
}

void MemoryFragments::draw_hand(Canvas& canvas) const
{
    const std::vector<Vec2> hand = {{434, 380}, {460, 397}, {501, 407}, {498, 415}, {457, 405}, {430, 388}};
    canvas.draw_polygon(hand, Color(0.93f, 0.78f, 0.62f, 0.5f));
    // The ring shows only while the hand is the selected detail and for 3 × 0.32 = 0.96 s after
    // the action. That comes before the full 1.3 s spread, so its last frames are near radius 30
    // and alpha 0.17.
    if (selected != "hand" || clock - action_at >= 3 * TAP_S)
        return;
    float s = ring_spread();
    float alpha = 0.65f * (1.0f - s);
    // Reduced motion reports a full spread, which makes the alpha zero, so no ring is drawn.
    if (alpha <= 0.0f)
        return;
    // With y pointing down, angles from π to 2π trace the upper half of the circle.
    canvas.draw_arc(Vec2(503, 413), 12.0f + 24.0f * s, std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>, 24,
                    WARM.with_alpha(alpha), 1.5f, true);
}

void MemoryFragments::draw_stool(Canvas& canvas) const
{
    const Color leg = Color(0.16f, 0.12f, 0.1f, 0.85f);
    const float xs[] = {663, 697};
    for (int i = 0; i < 2; ++i) {
        float foot = foot_y(i);
        // The whole leg moves with its foot and keeps its length of 24 units.
        Vec2 top(xs[i], foot - 24);
        Vec2 bottom(xs[i], foot);
        canvas.draw_line(top, bottom, leg, 3.0f, true);
        canvas.draw_line(bottom, bottom + Vec2(7, 0), leg, 4.0f, true);
    }
    // The floor line stays at 611 while the feet reach 565 at the lowest, so the gap beneath them
    // never closes.
    canvas.draw_line(Vec2(650, 611), Vec2(735, 611), WARM.with_alpha(0.18f), 1.0f, true);
}

} // namespace qm
