// GlRenderer: OpenGL 3.3 core through libepoxy. Needs a current context when made and
// whenever it is used. Premultiplied alpha (ONE, ONE_MINUS_SRC_ALPHA) everywhere; one
// vertex and index buffer per frame; render targets pooled by size (made once per size);
// every shader in the shader folder and the first atlas page made at start-up, except the
// shaders named "on demand", which compile when first drawn.
//
// Where the frame goes: when the render buffer has the window's drawable size, the frame
// is drawn straight into the window (no render buffer, no stretch; the clip origin turns to
// the upper left there, so the rasteriser's rules are those of an offscreen target);
// otherwise into the render buffer, which is then stretched over the window. Both give the
// same pixels. Without clip control (GL below 4.5 and no ARB_clip_control) every frame goes
// through the render buffer. The
// last frame's draw list is kept, so that a grab or a capture of a frame drawn straight
// into the window draws it again into the render buffer (made then) and reads that.
//
// The still backdrop: when a frame's draw list marks its backdrop (Canvas::mark_backdrop)
// and that part draws the same as in the frame before, the renderer keeps a copy of the
// picture it gave and shows that copy in later frames instead of drawing the part again,
// as long as it stays the same. A copy is an exact copy, so the picture does not change.
#pragma once

#include "engine/draw/frame_memo.h"
#include "engine/render/renderer.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qm {

class GlRenderer : public Renderer {
public:
    // `shader_dir` holds batch.vert/.frag, screen.vert and the screen shaders (*.frag);
    // `on_demand` names screen shaders compiled when first drawn instead of at start-up
    // (passes the game never draws unless a test or bench switches them on).
    GlRenderer(std::string shader_dir, int render_width, int render_height, int window_width, int window_height,
               std::vector<std::string> on_demand = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when the batch shader could not be built (the renderer then draws nothing).
    bool is_ready() const { return batch_program_ != 0; }
    int max_texture_size() const { return max_texture_size_; }
    // Render targets created over the renderer's life (each size once while in use).
    int targets_created() const { return targets_created_; }
    // Whether a frame of the window's own size may go straight into the window (on by
    // default; tests compare the two ways). The last frame went there when true.
    void set_direct_allowed(bool allowed) { direct_allowed_ = allowed; }
    bool last_frame_direct() const { return last_direct_; }
    // The window's back buffer as the last render left it (top row first): only what was
    // drawn straight into the window, read before the App presents it (tests).
    std::optional<Image> read_back_buffer();
    // Screen shaders compiled so far (those on demand count once drawn).
    bool is_compiled(std::string_view name) const { return screens_.find(name) != screens_.end(); }

    bool draws() const override { return true; }
    void set_render_size(int width, int height) override;
    int render_width() const override { return render_w_; }
    int render_height() const override { return render_h_; }
    void set_window_size(int width, int height) override;
    int window_width() const override { return window_w_; }
    int window_height() const override { return window_h_; }
    void render(const DrawList& list, FrameStats& stats) override;
    void finish() override;
    void set_fill_counting(bool on) override { count_fills_ = on; }
    std::uint64_t state_serial() const override { return state_serial_; }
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
    struct Bound {
        unsigned fbo;
        int width, height;
        bool window; // the window's framebuffer: GL counts its rows from the bottom
    };
    // How many pooled targets of one size a frame has taken so far.
    struct SizeUse {
        std::pair<int, int> size;
        std::size_t count;
    };
    // The lists a frame's run fills, kept here from frame to frame so that drawing a frame
    // allocates nothing once they have grown (see Frame).
    struct FrameLists {
        std::vector<unsigned> section_textures;
        std::vector<unsigned> copy_textures;
        std::vector<SizeUse> target_use, copy_use;
        std::vector<Bound> stack;
    };

    void make_target(Target& t, int width, int height);
    void free_target(Target& t);
    void allocate_render_buffer();
    void upload(Texture& texture, FrameStats& stats);
    bool compile_screen_shader(std::string_view name, std::string_view fragment_source);
    // The steps of render(): the frame's vertices and indices go up once, the target at
    // the bottom is cleared, the backdrop is shown from its copy or drawn, then each
    // command of the draw list runs in order. Returns the pixels shaded.
    double draw_frame(const DrawList& list, FrameStats& stats, Bound bottom);
    void upload_geometry(const DrawList& list);
    // Draws the backdrop, or shows its copy; the index of the first command after it.
    std::size_t draw_backdrop(Frame& frame);
    bool backdrop_stands_alone(const DrawList& list, const DrawMark& mark) const;
    void keep_backdrop(const Bound& from);
    void show_backdrop(const Bound& onto, FrameStats& stats);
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
    // Adds the pixels the command's triangles cover (in the current target, inside its
    // scissor) to the frame's count.
    void count_fill(Frame& frame, const DrawCommand& c) const;
    // Makes sure the render buffer holds the last finished frame (drawing it again when it
    // went straight into the window); false when there is none.
    bool frame_in_render_buffer();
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
    // Sources of the shaders compiled on demand, until they are.
    std::map<std::string, std::string, std::less<>> on_demand_;
    unsigned sampler_linear_ = 0, sampler_nearest_ = 0;
    unsigned sampler_linear_mirrored_ = 0, sampler_nearest_mirrored_ = 0;
    unsigned sampler_for(const DrawCommand& c) const;
    Target main_;
    Target grab_target_;
    std::shared_ptr<Texture> grab_;
    bool has_frame_ = false;
    // The last frame's list, and whether the render buffer holds its picture.
    DrawList last_;
    bool last_direct_ = false;
    bool main_current_ = false;
    bool direct_allowed_ = true;
    bool can_draw_upright_ = false; // the context has clip control
    // The backdrop's copy: valid while `backdrop_memo_` says the backdrop drew the same.
    Target backdrop_;
    bool backdrop_valid_ = false;
    bool backdrop_from_window_ = false;
    bool backdrop_held_ = false; // the last frame showed a still backdrop
    DrawMark backdrop_mark_;     // where the kept backdrop ends
    FrameMemo backdrop_memo_;
    // Pools keyed by (width, height); per frame, the n-th use of a size takes the n-th entry.
    std::map<std::pair<int, int>, std::vector<Target>> target_pool_;
    std::map<std::pair<int, int>, std::vector<Target>> copy_pool_;
    int targets_created_ = 0;
    unsigned bound_texture_[2] = {0, 0};
    std::uint64_t state_serial_ = 0;
    bool count_fills_ = false;
    FrameLists frame_lists_;
};

} // namespace qm
