// PixelScene: the pixel presenter. It draws a painter into an offscreen target of half the
// visible area's design size with nearest filtering and shows it doubled, so one art pixel
// covers 2×2 design units at any window size; a caption layer then shows the painter's
// caption queue as smooth text above the pixels (painters without a queue get none).
// The creator sets the source and the host, then adds the presenter to a layer at the
// design origin; nothing else is called on it. It never takes pointer input.
#pragma once

#include "engine/scene/control.h"

#include <memory>

namespace qm {

class PixelCaptions;
class GameHost;
class PixelPicture;
class PixelTarget;

class PixelScene : public Control {
public:
    // Its target follows the host's visible area; its captions use the host's UI font.
    explicit PixelScene(const GameHost& host);
    ~PixelScene() override;

    // The painter to present, drawn in design units as if it stood at the design origin;
    // set before the presenter enters the tree.
    void set_source(std::unique_ptr<Control> source);
    Control* source() const { return source_; }

    // The parts made on entering the tree (null before).
    PixelTarget* target() const { return target_; }
    PixelPicture* picture() const { return picture_; }
    PixelCaptions* captions() const { return captions_; }

    // Target size = half the visible area, rounded up to whole pixels; holder and picture
    // placed so that a design point p of the painter shows at p.
    void update();

    void process(double dt) override;
    void notification(Notification what) override;

private:
    void build();

    const GameHost& host_;
    std::unique_ptr<Control> pending_;
    Control* source_ = nullptr;
    PixelTarget* target_ = nullptr;
    PixelPicture* picture_ = nullptr;
    PixelCaptions* captions_ = nullptr;
};

} // namespace qm
