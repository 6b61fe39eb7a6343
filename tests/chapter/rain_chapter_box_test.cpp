// The melody box and the cabinet on a headless host with a fixed-step clock, through real
// pointer, touch and key events: turning by buttons and swipes, knocking by taps with the
// note's sound, undo and clear, the latch's refusals and its drawer, the key and the
// cabinet's score, the lessons' events, a new player's first puzzle with its lesson cards, a
// resume mid-phrase and the box before the parcel.
#include "chapter/gesture.h"

#include "chapter/painter/rain_art.h"
#include "chapter/rewind_controls.h"
#include "support/headless_chapter.h"
#include "engine/audio/audio_player.h"
#include "services/sound_system.h"
#include "ui/carry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HeadlessChapter;

// A point inside the knock area, which spans x 332 to 568 and y 317 to 491, so a press and release
// here counts as a knock and a drag from here can count as a swipe.
constexpr Vec2 BOX_FACE{450, 392};
// Indexes into the six faces in the order Do, Re, Mi, Sol, La, high Do. The phrase reads Do, Re,
// Do, Sol, La, Sol, Do, so faces 2 and 5 never occur in it.
const std::vector<int> MELODY_FACES = {0, 1, 0, 3, 4, 3, 0};

// Builds the press alone, without a release. The keyboard test sends it straight to the tree, and
// the focused control acts on it.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// The box's and the cabinet's rules with their lessons done; the tests of the lessons and of
// a new player's first puzzle switch them back on.
struct Box : HeadlessChapter {
    Box() { lessons_done = true; }
    // The default flags are the least that keeps the puzzle on screen: without "parcel" the view
    // gives way to the room. "melody" is left out, so a test that needs the latch to open must
    // pass it.
    void at_box(const std::vector<const char*>& flags = {"lifted", "parcel"}) { open_view("box", flags); }

    AudioPlayer& fx() { return host->audio->fx(); }
    // Compares by file name alone, so the expectations do not depend on where the sounds are
    // stored.
    std::string fx_file() { return fx().stream().path().filename().string(); }
    // Null when the view's art is of another type, hence the check before the first use of the
    // pulse.
    RainArt* painter() { return dynamic_cast<RainArt*>(rain().art.get()); }
    // Looked up afresh on each call. Undo, clear and show() build the view again, so a label
    // pointer kept across them must not be relied on.
    Label* phrase() { return dynamic_cast<Label*>(rain().input_phrase.get()); }
    // The position in the result is the face index, so entry 3 is Sol. A caption that is not found
    // stays in as null to keep the positions right, and the caller checks each entry.
    std::vector<ActionButton*> face_buttons()
    {
        std::vector<ActionButton*> out;
        for (const char* caption : {"Do", "Re", "Mi", "Sol", "La", "Do↑"})
            out.push_back(button(caption));
        return out;
    }
    // Turns by the next-face button until `face` shows.
    void turn_to(int face)
    {
        // Six presses are a full circle, so a face that never comes up ends the loop instead of
        // hanging the test. From face 0 to face 5 it takes five presses.
        for (int i = 0; i < 6 && rain().face != face; ++i) {
            press(button("下一面"));
            // The turn has to end before the next press, because a turn asked for during a turn is
            // dropped.
            settle();
        }
        // A fatal assertion in a helper leaves only the helper. The calling test goes on and fails
        // again at its own expectations.
        ASSERT_EQ(rain().face, face);
    }
};

TEST_F(Box, ThePuzzleViewInItsPlaces)
{
    // Opens with no note knocked, on face 0 and without assist; the labels, the selected face
    // button and the missing assist line below all depend on that.
    at_box();
    EXPECT_EQ(testing_support::guide_line(rain()), "左右切换木盒侧面，敲满 7 个音符后点击“试开底扣”");
    EXPECT_EQ(rain().report_text, "连续敲满 7 个音符后，再点击“试开底扣”进行验证。");
    struct Place {
        const char* text;
        Vec2 at;
        float font_size;
    };
    const Place labels[] = {
        {"Do / 1", {778, 270}, 28},
        {"还没有敲入声音", {777, 308}, 19},
        {"刚才敲下的声音", {777, 226}, 17},
    };
    for (const Place& p : labels) {
        SCOPED_TRACE(p.text);
        Label* l = label(p.text);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->position(), p.at);
        EXPECT_FLOAT_EQ(l->font_size(), p.font_size);
    }
    EXPECT_EQ(phrase(), label("还没有敲入声音"));
    EXPECT_EQ(label("刚才敲下的声音")->color(), ChapterDesign::MUTED);

    auto faces = face_buttons();
    for (int i = 0; i < 6; ++i) {
        ActionButton* b = faces[static_cast<std::size_t>(i)];
        ASSERT_NE(b, nullptr) << i;
        // Buttons 68 wide at a step of 70 leave a gap of 2. Face 5 starts at 228 + 350 = 578 and
        // ends at 646.
        EXPECT_EQ(b->rect(), Rect2(228.0f + 70.0f * static_cast<float>(i), 576, 68, 48)) << i;
        EXPECT_FLOAT_EQ(b->font_size(), 16.0f);
        EXPECT_EQ(b->selected, i == 0) << i;
    }
    const std::pair<const char*, Rect2> buttons[] = {
        {"上一面", {234, 529, 140, 48}},       {"下一面", {502, 529, 140, 48}},     {"重听第一张", {759, 548, 280, 48}},
        {"撤掉最后一音", {759, 376, 280, 48}}, {"重新敲一遍", {759, 420, 280, 48}}, {"试开底扣", {759, 474, 280, 48}},
    };
    for (const auto& [caption, rect] : buttons) {
        ASSERT_NE(button(caption), nullptr) << caption;
        EXPECT_EQ(button(caption)->rect(), rect) << caption;
    }
    EXPECT_EQ(button("试开底扣")->treatment, "primary");
    EXPECT_EQ(button("下一面")->treatment, "text");

    ObjectHit* knock_area = spot("敲这块木片");
    ASSERT_NE(knock_area, nullptr);
    EXPECT_EQ(knock_area->rect(), Rect2(332, 317, 236, 174));
    EXPECT_EQ(knock_area->kind, "press");
    EXPECT_EQ(knock_area->mouse_filter(), MouseFilter::Ignore) << "knocks fall through to the gesture layer";
    EXPECT_FALSE(knock_area->discoverable) << "no hint marker";
    EXPECT_EQ(knock_area->outline.size(), 4u);
    EXPECT_EQ(label("录音，Do → Re → Do → Sol → La → Sol → Do"), nullptr) << "no assist line without assist";
}

// The line has two forms, chosen by whether the first record was heard to its end. Each change to
// the model is followed by show(), which builds the labels from the new state.
TEST_F(Box, TheAssistLineFollowsTheMelody)
{
    at_box();
    model().assist = true;
    rain().show("box");
    Label* before = label("完整试听后，可以用音名对照录音");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->position(), Vec2(754, 182));
    EXPECT_FLOAT_EQ(before->font_size(), 17);
    model().mark("melody");
    rain().show("box");
    EXPECT_NE(label("录音，Do → Re → Do → Sol → La → Sol → Do"), nullptr);
    EXPECT_EQ(label("完整试听后，可以用音名对照录音"), nullptr);
}

TEST_F(Box, GesturesOnTheBox)
{
    // One press, move and release, with the face and the phrase expected afterwards. A gesture may
    // turn, knock or do nothing, and checking both fields shows that it did not do two things at
    // once.
    struct Case {
        const char* what;
        Vec2 from, to;
        int face;               // shown afterwards
        std::vector<int> knock; // kept afterwards
    };
    // The cases pin the limits from both sides. A release 17 units off, the root of 8² + 15², is
    // still a tap, while 18 is not. Across, 35 units is too short for a swipe and 40 is enough.
    // Between the two limits nothing happens. Only the start has to lie on the box: x 290 and y
    // 215 count, x 289 and y 214 do not, and the end may lie outside.
    const Case cases[] = {
        {"a swipe to the right shows the next face", {400, 392}, {470, 400}, 1, {}},
        {"a swipe to the left the one before", {470, 392}, {400, 380}, 5, {}},
        {"a swipe ending outside the box", {600, 300}, {760, 300}, 1, {}},
        {"a swipe starting on the box's edge", {290, 215}, {250, 215}, 5, {}},
        {"a tap", BOX_FACE, BOX_FACE, 0, {0}},
        {"a release 17 units off", BOX_FACE, BOX_FACE + Vec2(8, 15), 0, {0}},
        {"a vertical drag of 18 units", BOX_FACE, BOX_FACE + Vec2(0, 18), 0, {}},
        {"35 units across", BOX_FACE, BOX_FACE + Vec2(35, 0), 0, {}},
        {"a start left of the box", {289, 392}, {380, 392}, 0, {}},
        {"a tap below the box", {450, 570}, {450, 570}, 0, {}},
        {"a tap above the box", {450, 214}, {450, 214}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case expects to begin on face 0 with an empty phrase, so the face and notes of the
        // case before must not carry over.
        new_controller();
        at_box();
        drag(c.from, c.to);
        // A swipe changes the face over time, so the face is read only once the motion has ended.
        settle();
        EXPECT_EQ(rain().face, c.face);
        EXPECT_EQ(model().knock, c.knock);
    }
}

TEST_F(Box, ATurnLastsItsTimeAndIsLoggedWithTheFaceName)
{
    at_box();
    // One step back from face 0 wraps around to face 5.
    press(button("上一面"));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "turn");
    EXPECT_EQ(rain().previous_face, 0);
    EXPECT_EQ(rain().book_moves, std::vector<int>{-1}) << "set before the turn for the painter";
    // The clock stops just short of the turn's end to show that it is still running. A longer wait
    // here would miss a turn that is too quick.
    seconds(0.40);
    EXPECT_TRUE(rain().busy) << "0.42 s for the face before";
    settle();
    EXPECT_EQ(rain().face, 5) << "from Do the face before is the high Do";
    EXPECT_NE(label("高音 Do / 1↑"), nullptr);
    EXPECT_TRUE(button("Do↑")->selected);
    EXPECT_FALSE(button("Do")->selected);
    EXPECT_TRUE(logged("转到 高音 Do / 1↑ 面"));

    press(button("下一面"));
    settle();
    EXPECT_EQ(rain().face, 0) << "and on from the high Do is Do again";

    press(button("Sol"));
    ASSERT_TRUE(rain().busy);
    // A jump from face 0 to face 3 is recorded as one move of 3, not as three moves of 1.
    EXPECT_EQ(rain().book_moves, std::vector<int>{3});
    seconds(0.20);
    EXPECT_TRUE(rain().busy) << "0.24 s straight to a face";
    // 0.20 and 0.06 make 0.26 seconds, just past the 0.24 of a direct turn, so this turn is shown
    // to end on time without settle().
    seconds(0.06);
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().face, 3);
    EXPECT_TRUE(logged("Sol")) << "the button's caption";
    EXPECT_TRUE(logged("转到 Sol / 5 面"));
}

TEST_F(Box, TheFaceShownOrOutsideTheBoxIsNoTurn)
{
    at_box();
    press(button("Do"));
    EXPECT_FALSE(rain().busy) << "the face already shown";
    // The valid faces are 0 to 5, so -1 and 6 are the nearest values outside. select_face()
    // ignores them and does not wrap around as turn_face() does.
    for (int outside : {-1, 6, 42}) {
        rain().select_face(outside);
        EXPECT_FALSE(rain().busy) << outside;
    }
    EXPECT_EQ(rain().face, 0);
    EXPECT_TRUE(lessons.empty()) << "no lesson event";

    // And nothing turns during a turn.
    rain().turn_face(1);
    // These two calls come while the first turn runs and are dropped, not queued. Had they been
    // kept, the box would not end on face 1 and the lessons would hold more than one "turn".
    rain().select_face(4);
    rain().turn_face(1);
    settle();
    EXPECT_EQ(rain().face, 1);
    EXPECT_EQ(lessons, std::vector<std::string>{"turn"});
}

TEST_F(Box, AKnockSoundsItsNoteAndKeepsIt)
{
    at_box();
    turn_to(3);
    ASSERT_NE(painter(), nullptr);
    // Set to zero first, so that the 1.0 read after the tap can come only from the knock.
    painter()->pulse = 0.0;
    tap(BOX_FACE);
    EXPECT_EQ(model().knock, std::vector<int>{3});
    EXPECT_EQ(on_disk().knock, std::vector<int>{3}) << "the knock is saved";
    EXPECT_EQ(fx_file(), "rain_note_3.wav");
    EXPECT_TRUE(fx().is_playing());
    EXPECT_DOUBLE_EQ(fx().volume_db(), -8.0);
    EXPECT_FALSE(fx().is_looping());
    EXPECT_DOUBLE_EQ(painter()->pulse, 1.0) << "the face glows";
    // The phrase uses the short note name, while the log entry below joins the face's full name
    // and the whole phrase so far, here "Sol / 5" and "Sol".
    EXPECT_EQ(phrase()->text(), "Sol");
    EXPECT_EQ(rain().report_text, "已输入 1 / 7 个音符");
    ASSERT_FALSE(model().event_log.empty());
    EXPECT_EQ(model().event_log.back().view, "box");
    EXPECT_EQ(model().event_log.back().text, "Sol / 5，Sol");
    EXPECT_EQ(model().event_log.back().kind, "action");
    EXPECT_FALSE(logged("敲这块木片")) << "the knock area's caption is never logged";
    frames(21);
    EXPECT_LT(painter()->pulse, 1e-9) << "gone a third of a second later";

    // The second note shows that the phrase grows at its end, and that the high Do has a longer
    // name here than the caption on its button.
    turn_to(5);
    tap(BOX_FACE);
    EXPECT_EQ(phrase()->text(), "Sol → 高音 Do");
    EXPECT_EQ(model().event_log.back().text, "高音 Do / 1↑，Sol → 高音 Do");
}

TEST_F(Box, TheEighthKnockSoundsButIsNotKept)
{
    at_box();
    // Six notes of the melody are put in place, so the one tap on Do that follows is the seventh
    // and completes it.
    model().knock = {0, 1, 0, 3, 4, 3};
    model().save();
    tap(BOX_FACE);
    EXPECT_EQ(rain().report_text, "7 个音符已输满，点击“试开底扣”进行验证。");
    EXPECT_FALSE(model().has("box")) << "never by the seventh knock";
    // Face 2 does not occur in the melody, so its sound file cannot be mistaken for one left from
    // an earlier knock, and a note wrongly kept would show at once.
    turn_to(2);
    // Turning to face 2 has itself raised lesson events and log entries. The list is cleared and
    // the log size taken only now, so that what follows measures the eighth knock alone.
    lessons.clear();
    std::size_t log_before = model().event_log.size();
    // The seventh note may still be sounding. Stopping it makes is_playing() speak for the eighth
    // knock.
    fx().stop();
    tap(BOX_FACE);
    EXPECT_EQ(model().knock, MELODY_FACES);
    EXPECT_EQ(fx_file(), "rain_note_2.wav") << "the note sounds all the same";
    EXPECT_TRUE(fx().is_playing());
    EXPECT_EQ(rain().report_text, "7 个音符已输满，点击“试开底扣”进行验证。");
    EXPECT_EQ(model().event_log.size(), log_before) << "a note not kept is not logged";
    EXPECT_TRUE(lessons.empty()) << "no tap_note for a note not kept";
}

TEST_F(Box, UndoAndClearTakeNotesBack)
{
    at_box();
    // No turn comes between the taps, so the phrase is three times face 0 and repeated notes are
    // kept as they are.
    for (int i = 0; i < 3; ++i)
        tap(BOX_FACE);
    ASSERT_EQ(model().knock.size(), 3u);
    press(button("撤掉最后一音"));
    EXPECT_EQ(model().knock, (std::vector<int>{0, 0}));
    EXPECT_EQ(on_disk().knock, (std::vector<int>{0, 0}));
    EXPECT_EQ(phrase()->text(), "Do → Do") << "the view is built again";
    EXPECT_TRUE(logged("撤掉最后一音"));
    press(button("重新敲一遍"));
    EXPECT_TRUE(model().knock.empty());
    EXPECT_TRUE(on_disk().knock.empty());
    EXPECT_EQ(phrase()->text(), "还没有敲入声音");
    // Undo on an empty phrase does nothing and leaves it empty.
    press(button("撤掉最后一音"));
    EXPECT_TRUE(model().knock.empty());
}

TEST_F(Box, TheMelodyLessonsEventsInOrder)
{
    // Set before the view opens, so that the box starts with its lesson running.
    lessons_done = false;
    at_box();
    press(button("下一面"));
    settle();
    tap(BOX_FACE);
    press(button("撤掉最后一音"));
    press(button("上一面"));
    settle();
    // The events are reported even when the lesson no longer waits for them: the second "turn" is
    // in the list, yet the progress stays at 3, one for each step.
    EXPECT_EQ(lessons, (std::vector<std::string>{"turn", "tap_note", "undo_note", "turn"}));
    EXPECT_EQ(on_disk().tutorial("melody"), 3) << "each of the lesson's steps on its event, saved";
    EXPECT_EQ(rain().face, 0);
    // The undo had emptied the phrase, so these two taps on Do give exactly two zeros. With the
    // lesson over, knocks are kept again as usual.
    tap(BOX_FACE);
    tap(BOX_FACE);
    EXPECT_EQ(model().knock, (std::vector<int>{0, 0}));
    EXPECT_FALSE(model().has("box"));
}

// Three conditions guard the drawer: seven notes, the first record heard to its end, and the right
// order. The third case has the full melody, so only the missing flag can refuse it. The last
// differs in its seventh note alone, Sol in place of Do.
TEST_F(Box, TheLatchRefusesInItsOrderAndChangesNothing)
{
    struct Case {
        const char* what;
        std::vector<const char*> flags;
        std::vector<int> knock;
        const char* line;
    };
    const Case cases[] = {
        {"nothing knocked", {"lifted", "parcel", "melody"}, {}, "旋律共需 7 个音符，当前只输入了 0 个"},
        {"five notes", {"lifted", "parcel", "melody"}, {0, 1, 0, 3, 4}, "旋律共需 7 个音符，当前只输入了 5 个"},
        {"the melody unheard", {"lifted", "parcel"}, MELODY_FACES, "请先在唱机完整听完第一张唱片的旋律"},
        {"a wrong order", {"lifted", "parcel", "melody"}, {0, 1, 0, 3, 4, 3, 3}, "旋律顺序不正确，请重新听唱片核对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        new_controller();
        fresh(c.flags);
        model().knock = c.knock;
        model().save();
        // The phrase was written straight into the model, so the view is built again before the
        // button is pressed.
        rain().show("box");
        press(button("试开底扣"));
        EXPECT_FALSE(rain().busy);
        EXPECT_EQ(rain().report_text, c.line);
        // A refusal keeps the notes, so the player can correct the phrase instead of knocking it
        // again from the start.
        EXPECT_EQ(model().knock, c.knock);
        EXPECT_FALSE(on_disk().has("box"));
        EXPECT_NE(button("试开底扣"), nullptr) << "still the puzzle";
    }
}

TEST_F(Box, KnockingWithTheDrawerOpenOnlySpeaks)
{
    at_box({"lifted", "parcel", "melody", "box"});
    // Silence first, so that a player still running after the tap could only be sounding a new
    // note.
    fx().stop();
    tap(BOX_FACE);
    EXPECT_EQ(rain().report_text, "已拿到钥匙，去打开右侧旧柜。");
    EXPECT_FALSE(fx().is_playing()) << "no note";
    EXPECT_TRUE(model().knock.empty());
    // The spoken line depends on how far the player is: with the key but without the score it
    // points to the cabinet, and afterwards it only says that the box is solved.
    model().mark("score");
    rain().show("box");
    tap(BOX_FACE);
    EXPECT_EQ(rain().report_text, "木盒机关已解开。");
    EXPECT_FALSE(fx().is_playing());
}

TEST_F(Box, NoGestureActsDuringThePageTransition)
{
    at_box();
    ASSERT_NE(host->carry, nullptr);
    host->carry->busy = true;
    // Calls the handler directly, so that its own guard is tested and not the way the pointer
    // event arrives. The tap would knock and the 80 units across would turn, were the page not in
    // transition.
    rain().gesture(BOX_FACE, BOX_FACE, -1);
    rain().gesture(BOX_FACE, BOX_FACE + Vec2(80, 0), -1);
    host->carry->busy = false;
    EXPECT_TRUE(model().knock.empty());
    EXPECT_FALSE(rain().busy);
    // The second guard, a motion of the chapter itself, is tested apart from the first. Each flag
    // is put back before the next step.
    rain().busy = true;
    rain().gesture(BOX_FACE, BOX_FACE, -1);
    rain().busy = false;
    EXPECT_TRUE(model().knock.empty());
    // The same call acts once both flags are clear, which shows that the flags stopped it before
    // and not the chosen point.
    rain().gesture(BOX_FACE, BOX_FACE, -1);
    EXPECT_EQ(model().knock, std::vector<int>{0});
}

TEST_F(Box, ButtonsAndTheKnockAreaByKeyboard)
{
    at_box({"lifted", "parcel", "melody"});
    ObjectHit* knock_area = spot("敲这块木片");
    ASSERT_NE(knock_area, nullptr);
    // The area ignores the pointer but can still take the focus, which gives the keyboard a way to
    // knock.
    knock_area->grab_focus();
    tree.handle_input(key(Key::Enter));
    EXPECT_EQ(model().knock, std::vector<int>{0}) << "Enter on the knock area knocks";
    EXPECT_FALSE(logged("敲这块木片"));

    button("下一面")->grab_focus();
    tree.handle_input(key(Key::Enter));
    settle();
    EXPECT_EQ(rain().face, 1);
    button("试开底扣")->grab_focus();
    tree.handle_input(key(Key::Enter));
    // The count of 1 is the note knocked with Enter, so the latch sees keyboard knocks like any
    // others.
    EXPECT_EQ(rain().report_text, "旋律共需 7 个音符，当前只输入了 1 个");
}

TEST_F(Box, ListeningAgainPlaysTheFirstRecord)
{
    at_box();
    press(button("重听第一张"));
    EXPECT_TRUE(rain().listening);
    EXPECT_EQ(rain().playback_kind, "first");
    // The record sounds through the record player, which is separate from the effects player that
    // the knocks use.
    EXPECT_EQ(host->audio->record_player().stream().path().filename().string(), "rain_melody.wav");
}

TEST_F(Box, AHalfKnockedPhraseSurvivesAResume)
{
    at_box();
    tap(BOX_FACE);
    press(button("下一面"));
    settle();
    tap(BOX_FACE);
    press(button("上一面"));
    settle();
    tap(BOX_FACE);
    ASSERT_EQ(model().knock, (std::vector<int>{0, 1, 0}));

    // The game is left and continued.
    new_controller();
    // Starting with false takes up the saved game, where the true of a new game would begin again.
    ASSERT_TRUE(rain().start(false));
    frames(1);
    EXPECT_EQ(rain().view, "box");
    EXPECT_EQ(model().knock, (std::vector<int>{0, 1, 0}));
    ASSERT_NE(phrase(), nullptr);
    EXPECT_EQ(phrase()->text(), "Do → Re → Do");
    EXPECT_EQ(rain().face, 0) << "a new run starts at Do";
    // The phrase is saved but the face shown is not. The next tap therefore adds face 0 at the end
    // of the restored notes.
    tap(BOX_FACE);
    EXPECT_EQ(model().knock, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(Box, BeforeTheParcelTheBoxShowsTheRoomBuiltOnce)
{
    // With "lifted" alone the parcel is still closed, so asking for the box leads to the room.
    fresh({"lifted"});
    long long page = host->page_serial;
    rain().show("box");
    frames(2);
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->page, "rain_room");
    EXPECT_EQ(model().view, "room");
    EXPECT_EQ(host->page_serial, page + 2) << "the box, then the room";
    // The box's frame may have been partly built before the room replaced it. Counting each shared
    // control shows that nothing of it stayed behind or was doubled.
    EXPECT_EQ(all_of<ActionButton>("柜台").size(), 1u) << "one bottom bar";
    EXPECT_EQ(all_of<ActionButton>("选项设置").size(), 1u);
    EXPECT_EQ(all_of<ActionButton>("返回柜台").size(), 0u) << "nothing of the box's frame";
    EXPECT_EQ(all_of<RewindControls>().size(), 1u) << "one toolbar";
    EXPECT_EQ(all_of<Gesture>().size(), 0u);
    EXPECT_EQ(all_of<Label>("木盒的六个面").size(), 0u);
    EXPECT_EQ(all_of<Label>("第一章，雨停以前").size(), 1u);
}

TEST_F(Box, TheOpenDrawerShowsTheKey)
{
    at_box({"lifted", "parcel", "melody", "box"});
    EXPECT_EQ(rain().guide->text(), "抽屉已弹开，取出钥匙去开旧柜");
    ASSERT_NE(label("底抽屉里的钥匙"), nullptr);
    EXPECT_EQ(label("底抽屉里的钥匙")->position(), Vec2(776, 244));
    EXPECT_FLOAT_EQ(label("底抽屉里的钥匙")->font_size(), 28);
    ASSERT_NE(label("齿口磨得很亮，看起来常被使用"), nullptr);
    EXPECT_EQ(label("齿口磨得很亮，看起来常被使用")->position(), Vec2(776, 312));
    ObjectHit* key_spot = spot("拿钥匙去旧柜");
    ASSERT_NE(key_spot, nullptr);
    EXPECT_EQ(key_spot->rect(), Rect2(389, 534, 143, 47));
    EXPECT_EQ(key_spot->kind, "take");
    ASSERT_NE(button("去看看旧柜"), nullptr);
    EXPECT_EQ(button("去看看旧柜")->rect(), Rect2(775, 457, 290, 48));
    // Text buttons and hotspots are both found as Button, so one lookup covers the face buttons,
    // the commands and the knock area.
    for (const char* gone : {"Do", "上一面", "试开底扣", "重听第一张", "敲这块木片"})
        EXPECT_EQ(find<Button>(gone), nullptr) << gone;
    EXPECT_EQ(label("刚才敲下的声音"), nullptr);

    press(button("去看看旧柜"));
    EXPECT_EQ(rain().view, "cabinet");
    // There are two ways to the cabinet, the text button and the key itself. Going back to the box
    // in between lets each be tried from the same view.
    rain().show("box");
    press(spot("拿钥匙去旧柜"));
    EXPECT_EQ(rain().view, "cabinet");

    model().mark("score");
    rain().show("box");
    EXPECT_EQ(rain().guide->text(), "旧柜已打开，谱纸已收录");
}

TEST_F(Box, TheCabinetOpensOnlyWithTheKey)
{
    open_view("cabinet", {"lifted", "parcel"});
    EXPECT_EQ(rain().report_text, "先看看包裹里的木盒。");
    ASSERT_NE(label("柜门很旧，锁孔却常被擦拭。"), nullptr);
    EXPECT_EQ(label("柜门很旧，锁孔却常被擦拭。")->position(), Vec2(776, 207));
    ObjectHit* lock = spot("用钥匙打开");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->rect(), Rect2(580, 368, 65, 91));
    EXPECT_EQ(lock->hint_caption, "打开锁孔");
    press(lock);
    EXPECT_FALSE(rain().busy);
    EXPECT_EQ(rain().report_text, "柜门锁着，需要对应的钥匙。");
    EXPECT_FALSE(model().has("score"));

    model().mark("box");
    // The first view was built without the key. Opening it again after the flag is set lets the
    // key's effect on the opening line be seen.
    rain().show("cabinet");
    EXPECT_EQ(rain().report_text, "") << "with the key the view says nothing as it opens";
    press(spot("用钥匙打开"));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "cabinet");
    seconds(0.95);
    EXPECT_TRUE(rain().busy) << "1.0 s";
    settle();
    EXPECT_TRUE(model().has("score"));
    EXPECT_TRUE(on_disk().has("score"));
    // The list was not cleared after the refused press, so a single "unlock" also shows that
    // trying the lock without the key raises no event.
    EXPECT_EQ(lessons, std::vector<std::string>{"unlock"});
    EXPECT_EQ(rain().view, "cabinet");
    EXPECT_EQ(rain().report_text, "旧柜暗格打开了，里面有一张折叠的谱纸。");
    EXPECT_EQ(spot("用钥匙打开"), nullptr);
    ObjectHit* score = spot("带谱纸看书架");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->rect(), Rect2(347, 305, 339, 127));
    EXPECT_EQ(score->kind, "take");
    // The text is found by its place and size instead of its words. Two line breaks make three
    // lines, and the flag stays false when no label stands there.
    bool three_lines = false;
    for (Label* l : all_of<Label>())
        if (l->position() == Vec2(816, 287) && l->font_size() == 25.0f)
            three_lines = std::count(l->text().begin(), l->text().end(), '\n') == 2;
    EXPECT_TRUE(three_lines);
    press(score);
    EXPECT_EQ(rain().view, "shelf");
}

TEST_F(Box, TheFirstPuzzleAsANewPlayerPlaysIt)
{
    // From a save with the parcel open and the first record heard. The box's lesson shows
    // for the first time and the player follows its cards.
    lessons_done = false;
    at_box({"lifted", "parcel", "melody"});
    frames(1);
    EXPECT_EQ(card(), "旋转木盒");
    // Do by a tap, Re by a swipe; the card asks for a knock, then for the undo, which takes
    // that Re back, and Re is knocked again. Do by a swipe back, Sol by its button, La by
    // the next face, Sol by a swipe back, Do by its button; each knocked by a tap.
    tap(BOX_FACE);
    frames(1);
    EXPECT_EQ(card(), "旋转木盒") << "a knock is no turn";
    drag(BOX_FACE, BOX_FACE + Vec2(60, 0));
    settle();
    EXPECT_EQ(card(), "敲击发音");
    tap(BOX_FACE);
    frames(1);
    EXPECT_EQ(card(), "撤销修改");
    // This knock is dropped because the card now waits for the undo: the phrase stays at two notes
    // and no "tap_note" is added to the list at the end.
    tap(BOX_FACE);
    EXPECT_EQ(model().knock, (std::vector<int>{0, 1})) << "the undo step holds the box back";
    press(button("撤掉最后一音"));
    frames(1);
    EXPECT_EQ(card(), "") << "the lesson is done";
    EXPECT_EQ(model().knock, std::vector<int>{0});
    // The box still shows Re, so one tap puts back the note the undo removed and the phrase is Do,
    // Re again.
    tap(BOX_FACE);
    drag(BOX_FACE, BOX_FACE - Vec2(60, 0));
    settle();
    tap(BOX_FACE);
    press(button("Sol"));
    settle();
    tap(BOX_FACE);
    press(button("下一面"));
    settle();
    tap(BOX_FACE);
    // Runs from x 480 to x 420, 60 units to the left, which turns from La at face 4 back to Sol at
    // face 3.
    drag(BOX_FACE + Vec2(30, 0), BOX_FACE - Vec2(30, 0));
    settle();
    tap(BOX_FACE);
    press(button("Do"));
    settle();
    tap(BOX_FACE);
    ASSERT_EQ(model().knock, MELODY_FACES);
    EXPECT_FALSE(model().has("box"));

    press(button("试开底扣"));
    ASSERT_TRUE(rain().busy);
    EXPECT_EQ(rain().motion, "drawer");
    EXPECT_TRUE(model().has("box")) << "marked before the drawer moves, as the painter expects";
    // Just short of the drawer's 0.75 seconds, so the motion must still be running even though the
    // flag is already set.
    seconds(0.7);
    EXPECT_TRUE(rain().busy) << "0.75 s";
    settle();
    EXPECT_EQ(rain().report_text, "底抽屉弹开了，里面是一把柜门钥匙。");
    // One copy of the save is read after the drawer has opened, so the flag, the phrase and the
    // lesson's progress are checked as they stand together on disk.
    RainState saved = on_disk();
    EXPECT_TRUE(saved.has("box"));
    EXPECT_EQ(saved.knock, MELODY_FACES);
    EXPECT_EQ(saved.tutorial("melody"), 3);
    ASSERT_NE(spot("拿钥匙去旧柜"), nullptr);

    press(spot("拿钥匙去旧柜"));
    ASSERT_EQ(rain().view, "cabinet");
    frames(1);
    EXPECT_EQ(card(), "使用钥匙");
    press(spot("用钥匙打开"));
    settle();
    EXPECT_TRUE(on_disk().has("score"));
    EXPECT_EQ(on_disk().tutorial("cabinet"), 1);
    EXPECT_EQ(card(), "");
    EXPECT_NE(spot("带谱纸看书架"), nullptr);
    // Eight "tap_note" entries stand for the seven notes kept and the Re that was undone, and the
    // six turns are those made on the way. Opening the drawer adds nothing; the last entry is the
    // cabinet's.
    EXPECT_EQ(lessons, (std::vector<std::string>{"tap_note", "turn", "tap_note", "undo_note", "tap_note", "turn",
                                                 "tap_note", "turn", "tap_note", "turn", "tap_note", "turn", "tap_note",
                                                 "turn", "tap_note", "unlock"}));
}

TEST_F(Box, TheSamePhraseBeforeTheMelodyIsRefused)
{
    at_box();
    // The whole melody is correct here, so hearing the first record is the one condition not met.
    // Knowing the notes beforehand does not open the drawer.
    model().knock = MELODY_FACES;
    model().save();
    rain().show("box");
    press(button("试开底扣"));
    EXPECT_EQ(rain().report_text, "请先在唱机完整听完第一张唱片的旋律");
    EXPECT_FALSE(on_disk().has("box"));
}

} // namespace
} // namespace qm
