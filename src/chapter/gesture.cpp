// Gesture: the rules that turn one mouse event on the layer into a puzzle call, tried in a
// fixed order; the first that applies decides.
#include "chapter/gesture.h"

#include "chapter/rain_chapter.h"

#include <string>

namespace qm {

namespace {

bool is_wheel_notch(const InputEvent& event)
{
    return event.kind == InputKind::MouseButton && event.pressed &&
           (event.button == MouseButton::WheelUp || event.button == MouseButton::WheelDown);
}

bool is_right_press(const InputEvent& event)
{
    return event.kind == InputKind::MouseButton && event.pressed && event.button == MouseButton::Right;
}

bool is_left_button(const InputEvent& event)
{
    return event.kind == InputKind::MouseButton && event.button == MouseButton::Left;
}

std::string rotation_line(int piece, int step)
{
    return "第 " + std::to_string(piece + 1) + " 片旋转到角度 " + std::to_string(step);
}

} // namespace

Gesture::Gesture(Handle<RainChapter> c) : chapter(std::move(c))
{
    set_name("Gesture");
    set_rect(RECT);
    set_mouse_filter(MouseFilter::Pass);
}

bool Gesture::gui_input(const InputEvent& event, Vec2 at)
{
    // Mouse events only: touch comes again as the emulated left button.
    if (!event.is_mouse())
        return false;
    RainChapter* c = chapter.get();
    if (!c)
        return false;
    if (c->busy)
        return swallow(*c, event);

    bool repair = c->view == "repair";
    if (repair && !c->model.has("loosened"))
        return glue_stroke(*c, event, at);
    if (repair && is_right_press(event)) {
        c->cancel_piece();
        return true;
    }
    if (repair && is_wheel_notch(event)) {
        wheel_turn(*c, at);
        return true;
    }
    if (event.is_left_press()) {
        press(*c, at);
        return true;
    }
    if (event.is_left_release())
        return release(*c, at);
    if (event.kind == InputKind::MouseMotion)
        return motion(*c, at);
    return false;
}

bool Gesture::swallow(RainChapter& c, const InputEvent& event)
{
    if (event.is_left_release() && held)
        end_press(c);
    return true;
}

bool Gesture::glue_stroke(RainChapter& c, const InputEvent& event, Vec2 at)
{
    if (!c.cleaning)
        return false;
    if (is_left_button(event)) {
        // The painter moves the tool with the press from its start.
        held = event.pressed;
        pressed_at = at;
        c.drag_position = at;
        c.dragging = held;
        return true;
    }
    if (event.kind == InputKind::MouseMotion && held) {
        // Scraped segment by segment, each from the last pointer position.
        c.drag_position = at;
        c.scrape_glue(pressed_at, at);
        pressed_at = at;
        return true;
    }
    return false;
}

void Gesture::wheel_turn(RainChapter& c, Vec2 at)
{
    int under = c.piece_at(at);
    if (under >= 0)
        c.selected_piece = under;
    int piece = c.selected_piece;
    if (piece < 0 || piece >= static_cast<int>(c.model.rotations.size()))
        return;
    Handle<RainChapter> self = c.handle<RainChapter>();
    c.perform(
        "rotate",
        [self, piece] {
            RainChapter* inner = self.get();
            if (!inner)
                return;
            inner->teach("rotate_piece");
            inner->model.rotate_piece(piece);
            inner->track_action(rotation_line(piece, inner->model.rotations[static_cast<std::size_t>(piece)]));
            inner->show("repair");
        },
        ROTATE_S);
}

void Gesture::press(RainChapter& c, Vec2 at)
{
    pressed_at = at;
    c.held_from = at;
    c.drag_position = at;
    held = true;
    item = -1;
    if (c.view == "repair")
        item = c.begin_piece_drag(at);
    else if (c.view == "shelf")
        item = c.book_at(at);
    c.held_piece = item;
    // The record on the filing view is picked without becoming a held piece.
    if (c.view == "file")
        item = FILE_RECORD.contains(at) ? 0 : -1;
}

bool Gesture::release(RainChapter& c, Vec2 at)
{
    // A press that began on a control above, or elsewhere, is not ours to end.
    if (!held)
        return false;
    held = false;
    c.dragging = false;
    c.held_piece = -1;
    c.gesture(pressed_at, at, item);
    item = -1;
    return true;
}

bool Gesture::motion(RainChapter& c, Vec2 at)
{
    if (!held)
        return false;
    if ((c.view == "repair" || c.view == "file") && item >= 0) {
        c.drag_position = at;
        c.dragging = at.distance_to(pressed_at) > DRAG_START;
    }
    return true;
}

void Gesture::end_press(RainChapter& c)
{
    held = false;
    item = -1;
    c.dragging = false;
    c.held_piece = -1;
}

} // namespace qm
