// ObjectHit: polygon hit test with the touch slack, keyboard mode, highlight easing, the
// glow, the hint marker and the point that stands for the object.
#include "ui/object_hit.h"

#include "engine/draw/canvas.h"
#include "engine/geom/color.h"
#include "engine/geom/polygon.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "services/preferences.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Tests points against a polygon, tracks whether the object is lit and paints its glow, marker and
// caption. An input watcher, registered on entering the tree, notes when the last touch came and
// whether a key or a pointer was used last; the hit test reads the first, the lit test the second.
// Each process call eases amount toward lit or unlit, and draw only reads the result.
constexpr Color GLOW = {0.96f, 0.81f, 0.52f, 1.0f};
constexpr Color MARKER_DISC = {0.02f, 0.06f, 0.07f, 0.88f};
constexpr Color MARKER_RING = {0.91f, 0.8f, 0.59f, 1.0f};
constexpr Color MARKER_DOT = Color::hex("#f4dfac");
constexpr Color BUBBLE_FILL = {0.025f, 0.07f, 0.08f, 0.94f};

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a - o).cross(b - o); }

// Each segment's ends must lie strictly on opposite sides of the other's line. A zero product
// means an end sits on that line, so segments that merely touch or overlap along a line do not
// count as crossing.
bool segments_cross(Vec2 a, Vec2 b, Vec2 c, Vec2 d)
{
    float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

// Two edges that are not neighbours cross each other.
bool self_intersecting(const std::vector<Vec2>& ring)
{
    std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Starting at i + 2 skips the neighbouring edge, which shares a vertex. With four points
        // only the pairs 0-2 and 1-3 are tested, and a triangle has no pair left.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue; // the closing edge touches the first one
            if (segments_cross(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]))
                return true;
        }
    }
    return false;
}

} // namespace

ObjectHit::ObjectHit() = default;

ObjectHit::~ObjectHit() { end_life(); }

std::int64_t ObjectHit::now_msec() const
{
    if (!tree())
        return 0;
    return static_cast<std::int64_t>(std::floor(tree()->time() * 1000.0));
}

bool ObjectHit::has_point(Vec2 local) const
{
    if (Polygon::contains(outline, local))
        return true;
    // Zero means no touch has been seen yet. A touch at 5000 ms keeps the slack open up to and
    // including 6200 ms.
    if (touch_until_msec <= 0 || now_msec() > touch_until_msec)
        return false;
    // Inside the outline of a visible sibling hotspot: the object actually touched wins.
    if (parent()) {
        Vec2 window = to_viewport(local);
        for (const auto& child : parent()->children()) {
            auto* other = dynamic_cast<const ObjectHit*>(child.get());
            if (!other || other == this || !other->is_visible())
                continue;
            // The point goes through window coordinates because a sibling may have its own
            // transform. Only the sibling's bare outline counts here, not its slack.
            if (Polygon::contains(other->outline, other->to_local(window)))
                return false;
        }
    }
    return Polygon::distance_to_outline(outline, local) <= TOUCH_SLACK;
}

void ObjectHit::watch(const InputEvent& event)
{
    switch (event.kind) {
    case InputKind::ScreenTouch:
        touch_until_msec = now_msec() + TOUCH_WINDOW_MSEC;
        keyboard_focus = false;
        break;
    case InputKind::ScreenDrag: keyboard_focus = false; break;
    // Keys turn keyboard mode on and pointer input turns it off, so focus left behind by a click
    // does not keep the object lit.
    case InputKind::Key: keyboard_focus = true; break;
    case InputKind::MouseButton:
    case InputKind::MouseMotion: keyboard_focus = false; break;
    }
}

void ObjectHit::notification(Notification what)
{
    Button::notification(what);
    if (what == Notification::EnterTree) {
        // It draws itself: no theme boxes and no caption, whatever its text says.
        for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
            set_style_override(state, StyleBox::make_empty());
        for (const char* colour :
             {"font_color", "font_hover_color", "font_pressed_color", "font_hover_pressed_color", "font_focus_color",
              "font_disabled_color", "font_outline_color", "font_shadow_color"})
            set_color_override(colour, colors::TRANSPARENT);
        set_pointer_shape(PointerShape::PointingHand);
        set_meta("cursor_kind", kind);
        set_meta("cursor_caption", caption);
        // The callback holds this object's address, so the hooks are removed on ExitTree.
        tree()->add_input_watcher(*this, [this](const InputEvent& e) { watch(e); });
    } else if (what == Notification::ExitTree && tree()) {
        tree()->remove_hooks_of(*this);
    }
}

bool ObjectHit::reduced_motion() const { return preferences && preferences->reduced_motion; }

bool ObjectHit::hints_on() const { return preferences && preferences->interaction_hints; }

bool ObjectHit::on_phone() const { return preferences && preferences->is_mobile(); }

bool ObjectHit::is_lit() const
{
    // On a phone neither hover nor focus lights the object, only a press being held.
    if (on_phone())
        return is_held();
    return is_held() || is_hovered() || (has_focus() && keyboard_focus);
}

void ObjectHit::process(double dt)
{
    if (!reduced_motion())
        hint_time += dt;
    float target = is_lit() ? 1.0f : 0.0f;
    // The exponential makes easing independent of frame rate: at 1/60 s the factor is about 0.195,
    // and two such steps land where one of 1/30 s does. It stays below 1, so amount never
    // overshoots.
    float factor = static_cast<float>(1.0 - std::exp(-EASE_RATE * dt));
    amount += (target - amount) * factor;
}

Vec2 ObjectHit::center_point() const
{
    Vec2 sum;
    for (Vec2 p : outline)
        sum += p;
    // The floor of 1 avoids dividing by zero for an empty outline.
    Vec2 mean = sum / static_cast<float>(std::max<std::size_t>(outline.size(), 1));
    if (Polygon::contains(outline, mean))
        return mean;
    // A crossing outline has no inside to stand for: keep the mean rather than cut nonsense.
    if (outline.size() < 3 || self_intersecting(outline))
        return mean;
    // Reached by simple concave outlines. For the L-shape (0,0) (10,0) (10,2) (2,2) (2,10) (0,10)
    // the mean is (4,4), outside the shape, while a triangle's centroid lies inside its triangle.
    float best_area = 0.0f;
    Vec2 best = mean;
    for (const auto& t : Polygon::triangulate(outline)) {
        Vec2 a = outline[t[0]], b = outline[t[1]], c = outline[t[2]];
        float area = std::fabs(cross(a, b, c)) * 0.5f;
        if (area > best_area) { // a later triangle wins only when strictly larger
            best_area = area;
            best = (a + b + c) / 3.0f;
        }
    }
    return best;
}

void ObjectHit::draw(Canvas& canvas)
{
    if (outline.size() < 3 || is_disabled())
        return;
    if (amount > 0.005f) {
        Color glow = GLOW.with_alpha(amount * (is_held() ? 0.85f : 0.6f));
        for (const auto& contour : visual_contours) {
            if (contour.size() < 3)
                continue;
            std::vector<Vec2> closed(contour);
            closed.push_back(contour.front());
            canvas.draw_polyline(closed, glow, GLOW_WIDTH, false);
        }
    }
    if (!discoverable || !(hints_on() || amount > 0.005f))
        return;
    Vec2 c = center_point();
    canvas.draw_circle(c, 8.0f, MARKER_DISC);
    float ring_radius = 6.0f + amount + (is_held() ? 1.0f : 0.0f);
    // At rest the alpha swings between 0.57 and 0.87; fully lit it runs from 0.72 up to the cap of
    // 1. Under reduced motion hint_time stands still, and so does the pulse.
    float ring_alpha = std::min(1.0f, 0.72f + 0.15f * static_cast<float>(std::sin(2.0 * hint_time)) + 0.15f * amount);
    canvas.draw_circle_outline(c, ring_radius, MARKER_RING.with_alpha(ring_alpha), 2.0f);
    canvas.draw_circle(c, 2.0f, MARKER_DOT);
    if (hint_caption.empty() || amount <= 0.25f)
        return;
    std::shared_ptr<Font> font = default_font();
    if (!font)
        return;
    float w = font->measure(hint_caption, BUBBLE_FONT_SIZE);
    // The box is 12 units wider than the text on each side and ends 17 units above the marker's
    // centre: -47 plus its height of 30.
    Vec2 origin = c + Vec2(-w / 2.0f - 12.0f, -47.0f);
    canvas.draw_rect(Rect2(origin, Vec2(w + 24.0f, 30.0f)), BUBBLE_FILL, 2.0f);
    canvas.draw_text(*font, BUBBLE_FONT_SIZE, origin + Vec2(12.0f, 21.0f), hint_caption, MARKER_DOT);
}

} // namespace qm
