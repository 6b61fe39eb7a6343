// OpeningSequence: the parts of the film, its clocks, its requests, the framing of each
// shot and the finish that hands over to the room.
#include "chapter/screens/opening_sequence.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_button.h"
#include "chapter/screens/opening_icon_button.h"
#include "chapter/screens/opening_paint.h"
#include "engine/anim/tween.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "pixel/pixel_picture.h"
#include "pixel/pixel_target.h"
#include "services/game_data.h"
#include "services/sound_system.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

// Plays a series of shots of the room, each with a line of narration, as a state machine stepped
// by process(). A shot runs, darkens and gives way to the next, until the last one hands over to
// the room. The state is held in beat_, elapsed_, fade_, handoff_ and a few flags; the request
// handlers change these, and refresh_visuals() derives camera, opacity, visibility and toolbar
// from them. Once ending_ is set, paging, pausing and skipping are refused. finish() replaces this
// screen with the room, so no member may be used after it.
constexpr Rect2 CANVAS{0, 0, 1280, 720};
constexpr float DESIGN_WIDTH = 1280.0f;
constexpr int KEY_HOOK_PRIORITY = 200; // above the host's own keys
constexpr Color CUE_COLOR = Color::hex("#929b9d");
constexpr const char* CUE_TEXT = "点击屏幕继续";
constexpr double PUSH_WIDE = 1.025, PUSH_NARROW = 0.975, PUSH_SPAN = 0.85;

// Toolbar and the plain buttons (design units).
constexpr float TOOL_WIDE = 112.0f, TOOL_NARROW = 56.0f, TOOL_HEIGHT = 48.0f;
constexpr float TOOL_MARGIN = 34.0f, TOOL_GAP = 8.0f, TOOL_TOP = 12.0f;

double smoothstep(double edge0, double edge1, double x)
{
    // The edges must differ, because their distance is the divisor. Halfway between them the
    // result is 0.5, and outside them it stays at 0 or 1.
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void show_if(Control* control, bool visible)
{
    if (control && control->is_visible() != visible)
        control->set_visible(visible);
}

void set_alpha(Control* control, double alpha)
{
    if (!control)
        return;
    // Only the alpha is replaced, so a tint already on the control survives.
    Color c = control->modulate();
    control->set_modulate(c.with_alpha(static_cast<float>(std::clamp(alpha, 0.0, 1.0))));
}

// The letterbox bars over the visible area, withdrawing during the handoff, and the veil
// of the pause.
class FilmFrame : public Control {
public:
    // The film is held by reference, so each draw reads its current handoff and pause state; the
    // frame must not outlive it.
    explicit FilmFrame(const OpeningSequence& film) : film_(film)
    {
        set_name("frame");
        set_mouse_filter(MouseFilter::Ignore);
    }

    void draw(Canvas& canvas) override
    {
        Vec2 area = size();
        // The bars shrink in step with the handoff: at 0.25 they keep three quarters of their
        // height, and at 1 neither is drawn.
        float open = static_cast<float>(1.0 - film_.handoff());
        float top = OpeningSequence::TOP_BAR * open, bottom = OpeningSequence::BOTTOM_BAR * open;
        if (top > 0)
            canvas.draw_rect(Rect2(0, 0, area.x, top), OpeningSequence::NIGHT);
        if (bottom > 0)
            canvas.draw_rect(Rect2(0, area.y - bottom, area.x, bottom), OpeningSequence::NIGHT);
        if (film_.paused())
            canvas.draw_rect(Rect2(Vec2(), area), Color(0, 0, 0, OpeningSequence::PAUSE_VEIL_ALPHA));
    }

private:
    const OpeningSequence& film_;
};

// The advance surface: a flat, unfocusable button over the visible area that draws
// nothing. A left press or a touch on it is its press.
class AdvanceSurface : public Button {
public:
    AdvanceSurface()
    {
        set_name("advance_surface");
        set_focus_mode(FocusMode::None);
        set_pointer_shape(PointerShape::Arrow);
    }

    bool gui_input(const InputEvent& event, Vec2 local) override
    {
        // A touch skips Button's press handling and emits the signal directly. The release is
        // reported as handled too, but requests nothing.
        if (event.kind == InputKind::ScreenTouch) {
            if (event.pressed)
                button_down.emit();
            return true;
        }
        return Button::gui_input(event, local);
    }
    void draw(Canvas&) override {}
};

// What fades in as the film hands over: every label and button the room put in the
// overlay, and the chapter's guide card, whatever it is made of.
std::vector<Control*> room_fade_targets(RainChapter& chapter)
{
    std::vector<Control*> targets;
    for (const auto& child : chapter.host.overlay->children()) {
        Control* each = child.get();
        // Controls already queued for deletion are left out, as a fade on them would be pointless.
        if (!each->is_queued_for_free() && (dynamic_cast<Label*>(each) || dynamic_cast<Button*>(each)))
            targets.push_back(each);
    }
    // The card may already be in the list as a label or button. Added twice, it would get a second
    // fade that reads the cleared colour as its target, so it would fade towards alpha 0.
    if (Control* card = chapter.guide_card.get())
        if (std::find(targets.begin(), targets.end(), card) == targets.end())
            targets.push_back(card);
    return targets;
}

// Each control fades in by a tween of its own: a control freed by a quick view change
// takes its fade with it.
void fade_in(Control& control)
{
    // The target colour has to be read before the control is cleared. Clearing at once, not when
    // the tween starts, keeps the control invisible through the delay.
    Color full = control.modulate();
    Color clear = full.with_alpha(0.0f);
    control.set_modulate(clear);
    Tween& tween = control.create_tween();
    tween
        .tween_method<Color>(
            control, [&control](Color value) { control.set_modulate(value); }, clear, full,
            OpeningSequence::ROOM_FADE_S)
        .delay(OpeningSequence::ROOM_FADE_DELAY_S);
}

} // namespace

const std::array<std::string_view, OpeningSequence::SHOTS> OpeningSequence::LINES = {
    "雨下了一整夜。",       "最后一张唱片早已放完。", "门口的风铃一次也没响。", "柜台下却多了一个湿纸包裹。",
    "我不记得有人进来过。",
};

OpeningSequence::OpeningSequence()
{
    set_name("OpeningSequence");
    set_size(CANVAS.size);
    set_mouse_filter(MouseFilter::Stop);
}

OpeningSequence::~OpeningSequence() { end_life(); }

void OpeningSequence::notification(Notification what)
{
    // viewport_ doubles as the mark that set-up has run, so entering the tree again builds nothing
    // twice. If the chapter was missing, it stays null and a later entry tries again.
    if (what == Notification::EnterTree && !viewport_)
        set_up();
}

// ---- set-up --------------------------------------------------------------------------------

void OpeningSequence::set_up()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    // The film resumes at the saved shot; clamping keeps it a valid index into the per-shot
    // tables, so a stored 7 becomes the last shot.
    beat_ = std::clamp(c->model.opening_beat, 0, LAST_SHOT);
    build_picture();
    build_overlay();
    build_buttons();
    silence();
    if (tree()) {
        tree()->add_input_hook(*this, KEY_HOOK_PRIORITY, [this](const InputEvent& e) { return handle_key(e); });
        tree()->system_event.connect(*this, [this](SystemEvent e) { handle_system(e); });
    }
    // These come last because layout() places the widgets built above and ends in
    // refresh_visuals(), which uses the painter and the buttons without null checks.
    show_line(beat_);
    layout(bounds());
}

void OpeningSequence::build_picture()
{
    // The room is painted into an off-screen target, under a camera control whose scale and
    // position do the framing. The picture then shows that target in the film, with the frame
    // added after it.
    auto target = std::make_unique<PixelTarget>();
    target->set_name("viewport");
    target->set_clear_color(NIGHT);
    viewport_ = add_child(std::move(target));
    auto camera = std::make_unique<Control>();
    camera->set_name("camera");
    camera->set_mouse_filter(MouseFilter::Ignore);
    camera_ = viewport_->holder().add_child(std::move(camera));
    auto paint = std::make_unique<OpeningPaint>();
    paint->set_name("art");
    if (RainChapter* c = chapter.get())
        paint->chapter = c->handle<const RainChapter>();
    art_ = camera_->add_child(std::move(paint));

    picture_ = add<PixelPicture>(*viewport_);
    picture_->set_name("picture");
    frame_ = add<FilmFrame>(*this);
}

void OpeningSequence::build_overlay()
{
    RainChapter* c = chapter.get();
    std::shared_ptr<Font> font = c && c->host.ui_font() ? c->host.ui_font() : GameData::ui_font();

    // The surface takes presses for the area it covers. The shade and the captions ignore the
    // mouse, so they do not block it, and the tool buttons are added later.
    advance_surface_ = add<AdvanceSurface>();
    advance_surface_->button_down.connect(*this, [this] { request_next(); });

    shade_ = add<ColorRect>(NIGHT);
    shade_->set_name("shade");
    shade_->set_mouse_filter(MouseFilter::Ignore);

    auto caption = [&](const char* name, float size, Color color) {
        Label* l = add<Label>();
        l->set_name(name);
        l->set_font(font);
        l->set_font_size(size);
        l->set_color(color);
        l->set_horizontal_alignment(HAlign::Center);
        l->set_vertical_alignment(VAlign::Center);
        l->set_autowrap(false);
        l->set_grow_to_text(false);
        l->set_filter_mode(FilterMode::Linear);
        l->set_mouse_filter(MouseFilter::Ignore);
        // Captions start fully transparent; refresh_visuals() raises their alpha with the shot's
        // clock.
        l->set_modulate(Color(1, 1, 1, 0));
        return l;
    };
    subtitle_ = caption("Narration", CAPTION_SIZE, INK);
    cue_ = caption("cue", CUE_SIZE, CUE_COLOR);
    cue_->set_text(CUE_TEXT);
}

void OpeningSequence::build_buttons()
{
    RainChapter* c = chapter.get();
    std::shared_ptr<Font> font = c && c->host.ui_font() ? c->host.ui_font() : GameData::ui_font();
    // Takes the handler as a member pointer, so a button needs just a name and an action. Its
    // text, icon and tooltip are supplied later by present_toolbar().
    auto tool = [&](const char* name, void (OpeningSequence::*action)()) {
        auto* b = add<OpeningIconButton>(font);
        b->set_name(name);
        b->pressed.connect(*this, [this, action] { (this->*action)(); });
        return b;
    };
    auto plain = [&](const char* name, const char* caption, void (OpeningSequence::*action)()) {
        auto* b = add<OpeningButton>(caption, font);
        b->set_name(name);
        b->pressed.connect(*this, [this, action] { (this->*action)(); });
        return b;
    };
    auto_button_ = tool("auto_button", &OpeningSequence::toggle_auto);
    pause_button_ = tool("pause_button", &OpeningSequence::toggle_pause);
    skip_button_ = tool("skip_button", &OpeningSequence::request_skip);
    title_button_ = plain("title_button", "保存并回标题", &OpeningSequence::save_and_leave);
    resume_button_ = plain("resume_button", "继续观看", &OpeningSequence::toggle_pause);
    continue_button_ = plain("continue_button", "看看柜台", &OpeningSequence::request_next);
    previous_button_ = plain("previous_button", "上一步", &OpeningSequence::request_previous);
    for (Control* hidden : {static_cast<Control*>(title_button_), static_cast<Control*>(resume_button_),
                            static_cast<Control*>(continue_button_)})
        hidden->hide();
}

void OpeningSequence::silence()
{
    // The film has no voice, music or effect of its own: nothing else plays over it.
    RainChapter* c = chapter.get();
    // A host without audio is allowed and leaves nothing to silence.
    if (!c || !c->host.audio)
        return;
    c->host.audio->record_player().clear_stream();
    c->host.audio->ambience().clear_stream();
    c->host.audio->fx().stop();
}

// ---- layout --------------------------------------------------------------------------------

Rect2 OpeningSequence::bounds() const
{
    if (const RainChapter* c = chapter.get())
        return c->host.content_bounds;
    return CANVAS;
}

void OpeningSequence::layout(Rect2 b)
{
    if (!viewport_)
        return;
    // The target has half the design size, rounded up, and is shown at twice its size. A width of
    // 1281 gives 641 pixels and a picture 1282 wide, so an odd size overhangs slightly instead of
    // leaving a gap.
    int width = static_cast<int>(std::ceil(b.w() / 2.0f));
    int height = static_cast<int>(std::ceil(b.h() / 2.0f));
    viewport_->set_target_size(width, height);
    picture_->set_rect(Rect2(b.position, Vec2(static_cast<float>(width), static_cast<float>(height)) * 2.0f));
    frame_->set_rect(b);
    advance_surface_->set_rect(b);
    shade_->set_rect(b);
    subtitle_->set_rect(Rect2(b.left() + 48, b.bottom() - 126, b.w() - 96, 46));
    cue_->set_rect(Rect2(b.left(), b.bottom() - 61, b.w(), 30));
    Vec2 centre = b.center();
    resume_button_->set_rect(Rect2(centre.x - 156, centre.y - 10, 140, 52));
    title_button_->set_rect(Rect2(centre.x + 8, centre.y - 10, 174, 52));
    continue_button_->set_rect(Rect2(centre.x - 85, b.bottom() - 69, 170, 52));
    previous_button_->set_rect(Rect2(b.left() + TOOL_MARGIN, b.top() + TOOL_TOP, TOOL_WIDE, TOOL_HEIGHT));
    // The bounds must be stored before the refresh, which lays out the toolbar from
    // previous_bounds_.
    previous_bounds_ = b;
    laid_out_ = true;
    refresh_visuals();
}

void OpeningSequence::layout_toolbar(Rect2 b)
{
    // The first shot shows words and needs the wide buttons; this test has to agree with the one
    // in present_toolbar().
    float w = beat_ == 0 ? TOOL_WIDE : TOOL_NARROW;
    OpeningIconButton* tools[3] = {auto_button_, pause_button_, skip_button_};
    for (int i = 0; i < 3; ++i) {
        // Places the tools from the right edge inwards. With a right edge of 1280 and narrow
        // buttons, x is 1062, 1126 and 1190: steps of 56 + 8, ending 34 short of the edge.
        float x = b.right() - TOOL_MARGIN - w * static_cast<float>(3 - i) - TOOL_GAP * static_cast<float>(2 - i);
        tools[i]->set_rect(Rect2(x, b.top() + TOOL_TOP, w, TOOL_HEIGHT));
    }
}

// ---- the clocks ----------------------------------------------------------------------------

void OpeningSequence::process(double dt)
{
    if (!viewport_ || !chapter)
        return;
    Rect2 b = bounds();
    // The bounds are compared on each call, so a resized host is followed even while the film is
    // paused or ending.
    if (!laid_out_ || b != previous_bounds_)
        layout(b);
    // In capture mode no clock advances, so a state set by hold() stays as it is while still being
    // drawn.
    if (capture_mode_) {
        refresh_visuals();
        return;
    }
    if (ending_) {
        run_ending(dt);
        return;
    }
    if (paused_)
        return;
    // The window for confirming a skip runs down only here, below the pause check, so a skip armed
    // during a pause stays armed until the film resumes.
    if (skip_armed_) {
        skip_deadline_ -= dt;
        if (skip_deadline_ <= 0.0) {
            skip_armed_ = false;
            skip_deadline_ = 0.0;
        }
    }
    if (changing_)
        run_fade(dt);
    else
        run_shot(dt);
    refresh_visuals();
}

void OpeningSequence::run_ending(double dt)
{
    double length = reduced_motion() ? HANDOFF_REDUCED_S : HANDOFF_S;
    handoff_ = std::min(1.0, handoff_ + dt / length);
    // The refresh must come before finish(), which can free this object.
    refresh_visuals();
    if (handoff_ >= 1.0)
        finish();
}

void OpeningSequence::run_fade(double dt)
{
    double length = reduced_motion() ? FADE_REDUCED_S : FADE_S;
    fade_clock_ += dt;
    fade_ = std::clamp(fade_clock_ / length, 0.0, 1.0);
    if (fade_clock_ < length)
        return;
    // The shot changes only once the screen is fully dark, which hides the cut. fade_ stays at 1
    // with elapsed_ at 0, exactly where run_shot() begins to brighten the new shot.
    ++beat_;
    elapsed_ = 0.0;
    changing_ = false;
    fade_ = 1.0;
    if (RainChapter* c = chapter.get()) {
        // Saved progress never moves back here: after paging back from shot 3 to 1 and on to 2,
        // the stored value remains 3.
        c->model.opening_beat = std::max(c->model.opening_beat, beat_);
        c->model.save();
    }
    show_line(beat_);
}

void OpeningSequence::run_shot(double dt)
{
    elapsed_ += dt;
    // fade_ is the darkness, so it falls from 1 to 0 as the shot rises.
    fade_ = 1.0 - smoothstep(0.0, reduced_motion() ? RISE_REDUCED_S : RISE_S, elapsed_);
    if (auto_play_ && elapsed_ >= DURATIONS[static_cast<std::size_t>(beat_)])
        begin_next_shot();
}

void OpeningSequence::begin_next_shot()
{
    if (beat_ >= LAST_SHOT) {
        // There is no shot after the last, so the request starts the handoff instead. The chapter
        // stays busy until finish() clears it.
        ending_ = true;
        handoff_ = 0.0;
        skip_armed_ = false;
        if (RainChapter* c = chapter.get())
            c->busy = true;
        return;
    }
    changing_ = true;
    fade_clock_ = 0.0;
}

void OpeningSequence::finish()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    // Showing the room frees this screen within this frame: from here on only the chapter
    // is touched, never a member of the film.
    c->model.prologue_step = 3;
    c->model.opening_beat = LAST_SHOT;
    c->model.view = "room";
    c->model.mark("intro_seen");
    c->busy = false;
    c->show("room");
    // The targets are gathered after show(), because before it the room's controls are not yet in
    // the overlay.
    for (Control* each : room_fade_targets(*c))
        fade_in(*each);
    c->speak("");
}

// ---- requests ------------------------------------------------------------------------------

void OpeningSequence::toggle_pause()
{
    if (ending_ || !chapter)
        return;
    paused_ = !paused_;
    refresh_visuals();
}

void OpeningSequence::request_next()
{
    if (paused_ || changing_ || ending_ || !chapter)
        return;
    std::int64_t now = now_msec();
    // A request too close to the last accepted one is dropped. Dropped ones do not move the
    // timestamp, so rapid pressing cannot block paging for good.
    if (now - last_request_msec_ < DEBOUNCE_MSEC)
        return;
    last_request_msec_ = now;
    // The first request in a young shot only completes its reveal, jumping the clock and removing
    // the shade; the next one leaves the shot.
    if (elapsed_ < REVEAL_S) {
        elapsed_ = REVEAL_S;
        fade_ = 0.0;
    } else {
        begin_next_shot();
    }
    refresh_visuals();
}

void OpeningSequence::request_previous()
{
    if (beat_ == 0 || changing_ || ending_ || !chapter)
        return;
    --beat_;
    // Automatic play is turned off so that the shot just returned to is not left again by the
    // timer. Starting at REVEAL_S skips its slow opening, and the next request moves on at once.
    auto_play_ = false;
    elapsed_ = REVEAL_S;
    fade_ = 0.0;
    show_line(beat_);
    refresh_visuals();
}

void OpeningSequence::request_skip()
{
    if (changing_ || ending_ || !chapter)
        return;
    // Skipping takes two presses: the first arms it for SKIP_WINDOW_S and changes the button to
    // its confirm look, the second falls through to the ending.
    if (!skip_armed_) {
        skip_armed_ = true;
        skip_deadline_ = SKIP_WINDOW_S;
        refresh_visuals();
        return;
    }
    skip_armed_ = false;
    skip_deadline_ = 0.0;
    // process() tests ending_ before paused_, so the handoff would run regardless, but the pause
    // veil and its buttons would stay visible over it.
    paused_ = false;
    beat_ = LAST_SHOT;
    elapsed_ = DURATIONS[LAST_SHOT];
    // The subtitle's opacity follows elapsed_, which has just jumped to the shot's end, so the
    // text is cleared to keep the last line from appearing during the handoff.
    show_line(-1);
    fade_ = 0.0;
    ending_ = true;
    handoff_ = 0.0;
    chapter->busy = true;
    refresh_visuals();
}

void OpeningSequence::toggle_auto()
{
    // elapsed_ keeps growing in manual mode, so turning this on in a shot already past its
    // duration moves the film on at the next step.
    auto_play_ = !auto_play_;
    refresh_visuals();
}

void OpeningSequence::set_auto_play(bool on)
{
    auto_play_ = on;
    refresh_visuals();
}

void OpeningSequence::save_and_leave()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    // The title clears the overlay, and this screen with it.
    c->persist();
    c->host.show_title();
}

void OpeningSequence::hold(int shot, double seconds, double shade)
{
    paused_ = false;
    changing_ = false;
    skip_armed_ = false;
    skip_deadline_ = 0.0;
    beat_ = std::clamp(shot, 0, LAST_SHOT);
    elapsed_ = seconds;
    // Outside capture mode run_shot() recomputes fade_ from elapsed_, so this shade lasts only
    // until the next running step.
    fade_ = shade;
    show_line(beat_);
    refresh_visuals();
}

// ---- visuals -------------------------------------------------------------------------------

float OpeningSequence::framed_width() const
{
    auto shot = static_cast<std::size_t>(beat_);
    double width = WIDTHS[shot];
    if (!reduced_motion() && beat_ != LAST_SHOT) {
        double u = std::clamp(elapsed_ / DURATIONS[shot], 0.0, 1.0);
        double k = smoothstep(0.0, PUSH_SPAN, u);
        // A slow push in: a base width of 1000 starts at 1025, passes 1000 at 42.5 % of the shot
        // and rests at 975 from 85 % on. Less width framed means a closer view.
        width *= PUSH_WIDE + (PUSH_NARROW - PUSH_WIDE) * k;
    }
    return static_cast<float>(width);
}

void OpeningSequence::frame_camera()
{
    // The factor 0.5 matches the half-size target: framing 1280 units gives scale 0.5, framing 640
    // gives 1.
    float s = 0.5f * DESIGN_WIDTH / framed_width();
    Vec2 middle(static_cast<float>(viewport_->target_width()) / 2, static_cast<float>(viewport_->target_height()) / 2);
    // Puts the shot's centre in the middle of the target. The position is then rounded to whole
    // target pixels, and the framed area below is derived from the rounded value so that it
    // matches what is shown.
    Vec2 at = middle - CENTERS[static_cast<std::size_t>(beat_)] * s;
    at = Vec2(std::round(at.x), std::round(at.y));
    camera_->set_scale(Vec2(s, s));
    camera_->set_position(at);
    // What the camera shows of the room: the painter covers it.
    art_->framed = Rect2(at * (-1.0f / s), middle * (2.0f / s));
}

void OpeningSequence::show_line(int shot)
{
    // The shown index is remembered, so repeated calls do not set the text again. An index outside
    // the table, such as -1, clears the line.
    if (!subtitle_ || line_shown_ == shot)
        return;
    line_shown_ = shot;
    subtitle_->set_text(shot >= 0 && shot < SHOTS ? std::string(LINES[static_cast<std::size_t>(shot)]) : std::string());
}

void OpeningSequence::present_toolbar()
{
    bool words = beat_ == 0;
    if (auto_play_)
        auto_button_->present("自动播放", "auto", words, true);
    else
        auto_button_->present("手动翻页", "manual", words);
    if (paused_)
        pause_button_->present("继续", "play", words);
    else
        pause_button_->present("暂停", "pause", words);
    if (!skip_armed_)
        skip_button_->present("跳过", "skip", words);
    else
        skip_button_->present(beat_ == 0 ? "确认跳过" : "再次点击确认跳过", "confirm", words, true);
}

void OpeningSequence::refresh_visuals()
{
    if (!viewport_)
        return;
    frame_camera();
    art_->beat = beat_;
    // Under reduced motion the painter's clock is held, while elapsed_ still runs and drives the
    // captions and the timing.
    art_->shot_time = reduced_motion() ? HELD_CLOCK_S : elapsed_;
    art_->handoff = handoff_;

    // Both the shade and the handoff hide the controls: with fade_ at 0.5 and handoff_ at 0.5, a
    // quarter of the opacity is left.
    double open = (1.0 - fade_) * (1.0 - handoff_);
    set_alpha(shade_, fade_);
    // The line starts to appear at 1.55 s, is at half strength at 1.9 s and is full from 2.25 s.
    set_alpha(subtitle_, smoothstep(1.55, 2.25, elapsed_) * open);
    set_alpha(cue_, smoothstep(2.8, 3.3, elapsed_) * open);
    show_if(cue_, beat_ == 0 && !paused_ && !ending_);
    show_if(continue_button_, beat_ == LAST_SHOT && elapsed_ >= REVEAL_S && !paused_ && !ending_);

    // During a fade or the handoff the tools are disabled, in line with the requests that would be
    // refused then.
    bool locked = changing_ || ending_;
    for (OpeningIconButton* tool : {auto_button_, pause_button_, skip_button_}) {
        set_alpha(tool, open);
        tool->set_disabled(locked);
    }
    set_alpha(previous_button_, open);
    previous_button_->set_disabled(beat_ == 0 || locked);
    show_if(resume_button_, paused_);
    show_if(title_button_, paused_);
    present_toolbar();
    // Done on each refresh, since the button width depends on the current shot.
    layout_toolbar(previous_bounds_);
}

// ---- input ---------------------------------------------------------------------------------

bool OpeningSequence::gui_input(const InputEvent& event, Vec2)
{
    // A press that reaches the screen itself (the surface takes most of them).
    if (event.is_left_press() || (event.kind == InputKind::ScreenTouch && event.pressed)) {
        request_next();
        return true;
    }
    return event.is_pointer();
}

bool OpeningSequence::handle_key(const InputEvent& event)
{
    if (event.kind != InputKind::Key || !is_inside_tree() || !is_visible_in_tree() || !chapter)
        return false;
    if (event.is_cancel()) {
        toggle_pause();
        return true;
    }
    // Key repeats are excluded, so holding the key down does not page through the film.
    bool advance = event.pressed && !event.echo &&
                   (event.key == Key::Space || event.key == Key::Enter || event.key == Key::KpEnter);
    // With a control focused, the key is left unhandled here, so it can press that button without
    // also advancing the film.
    if (advance && tree()->focus_owner() == nullptr) {
        request_next();
        return true;
    }
    return false;
}

void OpeningSequence::handle_system(SystemEvent event)
{
    if (event != SystemEvent::FocusOut && event != SystemEvent::Pause)
        return;
    // A handoff under way runs to its finish (its pause is refused).
    if (!is_inside_tree() || capture_mode_ || paused_ || ending_)
        return;
    // paused_ is known to be false here, so the toggle can only pause. Regaining focus does not
    // resume the film; the viewer has to.
    toggle_pause();
}

bool OpeningSequence::reduced_motion() const
{
    const RainChapter* c = chapter.get();
    // A missing chapter or missing preferences count as full motion.
    return c && c->host.preferences && c->host.preferences->reduced_motion;
}

std::int64_t OpeningSequence::now_msec() const
{
    // Outside the tree there is no clock to read, so the time is taken as 0.
    if (!tree())
        return 0;
    return static_cast<std::int64_t>(std::floor(tree()->time() * 1000.0));
}

} // namespace qm
