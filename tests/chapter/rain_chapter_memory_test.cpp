// The memory view on a headless host with a fixed-step clock, through real pointer, touch
// and key events: the walk's controls, the route tried and stepped by ear with its effect
// and its log, a wrong step that keeps the count, the door's details and its buttons with
// the offline director, the inside and the way back to the shop, and the player view shown
// instead before the sides are joined.
#include "support/headless_chapter.h"

#include "chapter/rain_geometry.h"
#include "engine/audio/audio_player.h"
#include "engine/widgets/check_button.h"
#include "pixel/pixel_scene.h"
#include "services/sound_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;

// Captions of the untried floor areas, indexed as RainGeometry::ROUTE_POLYGONS is: 0 grass, 1
// boards, 2 threshold. The tests use the area number for both, so the two orders must stay the
// same.
const std::vector<std::string> TRIED = {"试踏草地", "试踏木板", "试踏门槛"};

// Builds a press with no matching release; the tests hand it straight to the tree, so one event is
// all that a key needs here.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// The middle of floor area `area`: the mean of its four corners.
Vec2 area_centre(int area)
{
    Vec2 sum;
    for (Vec2 p : RainGeometry::ROUTE_POLYGONS[static_cast<std::size_t>(area)])
        sum += p;
    // Dividing by 4 holds only while each route polygon has exactly four corners; the first walk
    // test checks that count on the hotspots' outlines.
    return sum / 4.0f;
}

// The walk's and the door's own rules with their lessons done; the new player's tests play them.
struct Memory : HeadlessChapter {
    // Only a default for the fixture: a test that wants the lesson cards sets it back to false in
    // its body, before at_walk() opens the view.
    Memory() { lessons_done = true; }
    void SetUp() override
    {
        // Cleared before the base set-up runs, so whatever that builds already finds the variable
        // gone.
        unsetenv("QMR_DECISION_URL"); // the director answers offline
        HeadlessChapter::SetUp();
    }
    // Opens the memory view with the progress it needs. "joined" is the flag that matters most:
    // without it the same view turns into the player. Flags in `more` are added after these five.
    void at_walk(const std::vector<const char*>& more = {})
    {
        std::vector<const char*> flags = {"lifted", "parcel", "second", "repaired", "joined"};
        flags.insert(flags.end(), more.begin(), more.end());
        open_view("memory", flags);
    }
    // The "door" flag alone swaps the walk for the door. The route count is not set here, so it
    // does not follow from being at the door that three steps were counted.
    void at_door(const std::vector<const char*>& more = {})
    {
        std::vector<const char*> flags = {"door"};
        flags.insert(flags.end(), more.begin(), more.end());
        at_walk(flags);
    }
    AudioPlayer& fx() { return host->audio->fx(); }
    // Names the effect by the file name of the stream now set on the effects player, without its
    // directory, so a test does not depend on where the sounds lie.
    std::string fx_file() { return fx().stream().path().filename().string(); }
    // A press on floor area `area` by the mouse, the motion that follows it settled.
    void step_on(int area)
    {
        // Whether this tries or confirms depends on the state: on an area already tried the same
        // press takes the step. The tests call it for the first press and tap again for the
        // second.
        tap(area_centre(area));
        settle();
    }
    // Finds the hotspot by place, because its caption changes once the area is tried. Hotspots
    // without a four-point outline are passed over, and the first match wins. With no match it
    // returns an empty string, so a comparison fails instead of reading a null pointer.
    std::string caption_of(int area)
    {
        for (ObjectHit* h : all_of<ObjectHit>())
            if (h->rect().grown(1).contains(area_centre(area)) && h->outline.size() == 4)
                return h->caption;
        return {};
    }
    int count_of(const std::string& text) { return static_cast<int>(all_of<Label>(text).size()); }
};

TEST_F(Memory, TheWalkInItsPlaces)
{
    at_walk();
    EXPECT_EQ(testing_support::guide_line(rain()), "点击地面试听声音，与录音一致时再次点击确认前进");
    ActionButton* replay = button("重听那段脚步");
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->rect(), Rect2(79, 190, 250, RainChapter::BUTTON_HEIGHT));
    for (int area = 0; area < 3; ++area) {
        SCOPED_TRACE(area);
        ObjectHit* h = spot(TRIED[static_cast<std::size_t>(area)]);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->outline.size(), 4u);
        // The outline is stored relative to the hotspot's own corner, so the position is added
        // back before comparing with the polygon, which is in view coordinates.
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(h->outline[k] + h->rect().position,
                      RainGeometry::ROUTE_POLYGONS[static_cast<std::size_t>(area)][k]);
        }
        EXPECT_EQ(h->kind, "inspect");
    }
    CheckButton* assist = find<CheckButton>("声音辅助");
    ASSERT_NE(assist, nullptr);
    EXPECT_EQ(assist->rect(), Rect2(79, 244, 245, 40));
    EXPECT_FALSE(assist->is_pressed());
    Label* count = label("已经走过 0 / 3 步");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->position(), Vec2(81, 318));
    EXPECT_EQ(label("录音，摩擦声 → 短敲声 → 带余响的敲声"), nullptr) << "sound assist is off";
    EXPECT_EQ(label("先重听录音，再对照各处的声音"), nullptr);
    EXPECT_EQ(button("等一等"), nullptr) << "no door yet";
}

TEST_F(Memory, SoundAssistLabelsTheRouteByWhetherItWasHeard)
{
    at_walk();
    press(find<CheckButton>("声音辅助"));
    EXPECT_TRUE(model().assist);
    EXPECT_TRUE(on_disk().assist);
    EXPECT_EQ(rain().report_text, "声音会同时显示成可比较的文字，仍需要自己对照线索");
    Label* unheard = label("先重听录音，再对照各处的声音");
    ASSERT_NE(unheard, nullptr);
    EXPECT_EQ(unheard->position(), Vec2(350, 203));
    // Marking the flag changes only the model; the view has to be shown again before its labels
    // follow.
    model().mark("route_heard");
    rain().show("memory");
    EXPECT_NE(label("录音，摩擦声 → 短敲声 → 带余响的敲声"), nullptr);
    EXPECT_EQ(label("先重听录音，再对照各处的声音"), nullptr);
}

TEST_F(Memory, TheReplayButtonPlaysTheFootsteps)
{
    at_walk();
    press(button("重听那段脚步"));
    EXPECT_TRUE(rain().listening);
    EXPECT_EQ(rain().playback_kind, "route");
}

TEST_F(Memory, AFirstPressTriesTheAreaWithItsFootstepAtMinusSixDecibels)
{
    struct Case {
        int area;
        const char* file;
        const char* log;
        const char* assist_line;
    };
    const Case cases[] = {
        {0, "rain_grass.wav", "试踏草地，听到摩擦声", "草叶擦过鞋边。"},
        {1, "rain_wood.wav", "试踏木板，听到短敲声", "实木板上，一声短促的脚步。"},
        {2, "rain_threshold.wav", "试踏门槛，听到空响", "门槛里面有一点空响。"},
    };
    at_walk();
    // The order matters: areas 0, 1, 2 and then 0, 1, 2 again, so no press lands on the area tried
    // just before. A repeat, such as 2 then 2, would confirm a step and start a motion.
    for (bool assist : {false, true}) {
        model().assist = assist;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (assist ? " with assist" : ""));
            // Emptied for each press so that the exact comparison below sees this press's lesson
            // event and no earlier one.
            lessons.clear();
            tap(area_centre(c.area));
            EXPECT_FALSE(rain().busy) << "a try is no timed motion";
            EXPECT_EQ(rain().route_preview, c.area);
            EXPECT_EQ(fx_file(), c.file);
            EXPECT_DOUBLE_EQ(fx().volume_db(), RainChapter::FOOTSTEP_GAIN_DB);
            EXPECT_DOUBLE_EQ(RainChapter::FOOTSTEP_GAIN_DB, -6.0);
            EXPECT_TRUE(fx().is_playing()) << "the new view does not silence the effect";
            EXPECT_TRUE(logged(c.log));
            EXPECT_TRUE(logged(TRIED[static_cast<std::size_t>(c.area)])) << "the hotspot's caption";
            EXPECT_EQ(rain().report_text, assist ? c.assist_line : "再点这里，往前走。");
            EXPECT_EQ(lessons, std::vector<std::string>{"preview_step"});
            EXPECT_EQ(caption_of(c.area), "迈出这一步");
            for (int other = 0; other < 3; ++other) {
                if (other != c.area) {
                    EXPECT_EQ(caption_of(other), TRIED[static_cast<std::size_t>(other)]) << "another replaces it";
                }
            }
        }
    }
    // Six tries have been made by now, three without assist and three with it, and the count has
    // not moved.
    EXPECT_EQ(model().route_step, 0) << "trying steps nowhere";
}

TEST_F(Memory, WoodConfirmedAtTheFirstStepFailsAndKeepsTheCount)
{
    at_walk();
    tap(area_centre(1));
    // Drops the "preview_step" left by the first press, so that only the confirming press is
    // compared.
    lessons.clear();
    tap(area_centre(1));
    EXPECT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "misstep");
    // The try is forgotten as soon as the motion starts, not when it ends; that is why the same
    // area has to be tried again afterwards.
    EXPECT_EQ(rain().route_preview, -1);
    EXPECT_EQ(lessons, std::vector<std::string>{"walk"});
    EXPECT_TRUE(logged("走向木板，未通过，已走 0 / 3 步"));
    // With the step lasting 0.85 s, this runs 0.75 s of it: the chapter must still be busy here,
    // and settle() covers the rest.
    seconds(RainChapter::FOOTSTEP_S - 0.1);
    EXPECT_TRUE(rain().busy) << "the misstep runs 0.85 s";
    settle();
    EXPECT_EQ(model().route_step, 0);
    EXPECT_EQ(on_disk().route_step, 0);
    EXPECT_EQ(rain().report_text, "脚步声与录音不符，已退回当前路口");
    EXPECT_EQ(caption_of(1), "试踏木板") << "confirming needs a second press again";
    EXPECT_NE(label("已经走过 0 / 3 步"), nullptr);
}

TEST_F(Memory, GrassWoodAndThresholdReachTheDoor)
{
    at_walk();
    for (int area = 0; area < 3; ++area) {
        SCOPED_TRACE(area);
        step_on(area); // tried
        // The second press on the same area confirms it. For area 1 the count goes from 1 to 2, in
        // the model and in the save alike.
        tap(area_centre(area));
        EXPECT_EQ(rain().motion, "step");
        settle();
        EXPECT_EQ(model().route_step, area + 1);
        EXPECT_EQ(on_disk().route_step, area + 1);
        EXPECT_EQ(rain().report_text, "") << "a right step blanks the line";
    }
    EXPECT_TRUE(logged("走向草地，通过，已走 1 / 3 步"));
    EXPECT_TRUE(logged("走向门槛，通过，已走 3 / 3 步"));
    // The third right step marks "door" and saves it; the view keeps its name and is drawn with
    // the door's hotspots in place of the floor's.
    EXPECT_TRUE(on_disk().has("door"));
    EXPECT_EQ(rain().view, "memory");
    EXPECT_NE(spot("看那只手"), nullptr) << "the door stands open";
    EXPECT_EQ(spot("试踏草地"), nullptr);
}

TEST_F(Memory, ASilentRefusalOfAnEditedSaveBlanksTheLine)
{
    at_walk();
    // The count says the walk is over but the flag says it is not, so the floor is still drawn
    // with no step left to match, and even the threshold is refused.
    model().route_step = 3; // no "door": a hand-edited save
    // A message left over from another puzzle: if the refusal took its line from a stale error, it
    // would show up in the report below.
    model().error = "旋律顺序不正确，请重新听唱片核对";
    rain().show("memory");
    tap(area_centre(2));
    tap(area_centre(2));
    EXPECT_EQ(rain().motion, "misstep");
    settle();
    EXPECT_EQ(rain().report_text, "");
    EXPECT_EQ(model().route_step, 3);
}

TEST_F(Memory, TheWalkByTouch)
{
    at_walk();
    for (int area = 0; area < 3; ++area) {
        for (int press_no = 0; press_no < 2; ++press_no) {
            finger(InputKind::ScreenTouch, area_centre(area), true);
            finger(InputKind::ScreenTouch, area_centre(area), false);
            // A frame between the two touches lets the view built by the try take its place, so
            // that the second touch meets the confirming hotspot.
            frames(1);
        }
        settle();
    }
    EXPECT_EQ(model().route_step, 3);
    EXPECT_TRUE(model().has("door"));
}

TEST_F(Memory, TheWalkByKeyboardFocusAndEnter)
{
    at_walk();
    spot("试踏草地")->grab_focus();
    tree.handle_input(key(Key::Enter));
    frames(1);
    EXPECT_EQ(rain().route_preview, 0);
    // The try changed the hotspot's caption, so it is looked up by the new one and given the focus
    // again before the second Enter.
    spot("迈出这一步")->grab_focus();
    tree.handle_input(key(Key::Enter));
    settle();
    EXPECT_EQ(model().route_step, 1);
}

TEST_F(Memory, EscapeStepsBackFromTheDoor)
{
    // Starts in the room and enters through its hotspot, so that there is a view to step back to.
    fresh({"lifted", "parcel", "second", "repaired", "joined", "door"});
    rain().show("room");
    press(spot("沿着声音想起"));
    frames(1);
    ASSERT_EQ(rain().view, "memory");
    // Looking at a detail must not count as a step of its own: a single Escape afterwards still
    // leads to the room.
    press(spot("看门缝"));
    frames(1);
    tree.handle_input(key(Key::Escape));
    frames(1);
    EXPECT_EQ(rain().view, "room");
}

TEST_F(Memory, BeforeTheSidesAreJoinedThePlayerViewIsBuiltOnce)
{
    fresh({"lifted", "parcel", "second", "repaired"});
    long long before = host->page_serial;
    rain().show("memory");
    EXPECT_EQ(rain().view, "player");
    EXPECT_EQ(host->page, "rain_player");
    EXPECT_EQ(model().view, "player");
    // Each page built raises the serial by one: from 10, say, it must reach 12. 13 would mean that
    // the player was built a second time.
    EXPECT_EQ(host->page_serial, before + 2) << "the memory, then the player once";
    // One scene and one of each bar button show that nothing of the memory page stays underneath
    // the player.
    EXPECT_EQ(all_of<PixelScene>().size(), 1u);
    EXPECT_EQ(all_of<ActionButton>("返回柜台").size(), 1u) << "one bottom bar";
    EXPECT_EQ(all_of<ActionButton>("返回").size(), 1u);
    EXPECT_EQ(spot("试踏草地"), nullptr);
    // Two more frames would bring out a late page change that undid the redirection.
    frames(2);
    EXPECT_EQ(host->page, "rain_player");
}

// ---- the door ----------------------------------------------------------------------------------

TEST_F(Memory, TheDoorsDetailsKeepTheirObservations)
{
    struct Case {
        const char* caption;
        Rect2 region;
        const char* flag;
        const char* line;
    };
    const Case cases[] = {
        {"看那只手", RainGeometry::MEMORY_HAND, "memory_hand", "他一只手扶着门，另一只手空着，门还挺重"},
        {"看门缝", RainGeometry::MEMORY_GAP, "memory_gap", "雨没有落进来。"},
        {"看门槛", RainGeometry::MEMORY_STEP, "memory_step", "以前要抬很高的脚。"},
        {"看风铃", RainGeometry::MEMORY_BELL, "memory_bell", "铃舌被布带裹住了，刚才只响了一半"},
    };
    at_door();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ObjectHit* h = spot(c.caption);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->rect(), c.region);
        lessons.clear();
        // The press goes to the region's centre instead of to the hotspot object, so a control
        // lying over it would make the case fail.
        tap(c.region.center());
        EXPECT_EQ(lessons, std::vector<std::string>{"observe"});
        EXPECT_TRUE(on_disk().has(c.flag));
        EXPECT_FALSE(on_disk().notes[c.flag].empty());
        EXPECT_EQ(rain().report_text, c.line);
        EXPECT_TRUE(logged(c.caption));
    }
}

TEST_F(Memory, TheFigureAndTheButtonsByState)
{
    struct Case {
        const char* last;
        bool hand;
        const char* state;
        const char* approach;
    };
    // "hold" and "guard" leave only the cautious approach, "invite" and "yield" open the way in.
    // The hand flag varies separately, since it decides only whether the support button is
    // offered.
    const Case cases[] = {
        {"hold", false, "他留在门边等着", "试着靠近"},
        {"guard", true, "他重新扶稳了门", "试着靠近"},
        {"invite", false, "门槛前空出了位置", "走进门里"},
        {"yield", true, "我接住了门的重量", "走进门里"},
    };
    at_door();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        model().npc_last = c.last;
        // Assigned, not marked, because the cases switch the flag off again: "guard" has it on and
        // "invite" after it has it off.
        model().flags["memory_hand"] = c.hand;
        rain().show("memory");
        Label* who = label("门边的人");
        ASSERT_NE(who, nullptr);
        EXPECT_EQ(who->position(), Vec2(79, 444));
        Label* state = label(c.state);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->position(), Vec2(79, 488));
        // The support button's row at 455 is left out of this list, as it exists only in the cases
        // where the hand was seen.
        const std::pair<const char*, float> rows[] = {{"等一等", 345}, {"退后半步", 400}, {c.approach, 514}};
        for (const auto& [caption, y] : rows) {
            ActionButton* b = button(caption);
            ASSERT_NE(b, nullptr) << caption;
            EXPECT_EQ(b->rect(), Rect2(824, y, 284, RainChapter::BUTTON_HEIGHT)) << caption;
        }
        ActionButton* support = button("伸手扶门");
        EXPECT_EQ(support != nullptr, c.hand) << "offered only once the hand was seen";
        if (support) {
            EXPECT_EQ(support->rect(), Rect2(824, 455, 284, RainChapter::BUTTON_HEIGHT));
        }
        // Exactly one of the two approach captions may be present: for "yield" the way in is
        // shown, so the cautious one must be missing.
        EXPECT_EQ(button(std::string(c.approach) == "走进门里" ? "试着靠近" : "走进门里"), nullptr);
    }
}

TEST_F(Memory, TheDoorThroughItsButtonsWithTheOfflineDirector)
{
    at_door();
    // The hand has to be seen first, or the support button pressed further down would not exist.
    press(spot("看那只手"));
    frames(1);
    ASSERT_TRUE(model().has("memory_hand"));
    press(button("试着靠近"));
    settle();
    EXPECT_FALSE(model().has("memory_exchange")) << "a rushed approach does not let the visitor in";
    // Stepping back and then supporting the door brings the director to a state that offers the
    // way in; each answer has to settle before the next button is pressed.
    press(button("退后半步"));
    settle();
    press(button("伸手扶门"));
    settle();
    ASSERT_NE(button("走进门里"), nullptr) << model().npc_last;
    press(button("走进门里"));
    // Entering is a timed motion of its own, so "memory_exchange" is checked only after it has
    // settled.
    EXPECT_EQ(rain().motion, "enter_door");
    settle();
    EXPECT_TRUE(on_disk().has("memory_exchange"));
    EXPECT_EQ(rain().view, "memory");
    EXPECT_NE(button("回到店里"), nullptr);
    EXPECT_TRUE(logged("伸手扶门"));
}

TEST_F(Memory, ANewPlayerFollowsTheWalksAndTheDoorsLessonCards)
{
    // The walk's first visit: a try, then the step; the door's: a detail, then an action
    // the offline director answers.
    lessons_done = false;
    at_walk();
    frames(1);
    EXPECT_EQ(card(), "试探路面");
    // Listening again neither counts as a try nor moves the card on: the next press on the floor
    // still answers the first card.
    press(button("重听那段脚步"));
    EXPECT_TRUE(rain().listening) << "the route's replay stays open";
    tap(area_centre(0));
    frames(1);
    EXPECT_EQ(rain().route_preview, 0);
    EXPECT_EQ(card(), "确认前进");
    tap(area_centre(0));
    settle();
    frames(1);
    EXPECT_EQ(model().route_step, 1);
    EXPECT_EQ(card(), "") << "the walk's lesson is done";
    EXPECT_EQ(on_disk().tutorial("steps"), 2);
    for (int area = 1; area < 3; ++area) {
        step_on(area);
        tap(area_centre(area));
        settle();
    }
    ASSERT_TRUE(model().has("door"));
    frames(1);
    EXPECT_EQ(card(), "观察动作");
    // This press must be swallowed whole: no motion starts and nothing is logged until a detail
    // has been looked at.
    press(button("等一等"));
    frames(1);
    EXPECT_FALSE(rain().busy) << "the actions wait for a look";
    EXPECT_FALSE(logged("等一等"));
    tap(RainGeometry::MEMORY_HAND.center());
    frames(1);
    EXPECT_TRUE(model().has("memory_hand"));
    EXPECT_EQ(card(), "采取行动");
    press(button("等一等"));
    settle();
    frames(1);
    EXPECT_TRUE(logged("等一等")) << "the action went through";
    EXPECT_EQ(card(), "") << "the door's lesson is done";
    EXPECT_EQ(on_disk().tutorial("door"), 2);
    // Covers the whole test: three pairs of try and step, one look and one action, eight in all.
    // The replay and the refused press at the door add nothing.
    EXPECT_EQ(lessons, (std::vector<std::string>{"preview_step", "walk", "preview_step", "walk", "preview_step", "walk",
                                                 "observe", "npc_action"}));
}

TEST_F(Memory, InsideOnlyTheWayBackToTheShop)
{
    // "memory_exchange" takes precedence over "door": with both set the inside is drawn, without
    // the door's details or actions.
    at_door({"memory_exchange"});
    EXPECT_EQ(testing_support::guide_line(rain()), "已经走进店里，门还替我留着");
    Label* behind = label("门槛已经在身后");
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(behind->position(), Vec2(820, 287));
    Label* rain_line = label("雨声留在外面，风铃没有再响");
    ASSERT_NE(rain_line, nullptr);
    EXPECT_EQ(rain_line->position(), Vec2(820, 339));
    EXPECT_TRUE(all_of<ObjectHit>().empty()) << "nothing else to look at";
    for (const char* gone : {"等一等", "退后半步", "试着靠近", "走进门里", "重听那段脚步"}) {
        EXPECT_EQ(button(gone), nullptr) << gone;
    }
    ActionButton* back = button("回到店里");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rect(), Rect2(824, 535, 284, RainChapter::BUTTON_HEIGHT));
    // The way back is no timed motion, so one frame is enough, with no settling. It also marks and
    // saves "returned", which takes the memory's hotspot out of the room.
    press(back);
    frames(1);
    EXPECT_EQ(rain().view, "room");
    EXPECT_TRUE(on_disk().has("returned"));
    EXPECT_FALSE(on_disk().notes["returned"].empty());
    EXPECT_EQ(rain().report_text, "已回到店内，门边风铃上系着一条布带。");
    EXPECT_EQ(spot("沿着声音想起"), nullptr) << "the room no longer offers the memory";
}

} // namespace
} // namespace qm
