// PlainButton: the late-chapter screens' text-only button. No plate in any state: its caption
// in the chapter font, in the text colour, in the accent colour while hovered or held, and a
// 2-unit accent underline while it has the focus. It shows the pointing hand.
#pragma once

#include "engine/widgets/button.h"

#include <memory>

namespace qm {

class Font;

class PlainButton : public Button {
public:
    static constexpr float FONT_SIZE = 20.0f;
    static constexpr float UNDERLINE = 2.0f; // design units

    explicit PlainButton(std::string text = {}, std::shared_ptr<Font> font = nullptr);

    // The caption's colour as drawn now.
    Color caption_color() const;

    // A list entry's form: the caption starts at the left edge, and a selected entry
    // shows it in the accent colour.
    bool align_left = false;
    bool selected = false;

    void draw(Canvas& canvas) override;

private:
    std::shared_ptr<Font> font_;
};

} // namespace qm
