// The lab's six mechanisms played on a real host, headless and on the fixed-step clock, with
// real pointer, touch and key events: each solved from its hotspot by mouse, by touch and (all
// but the rings, the bell and the recorder) by keys; the edge cases of each; the recordings'
// cue timelines with the sound-text aid; the ring, bell and recorder grabs, the release hook
// and the window's focus loss; and the lab's sounds decoded once.
#include "campaign/puzzle_lab.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/slot_track.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "services/preferences.h"
#include "services/sound_system.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;

// Indexed by mechanism: open_lab(i) puts the campaign at entry i before it opens puzzle i.
constexpr Stage OPENS_AT[6] = {Stage::Parcel,  Stage::Boards, Stage::Floor,
                               Stage::Aligned, Stage::Linked, Stage::BackDoor};
constexpr double PI = std::numbers::pi;

// How a control is operated. The pointer helpers tell Touch from the rest and treat any other
// value as a mouse; use() alone knows Keys.
enum class Way { Mouse, Touch, Keys };

// Searches the children depth first and returns the first control of type T whose text matches
// exactly. The node itself is not tested. Where two controls share a caption, the later one cannot
// be reached this way.
template <class T>
T* find_in(Control* node, const std::string& text)
{
    if (!node)
        return nullptr;
    for (const auto& owned : node->children()) {
        // The child is compared before its own children, so an outer match wins over a nested one.
        if (auto* t = dynamic_cast<T*>(owned.get()); t && t->text() == text)
            return t;
        if (T* deeper = find_in<T>(owned.get(), text))
            return deeper;
    }
    return nullptr;
}

// One half of a click. The mask describes the buttons after the event, so it is empty on release;
// from_touch marks a click that the engine derives from a finger.
InputEvent mouse(Vec2 p, bool down, bool from_touch = false)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = MouseButton::Left;
    e.position = p;
    e.pressed = down;
    e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    e.from_touch = from_touch;
    return e;
}

// The mask tells a drag from a bare hover, so a caller that drags has to pass held as true.
InputEvent motion(Vec2 p, bool held)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = p;
    e.button_mask = held ? MOUSE_MASK_LEFT : 0;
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

// A key press without its release, which is enough for the Tab, Enter and Escape presses used
// here.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

struct Cue {
    double at; // the lab clock when the cue was played
    // The stem of the sound's file name, such as "lab_bell".
    std::string sound;
};

// Plays the lab through input events, with one host per test. The way-by-way tests open the same
// lab several times on that host, so open_lab() has to undo what the last pass left.
class Mechanisms : public HostFixture {
protected:
    void SetUp() override
    {
        // The second argument asks for a headless host. The window is fixed at 1280×720.
        open({"--ui-qa"}, true, 1280, 720);
        host->show_title();
        step();
        host->new_game();
        step();
    }

    void open_lab(int index)
    {
        // The state is replaced as a whole, so the save path is carried over by hand.
        std::string path = host->state->save_path;
        *host->state = reach(OPENS_AT[index]);
        host->state->save_path = path;
        // Overwrites the save file with the state just reached. Without this, a second pass in the
        // same test could find the completion saved by the first and pass without having earned
        // it.
        host->state->save_game();
        host->close_page();
        step();
        host->open_puzzle(index);
        ASSERT_NE(lab(), nullptr);
        step();
    }

    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }
    // Null when no lab is open or no button has this exact caption. Several captions carry a
    // state, as in "声音文字：关", and change with it.
    Button* control(const std::string& caption) const { return lab() ? find_in<Button>(lab()->ui, caption) : nullptr; }
    Label* label(const std::string& text) const { return lab() ? find_in<Label>(lab()->ui, text) : nullptr; }
    // Reads the lab's message directly, so it needs an open lab.
    std::string status() const { return lab()->message; }
    // Turns design coordinates into the viewport coordinates that input events use.
    Vec2 at(Vec2 design) const { return lab()->to_viewport(design); }

    // A press and release as a mouse, or as a finger (the touch and the engine's emulated
    // left button, as the window delivers them).
    void tap(Vec2 viewport, Way way = Way::Mouse)
    {
        if (way == Way::Touch) {
            // Each touch event precedes its emulated mouse event, for the press and for the
            // release alike.
            app->push_input(touch(viewport, true));
            app->push_input(mouse(viewport, true, true));
            app->push_input(touch(viewport, false));
            app->push_input(mouse(viewport, false, true));
        } else {
            app->push_input(mouse(viewport, true));
            app->push_input(mouse(viewport, false));
        }
        // Press and release are both queued before this one step, so a tap costs a single frame.
        // The recording tests depend on that.
        step();
    }
    // Presses and runs one frame with the button down; hold() counts that frame as part of its
    // time.
    void down(Vec2 viewport, Way way = Way::Mouse)
    {
        if (way == Way::Touch)
            app->push_input(touch(viewport, true));
        app->push_input(mouse(viewport, true, way == Way::Touch));
        step();
    }
    // Releases at the point given, which need not be where the press was; some tests release away
    // from the control on purpose.
    void up(Vec2 viewport, Way way = Way::Mouse)
    {
        if (way == Way::Touch)
            app->push_input(touch(viewport, false));
        app->push_input(mouse(viewport, false, way == Way::Touch));
        step();
    }
    void move(Vec2 viewport)
    {
        // The event reports the left button as held whether or not down() came first. A test can
        // thus show that a drag has ended even though the mask says otherwise.
        app->push_input(motion(viewport, true));
        step();
    }

    // Presses the control of this caption: its centre by pointer, or Tab until it has the
    // focus and then Enter.
    void use(const std::string& caption, Way way = Way::Mouse)
    {
        // Looked up anew on each call, because the lab builds its controls again after changes and
        // an older pointer may no longer be valid.
        Button* c = control(caption);
        ASSERT_NE(c, nullptr) << caption;
        // Pressing a disabled button would do nothing, and the test would fail later in a less
        // obvious place.
        ASSERT_FALSE(c->is_disabled()) << caption;
        if (way == Way::Keys) {
            // Stops at the first focused button with this caption and sends no Tab if it already
            // has the focus. The limit of 80 ends the search when the control cannot be reached,
            // and the assertion below reports it.
            for (int i = 0; i < 80 && !(tree->focus_owner() && focused_caption() == caption); ++i) {
                app->push_input(key(Key::Tab));
                step();
            }
            ASSERT_EQ(focused_caption(), caption);
            app->push_input(key(Key::Enter));
            step();
        } else {
            Vec2 local = c->size() * 0.5f;
            // An ObjectHit names its own point to press, which replaces the middle of its
            // rectangle.
            if (auto* hit = dynamic_cast<ObjectHit*>(c))
                local = hit->center_point();
            tap(c->to_viewport(local), way);
        }
        step(); // the deferred rebuild
    }
    // Empty when nothing has the focus or when the focused control is not a button.
    std::string focused_caption() const
    {
        auto* b = dynamic_cast<Button*>(tree->focus_owner());
        return b ? b->text() : "";
    }

    // The win: "带回店内" back to the room, the completion saved and the toast on show.
    void expect_won_and_taken_home(int index, Way way)
    {
        // The lab has to be showing the win already; this helper presses the last button and does
        // not solve anything.
        ASSERT_TRUE(lab()->complete_here);
        EXPECT_TRUE(lab()->m.solved[static_cast<std::size_t>(index)]);
        use("带回店内", way);
        // Half a second for the lab to close and the room to appear.
        step(30);
        EXPECT_EQ(lab(), nullptr);
        EXPECT_EQ(host->page, "room");
        // A second model reads the file from the same path, so the check covers what was written
        // to disk and not just the host's memory.
        StateModel saved;
        saved.save_path = host->state->save_path;
        ASSERT_TRUE(saved.load_game());
        EXPECT_TRUE(saved.has("puzzle_" + std::to_string(index)));
        EXPECT_GT(host->reward_layer->child_count(), 0u) << "the toast shows";
    }

    // Runs the recording frame by frame and notes when each cue is played.
    std::vector<Cue> run_recording(double seconds)
    {
        std::vector<Cue> cues;
        // The last cue index noted. −1 stands for none, so the first index of 0 counts as a
        // change.
        int seen = -1;
        auto note = [&] {
            // Cues are told apart by index and not by sound: the two "lab_wood" steps at the start
            // of the route would otherwise merge into one.
            if (lab()->cue_index == seen)
                return;
            seen = lab()->cue_index;
            cues.push_back({lab()->clock, host->audio->fx().stream().path().stem().string()});
        };
        // Noted before the first step, because the tap that started the recording has already run
        // a frame and may have played a cue in it.
        note();
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            step();
            note();
        }
        return cues;
    }

    // One-shot sounds go through the fx player. The held bell and the loop use the record player,
    // so a test has to ask the right one.
    std::string fx_name() { return host->audio->fx().stream().path().stem().string(); }
    std::string record_name() { return host->audio->record_player().stream().path().stem().string(); }

    // A ring press at an angle (radians, clockwise from the right) on ring `ring`.
    Vec2 on_ring(int ring, double angle, float radius_off = 0) const
    {
        // The offset moves the press outwards, or inwards when negative, to test the width of the
        // grab zone.
        float r = PuzzleLab::RING_RADII[static_cast<std::size_t>(ring)] + radius_off;
        // Screen y grows downwards, which makes the angle run clockwise: 0 is right of the centre
        // and π/2 is straight below it.
        return at(PuzzleLab::DISC_CENTRE +
                  Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) * r);
    }
    // Each tap turns the ring by one eighth, so this adds the given number of eighths to its
    // present rotation.
    void turn(int ring, int eighths)
    {
        for (int i = 0; i < eighths; ++i)
            tap(on_ring(ring, 0.3));
        step();
    }
};

std::string way_name(Way way) { return way == Way::Mouse ? "mouse" : way == Way::Touch ? "touch" : "keys"; }

// ---- mechanism 0 ----------------------------------------------------------------------------------

TEST_F(Mechanisms, TheBoardIsKnockedAndPriedByEachWay)
{
    for (Way way : {Way::Mouse, Way::Touch, Way::Keys}) {
        SCOPED_TRACE(way_name(way));
        open_lab(0);
        for (int n = 1; n <= 6; ++n) {
            // Captions count from 1 and panels from 0: "木板5" is panel 4, the index that echo_panel
            // reports below.
            ObjectHit* hit = dynamic_cast<ObjectHit*>(control("木板" + std::to_string(n)));
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->tooltip_text(), "木板" + std::to_string(n));
            EXPECT_EQ(hit->rect(), PuzzleLab::panel_rect(n - 1));
        }
        EXPECT_NE(label("工作台"), nullptr);
        EXPECT_NE(label("一片薄金属"), nullptr);
        EXPECT_EQ(control("使用薄金属片"), nullptr) << "only once the strip is taken";
        use("木板1", way);
        EXPECT_EQ(status(), "笃，声音很短，背后应该是实心的");
        EXPECT_EQ(fx_name(), "lab_wood");
        use("木板5", way);
        EXPECT_EQ(status(), PuzzleState::KNOCK_HOLLOW);
        EXPECT_EQ(fx_name(), "lab_hollow");
        EXPECT_EQ(lab()->echo_panel, 4);
        use("取走薄金属片", way);
        EXPECT_EQ(status(), "这片金属够薄，应该能伸进木板缝里");
        EXPECT_EQ(label("一片薄金属"), nullptr);
        ASSERT_NE(control("使用薄金属片"), nullptr);
        EXPECT_EQ(control("使用薄金属片")->rect(), Rect2(951, 467, 270, 52));
        // The label of the strip is gone, but its control remains and may be pressed again without
        // changing anything.
        use("取走薄金属片", way);
        EXPECT_EQ(status(), "这片金属够薄，应该能伸进木板缝里") << "it stays and repeats";
        // Selects the strip. The button stays in place and takes the caption for putting it away.
        use("使用薄金属片", way);
        ASSERT_NE(control("收起金属片"), nullptr);
        if (way == Way::Keys) {
            EXPECT_EQ(focused_caption(), "收起金属片") << "the focus stays in place through the caption change";
        }
        // The board knocked before, this time with the strip selected, which pries it open instead
        // of knocking.
        use("木板5", way);
        EXPECT_EQ(status(), "暗格里藏着一台录音机，磁带竟然还能转");
        Label* got = label("RECORDER / 已取得");
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->position(), Vec2(327, 534));
        EXPECT_EQ(got->color(), PuzzleLab::GOLD);
        expect_won_and_taken_home(0, way);
    }
}

// ---- mechanism 1 ----------------------------------------------------------------------------------

std::vector<std::string> lit_tiles(PuzzleLab* lab)
{
    std::vector<std::string> out;
    // Looks at the direct children alone and keeps those whose caption starts with "地面"; rfind
    // with position 0 is a prefix test.
    for (const auto& c : lab->ui->children())
        if (auto* hit = dynamic_cast<ObjectHit*>(c.get()); hit && hit->text().rfind("地面", 0) == 0)
            out.push_back(hit->text());
    // Sorted, so that the tests do not depend on the order in which the tiles were added.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Mechanisms, OnlyLitTilesHaveControls)
{
    open_lab(1);
    // The player starts on (0, 2). Lit are that tile and its neighbours (0, 1), (0, 3) and (1, 2);
    // the fourth neighbour would lie off the floor.
    EXPECT_EQ(lit_tiles(lab()), (std::vector<std::string>{"地面0-1", "地面0-2", "地面0-3", "地面1-2"}));
    EXPECT_EQ(control("地面1-2")->rect(), Rect2(262, 381, 86, 87));
    // The tile underfoot has a control, but pressing it is refused and not counted, so the next
    // move is still step 1.
    use("地面0-2");
    EXPECT_EQ(status(), "一步跨不了那么远，先走旁边那块") << "the player's own tile";
    use("地面1-2");
    EXPECT_EQ(status(), "脚下是木板，走了 1 步");
    EXPECT_EQ(fx_name(), "lab_wood");
    EXPECT_EQ(lit_tiles(lab()), (std::vector<std::string>{"地面0-2", "地面1-1", "地面1-2", "地面1-3", "地面2-2"}));
    // Going back counts as a step like any other, hence 2.
    use("地面0-2");
    EXPECT_EQ(status(), "脚下是门口，走了 2 步");
    EXPECT_EQ(fx_name(), "lab_bell") << "the door tile rings the bell";
}

TEST_F(Mechanisms, TheFloorIsWalkedByEachWayAndAnExtraStepNeedsTheDoor)
{
    // The route that the recording describes: wood, wood, metal, water, wood.
    const char* route[] = {"地面1-2", "地面2-2", "地面2-1", "地面2-0", "地面3-0"};
    for (Way way : {Way::Mouse, Way::Touch, Way::Keys}) {
        SCOPED_TRACE(way_name(way));
        open_lab(1);
        for (const char* tile : route)
            use(tile, way);
        // The player ends on the right tile after seven steps instead of five, and the board still
        // refuses. Standing in the right place is not enough; the walk must match as well.
        use("地面4-0", way); // one step too many, and back
        use("地面3-0", way);
        use("掀起脚下地板", way);
        EXPECT_EQ(status(), "这块板钉得很牢，再听听那段脚步");
        use("回到门口", way);
        EXPECT_EQ(status(), "回到门口了，重新走一遍吧");
        // Returning to the door clears the walk down to the starting tile, which makes a fresh
        // attempt possible.
        EXPECT_EQ(lab()->m.visited.size(), 1u);
        for (const char* tile : route)
            use(tile, way);
        use("掀起脚下地板", way);
        EXPECT_EQ(status(), "就是这里，下面压着三张透明圆片");
        EXPECT_EQ(lit_tiles(lab()).size(), 20u) << "every tile lit once solved";
        expect_won_and_taken_home(1, way);
    }
}

TEST_F(Mechanisms, TheWalkTraceIsWrittenInTestMode)
{
    open_lab(1);
    std::vector<std::string> lines;
    // The sink holds a reference to the local vector, so it has to be removed before the test
    // ends. An ASSERT failing inside use() leaves use() alone, so the removal below is still
    // reached.
    Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    lab()->qa = true;
    use("地面1-2");
    lab()->qa = false;
    use("地面2-2");
    Log::set_sink({});
    // The exact comparison covers both halves: one line for the step with qa on, none for the step
    // with it off.
    EXPECT_EQ(lines, (std::vector<std::string>{"WALK (0, 2) -> (1, 2)"}));
}

TEST_F(Mechanisms, TheRouteButtonsSitInPlace)
{
    open_lab(1);
    auto* listen = dynamic_cast<ActionButton*>(control("听脚步录音"));
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->rect(), Rect2(728, 234, 474, 86));
    EXPECT_EQ(listen->treatment, "listen");
    EXPECT_EQ(listen->tooltip_text(), "听脚步录音");
    EXPECT_EQ(control("声音文字：关")->rect(), Rect2(728, 343, 260, 45));
    EXPECT_EQ(control("掀起脚下地板")->rect(), Rect2(728, 509, 280, 54));
    EXPECT_EQ(control("回到门口")->rect(), Rect2(1030, 509, 190, 54));
}

// ---- the recordings -------------------------------------------------------------------------------

void expect_timeline(const std::vector<Cue>& cues, double first, const std::vector<std::string>& sounds)
{
    // Stops on a different count, since the loop below would read past the end of sounds.
    ASSERT_EQ(cues.size(), sounds.size());
    for (std::size_t i = 0; i < cues.size(); ++i) {
        SCOPED_TRACE(i);
        // Cues are evenly spaced from the first. With a gap of 0.85 s, the third is due at first +
        // 1.7 s.
        double due = first + PuzzleLab::CUE_GAP_S * static_cast<double>(i);
        // The tiny margin absorbs rounding in the summed frame times. A cue can be up to one frame
        // late, because it plays on a frame boundary.
        EXPECT_GE(cues[i].at, due - 1e-9) << "never early";
        EXPECT_LT(cues[i].at, due + 1.0 / 60 + 1e-9) << "on the first frame that reaches it";
        EXPECT_EQ(cues[i].sound, sounds[i]);
    }
}

TEST_F(Mechanisms, TheRouteRecordingRingsTheBellAndThenFiveSteps)
{
    open_lab(1);
    use("声音文字：关");
    EXPECT_EQ(status(), "声音文字辅助已开启");
    ASSERT_NE(control("声音文字：开"), nullptr);
    Button* listen = control("听脚步录音");
    // tap() is used in place of use(), which would run a second frame and spoil the check of the
    // start time below.
    tap(listen->to_viewport(listen->size() * 0.5f));
    EXPECT_EQ(fx_name(), "lab_bell");
    EXPECT_EQ(status(), "门铃响了，接下来是五次脚步");
    double first = lab()->listen_at;
    EXPECT_NEAR(first - lab()->clock, 0.6, 1.0 / 60 + 1e-9) << "the bell first, the steps from +0.6 s";
    // The fifth step is due 0.6 + 4 × 0.85 = 4.0 s after the start and the recording ends one gap
    // later, so 5.5 s covers all of it.
    std::vector<Cue> cues = run_recording(5.5);
    expect_timeline(cues, first, {"lab_wood", "lab_wood", "lab_metal", "lab_water", "lab_wood"});
    // −1 means that no recording is running.
    EXPECT_EQ(lab()->listen_at, -1.0);
    EXPECT_EQ(status(), "录音：木板 → 木板 → 金属 → 水 → 木板");
    // Turning the aid off hides the text but keeps what was heard, so turning it on again brings
    // the same line back.
    use("声音文字：开");
    EXPECT_EQ(status(), "声音文字已收起");
    use("声音文字：关");
    EXPECT_EQ(status(), "录音：木板 → 木板 → 金属 → 水 → 木板") << "what was heard is shown again";
}

TEST_F(Mechanisms, TheSceneRecordingPlaysFourActionsAndEndsPlainWithoutTheAid)
{
    open_lab(3);
    Button* listen = control("听现场录音");
    ASSERT_NE(listen, nullptr);
    EXPECT_EQ(listen->rect(), Rect2(858, 241, 350, 44));
    tap(listen->to_viewport(listen->size() * 0.5f));
    double first = lab()->listen_at;
    // A start time of 0 or more shows that the tap did start the recording.
    ASSERT_GE(first, 0.0);
    // The fourth action is due at 3 × 0.85 = 2.55 s, so 4 s reach past the end.
    std::vector<Cue> cues = run_recording(4.0);
    expect_timeline(cues, first, {"lab_cup", "lab_half", "lab_bell", "lab_full"});
    // The list is filled with the aid off too; the aid decides whether the status shows it.
    EXPECT_EQ(lab()->heard, (std::vector<std::string>{"杯沿轻碰", "短摩擦 / 抽屉半开", "铃响", "长摩擦 / 抽屉全开"}));
    EXPECT_EQ(status(), "听完了，可以随时重听，也可以主动开启声音文字");
}

TEST_F(Mechanisms, AStatusNamesEachCueWhileTheRecordingRuns)
{
    open_lab(3);
    // Started and advanced by direct calls, without step(), so that no frame of the host adds to
    // the times below.
    lab()->start_listening();
    EXPECT_EQ(status(), "录音开始了，留意动作的先后");
    // The first cue of this recording is due at once, whereas the route waits 0.6 s behind its
    // bell.
    lab()->process(0.01);
    EXPECT_EQ(status(), "正在听第 1 个声音");
    lab()->process(0.85);
    EXPECT_EQ(status(), "正在听第 2 个声音");
    // Switched on in the middle of the recording: the status then lists everything heard so far,
    // not just the cues since the switch.
    lab()->sound_assist = true;
    lab()->process(0.85);
    EXPECT_EQ(status(), "录音：杯沿轻碰 → 短摩擦 / 抽屉半开 → 铃响");
}

TEST_F(Mechanisms, ALongFrameListsEveryCueItPassedAndPlaysOnlyTheNewest)
{
    open_lab(1);
    lab()->start_listening();
    // At 2.4 s the steps due at 0.6, 1.45 and 2.3 s have passed and the fourth, at 3.15 s, has
    // not. All three are listed, but the fx player holds the third.
    lab()->process(0.6 + 0.85 * 2 + 0.1); // past three footsteps at once
    EXPECT_EQ(lab()->heard, (std::vector<std::string>{"木板", "木板", "金属"}));
    EXPECT_EQ(fx_name(), "lab_metal");
    lab()->process(5.0); // past the end
    EXPECT_EQ(lab()->heard.size(), 5u) << "no step of five is lost";
    EXPECT_EQ(lab()->listen_at, -1.0);
}

TEST_F(Mechanisms, PausingAndResettingCancelARecording)
{
    open_lab(1);
    lab()->start_listening();
    // One second in, the first step has been played and the recording is under way when the pause
    // comes.
    step(60);
    app->push_input(key(Key::Escape));
    step();
    EXPECT_EQ(lab()->listen_at, -1.0);
    // Closes the pause, because the reset below has to be tested on a running recording.
    app->push_input(key(Key::Escape));
    step();
    lab()->start_listening();
    use("重置机关");
    EXPECT_EQ(lab()->listen_at, -1.0);
}

// ---- mechanism 2 ----------------------------------------------------------------------------------

TEST_F(Mechanisms, ATapTurnsARingOneEighthAndAQuarterDragTurnsItTwo)
{
    open_lab(2);
    // A press and release without movement between them, which is what counts as a tap.
    tap(on_ring(1, 0.5));
    step();
    EXPECT_EQ(lab()->m.rotations, (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(status(), "再看看缺口和同色箭头的位置");
    // A quarter turn clockwise in small steps on the outer ring.
    down(on_ring(0, 0.0));
    // Twenty moves of π/40 add up to π/2, which is two eighths.
    for (int k = 1; k <= 20; ++k)
        move(on_ring(0, PI / 2 * k / 20));
    // Checked before the release: the ring turns during the drag and does not wait for its end.
    EXPECT_EQ(lab()->m.rotations[0], 2);
    up(on_ring(0, PI / 2));
    step();
    // If the release also counted as a tap, the outer ring would stand at 3.
    EXPECT_EQ(lab()->m.rotations, (std::array<int, 3>{2, 1, 0})) << "a moved drag takes no tap step";
    EXPECT_EQ(lab()->drag_ring, -1);
}

TEST_F(Mechanisms, ARingTurnWrapsTheShortWayAndNeverGoesNegative)
{
    open_lab(2);
    // Across the left edge, where the angle jumps from π to −π: a small clockwise turn.
    down(on_ring(2, PI - 0.05));
    // The raw difference is 0.45 − 2π, but the short way round is +0.45 rad. Divided by the π/4 of
    // one eighth that is 0.57, which rounds to 1.
    move(on_ring(2, -PI + 0.4));
    EXPECT_EQ(lab()->m.rotations[2], 1);
    // Anticlockwise below zero wraps to seven.
    move(on_ring(2, PI - 0.05 - 0.8));
    // The pointer is now 0.8 rad anticlockwise of where it was pressed, about −1.02 eighths. That
    // rounds to −1 and is stored as 7.
    EXPECT_EQ(lab()->m.rotations[2], 7);
    up(on_ring(2, 0));
    // A half step (π/8 exactly) rounds away from zero.
    lab()->m.rotations[1] = 0;
    down(on_ring(1, 0.0));
    // Just over half an eighth: the small excess keeps rounding in the pointer's coordinates from
    // landing below the half.
    move(on_ring(1, PI / 8 + 1e-4));
    EXPECT_EQ(lab()->m.rotations[1], 1);
    up(on_ring(1, 0));
}

TEST_F(Mechanisms, APressGrabsOnlyWithin23OfARadius)
{
    open_lab(2);
    // Each pair holds the distance from the outer ring's radius and the ring expected to be
    // grabbed, −1 for none. Half a unit either side of 23 is tried both outside and inside the
    // radius.
    const std::pair<float, int> cases[] = {{22.5f, 0}, {-22.5f, 0}, {23.5f, -1}, {-23.5f, -1}};
    for (auto [off, ring] : cases) {
        SCOPED_TRACE(off);
        down(on_ring(0, 0.2, off));
        EXPECT_EQ(lab()->drag_ring, ring);
        up(on_ring(0, 0.2, off));
    }
}

TEST_F(Mechanisms, TheDiscsAreSolvedByEachWay)
{
    // Keys is left out because the rings are turned by pointer alone.
    for (Way way : {Way::Mouse, Way::Touch}) {
        SCOPED_TRACE(way_name(way));
        open_lab(2);
        EXPECT_NE(label("三层线条错开了\n得一起转到正确的位置"), nullptr);
        // Refused while the rings are out of line. The press is not stored, so it cannot spoil the
        // sequence entered later.
        use("方形", way);
        EXPECT_EQ(status(), "还没连成一条线，再转转看");
        EXPECT_TRUE(lab()->m.symbols.empty());
        // The rings start at 0, so tapping each as often as its target says brings it into line.
        for (int ring = 0; ring < 3; ++ring)
            for (int k = 0; k < PuzzleState::DISC_TARGET[static_cast<std::size_t>(ring)]; ++k)
                tap(on_ring(ring, 0.3), way);
        step();
        EXPECT_TRUE(lab()->m.discs_aligned());
        EXPECT_EQ(status(), "线连上了，从左往右读");
        EXPECT_NE(label("连续亮线：从左到右"), nullptr);
        EXPECT_NE(label("在下方复现读到的顺序"), nullptr);
        // Starts with the wrong symbol. The mistake is reported at the third press, and the entry
        // then starts over, so the next three count as a new attempt.
        use("圆形", way);
        use("方形", way);
        EXPECT_EQ(status(), "记下了 2 个图形");
        use("三角", way);
        EXPECT_EQ(status(), "顺序不对，沿亮线从左往右读");
        use("方形", way);
        use("圆形", way);
        use("三角", way);
        EXPECT_EQ(status(), "听见卡扣响了，唱片终于能拿出来了");
        // Ring presses are ignored once solved.
        tap(on_ring(0, 0.3), way);
        step();
        EXPECT_EQ(lab()->m.rotations, PuzzleState::DISC_TARGET);
        EXPECT_EQ(lab()->drag_ring, -1);
        expect_won_and_taken_home(2, way);
    }
}

TEST_F(Mechanisms, TheSymbolsTakeTheKeysOnceTheRingsAreSet)
{
    open_lab(2);
    // The rings are set by pointer first, since the symbols are refused until the line is whole.
    for (int ring = 0; ring < 3; ++ring)
        turn(ring, PuzzleState::DISC_TARGET[static_cast<std::size_t>(ring)]);
    use("方形", Way::Keys);
    use("圆形", Way::Keys);
    use("三角", Way::Keys);
    EXPECT_TRUE(lab()->complete_here);
}

TEST_F(Mechanisms, RingPressesAreRefusedWhilePaused)
{
    // The press lands exactly on a ring, so it is the pause that refuses it and not the distance.
    open_lab(2);
    app->push_input(key(Key::Escape));
    step();
    down(on_ring(0, 0.3));
    EXPECT_EQ(lab()->drag_ring, -1);
    up(on_ring(0, 0.3));
    // Neither the press nor the release may turn the ring; a release mistaken for a tap would make
    // this 1.
    EXPECT_EQ(lab()->m.rotations[0], 0);
}

TEST_F(Mechanisms, LosingTheWindowsFocusEndsTheRingDragWithoutATapStep)
{
    open_lab(2);
    down(on_ring(1, 0.3));
    ASSERT_EQ(lab()->drag_ring, 1);
    // The window loses focus with the button still down and no release follows, so the drag has to
    // end on this event.
    tree->notify_system(SystemEvent::FocusOut);
    step();
    EXPECT_EQ(lab()->drag_ring, -1);
    // The pointer had not moved, so an ordinary release here would have counted as a tap and
    // turned the ring to 1.
    EXPECT_EQ(lab()->m.rotations[1], 0);
    // The motion still reports the button as held. What stops the ring is that no drag is active.
    move(on_ring(1, 1.3));
    EXPECT_EQ(lab()->m.rotations[1], 0) << "the ring no longer follows the bare pointer";
}

// ---- mechanism 3 ----------------------------------------------------------------------------------

TEST_F(Mechanisms, TheTidyingIsReEnactedByEachWay)
{
    for (Way way : {Way::Mouse, Way::Touch, Way::Keys}) {
        SCOPED_TRACE(way_name(way));
        open_lab(3);
        EXPECT_NE(label("复现进度：0 / 4"), nullptr);
        EXPECT_NE(label("抽屉位置：关闭"), nullptr);
        // A wrong order is only refused at the fourth action.
        use("轻碰杯沿", way);
        EXPECT_EQ(fx_name(), "lab_cup");
        EXPECT_EQ(status(), "声音接上了，继续");
        // The second action is already wrong, yet it plays its sound and moves the drawer like a
        // right one. The order is judged when four actions are in.
        use("完全拉开", way);
        EXPECT_EQ(fx_name(), "lab_full");
        EXPECT_NE(label("抽屉位置：全开"), nullptr);
        use("摇铃", way);
        use("拉到一半", way);
        EXPECT_EQ(status(), "好像顺序不对，再留意一下抽屉拉了多长");
        // The refusal clears the progress and shuts the drawer, so the right order can follow
        // without a reset.
        EXPECT_NE(label("复现进度：0 / 4"), nullptr);
        EXPECT_NE(label("抽屉位置：关闭"), nullptr);
        for (const char* caption : {"轻碰杯沿", "拉到一半", "摇铃", "完全拉开"})
            use(caption, way);
        EXPECT_EQ(status(), "抽屉松开了，里面有一张旧照片");
        EXPECT_NE(label("已复现，照片取出了"), nullptr);
        // Called directly on the lab to show that a further action leaves the finished state and
        // its message alone.
        lab()->reenact("cup");
        EXPECT_EQ(status(), "抽屉松开了，里面有一张旧照片") << "nothing happens once complete";
        expect_won_and_taken_home(3, way);
    }
}

// ---- mechanism 4 ----------------------------------------------------------------------------------

class Bell : public Mechanisms {
protected:
    Vec2 bell() const { return at(PuzzleLab::LOOP_BELL); }
    // Read from the model at each call, because the recorder moves.
    Vec2 recorder() const { return at(lab()->m.machine_pos); }
    // Presses the bell for the given time and leaves it held; the caller has to release it with
    // up().
    void hold(double seconds, Way way = Way::Mouse)
    {
        down(bell(), way);
        // down() has already run one frame, so 2.2 s is that frame and 131 more, 132 in all.
        step(static_cast<int>(std::lround(seconds * 60)) - 1);
    }
};

TEST_F(Bell, HoldingWithoutArmingRingsAndOpensTheGateButTheWalkIsRefused)
{
    open_lab(4);
    // Pressed without arming the recorder, so the bell rings and nothing is captured.
    down(bell());
    EXPECT_TRUE(lab()->ringing());
    EXPECT_EQ(record_name(), "lab_bell");
    EXPECT_TRUE(host->audio->record_player().is_playing());
    EXPECT_EQ(status(), "松手铃声就停了，这样没法走过去");
    EXPECT_TRUE(lab()->m.gate_open());
    lab()->m.cross_gate();
    EXPECT_FALSE(lab()->complete_here);
    up(bell());
    EXPECT_FALSE(lab()->ringing());
    EXPECT_FALSE(host->audio->record_player().is_playing());
}

TEST_F(Bell, ATwoSecondHoldWhileArmedMakesASample)
{
    open_lab(4);
    // There is nothing to loop until a sample exists.
    EXPECT_TRUE(control("循环播放")->is_disabled());
    use("开始采样");
    EXPECT_EQ(status(), "录音机准备好了，按住铃，录两秒");
    ASSERT_NE(control("等待铃声…"), nullptr);
    // A little over the two seconds a sample takes, so the capture completes while the bell is
    // still held.
    hold(2.2);
    EXPECT_EQ(status(), "录好了！试试让它循环，再搬到接收器旁边");
    EXPECT_TRUE(lab()->m.sample);
    up(bell());
    step();
    EXPECT_FALSE(control("循环播放")->is_disabled());
    EXPECT_NE(control("开始采样"), nullptr);
}

TEST_F(Bell, AnInterruptedHoldStartsTheCaptureAgain)
{
    open_lab(4);
    use("开始采样");
    hold(1.5);
    // Two frames of tolerance for the frame on which the capture starts and the one on which the
    // time is read.
    EXPECT_NEAR(lab()->m.capture_time, 1.5, 2.0 / 60);
    up(bell());
    // The release throws the partial capture away.
    EXPECT_EQ(lab()->m.capture_time, 0.0);
    hold(1.0);
    EXPECT_NEAR(lab()->m.capture_time, 1.0, 2.0 / 60) << "from 0 again";
    // If the two holds were added together they would make 2.5 s, and a sample would exist by now.
    EXPECT_FALSE(lab()->m.sample);
    up(bell());
}

TEST_F(Bell, AReleaseOffTheBellOrDuringARebuildEndsTheHold)
{
    open_lab(4);
    down(bell());
    // The pointer leaves the bell with the button down. The release that follows is far from the
    // control and must end the ringing all the same.
    move(at(Vec2(640, 600)));
    up(at(Vec2(640, 600)));
    EXPECT_FALSE(lab()->ringing()) << "released off the bell";
    use("开始采样");
    hold(2.1); // the capture completes and the bell's control is built anew under the hand
    EXPECT_TRUE(lab()->m.sample);
    // The new control must not end the hold: the bell keeps ringing until the hand lets go.
    EXPECT_TRUE(lab()->ringing());
    up(bell());
    EXPECT_FALSE(lab()->ringing());
    EXPECT_FALSE(host->audio->record_player().is_playing());
}

TEST_F(Bell, TheBellHoldsByTouch)
{
    open_lab(4);
    use("开始采样", Way::Touch);
    hold(2.2, Way::Touch);
    up(bell(), Way::Touch);
    EXPECT_TRUE(lab()->m.sample);
    EXPECT_FALSE(lab()->ringing());
}

TEST_F(Bell, TheRecorderIsDraggedClampedAndOpensTheGateOnlyWithinRange)
{
    open_lab(4);
    // Grants the sample without a recording. The rebuild then enables the loop button, which was
    // built while there was none.
    lab()->m.sample = true;
    lab()->rebuild();
    step();
    use("循环播放");
    EXPECT_EQ(status(), "把录音机拖近接收器");
    EXPECT_EQ(record_name(), "lab_bell");
    EXPECT_FALSE(lab()->m.gate_open()) << "at its start (858, 465)";
    // A press at the grab box's edge, offset from the centre.
    Vec2 grab = at(Vec2(858 + 73, 465 - 40));
    down(grab);
    EXPECT_TRUE(lab()->drag_machine());
    EXPECT_EQ(lab()->drag_offset, Vec2(73, -40));
    // Less the offset, the centre would be at (−573, 940). It is held at the smallest x, 75, and
    // the largest y, 480.
    move(at(Vec2(-500, 900)));
    EXPECT_EQ(lab()->machine_pos(), Vec2(75, 480)) << "clamped";
    // Exactly 185 from the receiver is out of range; a little nearer is in.
    move(at(PuzzleState::RECEIVER + Vec2(185, 0) + Vec2(73, -40)));
    EXPECT_EQ(lab()->machine_pos(), Vec2(560, 365));
    EXPECT_FALSE(lab()->m.gate_open());
    // Places the centre at (480, 440), which is √(105² + 75²) ≈ 129 from the receiver and well in
    // range.
    move(at(Vec2(480 + 73, 440 - 40)));
    up(at(Vec2(480 + 73, 440 - 40)));
    EXPECT_FALSE(lab()->drag_machine());
    EXPECT_TRUE(lab()->m.gate_open());
    use("走向门口");
    EXPECT_EQ(status(), "铃声留在了门边，你终于腾出了手");
    expect_won_and_taken_home(4, Way::Mouse);
}

TEST_F(Bell, APressOutsideTheGrabBoxTakesNothing)
{
    open_lab(4);
    // 75 to the side is just outside the box; the press 73 to the side in the test above is inside
    // it.
    down(at(Vec2(858 + 75, 465)));
    EXPECT_FALSE(lab()->drag_machine());
    up(at(Vec2(858 + 75, 465)));
}

TEST_F(Bell, APressOnTheBellGoesToTheBellEvenWithTheRecorderOverIt)
{
    open_lab(4);
    // Puts the recorder exactly over the bell, so one press falls on both. The bell has to win, or
    // it could not be rung with the recorder there.
    lab()->m.machine_pos = PuzzleLab::LOOP_BELL;
    down(bell());
    EXPECT_TRUE(lab()->ringing());
    EXPECT_FALSE(lab()->drag_machine());
    up(bell());
}

TEST_F(Bell, LosingTheWindowsFocusEndsTheHoldAndTheDrag)
{
    open_lab(4);
    down(bell());
    tree->notify_system(SystemEvent::FocusOut);
    step();
    EXPECT_FALSE(lab()->ringing());
    // The release that arrives after the focus was lost finds no hold and must do no harm.
    up(bell());
    down(recorder());
    // Makes sure that a drag is under way; otherwise the check after the focus loss would pass for
    // nothing.
    ASSERT_TRUE(lab()->drag_machine());
    tree->notify_system(SystemEvent::FocusOut);
    step();
    EXPECT_FALSE(lab()->drag_machine());
    Vec2 before = lab()->machine_pos();
    move(at(Vec2(300, 300)));
    EXPECT_EQ(lab()->machine_pos(), before);
}

TEST_F(Bell, SolvedByTouch)
{
    open_lab(4);
    use("开始采样", Way::Touch);
    hold(2.2, Way::Touch);
    up(bell(), Way::Touch);
    step();
    use("循环播放", Way::Touch);
    // The drag's moves are plain motion with the left button held; the press and release around
    // them carry the touch events.
    down(recorder(), Way::Touch);
    move(at(Vec2(480, 440)));
    up(at(Vec2(480, 440)), Way::Touch);
    use("走向门口", Way::Touch);
    expect_won_and_taken_home(4, Way::Touch);
}

TEST_F(Bell, StoppingTheLoopStopsTheRecorder)
{
    open_lab(4);
    lab()->m.sample = true;
    // Needed because the sample was set in the model, behind the back of the controls.
    lab()->rebuild();
    step();
    use("循环播放");
    use("停止循环");
    EXPECT_EQ(status(), "录音机停下了");
    EXPECT_FALSE(host->audio->record_player().is_playing());
}

// ---- mechanism 5 ----------------------------------------------------------------------------------

TEST_F(Mechanisms, TheBackRoomIsSolvedByEachWay)
{
    for (Way way : {Way::Mouse, Way::Touch, Way::Keys}) {
        SCOPED_TRACE(way_name(way));
        open_lab(5);
        EXPECT_NE(label("当前位置：门外"), nullptr);
        // Each source can be sampled from its own place alone: A and B from outside, C from
        // upstairs.
        EXPECT_TRUE(control("采样 C")->is_disabled());
        EXPECT_TRUE(control("播放")->is_disabled()) << "an empty slot";
        use("采样 A", way);
        EXPECT_EQ(status(), "录下了 A，那边的机关动了");
        EXPECT_EQ(fx_name(), "lab_source_a");
        // Selecting an empty slot keeps its caption. The two spaces either side of the slash
        // belong to the text, which has to match exactly.
        use("槽 2  /  空", way);
        EXPECT_EQ(status(), "选中了槽 2，新的采样会放在这里");
        EXPECT_TRUE(dynamic_cast<ActionButton*>(control("槽 2  /  空"))->selected);
        use("采样 B", way);
        EXPECT_NE(label("● A"), nullptr);
        EXPECT_NE(label("● B"), nullptr);
        use("进入门内", way);
        EXPECT_EQ(status(), "里面有个门闩，可以把门固定住");
        EXPECT_TRUE(control("采样 A")->is_disabled());
        // The latch holds the door without A. That is what later allows C to take A's slot and the
        // player still to leave.
        use("插上机械门闩", way);
        EXPECT_EQ(status(), "门闩咬住了门，入口不再晃动");
        ASSERT_NE(control("门闩已固定"), nullptr);
        use("乘平台上楼", way);
        EXPECT_EQ(status(), "上来了，柜锁的声源就在这里");
        EXPECT_TRUE(control("采样 B")->is_disabled());
        // Selects the first slot again. B in the second slot carries the platform and must keep
        // playing while C is recorded.
        use("槽 1  /  A", way);
        use("采样 C", way);
        EXPECT_EQ(status(), "槽 1：A 换成 C，那边的机关动了");
        EXPECT_TRUE(lab()->m.active("B"));
        EXPECT_TRUE(lab()->m.active("C"));
        EXPECT_FALSE(lab()->m.active("A"));
        // The tracks on screen are checked as well as the model, each against the slot it belongs
        // to.
        EXPECT_EQ(lab()->tracks[0]->source(), "C");
        EXPECT_EQ(lab()->tracks[1]->source(), "B");
        use("取出机芯", way);
        EXPECT_EQ(status(), "拿到了，下楼把它带出去");
        EXPECT_NE(label("已取走"), nullptr);
        use("返回下层", way);
        EXPECT_EQ(status(), "回到下层了");
        use("带机芯离开", way);
        EXPECT_EQ(status(), "机芯还完好，音乐盒应该又能转起来了");
        expect_won_and_taken_home(5, way);
    }
}

TEST_F(Mechanisms, SamplingCOverBUpstairsLowersThePlatformAndSaysSo)
{
    open_lab(5);
    use("采样 A");
    use("槽 2  /  空");
    use("采样 B");
    use("进入门内");
    use("乘平台上楼");
    // The second slot is still selected from outside, so C replaces the sound that holds the
    // platform up.
    use("采样 C"); // into slot 2, over B
    EXPECT_EQ(status(), "槽 2：B 换成 C，支撑平台的声音停了，平台缓缓落回下层");
    EXPECT_NE(label("当前位置：门内，下层"), nullptr);
}

TEST_F(Mechanisms, LeavingWithoutTheLatchAfterAWasReplacedIsRefused)
{
    open_lab(5);
    use("采样 A");
    use("进入门内");
    // No slot was chosen, so B goes into the first one, where A was. A had kept the entrance open
    // and the latch was not set, so the way out is shut.
    use("采样 B"); // over A in slot 1
    EXPECT_EQ(status(), "槽 1：A 换成 B，那边的机关动了");
    use("回到门外");
    EXPECT_EQ(status(), "入口合上了，门闩还空着");
}

TEST_F(Mechanisms, PlayStopAndClearReportThePlatformsMessage)
{
    open_lab(5);
    use("采样 A");
    use("槽 2  /  空");
    use("采样 B");
    use("进入门内");
    use("乘平台上楼");
    // The second slot's "停止" (B): the platform sinks.
    auto stops = std::vector<Button*>();
    // Collected by hand, because both slots have a button with this caption and control() would
    // return just the first.
    for (const auto& c : lab()->ui->children())
        if (auto* b = dynamic_cast<Button*>(c.get()); b && b->text() == "停止")
            stops.push_back(b);
    // Both recordings have to be playing; the second entry is then the button of the second slot.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1]->rect(), Rect2(962, 543, 112, 40));
    tap(stops[1]->to_viewport(stops[1]->size() * 0.5f));
    step();
    EXPECT_EQ(status(), PuzzleState::PLATFORM_SANK);
    EXPECT_NE(label("○ B"), nullptr);
    // A stopped recording stays in its slot, but its track shows no source.
    EXPECT_EQ(lab()->tracks[1]->source(), "");
    // Takes the first button with this caption, as use() does for any caption that occurs more
    // than once.
    use("清除");
    EXPECT_EQ(status(), PuzzleState::PLATFORM_SANK) << "sank earlier, nothing recorded since";
    EXPECT_NE(label("○ "), nullptr);
}

// ---- the lab's sounds ------------------------------------------------------------------------------

TEST_F(Mechanisms, EveryLabSoundIsDecodedOnce)
{
    open_lab(0);
    const char* names[] = {"wood", "hollow", "metal", "water", "glass", "bell", "cup", "half", "full", "success"};
    for (const char* n : names)
        lab()->play(n);
    // Measured after each sound has been played once. The three rounds that follow may not add a
    // stream, so a repeat has to come from the cache.
    std::size_t after_first = host->audio->device()->cached_streams();
    for (int round = 0; round < 3; ++round)
        for (const char* n : names)
            lab()->play(n);
    EXPECT_EQ(host->audio->device()->cached_streams(), after_first);
}

TEST_F(Mechanisms, TheDrawerSoundsAreShortAndLongRubsUnderTheCueGap)
{
    open_lab(3);
    lab()->play("half");
    double half = host->audio->fx().stream().length();
    lab()->play("full");
    double full = host->audio->fx().stream().length();
    lab()->play("bell");
    double bell = host->audio->fx().stream().length();
    EXPECT_NEAR(half, 0.3, 0.05);
    EXPECT_NEAR(full, 0.8, 0.05);
    // A drawer sound that outlasted the gap would still be playing when the next cue began.
    EXPECT_LT(full, PuzzleLab::CUE_GAP_S);
    EXPECT_GT(bell, full) << "unlike the bell";
}

// ---- easing -------------------------------------------------------------------------------------------

TEST_F(Mechanisms, TheRingsEaseTheShorterWayAndJumpUnderReducedMotion)
{
    open_lab(2);
    // 7 eighths is 7π/4 ≈ 5.50 rad. From 0 the short way is backwards, so the drawn angle starts
    // from 2π ≈ 6.28 and falls; the long way would give a small value and fail the lower bound.
    lab()->m.rotations[0] = 7;
    // Called directly, so that exactly one frame of easing lies between the change and the checks.
    lab()->ease(1.0 / 60);
    EXPECT_LT(lab()->visual_rotations[0], 0.0f + 2 * PI) << "towards 7/8 the short way, through 2π";
    EXPECT_GT(lab()->visual_rotations[0], 5.0f);
    host->preferences->reduced_motion = true;
    lab()->m.rotations[1] = 3;
    lab()->m.drawer = 2;
    lab()->ease(1.0 / 60);
    // The target itself, 3 eighths of a turn, is reached in one frame with no easing.
    EXPECT_NEAR(lab()->visual_rotations[1], 3 * PI / 4, 1e-4);
    EXPECT_FLOAT_EQ(lab()->visual_drawer, 58.0f);
    EXPECT_EQ(lab()->visual_time, 0.0);
    // The platform and the figure still glide, by half and 0.55 of the way.
    lab()->m.zone = PuzzleState::UPSTAIRS;
    // The back room's values ease although the discs are the open mechanism, so the test needs no
    // second lab.
    lab()->ease(1.0 / 60);
    EXPECT_FLOAT_EQ(lab()->visual_platform, 340.0f);
    // The figure goes from x 61 towards 526: 61 + 465 × 0.55 = 316.75 after one frame.
    EXPECT_NEAR(lab()->visual_person.x, 61 + (526 - 61) * 0.55f, 1e-3);
}

} // namespace
} // namespace qm
