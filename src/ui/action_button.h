// ActionButton: the standard push button of every page, chapter view and the lab. It draws
// its own plate, caption colour, hover underline and focus ring in the chapter palette
// (treatments "glass", "primary", "text", "nav"; any other word draws as glass).
#pragma once

#include "engine/widgets/button.h"

#include <string>

namespace qm {

class Label;

class ActionButton : public Button {
public:
    static constexpr double HOVER_RATE = 22.0; // 1 − exp(−22·dt) per frame

    ActionButton();

    std::string treatment = "glass";
    bool selected = false;
    float hover_amount = 0;
    float press_amount = 0;
    bool keyboard_focus = false;
    Label* caption_label = nullptr;

    // The caption colour the rules give right now.
    Color caption_color() const;
    // Plate, ring and underline sink by press_amount; true when the button counts as active.
    bool is_active() const { return selected || hover_amount > 0.02f; }

    void notification(Notification what) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void watch_input();
    bool watching_ = false;
};

} // namespace qm
