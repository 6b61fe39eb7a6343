// The splash: logo choice and opacity over time, the fitted logo box, `finished` once at
// 4.0 s counted from the first drawn frame, and the timing without logos.
#include "screens/splash.h"

#include "engine/draw/canvas.h"
#include "engine/draw/texture.h"
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

std::shared_ptr<Texture> tiny_logo() { return Texture::from_pixels(2, 1, std::vector<std::uint8_t>(8, 255)); }

struct OpacityCase {
    double at_s;
    int logo;
    float opacity;
};

TEST(Splash, LogoAndOpacityFollowTheTwoFades)
{
    const OpacityCase cases[] = {
        {0.0, 0, 0.0f},         {0.2, 0, 0.5f}, {0.4, 0, 1.0f},     {0.55, 0, 1.0f}, {1.0, 0, 1.0f},
        {1.6, 0, 1.0f},         {1.8, 0, 0.5f}, {1.99, 0, 0.0f},    {2.0, 1, 0.0f},  {2.2, 1, 0.5f},
        {2.25, 1, 0.68359375f}, {3.0, 1, 1.0f}, {3.9, 1, 0.15625f}, {4.0, 1, 0.0f},  {4.2, 1, 0.0f},
    };
    for (const OpacityCase& c : cases) {
        SCOPED_TRACE(c.at_s);
        EXPECT_EQ(Splash::logo_index(c.at_s), c.logo);
        EXPECT_NEAR(Splash::logo_opacity(c.at_s), c.opacity, 2e-3f);
    }
}

TEST(Splash, LogoFitsSeventyPercentOfTheAreaAndIsCentred)
{
    struct Case {
        Vec2 logo;
        Rect2 expected;
    };
    const Case cases[] = {
        {Vec2(1000, 500), Rect2(192, 136, 896, 448)}, // the width limits
        {Vec2(500, 1000), Rect2(514, 108, 252, 504)}, // the height limits
        {Vec2(64, 36), Rect2(192, 108, 896, 504)},    // a small logo grows
    };
    for (const Case& c : cases) {
        Rect2 got = Splash::logo_rect(c.logo, Rect2(0, 0, 1280, 720));
        EXPECT_NEAR(got.x(), c.expected.x(), 0.01f);
        EXPECT_NEAR(got.y(), c.expected.y(), 0.01f);
        EXPECT_NEAR(got.w(), c.expected.w(), 0.01f);
        EXPECT_NEAR(got.h(), c.expected.h(), 0.01f);
    }
}

// Runs frames of the tree in the frame order: advance, then draw.
struct SplashRun {
    SceneTree tree;
    Canvas canvas;
    Splash* splash = nullptr;
    int finished = 0;

    explicit SplashRun(std::unique_ptr<Splash> s)
    {
        splash = tree.root().add_child(std::move(s));
        splash->finished.connect([this] { ++finished; });
    }
    void frame(double dt)
    {
        tree.advance(dt);
        canvas.begin_frame(1280, 720);
        tree.draw(canvas);
    }
};

TEST(Splash, TimeStartsAtTheFirstDrawnFrameAndTheFirstStepIsClamped)
{
    SplashRun run(std::make_unique<Splash>(tiny_logo(), tiny_logo()));
    run.tree.advance(2.0); // start-up work before anything was drawn
    EXPECT_EQ(run.splash->elapsed, 0.0);
    run.frame(0.0); // the first drawn frame
    run.frame(1.5); // a slow first step counts as one short frame
    EXPECT_NEAR(run.splash->elapsed, Splash::FIRST_STEP_MAX_S, 1e-9);
    run.frame(0.5);
    EXPECT_NEAR(run.splash->elapsed, Splash::FIRST_STEP_MAX_S + 0.5, 1e-9);
}

TEST(Splash, FinishedIsSentOnceAtFourSecondsWithOrWithoutLogos)
{
    std::shared_ptr<Texture> none;
    struct Case {
        const char* what;
        std::shared_ptr<Texture> studio, game;
    };
    const Case cases[] = {
        {"both logos", tiny_logo(), tiny_logo()},
        {"no logos", none, Texture::empty()},
        {"only the game logo", Texture::empty(), tiny_logo()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SplashRun run(std::make_unique<Splash>(c.studio, c.game));
        run.frame(0.0);
        const double step = 1.0 / 60;
        while (run.splash->elapsed + step < Splash::DURATION_S - 1e-9) {
            run.frame(step);
        }
        EXPECT_EQ(run.finished, 0);
        EXPECT_FALSE(run.splash->completed);
        run.frame(step);
        run.frame(step);
        EXPECT_EQ(run.finished, 1);
        EXPECT_TRUE(run.splash->completed);
        for (int i = 0; i < 30; ++i)
            run.frame(step);
        EXPECT_EQ(run.finished, 1);
    }
}

TEST(Splash, DrawsBlackThenTheVisibleLogoAndOnlyBlackAfterTheEnd)
{
    struct Case {
        double at_s;
        bool studio_present;
        int expected_calls; // the black fill, plus the logo when it shows
    };
    const Case cases[] = {
        {1.0, true, 2}, {1.0, false, 1}, // a missing logo is skipped
        {2.0, true, 1},                  // fully faded between the logos
        {3.0, true, 2}, {4.5, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at_s);
        Splash splash(c.studio_present ? tiny_logo() : nullptr, tiny_logo());
        splash.elapsed = c.at_s;
        Canvas canvas;
        canvas.begin_frame(1280, 720);
        splash.draw(canvas);
        EXPECT_EQ(canvas.stats().draw_calls, c.expected_calls);
    }
}

TEST(Splash, LogosAreDecodedAfterTheFirstFrameWhenTheyAreNeeded)
{
    std::vector<std::string> asked;
    auto splash = std::make_unique<Splash>([&](const std::string& path) {
        asked.push_back(path);
        return tiny_logo();
    });
    SplashRun run(std::move(splash));
    run.tree.advance(0.5);
    EXPECT_TRUE(asked.empty()); // nothing before the first frame
    run.frame(0.0);
    EXPECT_TRUE(asked.empty()); // the first frame shows no logo yet
    run.frame(1.0 / 60);
    EXPECT_EQ(asked, std::vector<std::string>{Splash::STUDIO_LOGO});
    while (run.splash->elapsed + 1.0 / 60 < Splash::GAME_LOGO_LOAD_S)
        run.frame(1.0 / 60);
    EXPECT_EQ(asked.size(), 1u);
    run.frame(1.0 / 60);
    run.frame(1.0 / 60);
    EXPECT_EQ(asked, (std::vector<std::string>{Splash::STUDIO_LOGO, Splash::GAME_LOGO}));
    while (!run.splash->completed)
        run.frame(1.0 / 60);
    EXPECT_EQ(asked.size(), 2u); // each once
}

TEST(Splash, TakesThePointerSoNothingBelowCanBePressedAndDrawsLogosSmoothly)
{
    Splash splash(nullptr, nullptr);
    EXPECT_EQ(splash.mouse_filter(), MouseFilter::Stop);
    EXPECT_EQ(splash.filter_mode(), FilterMode::Linear); // not the host's nearest filtering
    EXPECT_EQ(splash.size(), Vec2(1280, 720));
}

} // namespace
} // namespace qm
