// OverloadChapter: the screen of the chapter view "overload", the sixteen-stage chapter that
// follows the filing of the first record. It plays the overload model: a narration line, a
// title, an instruction and the controls of each stage, a lesson card before each of the
// four hands-on puzzles, and a page transition on every change of stage. Built on the
// climax screen, it keeps that screen's label and button builders, caption logging, pause
// texts and drawing routines and replaces the rest: set-up, commit, rebuild, the heartbeat
// tap, the pause, the sound, focus handling, input, the per-frame clocks and drawing.
//
// Every accepted action saves the chapter; the timed stages open paused and silent; any
// stage resumes from the chapter save with the model's progress and the clocks at 0.
#pragma once

#include "chapter/screens/memory_climax.h"
#include "models/late/overload.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AudioPlayer;
class SoundSystem;

class OverloadChapter : public MemoryClimax {
public:
    using Rule = std::function<bool()>;

    static constexpr double BEAT_GATE_S = 0.6;        // the least length of a story beat
    static constexpr double NARRATION_SLIDE_S = 0.32; // a stage's narration settles
    static constexpr float NARRATION_SLIDE_UNITS = 12.0f;
    static constexpr double NARRATION_SLIDE_WINDOW_S = 0.1; // built this early in a stage, it slides
    static constexpr double SCENE_SETTLE_S = 0.36;          // `scene_motion` falls from 1 to 0
    static constexpr double RING_EASE_RATE = 20.0;          // drawn rings approach their targets
    static constexpr double DOORBELL_DB = -10.0;
    static constexpr const char* DOORBELL_FILE = "climax/bell";
    static constexpr int NEEDLE_GRASP = 8; // `grasp` while the needle is held
    static constexpr std::size_t ROUTE_HISTORY_MAX = 30;
    static constexpr Color SCRIM{0, 0, 0, 0.18f}; // under an open lesson card
    static constexpr float PAUSED_VEIL_ALPHA = 0.85f;
    static constexpr Vec2 TRANSITION_ORIGIN{608, 346}; // design units
    static constexpr Vec2 SHOP_ORIGIN{160, 665};       // design units
    static constexpr Rect2 LESSON_PANEL{850, 151, 358, 462};
    static constexpr Rect2 FEEDBACK_BOX{871, 148, 337, 148};
    static constexpr float FEEDBACK_SIZE = 19.0f;
    static constexpr float FEEDBACK_WRAP = 331.0f;
    static constexpr Rect2 HEARTBEAT_AREA{82, 164, 1112, 441};

    // ---- the puzzles' geometry (design units) -----------------------------------------------
    static constexpr std::array<Vec2, Overload::ROPES> ROPE_ENDS = {Vec2(403, 344), Vec2(680, 314), Vec2(548, 441)};
    static constexpr Vec2 KNOT{536, 326};
    static constexpr float ROPE_GRASP = 40.0f;       // a press this near a rope end takes it
    static constexpr float ROPE_FOLLOW_MAX = 120.0f; // a held rope's end follows this far
    static constexpr Vec2 RING_CENTRE{608, 346};
    static constexpr std::array<float, Overload::RINGS> RING_RADII = {174.0f, 128.0f, 82.0f}; // outer to inner
    static constexpr float RING_GRASP = 21.0f;                   // a press this near a ring's radius takes it
    static constexpr double RING_STEP_ANGLE = 0.785398163397448; // an eighth of a turn
    static constexpr Rect2 NEEDLE_PICKUP{180, 246, 283, 181};
    static constexpr Rect2 NEEDLE_MOUNT{808, 249, 289, 193};
    static constexpr Vec2 NEEDLE_REST{619, 284};
    static constexpr Vec2 TONEARM_SOCKET{982, 338};
    static constexpr Vec2 DISC_CENTRE{477, 345};
    // The rim: a press between these radii holds; a rim hold lasts while the pointer stays
    // within the wider band.
    static constexpr float RIM_INNER = 162.0f, RIM_OUTER = 234.0f;
    static constexpr float RIM_KEEP_INNER = 155.0f, RIM_KEEP_OUTER = 245.0f;
    // The routing nodes: junctions 0 to 5, then the needle centre.
    static constexpr std::array<Vec2, Overload::SOURCES + 1> NODES = {
        Vec2(315, 233), Vec2(586, 214), Vec2(238, 443), Vec2(608, 469), Vec2(403, 340), Vec2(475, 472), Vec2(451, 564),
    };
    static constexpr float JUNCTION_SIZE = 64.0f;
    // The layer of `Audio` that carries each memory source's stem: air, piano, steps,
    // strings, bell, cups.
    static constexpr std::array<int, Overload::SOURCES> SOURCE_STEMS = {0, 5, 2, 6, 3, 4};
    static constexpr double AUDITION_STEP_S = 0.68; // a source after another
    static constexpr double AUDITION_S = 4.2;       // then everything falls silent
    static constexpr double AUDITION_DB = -17.0;
    static constexpr double SINGLE_PREVIEW_S = 3.0;
    static constexpr double SINGLE_PREVIEW_DB = -16.0;
    static constexpr double IDLE_HINT_S = 35.0; // without feedback, the routing's hint
    static constexpr double BEAT_HOLD_S = 1.0;  // a second of hold engraves a beat
    static constexpr double DEVELOPMENT_S = 6.0;
    static constexpr double KNOT_ECHO_S = 0.4;
    static constexpr const char* RECORDED_FLAG = "overload_recorded";
    static const std::string_view RECORDED_NOTE; // the journal's line for the recorded chapter
    static const std::string_view IDLE_HINT;

    // ---- the screen's texts (overload_chapter_texts.cpp) --------------------------------------
    static const std::array<std::string_view, 3> ARRIVAL;   // by beat
    static const std::array<std::string_view, 5> AWAKENING; // by beat
    static const std::string_view NEEDLE_LINE;
    static const std::string_view LAKE_LINE;
    static const std::string_view THRESHOLD_LINE;
    static const std::string_view THRESHOLD_MEMORY; // the child in the rain, under the narration
    static const std::string_view RETREAT_LINE;
    static const std::string_view WAITING_LINE;
    static const std::string_view PHOTO_INSCRIPTION; // the back of the photo, two lines
    static const std::string_view PHOTO_CLUE;
    static const std::array<std::string_view, 4> SEAL_CAPTIONS; // the step button, by step
    static const std::array<std::string_view, 4> SEAL_STATUS;   // the status line, by step
    static const std::array<std::string_view, 4> SEAL_INSTRUCTIONS;
    static const std::array<std::string_view, Overload::RINGS> RING_NAMES; // outer, middle, inner
    static const std::array<std::string_view, Overload::ROPES> ROPE_CAPTIONS;
    // A stage's title, and its instruction ("seal" by step); empty where it has none.
    static std::string_view title_of(std::string_view stage);
    static std::string_view instruction_of(std::string_view stage, int seal_step = 0);
    // The lesson card of a hands-on stage: its title and three-line body (empty elsewhere).
    struct Lesson {
        std::string_view title;
        std::string_view body;
    };
    static Lesson lesson_of(std::string_view stage);
    // "surge", "threshold", "heartbeat", "develop" and "etch": the stages that open paused.
    static bool timed_stage(std::string_view stage);
    // "unwrap", "rings", "routing" and "etch": the stages with a lesson card.
    static bool lesson_stage(std::string_view stage);

    OverloadChapter();
    ~OverloadChapter() override;

    // ---- members (the undo toolbar reads `hint` and `paused`; the walks `hint_label`,
    // `note_open`, `inspected`, `reset_pending`, `held`, `stage_clock` and `audio`) ------------
    Overload* state = nullptr; // the chapter model's overload (the climax's model stays unset)
    bool photo_back_visible = false;
    bool probe = false;
    bool held = false;
    double hold_time = 0.0;
    std::string hold_source; // "button", "space" or "rim"
    int grasp = -1;          // rope 0..2, ring 0..2, NEEDLE_GRASP
    Vec2 grasp_at, drag_at;  // design units
    double ring_angle = 0.0, accumulated_angle = 0.0;
    double seam_clock = 0.0;
    bool lesson_open = false;
    std::vector<Handle<Button>> controls;                          // every `nav` button of the current build
    std::vector<std::array<int, Overload::SOURCES>> route_history; // at most ROUTE_HISTORY_MAX
    int inspected = -1;
    int last_preview = -1;
    std::array<double, Overload::RINGS> ring_display{};
    std::array<double, Overload::RINGS> ring_target{};
    Handle<Label> hint_label;
    Handle<Label> meter_label;
    Handle<Label> narration_label;
    double scene_motion = 0.0;
    double feedback_age = 0.0;
    bool reset_pending = false;
    int knot_echo = -1;
    double knot_echo_age = 1.0;
    bool note_open = false;
    bool auto_hint = false;
    std::string shown_instruction_key;
    std::string shown_lesson_stage;
    // Stages whose card was dismissed on this screen: it no longer opens by itself there,
    // even when the chapter could not keep the lesson's key.
    std::set<std::string> dismissed_lessons;
    std::unique_ptr<AudioPlayer> doorbell;

    // ---- operations ------------------------------------------------------------------------------
    void stop_audio() override;
    void commit() override;
    void rebuild() override;
    void toggle_pause() override;
    void heartbeat_tap() override;
    // Runs a model rule under the input guard: dropped while paused, with a lesson card open
    // or while the host's page transition runs (false). Otherwise a refusal shows the model's
    // error and success empties the hint; the idle hint may come again and the screen commits.
    bool act(const Rule& rule);
    // A plain button that is also kept in `controls`, keyed by caption and position.
    Button* nav(const std::string& value, Rect2 box, Action action);
    // The shop's room through the host's door, its transition from the shop button's place.
    void return_to_shop();
    // The narration line, centred under the scene; early in a stage it slides into place.
    Label* narrative(const std::string& value);
    std::string lesson_id() const;
    void open_lesson();
    // "开始操作" and Escape: the lesson's key is kept and the card closes.
    void close_lesson();
    // One story beat, at least BEAT_GATE_S after the last.
    void advance();
    void flip_photo();
    // The button forms of the puzzles: a rope pulled by a movement (design units), a ring
    // turned by eighths.
    void pull_rope(int rope, Vec2 movement);
    void turn_ring(int ring, int amount);
    // The rings, from the outer one inward, that line up with the running port.
    int connected_rings() const;
    // The engraving hold starts from a source, and ends.
    void begin_hold(const std::string& source);
    void end_hold();
    // Shows a feedback line in the label at once, without a rebuild.
    void show_feedback(const std::string& text);
    // Whether a transition of the host's page is running.
    bool transition_running() const;

    // ---- the routing tools (overload_chapter_routing.cpp) -----------------------------------
    void change_junction(int junction);
    void undo_routes();
    // The first press asks for confirmation, the second resets every junction to 0.
    void reset_routes();
    void inspect(int source);
    void audition();
    // "开始重新刻录": the model's test of the routes.
    void record_routes();
    // The memory source's stem alone at normal pitch, as `active` says.
    void play_stem(int source, double volume_db, const std::string& active);
    // The node labels of a source's path, with the junction it returns to for a loop.
    static std::vector<int> shown_path(const Overload::Analysis& analysis,
                                       const std::array<int, Overload::SOURCES>& routes, int source);

    // ---- the pointer (overload_chapter_input.cpp) --------------------------------------------
    // Primary-pointer presses, motion and releases, in design units; true consumes.
    bool handle_pointer(const InputEvent& event);

    void process(double dt) override;
    void draw(Canvas& canvas) override;
    bool gui_input(const InputEvent& event, Vec2 local) override;

protected:
    void set_up() override;
    bool handle_key(const InputEvent& event) override;
    void handle_system(SystemEvent event) override;
    std::string log_source() const override { return "overload"; }
    RainChapter* live() const override;

private:
    // Model actions are taken now: not paused, no card open, no page transition.
    bool accepting() const;
    // The screen's own keys and pointer work: visible, no review, no transition.
    bool listening() const;
    void reset_for_new_stage();
    void ring_doorbell();
    void stop_doorbell();
    void start_transition(std::shared_ptr<Texture> frame);

    // The steps of rebuild, in order (overload_chapter_build.cpp).
    void log_instruction();
    void build_heading();
    void build_stage_controls();
    void build_arrival();
    void build_unwrap();
    void build_contents();
    void build_rings();
    void build_needle();
    void build_threshold();
    void build_seal();
    void build_waiting();
    void build_shared_row();
    void build_feedback();
    void build_paused_texts();
    void build_lesson_card();
    void restore_focus(const std::string& key);
    void build_routing();

    // The stage's work of each unpaused frame.
    void run_stage(double dt);
    void run_routing();
    void run_etch(double dt);
    void mark_recorded();

    // The draw pass (overload_chapter_draw.cpp, overload_chapter_draw_network.cpp).
    void draw_workbench(Canvas& canvas, Rect2 view) const;
    void draw_room(Canvas& canvas, Rect2 view) const;
    void draw_stage(Canvas& canvas, Rect2 view);
    void draw_parcel(Canvas& canvas);
    void draw_contents(Canvas& canvas);
    void draw_rings(Canvas& canvas);
    void draw_needle(Canvas& canvas);
    void draw_lake(Canvas& canvas);
    void draw_awakening(Canvas& canvas);
    void draw_surge(Canvas& canvas, Rect2 view);
    void draw_swell_record(Canvas& canvas, Vec2 centre, float radius, float angle) const;
    void draw_threshold(Canvas& canvas);
    void draw_pulse(Canvas& canvas);
    void draw_network(Canvas& canvas);
    void draw_etch(Canvas& canvas);
    void draw_seal(Canvas& canvas);
    void draw_tied_parcel(Canvas& canvas);
    void draw_picture(Canvas& canvas, const std::shared_ptr<Texture>& picture, Rect2 frame, Color tint) const;
    void draw_copper_box(Canvas& canvas, Vec2 centre, float radius, bool open) const;
    void draw_photo(Canvas& canvas, Rect2 frame, bool back) const;
    void draw_tonearm(Canvas& canvas, Vec2 pivot, Vec2 head, bool socket) const;
    // Memory picture `source` (a line drawing) within `frame`.
    void draw_memory(Canvas& canvas, int source, Rect2 frame) const;

    Handle<SoundSystem> bell_mixer_; // advances the doorbell after each mix, while it lives
    std::shared_ptr<Texture> bench_, parcel_paper_, room_, photo_;
};

} // namespace qm
