// ObjectContours: the contour table and the picture tracer behind the sprites.
#include "chapter/object_contours.h"

#include "engine/draw/image.h"
#include "engine/draw/resource_cache.h"
#include "engine/geom/pixel_outline.h"
#include "models/chapter/rain_state.h"
#include "ui/object_hit.h"

#include <cmath>
#include <numbers>

namespace qm {

namespace {

// Finds the outlines that belong to an object caption in a given view and hands them to an
// ObjectHit in its own local coordinates. Most shapes are fixed coordinates in the view, while the
// ledger stand and the bell are traced from the alpha of their pictures, then scaled into a
// rectangle. Control runs from attach through outlines to the table for the view, and picture
// entries go on through sprite to traced. Traced pictures stay in a static cache keyed by path. A
// view or caption that matches nothing yields an empty list, so attach then adds nothing.
constexpr const char* LEDGER_STAND = "assets/art/native/ledger-stand.png";
constexpr const char* BELL_FREE = "assets/art/native/bell-free.png";
constexpr const char* BELL_TIED = "assets/art/native/bell-tied.png";
// The bell's 64×176 picture at scale 0.58, anchored 32 right and 72 down of its top left
// at (191, 162).
constexpr Rect2 BELL_RECT{172.44f, 120.24f, 37.12f, 102.08f};
constexpr Rect2 LEDGER_RECT{1108, 496, 104, 111};

const std::vector<Vec2> TURNTABLE = {
    {100, 552}, {109, 535}, {130, 501}, {154, 463}, {169, 451}, {229, 449}, {345, 449},
    {405, 450}, {440, 446}, {449, 440}, {458, 438}, {465, 443}, {466, 450}, {500, 449},
    {507, 455}, {512, 493}, {522, 552}, {523, 572}, {512, 578}, {506, 586}, {479, 590},
    {465, 585}, {464, 579}, {154, 579}, {149, 585}, {120, 588}, {113, 583}, {104, 579},
};

using Contours = std::vector<ObjectContours::Contour>;

// Captions are matched by exact text, so rewording one elsewhere without changing it here silently
// drops its outline.
Contours room_outlines(const std::string& caption, const RainState& model, ResourceCache& pictures)
{
    using C = ObjectContours;
    if (caption == "查看唱机")
        return {C::polygon(TURNTABLE)};
    if (caption == "翻看寄存单")
        return C::sprite(LEDGER_STAND, LEDGER_RECT, pictures);
    // The picture is chosen when the outlines are built, so contours already attached do not
    // follow a later change of "tag". Both pictures are mapped into the same rectangle.
    if (caption == "查看风铃")
        return C::sprite(model.has("tag") ? BELL_FREE : BELL_TIED, BELL_RECT, pictures);
    if (caption == "拿起湿纸包裹")
        return {C::polygon({{582, 601}, {754, 601}, {747, 630}, {586, 631}})};
    if (caption == "查看包裹")
        return {C::paper({570, 479, 181, 119})};
    if (caption == "查看木盒")
        return {C::paper({592, 479, 157, 108})};
    if (caption == "查看照片")
        return {C::paper({790, 469, 123, 111})};
    if (caption == "查看纸条")
        return {C::paper({976, 492, 127, 76})};
    if (caption == "处理第二张")
        return {C::ring({1016, 547}, 37)};
    if (caption == "收好唱片" || caption == "重看归档")
        return {C::paper({801, 596, 108, 27})};
    return {};
}

Contours parcel_outlines(const std::string& caption)
{
    using C = ObjectContours;
    if (caption == "第一张唱片")
        return {C::ring({426, 391}, 111)};
    if (caption == "旧照片")
        return {C::paper({590, 276, 172, 146})};
    if (caption == "木盒")
        return {C::paper({781, 358, 144, 154})};
    if (caption == "读纸条")
        return {C::paper({797, 530, 203, 67})};
    return {};
}

} // namespace

// References to elements of an unordered_map survive rehashing, which lets traced return one while
// later pictures are added.
std::unordered_map<std::string, ObjectContours::Traced> ObjectContours::alpha_cache;

float ObjectContours::snap(float value) { return std::round(value / GRID) * GRID; }

ObjectContours::Contour ObjectContours::polygon(std::vector<Vec2> points) { return points; }

// The first point lies directly right of the center and is not repeated at the end. For center
// (1016, 547) and radius 37 it is (1053, 547) before snapping.
ObjectContours::Contour ObjectContours::ring(Vec2 center, float radius)
{
    Contour out;
    out.reserve(RING_POINTS);
    for (int i = 0; i < RING_POINTS; ++i) {
        double a = 2.0 * std::numbers::pi * i / RING_POINTS;
        Vec2 p = center + Vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))) * radius;
        out.push_back(Vec2(snap(p.x), snap(p.y)));
    }
    return out;
}

// Corners run top left, top right, bottom right, bottom left, and unlike ring they are not
// snapped. {801, 596, 108, 27} gives (801, 596), (909, 596), (909, 623), (801, 623).
ObjectContours::Contour ObjectContours::paper(Rect2 rect)
{
    return {rect.position, Vec2(rect.right(), rect.top()), rect.end(), Vec2(rect.left(), rect.bottom())};
}

const ObjectContours::Traced& ObjectContours::traced(const std::string& path, ResourceCache& pictures)
{
    if (auto it = alpha_cache.find(path); it != alpha_cache.end())
        return it->second;
    Traced traced;
    std::shared_ptr<const Image> image = pictures.image(path);
    if (image && !image->is_empty()) {
        // Only the alpha counts: opaque from one half up (the tracer's own threshold).
        std::vector<float> alpha(static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height()));
        const std::vector<std::uint8_t>& rgba = image->pixels();
        // Alpha is the fourth byte of each pixel. A byte of 127 becomes 0.498 and falls below one
        // half, 128 becomes 0.502 and counts as opaque.
        for (std::size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = static_cast<float>(rgba[i * 4 + 3]) / 255.0f;
        traced.size = Vec2(static_cast<float>(image->width()), static_cast<float>(image->height()));
        traced.outlines = PixelOutline::trace(image->width(), image->height(), alpha, TRACE_TOLERANCE);
    }
    // A picture that did not load (the cache has logged it) keeps no outline for the run.
    return alpha_cache.emplace(path, std::move(traced)).first->second;
}

std::vector<ObjectContours::Contour> ObjectContours::sprite(const std::string& path, Rect2 rect,
                                                            ResourceCache& pictures)
{
    const Traced& picture = traced(path, pictures);
    std::vector<Contour> out;
    // Also keeps the division below from dividing by zero.
    if (picture.size.x <= 0 || picture.size.y <= 0)
        return out;
    // Each axis scales on its own, so a rectangle of other proportions stretches the outline. For
    // the 64-wide bell, 37.12 / 64 = 0.58.
    Vec2 scale = rect.size / picture.size;
    for (const Contour& loop : picture.outlines) {
        if (loop.size() < MIN_POINTS)
            continue;
        // Shoelace sum, twice the signed area in picture pixels: a 10 by 4 loop gives 80 or -80
        // depending on its winding, hence the fabs. Measuring before scaling keeps the threshold
        // independent of the target rectangle.
        float doubled = 0;
        for (std::size_t i = 0; i < loop.size(); ++i)
            doubled += loop[i].cross(loop[(i + 1) % loop.size()]);
        if (std::fabs(doubled) < MIN_DOUBLED_AREA)
            continue;
        Contour mapped;
        mapped.reserve(loop.size());
        for (Vec2 p : loop) {
            // The bell's pixel (32, 72) lands on (191, 162) before snapping.
            Vec2 at = rect.position + p * scale;
            mapped.push_back(Vec2(snap(at.x), snap(at.y)));
        }
        out.push_back(std::move(mapped));
    }
    return out;
}

std::vector<ObjectContours::Contour> ObjectContours::outlines(const std::string& view, const std::string& caption,
                                                              const RainState& model, ResourceCache& pictures)
{
    if (view == "room")
        return room_outlines(caption, model, pictures);
    // Without "parcel" in the model this falls through to the empty result, whatever the caption.
    if (view == "parcel" && model.has("parcel"))
        return parcel_outlines(caption);
    if (view == "cabinet" && model.has("score") && caption == "带谱纸看书架")
        return {paper({347, 305, 339, 127})};
    if (view == "player" && caption == "翻看维修夹")
        return {paper({857, 464, 273, 115})};
    return {};
}

// Contours are appended to those already there, so a second call for the same hit duplicates them.
// The hit needs its final position first, because the offset is taken once.
void ObjectContours::attach(ObjectHit& hit, const std::string& view, const std::string& caption, const RainState& model,
                            ResourceCache& pictures)
{
    Vec2 origin = hit.position();
    for (Contour& contour : outlines(view, caption, model, pictures)) {
        // With the hit at (800, 590), a point at (801, 596) becomes (1, 6).
        for (Vec2& p : contour)
            p -= origin;
        hit.visual_contours.push_back(std::move(contour));
    }
}

} // namespace qm
