// OverloadChapter: the pointer's work in the hands-on stages. The screen's raw-input hook
// sees every press before the controls and keeps only those it uses: a rope end taken and
// pulled on release, a copper ring turned by a circular drag, the needle carried from the
// box into the tonearm, and the record's rim held to engrave. Positions come in viewport
// pixels and are read in design units through the screen's inverse transform, so every
// window size and the phone layout work alike. A finger arrives twice, as touch events and
// as left-button events marked as touch: only the left-button form acts.
#include "chapter/screens/overload_chapter.h"

#include "chapter/rain_chapter.h"
#include "models/chapter/rain_state.h"

#include <cmath>

namespace qm {

namespace {

constexpr double PI = 3.14159265358979323846;

// An angle difference brought into −π..π.
double wrapped(double angle)
{
    while (angle > PI)
        angle -= 2 * PI;
    while (angle < -PI)
        angle += 2 * PI;
    return angle;
}

double angle_about(Vec2 centre, Vec2 point) { return std::atan2(point.y - centre.y, point.x - centre.x); }

} // namespace

bool OverloadChapter::handle_pointer(const InputEvent& event)
{
    // The raw touch events are the finger's other form: the left-button events carry it.
    if (event.kind == InputKind::ScreenTouch || event.kind == InputKind::ScreenDrag)
        return false;
    bool press = event.is_left_press(), release = event.is_left_release();
    bool motion = event.kind == InputKind::MouseMotion;
    if (!press && !release && !motion)
        return false;
    if (!listening() || paused || lesson_open) {
        // Nothing is taken now; a release still lets go of what was held.
        if (release) {
            grasp = -1;
            end_hold();
        }
        return false;
    }
    const std::string stage = state->stage;
    Vec2 at = to_local(event.position);

    if (press) {
        grasp_at = drag_at = at;
        if (stage == "unwrap") {
            for (int rope = 0; rope < Overload::ROPES; ++rope)
                if (at.distance_to(ROPE_ENDS[rope]) <= ROPE_GRASP) {
                    grasp = rope;
                    return true;
                }
        } else if (stage == "rings") {
            float r = at.distance_to(RING_CENTRE);
            for (int ring = 0; ring < Overload::RINGS; ++ring)
                if (std::abs(r - RING_RADII[ring]) <= RING_GRASP) {
                    grasp = ring;
                    ring_angle = angle_about(RING_CENTRE, at);
                    accumulated_angle = 0.0;
                    return true;
                }
        } else if (stage == "needle") {
            if (NEEDLE_PICKUP.contains(at)) {
                act([this] { return state->take_needle(); });
                if (state->stage == "needle" && state->needle_taken)
                    grasp = NEEDLE_GRASP;
                return true;
            }
        } else if (stage == "etch") {
            float r = at.distance_to(DISC_CENTRE);
            if (r > RIM_INNER && r < RIM_OUTER) {
                begin_hold("rim");
                return true;
            }
            if (r <= RIM_INNER) {
                show_feedback("请长按唱片最外侧边缘，长按中心区域无效");
                return true;
            }
        }
        return false;
    }

    if (motion) {
        drag_at = at;
        if (stage == "rings" && grasp >= 0 && grasp < Overload::RINGS) {
            double now = angle_about(RING_CENTRE, at);
            accumulated_angle += wrapped(now - ring_angle);
            ring_angle = now;
            // One step at most per motion event, however far the pointer jumped.
            if (std::abs(accumulated_angle) >= RING_STEP_ANGLE - 1e-9) {
                int step = accumulated_angle > 0 ? 1 : -1; // angles grow clockwise on screen
                accumulated_angle = 0.0;
                turn_ring(grasp, step);
            }
            return true;
        }
        if (stage == "etch" && held && hold_source == "rim") {
            float r = at.distance_to(DISC_CENTRE);
            if (r < RIM_KEEP_INNER || r > RIM_KEEP_OUTER)
                end_hold();
        }
        return grasp >= 0;
    }

    // The release: a rope is pulled by the whole drag, the needle goes into the tonearm.
    drag_at = at;
    int held_grasp = grasp;
    grasp = -1;
    bool was_rim = held && hold_source == "rim";
    end_hold();
    if (stage == "unwrap" && held_grasp >= 0 && held_grasp < Overload::ROPES) {
        pull_rope(held_grasp, at - grasp_at);
        return true;
    }
    if (stage == "needle" && held_grasp == NEEDLE_GRASP) {
        if (NEEDLE_MOUNT.contains(at)) {
            act([this] { return state->mount(); });
            if (state->stage != "needle")
                if (RainChapter* c = live())
                    c->model.remember_event(log_source(), "将黑唱针装入唱头卡口", "action");
        }
        return true;
    }
    return held_grasp >= 0 || was_rim;
}

} // namespace qm
