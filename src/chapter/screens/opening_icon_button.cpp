// OpeningIconButton: words or one of six drawn icons.
#include "chapter/screens/opening_icon_button.h"

#include "engine/draw/canvas.h"

namespace qm {
namespace {

// Shows a toolbar action either as text, drawn by the base button, or as a line icon built from
// offsets around the button's middle. present() stores the mode and symbol and sets the text,
// tooltip and highlight to match, and draw() then picks the path from them. In icon mode the text
// is empty, so the base draw would return before reaching its underline; draw() therefore adds one
// of fixed width.
constexpr float ICON_UNDERLINE_HALF = 14.0f; // design units either side of the middle
constexpr int ARC_POINTS = 24;

void assign_if_changed(std::string& target, std::string_view value)
{
    if (target != value)
        target.assign(value);
}

} // namespace

OpeningIconButton::OpeningIconButton(std::shared_ptr<Font> font) : OpeningButton({}, std::move(font)) {}

void OpeningIconButton::present(std::string_view caption, std::string_view kind, bool show_words, bool enabled_state)
{
    assign_if_changed(symbol, kind);
    words = show_words;
    active = enabled_state;
    set_highlighted(enabled_state);
    // The caption is dropped from the text in icon mode but stays in the tooltip, where the icon's
    // meaning can still be read.
    std::string_view shown = words ? caption : std::string_view();
    if (text() != shown)
        set_text(std::string(shown));
    if (tooltip_text() != caption)
        set_tooltip_text(std::string(caption));
}

Color OpeningIconButton::icon_color() const
{
    // Unlike caption_color(), a held button has no colour of its own here: hover or focus
    // overrides the highlight, then disabling dims the result.
    Color ink = active ? BRASS : TEXT;
    if (is_hovered() || has_focus())
        ink = LIGHT;
    if (is_disabled())
        ink = ink.with_alpha(ink.a * DISABLED_ALPHA);
    return ink;
}

std::array<Vec2, 3> OpeningIconButton::triangle_points(Vec2 c, float radius)
{
    // The order is upper left, tip, lower left, and the skip outline relies on it. Radius 10
    // reaches 6.5 to the left, 8 to the right and 10 up and down.
    return {Vec2(c.x - 0.65f * radius, c.y - radius), Vec2(c.x + 0.8f * radius, c.y),
            Vec2(c.x - 0.65f * radius, c.y + radius)};
}

void OpeningIconButton::triangle(Canvas& canvas, Vec2 c, float radius, Color ink)
{
    std::array<Vec2, 3> corners = triangle_points(c, radius);
    canvas.draw_polygon(corners, ink);
}

void OpeningIconButton::draw(Canvas& canvas)
{
    if (words) {
        OpeningButton::draw(canvas);
        return;
    }
    draw_icon(canvas, size() / 2, icon_color());
    if (has_focus())
        draw_underline(canvas, ICON_UNDERLINE_HALF);
}

void OpeningIconButton::draw_icon(Canvas& canvas, Vec2 c, Color ink) const
{
    if (symbol == "auto") {
        canvas.draw_arc(c, 11.0f, -2.2f, 2.7f, ARC_POINTS, ink, ICON_LINE, true);
        const Vec2 hook[3] = {c + Vec2(-13, 1), c + Vec2(-10, 6), c + Vec2(-5, 3)};
        canvas.draw_polyline(hook, ink, ICON_LINE, true);
        triangle(canvas, c + Vec2(1, 0), 5.0f, ink);
    } else if (symbol == "manual") {
        const Vec2 bracket[4] = {c + Vec2(5, -11), c + Vec2(-8, -11), c + Vec2(-8, 11), c + Vec2(5, 11)};
        canvas.draw_polyline(bracket, ink, ICON_LINE, true);
        canvas.draw_line(c + Vec2(-3, 0), c + Vec2(11, 0), ink, ICON_LINE, true);
        const Vec2 head[3] = {c + Vec2(6, -5), c + Vec2(11, 0), c + Vec2(6, 5)};
        canvas.draw_polyline(head, ink, ICON_LINE, true);
    } else if (symbol == "pause") {
        canvas.draw_rect(Rect2(c + Vec2(-7, -9), Vec2(4, 18)), ink);
        canvas.draw_rect(Rect2(c + Vec2(3, -9), Vec2(4, 18)), ink);
    } else if (symbol == "play") {
        triangle(canvas, c, 10.0f, ink);
    } else if (symbol == "skip") {
        // The two triangles overlap: filled as one outline, so a dimmed icon stays even.
        std::array<Vec2, 3> back = triangle_points(c + Vec2(-6, 0), 7.0f);
        std::array<Vec2, 3> front = triangle_points(c + Vec2(3, 0), 7.0f);
        // Relative to c, the back triangle runs from x -10.55 to -0.4 and the front one starts at
        // -1.55, so k = 9 / 10.15, about 0.89, and the edges meet at y of about -0.79. The lower
        // crossing is the mirror image of this one.
        float k = (front[0].x - back[0].x) / (back[1].x - back[0].x); // along the back one's edges
        float meet = back[0].y + (back[1].y - back[0].y) * k;
        const Vec2 both[7] = {back[0],  Vec2(front[0].x, meet),           front[0], front[1],
                              front[2], Vec2(front[2].x, 2 * c.y - meet), back[2]};
        canvas.draw_polygon(both, ink);
        canvas.draw_line(c + Vec2(12, -9), c + Vec2(12, 9), ink, 2.0f, true);
    } else if (symbol == "confirm") {
        canvas.draw_circle_outline(c, 13.0f, ink, 1.5f, true);
        const Vec2 check[3] = {c + Vec2(-7, 0), c + Vec2(-2, 5), c + Vec2(7, -5)};
        canvas.draw_polyline(check, ink, 2.0f, true);
    }
}

} // namespace qm
