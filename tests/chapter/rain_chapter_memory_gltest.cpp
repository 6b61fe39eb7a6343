// The second half of the chapter drawn through GL at 1280×720 and 1920×1080: the walk with
// its hint markers and sound assist, the door before and after the hand was seen, the
// inside, the bell in its three cases, the filing with a kept memory and the ending with
// the tag's front and back; each frame captured, in few draw calls, the view's own
// controls between the heading band and the bar.
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/climax_saves.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

constexpr float HEADING_BAND_END = 140.0f; // design units: heading, breadcrumb, guide above

const std::vector<const char*> JOINED = {"lifted", "parcel", "second", "repaired", "joined"};

class LateViews : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void open_view(const std::string& view, std::vector<const char*> more, bool hints = false)
    {
        unsetenv("QMR_DECISION_URL");
        auto [w, h] = GetParam();
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->preferences->interaction_hints = hints;
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        // The view as it is drawn, without a lesson card's dimming over it.
        testing_support::finish_lessons(rain());
        step(3);
        std::vector<const char*> flags = JOINED;
        flags.insert(flags.end(), more.begin(), more.end());
        for (const char* f : flags)
            rain().model.mark(f);
        rain().show(view);
        step(3);
        ASSERT_EQ(rain().view, view);
    }
    RainChapter& rain() { return *host->rain; }
    std::string size_tag() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
    void keep_memory(int choice)
    {
        rain().model.climax = test::climax_at("choose");
        rain().model.climax.keep(choice);
        rain().model.save();
    }

    void few_draw_calls() { EXPECT_LE(app->last_stats().gl_draw_calls, 100); }

    // The view's own buttons and hotspots lie between the heading band and the bar's
    // buttons (the ending's row stands in the bar).
    void controls_clear_of_the_bands()
    {
        int checked = 0;
        for (const auto& child : host->overlay->children()) {
            auto* b = dynamic_cast<Button*>(child.get());
            if (!b || child->is_queued_for_free() || b->rect().y() >= RainChapter::BAR_Y || b->text() == "返回")
                continue;
            ++checked;
            EXPECT_GE(b->rect().top(), HEADING_BAND_END) << b->text();
            EXPECT_LE(b->rect().bottom(), RainChapter::BAR_Y) << b->text();
            EXPECT_LE(b->rect().right(), 1280.0f) << b->text();
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_P(LateViews, TheWalkWithHintsAndAssist)
{
    open_view("memory", {"route_heard"}, true);
    rain().model.assist = true;
    rain().model.route_step = 1;
    rain().route_preview = 1;
    rain().show("memory");
    step(3);
    capture("memory-walk-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(LateViews, TheDoorBeforeTheHand)
{
    open_view("memory", {"door"});
    capture("memory-door-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(LateViews, TheDoorAfterTheHand)
{
    open_view("memory", {"door", "memory_hand"}, true);
    rain().model.npc_last = "yield";
    rain().show("memory");
    step(3);
    capture("memory-door-hand-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(LateViews, Inside)
{
    open_view("memory", {"door", "memory_hand", "memory_exchange"});
    capture("memory-inside-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(LateViews, TheBellInItsThreeCases)
{
    open_view("bell", {});
    capture("bell-tied-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
    for (const char* f : {"door", "memory_exchange", "returned"})
        rain().model.mark(f);
    rain().show("bell");
    step(3);
    capture("bell-ribbon-" + size_tag());
    few_draw_calls();
    rain().model.mark("tag");
    rain().show("bell");
    step(3);
    capture("bell-tag-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(LateViews, TheFilingWithAKeptMemory)
{
    open_view("room", {"door", "memory_exchange", "returned", "tag"});
    keep_memory(1);
    rain().show("file");
    step(3);
    ASSERT_EQ(rain().view, "file");
    capture("file-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(LateViews, TheEndingFrontAndBack)
{
    open_view("room", {"door", "memory_exchange", "returned", "tag", "filed"});
    keep_memory(2);
    rain().show("ending");
    step(3);
    capture("ending-front-" + size_tag());
    few_draw_calls();
    rain().tag_back = true;
    rain().show("ending");
    step(3);
    capture("ending-back-" + size_tag());
    few_draw_calls();
}

INSTANTIATE_TEST_SUITE_P(Sizes, LateViews, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
