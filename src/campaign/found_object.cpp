// FoundObject (stand-in): a plain card of its kind.
#include "campaign/found_object.h"

#include "engine/draw/canvas.h"

namespace qm {

FoundObject::FoundObject()
{
    set_name("FoundObject");
    set_mouse_filter(MouseFilter::Ignore);
}

void FoundObject::draw(Canvas& canvas)
{
    const Rect2 all(Vec2(), size());
    if (kind == "photo") {
        Rect2 card(8, 6, all.w() - 16, all.h() - 12);
        canvas.draw_rect(Rect2(card.position + Vec2(3, 4), card.size), Color(0, 0, 0, 0.3f));
        canvas.draw_rect(card, Color::hex("#d9c7a3"));
        canvas.draw_rect(card.grown(-7), Color::hex("#4a3a2a"));
        canvas.draw_rect_outline(card.grown(-7), Color(0, 0, 0, 0.35f), 1.0f);
        return;
    }
    Rect2 panel(10, 8, all.w() - 20, all.h() - 16);
    canvas.draw_rect(panel, Color::hex("#14201f"), 4);
    Vec2 centre(all.w() * 0.36f, all.h() * 0.52f);
    canvas.draw_circle(centre, 33, Color::hex("#b18c58"));
    canvas.draw_circle(centre, 28, Color::hex("#14201f"));
    canvas.draw_circle(centre, 3, Color::hex("#e8dcc0"));
}

} // namespace qm
