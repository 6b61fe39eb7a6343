// Escape and the back request where a page transition must or must not play: the cancel
// key goes through the door, the back request does not.
#include "support/host_fixture.h"

#include "ui/carry.h"

namespace qm {
namespace {

using testing_support::HostFixture;

class HostKeysDrawn : public HostFixture {
protected:
    void escape()
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = Key::Escape;
        e.pressed = true;
        app->push_input(e);
        step();
    }
};

TEST_F(HostKeysDrawn, EscapeOpensTheCampaignsOptionsWithATransitionAndBackClosesThemWithout)
{
    open();
    ASSERT_TRUE(host->has_display());
    host->new_game();
    run_for(1.0);
    ASSERT_EQ(host->page, "room");
    ASSERT_FALSE(host->carry->busy);

    escape();
    EXPECT_EQ(host->page, "settings");
    EXPECT_TRUE(host->carry->busy) << "Escape passes through the door";
    run_for(1.0);
    ASSERT_FALSE(host->carry->busy);

    app->push_system(SystemEvent::GoBack);
    step();
    EXPECT_EQ(host->page, "room");
    EXPECT_FALSE(host->carry->busy) << "the back request closes the page at once";

    app->push_system(SystemEvent::GoBack);
    step();
    EXPECT_EQ(host->page, "settings");
    EXPECT_FALSE(host->carry->busy) << "and opens the options at once";
}

// While the transition runs, Escape waits.
TEST_F(HostKeysDrawn, DuringATransitionEscapeDoesNothing)
{
    open();
    ASSERT_TRUE(host->has_display());
    host->new_game();
    run_for(1.0);
    escape();
    ASSERT_TRUE(host->carry->busy);
    escape();
    EXPECT_EQ(host->page, "settings") << "the second Escape waited for the transition";
}

} // namespace
} // namespace qm
