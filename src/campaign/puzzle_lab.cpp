// PuzzleLab: opening, the frame's build, the status line, sounds and slot tracks, the hint
// ladder, completion, reset, the pause overlay and leaving.
#include "campaign/puzzle_lab.h"

#include "campaign/backdrop.h"
#include "campaign/found_object.h"
#include "campaign/slot_track.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "pixel/scene_antialias.h"
#include "screens/world/scene_geometry.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <algorithm>

namespace qm {
namespace {

// The goal pane and the pause overlay, design units.
constexpr float GOAL_PANE_STRENGTH = 0.35f;
// Lies inside GOAL_PANE: x 772 to 1204 within 751 to 1228, and y 171 to 235 above the pane's
// bottom at 238. A taller box would run out of the pane.
constexpr Rect2 STATUS_BOX(772, 171, 432, 64);
constexpr float SHIELD_ALPHA = 0.9f;
// Above the controls, below the host's keys; it never consumes.
constexpr int RELEASE_HOOK_PRIORITY = 50;

// The four corners in order round the box from the top left, as an outline needs them;
// zone_outline falls back on this for captions without a shape of their own.
std::vector<Vec2> corners(Rect2 box)
{
    return {box.position, Vec2(box.right(), box.top()), box.end(), Vec2(box.left(), box.bottom())};
}

} // namespace

PuzzleLab::PuzzleLab()
{
    set_name("PuzzleLab");
    set_size(Vec2(1280, 720));
    // Presses on the lab itself (not on a control) are the mechanisms' grabs.
    set_mouse_filter(MouseFilter::Stop);
}

PuzzleLab::~PuzzleLab()
{
    // Covers a lab that is freed without anyone having shown the scene layer again; after an
    // earlier uncover_scene the handle is empty and this does nothing.
    uncover_scene();
    end_life();
}

// Goes through a handle, so a scene layer freed before the lab is skipped. The reset makes a
// second call harmless: it cannot show a layer that was hidden again for another reason.
void PuzzleLab::uncover_scene()
{
    if (Control* scene = covered_scene_.get())
        scene->show();
    covered_scene_.reset();
}

// ---- opening -----------------------------------------------------------------------------------

void PuzzleLab::setup_story(GameHost& host, int index)
{
    h = &host;
    qa = host.test_mode;
    set_size(Vec2(1280, 720));
    m.enter(index);
    // Must come before any persist, which writes m.muted back over the campaign's own setting.
    m.muted = host.state->muted;
    route_light.fill(0.0f);
    // Only a layer that was visible is hidden and remembered, so uncover_scene never shows one
    // that was already hidden when the lab opened.
    if (host.scene_layer && host.scene_layer->is_visible() && !covered_scene_.get()) {
        host.scene_layer->hide();
        covered_scene_ = host.scene_layer->handle<Control>();
    }

    add<SceneAntialias>(host);
    // Build empties this layer alone. The antialias helper and the slot tracks are children of the
    // lab itself, so they live through every rebuild.
    ui = add<Control>();
    ui->set_name("ui");
    ui->set_size(Vec2(1280, 720));
    ui->set_mouse_filter(MouseFilter::Ignore);
    AudioDevice* device = host.audio ? host.audio->device() : nullptr;
    for (SlotTrack*& track : tracks)
        track = add<SlotTrack>(device);

    if (host.audio)
        host.audio->set_mute(m.muted);
    // The flag keeps the hook and the system signal to one connection per lab; a second would
    // handle every release and system event twice.
    if (SceneTree* t = tree(); t && !hooked_) {
        hooked_ = true;
        // Every left release ends a hold or a grab, wherever it lands and whatever control took
        // its press; the hook goes with the lab.
        t->add_input_hook(*this, RELEASE_HOOK_PRIORITY, [this](const InputEvent& e) { return watch_release(e); });
        t->system_event.connect(*this, [this](SystemEvent e) { on_system(e); });
    }
    build();
}

// ---- building ----------------------------------------------------------------------------------

void PuzzleLab::build()
{
    if (!h || !ui || leaving_)
        return;
    // Cleared first, so a deferred rebuild still queued from this frame finds nothing pending and
    // does not build the same screen again.
    rebuild_pending_ = false;
    // Has to be read before the clear takes the focused button out of the layer; refocus then
    // looks for its successor among the new controls.
    FocusMark focused = focused_control();
    h->clear(ui);
    build_header();
    build_mechanism();
    build_footer();
    // Built last: the shield must lie over all the other controls, and build_exit takes the
    // keyboard focus only from children that already exist.
    if (confirm_exit)
        build_exit();
    // Pausing and resuming only change flags and then build, so this call is what sets the slots
    // of mechanism 5 playing again after a pause.
    sync_tracks();
    h->update_layout();
    refocus(focused);
}

void PuzzleLab::rebuild()
{
    // Several requests in one frame fold into a single deferred build. A direct build in the
    // meantime clears the flag, and the deferred call then does nothing.
    if (rebuild_pending_ || leaving_)
        return;
    rebuild_pending_ = true;
    // Bound to the lab: a lab freed before the frame's idle step builds nothing.
    call_deferred([this] {
        if (rebuild_pending_)
            build();
    });
}

void PuzzleLab::build_header()
{
    text(std::string(PLACES[static_cast<std::size_t>(m.stage)]), 36, 21, 950, 20, CYAN);
    btn("返回店内", Rect2(1080, 18, 168, 40), [this] { handle_back(); });
    text(std::string(TITLES[static_cast<std::size_t>(m.stage)]), 36, 81, 680, 34);
    Control* pane = h->frost(ui, GOAL_PANE, GOAL_PANE_STRENGTH);
    pane->set_meta("guide_anchor", true);
    // The whole canvas, so the host's pinning leaves it where the lab's own art stands.
    ui->add<ArtLayer>(*this)->set_rect(Rect2(0, 0, 1280, 720));
    text("眼下", 772, 88, 500, 15, CYAN);
    text(goal_line(), 772, 112, 432, 19, GOLD);
    Label* line = text(message, STATUS_BOX.x(), STATUS_BOX.y(), STATUS_BOX.w(), 18, INK);
    line->set_size(STATUS_BOX.size);
    line->set_meta("guide_anchor", true);
    // Each build makes a new label, so the handle must be renewed here or report would no longer
    // reach the line on screen.
    status = line->handle<Label>();
}

void PuzzleLab::build_mechanism()
{
    switch (m.stage) {
    case 0: build_hollow(); break;
    case 1: build_route(); break;
    case 2: build_discs(); break;
    case 3: build_reenact(); break;
    case 4: build_loop(); break;
    default: build_slots(); break;
    }
}

void PuzzleLab::build_footer()
{
    btn("重置机关", Rect2(32, 671, 162, 38), [this] { enter(m.stage); });
    btn(std::string(hint_caption(hint_level)), Rect2(212, 671, 146, 38), [this] { next_hint(); });
    btn(m.muted ? "开启声音" : "静音", Rect2(375, 671, 146, 38), [this] { toggle_mute(); });
    if (!complete_here)
        return;
    if (m.stage == 3 || m.stage == 5) {
        auto* found = ui->add<FoundObject>();
        found->kind = m.stage == 3 ? "photo" : "core";
        found->set_rect(Rect2(838, 291, 348, 183));
    }
    btn("带回店内", Rect2(1000, 666, 220, 44), [this] { exit_lab(); });
}

void PuzzleLab::build_exit()
{
    // Nothing beneath the shield takes the keyboard focus either.
    for (const auto& child : ui->children())
        if (child->focus_mode() != FocusMode::None)
            child->set_focus_mode(FocusMode::None);
    // A plain colour rectangle on the whole canvas: the host's pinning stretches it over the
    // visible area on every window shape and after every resize.
    auto* shield = ui->add<ColorRect>(Color(0, 0, 0, SHIELD_ALPHA));
    shield->set_name("pause_shield");
    shield->set_rect(Rect2(0, 0, 1280, 720));
    // Swallows presses that miss the overlay's own buttons, so none reaches the controls beneath.
    // The texts and buttons below are added after the shield and so lie above it.
    shield->set_mouse_filter(MouseFilter::Stop);
    text("暂停", 220, 212, 500, 40);
    text("带走的东西都保存了\n还没解开的机关，回来时要重新试", 220, 285, 700, 26);
    btn("继续解谜", Rect2(220, 418, 280, 62), [this] { resume(); });
    btn("返回店内继续调查", Rect2(552, 418, 350, 62), [this] { exit_lab(); });
}

// Completion is tested first: in mechanism 5, holding the core shows CORE_GOAL only until the
// mechanism counts as solved, then FOUND_GOAL.
std::string PuzzleLab::goal_line() const
{
    if (complete_here)
        return std::string(FOUND_GOAL);
    if (m.stage == 5 && m.core)
        return std::string(CORE_GOAL);
    return std::string(GOALS[static_cast<std::size_t>(m.stage)]);
}

// ---- keyboard focus through a rebuild ------------------------------------------------------------

PuzzleLab::FocusMark PuzzleLab::focused_control() const
{
    SceneTree* t = tree();
    Control* owner = t ? t->focus_owner() : nullptr;
    auto* button = dynamic_cast<Button*>(owner);
    // Only a button standing directly in `ui` is remembered; for any other focus owner the mark
    // stays empty, with no caption and a base of zero width.
    if (!button || !ui || button->parent() != ui)
        return {};
    FocusMark mark;
    mark.caption = button->text();
    auto base = button->meta_as<Rect2>("layout_base");
    mark.base = base ? *base : button->rect();
    if (auto* action = dynamic_cast<ActionButton*>(button))
        mark.keyboard = action->keyboard_focus;
    else if (auto* hit = dynamic_cast<ObjectHit*>(button))
        mark.keyboard = hit->keyboard_focus;
    return mark;
}

// The caption is tried first, then the place. Example: pressing the hint button at level 0 changes
// "想一想" to "再提示", so no caption matches, but the new button has the same base at (212, 671) and
// gets the focus. From level 1 to 2 the caption stays and matches at once.
void PuzzleLab::refocus(const FocusMark& mark)
{
    Button* by_caption = nullptr;
    Button* by_place = nullptr;
    Button* resume_button = nullptr;
    for (const auto& child : ui->children()) {
        auto* button = dynamic_cast<Button*>(child.get());
        // While paused this leaves only the overlay's buttons, since build_exit has set the others
        // to None. A pause opened from "返回店内" thus finds neither caption nor place and falls
        // through to "继续解谜".
        if (!button || button->focus_mode() == FocusMode::None)
            continue;
        if (!mark.caption.empty() && button->text() == mark.caption && !by_caption)
            by_caption = button;
        // The width test keeps an empty mark from matching by place.
        if (mark.base.size.x > 0 && button->meta_as<Rect2>("layout_base") == mark.base && !by_place)
            by_place = button;
        if (button->text() == "继续解谜")
            resume_button = button;
    }
    Button* target = by_caption ? by_caption : by_place;
    // The overlay offers its first button to the keyboard.
    if (!target && confirm_exit)
        target = resume_button;
    if (!target)
        return;
    target->grab_focus();
    // An empty caption means no button had the focus before, so the overlay's first button takes
    // it without being marked as reached by keyboard.
    bool keyboard = mark.caption.empty() ? false : mark.keyboard;
    if (auto* action = dynamic_cast<ActionButton*>(target))
        action->keyboard_focus = keyboard;
    else if (auto* hit = dynamic_cast<ObjectHit*>(target))
        hit->keyboard_focus = keyboard;
}

// ---- control builders ----------------------------------------------------------------------------

Label* PuzzleLab::text(const std::string& value, float x, float y, float width, float font_size, Color color)
{
    return h->label(ui, value, Vec2(x, y), width, font_size, color);
}

ActionButton* PuzzleLab::btn(const std::string& value, Rect2 box, Action action)
{
    return h->button(ui, value, box, std::move(action));
}

// Shapes are chosen by the literal caption, and `box` is ignored for those listed here. Rewording
// a caption at its call site without changing it here silently turns the hotspot into its plain
// box.
std::vector<Vec2> PuzzleLab::zone_outline(const std::string& value, Rect2 box, int stage)
{
    if (value == "轻碰杯沿")
        return {Vec2(204, 302), Vec2(309, 302), Vec2(292, 448), Vec2(222, 448)};
    if (value == "取走薄金属片")
        return {Vec2(999, 414), Vec2(1167, 407), Vec2(1168, 420), Vec2(1000, 430)};
    if (value == "摇铃" || value == "按住手摇铃") {
        // The same bell outline serves two places: its offsets are laid about (1030, 375) in
        // mechanism 3 and about (219, 365) otherwise.
        Vec2 centre = stage == 3 ? SCENE_BELL : LOOP_BELL;
        std::vector<Vec2> out;
        for (Vec2 offset : BELL_OUTLINE)
            out.push_back(centre + offset);
        return out;
    }
    return corners(box);
}

std::string PuzzleLab::zone_kind(const std::string& value)
{
    if (value == "按住手摇铃")
        return "record";
    if (value == "取走薄金属片" || value == "取出机芯")
        return "take";
    return "inspect";
}

ObjectHit* PuzzleLab::zone(const std::string& value, Rect2 box, Action action)
{
    std::vector<Vec2> points = zone_outline(value, box, m.stage);
    Rect2 bounds = SceneGeometry::bounds(points);
    // Caption and pointer kind before it enters the tree, where it hands them to the drawn
    // pointer ("cursor_caption", "cursor_kind").
    auto made = std::make_unique<ObjectHit>();
    made->caption = value;
    made->kind = zone_kind(value);
    ObjectHit* hit = ui->add_child(std::move(made));
    hit->set_rect(bounds);
    // The outline is stored relative to the control. For the cup the points span x 204 to 309 and
    // y 302 to 448, so the first point (204, 302) becomes (0, 0) and the third (292, 448) becomes
    // (88, 146).
    for (Vec2 p : points)
        hit->outline.push_back(p - bounds.position);
    hit->visual_contours = {hit->outline};
    hit->set_text(value);
    hit->set_tooltip_text(value);
    hit->preferences = h->preferences.get();
    // Zones act directly, not through the door.
    hit->pressed.connect(*hit, [action = std::move(action)] {
        // An empty std::function throws when called, so a zone made without an action just ignores
        // its press.
        if (action)
            action();
    });
    return hit;
}

// ---- status, sounds and slot tracks -------------------------------------------------------------

void PuzzleLab::report(const std::string& value)
{
    // Kept even when no label is alive, because build_header fills the next status line from it.
    message = value;
    if (Label* line = status.get())
        line->set_text(value);
}

void PuzzleLab::play(const std::string& name)
{
    if (!h || !h->audio || leaving_)
        return;
    bool soft = std::find(SOFT_SOUNDS.begin(), SOFT_SOUNDS.end(), name) != SOFT_SOUNDS.end();
    h->audio->effect("lab_" + name, soft ? SOFT_DB : SOUND_DB);
}

// Runs on the record player, so the stop_record in stop_transient silences it; whoever ends a
// pause must call this again.
void PuzzleLab::start_bell()
{
    if (h && h->audio)
        h->audio->play_record(BELL_LOOP, 1.0, true);
}

void PuzzleLab::sync_tracks()
{
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        SlotTrack* track = tracks[i];
        if (!track)
            continue;
        std::string wanted;
        // In every other case `wanted` stays empty, which silences the track: another mechanism, a
        // slot switched off, the pause overlay or leaving.
        if (m.stage == 5 && m.enabled[i] && !confirm_exit && !leaving_)
            wanted = m.slots[i];
        // A track already on the right source is left alone, so a rebuild for a hint or a mute
        // change does not restart the sound.
        if (track->source() == wanted)
            continue;
        track->silence();
        if (!wanted.empty())
            track->play_source(wanted);
    }
}

// Ends what is running but keeps the choices behind it: m.loop_on and the slots' enabled flags
// stay, and resuming reads them to start the sounds again. A recording is not picked up again,
// since listen_at goes back to −1.
void PuzzleLab::stop_transient()
{
    listen_at = -1.0;
    drag_ring = -1;
    ring_moved = false;
    drag_machine_ = false;
    m.ringing = false;
    m.armed = false;
    m.capture_time = 0.0;
    if (h && h->audio)
        h->audio->stop_record();
    for (SlotTrack* track : tracks)
        if (track)
            track->silence();
}

// ---- hint ladder and mute ------------------------------------------------------------------------

std::string_view PuzzleLab::hint_caption(int level)
{
    // The caption announces what the next press does: "想一想" opens the ladder, "再提示" at levels 1
    // and 2 goes a step on, and "收起提示" at 3 closes it.
    if (level == 0)
        return "想一想";
    return level == 3 ? "收起提示" : "再提示";
}

std::string PuzzleLab::hint_line(int level) const
{
    std::size_t i = static_cast<std::size_t>(m.stage);
    switch (level) {
    case 1: return std::string(BROAD[i]);
    case 2: return std::string(RELATION[i]);
    case 3: return std::string(HINTS[i]);
    default: return std::string(HINTS_CLOSED);
    }
}

void PuzzleLab::next_hint()
{
    // Runs 0, 1, 2, 3 and back to 0, where hint_line gives HINTS_CLOSED. The report changes the
    // line at once; the rebuild is for the button's caption.
    hint_level = (hint_level + 1) % 4;
    report(hint_line(hint_level));
    rebuild();
}

void PuzzleLab::toggle_mute()
{
    m.muted = !m.muted;
    if (h->audio)
        h->audio->set_mute(m.muted);
    persist();
    rebuild();
}

// ---- completion and reset ------------------------------------------------------------------------

void PuzzleLab::win(const std::string& value)
{
    if (complete_here || leaving_)
        return;
    // Set before the signal goes out, so a listener that leads back into win returns at the guard
    // and the solution is not reported twice.
    complete_here = true;
    Handle<PuzzleLab> self = handle<PuzzleLab>();
    completed.emit(m.stage);
    // A listener may free the lab during the emit, so no member may be touched until the handle is
    // checked. If it only made the lab leave, play and rebuild below do nothing by their own
    // guards.
    if (!self)
        return;
    report(value);
    persist();
    play("success");
    rebuild();
}

void PuzzleLab::enter(int index)
{
    if (!h || leaving_)
        return;
    // Comes before the model is entered afresh, while the old mechanism's sounds and grabs are
    // still there to be stopped.
    stop_transient();
    m.enter(index);
    complete_here = false;
    sound_assist = false;
    confirm_exit = false;
    hint_level = 0;
    heard.clear();
    cue_index = -1;
    echo_panel = -1;
    // Well before any clock value, which starts at 0, so no knock from before the reset counts as
    // recent.
    echo_at = -10.0;
    message.clear();
    persist();
    build();
}

// ---- pause and leaving ---------------------------------------------------------------------------

void PuzzleLab::handle_back()
{
    if (!h || leaving_)
        return;
    // Tested before the pause flag, so a solved mechanism is left at once, even if a suspension
    // has put the overlay up over it.
    if (complete_here) {
        exit_lab();
        return;
    }
    if (!confirm_exit) {
        stop_transient();
        confirm_exit = true;
    } else {
        confirm_exit = false;
        // Only the bell needs restarting by hand; the slot tracks are brought back by sync_tracks
        // within the build below.
        if (m.stage == 4 && m.loop_on)
            start_bell();
    }
    build();
}

void PuzzleLab::resume()
{
    if (!confirm_exit || leaving_)
        return;
    confirm_exit = false;
    if (m.stage == 4 && m.loop_on)
        start_bell();
    build();
}

void PuzzleLab::suspend()
{
    if (!h || leaving_)
        return;
    stop_transient();
    // Set, not toggled, so a second suspension in a row leaves the lab paused. It must precede the
    // build, which reads it to add the overlay and keep the tracks silent.
    confirm_exit = true;
    persist();
    report(std::string(SUSPENDED));
    build();
}

void PuzzleLab::exit_lab()
{
    if (!h || leaving_)
        return;
    stop_transient();
    persist();
    // Must be set before the signal: from here build, rebuild, play and a second exit_lab all
    // return at once, whatever the listeners call.
    leaving_ = true;
    rebuild_pending_ = false;
    // The host lets the lab go here and frees it at the end of the frame: nothing of the lab
    // is touched after this line.
    exit_requested.emit();
}

void PuzzleLab::persist()
{
    if (!h)
        return;
    // Copied before the save, so the file holds the current mute setting.
    h->state->muted = m.muted;
    h->state->save_game();
}

// ---- every frame ---------------------------------------------------------------------------------

void PuzzleLab::process(double dt)
{
    // Runs on during a pause. That does no harm to recordings, because stop_transient has already
    // cleared the start time measured against it.
    clock += dt;
    if (!confirm_exit && !leaving_)
        advance_mechanism(dt);
    // Outside the pause test, so display values still on their way settle behind the overlay.
    ease(dt);
}

bool PuzzleLab::gui_input(const InputEvent& event, Vec2 local)
{
    // Touch reaches the lab as the engine's emulated left-button events; the touch events
    // themselves are left alone, so a finger acts once.
    if (event.kind == InputKind::MouseButton && event.button == MouseButton::Left) {
        // Releases are the release hook's, which sees every one first.
        if (event.pressed && !refuses_grabs() && !leaving_)
            background_press(local);
        // A left press counts as handled even when the grab is refused, so one on a paused or
        // solved lab goes no further.
        return true;
    }
    if (event.kind == InputKind::MouseMotion) {
        background_motion(local);
        return true;
    }
    return false;
}

} // namespace qm
