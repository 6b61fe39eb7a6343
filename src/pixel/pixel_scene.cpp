// Builds the presenter's target, picture and caption layer and keeps them on the visible area.
#include "pixel/pixel_scene.h"

#include "pixel/caption_source.h"
#include "pixel/pixel_captions.h"
#include "ui/game_host.h"
#include "pixel/pixel_picture.h"
#include "pixel/pixel_target.h"

#include <algorithm>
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

void PixelScene::set_art_rect(Rect2 art)
{
    art_rect_ = art;
    update();
}

void PixelScene::update()
{
    if (!target_)
        return;
    Rect2 area = host_.content_bounds;
    int full_w = static_cast<int>(std::ceil(area.w() / ART_PIXEL_UNITS));
    int full_h = static_cast<int>(std::ceil(area.h() / ART_PIXEL_UNITS));
    // The art pixels [x0, x1) × [y0, y1) of the visible area's grid that the art touches.
    int x0 = 0, y0 = 0, x1 = full_w, y1 = full_h;
    if (art_rect_) {
        auto cell = [](float units) { return units / ART_PIXEL_UNITS; };
        x0 = std::clamp(static_cast<int>(std::floor(cell(art_rect_->left() - area.left()))), 0, full_w);
        y0 = std::clamp(static_cast<int>(std::floor(cell(art_rect_->top() - area.top()))), 0, full_h);
        x1 = std::clamp(static_cast<int>(std::ceil(cell(art_rect_->right() - area.left()))), x0, full_w);
        y1 = std::clamp(static_cast<int>(std::ceil(cell(art_rect_->bottom() - area.top()))), y0, full_h);
    }
    int width = std::max(x1 - x0, 1), height = std::max(y1 - y0, 1);
    Vec2 corner(static_cast<float>(x0), static_cast<float>(y0));
    target_->set_target_size(width, height);
    target_->holder().set_position(area.position * (-1.0f / ART_PIXEL_UNITS) - corner);
    picture_->set_position(area.position + corner * ART_PIXEL_UNITS);
    picture_->set_size(Vec2(static_cast<float>(width), static_cast<float>(height)) * ART_PIXEL_UNITS);
}

void PixelScene::process(double) { update(); }

} // namespace qm
