// RainChapter: the rain chapter's controller. It owns the chapter model and the undo history,
// routes between the chapter's views with gates and a back history, rebuilds every view from
// empty host layers, runs timed transitions under an input lock, and offers the builders
// through which every view makes its labels, buttons and hotspots.
#pragma once

#include "chapter/director.h"
#include "chapter/puzzle_rewind.h"
#include "chapter/rain_geometry.h"
#include "models/chapter/rain_state.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/io/json.h"
#include "ui/chapter_design.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

class ActionButton;
class Control;
class Label;
class GameHost;
class ObjectHit;
class RichText;
class ScrollBox;
class Tween;

class RainChapter : public Object {
public:
    using Action = std::function<void()>;

    static constexpr std::size_t HISTORY_MAX = 12;   // views
    static constexpr double PERFORM_S = 0.75;        // default transition length, seconds
    static constexpr double REDUCED_MOTION_S = 0.12; // every transition under reduced motion
    static constexpr float BUTTON_HEIGHT = 48.0f;    // design units
    static constexpr float BUTTON_FONT_SIZE = 20.0f;
    static constexpr float LABEL_LINE_SPACING = 7.0f; // design units
    static constexpr float BAR_Y = 641.0f;            // the bottom bar
    static constexpr float BAR_BUTTON_WIDTH = 258.0f;
    static constexpr const char* LOAD_FAILED = "存档未能读取，原文件仍保留。";

    // The short title of each view: breadcrumbs, the journal's history, the review.
    static const std::array<std::pair<const char*, const char*>, 18> TITLES;
    // The view's title, or empty for a name that is not a view.
    static std::string title_of(std::string_view view);
    static bool is_view(std::string_view view);

    // Made by the host with itself as owner; in the walkthrough profile the chapter keeps
    // its own save.
    explicit RainChapter(GameHost& owner);
    ~RainChapter() override;

    // ---- wiring ---------------------------------------------------------------------------
    GameHost& host;
    RainState model;
    PuzzleRewind rewind;
    Director director;
    Json last_decision = Json::object();

    // ---- routing ---------------------------------------------------------------------------
    std::string view = "room";
    std::string return_view = "room"; // where the journal returns to
    std::string notes_tab = "clues";
    std::vector<std::string> history; // at most HISTORY_MAX
    bool navigating_back = false;     // the running show is a back move
    bool back_transition = false;     // the last navigation was a back move (read by the door)

    // ---- lock and motion -------------------------------------------------------------------
    bool busy = false;
    std::string motion; // kind of the running transition, empty at rest
    double phase = 1.0; // 0..1 while a transition runs, 1 at rest
    int serial = 0;     // bumped by stop: late timers and answers compare it

    // ---- feedback ----------------------------------------------------------------------------
    std::string report_text;
    Handle<Label> guide;
    Handle<Label> feedback;
    bool review_active = false;

    // ---- mounted screens and overlays (weak: a view change frees them) ------------------------
    Handle<Control> opening;
    Handle<Control> art;
    Handle<Control> guide_card;
    Handle<Control> tutorial;
    Handle<Control> climax_screen;
    Handle<Control> overload_screen;
    Handle<ActionButton> hint_button;
    Handle<Control> clean_counter;
    Handle<Control> input_phrase;
    Handle<Control> speed_readout;
    Handle<Control> stop_button;

    // ---- listening ---------------------------------------------------------------------------
    bool listening = false;
    std::string playback_kind;
    int selected_record = 0; // 0 none chosen yet, 1 first, 2 second

    // ---- puzzle locals (read by the painter, restored by undo) --------------------------------
    int face = 0;
    int previous_face = 0;
    std::vector<int> book_moves;
    int selected_book = -1;
    int selected_piece = -1;
    int held_piece = -1;
    bool dragging = false;
    Vec2 drag_position;
    Vec2 held_from;
    int route_preview = -1;
    bool photo_back = false;
    std::string photo_detail;
    bool tag_back = false;
    bool tag_previous_back = false;
    bool step_controls = false;
    bool cleaning = false;
    std::array<std::array<double, 2>, 6> clean_trace{
        {{180.0, 0.0}, {180.0, 0.0}, {180.0, 0.0}, {180.0, 0.0}, {180.0, 0.0}, {180.0, 0.0}}};
    int trial_seam = -1;
    int inspected_seam = 0;
    double parcel_pull = 0.0;
    std::string previous_npc = "hold";
    std::string hint_stage;

    // ---- the door figure (rain_chapter_door.cpp) -----------------------------------------------
    // One door action, "wait", "back", "support" or "step": the director moves the figure's
    // trust and pressure, its answer is awaited under `busy` (without a blocker; offline it
    // comes within this call), then stored, told and played. Ignored while busy or once the
    // visitor is inside.
    void npc_action(const std::string& action);

    // ---- used by the host --------------------------------------------------------------------
    // Fresh: a new model on the same path, saved at once with the view "intro". Otherwise the
    // save is loaded; when it does not load the host is told and nothing else changes (false).
    bool start(bool fresh);
    // Keeps the sound's mute in the model and saves.
    void persist();
    // Drops pending listening and door answers (through `serial`) and silences playback.
    void stop();
    void back();
    void toggle_hints();

    // ---- feedback and transitions --------------------------------------------------------------
    void speak(const std::string& value);
    // A timed transition: input is locked while `phase` runs 0..1 over `duration` (0.12 s
    // under reduced motion), then `commit` runs. Dropped while another one runs.
    void perform(const std::string& kind, Action commit, double duration = PERFORM_S);
    // The router.
    void show(const std::string& next = "room");

    // ---- builders -----------------------------------------------------------------------------
    // A label in the overlay ("·" read as "，"); on the reading views, text from y 200 down
    // enters the review log.
    Label* label(const std::string& value, float x, float y, float width = 400, float font_size = 22,
                 Color color = ChapterDesign::TEXT);
    // A button through the door that logs its caption before its action (held back while busy).
    ActionButton* button(const std::string& value, float x, float y, float w, Action action);
    // Logs a puzzle caption in the event log under the current view; navigation is not logged.
    void track_action(const std::string& value);
    // A polygon hotspot over `points` (design units) through the door, its centre the origin.
    ObjectHit* hot(const std::string& value, const std::vector<Vec2>& points, Action action,
                   const std::string& kind = "inspect");
    ObjectHit* rect_hot(const std::string& value, Rect2 rect, Action action, const std::string& kind = "inspect");
    void toggle_assist(bool value);
    void open_source(const std::string& id, const std::string& target);
    void remember_record_return(const std::string& target);
    void teach(const std::string& event);
    void mount_rewind();
    void mount_tutorial(long long token);

    // The input blocker of the running transition (null at rest).
    Control* blocker() const;

    // ---- the turntable (rain_chapter_player.cpp) -------------------------------------------
    // A recording the chapter plays: the mode a view asks for, its sound file (the two
    // sides together are `mix_name()`), and what sound assist says of it.
    struct Recording {
        const char* mode;
        const char* file;
        const char* description;
    };
    static const std::array<Recording, 6> RECORDINGS;
    // The recording of `mode`, or null for a mode the chapter has none of.
    static const Recording* recording(std::string_view mode);
    static constexpr const char* UNPLAYABLE = "这段录音没能播放出来：声音文件缺失或已损坏。";
    // The turntable view's builder and its start-offset button.
    void player_ui();
    void add_offset_control();
    // Plays a recording once to its end, which records its clue; any view may call it.
    // Stopping, any `show` or another recording before the end records nothing.
    void listen(const std::string& mode);
    // Sets the speed to the step nearest `value`, keeps a playing mix in step with it and
    // says the repair clip's word. It does not save; its callers do.
    void adjust_speed(double value);
    // The two sides' recording at the current speed step and start.
    std::string mix_name() const;
    // ---- the counter: room, parcel, photo, note and receipt (rain_chapter_counter.cpp) ----
    // The parcel's next unwrapping step as a timed transition; the step button and the
    // parcel's pull layer take it.
    void parcel_action();
    // The caption of the way into the overload chapter at its stage (the room, the ending).
    static std::string overload_caption(std::string_view stage);

    // ---- the journal (rain_chapter_notes.cpp) -----------------------------------------------
    static constexpr Rect2 NOTES_AREA{97, 189, 597, 417}; // the list's scroll area
    static constexpr float NOTES_TEXT_WIDTH = 564.0f;     // the list's text block
    static constexpr float NOTES_WRAP_WIDTH = 540.0f;     // a note's or an entry's text
    static constexpr int NOTES_FONT_SIZE = 20;
    // The journal view's builder: the three tabs, the open tab's list, the hint button and
    // the two recordings that can be heard again.
    void notes_ui();
    // Opens the view of event-log entry `index`; nothing for an index outside the log or a
    // view that is not one of the chapter's.
    void open_history_entry(int index);
    // Climbs the hint ladder of the current objective (afresh when the objective changed)
    // and says the hint; an open journal lists it at once.
    void reveal_hint();
    // The journal's scroll area and its list (null outside the journal).
    ScrollBox* notes_scroll() const;
    RichText* notes_list() const;

    // ---- the gesture layer's calls (Gesture, gesture.cpp) ----------------------------------------
    // A left release that ends a press made on the gesture layer: `from` the press point,
    // `to` the release point (design units), `item` what the press picked. Ignored while
    // the page transition runs or the controller is busy; otherwise the view's own rule
    // takes it (box, shelf, repair, file). It does not pass through the host's door.
    void gesture(Vec2 from, Vec2 to, int item);
    // One glue stroke segment on the repair bench (rain_chapter_repair.cpp).
    void scrape_glue(Vec2 from, Vec2 to);
    // The tray piece under `p`, or −1 (rain_chapter_repair.cpp).
    int piece_at(Vec2 p) const;
    // What a press at `p` on the repair bench picks: a piece id, or −1 (rain_chapter_repair.cpp).
    int begin_piece_drag(Vec2 p);
    // The shelf slot under `p`, or −1 (rain_chapter_shelf.cpp).
    int book_at(Vec2 p) const;
    // On the repair bench with a piece in hand: puts it back into the tray (pieces already
    // set stay), logs and says so and shows the bench again; true. Otherwise false and
    // nothing happens (rain_chapter_repair.cpp).
    bool cancel_piece();

    // ---- the melody box and the cabinet (rain_chapter_box.cpp) ----------------------------------
    // The box: a press starting inside BOX_AREA turns the box when it moves more than
    // BOX_SWIPE across, and knocks the face shown when released within BOX_TAP of the press.
    static constexpr Rect2 BOX_AREA{290, 215, 390, 355};
    static constexpr float BOX_SWIPE = 35.0f;   // design units, across
    static constexpr float BOX_TAP = 18.0f;     // design units
    static constexpr double TURN_TO_S = 0.24;   // choosing a face directly
    static constexpr double TURN_STEP_S = 0.42; // the previous or next face
    static constexpr double DRAWER_S = 0.75;
    static constexpr double CABINET_S = 1.0;
    static constexpr double NOTE_GAIN_DB = -8.0;
    // The builders of the two views, called by the router only.
    void box_ui();
    void cabinet_ui();
    // Turns straight to face `value` (0..5; others are ignored), or one face back (−1) or on (+1).
    void select_face(int value);
    void turn_face(int direction);
    // Knocks the face shown: its note sounds, and the phrase keeps it while it has room.
    void tap_face();
    // Tries the latch with the phrase knocked and says what came of it.
    void try_box();
    // ---- the memory: the walk, the door and inside (rain_chapter_memory.cpp) ----------------
    static constexpr double FOOTSTEP_S = 0.85;       // a right or a wrong footstep
    static constexpr double FOOTSTEP_GAIN_DB = -6.0; // a tried area's footstep on the effect player
    // The material under floor areas 0, 1 and 2 (RainGeometry::ROUTE_POLYGONS).
    static constexpr std::array<const char*, 3> ROUTE_MATERIALS{"grass", "wood", "threshold"};
    static const std::array<const char*, 3>& route_choices() { return ROUTE_MATERIALS; }
    // The memory view's builder: the player view until the sides are joined, else the walk,
    // the door or the shop's inside.
    void memory_ui();
    // A detail at the door looked at: its observation kept, the view shown again, `text` said.
    void memory_detail(const std::string& id, const std::string& text);
    // A press on floor area `area` (0..2): the first tries it, a second on the same area steps.
    void press_route(int area);

    // ---- the bell, the filing and the ending (rain_chapter_file.cpp) ------------------------
    static constexpr double UNTIE_S = 1.2;
    static constexpr double FILE_S = 1.25;
    static constexpr double TAG_FLIP_S = 0.62;
    static constexpr float FILE_TAP = 18.0f; // design units: a release this near the press is a tap
    static constexpr const char* FILE_DRAG_LINE = "把唱片拖到封套的开口，或点一下唱片收好";
    void bell_ui();
    void file_ui();
    void ending_ui();
    // The pickup tag's side as the ending shows it.
    void tag_content();
    // Files the record once the tag is free and the climax resolved (else shows the climax).
    void archive_record();
    // Turns the pickup tag over on the ending.
    void flip_tag();
    // ---- the book shelf (rain_chapter_shelf.cpp) ------------------------------------------------
    // Slot i of the shelf: BOOK_SLOT moved BOOK_STEP to the right per slot.
    static constexpr Rect2 BOOK_SLOT = RainGeometry::BOOK_SLOT;
    static constexpr float BOOK_STEP = RainGeometry::BOOK_STEP;
    static constexpr double BOOK_FLIP_S = 0.36;
    static constexpr double BOOKS_S = 0.55;
    static constexpr double SHELF_S = 1.15;
    static Rect2 book_slot(int slot);
    // The shelf view's builder (the spines that only speak before the score, the books
    // after it) and its flip button, called by the router only.
    void shelf_ui();
    void add_book_flip();
    // A tap on the book in `index` (0..4): the first selects it, the next swaps the selected
    // book with it (with itself too, which only clears the selection). Only with the score
    // and before the shelf is solved; other slots are ignored.
    void select_book(int index);
    // Swaps the books of two slots (0..4) as a timed motion; ignored as `select_book`.
    void swap_books(int a, int b);

    // ---- the repair bench (rain_chapter_repair.cpp) ---------------------------------------------
    static constexpr float GLUE_SAMPLE_STEP = 8.0f; // design units between a stroke's samples
    static constexpr float GLUE_CLEAN_SPAN = 65.0f; // scraped radii that clean a seam
    static constexpr float PIECE_MOVE = 18.0f;      // a release further from its press is a drag
    static constexpr double GLUE_S = 0.55;
    static constexpr double ROTATE_S = 0.35;
    static constexpr double TEST_RECORD_S = 1.05;
    static constexpr double RECORD_JAM_S = 0.72;
    // The bench's builder in its three stages (glue, assembly, repaired), called by the
    // router only; before the second record is out it shows the shelf.
    void repair_ui();
    // Where piece `id` rests in the tray (the painter and the cues take the same point from
    // RainGeometry).
    Vec2 tray_center(int id) const;
    // The base's sector under `p`, or -1 beyond its reach.
    int target_sector(Vec2 p) const;

    // Every lesson event `teach` sends is also handed here when it is set (tests watch the
    // events' order through it while the lessons hold none).
    std::function<void(const std::string&)> lesson_listener;

private:
    // The end of a recording started with `started_serial`: dropped when anything stopped
    // it meanwhile or this controller no longer runs the chapter.
    void end_listening(const std::string& mode, int started_serial);
    // Plays `file` once on the record player from `from_s` (clamped to the file); its
    // length in seconds, 0 when the file gives no sound.
    double play_recording(const std::string& file, double from_s = 0.0);
    void set_stop_enabled(bool enabled);

    void push_history(const std::string& name);
    std::string gate(const std::string& next) const;
    std::string heading_for(const std::string& name) const;
    std::string breadcrumb_for(const std::string& name) const;
    // The router's steps, in the order show() takes them.
    void record_history(const std::string& target);
    void switch_view(const std::string& target);
    void remember_view(const std::string& target);
    void open_host_page(const std::string& target);
    void clear_host_layers();
    // The climax, overload and intro screens bring their own interface: true when `target`
    // is one of them and it is mounted.
    bool mount_own_screen(const std::string& target);
    void mount_painter(const std::string& target);
    void build_heading(const std::string& target);
    void build_guide();
    void build_bar(const std::string& name);
    void build_back_button(const std::string& target);
    // The parts of a painted view that come from its own puzzle, each view's in a source
    // file of its own (rain_chapter_views.cpp dispatches by view): the input layers under
    // the view's controls (the parcel's pull, the gesture layer), the view's own builder,
    // the interaction cues, the guide card and the first-focus marker.
    void mount_input_layers(const std::string& target);
    void build_view(const std::string& target);
    void mount_cues(const std::string& target);
    void mount_guide_card(const std::string& target);
    void mount_first_focus(const std::string& target);
    void fit_blocker();
    void end_perform(Action commit);
    bool sound_muted() const;
    void set_sound_muted(bool muted);
    // Work for the next idle moment that is dropped once the host's page has moved on.
    void defer_for_page(std::function<void()> fn);
    Control* add_screen(std::unique_ptr<Control> screen);

    // The door turn, a task of this controller: freeing the controller cancels it and the
    // request it awaits, and nothing resumes (rain_chapter_door.cpp).
    Task npc_turn(std::string action);
    // ---- the counter's views, built by the router (rain_chapter_counter.cpp) ----
    void room_ui();
    void parcel_ui();
    void photo_ui();
    void letter_ui();
    void ledger_ui();
    void mount_parcel_pull();
    void photo_front();
    void photo_reverse();

    // ---- each view's part of gesture(), beside its puzzle ----------------------------------------
    void box_gesture(Vec2 from, Vec2 to);              // rain_chapter_box.cpp
    void shelf_gesture(Vec2 from, Vec2 to, int item);  // rain_chapter_shelf.cpp
    void repair_gesture(Vec2 from, Vec2 to, int item); // rain_chapter_repair.cpp
    void file_gesture(Vec2 from, Vec2 to, int item);   // rain_chapter_file.cpp
    // The box view once its drawer is open: the key and the way to the cabinet.
    void build_open_drawer();

    // ---- the shelf's and the bench's own steps (rain_chapter_shelf.cpp, rain_chapter_repair.cpp) ----
    void shelf_before_score();
    void build_glue_stage();
    void build_assembly_stage();
    void build_repaired_stage();
    // Takes piece `item` into the hand (out of its sector when it lies on the base).
    void pick_up_piece(int item);
    // Sets the piece in hand into `sector`; the piece it displaces is then in hand.
    void place_piece(int sector);
    void rotate_piece_in_hand();
    void clean_next_seam();
    void trial_spin();

    Handle<Control> blocker_;
    bool stepping_back_ = false; // inside back(): the show it makes is a back step
    Handle<Tween> tween_;

    // ---- the journal's list (rain_chapter_notes.cpp) ------------------------------------------
    // What a link of the list opens: a note's view, or the log entry at `log_index` as it
    // stood when the list was filled.
    struct NotesLink {
        std::string id;
        std::string view;
        int log_index = -1;
        RainState::Event event;
    };
    void add_notes_tabs();
    void add_notes_list();
    // Fills the list of the open tab from the model, the links numbered in their order.
    void fill_notes_list();
    // Fills the open journal's list again where it stands, keeping its scroll place (a new
    // show would silence the spoken hint and a playing recording).
    void refresh_notes_list();
    void open_notes_link(const std::string& payload);
    Handle<ScrollBox> notes_scroll_;
    Handle<RichText> notes_list_;
    std::vector<NotesLink> notes_links_;
};

} // namespace qm
