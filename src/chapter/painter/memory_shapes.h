// The memory scenes' figures as plain geometry, shared by the painter and its tests: the
// walk's zoom and dip, the shoe, the door figure's pose between two responses, the
// visitor's arm and the closing wipe. Nothing here draws or allocates.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"

#include <string_view>

namespace qm {

class MemoryShapes {
public:
    static constexpr Vec2 PIVOT{640, 300};
    static constexpr Vec2 CANVAS{1280, 720};
    static constexpr float ZOOM_FROM = 0.72f;
    static constexpr float ZOOM_STEP = 0.093333f;
    static constexpr float DIP = 9.0f;
    static constexpr float PUSH = 0.75f;      // how much further "enter_door" zooms in
    static constexpr float PUSH_LEFT = 20.0f; // and how far it moves the door to the left
    static constexpr float WIPE_FROM = 0.76f;
    static constexpr float INVITE_LEAN = 16.0f;
    static constexpr float CONTACT_END = 0.48f;
    static constexpr Vec2 BELL_AT{693, 223};
    static constexpr float BELL_SCALE = 0.62f;

    // The walk's stage: the right steps taken, gliding from the last one during "step".
    static double stage(int route_step, std::string_view motion, double phase);
    static float zoom(double stage, float crossing);
    static float dip(std::string_view motion, double phase);
    static float crossing(std::string_view motion, double phase);
    // Where the scene picture lies: scaled by `zoom` about the pivot, lowered by `dip`.
    static Rect2 scene_rect(float zoom, float dip);
    // The shoe's top-left during "step" at `phase`, walking onto the area just reached.
    static Vec2 shoe(int route_step, double phase);

    // The door figure between the previous response and the current one.
    struct Pose {
        float movement = 1.0f;
        float lean = 0.0f;
        float reach = 0.0f;
        float contact = 0.0f;
        float release = 0.0f;
        float weight = 0.0f;
        Vec2 edge;            // the point on the door edge the hands meet at
        Vec2 hand;            // the figure's hand
        bool visitor = false; // the visitor's arm shows
        Vec2 palm, elbow, shoulder, wrist;
    };
    static Pose pose(std::string_view current, std::string_view previous_npc, std::string_view motion, double phase);

    // The closing wipe over `bounds` (the visible area, grown already) at `crossing`: empty
    // until WIPE_FROM, then coming in from the right edge until it covers the whole area.
    static Rect2 wipe(Rect2 bounds, float crossing);
};

} // namespace qm
