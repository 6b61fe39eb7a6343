// RewindControls: the toolbar's buttons, its per-frame work, its keys and the review.
#include "chapter/rewind_controls.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/memory_climax.h"
#include "chapter/screens/plain_button.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_box.h"
#include "engine/scene/style_box.h"
#include "services/game_data.h"
#include "ui/carry.h"
#include "ui/chapter_design.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cstdio>

namespace qm {

namespace {

constexpr Color BAR_COLOR = ChapterDesign::INK.with_alpha(0.9f);
constexpr Color BAR_EDGE = ChapterDesign::RULE.with_alpha(0.55f);
constexpr Color SHADE = Color(0, 0, 0, RewindControls::SHADE_ALPHA);
constexpr Color SCROLL_TRACK = ChapterDesign::RULE.with_alpha(0.35f);
constexpr Color SCROLL_GRABBER = ChapterDesign::MUTED.with_alpha(0.8f);
constexpr float DIVIDER_INSET = 12.0f; // design units above and below a divider of the bar

// The review's cover: it shades every visible unit (the content bounds, wider than the
// design on a wide window) and stops the pointer there.
class ReviewCover : public Control {
public:
    // Starts at the design size; `open_review` and then `process` replace it with the host's
    // content bounds, so it follows a resized window.
    Rect2 cover{0, 0, 1280, 720};

    ReviewCover()
    {
        set_name("RewindReview");
        set_size({1280, 720});
        set_mouse_filter(MouseFilter::Stop);
    }
    // Hit testing uses `cover` instead of the control's own 1280 by 720 size; otherwise presses in
    // the margins of a wide window would reach what lies beneath.
    bool has_point(Vec2 local) const override { return cover.contains(local); }
    bool gui_input(const InputEvent& event, Vec2) override
    {
        // Every pointer event stops here; the wheel too, so nothing under it scrolls.
        return event.kind == InputKind::MouseButton || event.kind == InputKind::MouseMotion;
    }
    void draw(Canvas& canvas) override
    {
        canvas.draw_rect(cover, SHADE);
        // A rule between the reading and its buttons.
        const Rect2 text = RewindControls::READING;
        // The rule lies at y 571 - 11 = 560, ten units below the reading area's end at 550.
        canvas.draw_rect(Rect2(text.x(), RewindControls::PREVIOUS.y() - 11, text.w(), 1), BAR_EDGE);
    }
};

} // namespace

RewindControls::RewindControls(Handle<RainChapter> chapter_) : chapter(chapter_)
{
    set_name("RewindControls");
    set_size({1280, 720});
    set_z_index(Z);
    // The canvas-wide layer lets the pointer through; only its buttons take presses.
    set_mouse_filter(MouseFilter::Ignore);
}

RewindControls::~RewindControls()
{
    // When the bar goes while the review is open, `close_review` does not run, so the chapter's
    // flag is cleared here; left set, it would mark a review that no longer exists.
    if (RainChapter* c = chapter.get(); c && review_open())
        c->review_active = false;
    end_life();
}

void RewindControls::notification(Notification what)
{
    // `built_` keeps a second entry into the tree from adding another set of buttons and another
    // key hook.
    if (what != Notification::EnterTree || built_)
        return;
    built_ = true;
    RainChapter* c = chapter.get();
    // The font must be chosen before `build_buttons`, because `flat_button` hands it to each
    // button it makes. The host's font comes first and the shared one stands in when there is no
    // chapter or host font.
    font_ = c && c->host.ui_font() ? c->host.ui_font() : GameData::ui_font();
    build_buttons();
    if (tree())
        tree()->add_input_hook(*this, KEY_HOOK_PRIORITY, [this](const InputEvent& e) { return handle_key(e); });
    // Sets the enabled states at once, without waiting for the first `process`.
    update_states();
}

Button* RewindControls::flat_button(Control& parent, const std::string& caption, Rect2 box, float font_size)
{
    // The new button belongs to `parent`: the bar for the toolbar, the shade for the review. The
    // returned pointer is only borrowed, so callers keep a handle for later use.
    auto* made = parent.add<PlainButton>(caption, font_);
    made->set_name(caption);
    made->set_rect(box);
    made->set_font_size(font_size);
    made->set_meta("cursor_caption", caption);
    return made;
}

void RewindControls::build_buttons()
{
    // The callbacks capture handles, not `this`, so each one can find out that the bar is gone and
    // do nothing.
    auto self = handle<RewindControls>();
    Button* undo_made = flat_button(*this, "撤销", UNDO, FONT_SIZE);
    undo_made->set_tooltip_text(UNDO_TIP);
    Button* redo_made = flat_button(*this, "重做", REDO, FONT_SIZE);
    redo_made->set_tooltip_text(REDO_TIP);
    Button* review_made = flat_button(*this, "上一步回顾", REVIEW, FONT_SIZE);
    undo_button = undo_made->handle<Button>();
    redo_button = redo_made->handle<Button>();
    review_button = review_made->handle<Button>();

    // The two moves pass through the host's door, like every press on a chapter view.
    auto through_door = [self](Button* button, bool forward) {
        Handle<Button> pressed_button = button->handle<Button>();
        button->pressed.connect(*button, [self, pressed_button, forward] {
            RewindControls* bar = self.get();
            Button* b = pressed_button.get();
            RainChapter* c = bar ? bar->chapter.get() : nullptr;
            if (!c || !b)
                return;
            // The button's centre in viewport coordinates goes along with the action as its point
            // of origin.
            Vec2 origin = b->to_viewport(b->local_rect().center());
            c->host.dispatch(
                [self, forward] {
                    // The bar is looked up again inside the action, so it relies on no pointer
                    // from the press, whether the host runs it at once or later.
                    if (RewindControls* inner = self.get())
                        forward ? inner->redo() : inner->undo();
                },
                origin);
        });
    };
    through_door(undo_made, false);
    through_door(redo_made, true);
    // The review opens directly, without the host's `dispatch`.
    review_made->pressed.connect(*review_made, [self] {
        if (RewindControls* bar = self.get())
            bar->open_review();
    });
}

bool RewindControls::on_screen() const
{
    // `rfind` with position 0 can only match at the start, so this is a prefix test: "rain_x"
    // passes and "x_rain_" does not.
    RainChapter* c = chapter.get();
    return c && is_inside_tree() && is_visible_in_tree() && !is_queued_for_free() &&
           c->host.page.rfind("rain_", 0) == 0;
}

// ---- moves --------------------------------------------------------------------------------------

bool RewindControls::undo()
{
    // The review is refused here as well as in `handle_key`, so a button press or a direct call
    // cannot move the game under it. The last argument picks the direction: false goes back, true
    // forward.
    RainChapter* c = chapter.get();
    return c && !review_open() && c->rewind.move(*c, false);
}

bool RewindControls::redo()
{
    RainChapter* c = chapter.get();
    return c && !review_open() && c->rewind.move(*c, true);
}

// ---- every frame ----------------------------------------------------------------------------------

void RewindControls::process(double)
{
    RainChapter* c = chapter.get();
    if (!c || is_queued_for_free())
        return;
    // A step is taken once the press (of a mouse or a finger) that made it is let go, so a
    // drag held over many frames makes one step.
    if (!(tree() && tree()->is_left_held()))
        c->rewind.capture(*c);
    log_late_hints();
    // Comes after the capture and the hint log, so a step or reading added in this frame shows in
    // the buttons in the same frame.
    update_states();
    // With the review closed the handle gives null, the cast gives null too, and nothing is
    // resized.
    if (auto* cover = dynamic_cast<ReviewCover*>(modal.get()))
        cover->cover = c->host.content_bounds;
}

void RewindControls::update_states()
{
    RainChapter* c = chapter.get();
    if (!c)
        return;
    if (Button* b = undo_button.get())
        b->set_disabled(!c->rewind.can_move(*c, false));
    if (Button* b = redo_button.get())
        b->set_disabled(!c->rewind.can_move(*c, true));
    // This lock counts for the review button only; undo and redo take their state from `can_move`.
    // An empty log also disables the review, as there would be no entry to show.
    bool locked = c->busy || (c->host.carry && c->host.carry->busy);
    if (Button* b = review_button.get())
        b->set_disabled(locked || c->rewind.readings.empty());
}

std::vector<MemoryClimax*> RewindControls::late_screens() const
{
    std::vector<MemoryClimax*> out;
    RainChapter* c = chapter.get();
    if (!c)
        return out;
    // A screen that is absent, of another type, outside the tree or waiting to be freed is left
    // out, so callers may use the returned pointers at once without checks. They are raw pointers
    // and should not be kept beyond the call.
    for (Control* screen : {c->climax_screen.get(), c->overload_screen.get()})
        if (auto* late = dynamic_cast<MemoryClimax*>(screen);
            late && late->is_inside_tree() && !late->is_queued_for_free())
            out.push_back(late);
    return out;
}

void RewindControls::log_late_hints()
{
    RainChapter* c = chapter.get();
    // `c` needs no check here: without a chapter `late_screens` is empty and the body does not
    // run.
    for (MemoryClimax* late : late_screens()) {
        if (late->hint == hint_seen)
            continue;
        // Remembering the hint before logging it means an unchanged line is logged once instead of
        // on every frame.
        hint_seen = late->hint;
        c->rewind.read_text(c->view, late->hint);
    }
}

void RewindControls::draw(Canvas& canvas)
{
    canvas.draw_rect(BAR, BAR_COLOR);
    canvas.draw_rect(Rect2(BAR.x(), BAR.bottom() - 1, BAR.w(), 1), BAR_EDGE);
    // Hairlines between the three buttons.
    for (float x : {(UNDO.right() + REDO.x()) / 2, (REDO.right() + REVIEW.x()) / 2})
        canvas.draw_rect(Rect2(x, BAR.y() + DIVIDER_INSET, 1, BAR.h() - 2 * DIVIDER_INSET), BAR_EDGE);
}

// ---- keys ----------------------------------------------------------------------------------------------

bool RewindControls::handle_key(const InputEvent& event)
{
    // Releases, pointer events and keys pressed off a chapter page go on to the other handlers.
    if (event.kind != InputKind::Key || !event.pressed || !on_screen())
        return false;
    if (review_open()) {
        if (event.key == Key::Escape) {
            // A held Escape closes the review once, and its repeats are swallowed as long as the
            // review is open.
            if (!event.echo)
                close_review();
            return true;
        }
        if (event.key == Key::Left || event.key == Key::Right) {
            if (!event.echo) {
                int step = event.key == Key::Left ? -1 : 1;
                RainChapter* c = chapter.get();
                int count = c ? static_cast<int>(c->rewind.readings.size()) : 0;
                // Tested here although `show_entry` clamps: a clamped call would show the same
                // entry again and scroll it back to the top, so Left on the first entry must do
                // nothing.
                if (cursor + step >= 0 && cursor + step < count)
                    show_entry(cursor + step);
            }
            return true;
        }
        // Nothing moves under the review.
        bool chord = event.ctrl && (event.key == Key::Z || event.key == Key::Y);
        // Undo and redo chords are swallowed while reading; other keys are passed on.
        return chord;
    }
    // Ctrl+Alt combinations are not treated as undo or redo.
    if (!event.ctrl || event.alt)
        return false;
    bool undo_key = event.key == Key::Z && !event.shift;
    // Shift decides the direction for Z only; Y redoes with or without it.
    bool redo_key = event.key == Key::Y || (event.key == Key::Z && event.shift);
    if (!undo_key && !redo_key)
        return false;
    // Taken even when the move is refused; a held key's repeats do nothing.
    if (!event.echo)
        redo_key ? redo() : undo();
    return true;
}

// ---- the review -------------------------------------------------------------------------------------------

void RewindControls::open_review()
{
    RainChapter* c = chapter.get();
    // These checks come before any change, so a refused call leaves the chapter and its screens as
    // they were.
    if (!c || review_open() || c->rewind.readings.empty() || c->busy)
        return;
    c->review_active = true;
    c->stop();
    // The late screens stand still under the review.
    paused_screens.clear();
    for (MemoryClimax* late : late_screens()) {
        // The former state is stored before the pause is set, so a screen that was already paused
        // stays paused when the review closes.
        paused_screens.emplace_back(late->handle<MemoryClimax>(), late->paused);
        late->paused = true;
    }

    auto cover = std::make_unique<ReviewCover>();
    cover->cover = c->host.content_bounds;
    Control* shade = add_child(std::move(cover));
    // From here on `review_open` is true. `show_entry` returns early without it, so this must be
    // set before the first entry is shown.
    modal = shade->handle<Control>();

    auto* scroll = shade->add<ScrollBox>();
    scroll->set_name("RewindReading");
    scroll->set_rect(READING);
    scroll->set_style_override("scroll", StyleBox::flat(SCROLL_TRACK, ScrollBox::BAR_WIDTH * 0.5f));
    scroll->set_style_override("grabber", StyleBox::flat(SCROLL_GRABBER, ScrollBox::BAR_WIDTH * 0.5f));
    auto* text = scroll->content().add<Label>();
    text->set_font(font_);
    text->set_font_size(READING_FONT_SIZE);
    text->set_color(ChapterDesign::TEXT);
    text->set_autowrap(true);
    text->set_line_spacing(READING_LINE_SPACING);
    // The text is narrower than the reading area by the scroll bar and 12 units, so wrapped lines
    // do not run under the bar.
    text->set_size(Vec2(READING.w() - ScrollBox::BAR_WIDTH - 12, 0));
    // Both handles must be set before `show_entry` below, which writes the text and resets the
    // scroll through them.
    reading_scroll = scroll->handle<ScrollBox>();
    reading = text->handle<Label>();

    auto self = handle<RewindControls>();
    Button* back_made = flat_button(*shade, "上一步", PREVIOUS, PlainButton::FONT_SIZE);
    // The callback reads `cursor` when pressed, so one connection serves for paging through the
    // whole log.
    back_made->pressed.connect(*back_made, [self] {
        if (RewindControls* bar = self.get())
            bar->show_entry(bar->cursor - 1);
    });
    Button* next_made = flat_button(*shade, "下一步", NEXT, PlainButton::FONT_SIZE);
    next_made->pressed.connect(*next_made, [self] {
        if (RewindControls* bar = self.get())
            bar->show_entry(bar->cursor + 1);
    });
    Button* now_made = flat_button(*shade, "回到当前", BACK_TO_NOW, PlainButton::FONT_SIZE);
    now_made->pressed.connect(*now_made, [self] {
        if (RewindControls* bar = self.get())
            bar->close_review();
    });
    previous = back_made->handle<Button>();
    next = next_made->handle<Button>();
    back_to_now = now_made->handle<Button>();

    int count = static_cast<int>(c->rewind.readings.size());
    // The newest reading has index count - 1, so count - 2 is the one before it: with 5 readings
    // it opens index 3, shown as "4 / 5". With a single reading the maximum turns -1 into 0.
    show_entry(std::max(0, count - 2));
    // With the first entry shown "上一步" is disabled: the way back to the game takes the focus.
    if (!back_made->is_disabled())
        back_made->grab_focus();
    else
        now_made->grab_focus();
}

void RewindControls::show_entry(int index)
{
    RainChapter* c = chapter.get();
    if (!c || !review_open() || c->rewind.readings.empty())
        return;
    int count = static_cast<int>(c->rewind.readings.size());
    // The log is known not to be empty here, so the upper bound is at least 0 and the clamp is
    // valid.
    cursor = std::clamp(index, 0, count - 1);
    const PuzzleRewind::Reading& entry = c->rewind.readings[static_cast<std::size_t>(cursor)];
    // A view without a title is headed by its raw id, so the heading is not blank.
    std::string title = RainChapter::title_of(entry.view);
    if (title.empty())
        title = entry.view;
    // 32 bytes are enough: two spaces, two ints of at most 11 characters, " / " between them and
    // the end mark make 28.
    char position[32];
    std::snprintf(position, sizeof position, "  %d / %d", cursor + 1, count);
    if (Label* text = reading.get())
        text->set_text(title + position + "\n\n" + entry.text);
    // Each entry starts at its top; otherwise a long text left half scrolled would open the next
    // one in the middle.
    if (ScrollBox* scroll = reading_scroll.get())
        scroll->set_scroll_offset(0);
    Button* back_button = previous.get();
    Button* next_button = next.get();
    // Index 0 disables the way back and the last index the way on; with one entry both are
    // disabled.
    if (back_button)
        back_button->set_disabled(cursor == 0);
    if (next_button)
        next_button->set_disabled(cursor == count - 1);
    // A button that just became disabled gives the focus to the way back.
    Control* focused = tree() ? tree()->focus_owner() : nullptr;
    // `focused` is not null, so a match with either button also proves that button's pointer is
    // set before `is_disabled` is read.
    if (focused && ((focused == back_button && back_button->is_disabled()) ||
                    (focused == next_button && next_button->is_disabled())))
        if (Button* now = back_to_now.get())
            now->grab_focus();
}

void RewindControls::close_review()
{
    // A second call ends here, so it does not take the focus again.
    if (!review_open())
        return;
    RainChapter* c = chapter.get();
    // Only this flag needs the chapter; the screens, the shade and the handles are put back even
    // when it is gone.
    if (c)
        c->review_active = false;
    // The screens get their pause back and are built again (their sound starts again when
    // they were running).
    for (auto& [screen, was_paused] : paused_screens)
        if (MemoryClimax* late = screen.get()) {
            // The pause state is restored before `rebuild`, so the screen is built from its own
            // state and not from the review's pause. Screens that went away in the meantime are
            // skipped by the handle check.
            late->paused = was_paused;
            late->rebuild();
        }
    paused_screens.clear();
    // The shade is queued instead of deleted because this can run from the press of "回到当前", a
    // button that is its child; deleting it here would destroy the button during its own signal.
    if (Control* shade = modal.get())
        shade->queue_free();
    // Dropping the handle makes `review_open` false at once, without waiting for the queued shade
    // to go, so undo, redo and a new review are possible again.
    modal.reset();
    reading.reset();
    reading_scroll.reset();
    previous.reset();
    next.reset();
    back_to_now.reset();
    cursor = -1;
    // The focused button may have been one on the shade, so the focus goes to the toolbar button
    // that opens the review.
    if (Button* b = review_button.get())
        b->grab_focus();
}

} // namespace qm
