// ReferenceChrome: bands over the visible area, rules, emblem and progress dots.
#include "chapter/reference_chrome.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "ui/chapter_design.h"
#include "ui/game_host.h"

#include <numbers>

namespace qm {

// Entry i lights dot i + 1, since dot 0 has no flag. The order here is the order of the dots on
// screen, and the array size must stay one less than DOTS for each later dot to have its flag.
const std::array<const char*, 6> ReferenceChrome::MILESTONES = {"parcel",   "box",    "shelf",
                                                                "repaired", "joined", "filed"};

ReferenceChrome::ReferenceChrome(Handle<RainChapter> chapter_) : chapter(chapter_)
{
    set_name("ReferenceChrome");
    set_size({1280, 720});
    set_mouse_filter(MouseFilter::Ignore);
}

ReferenceChrome::~ReferenceChrome() { end_life(); }

void ReferenceChrome::notification(Notification what)
{
    // Entering the tree sets the filter again, so a change made between construction and entry
    // does not let the frame catch the pointer.
    if (what == Notification::EnterTree)
        set_mouse_filter(MouseFilter::Ignore);
}

bool ReferenceChrome::reached(int dot) const
{
    if (dot == 0)
        return true; // the first dot is always lit
    const RainChapter* c = chapter.get();
    // Dot 6 reads entry 5, "filed". Without a chapter only dot 0 is lit, and a number past the
    // last flag is dark. `dot` must not be negative. Each dot tests its own flag alone, not those
    // before it.
    return c && dot <= static_cast<int>(MILESTONES.size()) &&
           c->model.has(MILESTONES[static_cast<std::size_t>(dot - 1)]);
}

void ReferenceChrome::draw(Canvas& canvas)
{
    RainChapter* c = chapter.get();
    if (!c || c->view == "intro")
        return;
    Rect2 area = c->host.content_bounds;
    // The height is measured from the visible top, not from 0: with the top at -40 the band is 146
    // + 40 = 186 units high and still ends at TOP_BAND_BOTTOM.
    canvas.draw_rect(Rect2(area.left(), area.top(), area.w(), TOP_BAND_BOTTOM - area.top()), ChapterDesign::INK);
    canvas.draw_rect(Rect2(area.left(), BOTTOM_BAND_TOP, area.w(), area.bottom() - BOTTOM_BAND_TOP),
                     ChapterDesign::INK);
    // The bands' inner edges: a hairline where the painted view begins.
    canvas.draw_line(Vec2(area.left(), TOP_BAND_BOTTOM), Vec2(area.right(), TOP_BAND_BOTTOM),
                     ChapterDesign::RULE.with_alpha(0.35f), 1.0f);
    canvas.draw_line(Vec2(70, 638), Vec2(1210, 638), ChapterDesign::RULE.with_alpha(0.65f), 1.0f, true);

    // The emblem: an open ring with a dot, the ring's gap towards the heading.
    constexpr float PI = std::numbers::pi_v<float>;
    // The arc runs from 57.6 to 302.4 degrees, which leaves a gap of 115.2 degrees centred on the
    // positive x direction.
    canvas.draw_arc(EMBLEM, EMBLEM_RADIUS, PI * 0.32f, PI * 1.68f, 40, ChapterDesign::ACCENT, 2.0f, true);
    canvas.draw_circle(EMBLEM, 3.5f, ChapterDesign::ACCENT);
    if (c->view != "room")
        canvas.draw_line(Vec2(223, 46), Vec2(223, 121), ChapterDesign::RULE, 1.0f, true);

    for (int i = 0; i < DOTS; ++i) {
        // Dot centres run from x 448 to 448 + 6 * 13 = 526.
        Vec2 at = FIRST_DOT + Vec2(DOT_STEP * static_cast<float>(i), 0);
        canvas.draw_circle(at, DOT_RADIUS, reached(i) ? ChapterDesign::ACCENT : ChapterDesign::RULE);
    }
}

} // namespace qm
