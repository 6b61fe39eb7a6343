// PuzzleTutorial: the lesson overlay over a chapter view. It dims everything but the
// current step's spotlight holes, marks them with brackets and a running arrow, places an
// instruction card clear of them, and holds back every press, wheel notch, touch and key
// outside the holes and a few always-open regions, so the player practises the real
// interaction and nothing else. The card reviews earlier steps; "跳过引导" closes the lesson
// for good and "重看操作引导" opens it again. Progress lives in the chapter model (Lessons).
//
// The shield is a raw-input hook above the host's key hook: it sees every event first,
// only acts while the overlay is on screen on a "rain_" page with a card shown, and judges
// each pointer once at its press (a touch and the mouse events emulated from it share the
// touch's judgement).
#pragma once

#include "chapter/lessons/lessons.h"
#include "engine/core/handle.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

#include <map>
#include <string>
#include <vector>

namespace qm {

class ActionButton;
class Icon;
class Label;
class RainChapter;
class Tween;

class PuzzleTutorial : public Control {
public:
    // ---- layout (design units) ------------------------------------------------------------
    static constexpr Rect2 FIRST_CARD{854, 190, 348, 230};
    static constexpr float CARD_WIDTH = 348.0f;
    static constexpr float ASSEMBLE_WIDTH = 220.0f;
    static constexpr float ARCHIVE_WIDTH = 206.0f;
    static constexpr float STEPS_WIDTH = 448.0f;
    static constexpr float TEXT_INSET = 22.0f; // text width = card width − 2 × inset
    static constexpr float HEADING_Y = 49.0f;
    static constexpr float HEADING_SIZE = 24.0f;
    static constexpr float COPY_SIZE = 21.0f;
    static constexpr float ASIDE_SIZE = 17.0f;
    static constexpr float REVIEW_SIZE = 17.0f;
    static constexpr float COUNTER_SIZE = 15.0f;
    static constexpr float LINE_SPACING = 6.0f;
    static constexpr float CUT = 18.0f; // the card's cut top-right corner
    static constexpr float BOTTOM_LIMIT = 620.0f;
    static constexpr float TOP_LIMIT = 145.0f;
    static constexpr float MARGIN = 16.0f;
    static constexpr Rect2 HELP_ICON{784, 48, 52, 48};
    static constexpr Rect2 SKIP_WORDED{1060, 48, 142, 48};
    static constexpr Rect2 SKIP_DRAWN{1212, 48, 54, 48};
    static constexpr Rect2 TOOL{816, 413, 205, 117}; // the cleaning tool on the bench
    // ---- always-open regions -----------------------------------------------------------------
    static constexpr Rect2 UNDO_TOOLBAR{400, 120, 296, 44};
    static constexpr Rect2 BACK_BUTTON{101, 48, 115, 72};
    static constexpr float BOTTOM_BAR_Y = 630.0f;
    // ---- motion ----------------------------------------------------------------------------------
    static constexpr double SLIDE_S = 0.24;
    static constexpr float SLIDE_FROM = 20.0f; // units right of the card's place
    static constexpr double ARROW_RUNS_PER_S = 0.45;
    static constexpr Color DIM{0.025f, 0.035f, 0.035f, 0.57f};
    static constexpr float BRACKET_ARM = 14.0f;
    // Above the host's key hook (100), so Tab and Esc come here first.
    static constexpr int SHIELD_PRIORITY = 200;

    explicit PuzzleTutorial(Handle<RainChapter> chapter_);
    ~PuzzleTutorial() override;

    // ---- members -----------------------------------------------------------------------------
    Handle<RainChapter> chapter;
    std::string lesson;       // empty when the view has none
    LessonStep current;       // the step shown, with the lesson's changes
    std::vector<Rect2> holes; // the spotlight holes of the step shown
    bool active = false;      // a card is shown
    bool dragging = false;    // the mouse's current press began in an open region
    double age = 0.0;         // seconds since the card changed (the arrow's clock)
    Control* panel = nullptr; // the card: heading, copy, aside and the review buttons
    Label* heading = nullptr;
    Label* copy = nullptr;
    Label* aside = nullptr;
    ActionButton* previous_step = nullptr; // "上一步"
    ActionButton* next_step = nullptr;     // "下一步"
    Icon* help = nullptr;                  // "重看操作引导"
    Icon* close = nullptr;                 // "跳过引导"
    bool words = false;                    // the buttons are worded (the very first card)
    Rect2 card_box = FIRST_CARD;
    int last_index = -1;   // the step last shown
    int review_index = -1; // the step under review, −1 when not reviewing

    // Rebuilds the card from the stored progress (nothing off screen or off a "rain_" page).
    void refresh();
    // "跳过引导" or Esc: ends a review, else closes the lesson for good (progress 99).
    void dismiss();
    // "重看操作引导": the lesson again from its start (or the step the puzzle has reached).
    void replay();
    // One step back or forward in the review; reaching the latest step ends it.
    void review(int direction);
    // Whether input at a design point may reach the view.
    bool allowed(Vec2 point) const;
    // The card's top-left: the candidate that overlaps the holes and the areas to avoid the
    // least, nearest the top; the first such candidate wins.
    static Vec2 choose_card_position(const std::vector<Rect2>& active_areas, Vec2 card_size,
                                     const std::vector<Rect2>& avoid_areas = {});
    // The step count and the index shown right now.
    int step_count() const { return static_cast<int>(steps_.size()); }
    int shown_index() const { return shown_; }
    // The card's counter: "操作指引" on the first worded card, else "2 / 3" (from 1).
    std::string counter() const;
    // Areas besides the holes that the card must not cover.
    std::vector<Rect2> avoid_areas() const;
    // The always-open regions of this lesson besides the holes and the overlay's buttons.
    std::vector<Rect2> lesson_regions() const;

    void notification(Notification what) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    // How one pointer (the mouse's button, or a finger) was judged at its press.
    struct Press {
        bool allowed = true;
    };

    void mount();
    void build_card();
    void lay_out_card(float width);
    void place_card(bool index_changed);
    void log_card();
    // The shield, and whether it acts for this event at all.
    bool shield(const InputEvent& event);
    bool holds_back() const;
    bool key_shield(const InputEvent& event);
    bool pointer_shield(const InputEvent& event);
    bool judge_press(Press& press, Vec2 point);
    bool judge_release(std::map<int, Press>& presses, int id, Vec2 point);
    void cycle_focus(bool backwards);
    bool toolbar_has_focus() const;
    bool card_button_has_focus() const;
    // The focused control of the view lies in an open region (its keys may reach it).
    bool focus_is_open() const;
    std::vector<Control*> focus_ring() const;
    Vec2 design_point(Vec2 viewport_point) const;
    bool reduced_motion() const;
    bool on_chapter_page() const;
    Rect2 visible_area() const;

    void draw_dimming(Canvas& canvas) const;
    void draw_brackets(Canvas& canvas) const;
    void draw_card(Canvas& canvas) const;
    void draw_symbol(Canvas& canvas, Vec2 at) const;
    void draw_arrow(Canvas& canvas) const;

    std::vector<LessonStep> steps_;
    int shown_ = -1;
    std::map<int, Press> mouse_presses_; // by mouse button
    std::map<int, Press> finger_presses_;
    // The decision on the last touch press or release: the emulated mouse button event
    // that follows it shares it.
    bool touch_passed_ = true;
    Handle<Tween> slide_;
};

} // namespace qm
