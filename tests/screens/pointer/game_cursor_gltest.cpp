// The drawn pointer on screen: the enlarged ring over a standard button, the magnifier and
// caption over a hotspot, nothing with the preference off, and its size following the canvas
// scale; checked by probe pixels (and written as PNGs when QM_CAPTURE_DIR names a folder).
#include "support/host_fixture.h"

#include "engine/draw/image.h"
#include "screens/pointer/game_cursor.h"
#include "ui/object_hit.h"

#include <cmath>
#include <cstdlib>
#include <vector>
#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

const Color GROUND = Color::hex("#10181b");

Color probe(const Image& image, Vec2 at)
{
    std::uint32_t p = image.pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    return Color::rgba8(static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF),
                        static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
}

void expect_near(Color got, Color want, const std::string& what, float tol = 6.0f / 255.0f)
{
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

// Brightest red in a square of `half` pixels around `at` (strokes cover pixels only partly).
float brightest(const Image& image, Vec2 at, int half = 1)
{
    float best = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx)
            best = std::max(best, probe(image, at + Vec2(static_cast<float>(dx), static_cast<float>(dy))).r);
    return best;
}

int light_pixels(const Image& image, Rect2 area)
{
    int n = 0;
    for (int y = static_cast<int>(area.top()); y < static_cast<int>(area.bottom()); ++y)
        for (int x = static_cast<int>(area.left()); x < static_cast<int>(area.right()); ++x)
            if (probe(image, {static_cast<float>(x), static_cast<float>(y)}).r > 0.7f)
                ++n;
    return n;
}

class CursorLook : public HostFixture {
protected:
    void SetUp() override
    {
        open();
        app->push_system(SystemEvent::FocusIn);
        host->world->hide();
        host->clear(host->overlay);
        host->page = "room";
        host->block(host->overlay, Rect2(0, 0, 1280, 720), GROUND);
        host->button(host->overlay, "继续游戏", Rect2(200, 200, 220, 52), [] {});
        auto hit = std::make_unique<ObjectHit>();
        hit->set_rect(Rect2(700, 200, 200, 150));
        hit->outline = {{0, 0}, {200, 0}, {200, 150}, {0, 150}};
        hit->caption = "查看唱机";
        hit->kind = "inspect";
        host->overlay->add_child(std::move(hit));
        step(2);
    }

    Image frame(const char* name)
    {
        step(1);
        return capture(std::string("cursor-") + name);
    }

    void rest_at(Vec2 to)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = to;
        app->push_input(e);
        run_for(0.6);
    }
};

TEST_F(CursorLook, RingOverAButton)
{
    rest_at({310, 150}); // the open ground above the button: the small idle ring
    Image idle = frame("idle");
    expect_near(probe(idle, {310, 150}), GameCursor::IDLE_COLOR, "dot at rest");
    EXPECT_GT(brightest(idle, {315, 150}), 0.35f) << "ring of radius 5";
    EXPECT_LT(brightest(idle, {323, 150}), 0.15f) << "nothing at radius 13";
    EXPECT_GT(brightest(idle, {305.5f, 150}, 0), 0.3f) << "left tick";

    rest_at({310, 226});
    Image over = frame("button");
    EXPECT_EQ(host->game_cursor->mode, "select");
    expect_near(probe(over, {310, 226}), GameCursor::ACTIVE_COLOR, "dot over the button");
    EXPECT_GT(brightest(over, {323, 226}), 0.45f) << "enlarged ring, right";
    EXPECT_GT(brightest(over, {310, 239}), 0.45f) << "enlarged ring, below";
}

TEST_F(CursorLook, MagnifierAndCaptionOverAHotspot)
{
    rest_at({800, 275});
    Image img = frame("hotspot");
    EXPECT_EQ(host->game_cursor->mode, "inspect");
    EXPECT_EQ(host->game_cursor->caption, "查看唱机");
    expect_near(probe(img, {800, 275}), GameCursor::ACTIVE_COLOR, "dot");
    EXPECT_GT(brightest(img, {791, 273}), 0.6f) << "lens, left";
    EXPECT_GT(brightest(img, {798, 266}), 0.6f) << "lens, top";
    EXPECT_GT(brightest(img, {806.5f, 281.5f}), 0.6f) << "handle";
    EXPECT_LT(brightest(img, {813, 275}), 0.2f) << "no trailing ring with the magnifier";
    // The caption beside it, baseline at (824, 305).
    EXPECT_GT(light_pixels(img, Rect2(824, 286, 80, 20)), 30);
    EXPECT_EQ(light_pixels(img, Rect2(824, 320, 80, 20)), 0);
}

TEST_F(CursorLook, NothingDrawnWithThePreferenceOff)
{
    host->preferences->custom_cursor = false;
    rest_at({800, 275});
    Image img = frame("off");
    expect_near(probe(img, {800, 275}), GROUND, "no dot", 0.08f);
    EXPECT_EQ(light_pixels(img, Rect2(780, 255, 140, 60)), 0);
    EXPECT_TRUE(app->system_pointer_visible());
}

TEST_F(CursorLook, SizeFollowsTheCanvasScale)
{
    app->set_render_size(1920, 1080);
    tree->set_viewport_size(Vec2(1920, 1080));
    step(2);
    ASSERT_NEAR(host->root->scale().x, 1.5f, 1e-4);
    // The hotspot's centre in viewport pixels; the magnifier's lens is 7 × 1.5 across.
    rest_at({1200, 412.5f});
    Image img = frame("scaled");
    EXPECT_EQ(host->game_cursor->mode, "inspect");
    expect_near(probe(img, {1200, 412.5f}), GameCursor::ACTIVE_COLOR, "dot");
    EXPECT_GT(brightest(img, {1200 - 3 - 10.5f, 412.5f - 3}), 0.6f) << "lens, left";
    EXPECT_GT(brightest(img, {1200 + 10, 412.5f + 10}), 0.6f) << "handle";
}

// The brightest red on the ring of `radius` around `at`, in the direction `angle` (y down).
float on_ring(const Image& image, Vec2 at, float radius, float angle)
{
    return brightest(image, at + Vec2(std::cos(angle), std::sin(angle)) * radius);
}

TEST_F(CursorLook, EveryModesFigure)
{
    host->preferences->reduced_motion = true; // the ring sits on the point
    struct Row {
        const char* mode;
        // Angles (radians, y down) where the radius-13 ring must show and must not.
        std::vector<float> lit, dark;
        Vec2 cross_probe; // offset from the point that must be lit (zero: none)
    };
    const float pi = 3.14159265f;
    const Row rows[] = {
        {"select", {0, pi / 2, pi, 4.5f}, {5.44f}, {}},
        {"drag", {0, pi / 2, pi}, {5.44f}, {}},
        {"grab", {-pi / 2, pi / 2, -pi / 2 + 0.5f}, {0, pi, pi / 4}, {}},
        {"record", {0, pi / 2, pi, -pi / 2, 5.44f}, {}, {}},
        {"take", {}, {0, pi / 2, pi, -pi / 2}, {6, 0}},
        {"inspect", {}, {pi / 2, pi}, {-2, -9}},
    };
    std::vector<Control*> spots;
    float x = 80;
    for (const auto& r : rows) {
        auto* c = host->overlay->add<Control>();
        c->set_rect(Rect2(x, 450, 120, 120));
        c->set_meta("cursor_kind", std::string(r.mode));
        spots.push_back(c);
        x += 170;
    }
    step();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        Vec2 at = spots[i]->position() + Vec2(60, 60);
        rest_at(at);
        Image img = frame(r.mode);
        ASSERT_EQ(host->game_cursor->mode, r.mode);
        for (float a : r.lit)
            EXPECT_GT(on_ring(img, at, 13, a), 0.4f) << r.mode << " lit at " << a;
        for (float a : r.dark)
            EXPECT_LT(on_ring(img, at, 13, a), 0.15f) << r.mode << " dark at " << a;
        if (r.cross_probe != Vec2()) {
            EXPECT_GT(brightest(img, at + r.cross_probe), 0.6f) << r.mode;
        }
        if (std::string(r.mode) == "record") {
            Color ring = probe(img, at + Vec2(13, 0));
            EXPECT_GT(ring.r - ring.g, 0.12f) << "the record colour is warm";
        }
    }
}

TEST_F(CursorLook, RotatingArcTurnsWithTheClock)
{
    auto* rings = host->overlay->add<Control>();
    rings->set_rect(Rect2(500, 450, 160, 160));
    rings->set_meta("cursor_kind", std::string("rotate"));
    step();
    const Vec2 at{580, 530};
    rest_at(at);
    // The 4.7-rad arc leaves a gap of about 1.58 rad that moves on at 0.6 rad/s.
    auto gap_centre = [&](const Image& img) {
        // The circular mean of the dark samples.
        Vec2 sum;
        for (int k = 0; k < 64; ++k) {
            float a = 2 * 3.14159265f * static_cast<float>(k) / 64;
            if (on_ring(img, at, 13, a) < 0.15f)
                sum = sum + Vec2(std::cos(a), std::sin(a));
        }
        return std::atan2(sum.y, sum.x);
    };
    Image first = frame("rotate-a");
    float start = static_cast<float>(0.6 * host->game_cursor->clock);
    float expected = std::fmod(start + 4.7f + (2 * 3.14159265f - 4.7f) / 2, 2 * 3.14159265f);
    float got = gap_centre(first);
    float diff = std::fabs(std::remainder(got - expected, 2 * 3.14159265f));
    EXPECT_LT(diff, 0.6f) << "gap at " << got << ", expected near " << expected;
    run_for(1.0);
    Image later = frame("rotate-b");
    float moved = std::remainder(gap_centre(later) - got, 2 * 3.14159265f);
    EXPECT_NEAR(moved, 0.6f, 0.3f);
}

// A 1280×720 render buffer stretched over a 4:3 window: the root's scale differs per axis,
// and the pointer's ring is still a circle on the screen, not an ellipse.
TEST_F(CursorLook, RingsStayRoundUnderAnUnevenStretch)
{
    host->preferences->reduced_motion = true; // the ring sits on the point
    auto* spot = host->overlay->add<Control>();
    spot->set_rect(Rect2(500, 300, 200, 200));
    spot->set_meta("cursor_kind", std::string("record"));
    app->set_window_size(1280, 960);
    step(2);
    ASSERT_NEAR(host->root->scale().x, 1.0f, 1e-4);
    ASSERT_NEAR(host->root->scale().y, 0.75f, 1e-4);
    const Vec2 at = host->root->to_viewport(Vec2(600, 400));
    rest_at(at);
    step();
    ASSERT_EQ(host->game_cursor->mode, "record");
    Image shown = *app->capture_window(); // the stretched picture, as on the screen
    if (const char* dir = std::getenv("QM_CAPTURE_DIR"))
        shown.save_png(std::string(dir) + "/cursor-uneven.png");
    const Vec2 centre = app->stretch_transform().apply(at);
    // Radius 13 design units, one design unit being one window pixel here.
    const float pi = 3.14159265f;
    for (float a : {0.0f, pi / 2, pi, -pi / 2, pi / 4, 3 * pi / 4})
        EXPECT_GT(on_ring(shown, centre, 13, a), 0.4f) << "on the circle at " << a;
    for (float a : {pi / 2, -pi / 2})
        EXPECT_LT(on_ring(shown, centre, 17.3f, a), 0.15f) << "no ellipse drawn out at " << a;
}

TEST_F(CursorLook, ClickPulseRing)
{
    host->preferences->reduced_motion = true;
    const Vec2 at{640, 620};
    rest_at(at);
    Image before = frame("no-pulse");
    InputEvent press;
    press.kind = InputKind::MouseButton;
    press.button = MouseButton::Left;
    press.pressed = true;
    press.position = at;
    press.button_mask = MOUSE_MASK_LEFT;
    app->push_input(press);
    step();
    // Drawn in the frame after the press, with pulse ≈ 0.09: radius ≈ 8, faint.
    Image pulse = frame("pulse");
    float r = 7.0f + 12.0f * host->game_cursor->pulse;
    EXPECT_LT(on_ring(before, at, r, 3.14159265f / 2), GROUND.r + 0.03f);
    EXPECT_GT(on_ring(pulse, at, r, 3.14159265f / 2), GROUND.r + 0.06f);
}

} // namespace
} // namespace qm
