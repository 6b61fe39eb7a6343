// Canvas: turns draw calls into triangles in target pixels and batches them.
#include "engine/draw/canvas.h"

#include "engine/draw/atlas.h"
#include "engine/draw/ear_clipper.h"
#include "engine/text/font.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {
constexpr float PI = std::numbers::pi_v<float>;
// The longest miter allowed, in half widths of the stroke.
constexpr float MITER_LIMIT = 2.5f;

// Red goes in the low byte and alpha in the top one, each rounded to the nearest step: (1, 0.5, 0,
// 0.5) becomes 0x80004080. Callers test the top byte to skip draws whose alpha rounds to zero.
std::uint32_t pack_premultiplied(Color c)
{
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    float a = std::clamp(c.a, 0.0f, 1.0f);
    return ch(c.r * a) | (ch(c.g * a) << 8) | (ch(c.b * a) << 16) | (ch(a) << 24);
}

// Point i of a hard stroke on the pixel grid. An odd width is centred on pixel centres
// across the stroke and ends on pixel edges along it: a coordinate goes to a centre where a
// segment at the point runs mostly across that axis; an even width sits on pixel edges
// both ways.
Vec2 snapped_point(const std::vector<Vec2>& in, std::size_t i, bool odd_width, bool closed)
{
    Vec2 v = in[i];
    // floor(v + 0.5) sends halves the same way on both sides of zero, so a shape moved by whole
    // pixels snaps to the same form everywhere; std::round would turn -0.5 and 0.5 away from each
    // other.
    if (!odd_width)
        return Vec2(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
    bool centre_x = false, centre_y = false;
    // A horizontal segment sets centre_y, so a line at y = 5.3 runs along 5.5 while its ends round
    // to whole x. The corner of an upright rectangle meets one segment of each kind and is centred
    // both ways; an exact diagonal counts as horizontal.
    auto look = [&](Vec2 d) {
        if (std::fabs(d.y) > std::fabs(d.x))
            centre_x = true;
        else if (d.x != 0.0f || d.y != 0.0f)
            centre_y = true;
    };
    std::size_t count = in.size();
    if (i > 0 || closed)
        look(v - in[(i + count - 1) % count]);
    if (i + 1 < count || closed)
        look(in[(i + 1) % count] - v);
    return Vec2(centre_x ? std::floor(v.x) + 0.5f : std::floor(v.x + 0.5f),
                centre_y ? std::floor(v.y) + 0.5f : std::floor(v.y + 0.5f));
}

// The points a stroke runs through: hard strokes snapped to the grid, then repeated points
// dropped (they have no direction), and a closed path's last point when it repeats the first.
void stroke_path(const std::vector<Vec2>& in, bool antialiased, bool odd_width, bool closed, std::vector<Vec2>& p)
{
    p.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        Vec2 v = antialiased ? in[i] : snapped_point(in, i, odd_width, closed);
        // The threshold is a squared length, so points closer than 0.0001 pixels to the last one
        // kept count as repeats.
        if (p.empty() || (v - p.back()).length_squared() > 1e-8f)
            p.push_back(v);
    }
    if (closed && p.size() > 2 && (p.front() - p.back()).length_squared() <= 1e-8f)
        p.pop_back();
}

// From point i of a stroke's path towards one edge, for a half width of one pixel: the
// segment's normal at an open end, the miter of the two segments at a join (the next
// segment's normal where the miter would pass MITER_LIMIT).
Vec2 join_offset(const std::vector<Vec2>& p, std::size_t i, bool closed)
{
    std::size_t n = p.size();
    // The modulo lets segment n - 1 of a closed path run from the last point back to the first.
    auto seg_normal = [&](std::size_t k) {
        Vec2 d = (p[(k + 1) % n] - p[k]).normalized();
        return Vec2(-d.y, d.x);
    };
    Vec2 normal;
    float scale = 1.0f;
    bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
    if (has_prev && has_next) {
        Vec2 n0 = seg_normal((i + n - 1) % n), n1 = seg_normal(i % n);
        Vec2 m = (n0 + n1).normalized();
        float d = m.dot(n1);
        // d is the cosine of half the turn, and 1 / d is how far the miter reaches. A right angle
        // gives d = 0.707 and a reach of 1.41; below d = 0.4 the reach would pass 2.5. Segments
        // that double back have normals that cancel, which leaves no miter direction at all.
        if (m.length_squared() < 1e-6f || d < 1.0f / MITER_LIMIT) {
            m = n1;
            d = 1.0f;
        }
        normal = m;
        scale = 1.0f / d;
    } else {
        // Needs at least two points: the first uses the segment that leaves it, the last the
        // segment that arrives.
        normal = seg_normal(has_next ? i : i - 1);
    }
    return normal * scale;
}
} // namespace

// Starting a frame here gives every stack its bottom entry, so the calls to back() are valid
// before the owner begins a frame of its own.
Canvas::Canvas() { begin_frame(1280, 720); }

// Each stack restarts with exactly one entry, which the pop methods never remove. Targets still
// open from the last frame are forgotten by zeroing saved_depth_, while the slots in saved_ keep
// their storage.
void Canvas::begin_frame(int width, int height)
{
    list_.clear();
    list_.width = width;
    list_.height = height;
    stats_ = {};
    transforms_.assign(1, Transform2D::identity());
    modulates_.assign(1, colors::WHITE);
    clips_.assign(1, ClipState{});
    filters_.assign(1, TextureFilter::Linear);
    saved_depth_ = 0;
    target_width_ = width;
    target_height_ = height;
    batch_open_ = false;
    batch_count_ = 0;
}

// The counts taken from the draw list are filled in on a copy at the time of the call. Batches are
// the triangle commands opened by use_texture; shader passes are counted apart from them.
FrameStats Canvas::stats() const
{
    FrameStats out = stats_;
    out.batches = batch_count_;
    out.vertices = static_cast<int>(list_.vertices.size());
    out.screen_copies = list_.screen_copy_count;
    out.shader_passes = static_cast<int>(list_.passes.size());
    return out;
}

// ---- stacks -------------------------------------------------------------------

void Canvas::push_transform(const Transform2D& local) { transforms_.push_back(transforms_.back() * local); }

void Canvas::pop_transform()
{
    if (transforms_.size() > 1)
        transforms_.pop_back();
}

void Canvas::push_modulate(Color factor) { modulates_.push_back(modulates_.back() * factor); }

void Canvas::pop_modulate()
{
    if (modulates_.size() > 1)
        modulates_.pop_back();
}

// The clip is stored in target pixels, already cut to the one outside it, so later transforms
// don't move it and pop_clip only has to drop the entry. With an outer clip of 0 to 100, a rect
// from 80 to 130 leaves 20 pixels and one from 150 to 200 leaves a width of zero, never a negative
// one.
void Canvas::push_clip(Rect2 rect)
{
    Rect2 px = transform().apply(rect);
    int l = static_cast<int>(std::floor(px.left() + 0.5f)), t = static_cast<int>(std::floor(px.top() + 0.5f));
    int r = static_cast<int>(std::floor(px.right() + 0.5f)), b = static_cast<int>(std::floor(px.bottom() + 0.5f));
    ClipRect outer = clips_.back().clipped ? clips_.back().rect : ClipRect{0, 0, target_width_, target_height_};
    l = std::max(l, outer.x);
    t = std::max(t, outer.y);
    r = std::min(r, outer.x + outer.w);
    b = std::min(b, outer.y + outer.h);
    clips_.push_back(ClipState{true, ClipRect{l, t, std::max(0, r - l), std::max(0, b - t)}});
    // The clip is part of a command, so what follows may need a new one.
    batch_open_ = false;
}

// Takes the current clip, or the whole target without one, back through the transform, so the
// result is in the local units that draw calls use.
Rect2 Canvas::visible_rect() const
{
    ClipRect px = clips_.back().clipped ? clips_.back().rect : ClipRect{0, 0, target_width_, target_height_};
    Rect2 pixels(static_cast<float>(px.x), static_cast<float>(px.y), static_cast<float>(px.w),
                 static_cast<float>(px.h));
    return transform().inverse().apply(pixels);
}

void Canvas::pop_clip()
{
    if (clips_.size() > 1) {
        clips_.pop_back();
        batch_open_ = false;
    }
}

// The open batch is left alone: use_texture compares filters itself and starts a command only when
// a draw really needs a different one.
void Canvas::push_filter(TextureFilter filter) { filters_.push_back(filter); }

void Canvas::pop_filter()
{
    if (filters_.size() > 1)
        filters_.pop_back();
}

// Uses the larger axis, so under a scale of (2, 3) a stroke of width 1 is 3 pixels wide all round,
// whatever its direction.
float Canvas::pixel_scale() const
{
    Vec2 s = transform().scale();
    return std::max(s.x, s.y);
}

// ---- vertices and batches ----------------------------------------------------------

std::uint32_t Canvas::pack(Color straight) const { return pack_premultiplied(straight * modulates_.back()); }

TextureRef Canvas::white_ref() const
{
    const Texture* page = Atlas::shared().page(0).get();
    return TextureRef{page, -1, -1, page->width(), page->height()};
}

TextureRef Canvas::ref(const std::shared_ptr<Texture>& texture)
{
    if (!texture)
        return {};
    // Commands hold raw pointers, so the list keeps a shared reference to the texture beside them.
    // Only the newest entry is compared, which makes runs of one texture cheap; alternating
    // between two textures adds an entry each time.
    if (list_.keep_alive.empty() || list_.keep_alive.back() != texture)
        list_.keep_alive.push_back(texture);
    return TextureRef{texture.get(), -1, -1, texture->width(), texture->height()};
}

// Continues the open command when texture, wrap and clip agree, and opens a new one otherwise.
// any_filter marks solid shapes, which look the same under either filter and so join whatever
// filter the command has. A caller must add its vertices and triangles after this call, since
// add_triangle counts into the last command.
void Canvas::use_texture(const TextureRef& texture, bool any_filter, TextureFilter forced, bool force, TextureWrap wrap)
{
    TextureFilter want = force ? forced : filters_.back();
    const ClipState& clip = clips_.back();
    if (batch_open_) {
        DrawCommand& last = list_.commands.back();
        if (last.texture == texture && last.wrap == wrap && last.clipped == clip.clipped &&
            (!clip.clipped || last.clip == clip.rect)) {
            if (any_filter)
                return;
            // So far only solid shapes are in this command, so the first draw that cares about
            // filtering may still choose. A rectangle under a Nearest filter followed by text on
            // page 0 becomes one Linear command; a later Nearest draw from that page then needs
            // its own.
            if (!batch_filter_locked_) {
                last.filter = want;
                batch_filter_locked_ = true;
                return;
            }
            if (last.filter == want)
                return;
        }
    }
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Triangles;
    cmd.texture = texture;
    cmd.filter = want;
    cmd.wrap = wrap;
    cmd.clipped = clip.clipped;
    cmd.clip = clip.rect;
    cmd.first_index = static_cast<std::uint32_t>(list_.indices.size());
    list_.commands.push_back(cmd);
    batch_open_ = true;
    batch_filter_locked_ = !any_filter;
    ++batch_count_;
}

std::uint32_t Canvas::add_pixel_vertex(Vec2 pixel, Vec2 uv, std::uint32_t color)
{
    list_.vertices.push_back(Vertex{pixel.x, pixel.y, uv.x, uv.y, color});
    return static_cast<std::uint32_t>(list_.vertices.size() - 1);
}

std::uint32_t Canvas::add_vertex(Vec2 local, Vec2 uv, std::uint32_t color)
{
    return add_pixel_vertex(transform().apply(local), uv, color);
}

// The indices refer to the whole frame's vertex array, not to the command's first vertex. The
// triangle belongs to the last command, so no other command may be pushed between choosing the
// texture and this call.
void Canvas::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    list_.indices.insert(list_.indices.end(), {a, b, c});
    list_.commands.back().index_count += 3;
}

// Corners run around the quad from the one that gets uv0, with uv1 at the opposite one,
// corners[2]. The alpha test comes before use_texture so that an invisible quad neither opens nor
// splits a batch. A texture passed here is not added to keep_alive.
void Canvas::add_quad(const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color color, const Texture* texture)
{
    std::uint32_t c = pack(color);
    if (c >> 24 == 0)
        return;
    if (!texture) {
        use_texture(white_ref(), true);
        Vec2 w(Atlas::shared().white_u(), Atlas::shared().white_v());
        uv0 = uv1 = w;
    } else {
        use_texture(TextureRef{texture, -1, -1, texture->width(), texture->height()}, false);
    }
    std::uint32_t a = add_vertex(corners[0], uv0, c);
    std::uint32_t b = add_vertex(corners[1], Vec2(uv1.x, uv0.y), c);
    std::uint32_t d = add_vertex(corners[2], uv1, c);
    std::uint32_t e = add_vertex(corners[3], Vec2(uv0.x, uv1.y), c);
    add_triangle(a, b, d);
    add_triangle(a, d, e);
}

// ---- shapes ----------------------------------------------------------------------

void Canvas::rounded_rect_path(Rect2 rect, float radius, std::vector<Vec2>& out) const
{
    out.clear();
    // The radius can't pass half the shorter side, where two corners meet in a half circle.
    float r = std::min({radius, rect.w() * 0.5f, rect.h() * 0.5f});
    // The segment count follows the size on screen, not the local size: a radius of 8 pixels gives
    // 6 + 1 = 7 segments, so 8 points for each corner.
    int seg = std::clamp(static_cast<int>(std::ceil(r * pixel_scale() * 0.75f)) + 1, 3, 32);
    Vec2 centers[4] = {{rect.right() - r, rect.top() + r},
                       {rect.right() - r, rect.bottom() - r},
                       {rect.left() + r, rect.bottom() - r},
                       {rect.left() + r, rect.top() + r}};
    // Quarter k starts at -90 degrees plus k quarter turns, which with y pointing down is the top
    // of the top right corner. The centres are listed in the same order, so the four arcs join
    // into one path; its first point is not repeated at the end.
    for (int k = 0; k < 4; ++k) {
        float a0 = -PI * 0.5f + k * PI * 0.5f;
        for (int i = 0; i <= seg; ++i) {
            float a = a0 + (PI * 0.5f) * static_cast<float>(i) / seg;
            out.push_back(centers[k] + Vec2(std::cos(a), std::sin(a)) * r);
        }
    }
}

// Builds a fan around the first point, which covers the outline correctly only when it is convex:
// 8 points give 6 triangles. The points are already in target pixels, so the transform must not be
// applied again.
void Canvas::fill_pixels_convex(const std::vector<Vec2>& pixels, Color color)
{
    std::uint32_t c = pack(color);
    if (pixels.size() < 3 || c >> 24 == 0)
        return;
    use_texture(white_ref(), true);
    Vec2 w(Atlas::shared().white_u(), Atlas::shared().white_v());
    std::uint32_t first = add_pixel_vertex(pixels[0], w, c);
    for (std::size_t i = 1; i < pixels.size(); ++i)
        add_pixel_vertex(pixels[i], w, c);
    for (std::uint32_t i = 1; i + 1 < pixels.size(); ++i)
        add_triangle(first, first + i, first + i + 1);
}

void Canvas::draw_rect(Rect2 rect, Color color, float corner_radius)
{
    counted();
    if (!rect.has_area())
        return;
    if (corner_radius <= 0.0f) {
        Vec2 corners[4] = {rect.position, {rect.right(), rect.top()}, rect.end(), {rect.left(), rect.bottom()}};
        add_quad(corners, {}, {}, color, nullptr);
        return;
    }
    rounded_rect_path(rect, corner_radius, scratch_);
    // The path is built in local units and moved to pixels in place, as fill_pixels_convex
    // expects.
    for (Vec2& p : scratch_)
        p = transform().apply(p);
    fill_pixels_convex(scratch_, color);
}

void Canvas::draw_rect_outline(Rect2 rect, Color color, float width, float corner_radius, bool antialiased)
{
    counted();
    // The stroke runs inside the rectangle, so the outline covers exactly `rect`.
    Rect2 inner = rect.grown(-width * 0.5f);
    if (inner.w() < 0 || inner.h() < 0)
        inner = Rect2(rect.center(), {0, 0});
    if (corner_radius > 0.0f) {
        // The path is the middle of the stroke, so its radius is half a width smaller: radius 8
        // and width 2 give a path of 7 whose outer edge is back at 8. At radius 0 each corner's
        // points coincide, and stroke_path reduces them to one.
        rounded_rect_path(inner, std::max(0.0f, corner_radius - width * 0.5f), scratch_);
    } else {
        scratch_.assign({inner.position, {inner.right(), inner.top()}, inner.end(), {inner.left(), inner.bottom()}});
    }
    std::vector<Vec2>& px = stroke_points_;
    px.resize(scratch_.size());
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = transform().apply(scratch_[i]);
    stroke_pixels(px, color, width * pixel_scale(), antialiased, true);
}

void Canvas::draw_line(Vec2 from, Vec2 to, Color color, float width, bool antialiased)
{
    counted();
    std::vector<Vec2>& px = stroke_points_;
    px.assign({transform().apply(from), transform().apply(to)});
    stroke_pixels(px, color, width * pixel_scale(), antialiased, false);
}

void Canvas::draw_polyline(std::span<const Vec2> points, Color color, float width, bool antialiased, bool closed)
{
    counted();
    std::vector<Vec2>& px = stroke_points_;
    px.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        px[i] = transform().apply(points[i]);
    stroke_pixels(px, color, width * pixel_scale(), antialiased, closed);
}

void Canvas::draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                      float width, bool antialiased)
{
    counted();
    // Both ends of the arc are points of it, so the step divides by point_count - 1; two points at
    // least keep that from being zero. Five points over half a turn lie 45 degrees apart.
    point_count = std::max(point_count, 2);
    std::vector<Vec2>& px = stroke_points_;
    px.resize(static_cast<std::size_t>(point_count));
    for (int i = 0; i < point_count; ++i) {
        float a = start_angle + (end_angle - start_angle) * static_cast<float>(i) / (point_count - 1);
        px[i] = transform().apply(center + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    stroke_pixels(px, color, width * pixel_scale(), antialiased, false);
}

void Canvas::draw_circle(Vec2 center, float radius, Color color)
{
    counted();
    if (radius <= 0)
        return;
    int n = circle_segments(radius * pixel_scale());
    scratch_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Divides by n rather than n - 1: the last point stops one step short of the first, and
        // the fan closes the gap.
        float a = 2 * PI * static_cast<float>(i) / n;
        scratch_[i] = transform().apply(center + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    fill_pixels_convex(scratch_, color);
}

// The radius is that of the middle of the stroke, unlike draw_rect_outline, which stays inside its
// rectangle: an antialiased outline of radius 10 and width 2 at scale 1 runs from about 9 to 11.
void Canvas::draw_circle_outline(Vec2 center, float radius, Color color, float width, bool antialiased)
{
    counted();
    int n = circle_segments(radius * pixel_scale());
    std::vector<Vec2>& px = stroke_points_;
    px.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float a = 2 * PI * static_cast<float>(i) / n;
        px[i] = transform().apply(center + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    stroke_pixels(px, color, width * pixel_scale(), antialiased, true);
}

void Canvas::draw_polygon(std::span<const Vec2> points, Color color)
{
    Color one[1] = {color};
    draw_polygon(points, std::span<const Color>(one, 1));
}

void Canvas::draw_polygon(std::span<const Vec2> points, std::span<const Color> colors, std::span<const Vec2> uvs,
                          const std::shared_ptr<Texture>& texture, TextureWrap wrap)
{
    counted();
    if (points.size() < 3 || colors.empty())
        return;
    std::vector<std::uint32_t>& tri = triangles_;
    tri.clear();
    EarClipper::triangulate(points, tri, ring_);
    if (tri.empty())
        return;
    // Texture coordinates count only when there is one for each point; with any other number the
    // polygon is filled with plain colour. An empty texture, in contrast, draws nothing.
    bool textured = texture && !texture->is_empty() && uvs.size() == points.size();
    if (texture && texture->is_empty())
        return;
    if (textured) {
        use_texture(ref(texture), false, TextureFilter::Linear, false, wrap);
    } else {
        use_texture(white_ref(), true);
    }
    Vec2 w(Atlas::shared().white_u(), Atlas::shared().white_v());
    // The triangulation numbers points from zero, so base shifts its indices to where this
    // polygon's vertices start in the frame.
    std::uint32_t base = static_cast<std::uint32_t>(list_.vertices.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Colours are per point when their number matches the points; otherwise the first one
        // fills the whole polygon.
        Color c = colors.size() == points.size() ? colors[i] : colors[0];
        add_vertex(points[i], textured ? uvs[i] : w, pack(c));
    }
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3)
        add_triangle(base + tri[i], base + tri[i + 1], base + tri[i + 2]);
}

void Canvas::stroke_pixels(const std::vector<Vec2>& in, Color color, float width_px, bool antialiased, bool closed)
{
    std::uint32_t c = pack(color);
    if (c >> 24 == 0)
        return;
    // Hard strokes are whole pixels wide and snapped to the pixel grid, so a thin border
    // keeps its place and width however its ends fall between pixels (no flicker when it
    // moves by a fraction of a pixel, never a row that vanishes).
    bool odd_width = false;
    if (!antialiased) {
        width_px = std::max(1.0f, std::round(width_px));
        odd_width = static_cast<int>(width_px) % 2 != 0;
    }
    // This buffer must not be the one behind `in`, because stroke_path clears its output before it
    // reads the input. Callers pass stroke_points_.
    std::vector<Vec2>& p = stroke_path_;
    stroke_path(in, antialiased, odd_width, closed, p);
    if (p.size() < 2)
        return;
    std::size_t n = p.size();
    std::size_t segments = closed ? n : n - 1;

    // With antialiasing a width of 4 gives half 2, core 1.5 and fringe 2.5: colour is solid up to
    // 1.5 and fades to nothing at 2.5, passing half strength at the true edge. Hard strokes use
    // half alone.
    float half = antialiased ? std::max(width_px, 0.0f) * 0.5f : std::max(width_px, 1.0f) * 0.5f;
    float core = antialiased ? std::max(half - 0.5f, 0.0f) : half;
    float fringe = antialiased ? half + 0.5f : half;
    std::uint32_t edge_color = c;
    if (antialiased && width_px < 1.0f) {
        // A hairline: keep a one-pixel footprint and fade it by its coverage.
        Color faded = (color * modulates_.back()).faded(std::max(width_px, 0.0f));
        // The modulate is already multiplied into faded, so this calls pack_premultiplied
        // directly; pack would apply it a second time.
        c = pack_premultiplied(faded);
        core = 0.0f;
        fringe = 1.0f;
    }
    // Zero in all four channels is the transparent end of a premultiplied fade, so the edge
    // doesn't darken on the way out.
    edge_color = antialiased ? 0u : c;

    // Each point gives two vertices across the stroke (four when antialiased: a fringe that
    // fades to nothing on either side of the solid core; three when the core has no width,
    // a one-pixel line or a hairline, whose two core vertices would lie on one spot and
    // only add triangles without area); each segment joins its two points'.
    use_texture(white_ref(), true);
    Vec2 w(Atlas::shared().white_u(), Atlas::shared().white_v());
    std::uint32_t base = static_cast<std::uint32_t>(list_.vertices.size());
    bool no_core = antialiased && core == 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 o = join_offset(p, i, closed);
        if (no_core) {
            add_pixel_vertex(p[i] + o * fringe, w, edge_color);
            add_pixel_vertex(p[i], w, c);
            add_pixel_vertex(p[i] - o * fringe, w, edge_color);
        } else if (antialiased) {
            add_pixel_vertex(p[i] + o * fringe, w, edge_color);
            add_pixel_vertex(p[i] + o * core, w, c);
            add_pixel_vertex(p[i] - o * core, w, c);
            add_pixel_vertex(p[i] - o * fringe, w, edge_color);
        } else {
            add_pixel_vertex(p[i] + o * half, w, c);
            add_pixel_vertex(p[i] - o * half, w, c);
        }
    }
    std::uint32_t per = no_core ? 3 : antialiased ? 4 : 2;
    // The modulo matters only for a closed path, whose last segment returns to the first point's
    // vertices. Between two points lie per - 1 strips of two triangles each, so an antialiased
    // segment with a core takes 6 triangles and a hard one 2.
    for (std::size_t s = 0; s < segments; ++s) {
        std::uint32_t a = base + static_cast<std::uint32_t>(s) * per;
        std::uint32_t b = base + static_cast<std::uint32_t>((s + 1) % n) * per;
        for (std::uint32_t k = 0; k + 1 < per; ++k) {
            add_triangle(a + k, b + k, b + k + 1);
            add_triangle(a + k, b + k + 1, a + k + 1);
        }
    }
}

// ---- textures ----------------------------------------------------------------------

void Canvas::draw_texture(const std::shared_ptr<Texture>& texture, Rect2 rect, const TextureDraw& how)
{
    if (!texture || texture->is_empty()) {
        counted();
        return;
    }
    // When the open command already samples this texture its reference is reused, which skips
    // another look at keep_alive. The call is counted in the overload below, so only the early
    // return above counts for itself.
    bool same = batch_open_ && list_.commands.back().texture.texture == texture.get();
    TextureRef r = same ? list_.commands.back().texture : ref(texture);
    draw_texture(r, rect, how);
}

void Canvas::draw_texture(const TextureRef& texture, Rect2 rect, const TextureDraw& how)
{
    counted();
    if (texture.is_null() || texture.width <= 0 || texture.height <= 0 || !rect.has_area())
        return;
    std::uint32_t c = pack(how.modulate);
    if (c >> 24 == 0)
        return;
    // The source is in texels, and one without area means the whole texture. A 16 by 16 source at
    // (32, 0) in a 64 by 64 texture gives uv (0.5, 0) to (0.75, 0.25).
    Rect2 src = how.source.has_area() ? how.source : Rect2(0, 0, float(texture.width), float(texture.height));
    Vec2 uv0(src.left() / texture.width, src.top() / texture.height);
    Vec2 uv1(src.right() / texture.width, src.bottom() / texture.height);
    // Flipping swaps the texture coordinates only; the rectangle stays where it is.
    if (how.flip_h)
        std::swap(uv0.x, uv1.x);
    if (how.flip_v)
        std::swap(uv0.y, uv1.y);
    // Offscreen targets hold pixel art: always shown with nearest filtering.
    if (texture.target >= 0)
        use_texture(texture, false, TextureFilter::Nearest, true);
    else
        use_texture(texture, false);
    std::uint32_t a = add_vertex(rect.position, uv0, c);
    std::uint32_t b = add_vertex({rect.right(), rect.top()}, {uv1.x, uv0.y}, c);
    std::uint32_t d = add_vertex(rect.end(), uv1, c);
    std::uint32_t e = add_vertex({rect.left(), rect.bottom()}, {uv0.x, uv1.y}, c);
    add_triangle(a, b, d);
    add_triangle(a, d, e);
}

// ---- text ----------------------------------------------------------------------------

void Canvas::draw_text(const Font& font, float size, Vec2 baseline, std::string_view text, Color color,
                       const TextStyle& style)
{
    // The hook sees any text that isn't empty, even when the font or size below means nothing is
    // drawn.
    if (text_hook_ && !text.empty())
        text_hook_(text);
    if (!font.is_valid() || text.empty() || size <= 0) {
        counted();
        return;
    }
    // The glyph span points into run, so run has to live until draw_glyphs returns.
    auto run = font.shape(text, size);
    draw_glyphs(font, size, baseline, run->glyphs, color, style);
}

// Draws up to three passes, from back to front: shadow, outline, fill. Each pass covers the whole
// run before the next starts, so one glyph's outline can't cover its neighbour's fill. With an
// outline, the shadow is made from the thicker shape so that it matches what casts it.
void Canvas::draw_glyphs(const Font& font, float size, Vec2 baseline, std::span<const ShapedGlyph> glyphs, Color color,
                         const TextStyle& style)
{
    counted();
    if (!font.is_valid() || glyphs.empty() || size <= 0)
        return;
    bool outlined = style.outline_size > 0 && style.outline_color.a > 0;
    if (style.shadow_color.a > 0)
        glyph_pass(font, size, baseline + style.shadow_offset, glyphs, style.shadow_color,
                   outlined ? style.outline_size : 0.0f);
    if (outlined)
        glyph_pass(font, size, baseline, glyphs, style.outline_color, style.outline_size);
    glyph_pass(font, size, baseline, glyphs, color, 0.0f);
}

void Canvas::glyph_pass(const Font& font, float size, Vec2 baseline, std::span<const ShapedGlyph> glyphs, Color color,
                        float outline)
{
    std::uint32_t c = pack(color);
    if (c >> 24 == 0)
        return;
    const Atlas& atlas = Atlas::shared();
    constexpr float inv_page = 1.0f / Atlas::PAGE_SIZE_PX;
    for (const ShapedGlyph& g : glyphs) {
        const GlyphImage& gi = font.glyph_image(g.glyph, size * g.scale, outline);
        if (!gi.slot.valid())
            continue;
        const Texture* page = atlas.page(gi.slot.page).get();
        // Glyphs are filtered linearly whatever push_filter says. The page is chosen per glyph, so
        // a run spread over several pages switches commands as it goes.
        use_texture(TextureRef{page, -1, -1, page->width(), page->height()}, false, TextureFilter::Linear, true);
        // y points down and gi.top is measured up from the baseline: a baseline at 100 and a top
        // of 12 put the upper edge at 88.
        float x0 = baseline.x + g.x + gi.left, y0 = baseline.y + g.y - gi.top;
        float x1 = x0 + gi.width, y1 = y0 + gi.height;
        Vec2 uv0(gi.slot.x * inv_page, gi.slot.y * inv_page);
        Vec2 uv1((gi.slot.x + gi.slot.w) * inv_page, (gi.slot.y + gi.slot.h) * inv_page);
        std::uint32_t a = add_vertex({x0, y0}, uv0, c);
        std::uint32_t b = add_vertex({x1, y0}, {uv1.x, uv0.y}, c);
        std::uint32_t d = add_vertex({x1, y1}, uv1, c);
        std::uint32_t e = add_vertex({x0, y1}, {uv0.x, uv1.y}, c);
        add_triangle(a, b, d);
        add_triangle(a, d, e);
    }
}

// ---- targets, copies, passes ---------------------------------------------------------

TextureRef Canvas::begin_target(int width, int height, Color clear)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The frame outside the target is kept in a slot of its own; the slots and their stacks
    // stay from frame to frame, so nesting targets allocates nothing once they have grown.
    if (saved_depth_ == saved_.size())
        saved_.emplace_back();
    TargetFrame& saved = saved_[saved_depth_++];
    // Swapping parks the outer stacks in the slot and brings back the slot's old storage, which
    // the assign calls below refill.
    saved.transforms.swap(transforms_);
    saved.modulates.swap(modulates_);
    saved.clips.swap(clips_);
    saved.filters.swap(filters_);
    saved.width = target_width_;
    saved.height = target_height_;
    int index = list_.target_count++;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::BeginTarget;
    cmd.target = index;
    cmd.width = width;
    cmd.height = height;
    cmd.clear = clear;
    list_.commands.push_back(cmd);
    // Inside the target, drawing starts from plain state: pixels count from its own corner, and
    // the outer clip and modulate don't apply here. They act when the returned reference is drawn
    // outside.
    transforms_.assign(1, Transform2D::identity());
    modulates_.assign(1, colors::WHITE);
    clips_.assign(1, ClipState{});
    filters_.assign(1, TextureFilter::Linear);
    target_width_ = width;
    target_height_ = height;
    batch_open_ = false;
    return TextureRef{nullptr, index, -1, width, height};
}

// Swaps the outer stacks back, so anything pushed and not popped inside the target has no effect
// outside it. A call without an open target is ignored.
void Canvas::end_target()
{
    if (saved_depth_ == 0)
        return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::EndTarget;
    list_.commands.push_back(cmd);
    TargetFrame& f = saved_[--saved_depth_];
    transforms_.swap(f.transforms);
    modulates_.swap(f.modulates);
    clips_.swap(f.clips);
    filters_.swap(f.filters);
    target_width_ = f.width;
    target_height_ = f.height;
    batch_open_ = false;
}

int Canvas::circle_segments(float radius_px)
{
    // A radius of 50 pixels gives 40 segments; small circles keep 12, and from 320 pixels on the
    // count stays at 256.
    return std::clamp(static_cast<int>(std::ceil(radius_px * 0.8f)), 12, 256);
}

void Canvas::mark_backdrop()
{
    if (saved_depth_ > 0) // inside a target
        return;
    // The mark holds the length of each part of the list, so everything drawn before it is what
    // lies below these counts.
    DrawMark mark{list_.commands.size(), list_.passes.size(), list_.vertices.size(),
                  list_.indices.size(),  list_.target_count,  list_.screen_copy_count};
    // Two calls with nothing recorded between them give equal marks, and the second is dropped.
    if (list_.backdrops.empty() || !(list_.backdrops.back() == mark))
        list_.backdrops.push_back(mark);
    // What follows starts a command of its own, so the backdrop ends at a command's end.
    batch_open_ = false;
}

TextureRef Canvas::screen_copy()
{
    // The copy takes its place among the commands, so it sees what was drawn before it; closing
    // the batch keeps later draws from joining a command that precedes it.
    int index = list_.screen_copy_count++;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ScreenCopy;
    cmd.screen_copy = index;
    cmd.width = target_width_;
    cmd.height = target_height_;
    list_.commands.push_back(cmd);
    batch_open_ = false;
    return TextureRef{nullptr, -1, index, target_width_, target_height_};
}

void Canvas::draw_shader_rect(std::string_view shader, Rect2 rect, std::span<const ShaderUniform> uniforms,
                              const TextureRef& source, const TextureRef& screen, Color modulate)
{
    counted();
    if (!rect.has_area())
        return;
    // The name and uniforms are copied into the pass, so the caller's views need to last only for
    // this call.
    ShaderPassData pass;
    pass.shader = std::string(shader);
    pass.uniforms.assign(uniforms.begin(), uniforms.end());
    pass.screen = screen;
    list_.passes.push_back(std::move(pass));
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::ShaderPass;
    cmd.texture = source;
    cmd.filter = filters_.back();
    cmd.clipped = clips_.back().clipped;
    cmd.clip = clips_.back().rect;
    cmd.pass = static_cast<int>(list_.passes.size() - 1);
    cmd.first_index = static_cast<std::uint32_t>(list_.indices.size());
    // Pushed directly rather than through use_texture, because a shader pass never shares a
    // command. Being last in the list, it receives the 6 indices added below.
    list_.commands.push_back(cmd);
    std::uint32_t c = pack(modulate);
    std::uint32_t a = add_vertex(rect.position, {0, 0}, c);
    std::uint32_t b = add_vertex({rect.right(), rect.top()}, {1, 0}, c);
    std::uint32_t d = add_vertex(rect.end(), {1, 1}, c);
    std::uint32_t e = add_vertex({rect.left(), rect.bottom()}, {0, 1}, c);
    add_triangle(a, b, d);
    add_triangle(a, d, e);
    // Without this, the next draw could try to continue the shader's command.
    batch_open_ = false;
}

void Canvas::draw_shader_pass(std::string_view shader, std::span<const ShaderUniform> uniforms,
                              const TextureRef& source, const TextureRef& screen)
{
    // The current transform times its inverse is the identity, so the rectangle below is in target
    // pixels and spans the whole target. The current clip still applies.
    push_transform(transform().inverse());
    draw_shader_rect(shader, Rect2(0, 0, float(target_width_), float(target_height_)), uniforms, source, screen);
    pop_transform();
}

} // namespace qm
