// The film's toolbar icons through the GL renderer: each of the six drawn at its size on the
// night of the bars, smooth, in its colour; a disabled one at 45 %, a hovered one light.
#include "chapter/screens/opening_icon_button.h"

#include "chapter/screens/opening_sequence.h"
#include "engine/widgets/color_rect.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace qm {
namespace {

using testing_support::Rgb;
using testing_support::rgb;

class Icons : public testing_support::HostFixture {
protected:
    struct Ink {
        int lit = 0;       // pixels clearly above the night
        int soft = 0;      // pixels between the night and the ink (antialiased edges)
        int brightest = 0; // the highest channel sum
    };
    Ink ink_in(const Image& image, const Control* c)
    {
        Ink out;
        Rect2 r = c->global_rect();
        for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x) {
                Rgb p = rgb(image.pixel(x, y));
                int sum = p.r + p.g + p.b;
                out.brightest = std::max(out.brightest, sum);
                out.lit += sum > 300;
                out.soft += sum > 60 && sum <= 300;
            }
        return out;
    }
};

TEST_F(Icons, EachIconDrawsSmoothlyInItsColourDimmedWhenDisabledAndLightWhenHovered)
{
    open({"--ui-qa"}, false, 1280, 720);
    ASSERT_TRUE(host->has_display());
    host->clear(host->overlay);
    auto* night = host->overlay->add<ColorRect>(OpeningSequence::NIGHT);
    night->set_rect(Rect2(0, 0, 1280, 720));
    const std::array<const char*, 6> symbols = {"auto", "manual", "pause", "play", "skip", "confirm"};
    std::array<OpeningIconButton*, 6> buttons{};
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        buttons[i] = host->overlay->add<OpeningIconButton>();
        buttons[i]->set_rect(Rect2(200 + 120 * static_cast<float>(i), 100, 56, 48));
        buttons[i]->present(symbols[i], symbols[i], false, i == 0);
    }
    auto* disabled = host->overlay->add<OpeningIconButton>();
    disabled->set_rect(Rect2(200, 300, 56, 48));
    disabled->present("跳过", "skip", false);
    disabled->set_disabled(true);
    auto* enabled = host->overlay->add<OpeningIconButton>();
    enabled->set_rect(Rect2(320, 300, 56, 48));
    enabled->present("跳过", "skip", false);
    step(2);
    Image shot = capture("opening-icons");

    for (std::size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(symbols[i]);
        Ink ink = ink_in(shot, buttons[i]);
        EXPECT_GT(ink.lit, 20) << "the icon shows";
        if (i == 0 || i == 5) { // the arc and the circle
            EXPECT_GT(ink.soft, 4) << "with smooth edges";
        }
    }
    // The highlighted auto icon is brass: more red than blue.
    Rect2 r = buttons[0]->global_rect();
    Rgb brass{0, 0, 0};
    for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y)
        for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x) {
            Rgb p = rgb(shot.pixel(x, y));
            if (p.r + p.g + p.b > brass.r + brass.g + brass.b)
                brass = p;
        }
    EXPECT_GT(brass.r - brass.b, 50);

    // Disabled: the same icon at 45 % over the night.
    Ink dim = ink_in(shot, disabled), full = ink_in(shot, enabled);
    const int night_sum = 5 + 10 + 14;
    double ratio = static_cast<double>(dim.brightest - night_sum) / (full.brightest - night_sum);
    EXPECT_NEAR(ratio, 0.45, 0.06);

    // Hovered: the light ink.
    InputEvent move;
    move.kind = InputKind::MouseMotion;
    move.position = enabled->to_viewport(enabled->local_rect().center());
    app->push_input(move);
    step(2);
    ASSERT_TRUE(enabled->is_hovered());
    Ink lit = ink_in(capture("opening-icons-hover"), enabled);
    Color light = OpeningButton::LIGHT;
    EXPECT_NEAR(lit.brightest, (light.r + light.g + light.b) * 255, 12);
}

} // namespace
} // namespace qm
