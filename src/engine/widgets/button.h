// Button: a push button. A left press on it holds it down (`button_down`); the release over
// it activates it (`pressed`, and `toggled` in toggle mode), a release elsewhere does not;
// `button_up` follows every press. Enter, keypad Enter or Space on the focused button
// activate it. A disabled button emits nothing. It paints its theme's box for its state
// ("normal", "hover", "pressed", "focus", "disabled") and its text centred.
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/control.h"

#include <optional>
#include <string>

namespace qm {

class Button : public Control {
public:
    explicit Button(std::string text = {});

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool disabled);
    // Toggle mode: each activation flips `is_toggled`.
    void set_toggle_mode(bool on) { toggle_mode_ = on; }
    bool toggle_mode() const { return toggle_mode_; }
    bool is_toggled() const { return toggled_on_; }
    // Sets the toggle state without emitting anything.
    void set_toggled(bool on) { toggled_on_ = on; }
    // Held down by a press that has not been released yet.
    bool is_held() const { return held_; }
    void set_font_size(float size) { font_size_ = size; }
    float font_size() const;
    // The theme type looked up for boxes, colours and fonts.
    virtual std::string theme_type() const { return "Button"; }
    // The state box that applies now.
    std::string state_name() const;

    // Activates as a release over the button would (tests and keyboard).
    void activate();

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

    bool gui_input(const InputEvent& event, Vec2 local) override;
    void draw(Canvas& canvas) override;
    void notification(Notification what) override;

protected:
    // Draws the caption in the box (buttons that draw their own captions override it).
    virtual void draw_caption(Canvas& canvas, Rect2 content);

private:
    std::string text_;
    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool toggled_on_ = false;
    bool held_ = false;
    std::optional<float> font_size_;
};

} // namespace qm
