// The switch's plate, border, track and knob by state.
#include "support/host_fixture.h"

#include "ui/switch.h"

namespace qm {
namespace {

using testing_support::HostFixture;

// Places switches 300 by 38 on the host's overlay and checks the geometry and colours they report,
// then how their value and look react to activation, the pointer and focus. Colours are read from
// the switch itself, not from a drawn picture.
class SwitchTest : public HostFixture {
protected:
    void SetUp() override { open({"--ui-qa"}, true); }
};

TEST_F(SwitchTest, TrackAndKnobFollowTheValue)
{
    struct Row {
        bool on;
        Color track;
        float knob_x; // from the right edge
    };
    // The knob sits 10 in from one end of the track, which spans 242 to 280. On puts it at 300 -
    // 30 = 270, off at 300 - 48 = 252.
    const Row rows[] = {{true, Color::hex("#d3ad73"), 20 + 10}, {false, Color::hex("#5d6a68"), 20 + 38 - 10}};
    for (const Row& r : rows) {
        auto* s = host->overlay->add<Switch>("垂直同步", r.on);
        s->set_rect(Rect2(100, 100, 300, 38));
        EXPECT_EQ(s->is_on(), r.on);
        EXPECT_EQ(s->track_color(), r.track);
        // Centred in the height: (38 - 20) / 2 = 9.
        EXPECT_EQ(s->track_rect(), Rect2(300 - 20 - 38, 9, 38, 20));
        EXPECT_FLOAT_EQ(s->knob_center().x, 300 - r.knob_x);
        EXPECT_FLOAT_EQ(s->knob_center().y, 19);
    }
}

TEST_F(SwitchTest, ToggleFlipsAndReportsTheNewValue)
{
    auto* s = host->overlay->add<Switch>("静音模式", false);
    s->set_rect(Rect2(100, 100, 300, 38));
    std::vector<bool> seen;
    s->toggled.connect(*s, [&](bool on) { seen.push_back(on); });
    s->activate();
    s->activate();
    // The signal carries the value after the flip, so starting from off the first report is true.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s->is_on());
    EXPECT_EQ(s->track_color(), Color::hex("#5d6a68"));
}

TEST_F(SwitchTest, HoverAndFocusChangePlateAndBorder)
{
    auto* s = host->overlay->add<Switch>("减少动态", false);
    s->set_rect(Rect2(100, 100, 300, 38));
    EXPECT_EQ(s->plate_color(), Color::hex("#263b3e").with_alpha(0.88f));
    EXPECT_EQ(s->border_color(), Color::hex("#738786").with_alpha(0.3f));
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = s->to_viewport(Vec2(50, 19));
    app->push_input(e);
    // Hover changes only once a frame has handled the queued motion.
    step();
    EXPECT_EQ(s->plate_color(), Color::hex("#354a4b").with_alpha(0.95f));
    s->grab_focus();
    EXPECT_EQ(s->border_color(), Color::hex("#d3ad73"));
    EXPECT_EQ(s->meta_as<std::string>("cursor_kind"), "select");
    EXPECT_EQ(s->pointer_shape(), PointerShape::PointingHand);
}

} // namespace
} // namespace qm
