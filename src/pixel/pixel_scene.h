// PixelScene: the pixel presenter. It draws a painter into an offscreen target of half the
// visible area's design size with nearest filtering and shows it doubled, so one art pixel
// covers 2×2 design units at any window size; a caption layer then shows the painter's
// caption queue as smooth text above the pixels (painters without a queue get none).
// The creator sets the source and the host, then adds the presenter to a layer at the
// design origin; nothing else is called on it. It never takes pointer input.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

#include <memory>
#include <optional>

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
    // The part of the canvas the painter draws into (design units), when it is not the
    // whole of it: the target then covers only that part of the visible area (in whole
    // art pixels on the same grid), so a small painting costs only its own pixels.
    void set_art_rect(Rect2 art);

    // The parts made on entering the tree (null before).
    PixelTarget* target() const { return target_; }
    PixelPicture* picture() const { return picture_; }
    PixelCaptions* captions() const { return captions_; }

    // Target size = half the visible area (or of the art rectangle's part of it), rounded
    // out to whole art pixels counted from the visible area's corner; holder and picture
    // placed so that a design point p of the painter shows at p.
    void update();

    void process(double dt) override;
    void notification(Notification what) override;

private:
    void build();

    const GameHost& host_;
    std::unique_ptr<Control> pending_;
    Control* source_ = nullptr;
    std::optional<Rect2> art_rect_;
    PixelTarget* target_ = nullptr;
    PixelPicture* picture_ = nullptr;
    PixelCaptions* captions_ = nullptr;
};

} // namespace qm
