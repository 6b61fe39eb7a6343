// PuzzleLab: the mechanism lab, the page on which one of the shop's six sound mechanisms is
// played per visit. STAND-IN until the lab is built (its model, mechanisms and drawing): it
// has the lab's frame and interface (`setup_story`, `completed`, `exit_requested`,
// `handle_back`, `suspend`, `exit_lab`, `persist`, `win`), paints the mechanism's stage
// colour over the visible area with the place line, title and goal of the mechanism and
// offers "返回店内"; it holds no mechanism to solve, so only `win` completes it. It tells the
// drawn pointer and the window backdrop which mechanism is on show through LabPointerSource.
#pragma once

#include "engine/core/signal.h"
#include "engine/geom/color.h"
#include "engine/scene/control.h"
#include "ui/lab_pointer_source.h"

#include <array>
#include <string>
#include <string_view>

namespace qm {

class GameHost;
class Label;

class PuzzleLab : public Control, public LabPointerSource {
public:
    static constexpr Color INK = Color::hex("#eee4ca");
    static constexpr Color GOLD = Color::hex("#d7ab65");
    static constexpr Color CYAN = Color::hex("#7fb8bd");
    static constexpr Color DARK = Color::hex("#13232a");
    static const std::array<Color, 6> STAGE_COLORS;
    static const std::array<std::string_view, 6> PLACES;
    static const std::array<std::string_view, 6> TITLES;
    static const std::array<std::string_view, 6> GOALS;
    static constexpr std::string_view FOUND_GOAL = "东西找到了，可以带回店里";
    static constexpr std::string_view SUSPENDED = "先停一下，带走的东西已经保存了";

    PuzzleLab();
    ~PuzzleLab() override;

    GameHost* h = nullptr;
    Control* ui = nullptr; // every control of the screen; rebuilt by build()
    Handle<Label> status;
    std::string message;
    bool complete_here = false;
    bool muted = false; // the lab's mute, kept in the campaign model by persist()
    double clock = 0.0;

    // `completed(index)` once per solution; `exit_requested` when the lab wants to close.
    Signal<int> completed;
    Signal<> exit_requested;

    // Binds the host and opens mechanism `index` (clamped to 0-5).
    void setup_story(GameHost& host, int index);
    // The back and cancel request: leaves the lab (the pause overlay comes with the lab).
    void handle_back();
    // The app is paused or asked to close: saves and says so.
    void suspend();
    void exit_lab();
    // Keeps the lab's mute in the campaign model and saves the campaign.
    void persist();
    // The current mechanism is solved: reported once, until the lab is opened again.
    void win(const std::string& value);
    void report(const std::string& value);
    void build();

    // ---- LabPointerSource ---------------------------------------------------------------------
    int stage() const override { return stage_; }
    bool drag_machine() const override { return false; }
    Vec2 machine_pos() const override { return Vec2(570, 437); }
    bool ringing() const override { return false; }

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    int stage_ = 0;
};

} // namespace qm
