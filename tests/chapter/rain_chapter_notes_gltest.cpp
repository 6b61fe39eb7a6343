// The journal drawn through GL at 1280×720 and 1920×1080: each tab empty, and full (a late
// chapter with every note and the log at its largest) scrolled to the top and to the end;
// each frame captured, the bar shown only over a list taller than its area, and the long
// list drawn in few calls.
#include "support/host_fixture.h"
#include "support/opening_pass.h"

#include "chapter/rain_chapter.h"
#include "chapter/rain_notes_fixture.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/scroll_box.h"
#include "ui/chapter_design.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::near;
using testing_support::Rgb;

Rgb rgb_of(Color c) { return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)}; }

class JournalView : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void open_chapter(bool late)
    {
        auto [w, h] = GetParam();
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        testing_support::pass_opening(*host->rain, [this] { step(); });
        if (late) {
            notes_fixture::write_every_note(rain().model);
            notes_fixture::fill_full_log(rain().model);
            rain().model.save();
        }
    }
    void open_tab(const char* tab)
    {
        rain().notes_tab = tab;
        rain().show("notes");
        step(3);
        ASSERT_NE(rain().notes_scroll(), nullptr);
    }
    RainChapter& rain() { return *host->rain; }
    std::string tag(const std::string& what) const
    {
        return "notes-" + what + "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }
    void few_draw_calls() { EXPECT_LE(app->last_stats().gl_draw_calls, 100); }

    // Some pixel of the bar's grabber at its top or bottom end shows the accent colour.
    bool grabber_shown(const Image& image, bool at_end)
    {
        ScrollBox* s = rain().notes_scroll();
        float x = NOTES_W - ScrollBox::BAR_WIDTH * 0.5f;
        for (float y : {2.0f, 8.0f, 14.0f}) {
            Vec2 p = s->to_viewport(Vec2(x, at_end ? s->size().y - y : y));
            if (near(testing_support::rgb(image.pixel(int(p.x), int(p.y))), rgb_of(ChapterDesign::ACCENT), 60))
                return true;
        }
        return false;
    }
    static constexpr float NOTES_W = RainChapter::NOTES_AREA.size.x;
};

TEST_P(JournalView, EmptyTabs)
{
    open_chapter(false);
    for (const char* tab : {"clues", "actions", "hints"}) {
        SCOPED_TRACE(tab);
        open_tab(tab);
        Image image = capture(tag(std::string(tab) + "-empty"));
        few_draw_calls();
        EXPECT_FALSE(rain().notes_scroll()->is_bar_visible());
        EXPECT_FALSE(grabber_shown(image, false));
    }
}

TEST_P(JournalView, FullTabsAtTheTopAndTheEnd)
{
    open_chapter(true);
    for (const char* tab : {"clues", "actions", "hints"}) {
        SCOPED_TRACE(tab);
        open_tab(tab);
        ScrollBox* scroll = rain().notes_scroll();
        ASSERT_TRUE(scroll->is_bar_visible());
        Image top = capture(tag(std::string(tab) + "-full-top"));
        few_draw_calls();
        EXPECT_TRUE(grabber_shown(top, false));

        scroll->set_scroll_offset(scroll->max_scroll());
        step(2);
        Image end = capture(tag(std::string(tab) + "-full-end"));
        few_draw_calls();
        EXPECT_TRUE(grabber_shown(end, true));
        EXPECT_FALSE(grabber_shown(end, false));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, JournalView, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
