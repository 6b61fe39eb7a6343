// MemoryClimax: the screen of the chapter view "climax". It plays the climax model through
// its seven stages (the contact sheet and its naming sheet, the knock alignment, the 28 s
// swell, the heartbeat taps, the 9 s reveal, the choice and the resolved sheet), draws
// everything itself on the canvas at full resolution and builds its controls in code.
// Timed stages open paused and silent; every accepted action saves the chapter.
//
// It is also the base of the overload screen, which keeps its label and button builders,
// caption logging, pause texts and drawing routines and overrides the rest (set-up,
// commit, rebuild, the tap, the pause, the sound, focus handling, input, update, drawing).
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"
#include "ui/chapter_design.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace qm {

class Audio;
class Button;
class Climax;
class Font;
class Label;
class RainChapter;
class Texture;

class MemoryClimax : public Control {
public:
    using Action = std::function<void()>;

    static constexpr double SWELL_MIX_S = 26.5; // the swell's sound ends; the screen goes dark
    static constexpr double SWELL_S = 28.0;     // the swell stage ends
    static constexpr double REVEAL_S = 9.0;
    static constexpr double TAP_GATE_S = 0.65; // the least time between two accepted taps
    static constexpr double DEVELOP_S = 0.9;   // a film develops
    static constexpr double RIPPLE_S = 1.6;
    static constexpr float TICK_UNITS = 74.0f; // one knock tick in the drawing and the drag
    static constexpr float MIN_FONT_SIZE = 14.0f;
    static constexpr float LINE_GAP = 2.0f; // between a label's lines
    static constexpr Vec2 DEFAULT_RIPPLE{640, 366};
    static constexpr Rect2 TAP_AREA{76, 170, 1128, 415};
    static constexpr Vec2 ORBIT_PHOTO_SIZE{232, 116};
    static constexpr Vec2 ORBIT_CAPTION_SIZE{232, 96};
    // Films 0, 1, 2 and caption cards 3, 4, 5 of the heartbeat and the reveal.
    static constexpr std::array<Vec2, 6> ORBIT_CENTERS = {
        Vec2(640, 151), Vec2(916, 469), Vec2(364, 469), Vec2(916, 251), Vec2(640, 555), Vec2(364, 251),
    };
    // Captions the event log never keeps.
    static constexpr std::array<std::string_view, 7> UNLOGGED = {
        "返回柜台", "调查记录", "开启声音", "关闭声音", "暂停", "继续", "继续这段记忆",
    };

    // The screen's own texts (memory_climax_texts.cpp).
    static const std::array<std::string_view, 3> SCENES;      // the photos' captions, by slot
    static const std::array<std::string_view, 3> TRACK_NAMES; // the knock tracks
    static const std::string_view SWELL_OPENING;              // the swell's first line
    static const std::array<std::string_view, 6> SWELL_VOICES;
    // The stage's title and its instruction (empty where it has none).
    static std::string_view title_of(std::string_view stage);
    static std::string_view instruction_of(std::string_view stage);
    // "overload", "heartbeat" and "reveal": the stages that run on a clock.
    static bool is_timed(std::string_view stage);

    MemoryClimax();
    ~MemoryClimax() override;

    // ---- members (the undo toolbar reads `hint` and `paused`; the walks `stage_clock`,
    // `audio` and `paused`) ------------------------------------------------------------
    Handle<RainChapter> chapter; // set before the screen enters the tree
    Climax* state = nullptr;     // the chapter model's climax, while `chapter` lives
    Audio* audio = nullptr;      // the screen's sound node (a child)
    Control* ui = nullptr;       // every control is built in it
    int selected = -1;           // the recording chosen for placing
    double clock = 0.0;          // unpaused seconds on this screen
    double stage_clock = 0.0;    // unpaused seconds in the current stage
    std::string last_stage;
    std::string hint;
    bool paused = false;
    double pulse_age = 10.0; // seconds since the last accepted tap
    Vec2 ripple_origin = DEFAULT_RIPPLE;
    double last_tap = -10.0;
    Handle<Control> pulse_button;
    int drag_track = -1;
    Vec2 drag_start;
    int naming_id = -1;
    std::string naming_feedback;
    std::string shown_instruction_stage;
    std::set<std::string> reviewed_drawn;

    // ---- operations ----------------------------------------------------------------------
    // Silences the screen's sound (the controller's stop calls it).
    virtual void stop_audio();
    // Saves the chapter; a new stage restarts the stage clock, empties the hint and
    // silences the sound; then rebuilds.
    virtual void commit();
    // Frees every control in `ui` and builds the current stage's.
    virtual void rebuild();
    // A text label in the box, fitted by lowering its size down to 14; labels in the
    // upper-right guidance area also enter the review.
    Label* txt(const std::string& value, Rect2 box, float font_size = 22.0f, Color color = ChapterDesign::TEXT);
    // A plain button that logs its caption (unless it is navigation) and runs `action`.
    Button* button(const std::string& value, Rect2 box, Action action);
    virtual void toggle_pause();
    // A heartbeat tap from the tap area or the space key, gated by TAP_GATE_S.
    virtual void heartbeat_tap();

    // The recording actions of the contact sheet and the sheet's naming, the knock shift
    // and the keeping of a memory (the buttons call them; so may a walk).
    void listen_to(int id);
    void select_recording(int id);
    void name_with(int option);
    void place_into(int slot);
    void shift(int track, int amount);
    void keep_memory(int id);

    // The strip of knock track i (design units).
    static Rect2 strip_rect(int track);

    void notification(Notification what) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
    bool gui_input(const InputEvent& event, Vec2 local) override;

protected:
    // Set-up when the screen enters the tree: the model, the sound node, the container,
    // the input hook, the system events and the first build.
    virtual void set_up();
    // The raw-input hook: Escape, and space in "heartbeat"; true consumes.
    virtual bool handle_key(const InputEvent& event);
    // Focus loss and the system's pause.
    virtual void handle_system(SystemEvent event);
    // The event log's source view for this screen's captions.
    virtual std::string log_source() const { return "climax"; }

    // The raw-input hook's place: before the focused button and the host's keys.
    static constexpr int KEY_HOOK_PRIORITY = 200;

    // The chapter, when it still lives and this screen holds its model.
    virtual RainChapter* live() const;
    bool reduced_motion() const;
    // The visible area in design units (the host's content bounds).
    Rect2 visible_bounds() const;
    const std::shared_ptr<Font>& font() const { return font_; }
    // The host's interface font (the game data's when the host has none), for the labels
    // and the drawn words of a screen built on this one.
    void load_font(RainChapter& c);
    // A caption logged as the button builder logs it.
    void log_caption(const std::string& caption);
    // A label of text wrapped by the caller.
    Label* place_text(const std::string& wrapped, Rect2 box, float font_size, Color color);
    // The wrapped text fitted to the box: its lines and the size reached.
    std::string fit_text(const std::string& value, Rect2 box, float& font_size) const;
    // Flips the host's mute, has the chapter persist and rebuilds.
    void toggle_sound();
    // Straight to a chapter view, without the host's page transition.
    void leave_to(const std::string& view);

    // ---- drawing routines (the overload screen shares them) --------------------------------
    void draw_ground(Canvas& canvas, Rect2 view) const;
    void draw_sheet_backdrop(Canvas& canvas, Rect2 view) const;
    void draw_paused_veil(Canvas& canvas, Rect2 view) const;
    // A light film strip with sprocket holes holding picture 0..2, developed 0..1.
    void draw_film(Canvas& canvas, Rect2 frame, int picture, float develop) const;
    // A dark strip of film (horizontal or upright by its shape).
    void draw_dark_strip(Canvas& canvas, Rect2 frame, float alpha = 1.0f) const;
    // A light strip carrying a caption.
    void draw_caption_card(Canvas& canvas, Rect2 frame, std::string_view caption, float develop);
    void draw_record(Canvas& canvas, Vec2 centre, float radius, float angle) const;
    // Text drawn in the pass; texts longer than two characters enter the review once per stage.
    void draw_words(Canvas& canvas, std::string_view text, Vec2 baseline, float size, Color color);
    void draw_words_centred(Canvas& canvas, std::string_view text, Vec2 centre, float size, Color color);

private:
    // The steps of rebuild, in order.
    void log_instruction();
    void build_heading();
    void build_stage_controls();
    void build_collect();
    void build_naming_sheet();
    void build_align();
    void build_heartbeat();
    void build_choose();
    void build_shared_row();
    void build_paused();

    // The stage pictures.
    void draw_collect(Canvas& canvas);
    void draw_align(Canvas& canvas);
    void draw_swell(Canvas& canvas, Rect2 view);
    void draw_orbit(Canvas& canvas);
    void draw_choose(Canvas& canvas);
    void draw_waveform(Canvas& canvas, Vec2 centre, bool knock, int tick) const;

    void update_stage(double dt);
    void end_drag() { drag_track = -1; }

    std::shared_ptr<Font> font_;
    std::array<std::shared_ptr<Texture>, 3> pictures_;
    std::shared_ptr<Texture> bell_;
};

} // namespace qm
