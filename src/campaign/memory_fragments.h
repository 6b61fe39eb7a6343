// MemoryFragments: the memory photograph the memory page shows, 1280 × 720 design units,
// with its three details (the piano keys, the stool, a hand) outlined on it. A detail looked
// at glows; a seen one keeps a gold dot and shows what it remembers (a key held down, the
// hand on the table, two legs hanging short of the floor). It ignores the mouse: the page's
// hotspots and caption buttons lie over it.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class MemoryFragments : public Control {
public:
    struct Region {
        std::string_view id;
        std::string_view label;
        Vec2 label_pos;
        std::vector<Vec2> points;
    };

    static constexpr const char* IMAGE = "assets/art/memory.png";
    static constexpr Rect2 FRAME{108, 173, 820, 461};
    static constexpr float MAT = 12;
    static constexpr float RULE_X = 945;
    static constexpr double TAP_S = 0.32;       // the hand taps three times
    static constexpr double RING_S = 1.3;       // the ring's spread
    static const std::array<Region, 3> REGIONS; // "hand", "keys", "stool"

    MemoryFragments();

    std::string selected;          // the detail last looked at
    std::vector<std::string> seen; // the details looked at
    double clock = 0.0;            // seconds
    double action_at = -10.0;      // the clock when the last detail was looked at
    bool reduced_motion = false;

    static const Region* region(std::string_view id);
    bool is_seen(std::string_view id) const;
    // The first vertex of a polygon's convex hull: its leftmost (topmost among equals).
    static Vec2 hull_start(const std::vector<Vec2>& points);
    // How far the hand's ring has spread, 0-1 (1 under reduced motion).
    float ring_spread() const;
    // Where the hanging feet are, y.
    float foot_y(int leg) const;

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void draw_photograph(Canvas& canvas) const;
    void draw_region(Canvas& canvas, const Region& r) const;
    void draw_keys(Canvas& canvas) const;
    void draw_hand(Canvas& canvas) const;
    void draw_stool(Canvas& canvas) const;
};

} // namespace qm
