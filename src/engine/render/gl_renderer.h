// GlRenderer: OpenGL 3.3 core through libepoxy. Needs a current context when made and
// whenever it is used. Premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA) everywhere; one
// vertex and index buffer per frame; render targets pooled by size (made once per size);
// every shader in the shader folder and the first atlas page made at start-up.
#pragma once

#include "engine/render/renderer.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qm {

class GlRenderer : public Renderer {
public:
    // `shader_dir` holds batch.vert/.frag, screen.vert and the screen shaders (*.frag).
    GlRenderer(std::string shader_dir, int render_width, int render_height, int window_width, int window_height);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the batch shader could not be built (the renderer then draws nothing).
    bool is_ready() const { return batch_program_ != 0; }
    int max_texture_size() const { return max_texture_size_; }
    // Render targets created over the renderer's life (each size once while in use).
    int targets_created() const { return targets_created_; }

    bool draws() const override { return true; }
    void set_render_size(int width, int height) override;
    int render_width() const override { return render_w_; }
    int render_height() const override { return render_h_; }
    void set_window_size(int width, int height) override;
    int window_width() const override { return window_w_; }
    int window_height() const override { return window_h_; }
    void render(const DrawList& list, FrameStats& stats) override;
    void finish() override;
    std::shared_ptr<Texture> grab_frame() override;
    std::optional<Image> read_render_buffer() override;
    std::optional<Image> read_window() override;
    bool add_screen_shader(std::string_view name, std::string_view fragment_source) override;
    bool has_screen_shader(std::string_view name) const override;

private:
    struct Target {
        unsigned fbo = 0, texture = 0;
        int width = 0, height = 0;
    };
    struct ScreenProgram {
        unsigned program = 0;
        int u_source = -1, u_screen = -1, u_rect_size = -1, u_target_size = -1;
        std::unordered_map<std::string, int> locations;
    };

    struct Frame;

    void make_target(Target& t, int width, int height);
    void free_target(Target& t);
    void allocate_render_buffer();
    void upload(Texture& texture, FrameStats& stats);
    // The steps of render(): the frame's vertices and indices go up once, then each command
    // of the draw list runs in order.
    void upload_geometry(const DrawList& list);
    void run_command(Frame& frame, const DrawCommand& c);
    // The GL name of a texture reference this frame (0 when there is none yet).
    unsigned texture_name(Frame& frame, const TextureRef& ref);
    void draw_triangles(Frame& frame, const DrawCommand& c);
    void begin_target(Frame& frame, const DrawCommand& c);
    void end_target(Frame& frame);
    void copy_screen(Frame& frame, const DrawCommand& c);
    void draw_shader_pass(Frame& frame, const DrawCommand& c);
    void set_pass_uniforms(const Frame& frame, ScreenProgram& sp, const ShaderPassData& pass, const DrawCommand& c);
    void bind_texture(unsigned unit, unsigned name, FrameStats& stats);
    void stretch_to(unsigned draw_fbo, int width, int height);

    unsigned owner_;
    std::string shader_dir_;
    int render_w_ = 0, render_h_ = 0, window_w_ = 0, window_h_ = 0;
    int max_texture_size_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    unsigned batch_program_ = 0;
    int batch_target_size_ = -1, batch_texture_ = -1;
    unsigned screen_vertex_ = 0;
    std::map<std::string, ScreenProgram, std::less<>> screens_;
    unsigned sampler_linear_ = 0, sampler_nearest_ = 0;
    unsigned sampler_linear_mirrored_ = 0, sampler_nearest_mirrored_ = 0;
    unsigned sampler_for(const DrawCommand& c) const;
    Target main_;
    Target grab_target_;
    std::shared_ptr<Texture> grab_;
    bool has_frame_ = false;
    // Pools keyed by (width, height); per frame, the n-th use of a size takes the n-th entry.
    std::map<std::pair<int, int>, std::vector<Target>> target_pool_;
    std::map<std::pair<int, int>, std::vector<Target>> copy_pool_;
    int targets_created_ = 0;
    unsigned bound_texture_[2] = {0, 0};
};

} // namespace qm
