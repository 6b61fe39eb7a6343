// ShopCampaign: the shop campaign's screens on the host. It builds the three rooms of the
// shop (the world view of the room, the HUD with its remark line and navigation, the
// polygon hotspots of the room's objects), walks between them, opens the mechanism lab and
// records what the lab reports, and announces a solved mechanism with the reward toast once
// the player is back in a room. A plain object owned by the host for the whole run; every
// screen it makes lives in the host's layers until the next page, room or lab clears it.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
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

    // ---- the journal, hints, notebook, close of day, memory and the third sleeve (stand-ins) --------
    void show_journal();
    void show_notebook();
    void show_hint(bool detailed = false);
    void close_shop();
    void start_memory();
    void show_keepsake();
    void show_next_record();

private:
    StateModel& state() const;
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
