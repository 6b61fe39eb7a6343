// MemoryClimax: set-up, commit, the pause, the heartbeat tap, keys, the strip drag, focus
// loss, the per-frame clocks and the label and button builders.
#include "chapter/screens/memory_climax.h"

#include "chapter/chapter_copy.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/fit_label.h"
#include "chapter/screens/plain_button.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "models/late/climax.h"
#include "services/game_data.h"
#include "services/sound_system.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

// Connects the climax screen to its chapter: entering the tree binds the chapter's model, makes
// the sound node and the `ui` container and builds the first controls. Keys, taps and strip drags
// act on the model through `state`, and an accepted change ends in `commit`, which saves, notices
// a new stage and rebuilds. `process` advances the clocks unless `paused` is set, and the timed
// stages end on `stage_clock` through that same `commit`. `state` points into the chapter's model,
// so the handlers ask `live()` before they read it.
MemoryClimax::MemoryClimax()
{
    set_name("MemoryClimax");
    set_size({1280, 720});
    set_mouse_filter(MouseFilter::Pass);
}

MemoryClimax::~MemoryClimax() { end_life(); }

// Null unless the chapter still exists and set-up has bound its model. `state` points into that
// chapter, so it must not be read after this returns null.
RainChapter* MemoryClimax::live() const
{
    RainChapter* c = chapter.get();
    return c && state ? c : nullptr;
}

bool MemoryClimax::reduced_motion() const
{
    RainChapter* c = chapter.get();
    return c && c->host.preferences && c->host.preferences->reduced_motion;
}

Rect2 MemoryClimax::visible_bounds() const
{
    RainChapter* c = chapter.get();
    return c ? c->host.content_bounds : Rect2(0, 0, 1280, 720);
}

// ---- set-up -----------------------------------------------------------------------------------

void MemoryClimax::notification(Notification what)
{
    // The `ui` test makes set-up run once even if the screen leaves the tree and enters it again.
    // An entry without a chapter leaves `ui` null, so the next entry tries again.
    if (what == Notification::EnterTree && !ui)
        set_up();
}

void MemoryClimax::load_font(RainChapter& c) { font_ = c.host.ui_font() ? c.host.ui_font() : GameData::ui_font(); }

void MemoryClimax::set_up()
{
    // Without a chapter nothing is bound: `state`, `audio` and `ui` stay null and the handlers
    // return early through `live()`.
    RainChapter* c = chapter.get();
    if (!c)
        return;
    set_name("MemoryClimax");
    state = &c->model.climax;
    load_font(*c);
    pictures_ = {GameData::texture("assets/art/native/archive-photo.png"),
                 GameData::texture("assets/art/native/room.png"), GameData::texture("assets/art/native/memory.png")};
    bell_ = GameData::texture("assets/art/native/bell-free.png");

    // Both branches make the node, so `audio` is set even when the host has no sound system; that
    // node simply plays nothing.
    if (SoundSystem* sound = c->host.audio)
        audio = add<Audio>(*sound);
    else
        audio = add<Audio>(static_cast<AudioDevice*>(nullptr));
    auto container = std::make_unique<Control>();
    container->set_name("ui");
    container->set_size(size());
    container->set_mouse_filter(MouseFilter::Pass);
    ui = add_child(std::move(container));

    // A timed stage never resumes by itself: it opens paused, its sound off until the
    // player goes on.
    last_stage = state->stage;
    paused = is_timed(state->stage);
    if (tree()) {
        tree()->add_input_hook(*this, KEY_HOOK_PRIORITY, [this](const InputEvent& e) { return handle_key(e); });
        tree()->system_event.connect(*this, [this](SystemEvent e) { handle_system(e); });
    }
    // Comes last because `rebuild` does nothing until both `state` and `ui` exist, and it reads
    // `paused` to decide whether to show the pause controls.
    rebuild();
}

// ---- commit, pause, sound ----------------------------------------------------------------------

void MemoryClimax::stop_audio()
{
    if (audio)
        audio->silence();
}

// Callers change the model first and call this last. When the stage differs from `last_stage`, the
// clock restarts at 0, so the reveal counts its own 9 s, and a hint the caller has just set is
// dropped. `paused` is left as it was.
void MemoryClimax::commit()
{
    RainChapter* c = live();
    if (!c)
        return;
    c->model.save();
    if (state->stage != last_stage) {
        last_stage = state->stage;
        stage_clock = 0.0;
        hint.clear();
        stop_audio();
    }
    rebuild();
}

void MemoryClimax::toggle_pause()
{
    RainChapter* c = live();
    if (!c)
        return;
    paused = !paused;
    // The players hold their places. After a screen opens paused, no sound has been started yet;
    // the first unpaused frame starts it through `update_stage`.
    if (audio)
        audio->set_paused(paused);
    c->persist();
    rebuild();
}

// The gate uses `clock`, which stands still in a pause and is not reset by a new stage. After a
// tap at 12.0 s, one at 12.5 s is dropped and one at 12.7 s passes. `last_tap` begins at -10, so
// the first tap is not held back.
void MemoryClimax::heartbeat_tap()
{
    RainChapter* c = live();
    if (!c || paused || clock - last_tap < TAP_GATE_S)
        return;
    // Set before the model is asked, so a tap the model refuses also starts the 0.65 s wait.
    last_tap = clock;
    if (!state->tap())
        return;
    char line[64];
    std::snprintf(line, sizeof line, "跟随微光点击 %d / 3", state->taps);
    c->model.remember_event(log_source(), line, "action");
    // The ripple starts under the pointer while it is over the tap area.
    Vec2 at = DEFAULT_RIPPLE;
    if (tree() && tree()->has_pointer()) {
        Vec2 pointer = to_local(tree()->pointer_position());
        if (TAP_AREA.contains(pointer))
            at = pointer;
    }
    // Both values are set before `commit`. Setting the age to 0 restarts the ripple; a tap by key
    // with the pointer outside the area uses the default origin.
    ripple_origin = at;
    pulse_age = 0.0;
    commit();
}

void MemoryClimax::toggle_sound()
{
    RainChapter* c = live();
    if (!c)
        return;
    // The mute lives in the sound system when there is one and in the chapter model otherwise.
    // `build_shared_row` reads it by the same choice, so the button's caption follows the flag
    // changed here.
    if (SoundSystem* sound = c->host.audio)
        sound->set_mute(!sound->muted);
    else
        c->model.muted = !c->model.muted;
    c->persist();
    rebuild();
}

void MemoryClimax::leave_to(const std::string& view)
{
    // Straight to the view, without the host's page transition.
    if (RainChapter* c = live())
        c->show(view);
}

// ---- keys, the strip drag, focus ---------------------------------------------------------------

bool MemoryClimax::handle_key(const InputEvent& event)
{
    RainChapter* c = live();
    if (!c || event.kind != InputKind::Key || !is_inside_tree() || !is_visible_in_tree() || c->review_active)
        return false;
    if (event.is_cancel()) {
        if (is_timed(state->stage))
            toggle_pause();
        else
            leave_to("room");
        return true;
    }
    // While paused, the press is still consumed but `heartbeat_tap` ignores it, so space does not
    // reach a focused button in this stage.
    if (event.key == Key::Space && event.pressed && state->stage == "heartbeat") {
        // A held key's repeats are taken too, so the focused button never sees them.
        if (!event.echo)
            heartbeat_tap();
        return true;
    }
    return false;
}

bool MemoryClimax::gui_input(const InputEvent& event, Vec2 local)
{
    RainChapter* c = live();
    // Losing the chapter, opening the review, hiding the screen or leaving the alignment stage
    // drops an unfinished drag without a shift.
    if (!c || c->review_active || !is_visible_in_tree() || state->stage != "align") {
        end_drag();
        return false;
    }
    if (event.is_left_press()) {
        // Starts at 1 because track 0 is the fixed reference that the others are aligned to.
        for (int track = 1; track < Climax::TRACKS; ++track)
            if (strip_rect(track).contains(local)) {
                drag_track = track;
                drag_start = local;
                return true;
            }
        return false;
    }
    if (drag_track < 0)
        return false;
    if (event.is_left_release()) {
        // Copied first, since `end_drag` sets `drag_track` back to -1.
        int track = drag_track;
        end_drag();
        // Rounds the distance to whole ticks of 74 units: 100 to the right gives 1.35, so 1 tick;
        // 120 to the left gives -1.62, so -2. Under 37 units either way gives 0, and nothing is
        // shifted or saved.
        int ticks = static_cast<int>(std::lround((local.x - drag_start.x) / TICK_UNITS));
        if (ticks != 0)
            shift(track, ticks);
        return true;
    }
    return event.kind == InputKind::MouseMotion;
}

void MemoryClimax::handle_system(SystemEvent event)
{
    if (event != SystemEvent::FocusOut && event != SystemEvent::Pause)
        return;
    // A press whose release went to another window must not shift a track later.
    end_drag();
    RainChapter* c = live();
    // `toggle_pause` flips the state, so the `!paused` test keeps a focus loss during a pause from
    // resuming the stage.
    if (c && is_inside_tree() && is_timed(state->stage) && !paused)
        toggle_pause();
}

// Rows lie 121 units apart, so tracks 0, 1 and 2 begin at y 194, 315 and 436. `build_align` uses
// the same step for its names and buttons.
Rect2 MemoryClimax::strip_rect(int track) { return Rect2(254, 194 + 121.0f * track, 630, 74); }

// ---- the clocks ----------------------------------------------------------------------------------

void MemoryClimax::process(double dt)
{
    // Every frame is drawn anew, so a change of the content bounds shows at once.
    if (!live() || paused)
        return;
    clock += dt;
    stage_clock += dt;
    pulse_age += dt;
    update_stage(dt);
}

void MemoryClimax::update_stage(double)
{
    if (!audio)
        return;
    // A reference to the model's own string, which the calls below may change; no branch reads it
    // after its `commit`.
    const std::string& stage = state->stage;
    if (stage == "overload") {
        // The mix runs to 26.5 s, then 1.5 s of silence follow until 28 s. The test on `active`
        // stops the players once rather than on every frame.
        if (stage_clock < SWELL_MIX_S)
            audio->overload(stage_clock);
        else if (!audio->active.empty())
            audio->silence();
        if (stage_clock >= SWELL_S) {
            state->reach_heartbeat();
            commit();
        }
    } else if (stage == "heartbeat") {
        // Called each frame, which is harmless because a heartbeat already playing is not
        // restarted. The reveal relies on this too: `commit` silences the sound on the stage
        // change and the next frame starts it again.
        audio->heartbeat();
    } else if (stage == "reveal") {
        audio->heartbeat();
        if (stage_clock >= REVEAL_S) {
            state->reveal_finished();
            commit();
        }
    }
}

// ---- builders -------------------------------------------------------------------------------------

std::string MemoryClimax::fit_text(const std::string& value, Rect2 box, float& font_size) const
{
    // Without a font nothing can be measured, so the text comes back unwrapped and `font_size`
    // unchanged.
    if (!font_ || value.empty())
        return value;
    int size = static_cast<int>(std::lround(font_size));
    auto lines_of = [](const std::string& text) {
        return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    auto height_of = [&](const std::string& text, int at) {
        int lines = lines_of(text);
        return lines * font_->line_height(static_cast<float>(at)) + LINE_GAP * (lines - 1);
    };
    std::string wrapped = ChapterCopy::wrap(value, *font_, size, box.w() - 6, true);
    // Each smaller size needs a new wrap, since more characters fit on a line. Four lines of
    // height 24 need 4 × 24 + 3 × 2 = 102 units, too tall for a box of 90. The loop stops at 14
    // even if the text is still too tall; `FitLabel` then clips it.
    while (size > MIN_FONT_SIZE && height_of(wrapped, size) > box.h()) {
        --size;
        wrapped = ChapterCopy::wrap(value, *font_, size, box.w() - 6, true);
    }
    font_size = static_cast<float>(size);
    return wrapped;
}

// `ui` owns the label and the next `rebuild` frees it, so the returned pointer must not be kept
// across one.
Label* MemoryClimax::place_text(const std::string& wrapped, Rect2 box, float font_size, Color color)
{
    auto* label = ui->add<FitLabel>(wrapped);
    label->set_rect(box);
    if (font_)
        label->set_font(font_);
    label->set_font_size(font_size);
    label->set_line_spacing(LINE_GAP);
    label->set_color(color);
    return label;
}

Label* MemoryClimax::txt(const std::string& value, Rect2 box, float font_size, Color color)
{
    float size = font_size;
    std::string wrapped = fit_text(value, box, size);
    Label* label = place_text(wrapped, box, size, color);
    // The upper-right guidance area is reading matter for the review.
    if (box.x() >= 850 && box.y() < 160)
        if (RainChapter* c = chapter.get())
            c->rewind.read_text(c->view, value);
    return label;
}

// The heartbeat area has an empty caption and is skipped here; `heartbeat_tap` writes its own line
// with the count.
void MemoryClimax::log_caption(const std::string& caption)
{
    RainChapter* c = live();
    if (!c || caption.empty() || std::find(UNLOGGED.begin(), UNLOGGED.end(), caption) != UNLOGGED.end())
        return;
    c->model.remember_event(log_source(), caption, "action");
}

Button* MemoryClimax::button(const std::string& value, Rect2 box, Action action)
{
    auto* made = ui->add<PlainButton>(value, font_);
    made->set_rect(box);
    auto self = handle<MemoryClimax>();
    made->pressed.connect(*this, [self, value, action] {
        MemoryClimax* screen = self.get();
        if (!screen || !screen->live())
            return;
        // Logged before the action runs, because the action may change the stage or rebuild the
        // controls.
        screen->log_caption(value);
        if (action)
            action();
    });
    return made;
}

} // namespace qm
