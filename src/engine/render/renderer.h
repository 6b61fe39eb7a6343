// Renderer: executes a frame's draw list. The whole frame goes into a render buffer of the
// render size, which is then stretched (without keeping the aspect) over the window.
// GlRenderer draws through OpenGL; NullRenderer (headless) discards everything.
#pragma once

#include "engine/draw/draw_list.h"
#include "engine/draw/frame_stats.h"
#include "engine/draw/image.h"
#include "engine/draw/texture.h"
#include "engine/geom/transform2d.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class Renderer {
public:
    virtual ~Renderer() = default;

    // True for a renderer that draws (the game's "has a display").
    virtual bool draws() const = 0;

    // The render buffer's size in pixels (viewport coordinates); may be clamped to what the
    // GPU allows, so read it back after setting.
    virtual void set_render_size(int width, int height) = 0;
    virtual int render_width() const = 0;
    virtual int render_height() const = 0;
    // The window's drawable size in pixels.
    virtual void set_window_size(int width, int height) = 0;
    virtual int window_width() const = 0;
    virtual int window_height() const = 0;

    // Draws the list into the render buffer and stretches it over the window's back buffer.
    // `stats` arrives with the canvas's counters and gains the renderer's.
    virtual void render(const DrawList& list, FrameStats& stats) = 0;

    // Waits until the GPU has finished every command given so far (benches time frames).
    virtual void finish() {}

    // Counts the pixels each frame shades into FrameStats::fills (a little CPU per frame).
    virtual void set_fill_counting(bool) {}

    // Moves on whenever the same draw list would draw something else than before (the
    // render or window size changed, a shader was added or rebuilt), so a frame is never
    // taken for its predecessor across such a change.
    virtual std::uint64_t state_serial() const { return 0; }

    // Copies the last finished render buffer into the one reused grab texture (on the GPU)
    // and returns that texture.
    virtual std::shared_ptr<Texture> grab_frame() = 0;
    // The last finished render buffer, top row first.
    virtual std::optional<Image> read_render_buffer() = 0;
    // The render buffer as stretched over the window, top row first.
    virtual std::optional<Image> read_window() = 0;

    // Adds (or replaces) a screen shader from fragment source; false and one error line when
    // it does not compile.
    virtual bool add_screen_shader(std::string_view name, std::string_view fragment_source) = 0;
    virtual bool has_screen_shader(std::string_view name) const = 0;

    // Render buffer pixels → window pixels.
    Transform2D stretch_transform() const
    {
        if (render_width() <= 0 || render_height() <= 0)
            return {};
        return Transform2D::scaling({static_cast<float>(window_width()) / render_width(),
                                     static_cast<float>(window_height()) / render_height()});
    }
};

} // namespace qm
