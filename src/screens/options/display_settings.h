// DisplaySettings: the upper block of the options page: display mode, render size (or, on
// phones, quality and the side margin), the fixed edge-smoothing row, the status line, and
// the choice list a dropdown capsule opens above the page.
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"
#include "screens/options/settings_block.h"

#include <functional>
#include <string>
#include <vector>

namespace qm {

class Choice;
class Label;
class GameHost;
class ScrollBox;
class Slider;

class DisplaySettings : public Control, public SettingsBlock {
public:
    static constexpr Vec2 BASE_POSITION{108, 166};
    static constexpr Vec2 BASE_SIZE{1064, 250};
    static constexpr float ROW_HEIGHT = 64.0f;
    static constexpr float ROW_STEP = 72.0f;
    static constexpr float CONTROL_X = 654.0f;
    static constexpr float CONTROL_W = 392.0f;
    static constexpr float CONTROL_H = 48.0f;
    static constexpr float ENTRY_H = 50.0f;
    static constexpr float ENTRY_MIN_W = 360.0f;
    static constexpr int VISIBLE_ENTRIES = 5;
    static constexpr int LIST_Z = 20;
    static constexpr float TOUCH_DRAG_THRESHOLD_PX = 10.0f; // window input pixels
    static constexpr int TOUCH_HOOK_PRIORITY = 50;          // before the scroll area's own

    // One entry of a choice list: its caption and what picking it does.
    struct Entry {
        std::string caption;
        std::function<void()> pick;
    };

    explicit DisplaySettings(GameHost& host);
    ~DisplaySettings() override;

    bool mobile_override = false;
    Handle<Control> dropdown;
    Handle<Choice> trigger;
    Handle<ScrollBox> popup_scroll;
    Handle<Choice> resolution_button;
    Handle<Choice> quality_button;
    Handle<Choice> aa_button;
    Handle<Slider> safe_slider;
    Handle<Label> safe_value;
    Handle<Label> actual_label;
    int touch_scroll_index = -1;
    Vec2 touch_scroll_origin;
    float touch_scroll_value = 0.0f;
    bool touch_scroll_dragging = false;

    // The phone layout: the build's "mobile" tag or the override.
    bool phone_layout() const;
    // The status line as it reads now (desktop).
    std::string status_text() const;

    // Opens the list of `trigger_choice`, or closes it when it is the open one.
    void toggle_list(Choice* trigger_choice, std::vector<Entry> entries, int current);
    void relayout(Rect2 bounds) override;
    bool close_dropdown() override;
    bool dropdown_open() const override { return dropdown.get() != nullptr; }
    // Mode change or list choice: apply, save, refit and rebuild the page.
    void apply_display();

    void notification(Notification what) override;
    void process(double dt) override;

private:
    void build();
    void build_desktop();
    void build_phone();
    Control* row(int index, const std::string& caption);
    bool watch_input(const InputEvent& event);

    GameHost& host_;
    bool built_ = false;
    bool hooked_ = false;
    bool swallow_touch_release_ = false;
};

} // namespace qm
