// Keeps one label per caption entry, laid out after the painter's draw pass.
#include "pixel/pixel_captions.h"

#include "engine/text/font.h"
#include "ui/caption_label.h"
#include "pixel/caption_source.h"
#include "services/game_data.h"

namespace qm {
namespace {

constexpr float LABEL_PAD_W = 8.0f; // design units added to the text's width
constexpr float LABEL_HEIGHT_PER_SIZE = 1.5f;

} // namespace

PixelCaptions::PixelCaptions()
{
    set_name("PixelCaptions");
    set_mouse_filter(MouseFilter::Ignore);
    set_filter_mode(FilterMode::Linear);
}

void PixelCaptions::layout()
{
    if (!font)
        font = GameData::ui_font();
    static const std::vector<PixelCaption> NONE;
    const std::vector<PixelCaption>& entries = source ? source->caption_queue() : NONE;
    while (pool_.size() < entries.size()) {
        CaptionLabel* made = add<CaptionLabel>();
        made->font = font;
        pool_.push_back(made);
    }
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        CaptionLabel* label = pool_[i];
        if (i >= entries.size()) {
            label->hide();
            continue;
        }
        const PixelCaption& e = entries[i];
        float size = static_cast<float>(e.font_size);
        // A caption that says the same as last frame keeps its measured width (measuring
        // shapes the text, which allocates).
        const bool same_words = label->size().y > 0 && label->font == font && label->font_size == e.font_size &&
                                label->text == e.value;
        label->font = font;
        label->text = e.value;
        label->font_size = e.font_size;
        label->font_color = e.color;
        label->set_position(Vec2(e.at.x, e.at.y - font->ascent(size)));
        if (!same_words)
            label->set_size(Vec2(font->measure(e.value, size) + LABEL_PAD_W, size * LABEL_HEIGHT_PER_SIZE));
        label->show();
    }
}

void PixelCaptions::draw(Canvas&) { layout(); }

} // namespace qm
