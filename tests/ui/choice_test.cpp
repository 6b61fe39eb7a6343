// The capsule's look rules: plate and caption colour by kind and state, then the disabled,
// hover and focus modifiers.
#include "support/host_fixture.h"

#include "ui/choice.h"

namespace qm {
namespace {

using testing_support::HostFixture;

// Adds capsules to the host's overlay, sets their state fields directly and reads the colours back
// through plate_color and text_color, so the rules are checked without looking at pixels. Hover is
// the exception: it comes from pointer motion pushed through the app. The capsules share one
// rectangle, so a test that makes several queues each for deletion or keeps the pointer elsewhere.
constexpr Color NONE = colors::TRANSPARENT;
constexpr Color LIGHT = Color::hex("#ecebe7");
constexpr Color DARK = Color::hex("#3d4140");

class ChoiceTest : public HostFixture {
protected:
    void SetUp() override { open({"--ui-qa"}, true); }
    Choice* make(const char* kind)
    {
        auto* c = host->overlay->add<Choice>("分辨率", kind);
        c->set_rect(Rect2(400, 300, 392, 48));
        return c;
    }
    void move_pointer(Vec2 viewport)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = viewport;
        app->push_input(e);
        // The motion is only queued until a frame runs, so hover is current only after this step.
        step();
    }
};

TEST_F(ChoiceTest, PlateAndTextByKindAndState)
{
    struct Row {
        const char* kind;
        bool active, opened;
        Color plate, text;
    };
    // An inactive segment has no plate, opened or not. An item follows active alone. The rest
    // follow opened alone, so an active dropdown that is closed stays light.
    const Row rows[] = {
        {"segment", false, false, NONE, Color::hex("#a5acab")},
        {"segment", false, true, NONE, Color::hex("#a5acab")}, // the first rule wins
        {"item", true, false, Color::hex("#515654"), LIGHT},
        {"item", true, true, Color::hex("#515654"), LIGHT},
        {"item", false, false, LIGHT, DARK},
        {"item", false, true, LIGHT, DARK},
        {"dropdown", false, true, Color::hex("#686e6b"), LIGHT},
        {"segment", true, true, Color::hex("#686e6b"), LIGHT},
        {"dropdown", false, false, LIGHT, DARK},
        {"dropdown", true, false, LIGHT, DARK},
        {"segment", true, false, LIGHT, DARK},
    };
    for (const Row& r : rows) {
        Choice* c = make(r.kind);
        c->active = r.active;
        c->opened = r.opened;
        EXPECT_EQ(c->plate_color(), r.plate) << r.kind << " active " << r.active << " opened " << r.opened;
        EXPECT_EQ(c->text_color(), r.text) << r.kind << " active " << r.active << " opened " << r.opened;
        c->queue_free();
    }
}

TEST_F(ChoiceTest, DisabledFadesThePlateAndGreysTheText)
{
    for (const char* kind : {"dropdown", "item"}) {
        Choice* c = make(kind);
        c->set_disabled(true);
        EXPECT_EQ(c->text_color(), Color::hex("#8b9490")) << kind;
        EXPECT_FLOAT_EQ(c->plate_color().a, 0.2f) << kind;
        // Only alpha fades: putting 0.2 back to 1 gives the base plate again, which is opaque for
        // both kinds here.
        EXPECT_EQ(c->plate_color().with_alpha(1), c->base_plate()) << kind;
        c->grab_focus();
        // Focus and hover are now both on, and either would lighten an enabled capsule.
        move_pointer(c->to_viewport(Vec2(20, 20)));
        EXPECT_FLOAT_EQ(c->plate_color().a, 0.2f) << "never lightened while disabled";
        c->queue_free();
        step();
    }
}

TEST_F(ChoiceTest, HoverOrFocusLightensThePlate)
{
    Choice* c = make("dropdown");
    EXPECT_EQ(c->plate_color(), LIGHT);
    move_pointer(c->to_viewport(Vec2(20, 20)));
    ASSERT_TRUE(c->is_hovered());
    EXPECT_EQ(c->plate_color(), LIGHT.lightened(0.06f));
    // Hover has to end first, so that focus alone accounts for the next lightening.
    move_pointer(Vec2(2, 2));
    EXPECT_EQ(c->plate_color(), LIGHT);
    c->grab_focus();
    EXPECT_EQ(c->plate_color(), LIGHT.lightened(0.06f));
    // A segment with no plate stays without one.
    Choice* quiet = make("segment");
    quiet->grab_focus();
    EXPECT_EQ(quiet->plate_color(), NONE);
}

TEST_F(ChoiceTest, CarriesThePointerMetadataAndTakesFocus)
{
    Choice* c = make("item");
    EXPECT_EQ(c->meta_as<std::string>("cursor_kind"), "select");
    EXPECT_EQ(c->pointer_shape(), PointerShape::PointingHand);
    EXPECT_EQ(c->focus_mode(), FocusMode::All);
    // Built without arguments and outside the tree, to read the defaults.
    Choice plain;
    EXPECT_EQ(plain.kind, "dropdown");
    EXPECT_FALSE(plain.active);
    EXPECT_FALSE(plain.opened);
}

} // namespace
} // namespace qm
