// FoundObject: the photograph on its card, or the old movement's gears.
#include "campaign/found_object.h"

#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"
#include "services/game_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qm {
namespace {

// Draws a found object in code, sized to the control. The kind string picks one of two pictures at
// draw time: the photograph, fitted to its card by the same public method that reports where it
// lies, or three gears whose outlines come from a shared helper. Both paint back to front, so the
// order of the canvas calls is what puts shadow, card, picture and edge in their layers. Nothing
// is cached between draws.
const Color PAPER = Color::hex("#e2d8c0");
const Color PANEL = Color::hex("#14201f");
const Color BRASS = Color::hex("#b18c58");
const Color BRASS_DARK = Color::hex("#6e5530");
const Color HUB = Color::hex("#e8dcc0");
const Color INK = Color::hex("#e8e0cb");

// A gear's outline: `teeth` teeth reaching from radius − 2 to radius + 5.
std::vector<Vec2> gear_outline(Vec2 centre, float radius, int teeth)
{
    std::vector<Vec2> points;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(teeth);
    for (int i = 0; i < teeth; ++i) {
        float a = step * static_cast<float>(i);
        const float corners[4][2] = {{0.0f, radius - 2}, {0.22f, radius + 5}, {0.5f, radius + 5}, {0.72f, radius - 2}};
        for (const auto& c : corners) {
            float t = a + step * c[0];
            points.push_back(centre + Vec2(std::cos(t), std::sin(t)) * c[1]);
        }
    }
    return points;
}

} // namespace

FoundObject::FoundObject()
{
    set_name("FoundObject");
    set_mouse_filter(MouseFilter::Ignore);
}

Rect2 FoundObject::photo_rect(Vec2 picture_size) const
{
    // This card must match the one in draw_photo, or the picture drifts off its paper.
    Rect2 card(8, 6, size().x - 16, size().y - 12);
    Rect2 inside = card.grown(-7);
    // An empty picture or a control too small for the margins gets the plain inner area, which
    // also avoids dividing by zero.
    if (picture_size.x <= 0 || picture_size.y <= 0 || inside.w() <= 0 || inside.h() <= 0)
        return inside;
    // The smaller ratio keeps the whole picture visible. A 200×120 control leaves 170×94 inside; a
    // 400×200 picture then scales by 0.425 to 170×85, with 4.5 units spare above and below.
    float k = std::min(inside.w() / picture_size.x, inside.h() / picture_size.y);
    Vec2 fitted = picture_size * k;
    return Rect2(inside.position + (inside.size - fitted) * 0.5f, fitted);
}

void FoundObject::draw(Canvas& canvas)
{
    // Any kind other than "photo" draws the gears.
    if (kind == "photo")
        draw_photo(canvas);
    else
        draw_core(canvas);
}

void FoundObject::draw_photo(Canvas& canvas) const
{
    Rect2 card(8, 6, size().x - 16, size().y - 12);
    canvas.draw_rect(Rect2(card.position + Vec2(3, 4), card.size), Color(0, 0, 0, 0.3f), 2.0f);
    canvas.draw_rect(card, PAPER, 2.0f);
    auto picture = GameData::texture(PHOTO);
    Vec2 picture_size(static_cast<float>(picture->width()), static_cast<float>(picture->height()));
    Rect2 at = photo_rect(picture_size);
    // The dark backing fills the whole inner area, so the bands beside a picture of another shape
    // show brown instead of paper.
    canvas.draw_rect(card.grown(-7), Color::hex("#3a2e22"));
    TextureDraw how;
    how.modulate = Color(0.95f, 0.85f, 0.7f, 1.0f);
    canvas.draw_texture(picture, at, how);
    canvas.draw_rect_outline(at, Color(0.2f, 0.14f, 0.08f, 0.35f), 1.0f);
}

void FoundObject::draw_core(Canvas& canvas) const
{
    Rect2 panel(10, 8, size().x - 20, size().y - 16);
    canvas.draw_rect(panel, PANEL, 4);
    canvas.draw_rect_outline(panel, BRASS.with_alpha(0.25f), 1.0f, 4, true);
    Vec2 centre(size().x * 0.36f, size().y * 0.52f);
    for (const Gear& g : GEARS) {
        // Offsets and radii are fixed units while the centre follows the size, so the gears move
        // but do not scale with the control. Later gears paint over the teeth of earlier ones
        // where they mesh.
        Vec2 c = centre + g.offset;
        std::vector<Vec2> outline = gear_outline(c, g.radius, TEETH);
        canvas.draw_polygon(outline, BRASS);
        canvas.draw_polyline(outline, BRASS_DARK, 1.0f, true, true);
        canvas.draw_circle(c, g.radius - 5, BRASS_DARK.darkened(0.35f));
        canvas.draw_circle(c, 3, HUB);
    }
    // Without a font the initials are left out and the gears still show.
    if (auto font = GameData::ui_font())
        canvas.draw_text(*font, 20, Vec2(size().x * 0.64f, size().y * 0.55f), "M，J", INK.with_alpha(0.9f));
}

} // namespace qm
