// One smooth caption above the pixels: a single line of text (it never wraps) drawn with
// linear filtering from the top of its rectangle, no shadow and no outline.
#pragma once

#include "engine/geom/color.h"
#include "engine/scene/control.h"

#include <memory>
#include <string>

namespace qm {

class Font;

class CaptionLabel : public Control {
public:
    CaptionLabel();

    std::shared_ptr<Font> font;
    std::string text;
    int font_size = 20;
    Color font_color;

    void draw(Canvas& canvas) override;
};

} // namespace qm
