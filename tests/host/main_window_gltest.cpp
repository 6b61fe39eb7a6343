// The host in a real window: the title names the game and its version. Under Xvfb this
// also runs on the X11 driver (tests named X11*).
#include "support/host_fixture.h"

namespace qm {
namespace {

using testing_support::HostFixture;

class X11HostWindow : public HostFixture {};

TEST_F(X11HostWindow, TitleNamesTheGameAndItsVersion)
{
    open({"--ui-qa"});
    ASSERT_TRUE(app->has_display());
    EXPECT_EQ(app->title(), "砚灯纪 Quillmarrow v0.7.2");
    run_for(0.2);
    EXPECT_FALSE(app->quit_requested());
}

} // namespace
} // namespace qm
