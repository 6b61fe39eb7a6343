// PuzzleLab: the mechanism lab, the screen on which one of the shop's six sound mechanisms is
// played per visit, with a fresh model each time. It holds the screen's frame: the place line,
// title, goal pane and status line, "返回店内", the reset, the hint ladder and mute, the
// completion notice, the pause overlay (the back step or a suspension) and leaving; and each
// mechanism's controls, its pointer grabs (rings, bell, recorder), its recordings with their
// sound-text aid and its drawing, eased from the model every frame. Every control lives in the
// layer `ui` and is made again by each build; controls a build removes are freed at the end of
// the frame, so a handler may rebuild the screen that holds its control, and touches nothing of
// it afterwards. It saves the campaign (through `persist`) on every mute change, reset,
// completion, suspension and exit, and tells the drawn pointer and the window backdrop which
// mechanism is on show.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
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
class Button;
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

    // ---- the mechanisms' fixed places (design units) -------------------------------------------
    using Material = PuzzleState::Material;
    using Tile = PuzzleState::Tile;
    // The sound-text labels of the floor materials, indexed by Material (start, wood, metal,
    // water, glass), and their tile colours.
    static constexpr std::array<std::string_view, 5> MAT_NAMES = {"门口", "木板", "金属", "水", "碎玻璃"};
    static const std::array<Color, 5> MAT_COLORS;
    // The sound-text label of a re-enactment action ("cup", "half", "bell", "full").
    static std::string_view action_label(std::string_view action);
    static std::string_view mat_name(Material material) { return MAT_NAMES[static_cast<std::size_t>(material)]; }
    // Board i (0-5): two rows of three, index 4 the middle of the lower row.
    static Rect2 panel_rect(int i);
    // The floor tile's square and its centre (where the path runs).
    static Rect2 tile_rect(Tile tile);
    static Vec2 tile_centre(Vec2 tile) { return Vec2(213, 236) + Vec2(tile.x * 92, tile.y * 94); }
    static constexpr Vec2 DISC_CENTRE{398, 364};
    static constexpr std::array<float, 3> RING_RADII = {176, 126, 76}; // outer, middle, inner
    static constexpr float RING_GRAB = 23.0f;                          // a press this near a ring takes it
    static constexpr float RING_MOVED = 0.1f;                          // radians: more is a turn, not a tap
    static constexpr double CUE_GAP_S = 0.85;                          // between a recording's cues
    static constexpr double ROUTE_LEAD_S = 0.6;                        // the door bell before the steps
    static constexpr Vec2 MACHINE_BOX{148, 82};                        // the recorder's grab box
    static constexpr Rect2 MACHINE_AREA{75, 228, 836, 252};            // where its centre may go
    static constexpr double EASE_RATE = 12.0;                          // 1 − exp(−12·dt) per frame
    static constexpr Rect2 GOAL_PANE{751, 81, 477, 157};               // the frosted pane under the goal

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
    bool qa = false;                                             // the host's test mode: traces and pointer warps
    std::string snapshot_dir;                                    // the self-solver's capture folder; empty: no shots
    std::array<SlotTrack*, PuzzleState::SLOT_COUNT> tracks = {}; // mechanism 5's slot players
    std::array<float, TILE_COUNT> route_light = {};              // the floor tiles' lights
    // Listening and grabs, stopped by every pause, reset and exit.
    double listen_at = -1.0; // lab clock time of the running recording's first cue; −1 for none
    int cue_index = -1;
    std::vector<std::string> heard; // sound-text labels of the cues played so far
    int drag_ring = -1;             // the ring held (0 outer, 1 middle, 2 inner), −1 for none
    double drag_angle = 0.0;        // the pointer's angle about the disc centre at the press, radians
    int drag_start = 0;             // the ring's rotation at the press
    bool ring_moved = false;        // the drag turned by more than RING_MOVED
    Vec2 drag_offset;               // pointer minus recorder centre at the grab
    // The board knocked last and when (the drawn echo).
    int echo_panel = -1;
    double echo_at = -10.0;
    // Display values that ease towards the model every frame (the drawing reads them).
    std::array<float, 3> visual_rotations = {}; // radians, along the shorter arc
    float visual_drawer = 0.0f;                 // 0, 29, 58 for closed, half, full
    float visual_gate = 0.0f;                   // 1 open
    float visual_platform = 380.0f;             // the platform's top, y
    Vec2 visual_person{61, 355};
    Vec2 visual_tile{0, 2};
    double visual_time = 0.0; // the animation clock; 0 under reduced motion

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
    // The lab's stage fill covers the whole visible area, so the host's scene layer (the room
    // the lab was opened from, its rain and lamps) is hidden while the lab is open: drawn under
    // it, it would cost its pixels and keep the frame from ever standing still. It shows again
    // when the lab lets go (before the room's page is built) and when the lab is freed.
    void uncover_scene();

    // ---- the mechanisms ------------------------------------------------------------------------
    // A floor tile is lit and can be pressed: next to the player (or under), or everywhere once
    // the floor is solved here.
    bool route_visible(Tile cell) const;
    // Starts the recording of mechanism 1 or 3 from its first cue.
    void start_listening();
    // The sound-text aid of the recordings: on or off, with its status line.
    void toggle_assist();
    // One action of the re-enactment ("cup", "half", "bell", "full").
    void reenact(const std::string& action);
    // The bell of mechanism 4 held down, and let go (only while held).
    void hold_bell();
    void release_bell();
    // Every grab and the hold end as a left release would (the tap step only for a release).
    void end_grabs(bool tapped);
    // Moves the display values towards the model (called every frame before the draw).
    void ease(double dt);

    // ---- art pieces (design units, on the lab's canvas) -----------------------------------------
    // Text in the UI bold font with its baseline's left end at `pos`.
    void glyph(Canvas& canvas, std::string_view value, Vec2 pos, float font_size = 20, Color color = INK) const;
    // 0 a circle outline, 1 a square outline of side 2 × radius, 2 a filled triangle, apex up.
    static void shape(Canvas& canvas, int symbol, Vec2 point, float radius, Color color);
    void bell_art(Canvas& canvas, Vec2 point, bool active = false) const;
    void recorder_art(Canvas& canvas, Vec2 pos) const;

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

    // ---- the self-solver (the walkthroughs' hands on the real controls) ------------------------------
    // It solves the mechanism on show as a player would: synthetic presses, releases, drags and
    // clicks through the real input path, waits on game time, a check after each step and shots
    // into `snapshot_dir`. In the walkthrough profile it traces every click ("PUZZLE CLICK: "),
    // the pointer in mechanism 0 ("WOOD_POINTER: ") and the slots in mechanism 5
    // ("SLOT_QA_STATE: "). Every operation but `qa_check` waits and is awaited by its caller; a
    // lab left or freed meanwhile cancels them.
    static constexpr const char* QA_FAILED_PREFIX = "PUZZLE QA FAILED: ";
    static constexpr double QA_CLICK_SETTLE_S = 0.15;   // after the click's own settle
    static constexpr double QA_CAPTURE_SETTLE_S = 0.45; // before a shot
    static constexpr double QA_ROUTE_RECORDING_S = 5.1; // the footsteps end at 4.85 s
    static constexpr double QA_SCENE_RECORDING_S = 3.7; // the scene's recording ends at 3.4 s
    static constexpr double QA_BELL_HOLD_S = 2.2;       // a capture needs 2.0 s held
    // False: "PUZZLE QA FAILED: " + description on the error stream and exit code 1, through the
    // host's walk failure when walks run (so the run's first failure stays final), else by
    // itself. The solver stops at its first failure.
    bool qa_check(bool ok, const std::string& description);
    bool qa_failed() const { return qa_failed_; }
    // A pointer motion and a left press (or release) at a lab point (design units).
    TaskHandle qa_mouse(Vec2 point, bool pressed);
    // Presses the lab control with that caption or tooltip (a missing or disabled one fails).
    TaskHandle qa_click(std::string caption);
    // Saves the viewport as `snapshot_dir`/`name`.png (nothing without a folder or a display).
    TaskHandle qa_capture(std::string name);
    // Solves the mechanism on show, entered fresh.
    TaskHandle qa_solve_current();
    // The first control of the lab, depth first, whose caption, hotspot caption or tooltip is
    // `caption`; null when there is none.
    Button* qa_find(const std::string& caption);

    // ---- LabPointerSource ---------------------------------------------------------------------
    int stage() const override { return m.stage; }
    bool drag_machine() const override { return drag_machine_; }
    Vec2 machine_pos() const override { return m.machine_pos; }
    bool ringing() const override { return m.ringing; }

    // The mechanism on show, drawn from the model and the eased display values. It is a layer
    // of `ui` just above the goal pane: the backdrop, the headings and the frosted pane beneath
    // it keep still while a ring turns or a tile lights, so the renderer shows them from its
    // kept picture. What of it lies under the headings or near the pane is drawn with the
    // backdrop instead (see `ART_SPLIT_Y`), so the frame looks as if drawn in one go.
    class ArtLayer : public Control {
    public:
        explicit ArtLayer(const PuzzleLab& lab);
        void draw(Canvas& canvas) override;

    private:
        const PuzzleLab& lab_;
    };
    void draw_mechanism(Canvas& canvas) const;
    // What of the lab the window shows (the host's content bounds), this control's units.
    Rect2 visible_area() const;
    // Where the art beneath the goal pane ends and the art layer's begins: ten units below the
    // pane, clear of its blur on every window size.
    static constexpr float ART_SPLIT_Y = 248.0f;
    // Whether the mechanism's art comes within `PANE_CLEARANCE` of the goal pane, or above
    // `ART_CLEAR_TOP` (under the headings), in some state: the desk (3) and the gate and the
    // recorder (4). The others' art stays clear of both and is drawn by the art layer whole.
    bool art_reaches_pane() const;
    static constexpr float PANE_CLEARANCE = 4.0f; // the pane's blur reaches this far
    static constexpr float ART_CLEAR_TOP = 140.0f;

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
    void advance_mechanism(double dt);
    // The mechanisms' own controls, 0 to 5.
    void build_hollow();
    void build_route();
    void build_discs();
    void build_reenact();
    void build_loop();
    void build_slots();
    void build_slot_controls();
    void build_place_controls();
    // Presses of the mechanisms' controls.
    void knock(int board);
    void step_to(Tile cell);
    void enter_symbol(int symbol);
    void sample_source(const std::string& letter);
    void toggle_loop();
    // The recording's clock and the ring turn.
    void advance_listening();
    void turn_ring(Vec2 local);
    // The hook that ends a hold or a grab on every left release, wherever it lands.
    bool watch_release(const InputEvent& event);
    void on_system(SystemEvent event);
    // The draw pass's pieces: each mechanism's art over the backdrop.
    void draw_boards(Canvas& canvas) const;
    void draw_floor(Canvas& canvas) const;
    void draw_discs(Canvas& canvas) const;
    void draw_reenact(Canvas& canvas) const;
    void draw_loop(Canvas& canvas) const;
    void draw_slots(Canvas& canvas) const;
    bool reduced_motion() const;
    // A rebuild keeps the keyboard focus on the control of the same caption (or, when its
    // caption changed with the state, the one in the same place).
    struct FocusMark {
        std::string caption;
        Rect2 base;
        bool keyboard = false;
    };
    FocusMark focused_control() const;
    void refocus(const FocusMark& mark);

    // The self-solver's steps: the pointer fed to the tree, the click, the shot and each
    // mechanism's solution.
    void qa_feed(Vec2 viewport_point, bool pressed);
    void qa_motion(Vec2 viewport_point);
    Task qa_mouse_task(Vec2 point, bool pressed);
    Task qa_click_task(std::string caption);
    Task qa_clicks_task(std::vector<std::string> captions);
    Task qa_capture_task(std::string name);
    Task qa_drag_task(Vec2 from, Vec2 to);
    Task qa_solve_task();
    Task qa_solve_hollow();
    Task qa_solve_route();
    Task qa_solve_discs();
    Task qa_solve_reenact();
    Task qa_solve_loop();
    Task qa_solve_slots();
    bool qa_failed_ = false;

    Handle<Control> covered_scene_; // the scene layer this lab hid; empty once shown again
    bool drag_machine_ = false;
    bool rebuild_pending_ = false;
    bool leaving_ = false;
    bool hooked_ = false;
};

} // namespace qm
