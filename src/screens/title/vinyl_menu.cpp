// VinylMenu: selection, the record's easing and ring drag, item buttons, keys and the
// restart balloon of the title menu.
#include "screens/title/vinyl_menu.h"

#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "pixel/pixel_scene.h"
#include "screens/title/restart_balloon_v10.h"
#include "screens/title/vinyl_pixel_art.h"

#include <cmath>
#include <numbers>

namespace qm {
namespace {

// Keeps a selection, three buttons and a turning record in step. Raw events pass through
// watch_input first, wheel and record presses come to gui_input, and the buttons report hover,
// focus and presses; all of them end in select() or activate(). select() moves only
// `target_angle`, and process() eases the drawn `angle` after it. activate() just sends `chosen`;
// the balloon opens when open_confirmation() is called, and until it closes both input paths and
// activate() do nothing.
constexpr float ITEM_X = 856, ITEM_Y = 287, ITEM_STEP_Y = 68, ITEM_W = 260, ITEM_H = 56;
constexpr float CAPTION_SIZE = 20;
// The disabled colour is left out, so selecting a disabled "继续游戏" does not override it.
const char* const CAPTION_STATES[] = {"font_color", "font_hover_color", "font_focus_color", "font_pressed_color",
                                      "font_hover_pressed_color"};
const char* const BOX_STATES[] = {"normal", "hover", "pressed", "focus", "disabled"};

} // namespace

VinylMenu::VinylMenu(const GameHost& host) : host_(host)
{
    set_name("VinylMenu");
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Stop);
}

VinylMenu::~VinylMenu() { end_life(); }

double VinylMenu::angle_about_center(Vec2 point) { return std::atan2(point.y - CENTER.y, point.x - CENTER.x); }

double VinylMenu::wrap_delta(double delta)
{
    constexpr double PI = std::numbers::pi;
    // fmod keeps the sign of its first operand, hence the correction below. A pointer crossing the
    // atan2 seam from 3.1 to −3.1 gives −6.2, which comes out as about 0.083, a small forward
    // step. Exactly π becomes −π.
    delta = std::fmod(delta + PI, 2 * PI);
    if (delta < 0)
        delta += 2 * PI;
    return delta - PI;
}

// Boxes 56 tall every 68 units leave gaps of 12. Item 0 is centred on (986, 315), the same point
// as DEFAULT_ACTIVATION.
Rect2 VinylMenu::item_rect(int index) { return Rect2(ITEM_X, ITEM_Y + ITEM_STEP_Y * index, ITEM_W, ITEM_H); }

Vec2 VinylMenu::item_center(int index) { return item_rect(index).center(); }

void VinylMenu::select(int index)
{
    // % keeps the sign in C++: −1 stays −1, then + 3 gives 2, the last item; 3 gives 0.
    int wrapped = ((index % ITEM_COUNT) + ITEM_COUNT) % ITEM_COUNT;
    // Hover, focus and press may each select the same item; without this the record would turn
    // every time.
    if (wrapped == selection)
        return;
    selection = wrapped;
    target_angle += SELECT_TURN_RAD; // always forward, whichever way the selection went
    color_captions();
}

void VinylMenu::activate()
{
    if (is_confirming())
        return;
    // The item can still be selected, only not activated.
    if (selection == 1 && !can_continue)
        return;
    chosen.emit(selection);
}

void VinylMenu::notification(Notification what)
{
    if (what == Notification::EnterTree && !built_)
        build();
}

void VinylMenu::build()
{
    built_ = true;
    set_size(Vec2(1280, 720));

    auto art = std::make_unique<VinylPixelArt>();
    // Set before the move below, which leaves `art` null.
    art->menu = handle<VinylMenu>();
    auto presenter = std::make_unique<PixelScene>(host_);
    presenter->set_source(std::move(art));
    // Added before the buttons, so their captions lie over the record.
    PixelScene* shown = add_child(std::move(presenter));
    shown->set_art_rect(VinylPixelArt::extent());

    for (int i = 0; i < ITEM_COUNT; ++i) {
        Button* b = add<Button>(ITEMS[i]);
        b->set_name(ITEMS[i]);
        b->set_rect(item_rect(i));
        b->set_font_size_override("font_size", CAPTION_SIZE);
        for (const char* state : BOX_STATES)
            b->set_style_override(state, StyleBox::make_empty());
        b->set_meta("cursor_kind", std::string("select"));
        if (i == 1)
            b->set_disabled(!can_continue);
        b->mouse_entered.connect(*this, [this, i] { select(i); });
        b->focus_entered.connect(*this, [this, i] { select(i); });
        b->pressed.connect(*this, [this, i] {
            // activate() sends the current selection, so it must be this item first.
            select(i);
            activate();
        });
        buttons[i] = b;
    }
    color_captions();

    if (tree())
        tree()->add_input_hook(*this, INPUT_PRIORITY, [this](const InputEvent& e) { return watch_input(e); });
}

void VinylMenu::color_captions()
{
    for (int i = 0; i < ITEM_COUNT; ++i) {
        // select() may run before build(), when there are no buttons yet; build() colours them at
        // its end.
        if (!buttons[i])
            continue;
        Color c = i == selection ? SELECTED_CAPTION : OTHER_CAPTION;
        for (const char* state : CAPTION_STATES)
            buttons[i]->set_color_override(state, c);
    }
}

// The exponential makes the easing independent of the frame rate: at 1/60 s a step closes about 14
// % of the gap, and it cannot overshoot.
void VinylMenu::process(double dt) { angle += (target_angle - angle) * (1.0 - std::exp(-EASE_PER_S * dt)); }

bool VinylMenu::gui_input(const InputEvent& event, Vec2 local)
{
    if (is_confirming() || event.kind != InputKind::MouseButton || !event.pressed)
        return false;
    switch (event.button) {
    case MouseButton::WheelDown: select(selection + 1); return true;
    case MouseButton::WheelUp: select(selection - 1); return true;
    case MouseButton::Left: {
        float r = (local - CENTER).length();
        if (r > LABEL_RADIUS && r < RING_OUTER_RADIUS) {
            dragging = true;
            // Starts from the press point, so the first motion does not measure from an earlier
            // drag.
            last_angle = angle_about_center(local);
            accumulated = 0.0;
        } else if (r < LABEL_RADIUS) {
            activation_point = local;
            activate();
        }
        return true;
    }
    default: return false;
    }
}

bool VinylMenu::watch_input(const InputEvent& event)
{
    if (!is_visible_in_tree() || is_confirming())
        return false;
    bool touch_press = event.kind == InputKind::ScreenTouch && event.pressed;
    if (event.is_left_press() || touch_press) {
        // Noted before any control acts on the press, so a balloon opened by it points there.
        // Returning false lets the press go on.
        activation_point = to_local(event.position);
        return false;
    }
    // Caught here, a release ends the drag even when the pointer has left the menu.
    if (event.is_left_release()) {
        dragging = false;
        return false;
    }
    if (event.kind == InputKind::MouseMotion && dragging) {
        double now = angle_about_center(to_local(event.position));
        double delta = wrap_delta(now - last_angle);
        last_angle = now;
        accumulated += delta;
        target_angle += delta; // the record follows the pointer
        // A turn of 0.5 rad moves the selection one item and drops the rest; select() adds its
        // 0.28 forward on top of the drag, in either direction.
        if (std::abs(accumulated) > DRAG_STEP_RAD) {
            select(accumulated > 0 ? selection + 1 : selection - 1);
            accumulated = 0.0;
        }
        return false;
    }
    // Echoes are skipped, so a held key moves one item only.
    if (event.kind != InputKind::Key || !event.pressed || event.echo)
        return false;
    switch (event.key) {
    case Key::Down:
    case Key::Right: select(selection + 1); return true;
    case Key::Up:
    case Key::Left: select(selection - 1); return true;
    case Key::Enter:
    case Key::KpEnter:
    case Key::Space:
        // A key has no press point, so the balloon's tail goes to the item.
        activation_point = item_center(selection);
        activate();
        return true;
    default: return false;
    }
}

void VinylMenu::set_items_interactive(bool on)
{
    for (Button* b : buttons) {
        if (!b)
            continue;
        b->set_mouse_filter(on ? MouseFilter::Stop : MouseFilter::Ignore);
        b->set_focus_mode(on ? FocusMode::All : FocusMode::None);
    }
}

void VinylMenu::open_confirmation()
{
    if (is_confirming())
        return;
    // watch_input ignores the release while the balloon is open, so the drag must end here.
    dragging = false;
    set_items_interactive(false);
    auto balloon = std::make_unique<RestartBalloonV10>(host_);
    // Before add_child: the balloon reads it once, on entering the tree.
    balloon->anchor_point = activation_point;
    RestartBalloonV10* raw = add_child(std::move(balloon));
    confirmation = raw->handle<RestartBalloonV10>();
    raw->cancelled.connect(*this, [this] { close_confirmation(); });
    raw->confirmed.connect(*this, [this] {
        // Closed first, so listeners find the menu active again.
        close_confirmation();
        restart_confirmed.emit();
    });
}

bool VinylMenu::close_confirmation()
{
    RestartBalloonV10* balloon = confirmation.get();
    if (!balloon)
        return false;
    confirmation = {};
    // Deferred, because this can run inside the balloon's own signal; hide() removes it from view
    // at once.
    balloon->queue_free();
    balloon->hide();
    // Must precede grab_focus(), since the items had FocusMode::None.
    set_items_interactive(true);
    if (buttons[0])
        buttons[0]->grab_focus(); // selects "开始游戏"
    return true;
}

} // namespace qm
