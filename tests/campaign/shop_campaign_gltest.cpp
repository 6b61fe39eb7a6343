// The shop's rooms drawn by a real host through GL: each room at four window shapes with
// its HUD pinned inside the window, a hovered hotspot's glow, the reward toast mid-slide and
// at rest, and the lab's backdrop. With QM_CAPTURE_DIR set every frame is saved.
#include "campaign/shop_campaign.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/puzzle_lab.h"
#include "screens/title/vinyl_menu.h"
#include "ui/action_button.h"
#include "ui/carry.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"
#include "ui/object_hit.h"

#include <algorithm>
#include <string>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;
using testing_support::near;
using testing_support::Rgb;
using testing_support::rgb;

// The button and its mask are filled in for a mouse press alone; a touch keeps the defaults. The
// mask describes the state after the event, so it holds the left bit on the press and is 0 on the
// release.
InputEvent press_event(InputKind kind, Vec2 at, bool down)
{
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.pressed = down;
    if (kind == InputKind::MouseButton) {
        e.button = MouseButton::Left;
        e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    }
    return e;
}

InputEvent motion(Vec2 at)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    return e;
}

class ShopFrames : public HostFixture {
protected:
    // Brings a real host to a given stage and room without playing there: a new game is started
    // through the title, then its state is overwritten. The ASSERT inside returns from this helper
    // alone, so a caller goes on to its next line even when no display was found.
    void enter(int width, int height, Stage stage, const std::string& room, bool still = false)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        // Still: no parallax drift, so two frames can be compared pixel by pixel.
        host->preferences->reduced_motion = still;
        host->show_title();
        step();
        host->new_game();
        // The assignment below replaces the whole state, save path included. The host's own path
        // is kept aside and put back, so later saves go where the new game's would.
        std::string path = host->state->save_path;
        *host->state = reach(stage);
        host->state->save_path = path;
        host->location = room;
        // The stage and the room are both in place before the page is closed, so what is shown
        // from here on belongs to them and not to the new game's opening.
        host->close_page();
        // Parked before the settling steps rather than after, so that a glow left by an earlier
        // pointer position has those 24 steps to fade.
        park_pointer();
        step(24); // the parallax near rest, the layout pass done
    }
    // The pointer where it covers nothing: above the shelves.
    void park_pointer() { app->push_input(motion(host->root->to_viewport(Vec2(640, 30)))); }

    // Looks through the direct children of the hotspot layer for an exact caption and gives the
    // first match, or null when the room has no such spot. The layer owns the result, so tests
    // look a spot up again after a page has closed rather than keep the pointer.
    ObjectHit* spot(const std::string& caption) const
    {
        for (const auto& c : host->spots->children())
            if (auto* hit = dynamic_cast<ObjectHit*>(c.get()); hit && hit->caption == caption)
                return hit;
        return nullptr;
    }

    // Every control of a layer lies inside the window.
    void expect_inside_window(const Control* layer, const std::string& what)
    {
        // Both rectangles are in window pixels. The half pixel allowed on each side below takes up
        // the rounding of scaled layouts; more than that is a control really cut by the window's
        // edge.
        Rect2 window(Vec2(), host->viewport_size());
        // Direct children are measured, not what is nested in them.
        for (const auto& c : layer->children()) {
            Rect2 r = c->global_rect();
            EXPECT_TRUE(r.left() >= -0.5f && r.top() >= -0.5f && r.right() <= window.right() + 0.5f &&
                        r.bottom() <= window.bottom() + 0.5f)
                << what << ": " << c->name() << " at " << r.x() << "," << r.y() << " " << r.w() << "×" << r.h();
        }
    }
};

TEST_F(ShopFrames, EachRoomAtFourWindowShapesKeepsItsHudInsideTheWindow)
{
    // Two 16:9 windows at different scales, one much wider and one narrower (4:3), so spare room
    // appears once at the sides and once above or below.
    const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}};
    for (auto [w, h] : sizes) {
        for (const char* room : {"counter", "workbench", "archive"}) {
            SCOPED_TRACE(std::string(room) + " " + std::to_string(w) + "x" + std::to_string(h));
            enter(w, h, Stage::BackDoor, room);
            Image shot = capture("shop-" + std::string(room) + "-" + std::to_string(w) + "x" + std::to_string(h));
            expect_inside_window(host->hud, "HUD");
            // The band's top rule is brass, at the band's top edge, right across the window.
            Control* band = nullptr;
            // Several trims share the name HudTrim, so the band is told apart by its width: at
            // least the 1280 units of the design. The objective pane, 477 wide, fails this test.
            for (const auto& c : host->hud->children())
                if (c->name() == "HudTrim" && c->rect().w() > 1280 - 1)
                    band = c.get();
            ASSERT_NE(band, nullptr);
            // The width is compared in window pixels. At 2560x1080 the scale is 1080 / 720 = 1.5,
            // so the band must be about 1707 units wide, not 1280, to reach both sides.
            EXPECT_NEAR(band->global_rect().w(), float(w), 1.0f);
            EXPECT_NEAR(band->global_rect().bottom(), float(h), 1.0f);
            // Half a unit down is inside the first unit of the band, where the rule is; a deeper
            // probe would read the glass below it.
            Rgb rule = at(shot, band, Vec2(band->size().x * 0.5f, 0.5f));
            EXPECT_GT(rule.r, rule.b + 12) << "warm rule";
            // Called by hand so that the next enter opens a new host at another size. The
            // framework calls it once more when the test ends, so it has to bear being called
            // twice.
            TearDown();
        }
    }
}

TEST_F(ShopFrames, AHoveredHotspotGlowsAlongItsOutline)
{
    struct Case {
        int w, h;
        const char* room;
        const char* caption;
    };
    // One window at the design's own scale and one at 1.5 with room to spare at the sides, so an
    // error in mapping the outline to pixels would show in the second.
    for (const Case& c : {Case{1280, 720, "counter", "柜台木板"}, Case{2560, 1080, "archive", "后室升降机"}}) {
        SCOPED_TRACE(c.caption);
        // Opened still: the pixel comparison below holds only if nothing but the glow changes
        // between the two captures.
        enter(c.w, c.h, Stage::BackDoor, c.room, true);
        ObjectHit* hit = spot(c.caption);
        ASSERT_NE(hit, nullptr);
        std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        Image before = capture("shop-" + std::string(c.room) + "-rest-" + size);
        // A motion without a press is enough to light the spot. The glow eases in over the
        // following steps, which is why its amount is checked after 20 of them and against 0.9
        // rather than 1.
        app->push_input(motion(hit->to_viewport(hit->center_point())));
        step(20);
        Image lit = capture("shop-" + std::string(c.room) + "-hover-" + size);
        EXPECT_GT(hit->amount, 0.9f);
        // Along the left edge of the outline, the brightest pixel gains the gold glow.
        Vec2 edge = hit->to_viewport(hit->outline[0] + Vec2(0, 60));
        int gained = 0;
        // The edge rarely falls on a whole pixel once scaled, and the cast to int cuts the
        // fraction off, so seven pixels across it are compared and the best gain counts. Starting
        // from 0 means a pixel that got darker adds nothing.
        for (int dx = -3; dx <= 3; ++dx) {
            Rgb a = rgb(before.pixel(int(edge.x) + dx, int(edge.y)));
            Rgb b = rgb(lit.pixel(int(edge.x) + dx, int(edge.y)));
            gained = std::max(gained, b.r - a.r);
        }
        EXPECT_GT(gained, 40);
        expect_inside_window(host->hud, "HUD");
        TearDown();
    }
}

TEST_F(ShopFrames, TheToastSlidesInUnderTheObjectivePaneAndRestsThere)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1080}}) {
        for (int index : {0, 3}) {
            SCOPED_TRACE(index);
            enter(w, h, Stage::BackDoor, "counter");
            // The reward is raised directly, without the deed that earns it, so the toast can be
            // caught at a known step of its slide.
            host->shop->reward(index);
            std::string name = "shop-toast-" + std::to_string(index) + "-" + std::to_string(w) + "x" +
                               std::to_string(h);
            step(8);
            capture(name + "-sliding");
            Control* pane = host->shop->reward_pane.get();
            ASSERT_NE(pane, nullptr);
            // The card is what slides, inside the pane: its own x is above 0 on the way in and
            // must be exactly 0 at rest, so the slide has to end on its target and not merely come
            // close.
            Control* card = pane->child(0);
            EXPECT_GT(card->position().x, 0.0f);
            step(50);
            Image rest = capture(name + "-rest");
            EXPECT_EQ(card->position().x, 0.0f);
            expect_inside_window(host->reward_layer, "toast");
            // It stays under the objective pane, its right edge 4 units inside the pane's.
            Control* objective_pane = nullptr;
            // The objective pane is another HudTrim, known here by its design width of 477 units.
            // If that width changes, this search has to change with it.
            for (const auto& c : host->hud->children())
                if (c->name() == "HudTrim" && c->size().x == 477)
                    objective_pane = c.get();
            ASSERT_NE(objective_pane, nullptr);
            // Global rectangles are in window pixels while the 4 units belong to the design, so
            // they are scaled first: 4 pixels at 1280x720, 6 at 2560x1080.
            float unit = host->root->scale().x;
            EXPECT_NEAR(pane->global_rect().right(), objective_pane->global_rect().right() - 4 * unit, 1.0f);
            EXPECT_GT(pane->global_rect().top(), objective_pane->global_rect().bottom());
            // Dark glass inside, a brass edge on the left side.
            Rgb glass = at(rest, card, Vec2(200, 80));
            // The three channels together stay under 150, so they average below 50 of 255. The
            // brass probe below is then judged against this same glass, not against a fixed
            // colour.
            EXPECT_LT(glass.r + glass.g + glass.b, 150);
            Rgb edge = at(rest, card, Vec2(0.5f, card->size().y * 0.5f));
            EXPECT_GT(edge.r, glass.r + 40);
            TearDown();
        }
    }
}

TEST_F(ShopFrames, TheLabPaintsItsStageColourOverTheWholeWindow)
{
    enter(2560, 1080, Stage::Parcel, "counter");
    host->shop->open_puzzle(0);
    step(5);
    Image shot = capture("shop-lab-0-2560x1080");
    auto* lab = dynamic_cast<PuzzleLab*>(host->puzzle_lab.get());
    ASSERT_NE(lab, nullptr);
    // A pixel near the left border at half height. A 16:9 stage is 1920 wide in this window and
    // leaves 640 over, so if it is centred this pixel lies well outside it and shows whether the
    // colour reaches past the stage.
    Rgb stage = rgb(shot.pixel(5, 540));
    Rgb expected{0x26, 0x29, 0x22};
    EXPECT_TRUE(near(stage, expected, 6)) << stage.r << "," << stage.g << "," << stage.b;
    expect_inside_window(lab->ui, "lab");
}

// A player's own path in the normal profile: "继续游戏" on the title enters the saved room;
// hotspots answer a mouse and a touch; a room button walks with the room transition.
TEST_F(ShopFrames, ContinueEntersTheSavedRoomAndTheRoomButtonsWalkWithTheRoomTransition)
{
    {
        // A separate model writes the save before the host opens, because the title decides from
        // what is on disk whether it can continue. The braces end that model's life before the
        // host's own begins.
        StateModel saved = reach(Stage::Floor);
        saved.last_room = "archive";
        ASSERT_TRUE(saved.save_game());
    }
    open({}, false, 1280, 720);
    ASSERT_TRUE(host->has_display());
    host->show_title();
    step(3);
    auto* menu = dynamic_cast<VinylMenu*>(host->menu.get());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->can_continue);
    // Entry 1 is the continue entry; can_continue was asserted first, so a missing save fails
    // there and not as a puzzling page name further down.
    menu->select(1);
    menu->activate();
    step();
    ASSERT_EQ(host->page, "room");
    EXPECT_FALSE(host->rain_active);
    EXPECT_EQ(host->location, "archive");
    EXPECT_EQ(host->message_label->text(), "台灯还亮着，东西也都在原来的地方");
    run_for(0.5);

    // Press and release go in at the same point before a single step, so one step has to handle
    // the whole tap.
    auto tap = [&](Vec2 at, InputKind kind) {
        app->push_input(press_event(kind, at, true));
        app->push_input(press_event(kind, at, false));
        step();
    };
    // Both rounds run on the same host and state. The second tap on the floor, by touch, must
    // therefore give the same line as the first by mouse.
    for (InputKind kind : {InputKind::MouseButton, InputKind::ScreenTouch}) {
        SCOPED_TRACE(kind == InputKind::MouseButton ? "mouse" : "touch");
        ObjectHit* ledger = spot("账本");
        ASSERT_NE(ledger, nullptr);
        tap(ledger->to_viewport(ledger->center_point()), kind);
        EXPECT_EQ(host->page, "ledger");
        run_for(0.5);
        host->close_page();
        step();
        // Looked up only now, after the ledger page has closed, because the hotspots may have been
        // built anew.
        ObjectHit* floor = spot("旧地板");
        ASSERT_NE(floor, nullptr);
        tap(floor->to_viewport(floor->center_point()), kind);
        EXPECT_EQ(host->message_label->text(), "圆片取出来了，拿去工作台看看");
        run_for(0.5);
    }

    ActionButton* counter = nullptr;
    for (const auto& c : host->hud->children())
        if (auto* b = dynamic_cast<ActionButton*>(c.get()); b && b->text() == "柜台")
            counter = b;
    ASSERT_NE(counter, nullptr);
    // The button's middle in its own units, turned into window pixels, so the tap lands whatever
    // the layout.
    tap(counter->to_viewport(counter->size() * 0.5f), InputKind::MouseButton);
    EXPECT_EQ(host->location, "counter");
    // The location has already changed while the transition is still running: the walk takes
    // effect at the press, and the animation only covers it.
    ASSERT_TRUE(host->carry->busy);
    EXPECT_EQ(host->carry->transition_kind, 1) << "the room transition";
    step(6);
    capture("shop-room-transition");
    EXPECT_TRUE(host->carry->busy);
    run_for(0.4);
    EXPECT_FALSE(host->carry->busy);
    capture("shop-counter-after-walk");
    // A fresh model reads the file back. Nothing here called save, so the new room can only have
    // been stored by the walk itself.
    StateModel on_disk;
    ASSERT_TRUE(on_disk.load_game());
    EXPECT_EQ(on_disk.last_room, "counter");
}

} // namespace
} // namespace qm
