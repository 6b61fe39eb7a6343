// PuzzleLab: the mechanism lab, the screen on which one of the shop's six sound mechanisms is
// played per visit, with a fresh model each time. It holds the screen's frame: the place line,
// title, goal pane and status line, "返回店内", the reset, the hint ladder and mute, the
// completion notice, the pause overlay (the back step or a suspension) and leaving. Every
// control lives in the layer `ui` and is made again by each build; controls a build removes are
// freed at the end of the frame, so a handler may rebuild the screen that holds its control.
// It saves the campaign (through `persist`) on every mute change, reset, completion, suspension
// and exit, and tells the drawn pointer and the window backdrop which mechanism is on show.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"
#include "models/campaign/puzzle_state.h"
#include "ui/lab_pointer_source.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class ActionButton;
class GameHost;
class Label;
class ObjectHit;
class SlotTrack;

class PuzzleLab : public Control, public LabPointerSource {
public:
    using Action = std::function<void()>;
    using Texts = std::array<std::string_view, PuzzleState::MECHANISM_COUNT>;

    static constexpr Color INK = Color::hex("#eee4ca");  // default text
    static constexpr Color GOLD = Color::hex("#d7ab65"); // goal line, success, active
    static constexpr Color CYAN = Color::hex("#7fb8bd"); // place line, labels, secondary text
    static constexpr Color DARK = Color::hex("#13232a");

    // Per mechanism, 0 to 5: the place line, the title, the goal and the three hint levels.
    static const Texts PLACES;
    static const Texts TITLES;
    static const Texts GOALS;
    static const Texts BROAD;    // hint level 1
    static const Texts RELATION; // hint level 2
    static const Texts HINTS;    // hint level 3
    static constexpr std::string_view FOUND_GOAL = "东西找到了，可以带回店里";
    static constexpr std::string_view CORE_GOAL = "机芯拿到了，把它带回音乐盒旁";
    static constexpr std::string_view HINTS_CLOSED = "先看看物件的变化，再听听声音";
    static constexpr std::string_view SUSPENDED = "先停一下，带走的东西已经保存了";

    // Sounds: "lab_" + name; these play at −12 dB, every other at −9 dB.
    static constexpr std::array<std::string_view, 5> SOFT_SOUNDS = {"wood", "hollow", "metal", "glass", "success"};
    static constexpr double SOFT_DB = -12.0;
    static constexpr double SOUND_DB = -9.0;
    static constexpr const char* BELL_LOOP = "lab_bell"; // the repeating bell of mechanism 4

    // The hand bell's outline about its centre, and where it hangs.
    static const std::array<Vec2, 10> BELL_OUTLINE;
    static constexpr Vec2 SCENE_BELL{1030, 375}; // mechanism 3
    static constexpr Vec2 LOOP_BELL{219, 365};   // every other mechanism
    static constexpr int TILE_COUNT = PuzzleState::FLOOR_COLUMNS * PuzzleState::FLOOR_ROWS;

    PuzzleLab();
    ~PuzzleLab() override;

    // ---- the frame's state ------------------------------------------------------------------
    GameHost* h = nullptr;                                       // set by setup_story
    PuzzleState m;                                               // the model of the mechanism on show
    Control* ui = nullptr;                                       // every control of the screen; emptied by each build
    Handle<Label> status;                                        // the status line of the current build
    std::string message;                                         // the current status line; survives rebuilds
    double clock = 0.0;                                          // seconds since the lab opened
    bool complete_here = false;                                  // solved on this screen, until a reset
    int hint_level = 0;                                          // 0-3, the step of the hint ladder
    bool sound_assist = false;                                   // the recordings' sound-text aid
    bool confirm_exit = false;                                   // the pause overlay is shown
    bool qa = false;                                             // the host's test mode: the walkthroughs' trace lines
    std::string snapshot_dir;                                    // the self-solver's capture folder
    std::array<SlotTrack*, PuzzleState::SLOT_COUNT> tracks = {}; // mechanism 5's slot players
    std::array<float, TILE_COUNT> route_light = {};              // the floor tiles' lights
    // Listening and grabs, stopped by every pause, reset and exit.
    double listen_at = -1.0; // lab clock time of the running recording's first cue; −1 for none
    int cue_index = -1;
    std::vector<std::string> heard; // sound-text labels of the cues played so far
    int drag_ring = -1;             // the ring held, −1 for none

    // `completed(index)` once per solution (again after a reset); `exit_requested` once, when
    // the lab wants to be closed: the host lets it go and frees it at the end of the frame.
    Signal<int> completed;
    Signal<> exit_requested;

    // ---- operations ---------------------------------------------------------------------------
    // Binds the host and opens mechanism `index` (clamped to 0-5), muted as the campaign is.
    void setup_story(GameHost& host, int index);
    // The back and cancel request: leaves a solved mechanism, else opens or closes the pause.
    void handle_back();
    // The app is paused or asked to close: stops what runs, pauses, saves and says so.
    void suspend();
    // Stops what runs, saves and asks to be closed (once).
    void exit_lab();
    // Keeps the lab's mute in the campaign model and saves the campaign file.
    void persist();
    // Resets mechanism `index` (the reset button).
    void enter(int index);
    // Rebuilds every control now; `rebuild` asks for a build at the end of this frame.
    void build();
    void rebuild();
    // The current mechanism is solved: reported once, until a reset.
    void win(const std::string& value);
    // Shows `value` as the status line, now and after every later build.
    void report(const std::string& value);
    // Plays the effect "lab_" + name.
    void play(const std::string& name);
    // Starts and stops the slot players so each plays what its slot wants.
    void sync_tracks();
    // The hint button: the next step of the ladder.
    void next_hint();
    // Stops every recording, grab, hold, capture and player that runs.
    void stop_transient();
    // Whether the lab has asked to leave (it then builds and plays nothing more).
    bool is_leaving() const { return leaving_; }

    // ---- control builders (on `ui`) ------------------------------------------------------------
    Label* text(const std::string& value, float x, float y, float width = 500, float font_size = 20, Color color = INK);
    // A standard button; its press goes through the host's door.
    ActionButton* btn(const std::string& value, Rect2 box, Action action);
    // A polygon hotspot whose press calls `action` directly.
    ObjectHit* zone(const std::string& value, Rect2 box, Action action);
    // The outline a zone of this caption takes (design units), and its pointer kind.
    static std::vector<Vec2> zone_outline(const std::string& value, Rect2 box, int stage);
    static std::string zone_kind(const std::string& value);

    // The hint button's caption at a level, and the ladder's line for the current mechanism.
    static std::string_view hint_caption(int level);
    std::string hint_line(int level) const;
    // The goal line the current build shows.
    std::string goal_line() const;

    // ---- LabPointerSource ---------------------------------------------------------------------
    int stage() const override { return m.stage; }
    bool drag_machine() const override { return drag_machine_; }
    Vec2 machine_pos() const override { return m.machine_pos; }
    bool ringing() const override { return m.ringing; }

    void process(double dt) override;
    void draw(Canvas& canvas) override;
    bool gui_input(const InputEvent& event, Vec2 local) override;

private:
    // The frame's parts, in build order.
    void build_header();
    void build_mechanism();
    void build_footer();
    void build_exit();
    // Closes the pause overlay; the repeating bell of mechanism 4 picks up again.
    void resume();
    void toggle_mute();
    void start_bell();
    // Presses, motion and releases on the lab itself (not on a control), and the per-frame
    // clocks of the mechanisms; the grabs are refused while paused or complete.
    bool refuses_grabs() const { return confirm_exit || complete_here; }
    void background_press(Vec2 local);
    void background_motion(Vec2 local);
    void background_release(Vec2 local);
    void advance_mechanism(double dt);
    // The mechanisms' own controls, 0 to 5.
    void build_hollow();
    void build_route();
    void build_discs();
    void build_reenact();
    void build_loop();
    void build_slots();
    // A rebuild keeps the keyboard focus on the button in the same place.
    Rect2 focused_button_base(bool& keyboard) const;
    void refocus(Rect2 base, bool keyboard);

    bool drag_machine_ = false;
    bool rebuild_pending_ = false;
    bool leaving_ = false;
};

} // namespace qm
