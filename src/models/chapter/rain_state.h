// The rain chapter's whole persistent state: flags and their journal notes, the event log,
// every puzzle's fields, lesson progress and the two late-chapter models. It saves itself
// on every change, through a temporary file and a backup of the last good save.
#pragma once

#include "engine/io/json.h"
#include "models/late/climax.h"
#include "models/late/overload.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

class RainState {
public:
    // Maps that keep the order in which their keys were first stored (the journal lists
    // notes in that order, and the save writes them so).
    using FlagMap = nlohmann::ordered_map<std::string, bool>;
    using NoteMap = nlohmann::ordered_map<std::string, std::string>;
    using TutorialMap = nlohmann::ordered_map<std::string, int>;

    struct Event {
        std::string view;
        std::string text;
        std::string kind; // "action" or "hint"
        bool operator==(const Event&) const = default;
    };

    // ---- files (names in the per-user data folder) ----
    static constexpr const char* PATH = "rain_chapter_v1.json";
    static constexpr const char* PREVIEW_PATH = "rain_rebuild_preview.json";
    static constexpr const char* QA_PATH = "qa_rain_chapter.json";
    static constexpr const char* TEMP_SUFFIX = ".tmp";
    static constexpr const char* BACKUP_SUFFIX = ".bak";
    // A save that is there but cannot be read is moved to this name before a save replaces it.
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";
    // The largest save file that is read: the event log's caps keep a save far below it.
    static constexpr std::size_t MAX_BYTES = std::size_t{64} << 20;
    static constexpr int VERSION = 2;

    // ---- caps of the saved data ----
    static constexpr std::size_t EVENT_TEXT_MAX = 500;  // code points
    static constexpr std::size_t EVENT_VIEW_MAX = 32;   // code points
    static constexpr std::size_t ACTION_LOG_CAP = 600;  // entries while an action can go
    static constexpr std::size_t EVENT_LOG_MAX = 1200;  // entries
    static constexpr std::size_t TUTORIALS_MAX = 32;    // entries
    static constexpr std::size_t TUTORIAL_KEY_MAX = 32; // code points
    static constexpr int TUTORIAL_STEP_MAX = 99;
    static constexpr std::size_t KNOCK_MAX = 7;
    static constexpr std::size_t NPC_HISTORY_MAX = 20;
    static constexpr int NPC_TURNS_MAX = 9999;
    static constexpr int NPC_LEVEL_MAX = 8;
    static constexpr double SPEED_MAX = 100.0;

    // A chapter flag and whether the story marks it with a journal note.
    struct FlagInfo {
        const char* id;
        bool noted;
    };

    // ---- the chapter's constant tables (rain_tables.cpp) ----
    static const std::array<FlagInfo, 32> FLAGS;                                  // in story order
    static constexpr const char* KEPT_MEMORY = "kept_memory";                     // a note id with no flag
    static const std::array<int, 7> MELODY;                                       // box faces
    static const std::array<int, 5> BOOK_ORDER;                                   // book ids, a solved shelf
    static const std::array<std::array<int, 2>, 5> BOOK_PORTS;                    // spine line heights, left and right
    static const std::array<const char*, 3> ROUTE;                                // footstep materials
    static const std::array<const char*, 6> NOTE_NAMES;                           // box faces
    static const std::array<std::pair<const char*, const char*>, 21> NOTE_TITLES; // note id, journal title
    static const std::array<std::pair<const char*, const char*>, 21> NOTE_VIEWS;  // note id, view
    static const std::array<const char*, 18> VIEWS;                               // every view a save may resume
    static const std::array<const char*, 4> NPC_RESPONSES;                        // the door figure's answers
    static const std::array<const char*, 4> NPC_ACTIONS;                          // the player's door actions
    static const std::array<int, 4> OPENING_BEAT_OF_PROLOGUE;                     // older saves without the film's beat
    // The melody note as hearing the first record writes it, and as a load rewrites it.
    static const char* const MELODY_NOTE;
    static const char* const MELODY_NOTE_LOADED;

    // The save file of this build: the preview build keeps its own.
    static std::string default_path();

    // ---- fields, in the order of the save ----
    std::string path = default_path();
    FlagMap flags;
    std::vector<int> knock;
    std::array<int, 5> books{0, 1, 2, 3, 4};
    std::array<int, 6> pieces{-1, -1, -1, -1, -1, -1};
    std::array<int, 6> rotations{1, 2, 0, 1, 2, 1};
    int route_step = 0;
    double speed = 0.0; // 0..100
    bool assist = false;
    bool muted = false;
    std::string view = "room";
    int prologue_step = 0;
    int opening_beat = 0;
    NoteMap notes;
    std::vector<Event> event_log;
    int hint_level = 0;
    std::string error; // never saved
    int parcel_step = 0;
    std::array<bool, 5> book_flips{};
    int record_offset = 0;
    int npc_trust = 0;
    int npc_pressure = 0;
    int npc_turns = 0;
    std::string npc_last = "hold";
    std::vector<std::string> npc_history;
    std::array<bool, 6> clean_seams{};
    TutorialMap tutorials;
    // Lesson progress the saved map had no room for (it holds TUTORIALS_MAX): kept for the
    // run, never saved.
    TutorialMap unsaved_tutorials;
    Climax climax;
    Overload overload;

    // True only when the flag is stored as true.
    bool has(std::string_view id) const;
    // Sets the flag, stores a non-empty note under the same id (replacing one), saves.
    void mark(const std::string& id, const std::string& note = "");
    // Appends to the event log within its caps and saves; empty descriptions are ignored.
    void remember_event(const std::string& source_view, const std::string& description,
                        const std::string& kind = "action");
    // The current guide line.
    std::string objective() const;
    // Stores lesson progress, clamped to what the save accepts; does not save. With the
    // saved map full, a new lesson's progress is kept for the run only (one log line).
    void set_tutorial(const std::string& id, int step);
    // A lesson's stored progress (saved, or kept for the run), or -1 when none is stored.
    int tutorial(std::string_view id) const;

    // ---- the turntable (rain_state_sync.cpp) ----
    // The speed moves in steps of SPEED_STEP; the light side's start has OFFSETS positions.
    // The two sides of the second record coincide at ALIGNED_STEP and ALIGNED_OFFSET only.
    static constexpr int SPEED_STEP = 5;
    static constexpr int SPEED_STEP_MAX = 20;
    static constexpr int OFFSETS = 4;
    static constexpr int ALIGNED_STEP = 13;  // speed 65
    static constexpr int ALIGNED_OFFSET = 2; // the third start
    // The speed step 0..SPEED_STEP_MAX: speed / 5 to the nearest whole number (a save may
    // hold any speed 0..100; the turntable only ever plays and shows a whole step).
    int speed_step() const;
    // The speed as the lever and its readout show it: the step times 5.
    int shown_speed() const { return speed_step() * SPEED_STEP; }
    // A recording heard to its end records its clue: "first" the melody once the parcel is
    // open, "route" the footsteps once the sides are joined, and with the record repaired
    // "low" and "high" their side and "middle" the joined sides once both are heard and
    // aligned. True for the modes that count ("first" and "route" only when they marked).
    bool hear(const std::string& mode);
    // Speed 65 and the third start position.
    bool aligned() const;
    // The start position, taken round modulo OFFSETS; saves.
    void set_offset(int value);
    // What the repair clip says of the two sides' knocks at the current speed and start.
    std::string sync_feedback() const;
    // ---- the parcel on the counter (rain_state_parcel.cpp) ----
    // What the opened parcel held, as the journal keeps it.
    static const char* const PARCEL_NOTE;
    static constexpr int PARCEL_STEPS = 3; // unwrapping steps; the parcel opens after the last
    // Whether `manipulate_parcel(step)` would take the step: the parcel is lifted and not
    // yet open, and `step` is the next one (0, 1 or 2).
    bool accepts_parcel_step(int step) const;
    // One unwrapping step: raises `parcel_step` and saves; the last one opens the parcel.
    // Refuses (false, nothing changed, no error text) out of order, repeated, before the
    // lift and once the parcel is open.
    bool manipulate_parcel(int step);
    // Marks "parcel" with its note once lifted and unwrapped; refuses otherwise.
    bool open_parcel();

    // ---- the journal and the hint ladder (rain_state_notes.cpp, rain_hints.cpp) ----
    // A note as the journal lists it: the view is the one its link opens.
    struct NoteEntry {
        std::string id;
        std::string title;
        std::string text;
        std::string view;
        bool operator==(const NoteEntry&) const = default;
    };
    // A row of the hint table: it holds while the flags of `set` are set and those of
    // `unset` are not (null slots ask nothing); its hints climb from the first.
    struct HintRow {
        std::array<const char*, 2> set;
        std::array<const char*, 2> unset;
        std::array<const char*, 3> hints;
    };
    static constexpr int HINT_LEVELS = 3;
    static const std::array<HintRow, 7> HINTS;
    static constexpr const char* UNKNOWN_NOTE_TITLE = "店内记录，"; // followed by the note's id
    // One entry per note, in the order of `notes` (first written, or as the file had them).
    std::vector<NoteEntry> entered_notes() const;
    // The journal title of a note id, and the view its link opens ("room" for an unknown id).
    static std::string note_title(std::string_view id);
    static std::string note_view(std::string_view id);
    // The three hints of the progress now: the first row of the table that holds, else the
    // objective three times.
    std::array<std::string, 3> hints() const;
    // Climbs the hint ladder one rung (to the first when `restart`, never past the third),
    // logs that rung's hint as a "hint" of `source_view` and saves once; returns the hint.
    std::string climb_hint(bool restart, const std::string& source_view);

    // ---- the melody box and the cabinet (rain_state_box.cpp) ----
    // The part of a face's name before " / " ("Do", "高音 Do"); empty outside 0..5.
    static std::string short_name(int face);
    // Keeps a knock of `face` (0..5) while the parcel is open, the drawer shut and fewer
    // than 7 notes are kept; saves when it keeps one. The caller tells a kept note by the
    // length of `knock`.
    void tap(int face);
    // Takes the last note back, or every note; nothing once the drawer is open. Saves.
    void undo_note(bool clear_all = false);
    // The latch: 7 notes, the first record heard, and the melody's order, in that order,
    // each refusal with its line in `error`. Opening marks "box"; a refusal keeps `knock`.
    bool try_box();
    // The cabinet opens with the box's key: marks "score".
    bool unlock();
    // The knocked faces' short names joined by " → ", or a line saying there are none.
    std::string recorded_phrase() const;

    // ---- the book shelf (rain_state_shelf.cpp) ----
    // Five books stand in five slots; each spine line meets its book's left and right edge at
    // a height 0..5 (BOOK_PORTS). The path runs from height 0 at the far left to height 5 at
    // the far right once every book meets its neighbour.
    static constexpr int BOOK_SLOTS = 5;
    static constexpr int PATH_START = 0; // height at the shelf's left end
    static constexpr int PATH_END = 5;   // height at its right end
    // Exchanges the books in slots `a` and `b` (the same slot changes nothing), checks the
    // path and saves. Refused with the score missing, the shelf solved or a slot outside
    // 0..4. True when the shelf is now solved.
    bool swap_books(int a, int b);
    // Turns the book standing in `slot` end for end (the turn is the book's and moves with
    // it), checks the path and saves; refused as `swap_books`. True when now solved.
    bool flip_book(int slot);
    // Book `id`'s line heights [left, right] as it stands, turned or not; {-1, -1} for an id
    // outside 0..4, which meets no line.
    std::array<int, 2> book_ports(int id) const;
    // The books whose lines run on unbroken from the left end, counted from slot 0 (0..5).
    int connected_books() const;
    // Marks "shelf" with its note once all five join and the last ends at height 5; whether
    // "shelf" is set.
    bool check_shelf();
    // The backboard behind the solved shelf: marks "second" with its note; refused before.
    bool take_second();

    // ---- the repair bench (rain_state_repair.cpp) ----
    // The second record: six 60-degree pieces (ids 0..2 dark, 3..5 light) set into the six
    // sectors of the base, each turned by thirds of a turn; six glued seams between them.
    static constexpr int SEAMS = 6;
    static constexpr int ROTATION_STEPS = 3;
    static constexpr int PIECE_REFUSED = -2; // `exchange_piece` outside the assembly
    static constexpr const char* RECORD_INCOMPLETE = "唱片尚未拼满，还有空缺未放置";
    static constexpr const char* GROOVES_BROKEN = "接缝处沟槽未对齐，请检查相邻碎片的角度";
    // Scrapes seam `index` (0..5) clean once the second record is out and until the record is
    // loosened; the sixth clean seam loosens it. Saves.
    bool clean_seam(int index);
    // Marks "loosened" once the second record is out and all six seams are clean.
    bool loosen();
    // Turns piece `id` (0..5) on by a third of a turn while the seams are clean and the
    // record not yet repaired; saves.
    void rotate_piece(int id);
    // Empties sector `slot` and returns the piece that lay there (-1 when none); -1 for a slot
    // outside 0..5 or a repaired record. Saves when a piece was taken.
    int remove_piece(int slot);
    // Sets piece `id` into sector `slot` (taking it out of any other sector) and returns the
    // piece it displaced, -1 when the sector was empty or already held `id` (then nothing
    // changes). PIECE_REFUSED before "loosened", once "repaired", or for an id or slot
    // outside 0..5. Saves on a change.
    int exchange_piece(int id, int slot);
    // The trial spin: refused silently outside the assembly; an empty sector or grooves that
    // break at a seam refuse with their line in `error`; else marks "repaired" with its note.
    bool verify_record();
    // Every sector filled and the grooves running on across all six seams.
    bool groove_connected() const;
    // Where the trial spin stops: the first empty sector, else the first seam s whose two
    // sides (sectors s - 1 and s, taken round) do not meet, else -1.
    int first_record_gap() const;
    // The groove offset that sector `slot` shows, 0..5 (mod 6 of piece + 2 * rotation - slot);
    // -1 for an empty sector or a slot outside 0..5. Neighbours meet when theirs are equal.
    int groove_value(int slot) const;

    // ---- the remembered walk, the door, the bell and the filing (rain_state_memory.cpp) ----
    // Every rule here clears `error` first, so a refusal without a message blanks the line.
    static constexpr int ROUTE_STEPS = 3;
    static constexpr const char* WRONG_STEP = "脚步声与录音不符，已退回当前路口";
    static constexpr const char* UNRESOLVED_FILING = "先把听见的记忆整理好，再把唱片放回封套";
    static constexpr const char* FILED_NOTE_PREFIX = "唱片与一张记忆收进封套：";
    // The kept memory's text when the climax kept none (or a save holds a choice out of range).
    static constexpr const char* NO_KEPT_MEMORY = "末尾空了一拍，原样保留";
    // One footstep on `material`: silent refusal unless the sides are joined and steps
    // remain; a material other than the route's next one leaves WRONG_STEP and keeps the
    // steps taken. The third right step marks "door". Saves.
    bool walk(const std::string& material);
    // Marks "memory_" + id with its observation at the door: "hand", "gap", "step", "bell".
    bool inspect_memory(const std::string& id);
    // Back in the shop once the door let the visitor in: marks "returned".
    bool return_shop();
    // Unties the bell's ribbon once back in the shop: marks "tag".
    bool untie();
    // Files the record with the kept memory: silent refusal without the tag or once filed;
    // UNRESOLVED_FILING while the climax is not resolved; else marks "filed".
    bool finish();
    // The text of the memory the climax kept, or empty when it kept none: the choice is
    // read within MEMORIES only.
    std::string kept_memory() const;

    // The save object, assembled in the order of the file.
    Json data() const;
    // Writes the save (temp file, backup of a valid previous file, rename); false, with one
    // line on standard error, when the file was not replaced. A previous file that cannot be
    // read is moved aside (UNREADABLE_SUFFIX) instead of being replaced; a backup that cannot
    // be kept does not stop the save (one line says so).
    bool save();
    // Fills the model from the save file, else its backup; false leaves the model as it was.
    // Never writes. A file that is there but cannot be read, or is damaged, gets one line.
    bool load_save();
    // Fills the model from a parsed save that passes `valid`; false leaves the model as it was.
    bool load_data(const Json& d);
    // The strict check of a parsed save.
    static bool valid(const Json& d);
    // The rule of `valid` that the value breaks, first in order; empty when it passes.
    static std::string_view rejection(const Json& d);

    // The save file's full path in the data folder (empty when the folder cannot be named).
    std::filesystem::path file() const;

    // Text as the save keeps it: invalid UTF-8 replaced, so lengths count what is written.
    static std::string clean_text(std::string_view text);

private:
    // The event log's rule without the save; false when nothing was appended.
    bool append_event(const std::string& source_view, const std::string& description, const std::string& kind);
    void fill(const Json& d, bool parsed_text);
    void apply_event_caps();

    // The bytes of the save file as last written or read and found valid, so that the next
    // save can keep it as the backup without parsing it again.
    std::string known_good_;
    std::filesystem::path known_good_file_;
};

} // namespace qm
