// GameCursor: the game's own drawn pointer, a full-window layer above the page transition.
// Its shape says what the control under it does, a caption can follow it, a soft ring trails
// it and a pulse marks each click; the system pointer hides while it shows (never on phones).
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <cstdint>
#include <string>

namespace qm {

class GameHost;
class LabPointerSource;

class GameCursor : public Control {
public:
    static constexpr int Z_INDEX = 110;
    static constexpr std::int64_t TOUCH_HIDE_MSEC = 1800; // drawn pointer hidden after a touch
    static constexpr double FOLLOW_RATE = 36.0;           // per second, trailing ring
    static constexpr double RADIUS_RATE = 16.0;           // per second, ring radius
    static constexpr double PULSE_RATE = 2.7;             // pulse progress per second
    static constexpr float RADIUS_IDLE = 5.0f;            // design units
    static constexpr float RADIUS_ACTIVE = 13.0f;         // design units, over a control with a mode
    static constexpr float CAPTION_FONT_SIZE = 17.0f;
    static constexpr Color ACTIVE_COLOR = Color::hex("#e3d0ab");
    static constexpr Color IDLE_COLOR = Color::hex("#c3d1cc");
    static constexpr Color RECORD_COLOR = Color::hex("#ca886e");
    // The lab's ring mechanism: centre and the band (exclusive) where the rings turn.
    static constexpr Vec2 LAB_RING_CENTER{398, 364};
    static constexpr float LAB_RING_INNER = 49.0f;
    static constexpr float LAB_RING_OUTER = 203.0f;
    static constexpr Vec2 LAB_MACHINE_BOX{148, 82}; // centred on the recorder

    explicit GameCursor(GameHost& host);
    ~GameCursor() override;

    // ---- state ---------------------------------------------------------------------------
    Vec2 point;    // viewport pixels
    Vec2 follower; // viewport pixels
    float pulse = 1.0f;
    std::string mode;
    std::string caption;
    double clock = 0.0;
    float radius = RADIUS_IDLE;
    std::int64_t touch_until_msec = 0;

    // The metadata mode and caption of a control (empty strings for none).
    static std::string mode_of(const Control* control);
    static std::string caption_of(const Control* control);
    // The lab's override of `mode` for a point in the lab's local units.
    static std::string lab_mode(const LabPointerSource& lab, Vec2 local, std::string mode);
    // The caption's baseline, in design units, for a pointer at `at` (design units), a caption
    // `width` wide and a viewport of `viewport` design units.
    static Vec2 caption_baseline(Vec2 at, float width, Vec2 viewport);

    // Milliseconds of game time since start (0 outside a running tree).
    std::int64_t now_msec() const;
    Color color() const { return mode.empty() ? IDLE_COLOR : ACTIVE_COLOR; }

    void process(double dt) override;
    void draw(Canvas& canvas) override;
    void notification(Notification what) override;

private:
    void watch(const InputEvent& event);
    bool should_show() const;
    void show_system_pointer(bool visible) const;
    Vec2 canvas_scale() const;

    GameHost& host_;
};

} // namespace qm
