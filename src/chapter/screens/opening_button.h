// OpeningButton: a button of the opening film. Flat in every state (no box behind it), its
// caption centred at size 18 in a pale grey, light while hovered or focused, brass while
// held or highlighted, at 45 % while disabled, with a 2-unit brass underline while it has
// the focus. It shows the pointing hand.
#pragma once

#include "engine/widgets/button.h"

#include <memory>
#include <string>

namespace qm {

class Font;

class OpeningButton : public Button {
public:
    static constexpr float FONT_SIZE = 18.0f;
    static constexpr float UNDERLINE = 2.0f; // design units
    static constexpr float DISABLED_ALPHA = 0.45f;
    static constexpr Color TEXT = Color::hex("#a8b1b3");
    static constexpr Color LIGHT = Color::hex("#e9e4d8"); // hovered or focused
    static constexpr Color BRASS = Color::hex("#cba879"); // held, highlighted, the underline

    explicit OpeningButton(std::string text = {}, std::shared_ptr<Font> font = nullptr);

    // The caption's colour as drawn now (a highlighted button is brass until hovered).
    Color caption_color() const;
    // Highlighted: drawn in brass (the film's toolbar marks its running modes so).
    bool highlighted() const { return highlighted_; }
    void set_highlighted(bool on) { highlighted_ = on; }

    void draw(Canvas& canvas) override;

protected:
    // The focus underline, `half_width` either side of the button's middle.
    void draw_underline(Canvas& canvas, float half_width) const;
    const std::shared_ptr<Font>& font() const { return font_; }

private:
    std::shared_ptr<Font> font_;
    bool highlighted_ = false;
};

} // namespace qm
