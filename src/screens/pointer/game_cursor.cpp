// GameCursor: picks the pointer's mode and caption from the control under it (or from the
// lab's state), decides when the drawn pointer shows, and draws it in design units.
#include "screens/pointer/game_cursor.h"

#include "engine/app/app.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "ui/lab_pointer_source.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

// Input events and frames share the work: watch() notes position, touches and presses as they
// arrive, process() turns them once per frame into visibility, mode, caption and eased motion, and
// draw() paints from that state. A dot marks the true position while the ring trails behind it.
// The system pointer is switched opposite to the drawn one, and it is given back when this control
// leaves the tree.
constexpr int ARC_POINTS = 40;
constexpr Color CAPTION_OUTLINE{0.025f, 0.05f, 0.06f, 0.85f};
constexpr float CAPTION_OUTLINE_SIZE = 4.0f;
constexpr Vec2 CAPTION_SHADOW_OFFSET{1, 2};
constexpr Color CAPTION_SHADOW{0.02f, 0.02f, 0.02f, 1.0f};

// A null control, a missing key and a value of another type all give an empty string, which the
// callers treat as no mode or no caption.
std::string string_meta(const Control* control, const char* key)
{
    if (!control)
        return {};
    return control->meta_as<std::string>(key).value_or(std::string());
}

// Multiplies instead of replacing, so a colour that is already translucent keeps its own fade.
Color with_alpha(Color c, float alpha)
{
    c.a *= alpha;
    return c;
}

} // namespace

GameCursor::GameCursor(GameHost& host) : host_(host)
{
    set_name("GameCursor");
    set_z_index(Z_INDEX);
    set_mouse_filter(MouseFilter::Ignore);
}

GameCursor::~GameCursor() = default;

std::string GameCursor::mode_of(const Control* control) { return string_meta(control, "cursor_kind"); }

std::string GameCursor::caption_of(const Control* control) { return string_meta(control, "cursor_caption"); }

// Later tests override earlier ones: ringing beats grabbing, and grabbing beats the ring. When
// none applies, the mode passed in is returned.
std::string GameCursor::lab_mode(const LabPointerSource& lab, Vec2 local, std::string mode)
{
    if (lab.stage() == 2) {
        float d = local.distance_to(LAB_RING_CENTER);
        if (d > LAB_RING_INNER && d < LAB_RING_OUTER)
            mode = "rotate";
    }
    Rect2 machine(lab.machine_pos() - LAB_MACHINE_BOX * 0.5f, LAB_MACHINE_BOX);
    // A drag in progress keeps the grab mode even when the pointer has left the machine's box.
    if (lab.drag_machine() || (lab.stage() == 4 && machine.contains(local)))
        mode = "grab";
    if (lab.ringing())
        mode = "record";
    return mode;
}

Vec2 GameCursor::caption_baseline(Vec2 at, float width, Vec2 viewport)
{
    // The left limit wins over the right one. With at.x = 1200, a width of 100 and a viewport of
    // 1280, the caption starts at min(1224, 1160) = 1160.
    float x = std::max(12.0f, std::min(at.x + 24.0f, viewport.x - width - 20.0f));
    // The top limit wins on a viewport too short for both.
    float y = std::max(30.0f, std::min(at.y + 30.0f, viewport.y - 20.0f));
    return {x, y};
}

std::int64_t GameCursor::now_msec() const
{
    if (!tree())
        return 0;
    return static_cast<std::int64_t>(std::floor(tree()->time() * 1000.0));
}

Vec2 GameCursor::canvas_scale() const
{
    // Per axis: the root is scaled unevenly in viewport units when the render buffer is
    // stretched unevenly, so that the canvas is uniform on the screen.
    Vec2 s = host_.root ? host_.root->scale() : Vec2(1, 1);
    // draw() divides by this scale, so a zero or negative axis is replaced by 1.
    return Vec2(s.x > 0 ? s.x : 1.0f, s.y > 0 ? s.y : 1.0f);
}

void GameCursor::show_system_pointer(bool visible) const
{
    if (App* app = App::instance())
        app->set_system_pointer_visible(visible);
}

void GameCursor::notification(Notification what)
{
    if (what == Notification::EnterTree && tree()) {
        set_size(tree()->viewport_size());
        set_mouse_filter(MouseFilter::Ignore);
        // Both start at the real position; otherwise the ring would sweep in from elsewhere on the
        // first frames.
        point = follower = tree()->pointer_position();
        if (!Preferences::mobile_build())
            show_system_pointer(false);
        tree()->add_input_watcher(*this, [this](const InputEvent& e) { watch(e); });
    } else if (what == Notification::ExitTree) {
        // The watcher captures `this`, so it must not stay registered after the control has left
        // the tree.
        if (tree())
            tree()->remove_hooks_of(*this);
        show_system_pointer(true);
    }
}

void GameCursor::watch(const InputEvent& event)
{
    switch (event.kind) {
    case InputKind::MouseMotion:
        point = event.position;
        // Only a real mouse ends the touch pause early; motion emulated from a finger does not.
        if (!event.from_touch)
            touch_until_msec = 0;
        break;
    case InputKind::ScreenTouch:
        touch_until_msec = now_msec() + TOUCH_HIDE_MSEC;
        // Hidden right away instead of at the next process(), which then keeps it hidden until the
        // deadline has passed.
        hide();
        show_system_pointer(true);
        break;
    case InputKind::MouseButton:
        if (event.is_left_press())
            pulse = 0.0f;
        break;
    default: break;
    }
}

bool GameCursor::should_show() const
{
    if (now_msec() < touch_until_msec)
        return false;
    // Without an App there is no focus to ask about, and the test is skipped.
    if (const App* app = host_.app(); app && (!app->has_focus() || !app->pointer_in_window()))
        return false;
    if (host_.page == "splash")
        return false;
    if (!host_.preferences || !host_.preferences->custom_cursor)
        return false;
    Vec2 viewport = tree() ? tree()->viewport_size() : size();
    return Rect2(Vec2(), viewport).contains(point);
}

void GameCursor::process(double dt)
{
    if (host_.preferences && host_.preferences->is_mobile()) {
        // No drawn pointer on a phone; a desktop told to act as one keeps its system pointer.
        hide();
        show_system_pointer(true);
        return;
    }
    clock += dt;
    pulse = std::min(1.0f, pulse + static_cast<float>(PULSE_RATE * dt));

    bool visible = should_show();
    set_visible(visible);
    show_system_pointer(!visible);

    // Reduced motion pins the ring to the pointer. Otherwise the ring covers a share 1 - exp(-rate
    // × dt) of the gap, which does not depend on the frame rate: two steps of dt / 2 leave the
    // same gap as one of dt.
    bool reduced = host_.preferences && host_.preferences->reduced_motion;
    if (reduced)
        follower = point;
    else
        follower = follower + (point - follower) * static_cast<float>(1.0 - std::exp(-FOLLOW_RATE * dt));

    Control* under = tree() ? tree()->hovered() : nullptr;
    mode = mode_of(under);
    caption = caption_of(under);

    // The lab can replace the hovered control's mode, but only on this page and while the lab
    // exists and offers a pointer source. It expects the point in its own coordinates.
    if (host_.page == "mechanism")
        if (Control* lab = host_.puzzle_lab.get())
            if (auto* source = dynamic_cast<const LabPointerSource*>(lab))
                mode = lab_mode(*source, lab->to_local(point), mode);

    float target = mode.empty() ? RADIUS_IDLE : RADIUS_ACTIVE;
    radius += (target - radius) * static_cast<float>(1.0 - std::exp(-RADIUS_RATE * dt));
}

void GameCursor::draw(Canvas& canvas)
{
    const Vec2 s = canvas_scale();
    // Positions are divided by the scale because the transform multiplies them back: at scale 0.5,
    // x = 640 becomes 1280 and lands on 640 again. Radii and line widths are thus given in design
    // units.
    const Vec2 p = point / s;
    const Vec2 f = follower / s;
    const Color c = color();
    canvas.push_transform(Transform2D::scaling(s));

    canvas.draw_circle(p, 2.0f, c);
    if (mode == "rotate") {
        // The arc turns by 0.6 radians a second, and its length of 4.7 leaves a gap that makes the
        // turning visible.
        float start = static_cast<float>(0.6 * clock);
        canvas.draw_arc(f, radius, start, start + 4.7f, ARC_POINTS, c, 1.3f, true);
    } else if (mode == "grab") {
        const float up = -std::numbers::pi_v<float> / 2, down = std::numbers::pi_v<float> / 2;
        canvas.draw_arc(f, radius, up - 0.65f, up + 0.65f, ARC_POINTS / 2, c, 1.5f, true);
        canvas.draw_arc(f, radius, down - 0.65f, down + 0.65f, ARC_POINTS / 2, c, 1.5f, true);
    } else if (mode == "record") {
        canvas.draw_circle_outline(f, radius, RECORD_COLOR, 1.5f, true);
    } else if (mode == "inspect") {
        canvas.draw_circle_outline(p - Vec2(2, 2), 7.0f, c, 1.2f, true);
        canvas.draw_line(p + Vec2(3, 3), p + Vec2(10, 10), c, 1.5f, true);
    } else if (mode == "take") {
        canvas.draw_line(p - Vec2(7, 0), p + Vec2(7, 0), c, 1.5f, true);
        canvas.draw_line(p - Vec2(0, 7), p + Vec2(0, 7), c, 1.5f, true);
    } else {
        canvas.draw_arc(f, radius, -0.35f, 4.95f, ARC_POINTS, with_alpha(c, 0.75f), 1.0f, true);
        canvas.draw_line(p - Vec2(6, 0), p - Vec2(3, 0), c, 1.0f, true);
        canvas.draw_line(p - Vec2(0, 6), p - Vec2(0, 3), c, 1.0f, true);
    }

    // The press ring grows from radius 7 to 19 while it fades; at pulse 0.5 it has radius 13 and
    // half its starting alpha. At 1 it is no longer drawn.
    if (pulse < 1.0f)
        canvas.draw_arc(p, 7.0f + 12.0f * pulse, 0.0f, 2.0f * std::numbers::pi_v<float>, ARC_POINTS,
                        with_alpha(c, 0.25f * (1.0f - pulse)), 1.0f, true);

    const auto& font = host_.ui_font();
    if (!caption.empty() && font) {
        float width = font->measure(caption, CAPTION_FONT_SIZE);
        // The viewport is converted to design units too, since the point and the measured width
        // are already in them.
        Vec2 at = caption_baseline(p, width, size() / s);
        TextStyle outline;
        outline.outline_size = CAPTION_OUTLINE_SIZE;
        outline.outline_color = CAPTION_OUTLINE;
        // Drawn in three passes from back to front: the outline with a transparent fill, the
        // shifted shadow, then the text itself. In another order the shadow or outline would cover
        // the letters.
        canvas.draw_text(*font, CAPTION_FONT_SIZE, at, caption, colors::TRANSPARENT, outline);
        canvas.draw_text(*font, CAPTION_FONT_SIZE, at + CAPTION_SHADOW_OFFSET, caption,
                         with_alpha(CAPTION_SHADOW, 0.8f * c.a));
        canvas.draw_text(*font, CAPTION_FONT_SIZE, at, caption, c);
    }
    canvas.pop_transform();
}

} // namespace qm
