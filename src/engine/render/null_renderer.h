// NullRenderer: the headless renderer. It keeps the sizes it is given and discards frames.
#pragma once

#include "engine/render/renderer.h"

namespace qm {

// Lets code written against Renderer run with no display: setters and getters work as usual, reads
// of pixels give nullopt, and shaders of every name are accepted and reported present without
// being compiled.
class NullRenderer : public Renderer {
public:
    NullRenderer(int width = 1280, int height = 720);

    bool draws() const override { return false; }
    void set_render_size(int width, int height) override;
    int render_width() const override { return render_w_; }
    int render_height() const override { return render_h_; }
    void set_window_size(int width, int height) override;
    int window_width() const override { return window_w_; }
    int window_height() const override { return window_h_; }
    void render(const DrawList& list, FrameStats& stats) override;
    std::shared_ptr<Texture> grab_frame() override;
    std::optional<Image> read_render_buffer() override { return std::nullopt; }
    std::optional<Image> read_window() override { return std::nullopt; }
    bool add_screen_shader(std::string_view, std::string_view) override { return true; }
    bool has_screen_shader(std::string_view) const override { return true; }

private:
    // The constructor copies the window size from render_w_ and render_h_, so those two must stay
    // declared first: members are initialised in declaration order.
    int render_w_, render_h_, window_w_, window_h_;
    std::shared_ptr<Texture> grab_;
};

} // namespace qm
