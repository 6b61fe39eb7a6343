// Panel: a box painted by a style box (fill, border, corner radius, shadow): its own
// `style` when set, else the theme's "panel" of type "Panel". It takes the pointer (Stop).
#pragma once

#include "engine/scene/control.h"

#include <optional>

namespace qm {

class Panel : public Control {
public:
    Panel();
    explicit Panel(StyleBox style);

    void set_style(StyleBox style) { style_ = style; }
    // The style box it paints with now.
    StyleBox style() const;

    void draw(Canvas& canvas) override;

private:
    std::optional<StyleBox> style_;
};

} // namespace qm
