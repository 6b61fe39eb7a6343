// OpeningSequence: the screen of the chapter's intro view, a narrated film of five shots of
// the shop on the rainy night. Each shot is a slow push-in on one part of the fresh room,
// painted at half resolution into a target of its own, under letterbox bars and one line of
// narration. The player can let it run, page it by hand, pause it, step back a shot, skip it
// after a confirmation, or save and return to the title. After the last shot the bars
// withdraw and the playable room takes over, its controls fading in.
//
// The furthest shot reached is the model's `opening_beat`: the film starts there, raises and
// saves it after every completed fade and never lowers it. While the last shot hands over
// the chapter is busy. The film is silent. Everything runs in `process` and in input
// handling; the host only forwards its back request (`toggle_pause`).
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qm {

class Button;
class ColorRect;
class Label;
class OpeningButton;
class OpeningIconButton;
class OpeningPaint;
class PixelPicture;
class PixelTarget;
class RainChapter;

class OpeningSequence : public Control {
public:
    static constexpr int SHOTS = 5;
    static constexpr int LAST_SHOT = SHOTS - 1;
    // One line of narration per shot, at most 14 characters each.
    static const std::array<std::string_view, SHOTS> LINES;
    // Seconds of each shot under auto-play.
    static constexpr std::array<double, SHOTS> DURATIONS{8.0, 8.5, 7.5, 8.0, 8.0};
    // The point of the room at the middle of each shot (design units).
    static constexpr std::array<Vec2, SHOTS> CENTERS{Vec2(405, 226), Vec2(326, 480), Vec2(286, 237), Vec2(669, 587),
                                                     Vec2(640, 360)};
    // The width of the room each shot frames on a 1280-wide visible area (design units).
    static constexpr std::array<float, SHOTS> WIDTHS{810, 700, 550, 500, 1280};
    static constexpr Color INK = Color::hex("#e9e4d8");   // the caption
    static constexpr Color NIGHT = Color::hex("#050a0e"); // the bars and the shade

    // Timing, seconds (the reduced-motion values where motion is shortened).
    static constexpr double REVEAL_S = 2.8; // an early request reveals the shot up to here
    static constexpr double RISE_S = 1.3;   // a shot comes up from black
    static constexpr double RISE_REDUCED_S = 0.25;
    static constexpr double FADE_S = 0.62; // the fade to the next shot
    static constexpr double FADE_REDUCED_S = 0.16;
    static constexpr double HANDOFF_S = 1.2;
    static constexpr double HANDOFF_REDUCED_S = 0.25;
    static constexpr double SKIP_WINDOW_S = 4.0; // an armed skip waits this long for its confirmation
    static constexpr double HELD_CLOCK_S = 4.5;  // the painter's clock under reduced motion
    static constexpr std::int64_t DEBOUNCE_MSEC = 260;
    static constexpr std::int64_t NO_REQUEST_MSEC = -1000;
    // The room's controls fade in after the finish.
    static constexpr double ROOM_FADE_DELAY_S = 0.15;
    static constexpr double ROOM_FADE_S = 0.35;

    // Layout, design units.
    static constexpr float TOP_BAR = 68.0f;
    static constexpr float BOTTOM_BAR = 168.0f;
    static constexpr float PAUSE_VEIL_ALPHA = 0.65f;
    static constexpr float CAPTION_SIZE = 30.0f;
    static constexpr float CUE_SIZE = 16.0f;

    OpeningSequence();
    ~OpeningSequence() override;

    Handle<RainChapter> chapter; // set before it enters the tree

    // ---- the film's operations --------------------------------------------------------------
    // Pauses or resumes the film (ignored during the handoff). The pause button, "继续观看",
    // Escape and the host's back request use it.
    void toggle_pause();
    // The next shot, or the rest of this one: ignored while paused, changing or ending and
    // within 260 ms of the last accepted request; before 2.8 s it only reveals the shot.
    void request_next();
    // One shot back, shown at once with auto-play off; the saved shot stays.
    void request_previous();
    // Arms the skip; a second request within 4 s of unpaused time hands over to the room.
    void request_skip();
    void toggle_auto();
    // "保存并回标题": the chapter persists and the host shows the title.
    void save_and_leave();
    // Framing, fades, texts and button states from the state (the walk calls it directly).
    void refresh_visuals();

    // ---- the walk's hold ------------------------------------------------------------------
    // Capture mode: the film runs no clock of its own and ignores focus loss.
    void set_capture_mode(bool on) { capture_mode_ = on; }
    bool capture_mode() const { return capture_mode_; }
    // Puts the film on `shot` at `seconds` with the shade at `shade` (and not changing,
    // not paused, no skip armed), its line as the caption, and refreshes.
    void hold(int shot, double seconds, double shade = 0.0);
    // Forgets the last accepted advance request (the next one is not debounced).
    void forget_last_request() { last_request_msec_ = NO_REQUEST_MSEC; }
    void set_auto_play(bool on);

    // ---- state --------------------------------------------------------------------------------
    int beat() const { return beat_; }
    double elapsed() const { return elapsed_; }
    bool auto_play() const { return auto_play_; }
    bool paused() const { return paused_; }
    bool changing() const { return changing_; }
    bool ending() const { return ending_; }
    double fade() const { return fade_; }
    double fade_clock() const { return fade_clock_; }
    double handoff() const { return handoff_; }
    bool skip_armed() const { return skip_armed_; }
    double skip_deadline() const { return skip_deadline_; }

    // ---- the screen's parts (null before it enters the tree) ------------------------------------
    PixelTarget* viewport() const { return viewport_; }
    Control* camera() const { return camera_; }
    OpeningPaint* art() const { return art_; }
    PixelPicture* picture() const { return picture_; }
    Control* frame() const { return frame_; }
    Button* advance_surface() const { return advance_surface_; }
    ColorRect* shade() const { return shade_; }
    Label* subtitle() const { return subtitle_; }
    Label* cue() const { return cue_; }
    OpeningIconButton* auto_button() const { return auto_button_; }
    OpeningIconButton* pause_button() const { return pause_button_; }
    OpeningIconButton* skip_button() const { return skip_button_; }
    OpeningButton* title_button() const { return title_button_; }
    OpeningButton* resume_button() const { return resume_button_; }
    OpeningButton* continue_button() const { return continue_button_; }
    OpeningButton* previous_button() const { return previous_button_; }
    // The visible area of the last layout.
    Rect2 previous_bounds() const { return previous_bounds_; }
    // The framed width of the shot now, and the camera's scale for it.
    float framed_width() const;

    void notification(Notification what) override;
    void process(double dt) override;
    bool gui_input(const InputEvent& event, Vec2 local) override;

private:
    // Set-up when the screen enters the tree: the model's shot, the parts, silence, the
    // input hook and the system events, the first layout and refresh.
    void set_up();
    void build_picture();
    void build_overlay();
    void build_buttons();
    void silence();
    void layout(Rect2 bounds);
    void layout_toolbar(Rect2 bounds);
    void frame_camera();
    void present_toolbar();
    void show_line(int shot);

    // The per-frame steps.
    void run_ending(double dt);
    void run_fade(double dt);
    void run_shot(double dt);
    void begin_next_shot();
    void finish();

    bool handle_key(const InputEvent& event);
    void handle_system(SystemEvent event);
    bool reduced_motion() const;
    std::int64_t now_msec() const;
    Rect2 bounds() const;

    // ---- state ----
    int beat_ = 0;
    double elapsed_ = 0.0;
    bool auto_play_ = true;
    bool paused_ = false;
    bool changing_ = false;
    bool ending_ = false;
    double fade_ = 1.0;
    double fade_clock_ = 0.0;
    double handoff_ = 0.0;
    bool skip_armed_ = false;
    double skip_deadline_ = 0.0;
    std::int64_t last_request_msec_ = NO_REQUEST_MSEC;
    Rect2 previous_bounds_;
    bool laid_out_ = false;
    bool capture_mode_ = false;
    int line_shown_ = -2; // the shot whose line the caption holds (−1: none)

    // ---- parts ----
    PixelTarget* viewport_ = nullptr;
    Control* camera_ = nullptr;
    OpeningPaint* art_ = nullptr;
    PixelPicture* picture_ = nullptr;
    Control* frame_ = nullptr;
    Button* advance_surface_ = nullptr;
    ColorRect* shade_ = nullptr;
    Label* subtitle_ = nullptr;
    Label* cue_ = nullptr;
    OpeningIconButton* auto_button_ = nullptr;
    OpeningIconButton* pause_button_ = nullptr;
    OpeningIconButton* skip_button_ = nullptr;
    OpeningButton* title_button_ = nullptr;
    OpeningButton* resume_button_ = nullptr;
    OpeningButton* continue_button_ = nullptr;
    OpeningButton* previous_button_ = nullptr;
};

} // namespace qm
