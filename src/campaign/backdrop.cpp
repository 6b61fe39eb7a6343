// Backdrop: the lab's stage fill, each mechanism's faint decor, the rules and the vignette.
#include "campaign/backdrop.h"

#include "campaign/lab_brush.h"
#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

// Decor is faint: light strokes at a few percent.
constexpr Color LIGHT(0.93f, 0.89f, 0.79f, 0.035f);

} // namespace

void Backdrop::paint(Canvas& canvas, Rect2 visible, int stage, double time)
{
    canvas.draw_rect(visible, lab_stage_color(stage));

    switch (std::clamp(stage, 0, 5)) {
    case 0: counter(canvas); break;
    case 1: floor(canvas, time); break;
    case 2: scale(canvas); break;
    case 3: table(canvas); break;
    case 4: recess(canvas); break;
    default: machinery(canvas); break;
    }

    const Color rule(0.9f, 0.86f, 0.72f, 0.06f);
    float left = visible.left() + RULE_INSET, right = visible.right() - RULE_INSET;
    canvas.draw_line(Vec2(left, visible.top() + RULE_TOP), Vec2(right, visible.top() + RULE_TOP), rule, 1.0f);
    canvas.draw_line(Vec2(left, visible.bottom() - RULE_BOTTOM), Vec2(right, visible.bottom() - RULE_BOTTOM), rule,
                     1.0f);

    // Ten outlines, each 5 wide, inset by 0, 5, ... 45: the edges darken a little.
    for (int i = 0; i < VIGNETTE_RINGS; ++i) {
        float inset = VIGNETTE_WIDTH * static_cast<float>(i);
        canvas.draw_rect_outline(visible.grown(-inset), Color(0, 0, 0, VIGNETTE_ALPHA), VIGNETTE_WIDTH);
    }
}

// The counter's front: slanted grain, the dark panel the boards sit in and the lamp's warmth.
void Backdrop::counter(Canvas& canvas)
{
    for (int i = 0; i < 22; ++i) {
        float x = 40.0f + 58.0f * static_cast<float>(i);
        LabBrush::line(canvas, Vec2(x, 160), Vec2(x + 120, 640), LIGHT, 1.0f + static_cast<float>(i % 3) * 0.5f);
    }
    LabBrush::glow(canvas, Vec2(668, 316), 430, Color(0.95f, 0.68f, 0.36f, 0.13f));
    LabBrush::box(canvas, Rect2(226, 226, 688, 294), Color(0.04f, 0.035f, 0.03f, 0.42f), 10);
    LabBrush::outline(canvas, Rect2(226, 226, 688, 294), Color(0.93f, 0.8f, 0.6f, 0.07f), 1.0f, 10);
}

// Old floorboards: horizontal lines, the dark field under the tiles and slowly swaying arcs.
void Backdrop::floor(Canvas& canvas, double time)
{
    for (float y = 150; y <= 630; y += 32)
        LabBrush::line(canvas, Vec2(60, y), Vec2(1220, y), LIGHT, 1.0f);
    LabBrush::box(canvas, Rect2(150, 173, 494, 408), Color(0, 0, 0, 0.3f), 8);
    float sway = static_cast<float>(std::sin(time * 0.08)) * 0.1f;
    for (int k = 0; k < 7; ++k) {
        float r = 90.0f + 46.0f * static_cast<float>(k);
        float start = -PI + 0.05f * static_cast<float>(k) + sway;
        LabBrush::arc(canvas, Vec2(1210, 690), r, start, start + 1.25f, Color(0.6f, 0.78f, 0.8f, 0.05f), 1.5f);
    }
}

// A dial behind the discs: arcs from radius 205 outward, a dark plate and 72 ticks.
void Backdrop::scale(Canvas& canvas)
{
    const Vec2 c(398, 364);
    for (int k = 0; k < 6; ++k) {
        float r = 205.0f + 22.0f * static_cast<float>(k);
        float a = -2.6f + 0.3f * static_cast<float>(k);
        LabBrush::arc(canvas, c, r, a, a + 4.2f, Color(0.65f, 0.82f, 0.86f, 0.05f - 0.006f * k), 1.5f);
    }
    LabBrush::disc(canvas, c, 211, Color(0.02f, 0.06f, 0.07f, 0.55f));
    LabBrush::ring(canvas, c, 211, Color(0.75f, 0.88f, 0.9f, 0.14f), 1.5f);
    for (int i = 0; i < 72; ++i) {
        float a = 2 * PI * static_cast<float>(i) / 72;
        float inner = i % 6 == 0 ? 196.0f : 203.0f;
        Vec2 d(std::cos(a), std::sin(a));
        LabBrush::line(canvas, c + d * inner, c + d * 209.0f, Color(0.8f, 0.9f, 0.9f, i % 6 == 0 ? 0.22f : 0.1f),
                       i % 6 == 0 ? 1.5f : 1.0f);
    }
}

// The old desk's room: a table band with its grain across the lower middle, a warm lamp.
void Backdrop::table(Canvas& canvas)
{
    LabBrush::glow(canvas, Vec2(285, 279), 380, Color(1.0f, 0.72f, 0.4f, 0.14f));
    LabBrush::vertical(canvas, Rect2(40, 448, 1200, 150), Color(0.16f, 0.1f, 0.06f, 0.55f),
                       Color(0.05f, 0.03f, 0.02f, 0.35f));
    LabBrush::line(canvas, Vec2(40, 448), Vec2(1240, 448), Color(0.95f, 0.78f, 0.52f, 0.16f), 2.0f);
    for (int i = 0; i < 9; ++i)
        LabBrush::grain(canvas, Vec2(60, 462 + 15.0f * static_cast<float>(i)), 1160, 3.0f, i,
                        Color(0.9f, 0.7f, 0.5f, 0.05f), 1.0f);
}

// The back-room entrance: vertical lines, the recess the gate sits in and the receiver's range.
void Backdrop::recess(Canvas& canvas)
{
    for (float x = 80; x < 1280; x += 160)
        LabBrush::line(canvas, Vec2(x, 120), Vec2(x, 640), LIGHT, 1.0f);
    LabBrush::shadow(canvas, Rect2(959, 234, 251, 217), Vec2(0, 6), 14, 0.35f, 6);
    LabBrush::vertical(canvas, Rect2(959, 234, 251, 217), Color(0.02f, 0.05f, 0.06f, 0.9f),
                       Color(0.04f, 0.08f, 0.09f, 0.9f));
    for (int k = 0; k < 5; ++k)
        LabBrush::ring(canvas, Vec2(375, 365), 185.0f + 31.0f * static_cast<float>(k),
                       Color(0.55f, 0.8f, 0.82f, 0.045f - 0.006f * k), 1.0f);
}

// The back room's works: lines, the motor, a row of cabinets, the lintel, the shelf, the shaft.
void Backdrop::machinery(Canvas& canvas)
{
    for (float y = 130; y <= 640; y += 36)
        LabBrush::line(canvas, Vec2(40, y), Vec2(1240, y), LIGHT, 1.0f);
    // The lift shaft and its shade.
    LabBrush::horizontal(canvas, Rect2(430, 150, 196, 247), Color(0, 0, 0, 0.34f), Color(0, 0, 0, 0.16f));
    // The motor above the shaft.
    LabBrush::box(canvas, Rect2(486, 176, 84, 40), Color(0.1f, 0.14f, 0.15f, 0.9f), 4);
    for (int i = 0; i < 5; ++i)
        LabBrush::line(canvas, Vec2(494.0f + 14.0f * i, 182), Vec2(494.0f + 14.0f * i, 210),
                       Color(0.7f, 0.8f, 0.8f, 0.12f), 2.0f);
    // A row of cabinets along the upper floor's back wall.
    for (int i = 0; i < 5; ++i) {
        Rect2 cab(660.0f + 118.0f * static_cast<float>(i), 150, 106, 80);
        LabBrush::box(canvas, cab, Color(0, 0, 0, 0.16f), 3);
        LabBrush::outline(canvas, cab, Color(0.8f, 0.9f, 0.9f, 0.05f), 1.0f, 3);
        LabBrush::line(canvas, Vec2(cab.center().x, cab.top() + 6), Vec2(cab.center().x, cab.bottom() - 6),
                       Color(0.8f, 0.9f, 0.9f, 0.05f));
    }
    // The door's lintel and the cabinet's shelf.
    LabBrush::box(canvas, Rect2(94, 234, 152, 14), Color(0.05f, 0.07f, 0.07f, 0.8f), 2);
    LabBrush::box(canvas, Rect2(780, 314, 220, 8), Color(0.05f, 0.07f, 0.07f, 0.7f), 2);
}

} // namespace qm
