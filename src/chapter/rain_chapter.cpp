// RainChapter: start and save, the router with its gates and history, timed transitions
// under the input lock, feedback, and the builders every view is made with.
#include "chapter/rain_chapter.h"

#include "chapter/object_contours.h"
#include "chapter/reference_chrome.h"
#include "chapter/screens/opening_sequence.h"
#include "chapter/rewind_controls.h"
#include "engine/anim/tween.h"
#include "engine/scene/control.h"
#include "engine/widgets/label.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/overload_chapter.h"
#include "chapter/lessons/lessons.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/painter/rain_art.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"
#include "engine/widgets/backdrop_mark.h"
#include "pixel/pixel_scene.h"
#include "pixel/scene_antialias.h"
#include "pixel/scene_pixel.h"
#include "services/sound_system.h"

#include <algorithm>
#include <limits>

namespace qm {

namespace {

// Captions of navigation that the event log never keeps.
constexpr std::array<std::string_view, 9> UNTRACKED = {
    "返回", "返回柜台", "柜台", "想一想", "回到刚才", "选项设置", "显示提示", "隐藏提示", "敲这块木片",
};

// Shorter captions for the hint bubble of some hotspots.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> HINT_CAPTIONS = {{
    {"拿起湿纸包裹", "查看包裹"},
    {"用钥匙打开", "打开锁孔"},
    {"拉开背板", "拉开背板"},
    {"处理旧胶", "清理旧胶"},
    {"沿着声音想起", "进入记忆"},
    {"解开布带", "解开布带"},
    {"把唱片收进封套", "收好唱片"},
}};

// Views whose body labels are reading matter for the review.
constexpr std::array<std::string_view, 6> READING_VIEWS = {"letter", "photo", "ledger", "bell", "file", "ending"};
// Compared with a label's top edge in label(). The heading at y 49, the breadcrumb at 94 and the
// guide at 48 fall short of it, so of a reading view's labels just the body enters the review log.
constexpr float READING_MIN_Y = 200.0f; // design units

// Marks the host page as one of the chapter's: open_host_page() turns "room" into "rain_room", and
// mount_tutorial() tests for the prefix before it adds anything.
constexpr const char* PAGE_PREFIX = "rain_";
constexpr const char* ROOM_VIEW = "room";

std::string replace_all(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty: an empty one matches at every position and the
    // loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Also the list of valid views: is_view() searches it, and gate() sends a name without a row here
// to the room. A new view therefore needs its row before show() can reach it.
const std::array<std::pair<const char*, const char*>, 18> RainChapter::TITLES = {{
    {"intro", "雨停以前"},
    {"room", "唱片店"},
    {"parcel", "无名包裹"},
    {"box", "木盒"},
    {"cabinet", "旧柜"},
    {"shelf", "书架"},
    {"repair", "修复台"},
    {"player", "唱机"},
    {"climax", "记忆拼接"},
    {"memory", "记忆"},
    {"bell", "风铃"},
    {"file", "归档"},
    {"ending", "归档"},
    {"photo", "旧照片"},
    {"letter", "纸条"},
    {"ledger", "寄存单"},
    {"notes", "调查记录"},
    {"overload", "过载"},
}};

std::string RainChapter::title_of(std::string_view name)
{
    for (const auto& [id, title] : TITLES)
        if (name == id)
            return title;
    return {};
}

bool RainChapter::is_view(std::string_view name)
{
    return std::any_of(TITLES.begin(), TITLES.end(), [name](const auto& row) { return name == row.first; });
}

RainChapter::RainChapter(GameHost& owner) : host(owner)
{
    // Set before start(), which carries the path over into the fresh model, so a new game in this
    // mode stays on the same save.
    if (host.test_mode)
        model.path = RainState::QA_PATH;
}

RainChapter::~RainChapter()
{
    // The transition's tween and the deferred work are bound to this object and die with
    // it; the blocker lives in the host's overlay and must not outlast the lock.
    if (Tween* t = tween_.get())
        t->kill();
    end_life();
    if (Control* b = blocker_.get())
        b->queue_free();
}

// ---- start and save ---------------------------------------------------------------------------

bool RainChapter::start(bool fresh)
{
    if (fresh) {
        // Assigning a new RainState replaces the path as well, so it is kept aside and put back
        // before the save; otherwise a new game would go to the default path.
        std::string path = model.path;
        model = RainState();
        model.path = path;
        model.view = "intro";
        model.save();
    } else if (!model.load_save()) {
        host.say(LOAD_FAILED);
        return false;
    }
    host.started = true;
    host.rain_active = true;
    host.location = "counter";
    // The saved mute goes to the sound system before the first view is built; persist() copies it
    // the other way.
    set_sound_muted(model.muted);
    rewind.reset();
    // The saved view still passes through gate(). On a new controller `view` holds "room", so
    // resuming in "box" pushes "room" to the history and Back has somewhere to go.
    show(fresh ? "intro" : model.view);
    return true;
}

void RainChapter::persist()
{
    // While playing, the sound system holds the current mute, so it is pulled into the model just
    // before writing.
    model.muted = sound_muted();
    model.save();
}

void RainChapter::stop()
{
    // A listening end or a door answer that kept the earlier number finds it changed and drops
    // itself. As switch_view() calls stop(), every view change has this effect, including showing
    // the same view again.
    ++serial;
    listening = false;
    playback_kind.clear();
    if (host.audio)
        host.audio->stop_record();
    // One cast serves both screens because OverloadChapter is a MemoryClimax too. A handle whose
    // screen is gone gives null, and the cast of null is null, so it is skipped.
    for (Control* screen : {climax_screen.get(), overload_screen.get()})
        if (auto* late = dynamic_cast<MemoryClimax*>(screen))
            late->stop_audio();
    if (auto* button = dynamic_cast<ActionButton*>(stop_button.get()))
        button->set_disabled(true);
}

// Without a sound system the model's own value is returned, so persist() writes back the mute it
// loaded.
bool RainChapter::sound_muted() const { return host.audio ? host.audio->muted : model.muted; }

void RainChapter::set_sound_muted(bool muted)
{
    if (host.audio)
        host.audio->set_mute(muted);
}

// ---- navigation -------------------------------------------------------------------------------

void RainChapter::back()
{
    if (busy)
        return;
    // With a piece in hand the first Back puts it into the tray and stays on the bench; the next
    // one leaves.
    if (view == "repair" && cancel_piece())
        return;
    // Tells show() to keep back_transition set. It has to be cleared on both ways out, or the next
    // forward move would still count as a back step.
    stepping_back_ = true;
    // Opening the journal pushed nothing, so leaving it pops nothing: it goes to return_view and
    // the history stays as it was.
    if (view == "notes") {
        back_transition = true;
        show(return_view);
        stepping_back_ = false;
        return;
    }
    std::string target = ROOM_VIEW;
    if (!history.empty()) {
        // Taken off before the show, while navigating_back keeps record_history() from pushing the
        // view being left. Without that, Back would swing between the same two views.
        target = history.back();
        history.pop_back();
    }
    navigating_back = true;
    back_transition = true;
    show(target);
    navigating_back = false;
    stepping_back_ = false;
}

void RainChapter::push_history(const std::string& name)
{
    history.push_back(name);
    // Drops from the oldest end: a 13th entry makes the size 13, and 13 - 12 = 1 entry goes.
    if (history.size() > HISTORY_MAX)
        history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(history.size() - HISTORY_MAX));
}

// Turns a requested view into the one the model's progress allows. The rules run in order on the
// same `target`, so a later one checks what an earlier one chose; the model itself is not touched.
std::string RainChapter::gate(const std::string& next) const
{
    // A name that is not a view (an old or hand-edited save) shows the room.
    std::string target = is_view(next) ? next : ROOM_VIEW;
    // With the tag found, the record unfiled and the climax unresolved, "file" leads to the climax
    // first. It then passes the next rule, since the tag is there. Without the tag, "file" stays
    // "file".
    if (target == "file" && model.has("tag") && !model.has("filed") && model.climax.stage != "resolved")
        target = "climax";
    if (target == "climax" && !model.has("tag"))
        target = ROOM_VIEW;
    if (target == "overload" && !model.has("filed"))
        target = ROOM_VIEW;
    return target;
}

void RainChapter::toggle_hints()
{
    Preferences& prefs = *host.preferences;
    prefs.interaction_hints = !prefs.interaction_hints;
    prefs.save_settings();
    // The caption is rewritten in place, because a new show() would stop a playing recording and
    // clear the feedback.
    if (ActionButton* b = hint_button.get())
        b->set_text(prefs.interaction_hints ? "隐藏提示" : "显示提示");
}

// Call it after show(), not before: switch_view() clears report_text and the feedback label is
// built anew, so an earlier message would be lost from the screen.
void RainChapter::speak(const std::string& value)
{
    report_text = value;
    if (Label* l = feedback.get())
        l->set_text(value);
    rewind.read_text(view, value);
}

// ---- timed transitions ----------------------------------------------------------------------------

Control* RainChapter::blocker() const { return blocker_.get(); }

void RainChapter::fit_blocker()
{
    // The lock covers everything visible, pinned edge controls of a wide window included,
    // and follows the window if it changes during the transition.
    if (Control* b = blocker_.get())
        b->set_rect(host.content_bounds);
}

void RainChapter::perform(const std::string& kind, Action commit, double duration)
{
    if (busy)
        return;
    // Set before anything else is built, so that from here on a second perform(), back() or button
    // press is turned away.
    busy = true;
    motion = kind;
    phase = 0.0;

    auto shield = std::make_unique<Control>();
    shield->set_name("InputBlocker");
    shield->set_mouse_filter(MouseFilter::Stop);
    blocker_ = host.overlay->add_child(std::move(shield))->handle<Control>();
    fit_blocker();

    // Reduced motion replaces whatever duration the caller gave, but the transition still runs and
    // still ends in the commit.
    double seconds = host.preferences && host.preferences->reduced_motion ? REDUCED_MOTION_S : duration;
    // A leftover tween would go on writing `phase` against the new one.
    if (Tween* old = tween_.get())
        old->kill();
    Tween& tween = create_tween();
    tween_ = tween.handle<Tween>();
    tween
        .tween_method<double>(
            *this,
            [this](double value) {
                phase = value;
                fit_blocker();
            },
            0.0, 1.0, seconds)
        .with(Transition::Cubic, Ease::InOut);
    // The commit is owned by this callback; `mutable` lets it be moved out when the callback runs.
    tween.tween_callback(*this, [this, commit = std::move(commit)]() mutable { end_perform(std::move(commit)); });
}

void RainChapter::end_perform(Action commit)
{
    // The lock is released before the commit runs, because a commit that starts another transition
    // through perform() would be refused while `busy` is set.
    busy = false;
    motion.clear();
    phase = 1.0;
    if (Control* b = blocker_.get())
        b->queue_free();
    // Freeing is only queued above; emptying the handle makes blocker() return null at once.
    blocker_.reset();
    // The player's action is kept through a pause (which persisted and stopped the chapter):
    // its commit changes the model and the view, and the view change saves it. Only a
    // chapter that no longer owns the screen (the title took over, or a new game replaced
    // this controller) drops it.
    if (host.active_chapter() != this)
        return;
    if (commit)
        commit();
}

// ---- the router ---------------------------------------------------------------------------------------

std::string RainChapter::heading_for(const std::string& name) const
{
    static const std::array<std::pair<const char*, const char*>, 13> HEADINGS = {{
        {"room", "雨停以前"},
        {"ending", "雨停以前"},
        {"parcel", "无名包裹"},
        {"box", "木盒的六个面"},
        {"cabinet", "旧柜的暗格"},
        {"shelf", "书脊上的断线"},
        {"repair", "接起来的纹路"},
        {"memory", "门还开着"},
        {"bell", "绑住的风铃"},
        {"file", "把今天收好"},
        {"photo", "旧照片"},
        {"letter", "包裹里的纸条"},
        {"ledger", "寄存单"},
    }};
    if (name == "player") {
        // With no choice made yet (0), the first record is assumed until the repair is done: 0 and
        // unrepaired gives the first heading, 0 and repaired the second. An explicit 1 or 2
        // overrides that.
        bool first = selected_record == 1 || (selected_record == 0 && !model.has("repaired"));
        return first ? "包裹里的旋律" : "两段录音的接点";
    }
    if (name == "notes")
        return "想一想";
    for (const auto& [id, heading] : HEADINGS)
        if (name == id)
            return heading;
    // Reached by the intro, climax and overload views, which have no row above; show() returns for
    // them before it asks for a heading.
    return {};
}

std::string RainChapter::breadcrumb_for(const std::string& name) const
{
    if (name == ROOM_VIEW)
        return "第一章，雨停以前";
    // Relies on record_history() having run for this show. Going room, parcel, box leaves "parcel"
    // last, so the box reads 唱片店 / 无名包裹 / 木盒. The journal is not in the history, so its parent is
    // return_view.
    std::string parent = name == "notes" ? return_view : history.empty() ? ROOM_VIEW : history.back();
    std::string line = "唱片店  /  ";
    if (parent != ROOM_VIEW)
        line += title_of(parent) + "  /  ";
    return line + title_of(name);
}

void RainChapter::defer_for_page(std::function<void()> fn)
{
    // Taken at the call, so during a show this must be used after open_host_page() has raised the
    // serial; work queued earlier in the same show would be dropped.
    long long token = host.page_serial;
    call_deferred([this, token, fn = std::move(fn)] {
        if (host.page_serial == token)
            fn();
    });
}

Control* RainChapter::add_screen(std::unique_ptr<Control> screen)
{
    Control* added = host.overlay->add_child(std::move(screen));
    defer_for_page([this] { host.update_layout(); });
    return added;
}

void RainChapter::show(const std::string& next)
{
    // What is shown now becomes an undo step; the review closes.
    rewind.capture(*this);
    review_active = false;

    // A copy, because callers pass `view` or return_view by reference and switch_view() assigns to
    // both.
    std::string target = gate(next);
    // A forward move: the door must not take it for a back step.
    if (!stepping_back_)
        back_transition = false;

    // The order of these steps matters: the history compares the target with the old `view`,
    // switch_view() then replaces it and sets return_view, and remember_view() reads that
    // return_view for the save.
    record_history(target);
    switch_view(target);
    remember_view(target);
    open_host_page(target);
    clear_host_layers();
    if (mount_own_screen(target))
        return;

    mount_painter(target);
    build_heading(target);
    build_guide();
    long long serial_now = host.page_serial;
    mount_input_layers(target);
    build_view(target);
    // A builder that showed another view instead (a redirect) has built that one whole.
    if (host.page_serial != serial_now)
        return;
    mount_cues(target);
    build_bar(target);
    build_back_button(target);
    mount_guide_card(target);
    mount_first_focus(target);
    defer_for_page([this] { host.update_layout(); });
    long long token = host.page_serial;
    // The token is checked in mount_tutorial() itself, so a show made before the idle moment
    // leaves no tutorial of the old page on the new one.
    call_deferred([this, token] { mount_tutorial(token); });

    // What the guide finally says is read; the undo toolbar goes on top.
    if (Label* g = guide.get())
        rewind.read_text(view, g->text());
    mount_rewind();
}

void RainChapter::record_history(const std::string& target)
{
    // The journal and back moves leave the history alone; the room starts it afresh.
    if (target == view || target == "notes" || view == "notes" || navigating_back)
        return;
    if (target == ROOM_VIEW)
        history.clear();
    else
        push_history(view);
}

void RainChapter::switch_view(const std::string& target)
{
    // Pending work of the old view is dropped with it.
    stop();
    view = target;
    report_text.clear();
    // These point at widgets of the old view. Emptied here, before the new view's builder runs,
    // they stay null in views that make no such control.
    clean_counter.reset();
    input_phrase.reset();
    speed_readout.reset();
    stop_button.reset();
    if (target != "notes")
        return_view = target;
}

void RainChapter::remember_view(const std::string& target)
{
    // The journal is never resumed: a save made there resumes the view it was opened from.
    model.view = target == "notes" ? return_view : target;
    model.save();
}

void RainChapter::open_host_page(const std::string& target)
{
    host.page = PAGE_PREFIX + target;
    ++host.page_serial;
}

void RainChapter::clear_host_layers()
{
    host.clear(host.overlay);
    host.clear(host.hud);
    host.clear(host.spots);
    host.dismiss_reward();
    host.world->hide();
    host.hud->hide();
    host.spots->hide();
    // Emptied with the layers, so that speak() or toggle_hints() called before the new widgets
    // exist finds null and skips the write.
    guide.reset();
    feedback.reset();
    hint_button.reset();
    art.reset();
    guide_card.reset();
    tutorial.reset();
}

bool RainChapter::mount_own_screen(const std::string& target)
{
    if (target == "climax" || target == "overload") {
        std::unique_ptr<MemoryClimax> screen;
        if (target == "climax")
            screen = std::make_unique<MemoryClimax>();
        else
            screen = std::make_unique<OverloadChapter>();
        screen->chapter = handle<RainChapter>();
        Control* added = add_screen(std::move(screen));
        (target == "climax" ? climax_screen : overload_screen) = added->handle<Control>();
        // The two late screens get the undo toolbar here because show() returns right after; the
        // intro below gets none.
        mount_rewind();
        return true;
    }
    if (target == "intro") {
        auto film = std::make_unique<OpeningSequence>();
        film->chapter = handle<RainChapter>();
        opening = add_screen(std::move(film))->handle<Control>();
        return true;
    }
    return false;
}

void RainChapter::mount_painter(const std::string& target)
{
    // The painter draws through the pixel presenter; the two screen passes follow it.
    auto painter = std::make_unique<RainArt>();
    painter->mode = target;
    painter->chapter = handle<const RainChapter>();
    // The handle is taken before the painter is moved into the presenter; after that move
    // `painter` is null.
    art = painter->handle<Control>();
    auto presenter = std::make_unique<PixelScene>(host);
    presenter->set_source(std::move(painter));
    host.overlay->add_child(std::move(presenter));
    // The painted view is the page's still backdrop while nothing in it moves: labels,
    // hotspots and bars over it are drawn over the renderer's kept picture of it.
    host.overlay->add<BackdropMark>();
    host.overlay->add<SceneAntialias>(host);
    host.overlay->add<ScenePixel>(host);
    host.overlay->add<ReferenceChrome>(handle<RainChapter>());
}

void RainChapter::build_heading(const std::string& target)
{
    bool in_room = target == ROOM_VIEW;
    std::string heading = heading_for(target);
    // Outside the room the heading starts further right to clear the back button, which spans x
    // 109 to 207 (109 + 98). The room has no back button and starts at 118.
    label(heading, in_room ? 118.0f : 238.0f, 49.0f, 548.0f, 30.0f);
    label(breadcrumb_for(target), in_room ? 119.0f : 238.0f, 94.0f, 590.0f, 16.0f, ChapterDesign::MUTED);
}

void RainChapter::build_guide()
{
    Label* guide_label = label(model.objective(), 874.0f, 48.0f, 316.0f, 17.0f, ChapterDesign::ACCENT);
    guide_label->set_meta("guide_anchor", true);
    guide = guide_label->handle<Label>();
    // Starts empty; speak() fills it in place.
    Label* feedback_label = label("", 874.0f, 93.0f, 316.0f, 18.0f);
    feedback_label->set_meta("guide_anchor", true);
    feedback = feedback_label->handle<Label>();
}

void RainChapter::build_back_button(const std::string& target)
{
    if (target == ROOM_VIEW)
        return;
    ActionButton* back_button = button("返回", 109.0f, 62.0f, 98.0f, [this] { back(); });
    back_button->treatment = "nav";
    back_button->set_tooltip_text("返回上一层");
    back_button->set_meta("cursor_caption", std::string("返回上一层"));
}

void RainChapter::build_bar(const std::string& name)
{
    // The ending has no bar, but show() still gives it the back button.
    if (name == "ending")
        return;
    bool in_room = name == ROOM_VIEW, in_notes = name == "notes";
    // Four places, 292 apart (74, 366, 658, 950); with a width of 258 that leaves gaps of 34.
    ActionButton* counter = button(in_room ? "柜台" : "返回柜台", 74.0f, BAR_Y, BAR_BUTTON_WIDTH,
                                   [this] { show(ROOM_VIEW); });
    counter->treatment = "nav";
    counter->selected = in_room;
    if (in_notes)
        button("回到刚才", 366.0f, BAR_Y, BAR_BUTTON_WIDTH, [this] { show(return_view); });
    else
        button("想一想", 366.0f, BAR_Y, BAR_BUTTON_WIDTH, [this] { show("notes"); });

    bool hints = host.preferences->interaction_hints;
    ActionButton* hints_button = button(hints ? "隐藏提示" : "显示提示", 658.0f, BAR_Y, BAR_BUTTON_WIDTH,
                                        [this] { toggle_hints(); });
    hints_button->treatment = "nav";
    hints_button->set_tooltip_text("切换物件提示，电脑可按 Tab");
    hint_button = hints_button->handle<ActionButton>();

    button("选项设置", 950.0f, BAR_Y, BAR_BUTTON_WIDTH, [this] {
        // Saved before the settings open, so a mute changed since the last save is kept.
        persist();
        stop();
        host.show_settings();
    });

    if (in_notes) {
        auto self = handle<RainChapter>();
        // This toggle does not go through button(), so it makes the same checks itself: the
        // controller still exists and no transition is running.
        host.toggle(host.overlay, "声音辅助", Rect2(757, 570, 240, BUTTON_HEIGHT), model.assist, [self](bool on) {
            RainChapter* c = self.get();
            if (!c || c->busy)
                return;
            c->model.assist = on;
            c->model.save();
            c->show("notes");
        });
    }
}

// ---- builders ---------------------------------------------------------------------------------------------

Label* RainChapter::label(const std::string& value, float x, float y, float width, float font_size, Color color)
{
    std::string text = replace_all(value, "·", "，");
    Label* made = host.label(host.overlay, text, Vec2(x, y), width, font_size, color);
    made->set_line_spacing(LABEL_LINE_SPACING);
    bool reading = std::find(READING_VIEWS.begin(), READING_VIEWS.end(), view) != READING_VIEWS.end();
    // `view` is already the new one here, since switch_view() ran before the builders. The
    // replaced text is logged, so the review reads as the screen did.
    if (reading && y >= READING_MIN_Y)
        rewind.read_text(view, text);
    return made;
}

ActionButton* RainChapter::button(const std::string& value, float x, float y, float w, Action action)
{
    auto self = handle<RainChapter>();
    ActionButton* made = host.button(host.overlay, value, Rect2(x, y, w, BUTTON_HEIGHT), [self, value, action] {
        RainChapter* c = self.get();
        if (!c || c->busy)
            return;
        // Logged before the action, because the action may show another view and track_action()
        // files the caption under the current `view`.
        c->track_action(value);
        if (action)
            action();
    });
    // A default; callers such as the bar set "nav" on the returned button afterwards.
    made->treatment = "text";
    made->set_font_size(BUTTON_FONT_SIZE);
    return made;
}

void RainChapter::track_action(const std::string& value)
{
    if (view == "notes")
        return;
    // Matched by the exact caption, so a renamed navigation button has to be renamed in UNTRACKED
    // as well or it will start to appear in the log.
    if (std::find(UNTRACKED.begin(), UNTRACKED.end(), value) != UNTRACKED.end())
        return;
    model.remember_event(view, value, "action");
}

ObjectHit* RainChapter::hot(const std::string& value, const std::vector<Vec2>& points, Action action,
                            const std::string& kind)
{
    auto hit = std::make_unique<ObjectHit>();
    Vec2 lo, hi;
    if (!points.empty()) {
        // Starting from the first point, not from zero, keeps the box from stretching to the
        // screen's corner.
        lo = hi = points.front();
        for (Vec2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    hit->set_rect(Rect2(lo, hi - lo));
    // The outline is kept relative to the box. Points (100, 50) and (140, 90) give a box at (100,
    // 50) of 40 by 40 and outline points (0, 0) and (40, 40).
    for (Vec2 p : points)
        hit->outline.push_back(p - lo);
    hit->caption = value;
    hit->set_text(value);
    hit->set_tooltip_text(value);
    hit->kind = kind;
    hit->discoverable = true;
    // A borrowed pointer: the host keeps the preferences and must outlive the hotspot's use of
    // them.
    hit->preferences = host.preferences.get();
    for (const auto& [caption, short_caption] : HINT_CAPTIONS)
        if (value == caption)
            hit->hint_caption = std::string(short_caption);
    ObjectContours::attach(*hit, view, value, model, host.resources());

    ObjectHit* added = host.overlay->add_child(std::move(hit));
    auto self = handle<RainChapter>();
    auto spot = added->handle<ObjectHit>();
    added->pressed.connect(*this, [self, spot, value, action] {
        RainChapter* c = self.get();
        ObjectHit* h = spot.get();
        if (!c || !h || c->busy)
            return;
        // The centre of the bounding box, not of the polygon, so for a slanted or hollow shape it
        // may lie outside the outline.
        Vec2 origin = h->to_viewport(h->local_rect().center());
        c->host.dispatch(
            [self, value, action] {
                // Checked again because the host decides when this part runs; by then the
                // controller may be gone or a transition may have started.
                RainChapter* inner = self.get();
                if (!inner || inner->busy)
                    return;
                inner->track_action(value);
                if (action)
                    action();
            },
            origin);
    });
    return added;
}

ObjectHit* RainChapter::rect_hot(const std::string& value, Rect2 rect, Action action, const std::string& kind)
{
    // Listed around the edge from the top left; another order would make the outline cross itself.
    std::vector<Vec2> corners = {rect.position, Vec2(rect.right(), rect.top()), rect.end(),
                                 Vec2(rect.left(), rect.bottom())};
    return hot(value, corners, std::move(action), kind);
}

void RainChapter::toggle_assist(bool value)
{
    model.assist = value;
    model.save();
    // Rebuilds the current view with the new setting and leaves the history alone. The message
    // follows because the rebuild clears the feedback.
    show(view);
    speak(value ? "声音会同时显示成可比较的文字，仍需要自己对照线索" : "声音辅助已关闭");
}

void RainChapter::open_source(const std::string& id, const std::string& target)
{
    if (id == "next_hint") {
        // Sets the state the target view will open with, before it is shown. An id that matches
        // none of these cases changes nothing and still leads to `target`.
        tag_back = true;
    } else if (id.rfind("photo_", 0) == 0) {
        if (id == "photo_back")
            photo_back = true;
        // Cuts the six characters of "photo_": "photo_back" becomes "back" and also turns the
        // photo over, while other photo ids leave its side as it is.
        photo_detail = id.substr(6);
    } else if (id == "melody") {
        selected_record = 1;
    } else if (id == "low" || id == "high" || id == "joined") {
        selected_record = 2;
    }
    // Has to come before show(), while `view` is still "notes" and return_view still names the
    // place the journal was opened from.
    remember_record_return(target);
    show(target);
}

void RainChapter::remember_record_return(const std::string& target)
{
    if (view != "notes" || target == return_view)
        return;
    // record_history() skips moves out of the journal, so the entry is made here. With the journal
    // opened from the box, a note that leads to the photo pushes "box", and Back from the photo
    // returns there.
    push_history(return_view);
}

void RainChapter::teach(const std::string& event)
{
    // The listener hears the event before the lessons act on it, so it sees events in the order
    // they were sent.
    if (lesson_listener)
        lesson_listener(event);
    Lessons::event(*this, event);
}

void RainChapter::mount_rewind() { host.overlay->add<RewindControls>(handle<RainChapter>()); }

void RainChapter::mount_tutorial(long long token)
{
    // The serial rejects a tutorial queued for an earlier page, the prefix one that would land on
    // a host page outside the chapter.
    if (token != host.page_serial || host.page.rfind(PAGE_PREFIX, 0) != 0)
        return;
    tutorial = host.overlay->add<PuzzleTutorial>(handle<RainChapter>())->handle<Control>();
}

} // namespace qm
