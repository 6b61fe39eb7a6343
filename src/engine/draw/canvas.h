// Canvas: the draw calls a control makes in its draw pass. Everything is given in the
// caller's units (design units) under the current transform; the canvas turns each call
// into triangles in the current target's pixels at once and appends them to one draw
// list, which a renderer executes (GlRenderer) or discards (NullRenderer). It needs no GL.
//
// State stacks (push/pop in pairs):
//   transform  composes onto the current one (rotation and negative scale allowed);
//   modulate   multiplies every colour drawn (a fading subtree);
//   clip       an axis-aligned scissor; under a rotating transform the clip is the
//              bounding box of the transformed rectangle;
//   filter     texture filtering of textures drawn (shapes and text do not care).
//
// Lines, polylines, arcs and outlines come in two modes. Antialiased strokes get a
// one-pixel feathered edge. Hard strokes (pixel art drawn into a half-resolution
// target) have sharp edges and are never thinner than one target pixel.
//
// Colours are straight alpha (Color); the canvas premultiplies them.
#pragma once

#include "engine/draw/draw_list.h"
#include "engine/draw/frame_stats.h"
#include "engine/draw/texture.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/transform2d.h"
#include "engine/geom/vec2.h"
#include "engine/text/shaped_run.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace qm {

class Font;

// Optional outline and shadow of a text run; an alpha of 0 turns each off.
struct TextStyle {
    float outline_size = 0.0f; // design units around each glyph
    Color outline_color = colors::TRANSPARENT;
    Vec2 shadow_offset;
    Color shadow_color = colors::TRANSPARENT;
};

// How a texture goes into a rectangle.
struct TextureDraw {
    Rect2 source; // in texture pixels; zero size means the whole texture
    Color modulate = colors::WHITE;
    bool flip_h = false, flip_v = false;
};

class Canvas {
public:
    Canvas();

    // Starts a frame into a render buffer of width × height pixels; forgets everything
    // recorded before and resets the stacks and counters.
    void begin_frame(int width, int height);
    const DrawList& draw_list() const { return list_; }
    DrawList& draw_list() { return list_; }
    // Counters of what was recorded this frame (the renderer adds its own to a copy).
    FrameStats stats() const;

    // ---- state stacks -----------------------------------------------------
    void push_transform(const Transform2D& local);
    void pop_transform();
    const Transform2D& transform() const { return transforms_.back(); }

    void push_modulate(Color factor);
    void pop_modulate();
    Color modulate() const { return modulates_.back(); }

    // `rect` is in the caller's units under the current transform.
    void push_clip(Rect2 rect);
    void pop_clip();
    bool has_clip() const { return clips_.back().clipped; }
    ClipRect clip() const { return clips_.back().rect; }
    // What can still show of the current target (the clip, or the whole target), in the
    // caller's units under the current transform (the bounding box when it rotates):
    // content far taller than its clip, a long list, draws only what falls inside.
    Rect2 visible_rect() const;

    void push_filter(TextureFilter filter);
    void pop_filter();
    TextureFilter filter() const { return filters_.back(); }

    // ---- shapes -------------------------------------------------------------
    void draw_rect(Rect2 rect, Color color, float corner_radius = 0.0f);
    void draw_rect_outline(Rect2 rect, Color color, float width = 1.0f, float corner_radius = 0.0f,
                           bool antialiased = false);
    void draw_line(Vec2 from, Vec2 to, Color color, float width = 1.0f, bool antialiased = false);
    void draw_polyline(std::span<const Vec2> points, Color color, float width = 1.0f, bool antialiased = false,
                       bool closed = false);
    // Angles in radians, y down (positive angles turn clockwise on screen); `point_count`
    // points along the arc, at least 2.
    void draw_arc(Vec2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                  float width = 1.0f, bool antialiased = false);
    void draw_circle(Vec2 center, float radius, Color color);
    void draw_circle_outline(Vec2 center, float radius, Color color, float width = 1.0f, bool antialiased = false);
    // A simple polygon (convex or concave, either winding), triangulated.
    void draw_polygon(std::span<const Vec2> points, Color color);
    // Per-vertex colours (one, or one per point) and texture coordinates (0..1 over the
    // texture, top-left origin; empty for an untextured polygon). Coordinates outside 0..1
    // sample by `wrap`: the edge texel, or the texture's mirror image beyond each edge.
    void draw_polygon(std::span<const Vec2> points, std::span<const Color> colors, std::span<const Vec2> uvs = {},
                      const std::shared_ptr<Texture>& texture = nullptr, TextureWrap wrap = TextureWrap::Clamp);

    // ---- textures -------------------------------------------------------------
    void draw_texture(const std::shared_ptr<Texture>& texture, Rect2 rect, const TextureDraw& how = {});
    // Draws a render-target section's texture (always with nearest filtering) or a screen
    // copy's texture.
    void draw_texture(const TextureRef& texture, Rect2 rect, const TextureDraw& how = {});

    // ---- text -------------------------------------------------------------------
    // One line of text with its baseline's left end at `baseline`; `size` in design units.
    void draw_text(const Font& font, float size, Vec2 baseline, std::string_view text, Color color,
                   const TextStyle& style = {});
    // Already shaped glyphs (a line of a TextLayout), pen starting at `baseline`.
    void draw_glyphs(const Font& font, float size, Vec2 baseline, std::span<const ShapedGlyph> glyphs, Color color,
                     const TextStyle& style = {});
    // Called with every text run drawn (the climax screen logs what it shows).
    void set_text_hook(std::function<void(std::string_view)> hook) { text_hook_ = std::move(hook); }

    // ---- offscreen targets, screen copies, shader passes ------------------------------
    // Everything until end_target() draws into a new target of width × height pixels,
    // cleared to `clear`, with fresh stacks (identity transform = the target's pixels).
    // The returned reference is drawable (draw_texture) once end_target() has run.
    TextureRef begin_target(int width, int height, Color clear = colors::TRANSPARENT);
    void end_target();
    // A texture of what is drawn into the current target so far (frosted glass).
    TextureRef screen_copy();
    // Draws `rect` with the screen shader `shader` (file stem under shaders/). `source`
    // is the texture the shader reads as its source (may be null); `screen` a screen copy.
    void draw_shader_rect(std::string_view shader, Rect2 rect, std::span<const ShaderUniform> uniforms,
                          const TextureRef& source = {}, const TextureRef& screen = {}, Color modulate = colors::WHITE);
    // The same over the whole current target.
    void draw_shader_pass(std::string_view shader, std::span<const ShaderUniform> uniforms,
                          const TextureRef& source = {}, const TextureRef& screen = {});
    // A reference to draw `texture` with (a shader pass's source); keeps it alive for the frame.
    TextureRef ref(const std::shared_ptr<Texture>& texture);

    // ---- the still backdrop ----------------------------------------------------------------
    // Everything drawn so far into the render buffer is the frame's backdrop: while it draws
    // the same from frame to frame, the renderer shows its kept picture of it instead of
    // drawing it again, and draws only what comes after (of a frame's marks, the last whose
    // part held still counts; a mark inside an offscreen target is ignored). The picture is
    // the same either way.
    void mark_backdrop();

    // ---- low level (fonts and widgets use these) ------------------------------------
    // A quad with corners in the caller's units and texture coordinates uv0 (top-left) to
    // uv1 (bottom-right), sampled from `texture` (null = the white texel).
    void add_quad(const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color color, const Texture* texture);
    // Scale of the current transform in target pixels per unit (the larger axis).
    float pixel_scale() const;
    // How many sides a filled circle of this radius in target pixels is drawn with.
    static int circle_segments(float radius_px);

private:
    struct ClipState {
        bool clipped = false;
        ClipRect rect;
    };
    struct TargetFrame {
        std::vector<Transform2D> transforms;
        std::vector<Color> modulates;
        std::vector<ClipState> clips;
        std::vector<TextureFilter> filters;
        int width = 0, height = 0;
    };

    std::uint32_t pack(Color straight) const;
    // Makes sure the last command draws triangles with this texture, filter and clip.
    // `forced` overrides the filter stack (text is always linear); `any_filter` lets the
    // batch keep whatever filter it has (the white texel looks the same either way).
    void use_texture(const TextureRef& texture, bool any_filter, TextureFilter forced = TextureFilter::Linear,
                     bool force = false, TextureWrap wrap = TextureWrap::Clamp);
    std::uint32_t add_vertex(Vec2 local, Vec2 uv, std::uint32_t color);
    std::uint32_t add_pixel_vertex(Vec2 pixel, Vec2 uv, std::uint32_t color);
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Strokes a path given in target pixels.
    void stroke_pixels(const std::vector<Vec2>& pixels, Color color, float width_px, bool antialiased, bool closed);
    void fill_pixels_convex(const std::vector<Vec2>& pixels, Color color);
    void rounded_rect_path(Rect2 rect, float radius, std::vector<Vec2>& out) const;
    void glyph_pass(const Font& font, float size, Vec2 baseline, std::span<const ShapedGlyph> glyphs, Color color,
                    float outline);
    void counted() { ++stats_.draw_calls; }
    TextureRef white_ref() const;

    DrawList list_;
    FrameStats stats_;
    std::vector<Transform2D> transforms_;
    std::vector<Color> modulates_;
    std::vector<ClipState> clips_;
    std::vector<TextureFilter> filters_;
    std::vector<TargetFrame> saved_; // slots for the frames outside open targets
    std::size_t saved_depth_ = 0;    // how many of them are open
    int target_width_ = 0, target_height_ = 0;
    bool batch_open_ = false;
    bool batch_filter_locked_ = false;
    int batch_count_ = 0;
    std::function<void(std::string_view)> text_hook_;
    std::vector<Vec2> scratch_;
    // Working buffers kept from call to call, so a frame that draws what the last one drew
    // allocates nothing: a stroke's points in target pixels and its cleaned path, and a
    // polygon's triangles and the triangulator's ring.
    std::vector<Vec2> stroke_points_;
    std::vector<Vec2> stroke_path_;
    std::vector<std::uint32_t> triangles_;
    std::vector<std::uint32_t> ring_;
};

} // namespace qm
