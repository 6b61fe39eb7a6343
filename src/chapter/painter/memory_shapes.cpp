// The memory scenes' geometry: the walk's zoom, the door figure's pose and the wipe.
#include "chapter/painter/memory_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr double PI = std::numbers::pi;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

// `route_step` already counts the step being taken, so during "step" the part still to go is taken
// off again: step 2 at phase 0.25 gives 2 − 0.75 = 1.25. The floor keeps a "step" at count 0 from
// going below zero.
double MemoryShapes::stage(int route_step, std::string_view motion, double phase)
{
    double s = route_step;
    if (motion == "step")
        s -= 1.0 - std::clamp(phase, 0.0, 1.0);
    return std::max(0.0, s);
}

float MemoryShapes::zoom(double stage, float crossing)
{
    // Progress stops counting at stage 3, where 0.72 + 3 × 0.093333 brings the picture to about
    // full size; a whole crossing then adds 0.75 on top.
    return ZOOM_FROM + static_cast<float>(std::min(3.0, stage)) * ZOOM_STEP + PUSH * crossing;
}

float MemoryShapes::dip(std::string_view motion, double phase)
{
    if (motion != "step" && motion != "misstep")
        return 0.0f;
    // Half a sine wave: zero at both ends, so the picture neither jumps when the motion starts nor
    // when it stops, and 9 units at phase 0.5.
    return DIP * static_cast<float>(std::sin(PI * std::clamp(phase, 0.0, 1.0)));
}

float MemoryShapes::crossing(std::string_view motion, double phase)
{
    return motion == "enter_door" ? static_cast<float>(std::clamp(phase, 0.0, 1.0)) : 0.0f;
}

Rect2 MemoryShapes::scene_rect(float zoom, float dip)
{
    // With no dip the pivot keeps its place on screen at every zoom. At 0.72 the top-left is
    // (179.2, 84) and the size 921.6 × 518.4.
    return Rect2(PIVOT - PIVOT * zoom + Vec2(0, dip), CANVAS * zoom);
}

Vec2 MemoryShapes::shoe(int route_step, double phase)
{
    static constexpr Vec2 FIRST_CORNERS[3] = {{320, 479}, {525, 446}, {731, 413}};
    // Steps 1 to 3 pick corners 0 to 2; the clamp keeps counts outside that range inside the
    // array.
    int area = std::clamp(route_step - 1, 0, 2);
    return Vec2::lerp(Vec2(608, 620), FIRST_CORNERS[area] + Vec2(55, 43),
                      static_cast<float>(std::clamp(phase, 0.0, 1.0)));
}

MemoryShapes::Pose MemoryShapes::pose(std::string_view current, std::string_view previous_npc, std::string_view motion,
                                      double phase)
{
    Pose p;
    bool answering = starts_with(motion, "npc_");
    // Without an "npc_" motion the pose is at its end: movement is 1 and the previous response
    // equals the current one, so nothing blends.
    p.movement = answering ? static_cast<float>(std::clamp(phase, 0.0, 1.0)) : 1.0f;
    std::string_view previous = answering ? previous_npc : current;
    p.lean = lerp(previous == "invite" ? INVITE_LEAN : 0.0f, current == "invite" ? INVITE_LEAN : 0.0f, p.movement);
    if (current == "yield")
        p.reach = p.movement;
    else if (previous == "yield")
        p.reach = 1.0f - p.movement;
    // One reach drives two stages in turn: contact fills up to 0.48, and release begins after
    // that. A reach of 0.74 gives contact 1, release 0.5 and weight 6, which moves the edge to x =
    // 586. The points below build on the edge, so it must be set first.
    p.contact = std::clamp(p.reach / CONTACT_END, 0.0f, 1.0f);
    p.release = std::clamp((p.reach - CONTACT_END) / (1.0f - CONTACT_END), 0.0f, 1.0f);
    p.weight = 6.0f * static_cast<float>(std::sin(PI * p.release));
    p.edge = Vec2(580.0f + p.weight, 304.0f);
    p.hand = p.edge + Vec2(27.0f * p.release, -5.0f + 22.0f * p.release);
    // The arm stays visible while it withdraws from "yield", until movement reaches 1.
    p.visitor = current == "yield" || (previous == "yield" && p.movement < 1.0f);
    p.palm = Vec2::lerp(Vec2(680, 521), p.edge + Vec2(4, 15), p.contact);
    p.elbow = Vec2::lerp(Vec2(750, 600), Vec2(739, 495), p.contact);
    p.shoulder = Vec2::lerp(Vec2(829, 618), Vec2(833, 533), p.contact);
    p.wrist = p.palm + Vec2(25.0f + 5.0f * p.release, 33.0f + 8.0f * p.release);
    return p;
}

Rect2 MemoryShapes::wipe(Rect2 bounds, float crossing)
{
    if (crossing <= WIPE_FROM)
        return Rect2(Vec2(bounds.right(), bounds.top()), Vec2(0, bounds.h()));
    // The remaining range is stretched to 0 to 1: a crossing of 0.88 covers the right half.
    float covered = std::min(1.0f, (crossing - WIPE_FROM) / (1.0f - WIPE_FROM));
    float left = bounds.right() - bounds.w() * covered;
    return Rect2(Vec2(left, bounds.top()), Vec2(bounds.right() - left, bounds.h()));
}

} // namespace qm
