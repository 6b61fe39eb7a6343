// FirstFocus: the breathing brackets and the pointing triangle over the wet parcel.
#include "chapter/first_focus.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "ui/game_host.h"

#include <array>
#include <cmath>

namespace qm {

// Draws a marker whose pulse comes from a clock that process advances. In draw, showing first
// checks the chapter's state, then wave gives one swing that moves the brackets and the triangle
// together. The chapter is looked up through its handle at each use, and without it nothing is
// drawn.
FirstFocus::FirstFocus(Handle<RainChapter> chapter_) : chapter(chapter_)
{
    set_name("FirstFocus");
    set_size({1280, 720});
    set_mouse_filter(MouseFilter::Ignore);
}

FirstFocus::~FirstFocus() { end_life(); }

void FirstFocus::notification(Notification what)
{
    if (what == Notification::EnterTree)
        set_mouse_filter(MouseFilter::Ignore);
}

void FirstFocus::process(double dt) { elapsed += dt; }

bool FirstFocus::showing() const
{
    const RainChapter* c = chapter.get();
    return c && c->view == "room" && !c->model.has("lifted") && !c->busy;
}

float FirstFocus::wave() const
{
    const RainChapter* c = chapter.get();
    if (c && c->host.preferences && c->host.preferences->reduced_motion)
        return 0.0f;
    return static_cast<float>(std::sin(PULSE_RATE * elapsed));
}

void FirstFocus::draw(Canvas& canvas)
{
    if (!showing())
        return;
    float s = wave();
    // The swing s runs from −1 to 1, so the growth runs from 0 to 4 units; reduced motion holds it
    // at 2.
    Rect2 r = PARCEL.grown(2.0f + 2.0f * s);
    const std::array<std::pair<Vec2, Vec2>, 4> corners = {{
        {r.position, Vec2(1, 1)},
        {Vec2(r.right(), r.top()), Vec2(-1, 1)},
        {r.end(), Vec2(-1, -1)},
        {Vec2(r.left(), r.bottom()), Vec2(1, -1)},
    }};
    for (const auto& [corner, inward] : corners) {
        std::array<Vec2, 3> arm = {corner + Vec2(inward.x * ARM_X, 0), corner, corner + Vec2(0, inward.y * ARM_Y)};
        canvas.draw_polyline(arm, WARM, LINE_WIDTH, true);
    }
    // The top moves between 578 and 584. At s = 1 the tip reaches 584 + 7 = 591, just above the
    // brackets' top at 596 − 4 = 592.
    float top = TRIANGLE_TOP + 3.0f * s;
    std::array<Vec2, 3> triangle = {Vec2(TRIANGLE_X - TRIANGLE_WIDTH / 2, top),
                                    Vec2(TRIANGLE_X + TRIANGLE_WIDTH / 2, top), Vec2(TRIANGLE_X, top + TRIANGLE_DEPTH)};
    canvas.draw_polygon(triangle, WARM);
}

} // namespace qm
