// PixelCaptions: the pixel presenter's caption layer. It shows a painter's caption queue
// as smooth labels above the pixels, each placed so that its baseline's left end lies on
// the entry's "at". Labels are laid out in this layer's draw step, after the painter has
// drawn (and rebuilt its queue) in the same frame. The pool of labels only grows: labels
// beyond the current count are hidden and reused later, never freed.
#pragma once

#include "engine/scene/control.h"

#include <memory>
#include <vector>

namespace qm {

class CaptionLabel;
class CaptionSource;
class Font;

class PixelCaptions : public Control {
public:
    PixelCaptions();

    const CaptionSource* source = nullptr;
    // The chapter's font; the UI font of the data folder unless set.
    std::shared_ptr<Font> font;

    // Lays the pool out for the queue as it stands now.
    void layout();
    std::size_t pool_size() const { return pool_.size(); }
    CaptionLabel* label(std::size_t i) const { return i < pool_.size() ? pool_[i] : nullptr; }

    void draw(Canvas& canvas) override;

private:
    std::vector<CaptionLabel*> pool_;
};

} // namespace qm
