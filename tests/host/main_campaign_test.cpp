// The host's campaign side, headless: the room while a chapter runs, the lab's answers to
// the back request, a pause and a close, and the window backdrop reading the open lab.
#include "campaign/puzzle_lab.h"
#include "campaign/shop_campaign.h"
#include "chapter/rain_chapter.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"
#include "ui/adaptive_frame.h"

namespace qm {
namespace {

using testing_support::HostFixture;

class MainCampaignTest : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
        host->new_game();
        step();
    }
    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }
    // The lab on the mechanism `index` (its gate opened through the model's rules).
    void open_lab(int index)
    {
        host->state->mark("parcel");
        for (int i = 0; i < index; ++i)
            host->state->complete_puzzle(i);
        host->open_puzzle(index);
        ASSERT_NE(lab(), nullptr);
        step();
    }
};

TEST_F(MainCampaignTest, WhileAChapterRunsTheRoomIsTheChaptersOwn)
{
    host->rain = std::make_unique<RainChapter>(*host);
    host->rain->start(true);
    host->rain->show("shelf");
    host->refresh_room();
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_EQ(host->spots->child_count(), 0u);
    host->rain_active = false;
}

TEST_F(MainCampaignTest, TheWindowBackdropTakesTheOpenLabsStageColour)
{
    auto* backdrop = dynamic_cast<AdaptiveFrame*>(host->find_child("AdaptiveFrame", false));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->tint(), Color::hex("#142127"));
    open_lab(2);
    EXPECT_EQ(backdrop->tint(), Color::hex("#162a31"));
    // Not from a metadata key: a stage written there changes nothing.
    lab()->set_meta("stage", 4.0);
    EXPECT_EQ(backdrop->tint(), Color::hex("#162a31"));
}

TEST_F(MainCampaignTest, TheBackRequestInTheLabPausesItAndLeavesItOnceSolved)
{
    open_lab(1);
    app->push_system(SystemEvent::GoBack);
    step();
    ASSERT_NE(lab(), nullptr);
    EXPECT_TRUE(lab()->confirm_exit) << "the pause overlay";
    app->push_system(SystemEvent::GoBack);
    step();
    ASSERT_NE(lab(), nullptr);
    EXPECT_FALSE(lab()->confirm_exit);
    lab()->win("好了");
    app->push_system(SystemEvent::GoBack);
    step();
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(lab(), nullptr);
}

TEST_F(MainCampaignTest, APauseSuspendsTheLabAndKeepsItOpen)
{
    open_lab(0);
    lab()->m.muted = true;
    app->push_system(SystemEvent::Pause);
    step();
    ASSERT_NE(lab(), nullptr);
    EXPECT_EQ(host->page, "mechanism");
    EXPECT_EQ(lab()->message, PuzzleLab::SUSPENDED);
    EXPECT_TRUE(lab()->confirm_exit);
    StateModel saved;
    saved.save_path = host->state->save_path;
    ASSERT_TRUE(saved.load_game());
    EXPECT_TRUE(saved.muted) << "the lab saved its mute";
}

} // namespace
} // namespace qm
