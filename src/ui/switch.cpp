// Switch: its colours and its drawing.
#include "ui/switch.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

namespace qm {
namespace {
// Draws an on/off button entirely from its own colours and geometry. The toggled state lives in
// the Button base; the colour and position helpers derive their answers from it, from hover and
// focus, and from the current size, so draw has nothing cached to keep in step.
constexpr Color PLATE = Color::hex("#263b3e");
constexpr Color PLATE_HOVER = Color::hex("#354a4b");
constexpr Color BORDER = Color::hex("#738786");
constexpr Color BORDER_FOCUS = Color::hex("#d3ad73");
constexpr Color CAPTION = Color::hex("#e8e0cb");
constexpr Color TRACK_ON = Color::hex("#d3ad73");
constexpr Color TRACK_OFF = Color::hex("#5d6a68");
constexpr Color KNOB_ON = Color::hex("#153033");
constexpr Color KNOB_OFF = Color::hex("#c0c8c3");
} // namespace

Switch::Switch(std::string text, bool on) : Button(std::move(text))
{
    set_toggle_mode(true);
    set_toggled(on);
    set_meta("cursor_kind", std::string("select"));
    set_pointer_shape(PointerShape::PointingHand);
    set_focus_mode(FocusMode::All);
    set_filter_mode(FilterMode::Linear);
    // Empty boxes keep the theme's button plate from showing along with the one painted in draw.
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        set_style_override(state, StyleBox::make_empty());
}

Color Switch::plate_color() const { return is_hovered() ? PLATE_HOVER.with_alpha(0.95f) : PLATE.with_alpha(0.88f); }

Color Switch::border_color() const { return has_focus() ? BORDER_FOCUS : BORDER.with_alpha(0.3f); }

Color Switch::track_color() const { return is_on() ? TRACK_ON : TRACK_OFF; }

Rect2 Switch::track_rect() const
{
    // For a size of 300 by 48 the track starts at x = 300 - 20 - 38 = 242, y = 14. The knob then
    // sits at (270, 24) when on and (252, 24) when off.
    return Rect2(size().x - TRACK_RIGHT_GAP - TRACK_W, (size().y - TRACK_H) / 2, TRACK_W, TRACK_H);
}

Vec2 Switch::knob_center() const
{
    Rect2 t = track_rect();
    float inset = TRACK_H / 2;
    return Vec2(is_on() ? t.x() + t.w() - inset : t.x() + inset, t.y() + TRACK_H / 2);
}

void Switch::draw(Canvas& canvas)
{
    Rect2 box(Vec2(), size());
    canvas.draw_rect(box, plate_color(), 4.0f);
    canvas.draw_rect_outline(box, border_color(), 1.0f, 4.0f, true);
    auto font = theme_font("font", theme_type());
    if (!font)
        font = default_font();
    if (font && !text().empty()) {
        // Text is placed by its baseline: centring ascent plus descent gives the top of the line,
        // and adding ascent moves down to the baseline.
        float ascent = font->ascent(CAPTION_SIZE), descent = font->descent(CAPTION_SIZE);
        canvas.draw_text(*font, CAPTION_SIZE, Vec2(CAPTION_X, (size().y - ascent - descent) / 2 + ascent), text(),
                         CAPTION);
    }
    canvas.draw_rect(track_rect(), track_color(), TRACK_H / 2);
    canvas.draw_circle(knob_center(), KNOB_RADIUS, is_on() ? KNOB_ON : KNOB_OFF);
}

} // namespace qm
