// ColorRect: a plain rectangle of one colour.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class ColorRect : public Control {
public:
    explicit ColorRect(Color c = colors::WHITE) : color(c) {}

    Color color;

    void draw(Canvas& canvas) override;
};

} // namespace qm
