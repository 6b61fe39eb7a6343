// ObjectHit: the clickable object of every scene, a push button whose hit area is a polygon.
// It forgives a touch up to 18 units off its outline for 1.2 s after a real touch, glows
// along its object's contours when lit, and can show a pulsing hint marker with a caption.
#pragma once

#include "engine/geom/vec2.h"
#include "engine/widgets/button.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm {

class Preferences;

class ObjectHit : public Button {
public:
    static constexpr float TOUCH_SLACK = 18.0f;             // design units beyond the outline
    static constexpr std::int64_t TOUCH_WINDOW_MSEC = 1200; // slack after a touch event
    static constexpr double EASE_RATE = 13.0;               // per second, highlight easing
    static constexpr float GLOW_WIDTH = 1.5f;               // design units
    static constexpr float BUBBLE_FONT_SIZE = 20.0f;

    ObjectHit();
    ~ObjectHit() override;

    // ---- what a creator sets before adding it to a layer ------------------------------------
    std::vector<Vec2> outline;                      // hit polygon, local
    std::vector<std::vector<Vec2>> visual_contours; // closed glow contours, local
    std::string caption;
    std::string kind = "inspect";
    bool discoverable = false;
    // The host's preferences (reduced motion, hints, phone); none: all off.
    const Preferences* preferences = nullptr;
    std::string hint_caption;

    // ---- state ----------------------------------------------------------------------------
    float amount = 0.0f;    // eased highlight 0..1
    double hint_time = 0.0; // seconds, the marker's pulse
    std::int64_t touch_until_msec = 0;
    bool keyboard_focus = false;

    // The point that stands for the object, local: the vertex mean when it lies inside the
    // outline, else the centroid of the first strictly largest triangle of the outline.
    Vec2 center_point() const;

    // Milliseconds of game time since start (0 outside a running tree).
    std::int64_t now_msec() const;

    bool has_point(Vec2 local) const override;
    void process(double dt) override;
    void draw(Canvas& canvas) override;
    void notification(Notification what) override;

private:
    // The window-wide watcher: touch opens the slack, keys and pointers switch keyboard mode.
    void watch(const InputEvent& event);
    bool is_lit() const;
    bool hints_on() const;
    bool reduced_motion() const;
    bool on_phone() const;
};

} // namespace qm
