// ShopCampaign: the shop campaign's screens on the host. It builds the three rooms of the
// shop (the world view of the room, the HUD with its remark line and navigation, the
// polygon hotspots of the room's objects), walks between them, opens the mechanism lab and
// records what the lab reports, and announces a solved mechanism with the reward toast once
// the player is back in a room. A plain object owned by the host for the whole run; every
// screen it makes lives in the host's layers until the next page, room or lab clears it.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/rect2.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class ActionButton;
class AuditionMeter;
class Control;
class GameHost;
class Label;
class ObjectHit;
class PageArt;
class PuzzleLab;
class RecordView;
class StateModel;
class Tween;

class ShopCampaign : public Object {
public:
    using Action = std::function<void()>;

    struct Room {
        std::string_view id;
        std::string_view hud_name;
    };
    // A room hotspot: its caption, the box used when the outline table has none, the flag it
    // waits for (empty: always there) and what a press does.
    struct Spot {
        std::string_view room;
        std::string_view caption;
        Rect2 box;
        std::string_view needs;
        void (*press)(ShopCampaign&);
    };
    struct Mechanism {
        std::string_view observation_title;
        std::string_view reward_name;
    };
    struct Belonging {
        std::string_view flag;
        std::string_view name;
    };

    static const std::array<Room, 3> ROOMS;
    // In the order the hotspots are made: a later one lies above an earlier one.
    static const std::array<Spot, 16> SPOTS;
    static const std::array<Mechanism, 6> MECHANISMS;
    static const std::array<Belonging, 5> BELONGINGS;

    static constexpr std::string_view DAY_ONE = "雨夜，第一日";
    static constexpr std::string_view DAY_TWO = "雨后，第二日";
    static constexpr std::string_view NOTHING_CARRIED = "暂时没有带走什么";
    static constexpr std::string_view WINDOW_DAY_ONE = "我没听见门铃，纸箱的底却已经湿透了";
    static constexpr std::string_view WINDOW_DAY_TWO = "雨已经停了，窗上还挂着昨天的水痕";

    // The toast: place and sizes in design units, times in seconds.
    static constexpr Rect2 TOAST_RECT{897, 236, 341, 95};
    static constexpr float TOAST_TALL_HEIGHT = 232; // mechanisms 3 and 5
    static constexpr float TOAST_SLIDE = 24;
    static constexpr double TOAST_FADE_IN_S = 0.35;
    static constexpr double TOAST_SLIDE_S = 0.5;
    static constexpr double TOAST_HOLD_S = 3.0;
    static constexpr double TOAST_TALL_HOLD_S = 6.0;
    static constexpr double TOAST_FADE_OUT_S = 0.6;

    explicit ShopCampaign(GameHost& owner);
    ~ShopCampaign() override;

    GameHost& host;

    // ---- the room screen's state ------------------------------------------------------------
    Handle<Label> objective_label;
    Handle<Control> reward_pane; // the toast on show
    Handle<Tween> reward_tween;  // its fade, slide, hold and free
    int pending_reward = -1;     // a toast waiting for the room, −1 for none

    // ---- the room screen ----------------------------------------------------------------------
    // Builds the room `location` names: world, HUD and hotspots.
    void refresh_room();
    // One room hotspot: the room outline of `text`, else the corners of `box`.
    ObjectHit* hotspot(const std::string& text, Rect2 box, Action action);
    // Closes a page first, then walks to room `id`, saves and rebuilds (unknown ids do nothing).
    void go_room(const std::string& id);
    // The campaign branch of the host's close_page: back to the room, saved, with a waiting toast.
    void return_to_room();
    // Marks a flag; a new one plays "discover". Saves either way.
    void discover(const std::string& flag);

    // ---- the mechanism lab ------------------------------------------------------------------------
    // Opens mechanism `index` in the lab unless it is solved or not yet available (the
    // remark line says why).
    void open_puzzle(int index);
    // What the room says for a mechanism already solved.
    std::string solved_remark(int index) const;

    // ---- the reward toast ---------------------------------------------------------------------------
    // Shows the toast of mechanism `index` (0-5) in the room, or keeps it for the room.
    void reward(int index);
    // Stops the toast's tween and empties the reward layer.
    void dismiss_reward();

    // ---- HUD readings ---------------------------------------------------------------------------------
    // The belongings the HUD lists, in table order.
    std::vector<std::string> belongings() const;
    // What the belongings button says when pressed.
    std::string belongings_line() const;
    static const Room* room(std::string_view id);

    // ---- the object pages --------------------------------------------------------------------------
    // Writes a feedback line into the page's guide line and turns it gold.
    void say_page(const std::string& value);
    void show_parcel();
    void show_letter();
    void show_customer();
    void show_sleeve();
    void show_needles();
    void show_musicbox();
    // Puts the old movement back: the page locks while the core drops in, then rebuilds.
    void install_musicbox();
    void show_drawer();
    void memory_lead();
    void show_photo();
    // Sheet 0 "维修单", 1 "寄存单" or 2 "后室架签"; any other sheet is refused.
    void show_ledger(int sheet = 0);

    // The core's drop into the music box, seconds (under reduced motion, and the usual).
    static constexpr double CORE_DROP_S = 1.15;
    static constexpr double CORE_DROP_REDUCED_S = 0.2;
    Handle<Tween> core_tween;

    // ---- the repair bench ------------------------------------------------------------------------------
    // The first record at 45 rpm plays this much faster; a pass lasts 6 s of record time.
    static constexpr double FAST_PITCH = 1.36;
    static constexpr double PASSAGE_S = 6.0;
    // A reading resumes from at most this far into the sound.
    static constexpr double LAST_START_S = 5.98;
    static constexpr double DISCOVER_GAIN_DB = -10.0;

    // Members of the bench; all but the host's `heard_reads` go back to rest when the page is left.
    std::string record_mode = "a"; // "a", "b" or "compare"
    std::string audition_key;      // the reading's key; empty when none
    double listened = 0.0;         // seconds of the reading heard, 0 to 6
    double loop_time = 0.0;        // position in the pass, seconds of playing time
    bool paused_audition = false;  // paused mid-pass: play resumes the player
    Handle<RecordView> record_view;
    Handle<AuditionMeter> audition_meter;
    Handle<ActionButton> playback_button;
    Handle<ActionButton> commit_button;
    Handle<Label> repair_status;

    // Opens or rebuilds the bench in mode "a", "b" or "compare" (refused in the room before it can).
    void show_repair(const std::string& mode);
    // The key of the current mode and settings.
    std::string reading_key() const;
    // 1.36 for the first record at 45 rpm, else 1.
    double pitch() const;
    // Seconds of playing time a pass lasts: 6 / pitch.
    double pass_length() const;
    // The sound of the current reading.
    std::string reading_sound() const;
    // The flag the current mode's finding sets ("a_repaired", "knock_found", "aligned").
    std::string finding() const;
    bool finding_recorded() const;
    // Stores what was heard under the kept key, mirrors it into the model and saves.
    void cache_audition();
    void play_current();
    void toggle_playback();
    void pause_playback();
    void stop_playback();
    void update_audition_ui();
    void commit_fragment();
    // The listening clock, one frame of dt seconds (the host runs it on "repair" while playing).
    void advance_listening(double dt);

    // ---- the evidence journal, its evidence pages, the notebook, hints and close of day ---------
    // The evidence ids picked on the journal, oldest first, at most two; kept between the
    // journal, an evidence page and the way back.
    std::vector<std::string> selected;
    // Raised by every replay, so that an older sequence of sounds stops.
    int replay_serial = 0;
    // The lab sounds of a sequence play this far apart, seconds.
    static constexpr double REPLAY_GAP_S = 0.85;
    // Opens the journal with nothing picked.
    void show_journal();
    // Builds the journal keeping the selection.
    void build_journal();
    // Picks or unpicks `id` (a third pick lets go of the oldest) and rebuilds the journal.
    void select_evidence(const std::string& id);
    // Links the two picked findings, in the order they were picked.
    void try_link();
    void show_evidence(const std::string& key);
    void show_notebook();
    // Plays an observation's sound again: a record once, or one of the lab's sequences.
    void replay_observation(const std::string& name);
    void show_hint(bool detailed = false);
    // The hint the page shows at either level.
    std::string hint_text(bool detailed) const;
    // The HUD's last button: "收店" on day 1, "离开" on day 2.
    void close_shop();
    // "次日开店": the day closes and the shop opens at the counter.
    void open_next_day();

    // ---- the memory, the keepsake note, filing, the ending and the third sleeve ---------------------
    Handle<Control> memory_art; // the page's MemoryFragments
    Handle<Label> memory_heading;
    Handle<Label> memory_caption;
    Handle<Label> memory_progress;
    Handle<ActionButton> memory_return; // "回到雨夜"
    Handle<Tween> filing_tween;
    // The memory's text fades in this long after a detail is looked at, seconds.
    static constexpr double MEMORY_FADE_S = 0.3;
    static constexpr float MEMORY_FADE_FROM = 0.25f;
    // The record slides into its sleeve (under reduced motion, and the usual), seconds.
    static constexpr double FILING_S = 0.9;
    static constexpr double FILING_REDUCED_S = 0.15;
    void start_memory();
    void update_memory_progress();
    void observe_memory(const std::string& id);
    void advance_memory();
    void show_keepsake();
    void name_memory(int choice);
    void file_record();
    void show_ending();
    void show_next_record();

private:
    StateModel& state() const;
    // The replay's sequence of lab sounds, ended as soon as the page or a newer replay moves on.
    Task play_sequence(std::vector<std::string> sounds, int serial, long long page);
    void add_journal_card(Control* page, int index, const std::string& id);
    void add_notebook_row(Control* list, float y, const std::string& id);
    void add_memory_detail(Control* page, const std::string& id);
    void build_world(std::string_view room_id);
    void build_day_pane(const Room& here);
    void build_objective_pane(const Room& here);
    void build_navigation(const Room& here);
    void build_hotspots(const Room& here);
    // The lab's two notifications.
    void puzzle_completed(int index);
    void lab_exit_requested(const Handle<PuzzleLab>& lab);
    void build_toast(int index);
    // The page's backdrop, when it is the current page's.
    PageArt* page_art() const;
    // Builds a page again in place: when a key was the last input, the focus goes back to the
    // button with the caption it was on.
    void rebuild(const std::function<void()>& build);
    // The bench's parts.
    void build_bench_tabs();
    void build_bench_controls();
    void build_first_record_controls();
    void build_second_record_controls();
    void build_comparison_controls();
    void build_bench_buttons();
    void reset_bench();
    // The status line while the passage plays.
    std::string listening_line() const;
    // The status line once a pass has ended.
    std::string pass_end_line() const;
};

} // namespace qm
