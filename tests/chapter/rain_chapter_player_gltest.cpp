// The turntable view drawn through GL at 1280×720 and 1920×1080: the first record, the
// second with the speed lever focused from the keyboard (its accent outline drawn), and
// the joined sides; each frame captured, in few draw calls.
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include "chapter/rain_chapter.h"
#include "chapter/rain_speed.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/chapter_design.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::near;
using testing_support::rgb;
using testing_support::Rgb;

// Each test goes through open_player, which opens the host at the size given by GetParam, starts
// the chapter and rebuilds the turntable for chosen flags and a chosen record. The test then
// captures the frame, checks its draw calls and looks for a control among the overlay's direct
// children.
class PlayerView : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void open_player(const std::vector<const char*>& flags, int record)
    {
        auto [w, h] = GetParam();
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        // The lessons done: their cards would dim and hold back the deck.
        testing_support::finish_lessons(rain());
        step(3);
        for (const char* f : flags)
            rain().model.mark(f);
        // Flags and record are set before show, because the view is built from what they hold at
        // that moment.
        rain().selected_record = record;
        rain().show("player");
        step(3);
    }
    RainChapter& rain() { return *host->rain; }
    // Part of each capture's name, such as 1280x720, so the two sizes don't write over each other.
    std::string size_tag() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }

    RainSpeed* lever() const
    {
        for (const auto& child : host->overlay->children())
            if (auto* l = dynamic_cast<RainSpeed*>(child.get()))
                return l;
        return nullptr;
    }
    // Only the press is queued; the step lets the app take it from the queue, so its effect can be
    // read on return.
    void key(Key k)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        app->push_input(e);
        step();
    }
    void few_draw_calls() { EXPECT_LE(app->last_stats().gl_draw_calls, 100); }
};

TEST_P(PlayerView, TheFirstRecord)
{
    open_player({"lifted", "parcel"}, 0);
    capture("player-first-" + size_tag());
    few_draw_calls();
    EXPECT_EQ(lever(), nullptr);
}

TEST_P(PlayerView, TheSecondRecordWithTheLeverFocusedByKeyboard)
{
    open_player({"lifted", "parcel", "repaired", "low", "high"}, 2);
    RainSpeed* l = lever();
    ASSERT_NE(l, nullptr);
    Image before = capture("player-second-unfocused-" + size_tag());
    l->grab_focus();
    key(Key::Right);
    // One press moves the lever by 5, so two take it from 0 to 10.
    key(Key::Right);
    step();
    ASSERT_TRUE(l->has_focus());
    EXPECT_EQ(rain().model.speed, 10);
    Image image = capture("player-second-lever-focused-" + size_tag());
    few_draw_calls();
    // The outline's top edge, midway along: the accent colour, not there before.
    Vec2 top(RainSpeed::FOCUS_OUTLINE.position.x + RainSpeed::FOCUS_OUTLINE.size.x / 2,
             RainSpeed::FOCUS_OUTLINE.position.y + 0.5f);
    Color accent = ChapterDesign::ACCENT;
    // Channels run from 0 to 1; adding 0.5 before the cut to int rounds them, so 0.5 gives 128.
    Rgb expected{int(accent.r * 255 + 0.5f), int(accent.g * 255 + 0.5f), int(accent.b * 255 + 0.5f)};
    EXPECT_TRUE(near(at(image, l, top), expected, 40));
    // Both pictures are read at the same point, which ties the colour to the focus and not to the
    // lever's own paint.
    EXPECT_FALSE(near(at(before, l, top), expected, 40));
}

TEST_P(PlayerView, TheJoinedSides)
{
    open_player({"lifted", "parcel", "repaired", "low", "high", "joined"}, 2);
    rain().model.speed = 65;
    rain().model.record_offset = 2;
    // The view already stands, so it is built again to show the speed and start just set.
    rain().show("player");
    step(3);
    capture("player-joined-" + size_tag());
    few_draw_calls();
    // Stays false when the button is absent, so a missing button fails just as a hidden one does.
    bool entry = false;
    for (const auto& child : host->overlay->children())
        if (auto* b = dynamic_cast<ActionButton*>(child.get()); b && b->text() == "沿着脚步进入回忆")
            entry = b->is_visible_in_tree();
    EXPECT_TRUE(entry);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlayerView, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             // GoogleTest takes letters, digits and underscores in these names,
                             // hence the x between the numbers.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
