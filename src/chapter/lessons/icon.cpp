// Icon: the worded and drawn looks of the overlay's help and skip buttons.
#include "chapter/lessons/icon.h"

#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "ui/chapter_design.h"

#include <array>
#include <numbers>

namespace qm {

Icon::Icon()
{
    set_name("Icon");
    set_filter_mode(FilterMode::Linear);
    set_pointer_shape(PointerShape::PointingHand);
    set_focus_mode(FocusMode::All);
    set_meta("cursor_kind", std::string("select"));
}

Icon::~Icon() { end_life(); }

void Icon::present(const std::string& caption, const std::string& kind, bool show_words)
{
    caption_ = caption;
    symbol = kind;
    words = show_words;
    // Text is set only in worded mode, but draw() paints from caption_ and never from the button's
    // text, so the two must be changed together through this method.
    set_text(show_words ? caption : std::string());
    set_tooltip_text(caption);
}

void Icon::notification(Notification what)
{
    Button::notification(what);
    if (what == Notification::EnterTree)
        tree()->add_input_watcher(*this, [this](const InputEvent& e) {
            if (e.kind == InputKind::Key)
                keyboard_mode_ = true;
            else if (e.is_pointer())
                keyboard_mode_ = false;
        });
    else if (what == Notification::ExitTree && tree())
        tree()->remove_hooks_of(*this);
}

// Keyboard focus brightens the button just as hovering does, and a disabled button stays muted
// under both.
bool Icon::lit() const { return !is_disabled() && (is_hovered() || has_focus()); }

void Icon::draw(Canvas& canvas)
{
    Color color = lit() ? ChapterDesign::TEXT : ChapterDesign::MUTED;
    Vec2 c = local_rect().center();
    if (words) {
        if (std::shared_ptr<Font> font = default_font(); font && font->is_valid()) {
            float w = font->measure(caption_, FONT_SIZE);
            // Centres the glyph box rather than the baseline: with ascent 16 and descent 4 the
            // baseline sits 6 below the centre, and the text reaches 10 above and 10 below it.
            float baseline = c.y + (font->ascent(FONT_SIZE) - font->descent(FONT_SIZE)) * 0.5f;
            canvas.draw_text(*font, FONT_SIZE, Vec2(c.x - w * 0.5f, baseline), caption_, color);
            float y = size().y - 9.0f;
            canvas.draw_line(Vec2(c.x - w * 0.5f, y), Vec2(c.x + w * 0.5f, y), color.faded(0.35f), 1.0f, true);
        }
    } else if (symbol == "skip") {
        draw_skip(canvas, c, color);
    } else {
        // Any symbol other than "skip" lands here, the default "help" included.
        draw_manual(canvas, c, color);
    }
    // A click can give focus too, so focus alone is not enough: the ring waits until a key was the
    // last input.
    if (has_focus() && keyboard_mode_)
        canvas.draw_circle_outline(c, FOCUS_RING_RADIUS, ChapterDesign::ACCENT, 1.5f, true);
}

void Icon::draw_skip(Canvas& canvas, Vec2 c, Color color) const
{
    // Skip to the end: two chevrons running into a bar.
    for (float dx : {-9.0f, -2.0f}) {
        // Each chevron is 6 wide, so the tips fall at -3 and 4, both short of the bar at 8.
        std::array<Vec2, 3> chevron = {c + Vec2(dx, -7), c + Vec2(dx + 6, 0), c + Vec2(dx, 7)};
        canvas.draw_polyline(chevron, color, 2.0f, true);
    }
    canvas.draw_line(c + Vec2(8, -8), c + Vec2(8, 8), color, 2.0f, true);
}

void Icon::draw_manual(Canvas& canvas, Vec2 c, Color color) const
{
    // A page with three lines of text under an open arc (a manual held open).
    Rect2 page(c + Vec2(-7, -5), Vec2(14, 15));
    canvas.draw_rect_outline(page, color, 1.5f, 1.5f, true);
    for (int i = 0; i < 3; ++i) {
        float y = page.top() + 4.0f + 3.5f * static_cast<float>(i);
        // The third line stops 6 from the page's right edge instead of 3.5, like the short end of
        // a paragraph.
        float right = page.right() - (i == 2 ? 6.0f : 3.5f);
        canvas.draw_line(Vec2(page.left() + 3.5f, y), Vec2(right, y), color, 1.2f, true);
    }
    constexpr float PI = std::numbers::pi_v<float>;
    // With y pointing down, angles between PI and 2 PI lie above the centre, so the arc bows over
    // the page's top edge, where its centre sits.
    canvas.draw_arc(c + Vec2(0, -5), 9.0f, PI * 1.12f, PI * 1.88f, 12, color, 1.5f, true);
}

} // namespace qm
