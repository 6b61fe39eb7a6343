// RewindControls: the chapter's undo toolbar ("撤销", "重做", "上一步回顾") on every painted
// view and on the climax and overload screens. It covers the canvas above the view and lets
// the pointer through except on its three flat buttons on an ink bar. Every frame it takes
// the undo step (while no button is held), sets the buttons' enabled states and logs the
// late screens' hint line for the review. Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
//
// The review pages back through the texts the chapter has shown, over a shade that stops the
// pointer; the late screens under it are paused and get their former state back when it
// closes. Nothing of the game changes while it is open.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class Button;
class Font;
class Label;
class MemoryClimax;
class RainChapter;
class ScrollBox;

class RewindControls : public Control {
public:
    static constexpr int Z = 80;                   // above the view's content
    static constexpr Rect2 BAR{396, 120, 308, 44}; // the ink bar behind the buttons
    static constexpr Rect2 BUTTONS{400, 120, 296, 44};
    static constexpr Rect2 UNDO{400, 120, 76, 44};
    static constexpr Rect2 REDO{480, 120, 76, 44};
    static constexpr Rect2 REVIEW{564, 120, 132, 44};
    static constexpr float FONT_SIZE = 18.0f;
    static constexpr const char* UNDO_TIP = "撤销上一次操作，Ctrl+Z";
    static constexpr const char* REDO_TIP = "重做刚撤销的操作，Ctrl+Y";
    // The review.
    static constexpr float SHADE_ALPHA = 0.86f;
    static constexpr Rect2 READING{260, 208, 760, 342};
    static constexpr float READING_FONT_SIZE = 24.0f;
    static constexpr float READING_LINE_SPACING = 7.0f;
    static constexpr Rect2 PREVIOUS{260, 571, 160, 54};
    static constexpr Rect2 NEXT{450, 571, 160, 54};
    static constexpr Rect2 BACK_TO_NOW{830, 571, 190, 54};
    // Ahead of the late screens' keys (200) and the host's (100).
    static constexpr int KEY_HOOK_PRIORITY = 300;

    explicit RewindControls(Handle<RainChapter> chapter_);
    ~RewindControls() override;

    Handle<RainChapter> chapter;
    Handle<Button> undo_button;
    Handle<Button> redo_button;
    Handle<Button> review_button;
    // The open review (none while closed) and its parts.
    Handle<Control> modal;
    Handle<Label> reading;
    Handle<ScrollBox> reading_scroll;
    Handle<Button> previous;
    Handle<Button> next;
    Handle<Button> back_to_now;
    int cursor = -1; // the review entry shown
    std::string hint_seen;
    // The late screens the review paused, each with its pause state before.
    std::vector<std::pair<Handle<MemoryClimax>, bool>> paused_screens;

    // One step back or forward (refused while busy or the page transition runs).
    bool undo();
    bool redo();
    // Opens the review on the entry before the newest (only one at a time; nothing with an
    // empty log); closes it, giving everything back.
    void open_review();
    void close_review();
    bool review_open() const { return static_cast<bool>(modal); }
    // Shows review entry `index` (clamped to the log).
    void show_entry(int index);

    void notification(Notification what) override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void build_buttons();
    Button* flat_button(Control& parent, const std::string& caption, Rect2 box, float font_size);
    // The raw-input hook: the toolbar's keys and the review's; true consumes.
    bool handle_key(const InputEvent& event);
    // The toolbar is on screen on a chapter page.
    bool on_screen() const;
    void update_states();
    void log_late_hints();
    std::vector<MemoryClimax*> late_screens() const;

    std::shared_ptr<Font> font_;
    bool built_ = false;
};

} // namespace qm
