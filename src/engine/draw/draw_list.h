// What a canvas records in one frame and a renderer executes in order: one vertex and
// index buffer, and commands that reference ranges of it. Batches break only at texture,
// filter, wrap, clip, target and shader boundaries.
#pragma once

#include "engine/draw/texture.h"
#include "engine/geom/color.h"

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qm {

// Position in the current target's pixels, texture coordinate, premultiplied RGBA8 colour.
struct Vertex {
    float x, y;
    float u, v;
    std::uint32_t color;
};

// What a draw samples: a texture, the offscreen target of a section of this frame, or a
// screen copy taken earlier in this frame.
struct TextureRef {
    const Texture* texture = nullptr;
    int target = -1;      // render-target section index in this frame
    int screen_copy = -1; // screen copy index in this frame
    int width = 0, height = 0;

    bool is_null() const { return texture == nullptr && target < 0 && screen_copy < 0; }
    bool operator==(const TextureRef& o) const
    {
        return texture == o.texture && target == o.target && screen_copy == o.screen_copy;
    }
};

struct ShaderUniform {
    enum class Type : std::uint8_t { Float, Vec2, Int };
    std::string name;
    Type type = Type::Float;
    float x = 0, y = 0;
    int i = 0;

    static ShaderUniform f(std::string n, float v) { return {std::move(n), Type::Float, v, 0, 0}; }
    static ShaderUniform v2(std::string n, float a, float b) { return {std::move(n), Type::Vec2, a, b, 0}; }
    static ShaderUniform integer(std::string n, int v) { return {std::move(n), Type::Int, 0, 0, v}; }
};

struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ClipRect&) const = default;
};

struct DrawCommand {
    enum class Kind : std::uint8_t {
        Triangles,   // indices [first, first+count) with `texture`, `filter`, clip
        BeginTarget, // draw into section `target` (width × height), cleared to `clear`
        EndTarget,   // back to the enclosing target
        ScreenCopy,  // copy what the current target holds into screen copy `screen_copy`
        ShaderPass,  // a quad (indices as Triangles) drawn with pass `pass`
    };
    Kind kind = Kind::Triangles;
    TextureRef texture;
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;
    bool clipped = false;
    ClipRect clip;
    std::uint32_t first_index = 0, index_count = 0;
    int target = -1;
    int width = 0, height = 0;
    Color clear = colors::TRANSPARENT;
    int screen_copy = -1;
    int pass = -1;
};

struct ShaderPassData {
    std::string shader; // file stem under shaders/, e.g. "frosted"
    std::vector<ShaderUniform> uniforms;
    TextureRef screen; // the screen copy the pass samples, if any
};

// How far a draw list had got at one moment: its first `commands` commands and `passes`
// passes, the `vertices` and `indices` they use, and the sections and screen copies made.
struct DrawMark {
    std::size_t commands = 0, passes = 0, vertices = 0, indices = 0;
    int targets = 0, screen_copies = 0;

    bool operator==(const DrawMark&) const = default;
};

struct DrawList {
    int width = 0, height = 0; // the main render buffer's size
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    std::vector<ShaderPassData> passes;
    int target_count = 0, screen_copy_count = 0;
    // Textures used this frame stay alive until the renderer has drawn them.
    std::vector<std::shared_ptr<Texture>> keep_alive;
    // The ends of the frame's still backdrop that something marked, in order
    // (Canvas::mark_backdrop): what was drawn up to a mark into the render buffer, which the
    // renderer keeps as one picture while it stays the same from frame to frame. Of these the
    // renderer keeps the last that held still, so a layer that moves between two marks (rain
    // behind a page's glass, under a list's frosted rows) leaves the first one kept.
    std::vector<DrawMark> backdrops;

    void clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        passes.clear();
        keep_alive.clear();
        backdrops.clear();
        target_count = screen_copy_count = 0;
    }
};

} // namespace qm
