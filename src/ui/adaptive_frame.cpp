// AdaptiveFrame and SafeFrame: the two full-window layers outside the canvas.
#include "ui/adaptive_frame.h"

#include "engine/draw/canvas.h"
#include "ui/game_host.h"
#include "ui/lab_pointer_source.h"
#include "ui/lab_stage_colors.h"

namespace qm {

AdaptiveFrame::AdaptiveFrame(const GameHost& host) : host_(host)
{
    set_name("AdaptiveFrame");
    set_mouse_filter(MouseFilter::Ignore);
}

Color AdaptiveFrame::tint() const
{
    // On the "mechanism" page the lab's stage picks the tint. The cast gives null when there is no
    // lab control or it is not a LabPointerSource, and a stage outside the colour table is passed
    // over; in each case the location tint below applies.
    if (host_.page == "mechanism") {
        if (auto* lab = dynamic_cast<const LabPointerSource*>(host_.puzzle_lab.get())) {
            int i = lab->stage();
            if (i >= 0 && i < static_cast<int>(LAB_STAGE_COLORS.size()))
                return LAB_STAGE_COLORS[static_cast<std::size_t>(i)];
        }
    }
    if (host_.location == "archive")
        return Color::hex("#1b2625");
    return Color::hex("#142127");
}

void AdaptiveFrame::draw(Canvas& canvas)
{
    Rect2 all(Vec2(), size());
    // These two pages stay plain black, so the return comes before the tint, rules and arcs.
    if (host_.page == "splash" || host_.page == "rain_intro") {
        canvas.draw_rect(all, colors::BLACK);
        return;
    }
    canvas.draw_rect(all, tint());
    // Drawn in window pixels, scaled like the canvas so the rules keep their spacing.
    float unit = host_.root ? host_.root->scale().y : 1.0f;
    // With a zero or negative unit the loop below would never move y down the window and would not
    // end.
    if (unit <= 0)
        unit = 1;
    const Color rule(0.55f, 0.64f, 0.61f, 0.025f);
    for (float y = 0; y < size().y; y += 38 * unit)
        canvas.draw_line(Vec2(0, y), Vec2(size().x, y), rule, 1.0f);
    const Color arc(0.6f, 0.72f, 0.67f, 0.027f);
    Vec2 centre(size().x * 0.77f, size().y * 0.47f);
    // Radii run 140, 174 and so on to 922, which makes 24 arcs. Radii scale with the unit, while
    // the centre is a fraction of the window.
    for (float r = 140; r <= 922; r += 34)
        canvas.draw_arc(centre, r * unit, -2.8f, 0.8f, 48, arc, 1.0f);
}

SafeFrame::SafeFrame(const GameHost& host) : host_(host)
{
    set_name("SafeFrame");
    set_z_index(120);
    set_mouse_filter(MouseFilter::Ignore);
}

void SafeFrame::draw(Canvas& canvas)
{
    if (!host_.preferences || !host_.preferences->is_mobile())
        return;
    const Rect2& safe = host_.safe_viewport_rect;
    // Only the side margins get bars. In a window 1280 wide, a safe area from 60 to 1220 gives two
    // bars of 60.
    if (safe.left() > 0)
        canvas.draw_rect(Rect2(0, 0, safe.left(), size().y), colors::BLACK);
    if (safe.right() < size().x)
        canvas.draw_rect(Rect2(safe.right(), 0, size().x - safe.right(), size().y), colors::BLACK);
}

} // namespace qm
