// The chapter painter's wind bell by the door: the bell in its frame with the ribbon round
// its clapper, the ribbon falling away and the pickup tag dropping out of it, and the tag
// once it is free.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/object_shapes.h"
#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"

namespace qm {
namespace {

constexpr Rect2 BELL_FRAME{300, 205, 555, 381};
constexpr Rect2 BELL_INSIDE{331, 234, 485, 303};
constexpr Color FRAME_WOOD = Color::hex("#3b2519");
constexpr Color INSIDE_DARK = Color::hex("#0b141b");
constexpr Color STREET_LIGHT = Color::hex("#8fb3b5");
constexpr Color LAMP{1.0f, 0.86f, 0.62f, 1.0f};
constexpr Vec2 BELL_AT{555, 280};
constexpr float BELL_SCALE = 2.1f;
constexpr Rect2 TAG_CARD{748, 373, 332, 175};

Color black(float alpha) { return Color(0, 0, 0, alpha); }

} // namespace

void RainArt::bell_foreground()
{
    const RainChapter& c = *pass_;
    const bool tag = c.model.has("tag");
    const bool untying = c.motion == "untie";
    const float f = untying ? static_cast<float>(c.phase) : 0.0f;

    // The frame around the glass by the door, the night beyond it and a slant of street light.
    canvas_->draw_rect(Rect2(BELL_FRAME.position + Vec2(10, 12), BELL_FRAME.size), black(0.4f));
    wood(BELL_FRAME, FRAME_WOOD);
    canvas_->draw_rect(BELL_INSIDE.grown(3), FRAME_WOOD.darkened(0.5f));
    canvas_->draw_rect(BELL_INSIDE, INSIDE_DARK);
    const Vec2 ray[4] = {{BELL_INSIDE.right() - 150, BELL_INSIDE.top()},
                         {BELL_INSIDE.right() - 60, BELL_INSIDE.top()},
                         {BELL_INSIDE.left() + 170, BELL_INSIDE.bottom()},
                         {BELL_INSIDE.left() + 40, BELL_INSIDE.bottom()}};
    poly(ray, STREET_LIGHT.with_alpha(0.06f));
    for (int k = 0; k < 9; ++k) {
        float x = BELL_INSIDE.left() + 30.0f + 52.0f * static_cast<float>(k);
        float y = BELL_INSIDE.top() + 20.0f + static_cast<float>((k * 37) % 200);
        line(Vec2(x, y), Vec2(x - 3, y + 14), STREET_LIGHT.with_alpha(0.16f), 2.0f);
    }
    canvas_->draw_rect(Rect2(BELL_INSIDE.left(), BELL_INSIDE.top(), BELL_INSIDE.w(), 8), black(0.45f));
    // A soft warm glow from the shop on the bell.
    lamp_pool(BELL_AT + Vec2(0, 80), Vec2(160, 190), 0.03f, LAMP);

    bell(BELL_AT, BELL_SCALE, ObjectShapes::bell_untied(tag, c.motion, c.phase));

    if (untying) {
        // The ribbon drops away and fades; the tag falls out of it, growing as it comes nearer.
        const auto ribbon = ObjectShapes::ribbon(f);
        poly(ribbon, PAPER.with_alpha(1.0f - f));
        const Rect2 falling = ObjectShapes::falling_tag(f);
        canvas_->draw_rect(Rect2(falling.position + Vec2(4, 6), falling.size), black(0.3f));
        panel(falling, PAPER);
        canvas_->draw_circle(falling.position + Vec2(10, falling.h() * 0.5f), 3.0f, INK.with_alpha(0.6f));
        // The tag's written lines, growing with it.
        for (int k = 0; k < 2; ++k) {
            float y = falling.top() + falling.h() * (0.38f + 0.3f * static_cast<float>(k));
            line(Vec2(falling.left() + falling.w() * 0.22f, y),
                 Vec2(falling.left() + falling.w() * (k == 0 ? 0.55f : 0.85f), y), INK.with_alpha(0.45f), 2.0f);
        }
    }
    if (tag) {
        canvas_->draw_rect(Rect2(TAG_CARD.position + Vec2(8, 10), TAG_CARD.size), black(0.35f));
        paper_surface(TAG_CARD, Color(1.0f, 0.97f, 0.9f, 1.0f));
        panel(TAG_CARD.grown(-6), PAPER.with_alpha(0.85f));
        // The string hole and its reinforcing ring at the tag's left end.
        canvas_->draw_circle(Vec2(TAG_CARD.left() + 18, TAG_CARD.top() + 22), 8.0f, PAPER.darkened(0.3f));
        canvas_->draw_circle(Vec2(TAG_CARD.left() + 18, TAG_CARD.top() + 22), 4.0f, INK);
    }
}

} // namespace qm
