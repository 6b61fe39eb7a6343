// Choice: the capsule button of the options page's display block and of its choice
// lists: a dropdown capsule, one half of a segment rail, or an entry of an open list.
// It draws its own plate, caption, triangle, check mark and focus border.
#pragma once

#include "engine/widgets/button.h"

#include <string>

namespace qm {

class Choice : public Button {
public:
    static constexpr float CAPTION_SIZE = 20.0f;   // design units
    static constexpr float CAPTION_INSET = 24.0f;  // from the left edge, dropdowns and items
    static constexpr float TRIANGLE_INSET = 27.0f; // triangle centre from the right edge
    static constexpr float CHECK_INSET = 30.0f;    // check mark centre from the right edge
    static constexpr float HOVER_LIGHTEN = 0.06f;
    static constexpr float DISABLED_PLATE_ALPHA = 0.2f;

    explicit Choice(std::string text = {}, std::string kind = "dropdown");

    std::string kind = "dropdown"; // "dropdown", "segment" or "item"
    bool active = false;
    bool opened = false;

    // The plate colour before the modifiers (alpha 0: no plate) and the caption colour.
    Color base_plate() const;
    Color plate_color() const;
    Color text_color() const;

    void draw(Canvas& canvas) override;
};

} // namespace qm
