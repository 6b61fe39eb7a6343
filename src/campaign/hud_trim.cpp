// HudTrim: hairlines, brackets and the toast's glass.
#include "campaign/hud_trim.h"

#include "engine/draw/canvas.h"

#include <array>

namespace qm {

// Paints the trim for one pane, with the kind choosing the edges, brackets and, for the toast, the
// glass behind them. After the part that depends on the kind, the optional accent bar and divider
// are painted over it for whichever kind is set. Everything is measured from the control's current
// size at each draw, so resizing needs no other call. Two kinds share the bracket helper, while
// the corner pane draws its single bracket itself.
HudTrim::HudTrim(Kind k) : kind(k)
{
    set_name("HudTrim");
    set_mouse_filter(MouseFilter::Ignore);
}

void HudTrim::draw_brackets(Canvas& canvas, Rect2 box, float alpha) const
{
    const Color c = BRASS.with_alpha(alpha);
    const float b = BRACKET;
    // Both arrays run clockwise from the top left and must keep the same order: each entry of
    // `along` points from its corner into the box. At the top right (-1, 1) sends one arm 11 units
    // left and the other 11 units down.
    const std::array<Vec2, 4> corners = {box.position, Vec2(box.right(), box.top()), box.end(),
                                         Vec2(box.left(), box.bottom())};
    const std::array<Vec2, 4> along = {Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1), Vec2(1, -1)};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Vec2 p = corners[i];
        Vec2 d = along[i];
        std::array<Vec2, 3> bracket = {p + Vec2(d.x * b, 0), p, p + Vec2(0, d.y * b)};
        canvas.draw_polyline(bracket, c, 1.5f, true);
    }
}

void HudTrim::draw(Canvas& canvas)
{
    const Rect2 all(Vec2(), size());
    switch (kind) {
    case Kind::Corner: {
        // Open to the window's top and left: only the inner edges carry the rule.
        canvas.draw_line(Vec2(0, all.bottom() - 0.5f), Vec2(all.right() - 0.5f, all.bottom() - 0.5f),
                         BRASS.with_alpha(0.28f), 1.0f, true);
        canvas.draw_line(Vec2(all.right() - 0.5f, 0), Vec2(all.right() - 0.5f, all.bottom() - 0.5f),
                         BRASS.with_alpha(0.28f), 1.0f, true);
        Vec2 corner(all.right() - 4, all.bottom() - 4);
        std::array<Vec2, 3> bracket = {corner - Vec2(BRACKET, 0), corner, corner - Vec2(0, BRACKET)};
        canvas.draw_polyline(bracket, BRASS.with_alpha(0.75f), 1.5f, true);
        break;
    }
    case Kind::Panel:
        canvas.draw_rect_outline(all.grown(-0.5f), BRASS.with_alpha(0.22f), 1.0f, 0, true);
        draw_brackets(canvas, all.grown(-4), 0.7f);
        break;
    case Kind::Band:
        // A shadow falling onto the room, then the double rule of the band's lip.
        for (int i = 1; i <= 6; ++i)
            canvas.draw_rect(Rect2(0, -2.0f * static_cast<float>(i), all.w(), 2),
                             Color(0, 0, 0, 0.05f * static_cast<float>(7 - i) / 6.0f));
        canvas.draw_line(Vec2(0, 0.5f), Vec2(all.w(), 0.5f), BRASS.with_alpha(0.42f), 1.0f, true);
        canvas.draw_line(Vec2(0, 4.5f), Vec2(all.w(), 4.5f), BRASS.with_alpha(0.1f), 1.0f, true);
        break;
    case Kind::Card:
        // The shadow goes down first, and the glass covers all but the part that sticks out to the
        // right and below.
        canvas.draw_rect(Rect2(4, 6, all.w(), all.h()), Color(0, 0, 0, 0.28f), CARD_RADIUS);
        canvas.draw_rect(all, CARD_GLASS, CARD_RADIUS);
        // A faint sheen at the top, like the frosted panes' own.
        canvas.draw_rect(Rect2(1, 1, all.w() - 2, 26), Color(0.55f, 0.66f, 0.64f, 0.035f), CARD_RADIUS - 1);
        canvas.draw_rect_outline(all.grown(-0.5f), BRASS.with_alpha(0.55f), 1.0f, CARD_RADIUS, true);
        draw_brackets(canvas, all.grown(-5), 0.8f);
        break;
    }
    if (accent.has_area())
        canvas.draw_rect(accent, BRASS);
    // Zero or a negative value means no divider. The line stops 27 units short of both sides, and
    // its dot sits on the left end.
    if (divider > 0) {
        canvas.draw_line(Vec2(27, divider), Vec2(all.w() - 27, divider), BRASS.with_alpha(0.16f), 1.0f, true);
        canvas.draw_circle(Vec2(27, divider), 1.8f, BRASS.with_alpha(0.6f));
    }
}

} // namespace qm
