// A test view that uses every primitive of the chapter painter, with a caption beside
// each: a full-canvas wooden board (about 3,300 knots) under records, panels, the bells,
// the photo, paper folds and surfaces, sleeves and the score paper. Shared by the painter's
// GL tests and its bench.
#pragma once

#include "chapter/painter/rain_art.h"

#include <cmath>

namespace qm {

class PrimitiveView : public RainArt {
public:
    PrimitiveView() { mode = "repair"; }

protected:
    void paint_foreground() override
    {
        wood(Rect2(0, 0, 1280, 720));
        panel(Rect2(40, 40, 300, 120), INK.with_alpha(0.85f));
        text(Vec2(56, 84), "面板与文字", 22);
        text(Vec2(56, 124), "雨夜唱片行", 16, PAPER);

        disc(Vec2(520, 170), 110.0f);
        disc(Vec2(760, 150), 60.0f, Color::hex("#8a4b33"));
        text(Vec2(450, 310), "唱片", 20);

        bell(Vec2(920, 120), 0.8f, false);
        bell(Vec2(1010, 120), 0.8f, true);
        text(Vec2(880, 290), "风铃", 18);

        wood(Rect2(1080, 40, 160, 90), Color::hex("#6e4a36"));
        wood(Rect2(1100, 150, 12, 40));
        wood(Rect2(1130, 150, 80, 8));

        photo(Rect2(60, 360, 200, 160));
        text(Vec2(70, 548), "旧照片", 18);

        const Vec2 fold_left[] = {{300, 360}, {470, 380}, {450, 520}, {310, 500}};
        paper_fold(fold_left, 0.92f);
        const Vec2 fold_far[] = {{480, 380}, {640, 360}, {1100, 300}, {620, 520}, {470, 520}};
        paper_fold(fold_far, 0.7f);
        paper_surface(Rect2(680, 380, 170, 110), Color(1, 0.95f, 0.86f));
        text(Vec2(690, 515), "包装纸", 18, PAPER);

        sleeve(Rect2(880, 350, 150, 150));
        sleeve(Rect2(1060, 350, 150, 150), true);
        text(Vec2(900, 530), "唱片套", 18);

        staff(Rect2(300, 560, 640, 130));
        const Vec2 wedge[] = {{980, 580}, {1240, 560}, {1230, 700}, {1000, 690}};
        poly(wedge, GOLD.with_alpha(0.35f));

        // A rotated and scaled label under an art transform, and a diagonal line that
        // shows the art pixels' stair steps beside smooth text.
        set_art_transform(Vec2(1110, 630), -0.3f, Vec2(1.5f, 1.5f));
        panel(Rect2(-40, -14, 80, 28), INK);
        text(Vec2(-30, 6), "转动", 14);
        set_art_transform(Vec2());
        line(Vec2(980, 700), Vec2(1240, 580), PAPER, 2.0f);
        text(Vec2(1000, 716), "斜线与文字", 16, PAPER);
    }
};

} // namespace qm
