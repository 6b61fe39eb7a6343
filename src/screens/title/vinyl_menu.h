// VinylMenu: the title's record menu. Three items ("开始游戏", "继续游戏", "游戏选项") over a
// record that turns forward whenever the selection changes and follows a drag along its
// grooves; a tone arm points at the selected item. It sends `chosen(index)` when an item
// is activated by a press, Enter or Space, and hosts the restart balloon while it is open
// (then every menu input is off and only the balloon acts).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/scene/control.h"

#include <array>

namespace qm {

class Button;
class GameHost;
class RestartBalloonV10;

class VinylMenu : public Control {
public:
    static constexpr std::array<const char*, 3> ITEMS = {"开始游戏", "继续游戏", "游戏选项"};
    static constexpr int ITEM_COUNT = 3;
    static constexpr Vec2 CENTER{986, 382};         // the record's centre
    static constexpr double SELECT_TURN_RAD = 0.28; // the record's turn per selection change
    static constexpr double DRAG_STEP_RAD = 0.45;   // ring-drag turn that moves the selection
    static constexpr double EASE_PER_S = 9.0;       // angle easing rate
    static constexpr float LABEL_RADIUS = 150;      // presses inside activate
    static constexpr float RING_OUTER_RADIUS = 230; // presses between the two start a drag
    static constexpr Vec2 DEFAULT_ACTIVATION{986, 315};
    static constexpr Color SELECTED_CAPTION = Color::hex("#ead1a0");
    static constexpr Color OTHER_CAPTION = Color::hex("#a6b4b4");
    static constexpr int INPUT_PRIORITY = 50; // its raw-input hook, below the host's Tab key

    // The record art's presenter and the balloon's shield read the host's visible area.
    explicit VinylMenu(const GameHost& host);
    ~VinylMenu() override;

    int selection = 0;
    double angle = 0.0;        // drawn rotation, radians
    double target_angle = 0.0; // the rotation it eases towards
    bool dragging = false;
    double last_angle = 0.0;
    double accumulated = 0.0;
    // "继续游戏" is enabled; set before the menu enters the tree.
    bool can_continue = false;
    std::array<Button*, 3> buttons{};
    Handle<RestartBalloonV10> confirmation;
    Vec2 activation_point = DEFAULT_ACTIVATION;

    Signal<int> chosen;
    // The balloon's "从头重玩": the host passes its new game to the door.
    Signal<> restart_confirmed;

    // Selects `index` modulo 3; the record turns forward by 0.28 rad on every change.
    void select(int index);
    // Sends `chosen(selection)`, unless a balloon is open or the item is disabled.
    void activate();
    // Opens the restart balloon with its tail at `activation_point`.
    void open_confirmation();
    // True when it closed an open balloon.
    bool close_confirmation();
    bool is_confirming() const { return confirmation.get() != nullptr; }

    // The angle of `point` about CENTER (radians, clockwise on screen).
    static double angle_about_center(Vec2 point);
    // `delta` wrapped into −π … π.
    static double wrap_delta(double delta);
    // The centre of an item's button.
    static Vec2 item_center(int index);
    static Rect2 item_rect(int index);

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void process(double dt) override;
    void notification(Notification what) override;

private:
    void build();
    void color_captions();
    // The raw-input hook: presses, drags and keys before any control.
    bool watch_input(const InputEvent& event);
    void set_items_interactive(bool on);

    const GameHost& host_;
    bool built_ = false;
};

} // namespace qm
