// CheckButton: a toggle button with a small switch before its text; `toggled(bool)` on
// every change made by the player.
#pragma once

#include "engine/widgets/button.h"

namespace qm {

class CheckButton : public Button {
public:
    explicit CheckButton(std::string text = {});

    bool is_pressed() const { return is_toggled(); }
    // Sets the state without emitting `toggled`.
    void set_pressed(bool on) { set_toggled(on); }
    std::string theme_type() const override { return "CheckButton"; }

protected:
    void draw_caption(Canvas& canvas, Rect2 content) override;
};

} // namespace qm
