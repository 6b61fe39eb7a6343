// RestartBalloonV10: the speech balloon that asks before a new game replaces a save. Its
// tail touches the spot the player pressed; a shield over the whole visible area sends
// `cancelled` when pressed, as do "×" and "保留进度"; "从头重玩" sends `confirmed`.
// The balloon itself ignores the pointer; its panel and shield take it.
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/control.h"

namespace qm {

class Button;
class Label;
class GameHost;

class RestartBalloonV10 : public Control {
public:
    static constexpr Vec2 TAIL_TIP{285, 170}; // the tail's tip inside the panel
    static constexpr Vec2 PANEL_SIZE{340, 148};
    static constexpr const char* HEADING = "要从头开始吗？";
    static constexpr const char* BODY = "回到第一章，重新调查唱片店\n已有存档会被替换，确定要重玩吗？";

    // The shield covers the host's visible area.
    explicit RestartBalloonV10(const GameHost& host);
    ~RestartBalloonV10() override;

    // The point the tail touches, design units.
    Vec2 anchor_point{986, 315};

    Control* panel = nullptr;
    Control* shield = nullptr;
    Button* close_button = nullptr;
    Button* cancel_button = nullptr;
    Button* confirm_button = nullptr;
    Label* heading = nullptr;
    Label* body = nullptr;

    Signal<> cancelled;
    Signal<> confirmed;

    void process(double dt) override;
    void notification(Notification what) override;

private:
    void build();
    void fit_shield();

    const GameHost& host_;
    bool built_ = false;
    Rect2 shield_bounds_;
};

} // namespace qm
