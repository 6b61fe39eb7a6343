// The standard button's four treatments on screen (also under Xvfb, as X11*): plates, hover, press, focus ring,
// selection and disabled looks, checked by probe pixels (and written as PNGs when
// QM_CAPTURE_DIR names a folder).
#include "support/host_fixture.h"

#include "engine/draw/image.h"
#include "ui/action_button.h"
#include "ui/chapter_design.h"

#include <algorithm>
#include <cstdlib>

namespace qm {
namespace {

using testing_support::HostFixture;

// The pixel is packed with red in the top byte and alpha in the lowest, so 0x0D1416FF reads as red
// 13, green 20, blue 22, alpha 255. Fractional coordinates are cut off, not rounded.
Color probe(const Image& image, Vec2 at)
{
    std::uint32_t p = image.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    return Color::rgba8(static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF),
                        static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
}

// Allows 4 of 255 levels per channel, about 0.016. Alpha is not compared.
void expect_near(Color got, Color want, const char* what)
{
    const float tol = 4.0f / 255.0f;
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// An antialiased 1.5-unit accent line covers its rows only partly: look for the accent
// anywhere in the rows around `y`.
void expect_accent_line(const Image& image, float x, float y, const char* what)
{
    float best = 0;
    for (int row = static_cast<int>(y) - 2; row <= static_cast<int>(y) + 2; ++row)
        best = std::max(best, probe(image, {x, static_cast<float>(row)}).r);
    EXPECT_GT(best, 0.6f) << what; // the ground's red is 0.05, the accent's 0.83
}

// All five rows must stay dark here, while the check above needs just one bright row. Red between
// 0.2 and 0.6 satisfies neither, so a half-faded line fails both ways.
void expect_no_accent_line(const Image& image, float x, float y, const char* what)
{
    for (int row = static_cast<int>(y) - 2; row <= static_cast<int>(y) + 2; ++row)
        EXPECT_LT(probe(image, {x, static_cast<float>(row)}).r, 0.2f) << what;
}

// Lays out eight buttons of 220×52 in two columns, at x 100 and 420, one every 90 units down. The
// tests probe fixed coordinates derived from these rectangles, so moving a button means moving its
// probes too.
class X11ButtonLook : public HostFixture {
protected:
    void SetUp() override
    {
        open();
        host->world->hide();
        host->clear(host->overlay);
        // An opaque ground of known colour, added before the buttons so that they draw over it.
        // Where a treatment has no plate, a probe finds exactly this colour.
        auto* ground = host->block(host->overlay, Rect2(0, 0, 1280, 720), Color::hex("#0d1416"));
        (void)ground;
        // The first three buttons set no treatment and differ only in caption and place, yet the
        // tests expect three different looks. The caption therefore helps choose the look, and
        // rewording one can break a test.
        glass = host->button(host->overlay, "继续游戏", Rect2(100, 100, 220, 52), [] {});
        primary = host->button(host->overlay, "拆开包裹", Rect2(100, 190, 220, 52), [] {});
        text = host->button(host->overlay, "返回", Rect2(100, 280, 220, 52), [] {});
        nav = host->button(host->overlay, "柜台", Rect2(100, 370, 220, 52), [] {});
        nav->treatment = "nav";
        selected = host->button(host->overlay, "第二天", Rect2(420, 100, 220, 52), [] {});
        selected->selected = true;
        disabled = host->button(host->overlay, "继续游戏", Rect2(420, 190, 220, 52), [] {});
        disabled->set_disabled(true);
        disabled_primary = host->button(host->overlay, "记录片段", Rect2(420, 280, 220, 52), [] {});
        disabled_primary->set_disabled(true);
        listen = host->button(host->overlay, "试听", Rect2(420, 370, 220, 52), [] {});
        // Not a treatment the button knows; `PlatesAtRest` expects it to fall back to the glass
        // plate.
        listen->treatment = "listen";
        step(2);
    }

    // The render buffer is 1280×720: one design unit is one pixel.
    Image frame(const char* name)
    {
        step(1);
        return capture(std::string("buttons-") + name);
    }

    // Only queues the motion. Callers let time run afterwards, before they read `hover_amount` or
    // capture a frame.
    void move_pointer(Vec2 to)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = to;
        app->push_input(e);
    }

    ActionButton *glass, *primary, *text, *nav, *selected, *disabled, *disabled_primary, *listen;
};

TEST_F(X11ButtonLook, PlatesAtRest)
{
    // Plates are probed 6 units in and 4 down from their corner, away from the centred underline
    // and the focus ring 2 units in.
    Image img = frame("rest");
    expect_near(probe(img, {106, 104}), ChapterDesign::SURFACE, "glass plate");
    expect_near(probe(img, {106, 194}), ChapterDesign::PAPER.darkened(0.10f), "primary plate at rest");
    expect_near(probe(img, {106, 284}), Color::hex("#0d1416"), "text treatment has no plate");
    expect_near(probe(img, {106, 374}), Color::hex("#0d1416"), "nav treatment has no plate");
    expect_near(probe(img, {426, 374}), ChapterDesign::SURFACE, "unknown treatment draws as glass");
    expect_near(probe(img, {426, 284}), ChapterDesign::PAPER.darkened(0.10f), "disabled primary stays dark paper");
    // The selected button shows its full-strength underline with no pointer over it.
    expect_accent_line(img, 530, 100 + 52 - 5, "selected underline");
    // Same height as the selected underline, y 147, at the middle of the glass button: 100 + 220 /
    // 2 = 210.
    expect_no_accent_line(img, 210, 100 + 52 - 5, "no underline at rest");
}

TEST_F(X11ButtonLook, HoverLightsThePlateAndUnderline)
{
    move_pointer({210, 126});
    run_for(0.5);
    EXPECT_GT(glass->hover_amount, 0.99f);
    Image img = frame("hover");
    // The expected colour uses the measured hover amount, since the fade may stop just short of 1.
    expect_near(probe(img, {106, 104}), ChapterDesign::SURFACE.lightened(0.03f * glass->hover_amount), "hovered plate");
    expect_accent_line(img, 210, 100 + 52 - 5, "hover underline");
    // The disabled button never lights up.
    move_pointer({530, 216});
    // The pointer now rests on the centre of the disabled button (420 + 110, 190 + 26). The amount
    // must be exactly 0, so even the start of a fade would fail.
    run_for(0.5);
    EXPECT_EQ(disabled->hover_amount, 0.0f);
}

TEST_F(X11ButtonLook, PressSinksThePlateByOneUnit)
{
    move_pointer({210, 216});
    // The hover settles before the press, which is why the plate below is expected in full paper
    // and not in the darkened resting shade.
    run_for(0.3);
    InputEvent press;
    press.kind = InputKind::MouseButton;
    press.button = MouseButton::Left;
    press.pressed = true;
    press.position = {210, 216};
    app->push_input(press);
    // No release is sent, so the button is still held down when the frame is captured.
    step(2);
    EXPECT_EQ(primary->press_amount, 1.0f);
    Image img = frame("pressed");
    // The plate's top edge moved from y 190 to 191; the hovered plate is full paper.
    expect_near(probe(img, {106, 190}), Color::hex("#0d1416"), "above the sunk plate");
    expect_near(probe(img, {106, 192}), ChapterDesign::PAPER, "sunk active plate");
}

TEST_F(X11ButtonLook, KeyboardShowsTheFocusRingAndPointerHidesIt)
{
    text->grab_focus();
    InputEvent key;
    key.kind = InputKind::Key;
    key.key = Key::Down;
    key.pressed = true;
    app->push_input(key);
    run_for(0.5);
    // The Down key leaves the focus on this button, so the ring is looked for here and not on a
    // neighbour.
    EXPECT_TRUE(text->keyboard_focus);
    EXPECT_GT(text->hover_amount, 0.99f) << "keyboard focus lights the button";
    Image img = frame("keyboard");
    // The ring's thin left side may fall across two pixel columns, so the brighter one counts. Row
    // 306 is the button's middle, 280 + 26.
    float ring = std::max(probe(img, {102, 306}).r, probe(img, {103, 306}).r);
    EXPECT_GT(ring, 0.6f) << "focus ring, 2 units in";

    // This point is clear of all eight buttons, which end at x 640 and y 422, so no hover can keep
    // the light on.
    move_pointer({900, 600});
    run_for(0.5);
    EXPECT_FALSE(text->keyboard_focus);
    EXPECT_LT(text->hover_amount, 0.01f);
    Image after = frame("pointer-after-keyboard");
    EXPECT_LT(std::max(probe(after, {102, 306}).r, probe(after, {103, 306}).r), 0.2f) << "no ring after pointer input";
}

} // namespace
} // namespace qm
