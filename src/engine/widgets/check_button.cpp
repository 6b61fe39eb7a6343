// CheckButton: the switch and the caption beside it.
#include "engine/widgets/check_button.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"

namespace qm {

// Toggle mode is on from the start, so each activation flips is_toggled(), the one value that
// draw_caption() reads to place the knob.
CheckButton::CheckButton(std::string text) : Button(std::move(text)) { set_toggle_mode(true); }

void CheckButton::draw_caption(Canvas& canvas, Rect2 content)
{
    Color text_color = theme_color("font_color", theme_type(), colors::WHITE);
    if (is_disabled())
        text_color = theme_color("font_disabled_color", theme_type(), text_color.faded(0.5f));
    // A pill track with its knob at the left when off and the right when on.
    Vec2 track_size(38, 20);
    Rect2 track(content.x(), content.y() + (content.h() - track_size.y) / 2, track_size.x, track_size.y);
    Color on = theme_color("switch_on_color", theme_type(), Color::hex("#d3a367"));
    Color off = theme_color("switch_off_color", theme_type(), Color::hex("#59635c"));
    canvas.draw_rect(track, is_toggled() ? on : off, track_size.y / 2);
    // The knob centre sits 10 units in from either end, the radius of the pill: with the track at
    // x = 0 it is at 10 when off and 28 when on.
    float knob_x = is_toggled() ? track.right() - 10 : track.left() + 10;
    canvas.draw_circle(Vec2(knob_x, track.center().y), 7, text_color);
    if (text().empty())
        return;
    auto font = theme_font("font", theme_type());
    if (!font)
        font = default_font();
    // The switch is already painted here, so a missing font costs only the caption.
    if (!font)
        return;
    float size = font_size();
    float ascent = font->ascent(size), descent = font->descent(size);
    // Centres the line's ascent plus descent in the box: height 40, ascent 16 and descent 4 put
    // the baseline at 10 + 16 = 26.
    Vec2 baseline(track.right() + 12, content.y() + (content.h() - ascent - descent) / 2 + ascent);
    canvas.draw_text(*font, size, baseline, text(), text_color);
}

} // namespace qm
