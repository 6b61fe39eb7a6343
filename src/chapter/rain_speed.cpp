// RainSpeed: the speed lever's pointer, wheel and key input and its focus outline.
#include "chapter/rain_speed.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "ui/chapter_design.h"

#include <algorithm>
#include <string>

namespace qm {

// The handle is moved into a weakly checked member: input handlers look the chapter up again on
// each event instead of keeping a raw pointer.
RainSpeed::RainSpeed(Handle<RainChapter> c) : chapter(std::move(c))
{
    set_name("RainSpeed");
    set_rect(RECT);
    set_mouse_filter(MouseFilter::Stop);
    set_focus_mode(FocusMode::All);
    set_pointer_shape(PointerShape::ResizeHorizontal);
    set_meta("cursor_kind", std::string("drag"));
    set_meta("cursor_caption", std::string("拖动转速拨杆，方向键每次调一格"));
}

double RainSpeed::speed_at(float local_x)
{
    // The clamp works on the 0 to 1 fraction, so a pointer dragged past either end holds at 0 or
    // 100. Local x 126 gives (126 - 10) / 232 = 0.5, which is speed 50; x 4 gives 0.
    return std::clamp((local_x - TRACK_START) / TRACK_LENGTH, 0.0f, 1.0f) * 100.0;
}

RainChapter* RainSpeed::active_chapter() const
{
    // A missing chapter and a busy one look the same to callers: both come back as null and the
    // input is left alone.
    RainChapter* c = chapter.get();
    return c && !c->busy ? c : nullptr;
}

void RainSpeed::move_to(RainChapter& c, float local_x) { c.adjust_speed(speed_at(local_x)); }

void RainSpeed::nudge(RainChapter& c, int direction)
{
    c.adjust_speed(c.model.shown_speed() + direction * RainState::SPEED_STEP);
    // The speed is read again after the change, so the log holds what the model now shows, not the
    // value asked for.
    c.track_action("转速调整为 " + std::to_string(c.model.shown_speed()));
    c.model.save();
}

bool RainSpeed::gui_input(const InputEvent& event, Vec2 local)
{
    // A release always ends the drag, so a lock that began mid-drag cannot leave it held.
    bool was_dragging = dragging;
    if (event.is_left_release())
        dragging = false;
    RainChapter* c = active_chapter();
    if (!c)
        return false;

    if (event.is_left_press()) {
        dragging = true;
        // Read before `move_to`, because the press itself already moves the lever; the release
        // compares against this value.
        start_speed = c->model.shown_speed();
        grab_focus();
        move_to(*c, local.x);
        return true;
    }
    if (event.is_left_release()) {
        // A release with no drag behind it is still consumed, but it neither logs nor saves.
        if (!was_dragging)
            return true;
        int now = c->model.shown_speed();
        // A drag that ends where it began writes no log line, though the save below still runs.
        if (now != start_speed)
            c->track_action("转速从 " + std::to_string(start_speed) + " 调到 " + std::to_string(now));
        c->model.save();
        return true;
    }
    if (event.kind == InputKind::MouseMotion) {
        if (!dragging)
            return false;
        move_to(*c, local.x);
        return true;
    }
    if (event.kind == InputKind::MouseButton && event.pressed &&
        (event.button == MouseButton::WheelUp || event.button == MouseButton::WheelDown)) {
        nudge(*c, event.button == MouseButton::WheelUp ? 1 : -1);
        return true;
    }
    if (event.kind == InputKind::Key && event.pressed && (event.key == Key::Left || event.key == Key::Right)) {
        nudge(*c, event.key == Key::Right ? 1 : -1);
        return true;
    }
    return false;
}

void RainSpeed::draw(Canvas& canvas)
{
    if (has_focus())
        canvas.draw_rect_outline(FOCUS_OUTLINE, ChapterDesign::ACCENT, 1.0f);
}

} // namespace qm
