// The pixel presenter's picture: shows its render target's texture stretched over its own
// rectangle with nearest filtering, so each target pixel becomes a hard square.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class PixelTarget;

class PixelPicture : public Control {
public:
    explicit PixelPicture(const PixelTarget& target);
    void draw(Canvas& canvas) override;

private:
    const PixelTarget& target_;
};

} // namespace qm
