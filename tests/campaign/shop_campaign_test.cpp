// The shop's rooms on a real host, headless: the rooms table and its conditional hotspots,
// the HUD's readings, the remarks and refusals, walking between rooms, the lab's opening,
// completion and exit, the reward toast on the fixed-step clock and entering the campaign.
// Saves are read back by the campaign model's own rules.
#include "campaign/shop_campaign.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/puzzle_lab.h"
#include "engine/anim/tween.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "screens/world/scene_geometry.h"
#include "screens/world/world_view.h"
#include "services/sound_system.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;

// Walks the children depth first and returns the first T whose whole text equals the given text.
// The node passed in is never tested itself, and a null node gives null, so a missing layer reads
// as "not found".
template <class T>
T* find_in(Control* node, const std::string& text)
{
    if (!node)
        return nullptr;
    for (const auto& owned : node->children()) {
        Control* c = owned.get();
        if (auto* t = dynamic_cast<T*>(c); t && t->text() == text)
            return t;
        if (T* deeper = find_in<T>(c, text))
            return deeper;
    }
    return nullptr;
}

// The button mask is the state after the event: the left bit while pressed, zero on the release.
InputEvent mouse(Vec2 p, bool down)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = MouseButton::Left;
    e.position = p;
    e.pressed = down;
    e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    return e;
}

InputEvent touch(Vec2 p, bool down)
{
    InputEvent e;
    e.kind = InputKind::ScreenTouch;
    e.position = p;
    e.pressed = down;
    return e;
}

InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// Every test begins in a fresh campaign made by SetUp. Most then call play() to swap in a ready
// story state, act through real input or through the shop's own calls, and compare the host's
// page, layers, remark line and save file. Pointers to hotspots, buttons and the toast are not
// owned here and should be fetched again once the room is rebuilt.
class ShopTest : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
        step();
        host->new_game();
        step();
    }

    ShopCampaign& shop() { return *host->shop; }

    // The campaign at `stage`, in `room`, as a return to the room leaves it.
    void play(Stage stage, const std::string& room = "counter")
    {
        // The state is replaced whole, its save path included, so the path is put aside and
        // restored. Without that, later saves and saved() would no longer use this test's file.
        std::string path = host->state->save_path;
        *host->state = reach(stage);
        host->state->save_path = path;
        // The room is set before close_page() and the frame, so the hotspots and HUD that come up
        // belong to the new stage and room.
        host->location = room;
        host->close_page();
        step();
    }

    // Keeps the child order of the layer, which the table test compares, and skips children that
    // are not hotspots.
    std::vector<ObjectHit*> hotspots() const
    {
        std::vector<ObjectHit*> out;
        for (const auto& c : host->spots->children())
            if (auto* hit = dynamic_cast<ObjectHit*>(c.get()))
                out.push_back(hit);
        return out;
    }
    std::vector<std::string> captions() const
    {
        std::vector<std::string> out;
        for (ObjectHit* hit : hotspots())
            out.push_back(hit->caption);
        return out;
    }
    // Null means the hotspot is not in the room at this stage, so a caller checks it or hands it
    // to press(), which fails on null.
    ObjectHit* spot(const std::string& caption) const
    {
        for (ObjectHit* hit : hotspots())
            if (hit->caption == caption)
                return hit;
        return nullptr;
    }
    ActionButton* hud_button(const std::string& text) const { return find_in<ActionButton>(host->hud, text); }
    Label* hud_label(const std::string& text) const { return find_in<Label>(host->hud, text); }
    std::string remark() const { return host->message_label ? host->message_label->text() : "<no remark line>"; }

    // A full press and release at a viewport point, by mouse or by touch, then a frame.
    void tap(Vec2 at, bool by_touch = false)
    {
        // Press and release are both queued before the single frame, so results are read after the
        // whole click has been handled.
        app->push_input(by_touch ? touch(at, true) : mouse(at, true));
        app->push_input(by_touch ? touch(at, false) : mouse(at, false));
        step();
    }
    // The aim comes from the hotspot's own center_point(), then goes through to_viewport() because
    // input positions are in viewport units. A null hotspot fails the test but leaves just this
    // helper, so the lines after the call still run.
    void press(ObjectHit* hit, bool by_touch = false)
    {
        ASSERT_NE(hit, nullptr);
        tap(hit->to_viewport(hit->center_point()), by_touch);
    }
    void press(ActionButton* button)
    {
        ASSERT_NE(button, nullptr);
        tap(button->to_viewport(button->size() * 0.5f));
    }
    // Null both when no lab is open and when the held control is of another type, so tests use it
    // as the check for "a lab is open".
    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }
    // The toast is taken to be the first child of the reward layer, and an empty layer means no
    // toast is showing.
    Control* toast() const { return host->reward_layer->child_count() ? host->reward_layer->child(0) : nullptr; }
    // Recognises a toast by a label whose whole text is one of the six reward names. The two
    // bracketed answers keep "no toast" apart from "a toast with an unknown name" in a failure
    // message.
    std::string toast_name() const
    {
        Control* t = toast();
        if (!t)
            return "<none>";
        for (const char* name : {"便携录音机", "三张透明圆片", "唱片封套", "旧照片", "后室已打开", "旧机芯"})
            if (find_in<Label>(t, name))
                return name;
        return "<unnamed>";
    }
    // Loads the file into a separate model, so what it returns was really written to disk and not
    // merely changed in the host's memory.
    StateModel saved() const
    {
        StateModel s;
        s.save_path = host->state->save_path;
        EXPECT_TRUE(s.load_game());
        return s;
    }
};

// ---- the rooms ---------------------------------------------------------------------------------

TEST_F(ShopTest, EachRoomMakesItsHotspotsInTableOrderWithTheConditionalOnes)
{
    struct Case {
        Stage stage;
        const char* room;
        std::vector<std::string> captions;
    };
    // The archive shows how conditions change the list: five hotspots at Fresh, six at Drawer with
    // the photo added at the end, seven at BackDoor with the lift between the door and the drawer.
    // Order matters as well as presence, since the photo overlaps the drawer and has to win
    // presses there.
    const Case cases[] = {
        {Stage::Fresh, "counter", {"无名包裹", "柜台木板", "柜台委托", "纸条", "雨窗"}},
        {Stage::Fresh, "workbench", {"圆片锁扣", "唱机", "封套残页", "唱针盒"}},
        {Stage::Fresh, "archive", {"旧地板", "后室声控门", "旧抽屉", "音乐盒", "账本"}},
        {Stage::Drawer, "archive", {"旧地板", "后室声控门", "旧抽屉", "音乐盒", "账本", "旧照片"}},
        {Stage::BackDoor, "archive", {"旧地板", "后室声控门", "后室升降机", "旧抽屉", "音乐盒", "账本", "旧照片"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        play(c.stage, c.room);
        EXPECT_EQ(captions(), c.captions);
        // The scene's outline is in room coordinates, while a hotspot keeps its own outline
        // relative to its box. With a box at (100, 200), a corner at (120, 210) becomes (20, 10).
        // The size checks are assertions because the element reads after them need a non-empty
        // list.
        for (ObjectHit* hit : hotspots()) {
            std::vector<Vec2> outline = SceneGeometry::polygon(hit->caption);
            Rect2 bounds = SceneGeometry::bounds(outline);
            EXPECT_EQ(hit->rect(), bounds) << hit->caption;
            ASSERT_EQ(hit->outline.size(), outline.size());
            EXPECT_EQ(hit->outline.front(), outline.front() - bounds.position);
            ASSERT_EQ(hit->visual_contours.size(), 1u);
            EXPECT_EQ(hit->visual_contours[0], hit->outline);
            EXPECT_EQ(hit->text(), hit->caption);
            EXPECT_EQ(hit->tooltip_text(), hit->caption);
        }
        auto* world = dynamic_cast<WorldView*>(host->world);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->scene_id, c.room);
        EXPECT_TRUE(world->show_mechanisms);
        EXPECT_TRUE(world->personal_motive);
        // The picture of the room follows the same story flags as the hotspots: puzzle_4 for the
        // open back room and drawer_open for the photo.
        EXPECT_EQ(world->backroom_open, host->state->has("puzzle_4"));
        EXPECT_EQ(world->photo_found, host->state->has("drawer_open"));
    }
}

// With no outline for the caption, the four corners of the box serve instead, again relative to
// the box: they start at (0, 0) and reach (40, 30), although the box itself stands at (100, 200).
TEST_F(ShopTest, AHotspotWithoutAnOutlineUsesItsBox)
{
    ObjectHit* hit = shop().hotspot("没有轮廓", Rect2(100, 200, 40, 30), [] {});
    EXPECT_EQ(hit->rect(), Rect2(100, 200, 40, 30));
    EXPECT_EQ(hit->outline, (std::vector<Vec2>{{0, 0}, {40, 0}, {40, 30}, {0, 30}}));
}

TEST_F(ShopTest, ThePhotoTakesPressesOverTheDrawer)
{
    play(Stage::Drawer, "archive");
    press(spot("旧照片"));
    EXPECT_EQ(host->page, "photo");
    host->close_page();
    step();
    // A point of the drawer outside the photo opens the drawer (solved: its page).
    ObjectHit* drawer = spot("旧抽屉");
    ASSERT_NE(drawer, nullptr);
    tap(drawer->to_viewport(Vec2(40, 150)));
    EXPECT_EQ(host->page, "drawer");
}

// One hotspot has two outcomes. At Aligned it opens the lab on mechanism 3, while at Drawer, where
// that mechanism is solved, the same press opens the drawer's own page.
TEST_F(ShopTest, TheDrawerIsMechanismThreeUntilItIsSolved)
{
    play(Stage::Aligned, "archive");
    press(spot("旧抽屉"));
    EXPECT_EQ(host->page, "mechanism");
    ASSERT_NE(lab(), nullptr);
    EXPECT_EQ(lab()->stage(), 3);
}

TEST_F(ShopTest, HotspotsAnswerWithTheirRemarksAndRefusals)
{
    struct Case {
        Stage stage;
        const char* room;
        const char* caption;
        std::string remark;
    };
    // Several hotspots appear on both sides of the stage where they can be used. The counter
    // board, for instance, sends the player to the parcel at Fresh and says at Boards that the
    // recorder is already carried; between the two, at Parcel, it opens mechanism 0.
    const Case cases[] = {
        {Stage::Fresh, "counter", "雨窗", "我没听见门铃，纸箱的底却已经湿透了"},
        {Stage::DayTwo, "counter", "雨窗", "雨已经停了，窗上还挂着昨天的水痕"},
        {Stage::Fresh, "counter", "柜台木板", "包裹没有寄件人，先打开看看"},
        {Stage::Boards, "counter", "柜台木板", "录音机已经带在身上了"},
        {Stage::Parcel, "archive", "旧地板", "柜台后的木板有道缝，敲敲看"},
        {Stage::Floor, "archive", "旧地板", "圆片取出来了，拿去工作台看看"},
        {Stage::Boards, "workbench", "圆片锁扣", "录音里有脚步声，去档案角看看旧地板"},
        {Stage::SleeveLock, "workbench", "圆片锁扣", "锁扣打开了，可以检查封套了"},
        {Stage::Knock, "archive", "后室声控门", "把两张唱片放在一起，让敲击落进停顿"},
        {Stage::Drawer, "archive", "后室声控门", "把照片和熟悉的旧物放进证据册比较"},
        {Stage::BackDoor, "archive", "后室声控门", "门边的铃声还在，后室可以进去了"},
        {Stage::Lift, "archive", "后室声控门", "门边的录音机还转着，后室已经走过了"},
        {Stage::Lift, "archive", "后室升降机", "机芯带回来了，还没装回音乐盒"},
        {Stage::CoreInstalled, "archive", "后室升降机", "机芯已经装回音乐盒了"},
        {Stage::Floor, "workbench", "封套残页", "封套还被夹着，得先打开上方的圆片锁扣"},
        {Stage::Floor, "workbench", "唱机", "拿圆片去工作台，试试封套上的锁扣"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        play(c.stage, c.room);
        // Read after play(), which closes a page itself. An unchanged serial then shows that the
        // press opened nothing, not even a page that was closed again at once.
        long long serial = host->page_serial;
        press(spot(c.caption));
        EXPECT_EQ(remark(), c.remark);
        EXPECT_EQ(host->page, "room");
        EXPECT_EQ(host->page_serial, serial);
        EXPECT_EQ(lab(), nullptr);
    }
}

TEST_F(ShopTest, SolvedMechanismsAnswerByTheirRemarkEvenAfterTheRoomIsLeft)
{
    play(Stage::Drawer, "archive");
    // Calls the shop directly, past the hotspot, so the solved check must sit in open_puzzle()
    // itself. Valid indices run from 0 to 5, and the calls with -1 and 6 try the first value
    // beyond each end.
    shop().open_puzzle(3);
    EXPECT_EQ(remark(), "照片还放在抽屉上");
    EXPECT_EQ(host->page, "room");
    shop().open_puzzle(-1);
    shop().open_puzzle(6);
    EXPECT_EQ(host->page, "room");
}

TEST_F(ShopTest, PagesOpenFromTheirHotspots)
{
    struct Case {
        Stage stage;
        const char* room;
        const char* caption;
        const char* page;
    };
    // The sleeve and the record player open pages at SleeveLock but answer with a remark at Floor,
    // and the music box leads to a different page once the story reaches Named.
    const Case cases[] = {
        {Stage::Fresh, "counter", "无名包裹", "parcel"},
        {Stage::Fresh, "counter", "柜台委托", "customer"},
        {Stage::Fresh, "counter", "纸条", "letter"},
        {Stage::Fresh, "workbench", "唱针盒", "needles"},
        {Stage::SleeveLock, "workbench", "封套残页", "sleeve"},
        {Stage::SleeveLock, "workbench", "唱机", "repair"},
        {Stage::Fresh, "archive", "音乐盒", "musicbox"},
        {Stage::Fresh, "archive", "账本", "ledger"},
        {Stage::Named, "archive", "音乐盒", "archive_record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        play(c.stage, c.room);
        press(spot(c.caption));
        EXPECT_EQ(host->page, c.page);
        // A page hides the HUD, so a test that wants another HUD button must first return to the
        // room.
        EXPECT_FALSE(host->hud->is_visible());
    }
}

// ---- the HUD -------------------------------------------------------------------------------------

TEST_F(ShopTest, TheHudShowsRoomDayObjectiveAndTheRoomsRemark)
{
    play(Stage::Fresh, "workbench");
    EXPECT_NE(hud_label("修复工作台"), nullptr);
    EXPECT_NE(hud_label("雨夜，第一日"), nullptr);
    EXPECT_NE(hud_label("眼下"), nullptr);
    EXPECT_NE(hud_label("刚才 / 此刻"), nullptr);
    ASSERT_TRUE(shop().objective_label);
    EXPECT_EQ(shop().objective_label->text(), host->state->objective());
    EXPECT_EQ(shop().objective_label->color(), GameHost::GOLD);
    EXPECT_EQ(remark(), Story::room_line(*host->state, "workbench"));
    EXPECT_TRUE(host->message_label->has_meta("guide_anchor"));
    for (const char* caption : {"证据册，0", "观察记录", "想一想", "设置", "收店"})
        EXPECT_NE(hud_button(caption), nullptr) << caption;
    // The last HUD button depends on the day: one caption on the first day, the other on the
    // second, and never both, so each half of the test also checks that the other caption is
    // absent.
    EXPECT_EQ(hud_button("离开"), nullptr);

    play(Stage::DayTwo, "counter");
    EXPECT_NE(hud_label("雨后，第二日"), nullptr);
    EXPECT_NE(hud_button("离开"), nullptr);
    EXPECT_EQ(hud_button("收店"), nullptr);
    EXPECT_NE(hud_button("证据册，2"), nullptr);
    EXPECT_EQ(remark(), Story::room_line(*host->state, "counter"));
}

TEST_F(ShopTest, BelongingsCountFiveKindsAtMost)
{
    struct Case {
        Stage stage;
        int count;
        const char* line;
    };
    // The count is part of the caption and captions are matched whole, so a wrong count shows up
    // as a missing button. With nothing carried the button is still there, and pressing it gives a
    // line of its own.
    const Case cases[] = {
        {Stage::Parcel, 0, "暂时没有带走什么"},
        {Stage::Floor, 2, "带着：录音机 / 透明圆片"},
        {Stage::BackDoor, 4, "带着：录音机 / 透明圆片 / 封套 / 旧照片"},
        {Stage::Lift, 5, "带着：录音机 / 透明圆片 / 封套 / 旧照片 / 机芯"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        play(c.stage);
        ActionButton* b = hud_button("随身旧物，" + std::to_string(c.count));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->treatment, "text");
        press(b);
        EXPECT_EQ(remark(), c.line);
    }
}

TEST_F(ShopTest, RoomButtonsWalkTheRoomsAndSaveTheRoom)
{
    play(Stage::Fresh, "counter");
    EXPECT_TRUE(hud_button("柜台")->is_disabled());
    EXPECT_FALSE(hud_button("档案角")->is_disabled());
    // The walk writes the save itself: the new room is expected in the host, in the state and in
    // the file, with no separate save call.
    press(hud_button("档案角"));
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "archive");
    EXPECT_EQ(host->state->last_room, "archive");
    EXPECT_EQ(saved().last_room, "archive");
    EXPECT_TRUE(hud_button("档案角")->is_disabled());
    EXPECT_EQ(captions().front(), "旧地板");

    // From a page the walk closes the page first.
    shop().show_journal();
    ASSERT_EQ(host->page, "journal");
    shop().go_room("workbench");
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "workbench");
    EXPECT_EQ(saved().last_room, "workbench");

    // A name that is not one of the shop's rooms is ignored, so the player stays at the workbench.
    shop().go_room("memory");
    EXPECT_EQ(host->location, "workbench");
}

TEST_F(ShopTest, HudButtonsOpenTheirPagesAndTheCloseOfDayRefuses)
{
    // At FirstRecord the day cannot be closed yet: the button repeats the objective as the remark
    // and the day stays 1. At BoxMatched the same button opens the closing page.
    play(Stage::FirstRecord);
    press(hud_button("收店"));
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(remark(), host->state->objective());
    EXPECT_EQ(host->state->day, 1);
    for (auto [caption, page] : {std::pair{"证据册，1", "journal"}, std::pair{"观察记录", "notebook"},
                                 std::pair{"想一想", "hint"}, std::pair{"设置", "settings"}}) {
        // Each press leaves a page open over the hidden HUD, so the room is set up again for every
        // caption.
        play(Stage::FirstRecord);
        press(hud_button(caption));
        EXPECT_EQ(host->page, page) << caption;
    }
    play(Stage::BoxMatched);
    press(hud_button("收店"));
    EXPECT_EQ(host->page, "close_day");
    play(Stage::DayTwo);
    press(hud_button("离开"));
    EXPECT_EQ(host->page, "settings");
}

TEST_F(ShopTest, DiscoverPlaysOnlyForANewFlagAndSavesEitherWay)
{
    play(Stage::Fresh);
    // Silences whatever is still playing, so that a playing effect after the call can come from
    // nothing but the discovery.
    host->audio->fx().stop();
    shop().discover("needle_box");
    EXPECT_TRUE(host->state->has("needle_box"));
    EXPECT_TRUE(host->audio->fx().is_playing());
    EXPECT_DOUBLE_EQ(host->audio->fx().volume_db(), -5.0);
    EXPECT_TRUE(saved().has("needle_box"));

    host->audio->fx().stop();
    host->state->day = 2; // changed without a save: the repeated discovery saves it
    shop().discover("needle_box");
    EXPECT_FALSE(host->audio->fx().is_playing());
    EXPECT_EQ(saved().day, 2);
}

TEST_F(ShopTest, TheRoomsHotspotsStillReadThePreferencesAfterTheOptionsReset)
{
    play(Stage::Fresh);
    // Kept across the settings page on purpose. That page hides the room without destroying its
    // hotspots, so they go on reading the preferences they point to. The reset must therefore
    // leave that pointer equal to the host's own, with the values inside changed.
    ObjectHit* parcel = spot("无名包裹");
    ASSERT_NE(parcel, nullptr);
    host->preferences->reduced_motion = true;
    press(hud_button("设置"));
    ASSERT_EQ(host->page, "settings");
    host->reset_settings();
    step(2); // the hidden room's hotspots run their frame
    EXPECT_EQ(parcel->preferences, host->preferences.get());
    EXPECT_FALSE(host->preferences->reduced_motion);
}

// ---- keys and touch ----------------------------------------------------------------------------

TEST_F(ShopTest, KeysMoveOverHotspotsAndHudButtonsAndEnterPresses)
{
    play(Stage::Fresh);
    app->push_input(key(Key::Tab));
    step();
    ASSERT_EQ(tree->focus_owner(), spot("无名包裹"));
    // Focus is already on the first of five hotspots, so four of these presses reach the other
    // hotspots and the fifth crosses into the HUD.
    for (int i = 0; i < 5; ++i)
        app->push_input(key(Key::Tab));
    step();
    // Past the five hotspots, the HUD's buttons follow.
    EXPECT_EQ(tree->focus_owner(), hud_button("随身旧物，0"));
    // The current room's button is disabled and passed over.
    app->push_input(key(Key::Tab));
    step();
    ASSERT_EQ(tree->focus_owner(), hud_button("修复工作台"));
    app->push_input(key(Key::Enter));
    step();
    EXPECT_EQ(host->location, "workbench");

    app->push_input(key(Key::Escape));
    step();
    EXPECT_EQ(host->page, "settings");
}

TEST_F(ShopTest, ATouchJustOutsideAnObjectStillReachesIt)
{
    host->preferences->reduced_motion = true; // no parallax: the point stays where it was aimed
    play(Stage::Parcel);
    step(30);
    ObjectHit* note = spot("纸条");
    ASSERT_NE(note, nullptr);
    // 10 units below the note's bottom edge, clear of every other object.
    Vec2 below = note->to_viewport(Vec2(100, note->size().y + 10));
    // The mouse goes first because a hit would open the page and hide the room, which would spoil
    // the second try. The same point then succeeds by touch, which has a wider reach than the
    // mouse.
    tap(below);
    EXPECT_EQ(host->page, "room") << "a mouse press there misses";
    tap(below, true);
    EXPECT_EQ(host->page, "letter");
}

// ---- the lab -----------------------------------------------------------------------------------------

TEST_F(ShopTest, OpeningAMechanismEmptiesTheRoomAndPutsTheLabUnderTheToastLayer)
{
    play(Stage::Parcel);
    shop().reward(2); // a toast on show is dismissed
    ASSERT_NE(toast(), nullptr);
    press(spot("柜台木板"));
    EXPECT_EQ(host->page, "mechanism");
    ASSERT_NE(lab(), nullptr);
    EXPECT_EQ(lab()->stage(), 0);
    EXPECT_EQ(lab()->parent(), host->root);
    // The reward layer stays the last child of the root, so the lab is put in beneath it and a
    // toast is never covered by the lab.
    EXPECT_EQ(host->root->child(host->root->child_count() - 1), host->reward_layer);
    EXPECT_EQ(toast(), nullptr);
    EXPECT_EQ(host->hud->child_count(), 0u);
    // Unlike an ordinary page, a mechanism removes the hotspots and HUD buttons, so pointers taken
    // from the room before this moment must not be used again.
    EXPECT_EQ(host->spots->child_count(), 0u);
    EXPECT_EQ(host->overlay->child_count(), 0u);
    ASSERT_NE(lab()->ui, nullptr);
    for (const char* text : {"柜台 / 木板暗格", "空腔", "以前的留样收在柜台后，先找找木板里的空腔"})
        EXPECT_NE(find_in<Label>(lab()->ui, text), nullptr) << text;
    EXPECT_NE(find_in<ActionButton>(lab()->ui, "返回店内"), nullptr);
}

TEST_F(ShopTest, ACompletionIsRecordedAndItsToastWaitsForTheRoom)
{
    struct Case {
        Stage stage;
        int index;
        const char* room;
        const char* replay;
    };
    // Each stage is paired with the mechanism that can be opened at it, since open_puzzle()
    // answers a solved one with a remark. Just mechanisms 1 and 3 leave a replay in their
    // observation; the others store an empty one.
    const Case cases[] = {
        {Stage::Parcel, 0, "counter", ""},  {Stage::Boards, 1, "archive", "lab_route"},
        {Stage::Floor, 2, "workbench", ""}, {Stage::Aligned, 3, "archive", "lab_scene"},
        {Stage::Linked, 4, "archive", ""},  {Stage::BackDoor, 5, "archive", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        play(c.stage, c.room);
        shop().open_puzzle(c.index);
        ASSERT_NE(lab(), nullptr);
        // Declares the mechanism solved without playing it, which is enough to run the recording
        // steps: flag, observation, save and waiting reward.
        lab()->win("好了");
        std::string flag = "puzzle_" + std::to_string(c.index);
        EXPECT_TRUE(host->state->has(flag));
        const StateModel::Observation* seen = host->state->observations.find(flag);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->title, ShopCampaign::MECHANISMS[static_cast<std::size_t>(c.index)].observation_title);
        EXPECT_EQ(seen->body, Story::reward_note(c.index));
        EXPECT_EQ(seen->replay, c.replay);
        EXPECT_TRUE(saved().has(flag));
        // The reward is held as an index while the lab is open. For mechanism 3 the value is 3
        // until the return to the room, which shows the toast and sets it back to -1, the mark for
        // "nothing waiting".
        EXPECT_EQ(shop().pending_reward, c.index);
        step(10);
        EXPECT_EQ(toast(), nullptr) << "no toast inside the lab";
        press(find_in<ActionButton>(lab()->ui, "带回店内"));
        EXPECT_EQ(host->page, "room");
        EXPECT_EQ(shop().pending_reward, -1);
        EXPECT_EQ(toast_name(), ShopCampaign::MECHANISMS[static_cast<std::size_t>(c.index)].reward_name);
    }
}

TEST_F(ShopTest, LeavingTheLabFreesItAtTheEndOfTheFrameAndASecondExitDoesNothing)
{
    play(Stage::Parcel);
    shop().open_puzzle(0);
    PuzzleLab* open = lab();
    ASSERT_NE(open, nullptr);
    // The handle turns false when the control is destroyed, so it can be asked after the frame in
    // which the raw pointer stops being valid.
    Handle<Control> kept = open->handle<Control>();
    open->exit_lab();
    EXPECT_EQ(host->page, "room");
    // The host lets go of the lab at once, but the object itself lives until the end of the frame
    // because exit_lab() is still running on it. Destroying it sooner would pull it out from under
    // its own call.
    EXPECT_FALSE(host->puzzle_lab);
    EXPECT_TRUE(kept) << "still alive while its own call runs";
    long long serial = host->page_serial;
    open->exit_lab();
    EXPECT_EQ(host->page_serial, serial) << "the second exit closed nothing";
    step();
    EXPECT_FALSE(kept);
}

TEST_F(ShopTest, TheCancelKeyInTheLabIsItsBackStep)
{
    play(Stage::Parcel);
    shop().open_puzzle(0);
    ASSERT_NE(lab(), nullptr);
    // In the room this key opens the settings; in an unsolved lab it raises a confirmation and
    // leaves the lab in place until the button there is pressed.
    app->push_input(key(Key::Escape));
    step();
    ASSERT_NE(lab(), nullptr);
    EXPECT_TRUE(lab()->confirm_exit) << "an unsolved mechanism pauses";
    press(find_in<ActionButton>(lab()->ui, "返回店内继续调查"));
    EXPECT_EQ(host->page, "room");
    EXPECT_FALSE(host->puzzle_lab);
}

// ---- the toast -----------------------------------------------------------------------------------------

TEST_F(ShopTest, TheToastHoldsThreeSecondsOrSixForThePhotoAndTheCoreThenFades)
{
    for (int index : {0, 3, 5}) {
        SCOPED_TRACE(index);
        play(Stage::Fresh);
        shop().reward(index);
        Control* t = toast();
        ASSERT_NE(t, nullptr);
        // The photo and the core get a taller card, 232 units against 95, which has room for a
        // button leading to the matching page.
        bool tall = index == 3 || index == 5;
        EXPECT_EQ(t->rect(), Rect2(897, 236, 341, tall ? 232 : 95));
        EXPECT_EQ(t->mouse_filter(), MouseFilter::Ignore);
        EXPECT_EQ(find_in<ActionButton>(t, "查看旧照片") != nullptr, index == 3);
        EXPECT_EQ(find_in<ActionButton>(t, "查看音乐盒") != nullptr, index == 5);
        // The whole life of a toast is its hold plus 0.6 seconds of fading. An ordinary one is
        // therefore still there but faint at 3.5 seconds and gone at 3.7; a tall one is checked at
        // 6.5 and 6.7.
        double shown = tall ? 6.6 : 3.6;
        run_for(shown - 0.1);
        ASSERT_EQ(toast(), t);
        EXPECT_LT(t->modulate().a, 0.5f) << "fading out";
        run_for(0.2);
        EXPECT_EQ(toast(), nullptr);
    }
}

TEST_F(ShopTest, TheToastFadesAndSlidesInUnlessMotionIsReduced)
{
    play(Stage::Fresh);
    shop().reward(0);
    // The fade belongs to the toast and the slide to the card inside it, so the two are read from
    // different controls. The starting values are read before any frame runs, which shows that
    // reward() sets them itself.
    Control* card = toast()->child(0);
    EXPECT_EQ(toast()->modulate().a, 0.0f);
    EXPECT_EQ(card->position().x, ShopCampaign::TOAST_SLIDE);
    run_for(0.15);
    EXPECT_GT(toast()->modulate().a, 0.3f);
    EXPECT_LT(toast()->modulate().a, 1.0f);
    EXPECT_GT(card->position().x, 0.0f);
    EXPECT_LT(card->position().x, ShopCampaign::TOAST_SLIDE);
    run_for(0.5);
    EXPECT_EQ(toast()->modulate().a, 1.0f);
    EXPECT_EQ(card->position().x, 0.0f);

    // With reduced motion the toast has its final opacity and place as soon as reward() returns,
    // with no frame in between.
    host->preferences->reduced_motion = true;
    shop().reward(1);
    EXPECT_EQ(toast()->modulate().a, 1.0f);
    EXPECT_EQ(toast()->child(0)->position().x, 0.0f);
}

TEST_F(ShopTest, APageChangeRemovesTheToastAtOnce)
{
    play(Stage::Fresh);
    shop().reward(1);
    ASSERT_NE(toast(), nullptr);
    // Taken while the toast exists, so the animation can still be asked about afterwards. Either a
    // destroyed tween or a stopped one satisfies the check below.
    Handle<Tween> tween = shop().reward_tween;
    shop().show_notebook();
    EXPECT_EQ(toast(), nullptr);
    EXPECT_FALSE(tween && tween->is_running());
    // Nothing of it runs later: back in the room after its time, a new toast is untouched.
    host->close_page();
    shop().reward(2);
    Control* fresh = toast();
    run_for(3.0);
    EXPECT_EQ(toast(), fresh);
}

TEST_F(ShopTest, ASecondToastReplacesTheFirstAndOutlivesItsTimer)
{
    play(Stage::Fresh);
    shop().reward(0);
    // The first toast would end at 3.6 seconds. The second starts at 2.0 and so ends at 5.6: the
    // check at 4.0 falls after the first one's end, and the last check, at 5.8, after its own.
    run_for(2.0);
    shop().reward(1);
    EXPECT_EQ(host->reward_layer->child_count(), 1u);
    EXPECT_EQ(toast_name(), "三张透明圆片");
    run_for(2.0); // the first toast's free would fall here
    EXPECT_EQ(toast_name(), "三张透明圆片");
    run_for(1.8);
    EXPECT_EQ(toast(), nullptr);
}

TEST_F(ShopTest, RewardOutsideTheSixMechanismsDoesNothing)
{
    play(Stage::Fresh);
    for (int index : {-1, 6, 99}) {
        shop().reward(index);
        EXPECT_EQ(toast(), nullptr) << index;
    }
    // Outside the room a valid reward would be kept waiting, so this tries the other path: an
    // index out of range must not be stored there either.
    shop().show_journal();
    shop().reward(7);
    EXPECT_EQ(shop().pending_reward, -1);
}

TEST_F(ShopTest, TheTitleDropsAWaitingToast)
{
    play(Stage::Fresh);
    shop().show_journal();
    // A valid reward asked for on a page waits for the room. Going to the title has to forget it,
    // or it would still be waiting when a campaign is next entered.
    shop().reward(4);
    EXPECT_EQ(shop().pending_reward, 4);
    host->show_title();
    EXPECT_EQ(shop().pending_reward, -1);
}

// ---- entering the campaign --------------------------------------------------------------------------------

TEST_F(ShopTest, ANewCampaignStartsAtTheCounterWithItsFirstHabit)
{
    // Puts in a reading from earlier listening, so that the empty list below proves a new campaign
    // clears it.
    host->heard_reads.set("a:45:0:false", {3.0, 1.0});
    host->show_title();
    host->new_game();
    EXPECT_TRUE(host->started);
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "counter");
    EXPECT_TRUE(host->heard_reads.empty());
    EXPECT_EQ(remark(), "我不记得在等谁，手却先把旁边的空位擦干净了");
    // Read from the file, so the first habit has to be saved as part of starting the campaign.
    StateModel on_disk = saved();
    const StateModel::Observation* habit = on_disk.observations.find("first_habit");
    ASSERT_NE(habit, nullptr);
    EXPECT_EQ(habit->title, "留下来的位置");
}

TEST_F(ShopTest, ContinueResumesInTheSavedRoomOrWhereTheMemoryStands)
{
    struct Case {
        const char* what;
        Stage stage;
        const char* page;
        bool resumed_remark;
    };
    // The page follows how far the story stands: an opened memory or a named note resumes on its
    // own page, while a finished campaign returns to the room even though the memory was opened
    // once.
    const Case cases[] = {
        {"mid-game", Stage::Floor, "room", true},
        {"the memory opened", Stage::MemoryStarted, "memory", false},
        {"the note named", Stage::Named, "archive_record", false},
        {"finished, with the memory once opened", Stage::Finished, "room", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StateModel model = reach(c.stage);
        model.save_path = host->state->save_path;
        // The workbench is chosen because a new campaign starts at the counter, so a resume that
        // ignored the saved room would be noticed.
        model.last_room = "workbench";
        // The second number of the pair is the position, so the stored 2.5 is what must come back
        // among the heard readings after continuing.
        model.auditions.set("b:true", {6.0, 2.5});
        ASSERT_TRUE(model.save_game());
        host->show_title();
        host->continue_game();
        step();
        EXPECT_TRUE(host->started);
        EXPECT_EQ(host->location, "workbench");
        EXPECT_EQ(host->page, c.page);
        ASSERT_NE(host->heard_reads.find("b:true"), nullptr);
        EXPECT_EQ(host->heard_reads.find("b:true")->position, 2.5);
        // The welcome line belongs to the room, so it is not expected in the cases that resume on
        // another page.
        if (c.resumed_remark) {
            EXPECT_EQ(remark(), "台灯还亮着，东西也都在原来的地方");
        }
    }
}

} // namespace
} // namespace qm
