// The opening film through the real GL renderer: each shot framed at two window sizes and
// captured, the caption on one line on every supported aspect, the label mark's angle, the
// veil's strength, the toolbar's icons, one render target per size and the handoff to the
// room, captured 0.3 s and 1 s after the finish.
#include "chapter/screens/opening_sequence.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_icon_button.h"
#include "chapter/screens/opening_paint.h"
#include "engine/render/gl_renderer.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "pixel/pixel_picture.h"
#include "pixel/pixel_target.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::near;
using testing_support::Rgb;
using testing_support::rgb;

class Film : public HostFixture {
protected:
    // A new game at w × h, its film just shown.
    void start(int w = 1280, int h = 720)
    {
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        step();
        ASSERT_NE(film(), nullptr);
    }
    RainChapter& rain() { return *host->rain; }
    OpeningSequence* film() { return dynamic_cast<OpeningSequence*>(rain().opening.get()); }
    std::string size_name() const
    {
        return std::to_string(app->render_width()) + "x" + std::to_string(app->render_height());
    }
    // The film held on `shot` at `seconds`, drawn.
    void hold(int shot, double seconds)
    {
        film()->set_capture_mode(true);
        film()->hold(shot, seconds);
        step(2);
    }
    // The viewport pixel of a design point of the room as the camera frames it now.
    Vec2 room_point(Vec2 design)
    {
        OpeningSequence* f = film();
        Vec2 target = f->camera()->transform().apply(design);
        Vec2 local = f->previous_bounds().position + target * 2.0f;
        return f->to_viewport(local);
    }
    Rgb pixel(const Image& image, Vec2 viewport)
    {
        return rgb(image.pixel(static_cast<int>(viewport.x), static_cast<int>(viewport.y)));
    }
};

// ---- the shots at two sizes ------------------------------------------------------------------

class FilmAtSize : public Film, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FilmAtSize, EveryShotFramesItsPartOfTheRoomUnderTheBarsWithItsLine)
{
    auto [w, h] = GetParam();
    start(w, h);
    // The first frame: black, with no caption yet.
    Image first = capture("opening-" + size_name() + "-start");
    EXPECT_TRUE(near(rgb(first.pixel(w / 2, h / 2)), {5, 10, 14}, 2));

    const char* names[] = {"window", "turntable", "bell", "parcel-edge", "room"};
    for (int shot = 0; shot < OpeningSequence::SHOTS; ++shot) {
        SCOPED_TRACE(shot);
        hold(shot, 3.5);
        Image image = capture("opening-" + size_name() + "-shot" + std::to_string(shot) + "-" + names[shot]);
        OpeningSequence* f = film();
        EXPECT_EQ(f->subtitle()->text(), std::string(OpeningSequence::LINES[static_cast<std::size_t>(shot)]));
        EXPECT_EQ(f->subtitle()->line_count(), 1);
        EXPECT_GT(f->subtitle()->modulate().a, 0.99f);
        // The shot's centre stands in the middle of the visible area.
        Vec2 centre = room_point(OpeningSequence::CENTERS[static_cast<std::size_t>(shot)]);
        EXPECT_NEAR(centre.x, w / 2.0f, 3.0f * w / 1280.0f);
        EXPECT_NEAR(centre.y, h / 2.0f, 3.0f * h / 720.0f);
        // The letterbox bars: the top row and the bottom bar are night, the middle is the room.
        EXPECT_TRUE(near(rgb(image.pixel(w / 2, 2)), {5, 10, 14}, 2));
        EXPECT_TRUE(near(rgb(image.pixel(8, h - 8)), {5, 10, 14}, 2));
        Rgb middle = rgb(image.pixel(w / 2, h / 2));
        EXPECT_GT(middle.r + middle.g + middle.b, 40) << "the room shows in the middle";
    }

    // The turntable shot early and late: the mark still turning, then at rest.
    hold(1, 0.5);
    capture("opening-" + size_name() + "-shot1-0.5s");
    hold(1, 5.0);
    capture("opening-" + size_name() + "-shot1-5s");

    // Paused: the 65 % veil with its two buttons; then an armed skip.
    hold(2, 3.5);
    film()->set_capture_mode(false);
    film()->toggle_pause();
    step(2);
    Image paused = capture("opening-" + size_name() + "-paused");
    EXPECT_TRUE(film()->resume_button()->is_visible());
    EXPECT_TRUE(film()->title_button()->is_visible());
    film()->toggle_pause();
    film()->request_skip();
    step(2);
    capture("opening-" + size_name() + "-skip-armed");
    EXPECT_TRUE(film()->skip_armed());

    // Confirmed: the bars withdraw over the handoff, then the room takes over.
    film()->request_skip();
    run_for(0.6);
    capture("opening-" + size_name() + "-handoff");
    EXPECT_TRUE(film()->ending());
    for (int i = 0; i < 120 && rain().view != "room"; ++i)
        step();
    ASSERT_EQ(rain().view, "room");
    run_for(0.3);
    capture("opening-" + size_name() + "-room-0.3s");
    run_for(0.7);
    capture("opening-" + size_name() + "-room-1s");
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, FilmAtSize, testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}));

// ---- captions on every aspect ------------------------------------------------------------------

class FilmAspect : public Film, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FilmAspect, EveryLineStaysOnOneLineInsideTheVisibleArea)
{
    auto [w, h] = GetParam();
    start(w, h);
    Rect2 b = host->content_bounds;
    for (int shot = 0; shot < OpeningSequence::SHOTS; ++shot) {
        SCOPED_TRACE(shot);
        hold(shot, 3.5);
        Label* caption = film()->subtitle();
        EXPECT_EQ(caption->line_count(), 1);
        EXPECT_LE(caption->text_width(), caption->size().x);
        Rect2 box = caption->rect();
        EXPECT_TRUE(box.left() >= b.left() && box.right() <= b.right() && box.top() >= b.top() &&
                    box.bottom() <= b.bottom())
            << "inside the visible area";
        EXPECT_LE(OpeningSequence::LINES[static_cast<std::size_t>(shot)].size(), 14u * 3) << "at most 14 characters";
        if (shot == 0)
            capture("opening-" + size_name() + "-shot0");
    }
}

INSTANTIATE_TEST_SUITE_P(ThreeAspects, FilmAspect,
                         testing::Values(std::pair{1440, 1080}, std::pair{2340, 1080}, std::pair{1920, 1080}));

// ---- the mark, the veil, the targets -----------------------------------------------------------

TEST_F(Film, TheLabelMarkTurnsOnTheTurntableShotAndRestsUnderReducedMotion)
{
    start();
    // The mark's dot: its colour under the shot's veil.
    Color veil = OpeningPaint::VEIL;
    Color dot = OpeningPaint::MARK_DOT;
    float a = OpeningPaint::VEIL_ALPHA;
    Rgb expected{static_cast<int>(std::lround((dot.r * (1 - a) + veil.r * a) * 255)),
                 static_cast<int>(std::lround((dot.g * (1 - a) + veil.g * a) * 255)),
                 static_cast<int>(std::lround((dot.b * (1 - a) + veil.b * a) * 255))};
    Vec2 early = OpeningPaint::mark_dot(OpeningPaint::mark_angle(1.0));
    Vec2 rest = OpeningPaint::mark_dot(OpeningPaint::mark_angle(OpeningPaint::MARK_REST_S));

    hold(1, 1.0);
    Image turning = capture("opening-mark-1s");
    EXPECT_TRUE(near(pixel(turning, room_point(early)), expected, 14)) << "the dot a second in";
    EXPECT_FALSE(near(pixel(turning, room_point(rest)), expected, 14));

    host->preferences->reduced_motion = true;
    hold(1, 0.1);
    Image held = capture("opening-mark-reduced");
    EXPECT_TRUE(near(pixel(held, room_point(rest)), expected, 14)) << "at rest from the first frame";
    EXPECT_FALSE(near(pixel(held, room_point(early)), expected, 14));
    host->preferences->reduced_motion = false;

    // No mark on the other shots: the dot's resting place shows the label.
    hold(4, 3.5);
    Image room = capture("opening-mark-none");
    EXPECT_FALSE(near(pixel(room, room_point(rest)), expected, 14));
}

TEST_F(Film, TheLastShotsVeilDarkensTheRoomBySixteenPercent)
{
    start();
    testing_support::finish_lessons(rain()); // no lesson card dims the room it is compared with
    hold(4, 3.5);
    Image veiled = capture("opening-veil-last-shot");
    const Vec2 points[] = {Vec2(500, 500), Vec2(1000, 300), Vec2(300, 200), Vec2(760, 520)};
    std::vector<Vec2> at;
    for (Vec2 p : points)
        at.push_back(room_point(p));
    film()->set_capture_mode(false);
    film()->request_skip();
    film()->request_skip();
    for (int i = 0; i < 200 && rain().view != "room"; ++i)
        step();
    run_for(0.05); // before the room's labels come in
    Image room = capture("opening-veil-room");
    Color veil = OpeningPaint::VEIL;
    float a = OpeningPaint::LAST_SHOT_VEIL_ALPHA;
    for (Vec2 p : at) {
        Rgb bare = pixel(room, p), under = pixel(veiled, p);
        Rgb expected{static_cast<int>(std::lround(bare.r * (1 - a) + veil.r * 255 * a)),
                     static_cast<int>(std::lround(bare.g * (1 - a) + veil.g * 255 * a)),
                     static_cast<int>(std::lround(bare.b * (1 - a) + veil.b * 255 * a))};
        EXPECT_TRUE(near(under, expected, 3))
            << p.x << "," << p.y << ": " << under.r << " " << under.g << " " << under.b << " for " << expected.r << " "
            << expected.g << " " << expected.b;
    }
}

TEST_F(Film, OneTargetPerSizeAndFewDrawCalls)
{
    start();
    auto& renderer = static_cast<GlRenderer&>(app->renderer());
    step(2);
    int created = renderer.targets_created();
    for (int i = 0; i < 90; ++i) {
        step();
        EXPECT_EQ(app->last_stats().targets_allocated, 0) << "frame " << i;
        EXPECT_LE(app->last_stats().gl_draw_calls, 100) << "frame " << i;
    }
    EXPECT_EQ(renderer.targets_created(), created);
    // A new size makes one target of the new size, once.
    app->set_window_size(1920, 1080);
    app->set_render_size(1920, 1080);
    step(3);
    app->set_window_size(1440, 1080);
    app->set_render_size(1440, 1080);
    step(3);
    EXPECT_EQ(film()->viewport()->target_width(), 640);
    EXPECT_EQ(film()->viewport()->target_height(), 480);
    int after = renderer.targets_created();
    EXPECT_LE(after - created, 2) << "at most one per new size";
    for (int i = 0; i < 30; ++i) {
        step();
        EXPECT_EQ(app->last_stats().targets_allocated, 0);
        EXPECT_LE(app->last_stats().gl_draw_calls, 100);
    }
    EXPECT_EQ(renderer.targets_created(), after);
    EXPECT_EQ(film()->viewport()->effective_filter(), FilterMode::Nearest);
    EXPECT_EQ(film()->picture()->effective_filter(), FilterMode::Nearest);
    EXPECT_EQ(film()->subtitle()->effective_filter(), FilterMode::Linear);
}

} // namespace
} // namespace qm
