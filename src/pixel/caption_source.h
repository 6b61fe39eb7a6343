// A painter that wants smooth text: it rebuilds its caption queue during each draw pass,
// and the pixel presenter gives it a caption layer that shows the queue above the pixels.
#pragma once

#include "pixel/pixel_caption.h"

#include <vector>

namespace qm {

class CaptionSource {
public:
    virtual ~CaptionSource() = default;
    // The queue as the last draw pass built it.
    virtual const std::vector<PixelCaption>& caption_queue() const = 0;
};

} // namespace qm
