// OverloadChapter: set-up, the input guard, the stage transition with its page transition
// and doorbell, the pause, keys, focus loss, the per-frame clocks, the story beats, the
// photo, the button forms of the rope pull, the ring turn and the heartbeat tap, and each
// timed stage's work: the swell, the heartbeat, the development, the engraving hold and
// the mark of the recorded chapter.
#include "chapter/screens/overload_chapter.h"

#include "chapter/chapter_copy.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "models/chapter/rain_state.h"
#include "services/game_data.h"
#include "services/sound_system.h"
#include "ui/carry.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

namespace {

// Takes exactly two numbers. A pattern with one placeholder is called with 0 as the second, which
// snprintf ignores. A line longer than 159 bytes is cut, not overrun.
std::string format(const char* pattern, int a, int b)
{
    char line[160];
    std::snprintf(line, sizeof line, pattern, a, b);
    return line;
}

} // namespace

OverloadChapter::OverloadChapter() { set_name("OverloadChapter"); }

OverloadChapter::~OverloadChapter()
{
    end_life();
    stop_doorbell();
}

// Null until set_up has run, as `state` is set there, and null again once the chapter is gone.
// `state` points into the chapter's model, so the handle is tested first and a caller must not
// touch `state` when this returns null.
RainChapter* OverloadChapter::live() const
{
    RainChapter* c = chapter.get();
    return c && state ? c : nullptr;
}

bool OverloadChapter::transition_running() const
{
    RainChapter* c = chapter.get();
    return c && c->host.carry && c->host.carry->busy;
}

bool OverloadChapter::accepting() const { return live() && !paused && !lesson_open && !transition_running(); }

// Unlike accepting(), this leaves out `paused` and `lesson_open`: Escape has to get through in
// both cases, to resume the stage or to close the card.
bool OverloadChapter::listening() const
{
    RainChapter* c = live();
    return c && is_inside_tree() && is_visible_in_tree() && !c->review_active && !transition_running();
}

// ---- set-up -----------------------------------------------------------------------------------

void OverloadChapter::set_up()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    set_name("OverloadChapter");
    state = &c->model.overload;
    load_font(*c);
    bench_ = GameData::texture("assets/art/native/bench.png");
    parcel_paper_ = GameData::texture("assets/art/native/parcel-paper.png");
    room_ = GameData::texture("assets/art/native/room.png");
    photo_ = GameData::texture("assets/art/native/archive-photo.png");
    // Drawn and target positions both start at the saved ones, so the rings stand still on opening
    // instead of easing in from 0.
    for (int i = 0; i < Overload::RINGS; ++i)
        ring_display[i] = ring_target[i] = state->rings[i];

    if (SoundSystem* sound = c->host.audio) {
        audio = add<Audio>(*sound);
        doorbell = std::make_unique<AudioPlayer>(sound->device());
        if (AudioDevice* device = sound->device())
            doorbell->set_stream(device->stream(SoundSystem::sound_path(DOORBELL_FILE)));
        doorbell->set_volume_db(DOORBELL_DB);
        // This handle tells who advances the doorbell: the `mixed` signal while the sound system
        // lives, process() once it is gone.
        bell_mixer_ = sound->handle<SoundSystem>();
        sound->mixed.connect(*this, [this](double dt) {
            if (doorbell)
                doorbell->advance(dt);
        });
    } else {
        audio = add<Audio>(static_cast<AudioDevice*>(nullptr));
    }
    auto container = std::make_unique<Control>();
    container->set_name("ui");
    container->set_size(size());
    container->set_mouse_filter(MouseFilter::Pass);
    ui = add_child(std::move(container));

    // A timed stage never resumes by itself: it opens paused and silent.
    last_stage = state->stage;
    // Settled before rebuild() at the end of set-up, so the first build of the controls already
    // sees the pause.
    paused = timed_stage(state->stage);
    if (tree()) {
        tree()->add_input_hook(*this, KEY_HOOK_PRIORITY, [this](const InputEvent& e) {
            return e.kind == InputKind::Key ? handle_key(e) : handle_pointer(e);
        });
        tree()->system_event.connect(*this, [this](SystemEvent e) { handle_system(e); });
    }
    rebuild();
}

// ---- sound --------------------------------------------------------------------------------------

void OverloadChapter::stop_audio()
{
    if (audio)
        audio->silence();
    stop_doorbell();
}

void OverloadChapter::ring_doorbell()
{
    // Without its file the player holds no sound and the doorbell stays silent.
    if (doorbell && doorbell->has_stream())
        doorbell->play(0.0);
}

void OverloadChapter::stop_doorbell()
{
    // The sound system may have gone first: its device then no longer holds the player.
    if (doorbell && bell_mixer_)
        doorbell->stop();
}

// ---- the guard and the stage transition -------------------------------------------------------

bool OverloadChapter::act(const Rule& rule)
{
    // The return value says that the rule was run, not that it succeeded: a refusal also returns
    // true. Callers that need the outcome compare the model before and after, as pull_rope and
    // turn_ring do.
    if (!accepting() || !rule)
        return false;
    if (rule())
        hint.clear();
    else
        hint = state->error;
    feedback_age = 0.0;
    auto_hint = false;
    // Runs after a refusal too, so the rebuild takes place with the model's error already in
    // `hint`.
    commit();
    return true;
}

// `paused` is left as it is: a timed stage reached by playing on runs at once, while the same
// stage opened from a save starts paused in set_up. The beat, hold and grasp values are cleared so
// that nothing begun in the old stage can act on the new one.
void OverloadChapter::reset_for_new_stage()
{
    stage_clock = 0.0;
    seam_clock = 0.0;
    hint.clear();
    grasp = -1;
    end_hold();
    probe = false;
    inspected = -1;
    last_preview = -1;
    note_open = false;
    reset_pending = false;
    lesson_open = false;
    scene_motion = 1.0;
}

// Saves and rebuilds on each call; the reset, the silence and the page transition come only when
// the model's stage differs from `last_stage`. Without a display, or with reduced motion, no frame
// is taken and the new stage simply appears.
void OverloadChapter::commit()
{
    RainChapter* c = live();
    if (!c)
        return;
    bool changed = state->stage != last_stage;
    // The picture of the frame on screen, before anything of the new stage is built.
    std::shared_ptr<Texture> frame;
    if (changed && c->host.has_display() && !reduced_motion())
        if (App* app = c->host.app())
            frame = app->grab_frame();
    c->model.save();
    if (changed) {
        // Updated before the rest, so the next commit within this stage does not count as another
        // change.
        last_stage = state->stage;
        reset_for_new_stage();
        stop_audio();
        // The bell has to follow stop_audio(), which stops the doorbell as well and would cut it
        // off.
        if (last_stage == "threshold")
            ring_doorbell();
    }
    rebuild();
    if (frame)
        start_transition(std::move(frame));
}

void OverloadChapter::start_transition(std::shared_ptr<Texture> frame)
{
    RainChapter* c = live();
    Carry* carry = c ? c->host.carry : nullptr;
    if (!carry)
        return;
    carry->viewport = c->host.viewport_size();
    int kind = state->stage == "needle" ? 2 : 1;
    carry->carry(std::move(frame), to_viewport(TRANSITION_ORIGIN), false, false, kind);
}

void OverloadChapter::return_to_shop()
{
    RainChapter* c = live();
    if (!c)
        return;
    // The callback holds a copy of the handle and not `this`, so it does not depend on this screen
    // still existing when the host runs it.
    auto chapter_handle = chapter;
    c->host.dispatch(
        [chapter_handle] {
            if (RainChapter* rain = chapter_handle.get())
                rain->show("room");
        },
        to_viewport(SHOP_ORIGIN));
}

// ---- the pause, keys and focus ------------------------------------------------------------------

void OverloadChapter::toggle_pause()
{
    RainChapter* c = live();
    if (!c)
        return;
    paused = !paused;
    // A pause drops the unfinished part of a hold: 0.7 s held in "etch" counts for nothing after
    // resuming, while beats already pressed stay in the model.
    end_hold();
    if (audio)
        audio->set_paused(paused);
    c->persist();
    rebuild();
}

// True consumes the key. Escape acts on the innermost thing first: an open card closes, else a
// timed stage pauses or resumes, else the screen leaves for the room. Its repeats are swallowed so
// that a held key does not toggle the pause over and over.
bool OverloadChapter::handle_key(const InputEvent& event)
{
    if (event.kind != InputKind::Key || !listening())
        return false;
    const std::string& stage = state->stage;
    if (event.key == Key::Escape) {
        if (!event.pressed)
            return false;
        if (event.echo)
            return true;
        if (lesson_open)
            close_lesson();
        else if (timed_stage(stage))
            toggle_pause();
        else
            return_to_shop();
        return true;
    }
    if (event.key != Key::Space || paused || lesson_open)
        return false;
    bool story = stage == "arrival" || stage == "awakening";
    // In the other stages Space is passed on, so it can still work the focused button.
    if (!story && stage != "heartbeat" && stage != "etch")
        return false;
    // Repeats of a held key are taken too, so the focused button never sees them.
    if (event.echo)
        return true;
    if (stage == "etch") {
        if (event.pressed)
            begin_hold("space");
        else if (hold_source == "space")
            end_hold();
    } else if (event.pressed) {
        if (story)
            advance();
        else
            heartbeat_tap();
    }
    return true;
}

bool OverloadChapter::gui_input(const InputEvent&, Vec2)
{
    // The stage's controls take the presses meant for them; the screen keeps none itself
    // while it waits (review, hidden, transition, pause or card) or otherwise.
    return false;
}

void OverloadChapter::handle_system(SystemEvent event)
{
    if (event != SystemEvent::FocusOut && event != SystemEvent::Pause)
        return;
    // Tests less than listening() does, so a focus loss also stops the sound and the hold during a
    // review or a page transition.
    if (!live() || !is_inside_tree())
        return;
    // A press whose release goes to another window must not finish a pull or a hold later.
    end_hold();
    grasp = -1;
    stop_doorbell();
    if (timed_stage(state->stage)) {
        // toggle_pause() flips the state, so calling it on a paused stage would resume it just as
        // the window loses focus.
        if (!paused)
            toggle_pause();
    } else if (audio) {
        audio->silence();
    }
}

// ---- the clocks -----------------------------------------------------------------------------------

void OverloadChapter::process(double dt)
{
    // Stands before the guard below, so a ringing doorbell runs on through a pause. While the
    // mixer lives it is skipped, as the player would otherwise advance twice per frame.
    if (doorbell && !bell_mixer_)
        doorbell->advance(dt);
    // All the clocks stop together during a pause or an open card, so `stage_clock` measures time
    // played and a timed stage keeps its full length.
    if (!live() || paused || lesson_open)
        return;
    clock += dt;
    stage_clock += dt;
    pulse_age += dt;
    seam_clock += dt;
    feedback_age += dt;
    knot_echo_age += dt;
    scene_motion = std::max(0.0, scene_motion - dt / SCENE_SETTLE_S);
    // The exponential makes the easing independent of the frame rate. At 1/60 s a ring covers
    // about 28% of its remaining way (1 - e^(-1/3)), and two frames of 1/120 s cover the same.
    double approach = 1.0 - std::exp(-RING_EASE_RATE * dt);
    for (int i = 0; i < Overload::RINGS; ++i)
        ring_display[i] += (ring_target[i] - ring_display[i]) * approach;
    run_stage(dt);
}

void OverloadChapter::run_stage(double dt)
{
    const std::string stage = state->stage;
    if (stage == "surge") {
        if (audio) {
            if (stage_clock < SWELL_MIX_S)
                audio->overload(stage_clock);
            else if (!audio->active.empty())
                audio->silence();
        }
        if (stage_clock >= SWELL_S) {
            state->surge_finished();
            commit(); // the doorbell rings on the way into "threshold"
        }
    } else if (stage == "threshold" || stage == "heartbeat") {
        if (audio)
            audio->heartbeat();
    } else if (stage == "develop") {
        if (audio)
            audio->heartbeat();
        if (stage_clock >= DEVELOPMENT_S) {
            state->developed();
            commit();
        }
    } else if (stage == "routing") {
        run_routing();
    } else if (stage == "etch") {
        if (audio)
            audio->heartbeat();
        run_etch(dt);
    } else if (stage == "waiting") {
        mark_recorded();
    }
}

void OverloadChapter::run_etch(double dt)
{
    RainChapter* c = live();
    if (!c || !held)
        return;
    hold_time += dt;
    // A loop, since one long frame may complete more than one beat. The remainder is kept: 0.95 s
    // held plus a frame of 0.1 s gives 1.05, one beat is pressed and 0.05 s counts towards the
    // next.
    while (held && hold_time >= BEAT_HOLD_S && state->stage == "etch") {
        hold_time -= BEAT_HOLD_S;
        if (!state->press_beat())
            break;
        c->model.remember_event(log_source(), format("盘沿刻录 %d / 3", state->pressed_beats, 0), "action");
        if (state->stage != "etch") {
            commit(); // the third beat: on to the sealing, the hold ends with the stage
            return;
        }
        // The hold carries on into the next beat: the counter changes in place.
        c->model.save();
        if (Label* meter = meter_label.get())
            meter->set_text(format("已刻录 %d / 3", state->pressed_beats, 0));
    }
}

void OverloadChapter::mark_recorded()
{
    RainChapter* c = live();
    // Called on every unpaused frame of "waiting"; the flag makes the journal entry a single one,
    // also after the chapter is resumed.
    if (!c || c->model.has(RECORDED_FLAG))
        return;
    c->model.mark(RECORDED_FLAG, std::string(RECORDED_NOTE));
}

// ---- story beats, the photo ---------------------------------------------------------------------

void OverloadChapter::advance()
{
    if (!live() || stage_clock < BEAT_GATE_S)
        return;
    // Set back after act(), so a refused beat also starts the wait of BEAT_GATE_S again.
    if (act([this] { return state->advance_story(); }))
        stage_clock = 0.0;
}

void OverloadChapter::flip_photo()
{
    RainChapter* c = live();
    if (!c || !accepting())
        return;
    // Turning to the back is what counts as inspecting the photo and sends its text to be read;
    // turning to the front only changes the picture. This goes past act(), so the present `hint`
    // stays.
    photo_back_visible = !photo_back_visible;
    if (photo_back_visible) {
        state->inspect_photo();
        c->rewind.read_text(c->view, std::string(PHOTO_INSCRIPTION) + "\n" + std::string(PHOTO_CLUE));
    }
    scene_motion = 1.0;
    commit();
}

// ---- the puzzles' button forms ----------------------------------------------------------------------

void OverloadChapter::pull_rope(int rope, Vec2 movement)
{
    // Taken before act(), because a refused pull also returns true there; only a higher knot count
    // proves that a rope came loose.
    int before = state ? state->knot : 0;
    if (!act([this, rope, movement] { return state->pull(rope, movement); }))
        return;
    RainChapter* c = live();
    if (!c || state->knot <= before)
        return;
    c->model.remember_event(log_source(), format("解开第 %d 根绳头，已完成 %d / 3", rope + 1, state->knot), "action");
    knot_echo = rope;
    knot_echo_age = 0.0;
    // Has to come after act(), which empties `hint` and rebuilds the label. Once the last knot has
    // moved the stage on, the message about the next rope no longer applies and is left out.
    if (state->stage == "unwrap")
        show_feedback("当前绳结已解开，请继续解开下一根绳头");
}

void OverloadChapter::turn_ring(int ring, int amount)
{
    if (!state || ring < 0 || ring >= Overload::RINGS)
        return;
    int before = state->rings[ring];
    if (!act([this, ring, amount] {
            state->turn_ring(ring, amount);
            // The model's turn gives no verdict here, so the rule reports success and `hint` is
            // emptied; whether the ring moved is read from its position afterwards.
            return true;
        }))
        return;
    RainChapter* c = live();
    if (!c)
        return;
    int after = state->rings[ring];
    if (after != before) {
        char line[96];
        std::snprintf(line, sizeof line, "%s从 %d 转到 %d 格", std::string(RING_NAMES[ring]).c_str(), before, after);
        c->model.remember_event(log_source(), line, "action");
        // Adds the turn instead of copying the model's position, so the target may count past a
        // full circle and the drawn ring keeps its direction instead of running back.
        ring_target[ring] += amount;
        if (reduced_motion())
            ring_display[ring] = ring_target[ring];
    }
    static constexpr std::array<std::string_view, 4> BY_CONNECTED = {
        "请从最顶部的入口开始，由外向内对齐凹槽",
        "外环已对齐，请旋转中环使入口对齐外环出口",
        "外环与中环已对齐，请旋转内环连通中心",
        "三圈铜环均已对齐连通，点击“试开盒扣”",
    };
    show_feedback(std::string(BY_CONNECTED[std::clamp(connected_rings(), 0, 3)]));
    feedback_age = 0.0;
}

// Follows the groove inward. The outer ring must stand at 0, and each ring's span then shifts the
// place where the next must stand: with spans of 3 and 2, the rings would connect at 0, 3 and 5.
// The count ends at the first mismatch, so an inner ring in its right place adds nothing while one
// outside it is off.
int OverloadChapter::connected_rings() const
{
    if (!state)
        return 0;
    int port = 0, count = 0;
    for (int ring = 0; ring < Overload::RINGS; ++ring) {
        if (state->rings[ring] != port)
            break;
        ++count;
        port = (port + Overload::RING_SPANS[ring]) % Overload::RING_STEPS;
    }
    return count;
}

// Does not use act(): a tap the model refuses shows no error and causes no save or rebuild.
void OverloadChapter::heartbeat_tap()
{
    RainChapter* c = live();
    if (!c || paused || lesson_open || clock - last_tap < TAP_GATE_S)
        return;
    // Set before the model judges the tap, so a refused one also blocks the next for TAP_GATE_S.
    // The gate uses `clock`, which a change of stage does not reset.
    last_tap = clock;
    if (!state->tap())
        return;
    c->model.remember_event(log_source(), format("跟随心跳点击 %d / %d", state->taps, Overload::TAPS_NEEDED), "action");
    if (tree() && tree()->has_pointer())
        ripple_origin = to_local(tree()->pointer_position());
    else
        ripple_origin = DEFAULT_RIPPLE;
    pulse_age = 0.0;
    commit();
}

// Starts counting from 0 each time, so a second source taking over during a hold loses the time
// gathered for the current beat.
void OverloadChapter::begin_hold(const std::string& source)
{
    if (!accepting() || state->stage != "etch")
        return;
    held = true;
    hold_source = source;
    hold_time = 0.0;
}

void OverloadChapter::end_hold()
{
    held = false;
    hold_source.clear();
    hold_time = 0.0;
}

void OverloadChapter::show_feedback(const std::string& text)
{
    // Kept even when there is no label at the moment, so the text is not lost with it.
    hint = text;
    Label* label = hint_label.get();
    if (!label)
        return;
    if (font())
        label->set_text(ChapterCopy::wrap(text, *font(), static_cast<int>(FEEDBACK_SIZE), FEEDBACK_WRAP, true));
    else
        label->set_text(text);
    label->set_font_size(FEEDBACK_SIZE);
}

} // namespace qm
