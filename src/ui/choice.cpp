// Choice: the capsule's colour rules and its drawing.
#include "ui/choice.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

#include <array>

namespace qm {
namespace {
constexpr Color LIGHT = Color::hex("#ecebe7");
constexpr Color DARK_TEXT = Color::hex("#3d4140");
constexpr Color ACTIVE_ITEM = Color::hex("#515654");
constexpr Color OPENED = Color::hex("#686e6b");
constexpr Color QUIET_SEGMENT = Color::hex("#a5acab");
constexpr Color DISABLED_TEXT = Color::hex("#8b9490");
constexpr Color FOCUS_BORDER = Color::hex("#d5b881");
} // namespace

Choice::Choice(std::string text, std::string kind_name) : Button(std::move(text)), kind(std::move(kind_name))
{
    set_meta("cursor_kind", std::string("select"));
    set_pointer_shape(PointerShape::PointingHand);
    set_filter_mode(FilterMode::Linear);
    set_focus_mode(FocusMode::All);
    // The themed boxes are emptied and the themed font colours made transparent, so nothing
    // painted from them shows beside what draw() paints itself.
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        set_style_override(state, StyleBox::make_empty());
    for (const char* colour : {"font_color", "font_hover_color", "font_pressed_color", "font_focus_color",
                               "font_disabled_color", "font_hover_pressed_color"})
        set_color_override(colour, colors::TRANSPARENT);
}

Color Choice::base_plate() const
{
    // The order of the tests matters. An inactive segment has no plate at all, an item looks only
    // at `active`, and `opened` therefore counts just for the remaining cases.
    if (kind == "segment" && !active)
        return colors::TRANSPARENT;
    if (kind == "item")
        return active ? ACTIVE_ITEM : LIGHT;
    if (opened)
        return OPENED;
    return LIGHT;
}

Color Choice::plate_color() const
{
    // A missing plate is returned as it is, before the modifiers, so hovering or disabling an
    // inactive segment never brings up a plate.
    Color plate = base_plate();
    if (plate.a <= 0.0f)
        return plate;
    // Disabled is tested before hover and focus, so a disabled choice does not lighten. An opaque
    // plate drops to alpha 0.2.
    if (is_disabled())
        return plate.with_alpha(plate.a * DISABLED_PLATE_ALPHA);
    if (is_hovered() || has_focus())
        return plate.lightened(HOVER_LIGHTEN);
    return plate;
}

Color Choice::text_color() const
{
    // After the disabled case the tests run in the same order as in base_plate(), which keeps ink
    // and plate paired: light text on the active item and opened plates, dark text on the light
    // one. Change both methods together.
    if (is_disabled())
        return DISABLED_TEXT;
    if (kind == "segment" && !active)
        return QUIET_SEGMENT;
    if (kind == "item")
        return active ? LIGHT : DARK_TEXT;
    if (opened)
        return LIGHT;
    return DARK_TEXT;
}

void Choice::draw(Canvas& canvas)
{
    // The plate is inset by one unit on each side, while the focus border follows the control's
    // full rectangle.
    Rect2 plate(1, 1, size().x - 2, size().y - 2);
    Color fill = plate_color();
    if (fill.a > 0.0f)
        canvas.draw_rect(plate, fill);
    if (has_focus() && !is_disabled())
        canvas.draw_rect_outline(Rect2(Vec2(), size()), FOCUS_BORDER, 2.0f);
    Color ink = text_color();
    auto font = theme_font("font", theme_type());
    // The theme's font comes first, then the default one. With neither, the caption is skipped but
    // the triangle or check mark is still drawn.
    if (!font)
        font = default_font();
    if (font && !text().empty()) {
        float width = font->measure(text(), CAPTION_SIZE);
        float x = kind == "segment" ? (size().x - width) / 2 : CAPTION_INSET;
        float ascent = font->ascent(CAPTION_SIZE), descent = font->descent(CAPTION_SIZE);
        // Centres the line's full height, then steps down by the ascent to reach the baseline.
        // With height 48, ascent 18 and descent 6, that is (48 - 24) / 2 + 18 = 30.
        Vec2 baseline(x, (size().y - ascent - descent) / 2 + ascent);
        canvas.draw_text(*font, CAPTION_SIZE, baseline, text(), ink);
    }
    float mid = size().y / 2;
    if (kind == "dropdown") {
        float cx = size().x - TRIANGLE_INSET;
        // y grows downwards, so an opened dropdown has its tip at mid - 4 and points up, and a
        // closed one has it at mid + 4 and points down.
        std::array<Vec2, 3> tri = opened ? std::array<Vec2, 3>{Vec2(cx - 6, mid + 3), Vec2(cx + 6, mid + 3),
                                                               Vec2(cx, mid - 4)}
                                         : std::array<Vec2, 3>{Vec2(cx - 6, mid - 3), Vec2(cx + 6, mid - 3),
                                                               Vec2(cx, mid + 4)};
        canvas.draw_polygon(tri, ink);
    } else if (kind == "item" && active) {
        float cx = size().x - CHECK_INSET;
        std::array<Vec2, 3> check = {Vec2(cx - 7, mid), Vec2(cx - 2, mid + 5), Vec2(cx + 7, mid - 6)};
        canvas.draw_polyline(check, ink, 2.0f, true);
    }
}

} // namespace qm
