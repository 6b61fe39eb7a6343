// Builds the presenter's target, picture and caption layer and keeps them on the visible area.
#include "pixel/pixel_scene.h"

#include "pixel/caption_source.h"
#include "pixel/pixel_captions.h"
#include "ui/game_host.h"
#include "pixel/pixel_picture.h"
#include "pixel/pixel_target.h"

#include <cmath>

namespace qm {
namespace {

constexpr float ART_PIXEL_UNITS = 2.0f; // design units per art pixel, each way

} // namespace

PixelScene::PixelScene(const GameHost& host) : host_(host)
{
    set_name("PixelScene");
    set_mouse_filter(MouseFilter::Ignore);
}

PixelScene::~PixelScene() = default;

void PixelScene::set_source(std::unique_ptr<Control> source)
{
    if (target_) {
        // Already built: the new painter replaces the old one in the holder.
        if (source_)
            target_->holder().remove_child(source_);
        source_ = source ? target_->holder().add_child(std::move(source)) : nullptr;
        return;
    }
    source_ = source.get();
    pending_ = std::move(source);
}

void PixelScene::notification(Notification what)
{
    if (what == Notification::EnterTree && !target_)
        build();
}

void PixelScene::build()
{
    target_ = add<PixelTarget>();
    target_->holder().set_scale(Vec2(1.0f / ART_PIXEL_UNITS, 1.0f / ART_PIXEL_UNITS));
    if (pending_)
        target_->holder().add_child(std::move(pending_));
    picture_ = add<PixelPicture>(*target_);
    update();
    if (auto* queue = dynamic_cast<const CaptionSource*>(source_)) {
        captions_ = add<PixelCaptions>();
        captions_->source = queue;
        // The host's UI font is the chapter's FONT; a host without one (no window) leaves
        // the caption layer to load it.
        if (host_.ui_font())
            captions_->font = host_.ui_font();
    }
}

void PixelScene::update()
{
    if (!target_)
        return;
    Rect2 area = host_.content_bounds;
    int width = static_cast<int>(std::ceil(area.w() / ART_PIXEL_UNITS));
    int height = static_cast<int>(std::ceil(area.h() / ART_PIXEL_UNITS));
    target_->set_target_size(width, height);
    target_->holder().set_position(area.position * (-1.0f / ART_PIXEL_UNITS));
    picture_->set_position(area.position);
    picture_->set_size(Vec2(static_cast<float>(width), static_cast<float>(height)) * ART_PIXEL_UNITS);
}

void PixelScene::process(double) { update(); }

} // namespace qm
