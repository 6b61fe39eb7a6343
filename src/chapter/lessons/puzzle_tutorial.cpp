// PuzzleTutorial: mounting, the card's rebuild and placement, skip, replay and review, the
// input shield and the overlay's drawing.
#include "chapter/lessons/puzzle_tutorial.h"

#include "chapter/chapter_copy.h"
#include "chapter/lessons/icon.h"
#include "chapter/rain_chapter.h"
#include "chapter/rewind_controls.h"
#include "engine/anim/tween.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/carry.h"
#include "ui/chapter_design.h"
#include "ui/game_host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace qm {

namespace {

constexpr const char* HELP_CAPTION = "重看操作引导";
constexpr const char* SKIP_CAPTION = "跳过引导";
constexpr const char* FIRST_COUNTER = "操作指引";
constexpr float HEADING_GAP = 12.0f; // heading to instruction
constexpr float ASIDE_GAP = 17.0f;   // instruction to side note
constexpr float FOOTER_GAP = 10.0f;  // last text to the review buttons
constexpr float REVIEW_HEIGHT = 44.0f;
constexpr float CARD_FOOT = 54.0f; // the footer row and the card's bottom margin
// The assembly card's lower edge. place_card() measures its height up from here, which ends it 16
// above the TRIAL_SPIN area that starts at y 566.
constexpr float ASSEMBLE_BOTTOM = 550.0f;
constexpr Color ARROW_DOT = Color::hex("#f5cf87");

// Extra open regions per lesson.
constexpr Rect2 PARCEL_SWITCH{896, 542, 308, 76};
constexpr Rect2 PARCEL_STEP_BUTTON{83, 544, 255, 72};
constexpr std::array<Rect2, 3> MELODY_OPEN = {{{224, 524, 439, 99}, {750, 538, 306, 79}, {751, 369, 296, 108}}};
constexpr Rect2 CLEAN_ONE_SEAM{795, 539, 308, 77};
constexpr Rect2 ASSEMBLE_BUTTONS{811, 555, 391, 73};
constexpr Rect2 SOUND_ASSIST{161, 181, 264, 54};
constexpr Rect2 STOP_BUTTON{188, 551, 210, 66};
constexpr Rect2 SLEEVES{845, 227, 300, 162};
constexpr Rect2 ROUTE_CONTROLS{70, 180, 272, 113};
// Areas the card must leave visible.
constexpr Rect2 PLATTER{243, 211, 355, 355};
constexpr Rect2 TRIAL_SPIN{196, 566, 426, 58};
constexpr Rect2 KEPT_MEMORY{746, 270, 430, 285};

// Both extents are tested before multiplying, since two rectangles apart on both axes give two
// negative numbers (-10 and -5) whose product would pass for an overlap of 50.
float overlap_area(const Rect2& a, const Rect2& b)
{
    float w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    float h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > 0 && h > 0 ? w * h : 0.0f;
}

bool is_wheel(MouseButton b)
{
    return b == MouseButton::WheelUp || b == MouseButton::WheelDown || b == MouseButton::WheelLeft ||
           b == MouseButton::WheelRight;
}

// Sorted, unique cut positions within [lo, hi].
std::vector<float> cuts(std::vector<float> values, float lo, float hi)
{
    // Edges beyond the range collapse onto its ends, and unique() then drops the repeats. A hole
    // from 100 to 300 within 0 to 1280 gives 0, 100, 300, 1280; one wholly outside adds no cut.
    for (float& v : values)
        v = std::clamp(v, lo, hi);
    values.push_back(lo);
    values.push_back(hi);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

PuzzleTutorial::PuzzleTutorial(Handle<RainChapter> chapter_) : chapter(chapter_)
{
    set_name("PuzzleTutorial");
    set_size({1280, 720});
    // The overlay spans the whole design area but takes no mouse input as a control. Holding input
    // back is the job of the hook set on EnterTree.
    set_mouse_filter(MouseFilter::Ignore);
}

PuzzleTutorial::~PuzzleTutorial() { end_life(); }

// ---- mounting -------------------------------------------------------------------------------

void PuzzleTutorial::notification(Notification what)
{
    if (what == Notification::EnterTree) {
        // The hook is added on every entry because every exit removes it, while the card is built
        // just once and kept across a re-entry.
        tree()->add_input_hook(*this, SHIELD_PRIORITY, [this](const InputEvent& e) { return shield(e); });
        if (!panel)
            mount();
    } else if (what == Notification::ExitTree && tree()) {
        tree()->remove_hooks_of(*this);
    }
}

void PuzzleTutorial::mount()
{
    RainChapter* c = chapter.get();
    // Comes before the chapter test and before refresh(), which does nothing without a panel.
    build_card();
    if (!c)
        return;
    lesson = Lessons::key(*c);
    // Must precede the test for worded buttons: if the puzzle is already ahead, the raised
    // progress is no longer 0 and this is not a first card.
    Lessons::reconcile(*c, lesson);
    words = !Lessons::stored(*c, Lessons::WORDS_KEY) && !lesson.empty() && Lessons::progress(*c, lesson) == 0;
    refresh();
    // refresh() sets active, so the key is stored only when the card really is up. Otherwise a
    // later mount can still show the worded first card.
    if (active && words) {
        Lessons::store(*c, Lessons::WORDS_KEY, 1);
        c->model.save();
    }
}

void PuzzleTutorial::build_card()
{
    RainChapter* c = chapter.get();
    std::shared_ptr<Font> font = c ? c->host.ui_font() : nullptr;

    panel = add<Control>();
    panel->set_name("LessonCard");
    // The card stops the mouse while its labels ignore it, so a click on the text lands on the
    // card and not on the scene below.
    panel->set_mouse_filter(MouseFilter::Stop);
    panel->set_rect(card_box);
    auto text_label = [&](float size, Color color) {
        Label* l = panel->add<Label>();
        if (font)
            l->set_font(font);
        l->set_font_size(size);
        l->set_color(color);
        l->set_line_spacing(LINE_SPACING);
        // Wrapping and sizing are switched off here because lay_out_card() breaks the text itself
        // and sets each label's size from the result.
        l->set_autowrap(false);
        l->set_grow_to_text(false);
        l->set_filter_mode(FilterMode::Linear);
        l->set_mouse_filter(MouseFilter::Ignore);
        return l;
    };
    heading = text_label(HEADING_SIZE, ChapterDesign::TEXT);
    heading->set_position({TEXT_INSET, HEADING_Y});
    copy = text_label(COPY_SIZE, ChapterDesign::TEXT);
    copy->set_position({TEXT_INSET, 88});
    aside = text_label(ASIDE_SIZE, ChapterDesign::MUTED);

    auto review_button = [&](const char* caption, int direction) {
        ActionButton* b = panel->add<ActionButton>();
        b->set_text(caption);
        b->treatment = "text";
        b->set_font_size(REVIEW_SIZE);
        b->pressed.connect(*this, [this, direction] { review(direction); });
        return b;
    };
    previous_step = review_button("上一步", -1);
    next_step = review_button("下一步", 1);

    // Both icons are children of the overlay, not of the panel, so the help button can stay up
    // when the card is hidden. It also puts their rectangles in overlay units, which allowed()
    // relies on.
    help = add<Icon>();
    help->set_rect(HELP_ICON);
    help->present(HELP_CAPTION, "manual", false);
    help->pressed.connect(*this, [this] { replay(); });
    close = add<Icon>();
    close->set_rect(SKIP_DRAWN);
    close->present(SKIP_CAPTION, "skip", false);
    close->pressed.connect(*this, [this] { dismiss(); });

    // Everything starts hidden, and refresh() shows what applies; without a chapter mount() stops
    // early and nothing appears.
    panel->hide();
    help->hide();
    close->hide();
}

// ---- the card ---------------------------------------------------------------------------------

bool PuzzleTutorial::on_chapter_page() const
{
    RainChapter* c = chapter.get();
    // rfind with position 0 can match only at the start, so this is a prefix test: "rain_" must
    // begin the page name, not merely occur in it.
    return c && c->host.page.rfind("rain_", 0) == 0;
}

bool PuzzleTutorial::reduced_motion() const
{
    RainChapter* c = chapter.get();
    return c && c->host.preferences && c->host.preferences->reduced_motion;
}

void PuzzleTutorial::refresh()
{
    RainChapter* c = chapter.get();
    if (!c || !panel || !is_inside_tree() || !on_chapter_page())
        return;
    // Fetched anew on each refresh, so that the scraping arrow follows the seams cleaned since the
    // last one.
    steps_ = Lessons::lessons(lesson, *c);
    int count = step_count();
    int index = Lessons::progress(*c, lesson);
    // Skipped lessons drop out through the count test, 99 being past the last step. The key is
    // compared again because the puzzle may have moved on since mounting.
    active = !lesson.empty() && index < count && Lessons::key(*c) == lesson;
    panel->set_visible(active);
    close->set_visible(active);
    // Tied to the lesson and not to active, so a finished or skipped lesson can still be replayed.
    help->set_visible(!lesson.empty());
    if (Control* guide = c->guide_card.get())
        guide->set_visible(!active);
    // Clearing the review here lets Lessons::event count actions again. last_index is left alone,
    // so the same step coming back without a replay neither slides in nor is logged a second time.
    if (!active) {
        current = LessonStep();
        holes.clear();
        shown_ = -1;
        review_index = -1;
        return;
    }

    int latest = std::min(index, count - 1);
    // A review can show only steps up to the current one: with progress 2 and review_index 0 the
    // first card is shown, while the stored progress stays 2.
    shown_ = review_index >= 0 ? std::min(review_index, latest) : index;
    current = steps_[static_cast<std::size_t>(shown_)];
    holes = current.boxes;
    float width = CARD_WIDTH;
    // The tool was put back during the scraping step. Stored progress stays at step 1; only the
    // text changes, and the tool's area is opened beside the record so it can be picked up.
    if (lesson == "clean" && shown_ == 1 && !c->cleaning) {
        current.copy = Lessons::CLEAN_WITHOUT_TOOL;
        holes.push_back(TOOL);
    } else if (lesson == "assemble") {
        width = ASSEMBLE_WIDTH;
        const Lessons::ShortCard& short_card = Lessons::ASSEMBLE_SHORT[static_cast<std::size_t>(shown_)];
        current.copy = short_card.copy;
        current.aside = short_card.aside;
    } else if (lesson == "archive") {
        width = ARCHIVE_WIDTH;
    } else if (lesson == "steps") {
        width = STEPS_WIDTH;
    }

    // place_card() updates last_index further down, so one appearance of a step is logged once,
    // however often refresh() runs while it shows.
    bool changed = shown_ != last_index;
    if (changed)
        log_card();
    // Sets card_box.size, which place_card() reads below, so the order of the two calls matters.
    lay_out_card(width);
    previous_step->set_disabled(shown_ == 0);
    next_step->set_disabled(shown_ >= latest);

    // Only the first step has the worded button, and its rectangle changes with it, because the
    // words and the symbol use different areas.
    bool worded_skip = words && index == 0;
    close->present(SKIP_CAPTION, "skip", worded_skip);
    close->set_rect(worded_skip ? SKIP_WORDED : SKIP_DRAWN);
    place_card(changed);
}

void PuzzleTutorial::log_card()
{
    RainChapter* c = chapter.get();
    std::string text = current.title + "\n" + current.copy;
    if (!current.aside.empty())
        text += "\n" + current.aside;
    // A reviewed card was remembered when it first came up, so only the text reading below
    // repeats.
    if (review_index < 0)
        c->model.remember_event(c->view, text, "hint");
    c->rewind.read_text(c->view, text);
}

void PuzzleTutorial::lay_out_card(float width)
{
    float text_width = width - 2 * TEXT_INSET;
    // Places one label and returns its lower edge, from which the next one is set. The text is
    // wrapped first because its height depends on the line breaks; without a font it goes in
    // unwrapped.
    auto set = [&](Label* l, const std::string& value, int size, float y) {
        const Font* font = l->font().get();
        l->set_text(font ? ChapterCopy::wrap(value, *font, size, text_width) : value);
        l->set_position({TEXT_INSET, y});
        l->set_size({text_width, l->text_height()});
        return y + l->text_height();
    };
    float bottom = set(heading, current.title, static_cast<int>(HEADING_SIZE), HEADING_Y);
    bottom = set(copy, current.copy, static_cast<int>(COPY_SIZE), bottom + HEADING_GAP);
    // An empty side note is hidden and takes neither height nor gap.
    aside->set_visible(!current.aside.empty());
    if (!current.aside.empty())
        bottom = set(aside, current.aside, static_cast<int>(ASIDE_SIZE), bottom + ASIDE_GAP);
    float footer = bottom + FOOTER_GAP;
    // The two buttons meet at the middle with 16 left at either side: a width of 300 gives 16 to
    // 150 and 150 to 284.
    float half = (width - 32) / 2;
    previous_step->set_rect(Rect2(16, footer, half, REVIEW_HEIGHT));
    next_step->set_rect(Rect2(width / 2, footer, half, REVIEW_HEIGHT));
    card_box.size = Vec2(width, footer + CARD_FOOT);
}

// These areas only steer where the card goes; they open nothing to input, which is up to
// lesson_regions(). The step's own holes are not repeated here, since choose_card_position()
// receives them separately.
std::vector<Rect2> PuzzleTutorial::avoid_areas() const
{
    if (lesson == "assemble")
        return {PLATTER, TRIAL_SPIN};
    if (lesson == "archive")
        return {KEPT_MEMORY};
    // The listening lessons keep their sound-assist switch open for a player who reads the
    // recordings rather than hears them, so the card leaves it in sight, and the controls
    // beside it the lesson keeps open where a place clear of them exists: the stop button
    // by the first record, the sleeves by the second (whose stop button the card may touch
    // at its top edge), the route's replay.
    if (lesson == "listen")
        return {SOUND_ASSIST, STOP_BUTTON};
    if (lesson == "sync")
        return {SOUND_ASSIST, SLEEVES};
    if (lesson == "steps")
        return {ROUTE_CONTROLS};
    return {};
}

void PuzzleTutorial::place_card(bool index_changed)
{
    Vec2 size = card_box.size;
    // The assembly card keeps to the left margin and grows upward: at a height of 200 its top is
    // at 350, and a very tall card stops at TOP_LIMIT.
    Vec2 place = lesson == "assemble" ? Vec2(MARGIN, std::max(TOP_LIMIT, ASSEMBLE_BOTTOM - size.y))
                                      : choose_card_position(holes, size, avoid_areas());
    card_box = Rect2(place, size);
    panel->set_size(size);
    if (!index_changed) {
        // While the slide runs its tween owns the position, and setting it here would make the
        // card jump during a refresh of the same step.
        if (!(slide_ && slide_->is_running()))
            panel->set_position(place);
        return;
    }
    // Marks the step as presented, under reduced motion too. Resetting age starts the arrow's
    // moving dot from the tail again.
    last_index = shown_;
    age = 0.0;
    // The previous slide has to stop first, or two tweens would write the panel's position.
    if (Tween* old = slide_.get())
        old->kill();
    slide_.reset();
    if (reduced_motion()) {
        panel->set_position(place);
        return;
    }
    // Set at once, so the card is not seen at its final place before the tween's first step.
    panel->set_position(place + Vec2(SLIDE_FROM, 0));
    Tween& slide = create_tween();
    slide_ = slide.handle<Tween>();
    // The tween callback keeps a handle and checks it, since the panel may be gone while the tween
    // still runs.
    Handle<Control> card = panel->handle<Control>();
    slide
        .tween_method<Vec2>(
            *this,
            [card](Vec2 at) {
                if (Control* p = card.get())
                    p->set_position(at);
            },
            place + Vec2(SLIDE_FROM, 0), place, SLIDE_S)
        .with(Transition::Cubic, Ease::Out);
}

Vec2 PuzzleTutorial::choose_card_position(const std::vector<Rect2>& active_areas, Vec2 card_size,
                                          const std::vector<Rect2>& avoid_areas)
{
    float w = card_size.x, h = card_size.y;
    // Four heights (top, middle, bottom, and a foot at 566) at two sides give eight candidates. A
    // card too tall for one of them falls back to TOP_LIMIT.
    const std::array<float, 4> tops = {TOP_LIMIT, std::max(TOP_LIMIT, (BOTTOM_LIMIT - h) / 2),
                                       std::max(TOP_LIMIT, BOTTOM_LIMIT - h), std::max(TOP_LIMIT, 566.0f - h)};
    const std::array<float, 2> lefts = {MARGIN, 1280.0f - w - MARGIN};
    Vec2 best;
    float best_score = 0;
    bool first = true;
    for (float left : lefts) {
        for (float top : tops) {
            Rect2 candidate(left, top, w, h);
            float covered = 0;
            for (const Rect2& area : active_areas)
                covered += overlap_area(candidate, area);
            for (const Rect2& area : avoid_areas)
                covered += overlap_area(candidate, area);
            // Covered area outweighs height by far: 2 square units covered at the top cost 2000, a
            // clear place 300 lower costs 300. A tie keeps the earlier candidate, so the left side
            // wins over the right.
            float score = 1000.0f * covered + std::fabs(top - TOP_LIMIT);
            if (first || score < best_score) {
                best = candidate.position;
                best_score = score;
                first = false;
            }
        }
    }
    return best;
}

// ---- skip, replay, review ------------------------------------------------------------------------

void PuzzleTutorial::dismiss()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    // During a review the first dismissal only returns to the current step; it takes another to
    // skip the lesson.
    if (review_index >= 0) {
        review_index = -1;
        refresh();
        return;
    }
    if (lesson.empty())
        return;
    Lessons::store(*c, lesson, Lessons::SKIPPED);
    c->model.save();
    // Forgetting the open presses lets their releases through, because judge_release() treats an
    // unrecorded press as allowed.
    dragging = false;
    mouse_presses_.clear();
    finger_presses_.clear();
    refresh();
}

void PuzzleTutorial::replay()
{
    RainChapter* c = chapter.get();
    if (!c || lesson.empty())
        return;
    review_index = -1;
    // With the tool in hand its pickup is already done, so the cleaning lesson restarts at the
    // scraping step.
    Lessons::store(*c, lesson, lesson == "clean" && c->cleaning ? 1 : 0);
    // Only the parcel lesson is raised to the puzzle again, so its replay begins at parcel_step
    // and not at a cord already dealt with.
    if (lesson == "parcel")
        Lessons::reconcile(*c, lesson);
    c->model.save();
    words = false;
    // No shown step equals -1, so refresh() treats the card as new: it slides in and is logged
    // even when the step is the one shown before.
    last_index = -1;
    refresh();
}

void PuzzleTutorial::review(int direction)
{
    RainChapter* c = chapter.get();
    if (!c || !active)
        return;
    int latest = std::min(Lessons::progress(*c, lesson), step_count() - 1);
    int from = review_index >= 0 ? review_index : latest;
    int next = std::clamp(from + direction, 0, latest);
    // Reaching the current step ends the review instead of storing its index. With progress 2,
    // "previous" gives review_index 1, and "next" from there gives 2, hence -1, which reopens the
    // holes.
    review_index = next >= latest ? -1 : next;
    refresh();
}

// ---- open regions ------------------------------------------------------------------------------

std::vector<Rect2> PuzzleTutorial::lesson_regions() const
{
    // Regions that stay usable throughout a lesson, whatever its step. They are not lit:
    // draw_dimming() cuts out the holes only.
    RainChapter* c = chapter.get();
    std::vector<Rect2> open;
    if (lesson == "parcel") {
        open.push_back(PARCEL_SWITCH);
        if (c && c->step_controls)
            open.push_back(PARCEL_STEP_BUTTON);
    } else if (lesson == "melody") {
        open.insert(open.end(), MELODY_OPEN.begin(), MELODY_OPEN.end());
    } else if (lesson == "clean") {
        open.push_back(CLEAN_ONE_SEAM);
    } else if (lesson == "assemble") {
        open.push_back(ASSEMBLE_BUTTONS);
    } else if (lesson == "listen" || lesson == "sync") {
        open.push_back(SOUND_ASSIST);
        open.push_back(STOP_BUTTON);
        if (lesson == "sync")
            open.push_back(SLEEVES);
    } else if (lesson == "steps") {
        open.push_back(ROUTE_CONTROLS);
    }
    return open;
}

bool PuzzleTutorial::allowed(Vec2 point) const
{
    // The order carries the rule: the toolbar, card buttons, bottom bar, back button and icons
    // answer even during a review, while the holes and lesson regions are tested after it and stay
    // shut.
    if (UNDO_TOOLBAR.contains(point))
        return true;
    // These buttons are children of the panel, so its position is added to theirs, and the test
    // follows the card while it slides.
    for (const ActionButton* b : {previous_step, next_step})
        if (b && b->is_visible_in_tree() && Rect2(panel->position() + b->position(), b->size()).contains(point))
            return true;
    if (point.y >= BOTTOM_BAR_Y || BACK_BUTTON.contains(point))
        return true;
    for (const Icon* icon : {help, close})
        if (icon && icon->is_visible_in_tree() && icon->rect().contains(point))
            return true;
    if (review_index >= 0)
        return false;
    for (const Rect2& hole : holes)
        if (hole.contains(point))
            return true;
    for (const Rect2& region : lesson_regions())
        if (region.contains(point))
            return true;
    return false;
}

// ---- the shield ------------------------------------------------------------------------------------

Vec2 PuzzleTutorial::design_point(Vec2 viewport_point) const { return to_local(viewport_point); }

bool PuzzleTutorial::holds_back() const
{
    RainChapter* c = chapter.get();
    // When any of these fails the overlay blocks nothing, so input reaches the chapter as though
    // no lesson were mounted.
    if (!c || !active || !is_inside_tree() || !is_visible_in_tree() || !on_chapter_page())
        return false;
    if (c->review_active || c->busy)
        return false;
    // The page transition swallows pointers itself; keys then belong to the host.
    if (Control* root = c->host.root; root && root->parent())
        for (const auto& layer : root->parent()->children())
            if (auto* carry = dynamic_cast<const Carry*>(layer.get()); carry && carry->busy)
                return false;
    return true;
}

bool PuzzleTutorial::shield(const InputEvent& event)
{
    bool hold = holds_back();
    if (event.kind == InputKind::Key)
        return hold && key_shield(event);
    if (!event.is_pointer())
        return false;
    // Pointers are judged even while nothing is held back, so a press that began before the
    // card showed keeps its release.
    bool consumed = pointer_shield(event);
    return hold && consumed;
}

bool PuzzleTutorial::key_shield(const InputEvent& e)
{
    if (e.ctrl && (e.key == Key::Z || e.key == Key::Y))
        return false; // undo and redo (Ctrl+Y, Ctrl+Shift+Z) always pass
    // Key releases pass, so a control that received a press before the card came up also gets its
    // release.
    if (!e.pressed)
        return false;
    if (e.is_cancel()) {
        // Asked before dismiss(), which hides controls, so the answer is about the focus as the
        // key found it. Cancel dismisses either way, but goes on to the toolbar when that holds
        // the focus.
        bool toolbar = toolbar_has_focus();
        dismiss();
        return !toolbar;
    }
    // Handled before the toolbar test, so Tab also leads from the toolbar into the card's own
    // ring.
    if (e.key == Key::Tab) {
        cycle_focus(e.shift);
        return true;
    }
    if (toolbar_has_focus())
        return false;
    // Accept has to reach the focused button to press it; other keys are held back there, because
    // focus_is_open() refuses the overlay's own controls.
    if (e.is_accept() && card_button_has_focus())
        return false;
    // Keys are held back outside the holes like presses: a control focused inside an open
    // region (the lever of the speed step) still takes its keys.
    return !focus_is_open();
}

bool PuzzleTutorial::focus_is_open() const
{
    Control* focus = tree() ? tree()->focus_owner() : nullptr;
    if (!focus || is_ancestor_of(focus) || !focus->is_visible_in_tree())
        return false;
    // A control is judged by its centre, so one that only reaches into a hole with its edge does
    // not count as open.
    return allowed(design_point(focus->to_viewport(focus->local_rect().center())));
}

bool PuzzleTutorial::judge_press(Press& press, Vec2 point)
{
    // The verdict is kept with the press, because by the time of the release the card may have
    // moved, appeared or gone.
    press.allowed = !holds_back() || allowed(point);
    return !press.allowed;
}

bool PuzzleTutorial::judge_release(std::map<int, Press>& presses, int id, Vec2 point)
{
    auto it = presses.find(id);
    // A release is swallowed only when input is held back, its press was refused and the point is
    // closed. A control that got the press thus gets the release too, wherever it ends.
    bool press_allowed = it == presses.end() || it->second.allowed;
    if (it != presses.end())
        presses.erase(it);
    bool pass = !holds_back() || press_allowed || allowed(point);
    return !pass;
}

bool PuzzleTutorial::pointer_shield(const InputEvent& e)
{
    Vec2 p = design_point(e.position);
    switch (e.kind) {
    case InputKind::MouseMotion:
    case InputKind::ScreenDrag: return false; // a drag begun in the open may end anywhere
    case InputKind::ScreenTouch: {
        bool consumed = false;
        if (e.pressed) {
            // One record per finger, so a refused touch does not decide the release of another.
            Press& press = finger_presses_[e.finger];
            consumed = judge_press(press, p);
            dragging = press.allowed;
        } else {
            consumed = judge_release(finger_presses_, e.finger, p);
            dragging = false;
        }
        // Kept for the mouse events that follow from this touch, which return below before they
        // can leave a record in mouse_presses_.
        touch_passed_ = !consumed;
        return consumed;
    }
    case InputKind::MouseButton: break;
    case InputKind::Key: return false;
    }
    // The mouse events a touch makes share the touch's judgement.
    if (e.from_touch)
        return !touch_passed_;
    // A wheel step has no release to pair with, so it is judged on the spot and leaves no record.
    if (is_wheel(e.button))
        return holds_back() && !allowed(p);
    int id = static_cast<int>(e.button);
    if (e.pressed) {
        Press& press = mouse_presses_[id];
        bool consumed = judge_press(press, p);
        // Only the left button sets or clears dragging; the others are still judged and recorded.
        if (e.button == MouseButton::Left)
            dragging = press.allowed;
        return consumed;
    }
    bool consumed = judge_release(mouse_presses_, id, p);
    if (e.button == MouseButton::Left)
        dragging = false;
    return consumed;
}

std::vector<Control*> PuzzleTutorial::focus_ring() const
{
    std::vector<Control*> ring;
    // This is the Tab order. Hidden and disabled buttons are left out, such as "previous" on the
    // first step.
    for (Button* b : std::initializer_list<Button*>{previous_step, next_step, help, close})
        if (b && b->is_visible_in_tree() && !b->is_disabled())
            ring.push_back(b);
    return ring;
}

void PuzzleTutorial::cycle_focus(bool backwards)
{
    std::vector<Control*> ring = focus_ring();
    if (ring.empty() || !tree())
        return;
    auto at = std::find(ring.begin(), ring.end(), tree()->focus_owner());
    std::size_t n = ring.size();
    std::size_t next;
    if (at == ring.end())
        next = backwards ? n - 1 : 0;
    else
        next = (static_cast<std::size_t>(at - ring.begin()) + (backwards ? n - 1 : 1)) % n;
    tree()->set_focus(ring[next]);
}

bool PuzzleTutorial::toolbar_has_focus() const
{
    // Walks up through the parents, so any control nested inside the toolbar counts.
    for (Control* c = tree() ? tree()->focus_owner() : nullptr; c; c = c->parent())
        if (dynamic_cast<RewindControls*>(c))
            return true;
    return false;
}

bool PuzzleTutorial::card_button_has_focus() const
{
    Control* focus = tree() ? tree()->focus_owner() : nullptr;
    return focus && (focus == previous_step || focus == next_step || focus == help || focus == close);
}

// ---- every frame ---------------------------------------------------------------------------------------

void PuzzleTutorial::process(double dt) { age += dt; }

Rect2 PuzzleTutorial::visible_area() const
{
    RainChapter* c = chapter.get();
    return c ? c->host.content_bounds : Rect2(0, 0, 1280, 720);
}

void PuzzleTutorial::draw(Canvas& canvas)
{
    if (!active || !on_chapter_page())
        return;
    // The card is painted last, so the dimming, brackets and arrow cannot cover it.
    draw_dimming(canvas);
    draw_brackets(canvas);
    draw_arrow(canvas);
    draw_card(canvas);
}

void PuzzleTutorial::draw_dimming(Canvas& canvas) const
{
    // Cells cut by every hole's edges; a cell whose centre lies in no hole is dimmed, and
    // a row's neighbouring dimmed cells go out as one rectangle.
    Rect2 area = visible_area();
    std::vector<float> xs, ys;
    for (const Rect2& h : holes) {
        xs.insert(xs.end(), {h.left(), h.right()});
        ys.insert(ys.end(), {h.top(), h.bottom()});
    }
    xs = cuts(std::move(xs), area.left(), area.right());
    ys = cuts(std::move(ys), area.top(), area.bottom());
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        float run_from = 0;
        bool running = false;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            // Each hole edge is a cut, so a cell lies wholly inside or wholly outside a hole and
            // its centre speaks for all of it. One hole in the middle gives nine cells and four
            // rectangles; overlapping holes need no special case.
            Vec2 centre((xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2);
            bool lit = std::any_of(holes.begin(), holes.end(), [&](const Rect2& h) { return h.contains(centre); });
            if (!lit && !running) {
                run_from = xs[i];
                running = true;
            }
            bool last = i + 2 == xs.size();
            if (running && (lit || last)) {
                // A run ends at the left edge of a lit cell, or at the right edge of the row's
                // last cell if that one is dark too.
                float run_to = lit ? xs[i] : xs[i + 1];
                canvas.draw_rect(Rect2(run_from, ys[j], run_to - run_from, ys[j + 1] - ys[j]), DIM);
                running = false;
            }
        }
    }
}

void PuzzleTutorial::draw_brackets(Canvas& canvas) const
{
    for (const Rect2& h : holes) {
        // Each corner is paired with the signs that point into the hole, so one arm formula serves
        // the four of them.
        const std::array<std::pair<Vec2, Vec2>, 4> corners = {{
            {h.position, Vec2(1, 1)},
            {Vec2(h.right(), h.top()), Vec2(-1, 1)},
            {h.end(), Vec2(-1, -1)},
            {Vec2(h.left(), h.bottom()), Vec2(1, -1)},
        }};
        for (const auto& [corner, inward] : corners) {
            std::array<Vec2, 3> arm = {corner + Vec2(inward.x * BRACKET_ARM, 0), corner,
                                       corner + Vec2(0, inward.y * BRACKET_ARM)};
            canvas.draw_polyline(arm, ChapterDesign::ACCENT, 2.0f, true);
        }
    }
}

void PuzzleTutorial::draw_card(Canvas& canvas) const
{
    // Read from the panel and not from card_box, so the painted card moves with its labels during
    // the slide.
    Rect2 box(panel->position(), panel->size());
    float w = box.w(), h = box.h();
    Vec2 o = box.position;
    const std::array<Vec2, 5> outline = {o, o + Vec2(w - CUT, 0), o + Vec2(w, CUT), o + Vec2(w, h), o + Vec2(0, h)};
    canvas.draw_polygon(outline, ChapterDesign::INK.with_alpha(0.97f));
    // The first point is repeated at the end, because a polyline does not close itself.
    std::array<Vec2, 6> edge = {o + Vec2(0, h), o, o + Vec2(w - CUT, 0), o + Vec2(w, CUT), o + Vec2(w, h),
                                o + Vec2(0, h)};
    canvas.draw_polyline(edge, ChapterDesign::RULE.with_alpha(0.55f), 1.0f, true);
    // The top row: the step's symbol, the counter, and the accent rule running to the cut.
    draw_symbol(canvas, o + Vec2(TEXT_INSET + 10, 25));
    std::string counter_text = counter();
    float rule_from = o.x + TEXT_INSET + 30;
    if (std::shared_ptr<Font> font = panel->default_font(); font && font->is_valid()) {
        canvas.draw_text(*font, COUNTER_SIZE, o + Vec2(TEXT_INSET + 30, 30), counter_text, ChapterDesign::MUTED);
        // The rule starts 12 after the measured counter. Without a usable font there is no
        // counter, and the rule begins in its place.
        rule_from += font->measure(counter_text, COUNTER_SIZE) + 12;
    }
    canvas.draw_line(Vec2(rule_from, o.y + 25), Vec2(o.x + w - CUT - 10, o.y + 25), ChapterDesign::ACCENT.faded(0.7f),
                     1.5f, true);
    canvas.draw_line(o, o + Vec2(w - CUT, 0), ChapterDesign::ACCENT, 2.0f, true);
}

std::string PuzzleTutorial::counter() const
{
    // The first worded card has a heading here instead of numbers; otherwise the index is shown
    // from 1, so step index 1 of 3 reads "2 / 3".
    if (words && shown_ == 0)
        return FIRST_COUNTER;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d / %d", shown_ + 1, step_count());
    return buffer;
}

void PuzzleTutorial::draw_symbol(Canvas& canvas, Vec2 c) const
{
    constexpr float PI = std::numbers::pi_v<float>;
    const Color color = ChapterDesign::ACCENT;
    const std::string& icon = current.icon;
    if (icon == "tap" || icon == "inspect") {
        float r = icon == "inspect" ? 6.0f : 7.0f;
        // For "inspect" the circle is smaller and shifted up and left, leaving room for the
        // handle.
        Vec2 at = icon == "inspect" ? c + Vec2(-2, -2) : c;
        canvas.draw_circle_outline(at, r, color, 1.8f, true);
        canvas.draw_circle(at, 2.2f, color);
        if (icon == "inspect")
            canvas.draw_line(at + Vec2(4.6f, 4.6f), at + Vec2(10, 10), color, 2.2f, true);
    } else if (icon == "rotate" || icon == "flip" || icon == "undo") {
        // A turning arrow: most of a circle, its head at the end of the turn.
        float from = icon == "undo" ? PI * 1.9f : -PI * 0.6f;
        float to = icon == "undo" ? PI * 0.55f : PI * 0.95f;
        canvas.draw_arc(c, 7.0f, from, to, 16, color, 1.8f, true);
        Vec2 tip = c + Vec2::from_angle(to) * 7.0f;
        Vec2 along = Vec2::from_angle(to + (icon == "undo" ? -PI / 2 : PI / 2));
        Vec2 side = Vec2::from_angle(to);
        std::array<Vec2, 3> head = {tip + side * 3.5f - along * 3.0f, tip + along * 2.5f,
                                    tip - side * 3.5f - along * 3.0f};
        canvas.draw_polygon(head, color);
    } else if (icon == "listen") {
        const std::array<float, 5> heights = {5, 10, 14, 9, 6};
        for (std::size_t i = 0; i < heights.size(); ++i) {
            // Five bars 4 apart run from -8 to 8, which centres the group on c.
            float x = c.x - 8 + 4.0f * static_cast<float>(i);
            canvas.draw_line(Vec2(x, c.y - heights[i] / 2), Vec2(x, c.y + heights[i] / 2), color, 2.0f, true);
        }
    } else {
        // The remaining icons, "down" and "up" among them, share this right-pointing arrow; the
        // actual direction is shown by draw_arrow() over the scene.
        canvas.draw_line(c + Vec2(-8, 0), c + Vec2(6, 0), color, 2.0f, true);
        std::array<Vec2, 3> head = {c + Vec2(2, -5), c + Vec2(8, 0), c + Vec2(2, 5)};
        canvas.draw_polyline(head, color, 2.0f, true);
    }
}

void PuzzleTutorial::draw_arrow(Canvas& canvas) const
{
    Vec2 from, to;
    // The scraping step brings its own ends. The drag icons are laid over the first hole, 40
    // percent before its centre and 60 after: "right" runs from 18 left to 27 right of it. Other
    // icons get no arrow.
    if (current.has_arrow) {
        from = current.arrow_from;
        to = current.arrow_to;
    } else if (!holes.empty() && (current.icon == "right" || current.icon == "down" || current.icon == "up")) {
        Vec2 d = current.icon == "right" ? Vec2(45, 0) : current.icon == "down" ? Vec2(0, 40) : Vec2(0, -34);
        Vec2 c = holes.front().center();
        from = c - d * 0.4f;
        to = c + d * 0.6f;
    } else {
        return;
    }
    Vec2 dir = (to - from).normalized();
    Vec2 side(-dir.y, dir.x);
    std::array<Vec2, 3> head = {to - dir * 11 + side * 7, to, to - dir * 11 - side * 7};
    const Color shadow = DIM.with_alpha(0.65f);
    // The wide dark strokes come first, so the accent strokes on top keep a dark edge against the
    // picture. The shaft stops 2 short of the tip, so its end does not poke out of the head.
    canvas.draw_line(from, to - dir * 2, shadow, 6.0f, true);
    canvas.draw_polyline(head, shadow, 6.0f, true);
    canvas.draw_line(from, to - dir * 2, ChapterDesign::ACCENT, 2.5f, true);
    canvas.draw_polyline(head, ChapterDesign::ACCENT, 2.5f, true);
    if (reduced_motion())
        return;
    // The fraction of the runs made so far is the dot's place along the arrow: at half a run per
    // second, for instance, age 3 gives 1.5 and so the middle. Reduced motion has returned by now,
    // leaving a still arrow.
    double run = std::fmod(age * ARROW_RUNS_PER_S, 1.0);
    Vec2 dot = Vec2::lerp(from, to, static_cast<float>(run));
    canvas.draw_circle(dot, 5.0f, shadow);
    canvas.draw_circle(dot, 3.5f, ARROW_DOT);
}

} // namespace qm
