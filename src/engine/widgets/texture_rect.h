// TextureRect: a picture in the control's rectangle, stretched (Scale), scaled to cover the
// rectangle and cropped centred (KeepAspectCovered), scaled to fit whole and centred
// (KeepAspectCentered), or drawn at its own size from the top-left corner (Keep). It
// ignores the pointer; its colour comes from modulate and self_modulate.
#pragma once

#include "engine/scene/control.h"

#include <memory>

namespace qm {

class Texture;

enum class StretchMode { Scale, KeepAspectCovered, KeepAspectCentered, Keep };

class TextureRect : public Control {
public:
    TextureRect();
    explicit TextureRect(std::shared_ptr<Texture> texture, StretchMode mode = StretchMode::Scale);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    StretchMode stretch_mode() const { return mode_; }
    void set_stretch_mode(StretchMode m) { mode_ = m; }

    // Where the picture lands (local units) and which part of it (texture pixels) is drawn.
    struct Placement {
        Rect2 rect;
        Rect2 source;
    };
    Placement placement() const;

    void draw(Canvas& canvas) override;

private:
    std::shared_ptr<Texture> texture_;
    StretchMode mode_ = StretchMode::Scale;
};

} // namespace qm
