// The host's builders and page system, headless: treatments, the page frame, close_page.
#include "support/host_fixture.h"

#include "models/campaign/state_model.h"
#include "chapter/rain_chapter.h"
#include "engine/io/user_dir.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/chapter_design.h"

namespace qm {
namespace {

using testing_support::HostFixture;

// Only the last test runs a step of its own. The others read the host right after the call, so
// what they check has to be done before the builder or close_page returns.
class PagesTest : public HostFixture {
protected:
    void SetUp() override { open({"--ui-qa"}, true); }
};

// The parent, the position and the caption together decide the look. The same caption is "nav" in
// the HUD and "text" on the overlay, and the HUD rows at 474 and 475 lie on either side of a
// change from "nav" to "glass". Captions are matched exactly: a trailing space turns "text" into
// "glass".
TEST_F(PagesTest, TreatmentTable)
{
    struct Row {
        bool in_hud;
        const char* text;
        float x;
        const char* treatment;
    };
    const Row rows[] = {
        {true, "返回", 100, "nav"},        {true, "返回", 474, "nav"},
        {true, "拆开包裹", 475, "glass"},  {false, "返回", 100, "text"},
        {false, "回到门口", 900, "text"},  {false, "收起提示", 0, "text"},
        {false, "拆开包裹", 0, "primary"}, {false, "沿着旋律想起", 0, "primary"},
        {false, "继续游戏", 0, "glass"},   {false, "返回 ", 0, "glass"},
    };
    for (const auto& r : rows) {
        Control* parent = r.in_hud ? host->hud : host->overlay;
        ActionButton* b = host->button(parent, r.text, Rect2(r.x, 600, 120, 48), [] {});
        EXPECT_EQ(b->treatment, r.treatment) << r.text << " at " << r.x;
    }
}

// The states pile up on one button, so each step shows which rule wins over those already set:
// "primary" beats disabled, disabled beats selected, and selected or a slight hover beats the
// plain text colour. The order of the steps matters, because the button stays selected and
// disabled to the end.
TEST_F(PagesTest, CaptionColourOrder)
{
    ActionButton* b = host->button(host->overlay, "继续游戏", Rect2(0, 0, 200, 48), [] {});
    EXPECT_EQ(b->caption_color(), ChapterDesign::TEXT);
    b->hover_amount = 0.05f; // accent between 0.02 and 0.1, underline not yet
    EXPECT_EQ(b->caption_color(), ChapterDesign::ACCENT);
    b->hover_amount = 0;
    b->selected = true;
    EXPECT_EQ(b->caption_color(), ChapterDesign::ACCENT);
    b->set_disabled(true);
    EXPECT_EQ(b->caption_color(), ChapterDesign::MUTED);
    b->treatment = "primary";
    EXPECT_EQ(b->caption_color(), ChapterDesign::PAPER_INK); // even when disabled
    b->treatment = "listen";
    EXPECT_EQ(b->caption_color(), ChapterDesign::MUTED);
}

TEST_F(PagesTest, BeginPageBuildsTheFrameInOrder)
{
    long long serial = host->page_serial;
    Control* page = host->begin_page("notebook", "笔记本");
    EXPECT_EQ(page, host->overlay);
    EXPECT_EQ(host->page, "notebook");
    // Each page raises the serial by one, which lets work left over from an earlier page be told
    // apart.
    EXPECT_EQ(host->page_serial, serial + 1);
    EXPECT_FALSE(host->hud->is_visible());
    ASSERT_EQ(host->overlay->child_count(), 8u);
    auto* shade = dynamic_cast<ColorRect*>(host->overlay->child(0));
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->mouse_filter(), MouseFilter::Stop);
    // Right after the frosted pane: the rain on the room's window, frosted again over the kept backdrop.
    EXPECT_EQ(host->overlay->child(2)->name(), "FrostedStreaks");
    EXPECT_EQ(host->overlay->child(2)->rect(), host->overlay->child(1)->rect());
    EXPECT_EQ(host->overlay->child(3)->name(), "PageArt");
    EXPECT_TRUE(host->page_art);
    auto* title = dynamic_cast<Label*>(host->overlay->child(5));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "笔记本");
    Control* guide = host->overlay->find_child("PageGuide");
    ASSERT_TRUE(guide) << "made even with an empty subtitle";
    EXPECT_TRUE(guide->has_meta("guide_anchor"));
    auto* back = dynamic_cast<ActionButton*>(host->overlay->child(7));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "返回");
    EXPECT_EQ(back->treatment, "text");

    // This page gets no guide although a subtitle is passed. The count of seven also shows that
    // the first page's children were cleared, not added to.
    host->begin_page("repair", "修复台", "不会出现");
    EXPECT_EQ(host->overlay->find_child("PageGuide"), nullptr);
    EXPECT_EQ(host->overlay->child_count(), 7u);
}

TEST_F(PagesTest, CloseStartedCampaignPageReturnsToTheRoomAndSaves)
{
    host->started = true;
    // The saved room and the current location differ on purpose, so the result shows which one
    // wins: closing copies the location into last_room and then saves.
    host->state->last_room = "counter";
    host->begin_page("ledger", "账本");
    // A page that sets the room before it returns (the close of day's "counter") keeps it.
    host->location = "archive";
    long long serial = host->page_serial;
    host->close_page();
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "archive");
    EXPECT_EQ(host->state->last_room, "archive");
    EXPECT_EQ(host->page_serial, serial + 1);
    EXPECT_EQ(host->overlay->child_count(), 0u);
    // A fresh model reads the room back from disk, apart from the host's own state.
    StateModel saved;
    saved.save_path = "qa_campaign.json";
    ASSERT_TRUE(saved.load_game());
    EXPECT_EQ(saved.last_room, "archive");
}

// No game is marked as started here, so closing leads to the title instead of the room.
TEST_F(PagesTest, CloseWithoutAGameShowsTheTitle)
{
    host->begin_page("credits", "制作与许可");
    host->close_page();
    EXPECT_EQ(host->page, "title");
}

TEST_F(PagesTest, CloseDuringLockedAnimationsDoesNothing)
{
    host->started = true;
    host->begin_page("memory", "回忆");
    host->installing_core = true;
    host->close_page();
    EXPECT_EQ(host->page, "memory");
    // Cleared before the other flag is set, so the second half rests on filing_record alone.
    host->installing_core = false;
    host->filing_record = true;
    host->close_page();
    EXPECT_EQ(host->page, "memory");
}

// The page name decides the way back: options and credits return to the view the chapter last
// showed, while the notebook goes to the room even though that view was the shelf. The name is
// assigned directly, as close_page needs no built page for this.
TEST_F(PagesTest, CloseInTheChapterReturnsToItsViewOrRoom)
{
    host->rain = std::make_unique<RainChapter>(*host);
    host->rain->start(true);
    host->rain->show("shelf");
    for (const char* from : {"settings", "credits"}) {
        host->page = from;
        host->close_page();
        EXPECT_EQ(host->page, "rain_shelf") << from;
    }
    host->page = "notebook";
    host->close_page();
    EXPECT_EQ(host->page, "rain_room");
    host->rain_active = false;
}

TEST_F(PagesTest, DeferredLayoutIsDroppedWhenAnotherPageFollows)
{
    // Bounds 100 units wider than the canvas on either side, from -100 to 1380, so a pinned
    // control visibly moves off its base.
    host->content_bounds = Rect2(-100, 0, 1480, 720);
    host->begin_page("ledger", "账本");
    Control* back = host->overlay->child(7);
    // Follows in the same frame, while the ledger's layout pass is still waiting and its controls
    // have already been replaced. That pass must not touch them.
    host->begin_page("journal", "调查记录");
    Control* second_back = host->overlay->child(7);
    step();
    EXPECT_NE(back, second_back);
    // The journal's own pass ran: the back button is pinned to the right edge.
    EXPECT_FLOAT_EQ(second_back->position().x, 1090 + 100);
}

} // namespace
} // namespace qm
