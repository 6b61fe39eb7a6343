// The lesson overlay drawn by the real GL renderer on the offscreen driver, driven by real
// mouse, touch and key events through the App's queue: the room's first card dims all but
// the parcel (margins of a wide window too), a click outside does nothing while the parcel
// takes its press, guided drags advance card and save, and captures of the cards.
#include "support/host_fixture.h"
#include "support/opening_pass.h"

#include "chapter/guide_card.h"
#include "chapter/lessons/icon.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "engine/widgets/label.h"
#include "ui/object_hit.h"

#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::Rgb;
using testing_support::rgb;

int brightness(Rgb c) { return c.r + c.g + c.b; }

// A stand-in for the parcel's drag layer: a pull of 80 units or more in the step's
// direction does what the parcel's commit does (lesson event, step, the view again).
class PullLayer : public Control {
public:
    PullLayer(RainChapter& chapter, int& releases) : chapter_(chapter), releases_(releases)
    {
        set_rect({0, 0, 1280, 720});
    }
    bool gui_input(const InputEvent& e, Vec2 local) override
    {
        if (e.kind == InputKind::MouseButton && e.button == MouseButton::Left) {
            if (e.pressed) {
                from_ = local;
                return true;
            }
            ++releases_;
            Vec2 d = local - from_;
            int step = chapter_.model.parcel_step;
            bool pulled = (step == 0 && d.x > 79) || (step == 1 && d.y > 79) || (step == 2 && d.y < -79);
            if (pulled) {
                chapter_.teach("cord" + std::to_string(step));
                chapter_.model.parcel_step = step + 1;
                if (step == 2)
                    chapter_.model.mark("parcel");
                chapter_.model.save();
                RainChapter* c = &chapter_;
                call_deferred([c] { c->show("parcel"); });
            }
            return true;
        }
        return e.kind == InputKind::MouseMotion;
    }

private:
    RainChapter& chapter_;
    int& releases_; // outlives the layer, which its own pull frees
    Vec2 from_;
};

class TutorialFrames : public HostFixture {
protected:
    void open_room(int w = 1280, int h = 720)
    {
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        testing_support::pass_opening(*host->rain, [this] { step(); });
        step(3);
        ASSERT_EQ(host->page, "rain_room");
    }
    RainChapter& rain() { return *host->rain; }
    PuzzleTutorial* overlay() { return dynamic_cast<PuzzleTutorial*>(rain().tutorial.get()); }
    Vec2 viewport(Vec2 design) { return host->overlay->to_viewport(design); }
    void mouse(Vec2 design, bool down)
    {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = viewport(design);
        e.pressed = down;
        e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        app->push_input(e);
    }
    void move(Vec2 design, bool held)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = viewport(design);
        e.button_mask = held ? MOUSE_MASK_LEFT : 0;
        app->push_input(e);
    }
    void click(Vec2 design)
    {
        move(design, false);
        mouse(design, true);
        mouse(design, false);
        step();
    }
    void mouse_drag(Vec2 from, Vec2 to)
    {
        move(from, false);
        mouse(from, true);
        for (int i = 1; i <= 4; ++i)
            move(Vec2::lerp(from, to, static_cast<float>(i) / 4), true);
        mouse(to, false);
        step(3);
    }
    void finger(Vec2 design, InputKind kind, bool down = false)
    {
        InputEvent e;
        e.kind = kind;
        e.position = viewport(design);
        e.pressed = down;
        app->push_input(e);
    }
    void touch_drag(Vec2 from, Vec2 to)
    {
        finger(from, InputKind::ScreenTouch, true);
        for (int i = 1; i <= 4; ++i)
            finger(Vec2::lerp(from, to, static_cast<float>(i) / 4), InputKind::ScreenDrag);
        finger(to, InputKind::ScreenTouch, false);
        step(3);
    }
    void show(const std::string& view, int frames = 30)
    {
        rain().show(view);
        step(frames);
    }
    void flags(std::initializer_list<const char*> names)
    {
        for (const char* f : names)
            rain().model.flags[f] = true;
    }
    // Every card the issue names, at one window size: captures named with `suffix`.
    void capture_cards(const std::string& suffix)
    {
        flags({"lifted", "parcel"});
        show("photo");
        EXPECT_EQ(overlay()->lesson, "photo");
        capture("lesson-photo" + suffix);

        show("box");
        EXPECT_EQ(overlay()->lesson, "melody");
        capture("lesson-melody" + suffix);
        overlay()->dismiss();
        step(2);
        capture("box-cues" + suffix);

        rain().model.flags.clear();
        flags({"lifted", "parcel", "box", "score", "shelf", "second", "loosened", "repaired"});
        rain().selected_record = 2;
        rain().model.set_tutorial("sync", 2);
        show("player");
        EXPECT_EQ(overlay()->current.title, "调节转速");
        capture("lesson-sync-lever" + suffix);

        rain().model.flags.erase("loosened");
        rain().model.flags.erase("repaired");
        rain().model.set_tutorial("clean", 1);
        rain().cleaning = false;
        show("repair");
        EXPECT_EQ(overlay()->current.copy, Lessons::CLEAN_WITHOUT_TOOL);
        capture("lesson-clean-without-tool" + suffix);

        // The cards of the shelf, the walk and the ending over the views they teach.
        rain().model.flags.clear();
        flags({"lifted", "parcel", "box", "score"});
        show("shelf");
        EXPECT_EQ(overlay()->lesson, "books");
        capture("lesson-books" + suffix);

        flags({"shelf", "second", "loosened", "repaired", "joined"});
        show("memory");
        EXPECT_EQ(overlay()->lesson, "steps");
        capture("lesson-steps" + suffix);

        flags({"door", "memory_exchange", "returned", "tag", "filed"});
        show("ending");
        EXPECT_EQ(overlay()->lesson, "tag");
        capture("lesson-tag" + suffix);
    }
    Rgb pixel(const Image& image, Vec2 design)
    {
        Vec2 p = viewport(design);
        return rgb(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
};

TEST_F(TutorialFrames, TheFreshRoomDimsAllButTheParcel)
{
    open_room();
    step(30); // the card has slid in
    PuzzleTutorial* t = overlay();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->active);
    EXPECT_EQ(t->current.title, "调查包裹");
    Image lit = capture("lesson-room");
    // Dimmed: the same places drawn again after the card closed are brighter.
    t->dismiss();
    step(2);
    Image plain = capture("room-without-lesson");
    for (Vec2 at : {Vec2(700, 300), Vec2(450, 405), Vec2(1000, 500), Vec2(600, 660)})
        EXPECT_LT(brightness(pixel(lit, at)), brightness(pixel(plain, at)) * 0.8) << at.x << "," << at.y;
    // The parcel's hole stays as it is (away from brackets and the marker).
    Rgb hole = pixel(lit, {620, 620}), open = pixel(plain, {620, 620});
    EXPECT_NEAR(brightness(hole), brightness(open), 12);
}

TEST_F(TutorialFrames, AWideWindowDimsItsMarginsToo)
{
    open_room(2560, 1080);
    step(30);
    ASSERT_LT(host->content_bounds.x(), -200) << "a 21:9 window shows more than the canvas";
    Image lit = capture("lesson-room-2560x1080");
    overlay()->dismiss();
    step(2);
    Image plain = capture("room-without-lesson-2560x1080");
    // Far left and right of the canvas, in the view's band and beside the parcel.
    for (Vec2 at : {Vec2(-150, 400), Vec2(1300, 400), Vec2(1460, 400), Vec2(-150, 600)})
        EXPECT_LT(brightness(pixel(lit, at)), brightness(pixel(plain, at)) * 0.8) << at.x << "," << at.y;
    // The chrome's bands reach the window's edges.
    Rgb band_left = pixel(plain, {host->content_bounds.x() + 2, 60});
    EXPECT_TRUE(testing_support::near(band_left, rgb(0x151c1cff), 6));
    Rgb band_right = pixel(plain, {host->content_bounds.right() - 3, 690});
    EXPECT_TRUE(testing_support::near(band_right, rgb(0x151c1cff), 6));
}

TEST_F(TutorialFrames, ANewPlayersFirstMinutes)
{
    open_room();
    RainChapter& c = rain();
    // The room's parcel: a hotspot that lifts it as the room view's does.
    ObjectHit* parcel = c.hot(
        "拿起湿纸包裹", {{582, 601}, {754, 601}, {747, 630}, {586, 631}},
        [&c] {
            c.perform(
                "lift",
                [&c] {
                    c.teach("lift");
                    c.model.mark("lifted");
                    c.show("parcel");
                },
                1.05);
        },
        "take");
    host->overlay->move_child(parcel, overlay()->index_in_parent());
    step(2);
    EXPECT_EQ(overlay()->close->text(), "跳过引导");
    EXPECT_TRUE(overlay()->close->words);

    click({450, 405}); // the cabinet
    step(5);
    EXPECT_EQ(c.view, "room");
    EXPECT_FALSE(c.busy);
    EXPECT_FALSE(c.model.has("lifted"));

    click({669, 615}); // the parcel
    EXPECT_TRUE(c.busy) << "the lift runs";
    for (int i = 0; i < 120 && c.view != "parcel"; ++i)
        step();
    ASSERT_EQ(c.view, "parcel");
    step(3);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->active);
    EXPECT_EQ(overlay()->current.title, "拉开绳头");
    capture("lesson-parcel-1");

    int releases = 0;
    auto layer = [&] {
        auto* pull = host->overlay->add<PullLayer>(c, releases);
        host->overlay->move_child(pull, overlay()->index_in_parent());
        return pull;
    };
    // The cord end pulled right with the mouse, the loop down by touch (released far
    // outside its hole), the top sheet lifted.
    layer();
    mouse_drag({642, 357}, {746, 357});
    step(3);
    EXPECT_EQ(c.model.parcel_step, 1);
    EXPECT_EQ(overlay()->current.title, "解下绳圈");
    capture("lesson-parcel-2");
    layer();
    touch_drag({610, 343}, {610, 520});
    EXPECT_EQ(releases, 2) << "the touch's release outside the hole reached the layer";
    step(3);
    EXPECT_EQ(c.model.parcel_step, 2);
    EXPECT_EQ(overlay()->current.title, "打开包装");
    step(20);
    capture("lesson-parcel-3");
    layer();
    mouse_drag({500, 244}, {500, 136});
    step(3);
    EXPECT_TRUE(c.model.has("parcel"));
    EXPECT_FALSE(overlay()->active);

    RainState saved;
    saved.path = c.model.path;
    ASSERT_TRUE(saved.load_save());
    EXPECT_EQ(saved.tutorial("_words"), 1);
    EXPECT_EQ(saved.tutorial("explore"), 1);
    EXPECT_EQ(saved.tutorial("parcel"), 3);
}

TEST_F(TutorialFrames, EscClosesForGoodAndHelpReopensByKeyAndClick)
{
    open_room();
    flags({"lifted"});
    show("parcel");
    auto before = rain().model.flags;
    InputEvent esc;
    esc.kind = InputKind::Key;
    esc.key = Key::Escape;
    esc.pressed = true;
    app->push_input(esc);
    step(2);
    EXPECT_EQ(rain().model.tutorial("parcel"), 99);
    EXPECT_TRUE(rain().model.flags == before);
    EXPECT_EQ(rain().view, "parcel");
    EXPECT_FALSE(overlay()->active);
    rain().model.parcel_step = 1;
    click(overlay()->help->rect().center());
    EXPECT_TRUE(overlay()->active);
    EXPECT_EQ(overlay()->current.title, "解下绳圈");
}

TEST_F(TutorialFrames, TheOverlayDrawsBelowTheUndoToolbarsLayer)
{
    open_room();
    step(20);
    // A control on the toolbar's layer (z 80) painting pure red over a dimmed place.
    class Swatch : public Control {
    public:
        void draw(Canvas& canvas) override { canvas.draw_rect(local_rect(), Color(1, 0, 0, 1)); }
    };
    auto* swatch = host->overlay->add<Swatch>();
    swatch->set_rect({600, 250, 40, 40});
    swatch->set_z_index(80);
    host->overlay->move_child(swatch, 0);
    step(2);
    Image frame = capture("lesson-under-toolbar");
    Rgb red = pixel(frame, {620, 270});
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.g, 10);
}

TEST_F(TutorialFrames, CapturesOfTheCards)
{
    open_room();
    capture_cards("");
}

TEST_F(TutorialFrames, CapturesOfTheCardsOnAWideWindow)
{
    open_room(2560, 1080);
    capture_cards("-2560x1080");
}

TEST_F(TutorialFrames, TheAssemblyCardAt1440x1080)
{
    open_room(1440, 1080);
    flags({"second", "loosened"});
    show("repair");
    PuzzleTutorial* t = overlay();
    ASSERT_EQ(t->lesson, "assemble");
    Rect2 area = host->content_bounds;
    EXPECT_GE(t->card_box.top(), area.top());
    EXPECT_LE(t->card_box.bottom(), area.bottom());
    capture("lesson-assemble-1440x1080");
}

TEST_F(TutorialFrames, TheAssemblyCardAt2340x1080)
{
    open_room(2340, 1080);
    flags({"second", "loosened"});
    show("repair");
    PuzzleTutorial* t = overlay();
    ASSERT_EQ(t->lesson, "assemble");
    EXPECT_GE(t->card_box.left(), host->content_bounds.left());
    capture("lesson-assemble-2340x1080");
}

TEST_F(TutorialFrames, TheGuideCardWithATwoLineFeedback)
{
    open_room();
    overlay()->dismiss();
    step(60); // past the room controls' and guide card's fade-in after the film
    rain().speak("柜台下多了一个包裹，纸面湿透了，绳结还是新的，像是刚刚才被人放下。");
    step(2);
    ASSERT_NE(rain().feedback->text().find('\n'), std::string::npos);
    Image frame = capture("guide-two-line-feedback");
    auto* card = dynamic_cast<GuideCard*>(rain().guide_card.get());
    ASSERT_NE(card, nullptr);
    // Ink inside the card, under its last line; the accent line along its left edge.
    Rgb ink = pixel(frame, {GuideCard::HOME.x + 340, GuideCard::HOME.y + card->size().y - 4});
    EXPECT_TRUE(testing_support::near(ink, rgb(0x151c1cff), 8));
    capture("first-focus-marker");
}

TEST_F(TutorialFrames, TheBellGlowsTiedAndFree)
{
    open_room();
    overlay()->dismiss();
    for (bool untied : {false, true}) {
        if (untied)
            rain().model.mark("tag");
        rain().show("room");
        step(3);
        ObjectHit* bell = rain().rect_hot("查看风铃", {166, 116, 50, 110}, [] {});
        move({190, 170}, false);
        step(20);
        ASSERT_GT(bell->amount, 0.9f);
        capture(untied ? "bell-glow-free" : "bell-glow-tied");
    }
}

} // namespace
} // namespace qm
