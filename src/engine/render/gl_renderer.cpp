// GlRenderer: draw-list execution, targets, screen copies, passes, grabs and read-backs.
#include "engine/render/gl_renderer.h"

#include "engine/core/log.h"
#include "engine/draw/atlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qm {

namespace {

// Reads the whole file in binary mode, so the text keeps its bytes unchanged. A file that cannot
// be opened gives an empty string, the same result as an empty file; the constructor tests for
// that with empty().
std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the shader's name, or 0 once the log has the driver's message and the failed shader
// object is deleted. The caller owns a non-zero result and deletes it. link() accepts the 0, so
// callers need not test in between.
unsigned compile(GLenum kind, std::string_view source, const std::string& what)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    // A string_view need not end in a null character, so GL gets the length explicitly.
    GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::error("shader " + what + " does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Links two compiled shaders and returns the program, or 0. A 0 for either shader ends it at once
// without a second log line, since compile() has already reported the cause. The shaders stay the
// caller's: screen_vertex_ is linked into many programs in turn.
unsigned link(unsigned vs, unsigned fs, const std::string& what)
{
    if (!vs || !fs)
        return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they are bound before glLinkProgram. The
    // numbers 0, 1 and 2 must match the glVertexAttribPointer calls in the constructor, because
    // one vertex array serves the batch program and the screen programs alike.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_uv");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // Detached whether or not the link worked: a shader that is deleted while attached lives on
    // until its program goes.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::error("shader " + what + " does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

#ifndef NDEBUG
// GL's own diagnostics in debug builds: once per message id, as warnings (the renderer
// reports its failures itself, in words that name the shader or size).
void GLAPIENTRY debug_output(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei, const GLchar* message,
                             const void*)
{
    // Compile failures are reported once, with the shader's name, by the renderer itself.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION || source == GL_DEBUG_SOURCE_SHADER_COMPILER)
        return;
    std::string kind = type == GL_DEBUG_TYPE_ERROR ? "GL error: " : "GL: ";
    Log::once("gl-debug-" + std::to_string(id), LogLevel::Warning, kind + message);
}
#endif

} // namespace

namespace {
// Counts from 1 because 0 stands for "no owner": grab_frame and the destructor pass 0 to
// set_gpu_name. The number lets upload() tell a texture name made by this renderer from one left
// by an earlier renderer, whose GL context may be gone.
unsigned next_owner = 1;
}

// Needs a current GL context, as it makes GL objects from the first lines on. The texture limit is
// read before set_render_size uses it, and screen_vertex_ is compiled before the loop that links
// fragment shaders against it.
GlRenderer::GlRenderer(std::string shader_dir, int render_width, int render_height, int window_width, int window_height,
                       std::vector<std::string> on_demand)
    : owner_(next_owner++),
      shader_dir_(std::move(shader_dir)),
      window_w_(std::max(window_width, 1)),
      window_h_(std::max(window_height, 1))
{
#ifndef NDEBUG
    if (epoxy_has_gl_extension("GL_KHR_debug")) {
        glEnable(GL_DEBUG_OUTPUT);
        // Synchronous output calls debug_output inside the GL call that caused the message, so a
        // breakpoint there shows the culprit on the stack.
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        glDebugMessageCallback(debug_output, nullptr);
    }
#endif
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    // Drawing straight into the window needs the clip origin at the upper left.
    can_draw_upright_ = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");

    glGenVertexArrays(1, &vao_);
    // The vertex array records the index buffer binding and the attribute layout set below, so it
    // has to be bound before either. upload_geometry later binds it again and replaces the
    // buffers' contents.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    // Four unsigned bytes, normalised: the shader sees 255 as 1.0 and 0 as 0.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));

    glGenSamplers(1, &sampler_linear_);
    glGenSamplers(1, &sampler_nearest_);
    glGenSamplers(1, &sampler_linear_mirrored_);
    glGenSamplers(1, &sampler_nearest_mirrored_);
    // Two filters times two wrap modes. A bound sampler object overrides the texture's own
    // settings, so one picture can be drawn with different filters in a frame. upload() sets no
    // filter on its textures, and GL's default minifying filter expects mipmaps, which are not
    // made here; drawing them depends on these samplers.
    for (unsigned s : {sampler_linear_, sampler_nearest_, sampler_linear_mirrored_, sampler_nearest_mirrored_}) {
        GLint f = s == sampler_linear_ || s == sampler_linear_mirrored_ ? GL_LINEAR : GL_NEAREST;
        GLint wrap = s == sampler_linear_mirrored_ || s == sampler_nearest_mirrored_ ? GL_MIRRORED_REPEAT
                                                                                     : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, f);
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, f);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    }

    // Every shader now, so no page change waits for a compile (but those on demand).
    std::string batch_vs = read_text(shader_dir_ + "/batch.vert"), batch_fs = read_text(shader_dir_ + "/batch.frag");
    std::string screen_vs = read_text(shader_dir_ + "/screen.vert");
    if (batch_vs.empty() || batch_fs.empty() || screen_vs.empty())
        Log::error("the engine's shaders are missing from " + shader_dir_);
    // Missing or broken batch sources do not stop construction. batch_program_ then stays 0 and
    // render() returns before it draws anything.
    unsigned vs = compile(GL_VERTEX_SHADER, batch_vs, "batch.vert");
    unsigned fs = compile(GL_FRAGMENT_SHADER, batch_fs, "batch.frag");
    batch_program_ = link(vs, fs, "batch");
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    // The texture unit of u_texture is set once, since uniform values stay with the program. The
    // target size differs between targets, so draw_triangles sets it for each draw.
    if (batch_program_) {
        batch_target_size_ = glGetUniformLocation(batch_program_, "u_target_size");
        batch_texture_ = glGetUniformLocation(batch_program_, "u_texture");
        glUseProgram(batch_program_);
        glUniform1i(batch_texture_, 0);
    }
    // Kept until the destructor, unlike the batch shaders: add_screen_shader and the on-demand
    // compiles link new fragment shaders against it later.
    screen_vertex_ = compile(GL_VERTEX_SHADER, screen_vs, "screen.vert");
    std::error_code ec;
    // With the error code passed in, a directory that cannot be opened gives an empty loop instead
    // of an exception. The batch fragment shader is passed over because it was linked above with
    // its own vertex shader.
    for (const auto& entry : std::filesystem::directory_iterator(shader_dir_, ec)) {
        const auto& p = entry.path();
        if (p.extension() != ".frag" || p.stem() == "batch")
            continue;
        std::string name = p.stem().string();
        // A shader listed as on demand is read now but compiled at its first use in
        // draw_shader_pass, so its source file is not needed again after start-up.
        if (std::find(on_demand.begin(), on_demand.end(), name) != on_demand.end())
            on_demand_.emplace(name, read_text(p.string()));
        else
            compile_screen_shader(name, read_text(p.string()));
    }

    // The first atlas page (white texel, first glyphs) goes up now too.
    FrameStats ignored;
    // The counters go to a throwaway FrameStats, so this upload does not show in the first frame's
    // figures.
    upload(*Atlas::shared().page(0), ignored);

    set_render_size(render_width, render_height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Needs the renderer's GL context to be current, since the names are deleted directly.
GlRenderer::~GlRenderer()
{
    if (grab_)
        grab_->set_gpu_name(0, 0); // the name belongs to grab_target_, freed below
    for (unsigned name : Texture::take_released_names(owner_))
        glDeleteTextures(1, &name);
    free_target(main_);
    free_target(grab_target_);
    free_target(backdrop_);
    // Both pools map a size to a list of targets, and nothing in a frame takes a target out of
    // them, so this walk reaches each pooled target.
    for (auto* pool : {&target_pool_, &copy_pool_})
        for (auto& [size, list] : *pool)
            for (Target& t : list)
                free_target(t);
    for (auto& [name, prog] : screens_)
        glDeleteProgram(prog.program);
    if (screen_vertex_)
        glDeleteShader(screen_vertex_);
    if (batch_program_)
        glDeleteProgram(batch_program_);
    glDeleteSamplers(1, &sampler_linear_);
    glDeleteSamplers(1, &sampler_nearest_);
    glDeleteSamplers(1, &sampler_linear_mirrored_);
    glDeleteSamplers(1, &sampler_nearest_mirrored_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
    // Atlas pages outlive the context: forget their names so a later renderer uploads again.
    for (int i = 0; i < Atlas::shared().page_count(); ++i) {
        Texture& page = *Atlas::shared().page(i);
        if (page.gpu_name()) {
            GLuint name = page.gpu_name();
            glDeleteTextures(1, &name);
            page.set_gpu_name(0, 0);
            page.mark_dirty(0, 0, page.width(), page.height());
        }
    }
}

// Adds a screen shader or replaces the one of that name. The source given here takes precedence
// over one still waiting in on_demand_, which is dropped. Raising state_serial_ tells the backdrop
// memo that an unchanged draw list may still give a different picture.
bool GlRenderer::add_screen_shader(std::string_view name, std::string_view fragment_source)
{
    // The same list may draw otherwise now.
    ++state_serial_;
    if (auto it = on_demand_.find(name); it != on_demand_.end())
        on_demand_.erase(it);
    return compile_screen_shader(name, fragment_source);
}

// Compiles, links and registers a screen program under its name. An existing program is replaced
// after the new one has linked, so a failed compile returns false and leaves the old program in
// use. It leaves the new program bound, which a caller in the middle of a frame must allow for.
bool GlRenderer::compile_screen_shader(std::string_view name, std::string_view fragment_source)
{
    std::string what = std::string(name) + ".frag";
    unsigned fs = compile(GL_FRAGMENT_SHADER, fragment_source, what);
    unsigned program = link(screen_vertex_, fs, what);
    if (fs)
        glDeleteShader(fs);
    if (!program)
        return false;
    ScreenProgram sp;
    sp.program = program;
    // A uniform the shader does not declare, or that the driver dropped as unused, has location
    // -1. The tests for >= 0 here and in set_pass_uniforms skip those.
    sp.u_source = glGetUniformLocation(program, "u_source");
    sp.u_screen = glGetUniformLocation(program, "u_screen");
    sp.u_rect_size = glGetUniformLocation(program, "u_rect_size");
    sp.u_target_size = glGetUniformLocation(program, "u_target_size");
    glUseProgram(program);
    // Unit 0 carries the command's own texture and unit 1 the pass's screen texture, in the order
    // draw_shader_pass binds them.
    if (sp.u_source >= 0)
        glUniform1i(sp.u_source, 0);
    if (sp.u_screen >= 0)
        glUniform1i(sp.u_screen, 1);
    auto it = screens_.find(name);
    if (it != screens_.end()) {
        glDeleteProgram(it->second.program);
        // The cached uniform locations are replaced together with the program. Locations belong to
        // one linked program and would be wrong for the next.
        it->second = std::move(sp);
    } else {
        screens_.emplace(std::string(name), std::move(sp));
    }
    return true;
}

bool GlRenderer::has_screen_shader(std::string_view name) const
{
    // A shader that still waits for its first use counts as present, although its source has not
    // been compiled yet and could still fail.
    return screens_.find(name) != screens_.end() || on_demand_.find(name) != on_demand_.end();
}

// Fills t with a new texture and a framebuffer that draws into it. It does not free what t held,
// so callers pass an empty target or call free_target first. The new framebuffer stays bound, and
// the texture's contents are undefined until something clears or draws it.
void GlRenderer::make_target(Target& t, int width, int height)
{
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    t.width = width;
    t.height = height;
    // The new texture was bound on whichever unit was active, behind bind_texture's back.
    // Forgetting both units makes the next draw bind again instead of trusting a stale entry.
    bound_texture_[0] = bound_texture_[1] = 0;
}

// Resets t to empty, so a second call does nothing and the tests on main_.fbo and on a target's
// width see that it is gone.
void GlRenderer::free_target(Target& t)
{
    if (t.fbo)
        glDeleteFramebuffers(1, &t.fbo);
    if (t.texture)
        glDeleteTextures(1, &t.texture);
    t = {};
}

// Sizes below 1 become 1. If either side passes the GPU's limit, both are replaced by the window
// size, itself held to the limit: with a limit of 8192 and a 1280x720 window, a request for
// 10000x4000 ends as 1280x720, not 8192x4000.
void GlRenderer::set_render_size(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (max_texture_size_ > 0 && (width > max_texture_size_ || height > max_texture_size_)) {
        Log::warning("render size " + std::to_string(width) + "x" + std::to_string(height) +
                     " exceeds the GPU's limit " + std::to_string(max_texture_size_) + "; using the window size");
        width = std::min(window_w_, max_texture_size_);
        height = std::min(window_h_, max_texture_size_);
    }
    if (width == render_w_ && height == render_h_)
        return;
    render_w_ = width;
    render_h_ = height;
    // The render buffer is made at the new size when a frame first needs one.
    free_target(main_);
    // The last draw list was recorded for the old size, so it must not be drawn again for a grab
    // or read-back, and the backdrop copy no longer fits. The first frame at the new size sets
    // these up again.
    has_frame_ = false;
    main_current_ = false;
    backdrop_valid_ = backdrop_held_ = false;
    ++state_serial_;
}

void GlRenderer::allocate_render_buffer()
{
    free_target(main_);
    make_target(main_, render_w_, render_h_);
    glBindFramebuffer(GL_FRAMEBUFFER, main_.fbo);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    main_current_ = false;
}

// The render buffer and the backdrop copy keep their size, which follows the render size. What
// changes is whether render() may draw straight into the window, and how far stretch_to has to
// scale.
void GlRenderer::set_window_size(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == window_w_ && height == window_h_)
        return;
    window_w_ = width;
    window_h_ = height;
    ++state_serial_;
}

// Skips the GL call when the unit already holds the texture, so texture_switches counts real
// binds. Code that calls glBindTexture directly must clear bound_texture_, or a later draw could
// skip a bind it needs.
void GlRenderer::bind_texture(unsigned unit, unsigned name, FrameStats& stats)
{
    if (bound_texture_[unit] == name)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, name);
    bound_texture_[unit] = name;
    ++stats.texture_switches;
}

// Brings a texture's GPU copy up to date: a full upload if this renderer has none yet, the dirty
// rectangle if pixels changed, otherwise nothing. GPU-only textures such as the grab have no
// pixels to send and return at once.
void GlRenderer::upload(Texture& texture, FrameStats& stats)
{
    if (texture.is_empty() || texture.is_gpu_only())
        return;
    // Whether this is an atlas page matters for the atlas_uploads counter alone, not for how the
    // pixels are sent.
    bool atlas = false;
    for (int i = 0; i < Atlas::shared().page_count() && !atlas; ++i)
        atlas = Atlas::shared().page(i).get() == &texture;
    // A coverage page goes up as one red channel that samples as (c, c, c, c).
    bool coverage = texture.format() == TextureFormat::Coverage8;
    GLenum format = coverage ? GL_RED : GL_RGBA;
    // A name made by another renderer counts as none: the number may mean a different texture
    // here, or nothing.
    if (texture.gpu_name() == 0 || texture.gpu_owner() != owner_) {
        // A picture that let go of its pixels after an earlier upload decodes them again.
        std::vector<std::uint8_t> blank;
        if (!texture.restore_pixels()) {
            Log::once("texture-restore-" + std::to_string(texture.id()), LogLevel::Error,
                      "a picture could not be read again for the GPU; it shows as transparent");
            blank.assign(static_cast<std::size_t>(texture.width()) * texture.height() * texture.bytes_per_texel(), 0);
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        // Coverage rows are packed without padding. With the usual alignment of 4, GL would step 8
        // bytes for a row 5 texels wide and shear the glyphs. The alignment goes back to 4
        // afterwards for the four-byte textures.
        glPixelStorei(GL_UNPACK_ALIGNMENT, coverage ? 1 : 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture.width(), texture.height(), 0, format,
                     GL_UNSIGNED_BYTE, blank.empty() ? texture.pixels().data() : blank.data());
        if (coverage) {
            const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        texture.set_gpu_name(name, owner_);
        texture.clear_dirty();
        // One copy is enough: the driver's.
        texture.let_go_of_pixels();
        bound_texture_[0] = 0; // the next draw binds (and counts) it
        if (atlas)
            ++stats.atlas_uploads;
        return;
    }
    // A change can be sent only while the pixels are in memory; a texture that has let go of them
    // keeps what the GPU already has.
    if (!texture.is_dirty() || !texture.has_pixels())
        return;
    int x, y, w, h;
    texture.dirty_rect(x, y, w, h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture.gpu_name());
    bound_texture_[0] = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, coverage ? 1 : 4);
    // The dirty rectangle is a window into full-width rows, so GL is told the real row length. For
    // a page 512 wide and a rectangle at x 8, y 2, reading starts at texel 2 * 512 + 8 = 1032 and
    // the next row at 1544.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, texture.width());
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE,
                    texture.pixels().data() +
                        (static_cast<std::size_t>(y) * texture.width() + x) * texture.bytes_per_texel());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texture.clear_dirty();
    if (atlas)
        ++stats.atlas_uploads;
}

// One frame's run through its draw list: the textures of the section targets and screen
// copies made so far, how many pooled targets of each size are in use, the stack of bound
// targets (the render buffer or the window at the bottom) and the program in use. Its lists
// are the renderer's, emptied for the frame.
struct GlRenderer::Frame {
    const DrawList& list;
    FrameStats& stats;
    std::vector<unsigned>& section_textures;
    std::vector<unsigned>& copy_textures;
    std::vector<SizeUse>& target_use;
    std::vector<SizeUse>& copy_use;
    std::vector<Bound>& stack;
    unsigned current_program = 0;
    double shaded_pixels = 0; // counted while fill counting is on
    bool clip_control = false;

    Frame(const DrawList& draw_list, FrameStats& frame_stats, Bound bottom, FrameLists& lists)
        : list(draw_list),
          stats(frame_stats),
          section_textures(lists.section_textures),
          copy_textures(lists.copy_textures),
          target_use(lists.target_use),
          copy_use(lists.copy_use),
          stack(lists.stack)
    {
        // A 0 marks a section or copy that has not been made yet in this frame. texture_name hands
        // it on, and draw_triangles then skips the draw.
        section_textures.assign(static_cast<std::size_t>(draw_list.target_count), 0);
        copy_textures.assign(static_cast<std::size_t>(draw_list.screen_copy_count), 0);
        target_use.clear();
        copy_use.clear();
        stack.assign(1, bottom);
    }

    // The n-th use this frame of a pooled target of `size` (counting from 0).
    static std::size_t next_use(std::vector<SizeUse>& uses, std::pair<int, int> size)
    {
        // Two sections of 256x128 in one frame get 0 and then 1, and so two different targets from
        // the pool. A linear search will do, as the list has one entry per distinct size.
        for (SizeUse& u : uses)
            if (u.size == size)
                return u.count++;
        // The count starts at 1 because this call is already use 0.
        uses.push_back({size, 1});
        return 0;
    }

    void bind_current() const
    {
        // Must follow each change of the stack and each operation that binds another framebuffer,
        // such as a blit or make_target. Viewport and clip origin both depend on the target, so
        // they are set together with it.
        const Bound& b = stack.back();
        glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
        glViewport(0, 0, b.width, b.height);
        // Our rows run from the top. An offscreen target keeps them as they come (row 0 in
        // GL's bottom row, and textures read the same way); the window shows GL's bottom row
        // at the bottom, so there the clip origin turns to the upper left, which keeps every
        // rasterising rule as it is offscreen: the same pixels either way.
        if (clip_control)
            glClipControl(b.window ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }

    // Trusts current_program to match GL. Code that calls glUseProgram elsewhere during a frame
    // has to set it to 0.
    void use_program(unsigned p)
    {
        if (p != current_program) {
            glUseProgram(p);
            current_program = p;
        }
    }
};

namespace {

// The scissor of a command; in the window, GL counts rows from the bottom.
void apply_clip(const DrawCommand& c, bool window, int height)
{
    // In a window 720 high, a clip at y 100 with height 50 starts at GL row 720 - 150 = 570.
    // Offscreen targets keep row 0 as the top, so there the rectangle passes unchanged. The
    // scissor stays set after the draw, which is why clears and blits switch it off first.
    if (c.clipped) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(c.clip.x, window ? height - (c.clip.y + c.clip.h) : c.clip.y, c.clip.w, c.clip.h);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

// The area of triangle abc inside `clip` (pixels), by clipping the triangle against each
// of the rectangle's four sides.
double clipped_area(const Vertex& a, const Vertex& b, const Vertex& c, const ClipRect& clip)
{
    struct P {
        double x, y;
    };
    // A triangle is convex and each of the four sides adds at most one corner, so the polygon has
    // at most 3 + 4 = 7 and fits in 8.
    P poly[8] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
    int n = 3;
    const double l = clip.x, t = clip.y, r = clip.x + clip.w, btm = clip.y + clip.h;
    double min_x = std::min({a.x, b.x, c.x}), max_x = std::max({a.x, b.x, c.x});
    double min_y = std::min({a.y, b.y, c.y}), max_y = std::max({a.y, b.y, c.y});
    // A triangle that lies wholly inside the clip skips the cutting and goes straight to the area
    // sum.
    if (min_x < l || max_x > r || min_y < t || max_y > btm) {
        // side: 0 left, 1 right, 2 top, 3 bottom
        auto inside = [&](const P& p, int side) {
            return side == 0 ? p.x >= l : side == 1 ? p.x <= r : side == 2 ? p.y >= t : p.y <= btm;
        };
        auto cross = [&](const P& p, const P& q, int side) {
            // The division is by a non-zero number, because cross is called for an edge with one
            // end inside and one outside, whose coordinates on that axis therefore differ.
            double k = side < 2 ? ((side == 0 ? l : r) - p.x) / (q.x - p.x)
                                : ((side == 2 ? t : btm) - p.y) / (q.y - p.y);
            return P{p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k};
        };
        // Triangle (0,0) (4,0) (0,4) in a 2x2 clip at the origin: the right side cuts it to (0,0)
        // (2,0) (2,2) (0,4), and the bottom side to (0,0) (2,0) (2,2) (2,2) (0,2). The repeated
        // corner adds no area, and the sum below gives 8 / 2 = 4. A triangle wholly outside one
        // side leaves no corners, so the area is 0.
        for (int side = 0; side < 4 && n > 0; ++side) {
            P out[8];
            int m = 0;
            for (int i = 0; i < n; ++i) {
                const P& p = poly[i];
                const P& q = poly[(i + 1) % n];
                bool pi = inside(p, side), qi = inside(q, side);
                if (pi)
                    out[m++] = p;
                if (pi != qi && m < 8)
                    out[m++] = cross(p, q, side);
            }
            n = m;
            std::copy(out, out + m, poly);
        }
    }
    // The shoelace sum gives twice the signed area. Its sign depends on the winding, hence the
    // absolute value.
    double twice = 0;
    for (int i = 0; i < n; ++i)
        twice += poly[i].x * poly[(i + 1) % n].y - poly[(i + 1) % n].x * poly[i].y;
    return std::fabs(twice) * 0.5;
}

// The command's indexed triangles, with whatever program and textures are bound.
void draw_elements(const DrawCommand& c, FrameStats& stats)
{
    // With an index buffer bound, the last argument is a byte offset into it: first index 6 means
    // byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.first_index) * sizeof(std::uint32_t)));
    ++stats.gl_draw_calls;
}

} // namespace

// Draws one frame and shows it in one of two ways: straight into the window, or into the render
// buffer, which is then stretched over the window. It does not swap buffers. The list is kept
// because the direct way leaves no copy of the picture that can be read later.
void GlRenderer::render(const DrawList& list, FrameStats& stats)
{
    // Names given up by textures since the last frame are deleted here, where the GL context is in
    // use anyway.
    for (unsigned name : Texture::take_released_names(owner_))
        glDeleteTextures(1, &name);
    if (!batch_program_)
        return;
    // Direct drawing needs equal sizes, since nothing scales the picture afterwards, and the
    // turned clip origin, without which it would stand upside down in the window.
    bool direct = direct_allowed_ && can_draw_upright_ && render_w_ == window_w_ && render_h_ == window_h_;
    if (!direct && !main_.fbo)
        allocate_render_buffer();
    double shaded = draw_frame(
        list, stats, direct ? Bound{0, render_w_, render_h_, true} : Bound{main_.fbo, render_w_, render_h_, false});
    if (!direct) {
        stretch_to(0, window_w_, window_h_);
        ++stats.gl_draw_calls;
        shaded += static_cast<double>(window_w_) * window_h_;
    }
    // The figure is in window areas: one full-screen rectangle at equal sizes gives 1.0 when drawn
    // directly and 2.0 through the render buffer, as the stretch touches each window pixel once
    // more.
    if (count_fills_)
        stats.fills = static_cast<float>(shaded / (static_cast<double>(window_w_) * window_h_));
    // Kept for grabs and captures, which draw it again when it went into the window.
    last_ = list;
    last_direct_ = direct;
    main_current_ = !direct;
    has_frame_ = true;
}

// Runs a list into the target given as bottom, and returns the pixels shaded if fill counting is
// on. render() uses it for new frames; grab_frame and frame_in_render_buffer use it to repeat the
// last one. It sets up the GL state it needs and puts scissor, samplers and clip origin back at
// the end.
double GlRenderer::draw_frame(const DrawList& list, FrameStats& stats, Bound bottom)
{
    // Grabs and uploads bind textures between frames without going through bind_texture, so the
    // remembered bindings are dropped.
    bound_texture_[0] = bound_texture_[1] = 0;
    // Atlas pages first: glyphs rasterised while recording this frame.
    for (int i = 0; i < Atlas::shared().page_count(); ++i)
        upload(*Atlas::shared().page(i), stats);
    upload_geometry(list);

    glEnable(GL_BLEND);
    // Colours are premultiplied by alpha: the source is added as it is and the destination is
    // weakened by the source's alpha. begin_target multiplies its clear colour to match.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);

    Frame frame(list, stats, bottom, frame_lists_);
    frame.clip_control = can_draw_upright_;
    frame.bind_current();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // draw_backdrop returns the index of the first command still to run: 0 when it drew nothing,
    // otherwise the one just after the backdrop.
    for (std::size_t i = draw_backdrop(frame); i < list.commands.size(); ++i)
        run_command(frame, list.commands[i]);

    // The scissor also cuts blits, so one left on here would crop the stretch to the window that
    // follows in render().
    glDisable(GL_SCISSOR_TEST);
    glBindSampler(0, 0);
    glBindSampler(1, 0);
    glActiveTexture(GL_TEXTURE0);
    if (can_draw_upright_)
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return frame.shaded_pixels;
}

// Tells whether the commands after a mark can run without those before it. If the mark counts 2
// targets, sections 0 and 1 were made inside the backdrop: a later command that samples section 1
// rules the mark out, one that samples section 2 does not.
bool GlRenderer::backdrop_stands_alone(const DrawList& list, const DrawMark& mark) const
{
    // What follows the backdrop must not sample a section or screen copy made inside it:
    // shown from its copy, the backdrop makes none.
    auto made_inside = [&](const TextureRef& r) {
        return (r.target >= 0 && r.target < mark.targets) || (r.screen_copy >= 0 && r.screen_copy < mark.screen_copies);
    };
    for (std::size_t i = mark.commands; i < list.commands.size(); ++i)
        if (made_inside(list.commands[i].texture))
            return false;
    for (std::size_t i = mark.passes; i < list.passes.size(); ++i)
        if (made_inside(list.passes[i].screen))
            return false;
    return mark.commands <= list.commands.size();
}

// Has three outcomes: the kept copy is shown and its commands are skipped; the backdrop is drawn
// now and copied for later frames; or nothing is done and 0 is returned, so draw_frame runs the
// whole list.
std::size_t GlRenderer::draw_backdrop(Frame& frame)
{
    const DrawList& list = frame.list;
    const std::vector<DrawMark>& marks = list.backdrops;
    std::optional<std::size_t> still = backdrop_memo_.last_still_mark(list, state_serial_);
    // The last mark at or before `from` whose backdrop stands alone.
    auto alone_from = [&](std::optional<std::size_t> from) -> std::optional<std::size_t> {
        // Starting one above and testing before the decrement lets an unsigned index go down to 0:
        // from 2 it tries 2, 1 and 0. Without a start value k is 0 and the body does not run.
        for (std::size_t k = from ? *from + 1 : 0; k-- > 0;)
            if (backdrop_stands_alone(list, marks[k]))
                return k;
        return std::nullopt;
    };
    std::optional<std::size_t> kept = alone_from(still);
    const Bound bottom = frame.stack.front();
    if (kept && backdrop_valid_ && backdrop_mark_ == marks[*kept]) {
        // Remembers that this frame came from the copy. The next frame reads it to see that a
        // backdrop was at rest when its own has no still mark.
        backdrop_held_ = true;
        show_backdrop(bottom, frame.stats);
        if (count_fills_)
            frame.shaded_pixels += static_cast<double>(bottom.width) * bottom.height;
        // The blit bound other framebuffers, and the commands that follow must draw into the
        // frame's target again.
        frame.bind_current();
        frame.current_program = 0;
        return marks[*kept].commands;
    }
    // A backdrop that held still for two frames is kept; one that moves is not copied. A new
    // backdrop after a still one (a page opened over a page at rest) is kept at once, so the
    // page's second frame is cheap too; if it moves on, that is one copy wasted.
    std::optional<std::size_t> keep = kept;
    if (!keep && backdrop_held_ && !marks.empty())
        keep = alone_from(marks.size() - 1);
    // From here the old copy counts as out of date, unless keep_backdrop below makes a new one.
    backdrop_valid_ = backdrop_held_ = false;
    if (!keep)
        return 0;
    const DrawMark& mark = marks[*keep];
    // The backdrop's commands run as usual, and the picture is copied before anything that belongs
    // on top of it is drawn.
    for (std::size_t i = 0; i < mark.commands; ++i)
        run_command(frame, list.commands[i]);
    keep_backdrop(bottom);
    backdrop_mark_ = mark;
    if (count_fills_)
        frame.shaded_pixels += static_cast<double>(bottom.width) * bottom.height;
    frame.bind_current();
    return mark.commands;
}

void GlRenderer::keep_backdrop(const Bound& from)
{
    if (backdrop_.width != from.width || backdrop_.height != from.height) {
        free_target(backdrop_);
        make_target(backdrop_, from.width, from.height);
    }
    // The last backdrop command may have left a scissor on, which would crop the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, backdrop_.fbo);
    glBlitFramebuffer(0, 0, from.width, from.height, 0, 0, from.width, from.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    backdrop_valid_ = true;
    // The copy keeps its source's row order, so the blit needs no flip here. show_backdrop
    // compares this flag with its destination to decide whether to turn the picture.
    backdrop_from_window_ = from.window;
}

// The two row orders meet when a frame drawn straight into the window is repeated into the render
// buffer or the grab: the copy came from the window, the destination is offscreen.
void GlRenderer::show_backdrop(const Bound& onto, FrameStats& stats)
{
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backdrop_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, onto.fbo);
    // The window's rows run the other way: the copy turns over on its way there or back.
    if (onto.window == backdrop_from_window_)
        glBlitFramebuffer(0, 0, onto.width, onto.height, 0, 0, onto.width, onto.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    else
        glBlitFramebuffer(0, 0, onto.width, onto.height, 0, onto.height, onto.width, 0, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    ++stats.backdrops_reused;
}

// Adds the geometric area of the command's triangles inside the clip and the target. Triangles
// that overlap count twice, as the GPU shades those pixels twice.
void GlRenderer::count_fill(Frame& frame, const DrawCommand& c) const
{
    if (!count_fills_)
        return;
    const Bound& cur = frame.stack.back();
    ClipRect area{0, 0, cur.width, cur.height};
    if (c.clipped) {
        // In a target 800 wide, a clip at x 700 with width 200 covers 700 to 800 and counts as 100
        // wide. A clip wholly outside gives a width or height of 0 after the max, and the function
        // returns.
        int l = std::max(area.x, c.clip.x), t = std::max(area.y, c.clip.y);
        int r = std::min(area.x + area.w, c.clip.x + c.clip.w), b = std::min(area.y + area.h, c.clip.y + c.clip.h);
        area = ClipRect{l, t, std::max(0, r - l), std::max(0, b - t)};
    }
    if (area.w <= 0 || area.h <= 0)
        return;
    const auto& v = frame.list.vertices;
    const auto& idx = frame.list.indices;
    // Goes in steps of three and stops before an incomplete last triangle, which GL does not draw
    // either.
    for (std::uint32_t i = c.first_index; i + 2 < c.first_index + c.index_count; i += 3)
        frame.shaded_pixels += clipped_area(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]], area);
}

// Sends the whole list's vertices and indices once per frame; the commands then draw ranges of
// them. The vertex array is bound first because it holds the index buffer binding.
void GlRenderer::upload_geometry(const DrawList& list)
{
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(std::uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
}

void GlRenderer::run_command(Frame& frame, const DrawCommand& c)
{
    switch (c.kind) {
    case DrawCommand::Kind::Triangles: draw_triangles(frame, c); break;
    case DrawCommand::Kind::BeginTarget: begin_target(frame, c); break;
    case DrawCommand::Kind::EndTarget: end_target(frame); break;
    case DrawCommand::Kind::ScreenCopy: copy_screen(frame, c); break;
    case DrawCommand::Kind::ShaderPass: draw_shader_pass(frame, c); break;
    }
}

// Turns a reference into a GL name. A section comes before a screen copy, and that before a plain
// texture. The result is 0 if there is nothing to sample: no reference, an index out of range, or
// a section or copy not made yet. For a plain texture it may upload, which disturbs unit 0.
unsigned GlRenderer::texture_name(Frame& frame, const TextureRef& ref)
{
    if (ref.target >= 0)
        return ref.target < static_cast<int>(frame.section_textures.size()) ? frame.section_textures[ref.target] : 0;
    if (ref.screen_copy >= 0)
        return ref.screen_copy < static_cast<int>(frame.copy_textures.size()) ? frame.copy_textures[ref.screen_copy]
                                                                              : 0;
    if (!ref.texture)
        return 0;
    // The list refers to its textures as const, while an upload changes their GPU name and dirty
    // state but not the picture.
    Texture& t = const_cast<Texture&>(*ref.texture);
    upload(t, frame.stats);
    return t.gpu_name();
}

unsigned GlRenderer::sampler_for(const DrawCommand& c) const
{
    bool nearest = c.filter == TextureFilter::Nearest;
    if (c.wrap == TextureWrap::MirroredRepeat)
        return nearest ? sampler_nearest_mirrored_ : sampler_linear_mirrored_;
    return nearest ? sampler_nearest_ : sampler_linear_;
}

void GlRenderer::draw_triangles(Frame& frame, const DrawCommand& c)
{
    if (c.index_count == 0)
        return;
    // Resolved before bind_texture, because an upload binds its texture on unit 0 and clears the
    // remembered name.
    unsigned name = texture_name(frame, c.texture);
    if (!name)
        return;
    const Bound& cur = frame.stack.back();
    frame.use_program(batch_program_);
    glUniform2f(batch_target_size_, static_cast<float>(cur.width), static_cast<float>(cur.height));
    bind_texture(0, name, frame.stats);
    glBindSampler(0, sampler_for(c));
    apply_clip(c, cur.window, cur.height);
    draw_elements(c, frame.stats);
    count_fill(frame, c);
}

void GlRenderer::begin_target(Frame& frame, const DrawCommand& c)
{
    auto key = std::make_pair(c.width, c.height);
    auto& pool = target_pool_[key];
    // A target is not reused after its EndTarget: its texture may still be sampled later in the
    // frame. Two sections of one size therefore need two targets even if they do not nest. The
    // pool grows to the largest number used in a frame, and later frames allocate nothing.
    std::size_t n = Frame::next_use(frame.target_use, key);
    if (pool.size() <= n) {
        pool.emplace_back();
        make_target(pool.back(), c.width, c.height);
        ++targets_created_;
        ++frame.stats.targets_allocated;
    }
    Target& t = pool[n];
    if (c.target >= 0 && c.target < static_cast<int>(frame.section_textures.size()))
        frame.section_textures[c.target] = t.texture;
    frame.stack.push_back({t.fbo, t.width, t.height, false});
    frame.bind_current();
    // glClear obeys the scissor, so a clip left by the command before would keep part of the old
    // contents of this pooled target.
    glDisable(GL_SCISSOR_TEST);
    float a = c.clear.a;
    // Premultiplied like the blending: red 1, green 0.5 at alpha 0.5 clears to 0.5, 0.25, 0, 0.5.
    glClearColor(c.clear.r * a, c.clear.g * a, c.clear.b * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::end_target(Frame& frame)
{
    // The bottom entry stays, since drawing relies on stack.back(). An EndTarget without a
    // matching begin is ignored.
    if (frame.stack.size() > 1) {
        frame.stack.pop_back();
        frame.bind_current();
    }
}

// Copies the current target, which inside a section is that section and not the whole screen. The
// copy lets a later shader pass read what lies under it, as GL does not define sampling from the
// texture being drawn into. Pooling works as in begin_target, with its own counts.
void GlRenderer::copy_screen(Frame& frame, const DrawCommand& c)
{
    const Bound& cur = frame.stack.back();
    auto key = std::make_pair(cur.width, cur.height);
    auto& pool = copy_pool_[key];
    std::size_t n = Frame::next_use(frame.copy_use, key);
    if (pool.size() <= n) {
        pool.emplace_back();
        make_target(pool.back(), cur.width, cur.height);
        ++targets_created_;
        ++frame.stats.targets_allocated;
        frame.bind_current();
    }
    Target& t = pool[n];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, cur.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
    glDisable(GL_SCISSOR_TEST);
    // A copy of the window is turned over, so every copy's top row comes first.
    glBlitFramebuffer(0, 0, cur.width, cur.height, 0, cur.window ? cur.height : 0, cur.width,
                      cur.window ? 0 : cur.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The blit left the copy bound for drawing; the next command belongs to the target that was
    // copied.
    frame.bind_current();
    if (count_fills_)
        frame.shaded_pixels += static_cast<double>(cur.width) * cur.height;
    if (c.screen_copy >= 0 && c.screen_copy < static_cast<int>(frame.copy_textures.size()))
        frame.copy_textures[c.screen_copy] = t.texture;
}

void GlRenderer::draw_shader_pass(Frame& frame, const DrawCommand& c)
{
    if (c.pass < 0 || c.pass >= static_cast<int>(frame.list.passes.size()))
        return;
    const ShaderPassData& pass = frame.list.passes[c.pass];
    auto it = screens_.find(pass.shader);
    if (auto pending = on_demand_.find(pass.shader); it == screens_.end() && pending != on_demand_.end()) {
        // Drawn for the first time: compiled now, as it would have been at start-up.
        std::string source = std::move(pending->second);
        // The source is used once. If it does not compile, the shader is found in neither map from
        // then on, and the pass is skipped with one log line.
        on_demand_.erase(pending);
        compile_screen_shader(pass.shader, source);
        it = screens_.find(pass.shader);
        // Compiling bound the new program to set its sampler units, so current_program no longer
        // matches GL.
        frame.current_program = 0;
    }
    if (it == screens_.end()) {
        Log::once("missing-shader-" + pass.shader, LogLevel::Error, "screen shader " + pass.shader + " is not loaded");
        return;
    }
    ScreenProgram& sp = it->second;
    frame.use_program(sp.program);
    // glUniform calls act on the program in use, so this has to follow use_program.
    set_pass_uniforms(frame, sp, pass, c);
    // Both names are resolved before either is bound. An upload binds on unit 0, so resolving the
    // screen texture after binding the source could push the source off its unit.
    unsigned source = texture_name(frame, c.texture);
    unsigned screen = texture_name(frame, pass.screen);
    // Without a source, the first atlas page stands in so that the sampler has a complete texture
    // to read. draw_frame has uploaded that page before any command runs.
    bind_texture(0, source ? source : Atlas::shared().page(0)->gpu_name(), frame.stats);
    glBindSampler(0, c.filter == TextureFilter::Nearest ? sampler_nearest_ : sampler_linear_);
    bind_texture(1, screen ? screen : Atlas::shared().page(0)->gpu_name(), frame.stats);
    glBindSampler(1, sampler_linear_);
    glActiveTexture(GL_TEXTURE0);
    apply_clip(c, frame.stack.back().window, frame.stack.back().height);
    draw_elements(c, frame.stats);
    count_fill(frame, c);
}

void GlRenderer::set_pass_uniforms(const Frame& frame, ScreenProgram& sp, const ShaderPassData& pass,
                                   const DrawCommand& c)
{
    const Bound& cur = frame.stack.back();
    if (sp.u_target_size >= 0)
        glUniform2f(sp.u_target_size, static_cast<float>(cur.width), static_cast<float>(cur.height));
    // A pass rectangle is taken to be two triangles whose first and third indices are opposite
    // corners. Corners (10,20) and (110,70) give a size of 100 by 50; the absolute value makes the
    // order of the corners irrelevant.
    if (sp.u_rect_size >= 0 && c.index_count >= 6) {
        const Vertex& a = frame.list.vertices[frame.list.indices[c.first_index]];
        const Vertex& d = frame.list.vertices[frame.list.indices[c.first_index + 2]];
        glUniform2f(sp.u_rect_size, std::fabs(d.x - a.x), std::fabs(d.y - a.y));
    }
    // The pass's own uniforms, their locations looked up once per program.
    for (const ShaderUniform& u : pass.uniforms) {
        auto li = sp.locations.find(u.name);
        // A location of -1 is cached as well, so a uniform the shader lacks is looked up once and
        // then skipped.
        if (li == sp.locations.end())
            li = sp.locations.emplace(u.name, glGetUniformLocation(sp.program, u.name.c_str())).first;
        if (li->second < 0)
            continue;
        switch (u.type) {
        case ShaderUniform::Type::Float: glUniform1f(li->second, u.x); break;
        case ShaderUniform::Type::Vec2: glUniform2f(li->second, u.x, u.y); break;
        case ShaderUniform::Type::Int: glUniform1i(li->second, u.i); break;
        }
    }
}

// Copies the render buffer into draw_fbo, turned over and scaled to the given size; main_ must
// exist. At equal sizes pixels are copied exactly, otherwise they are blended.
void GlRenderer::stretch_to(unsigned draw_fbo, int width, int height)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, main_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo);
    // Our row 0 is the top; the window's row 0 is its bottom.
    glBlitFramebuffer(0, 0, render_w_, render_h_, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                      width == render_w_ && height == render_h_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Blocks until the GPU has carried out the commands given so far.
void GlRenderer::finish() { glFinish(); }

// Makes sure main_ holds the last frame, and returns false if there is none to draw.
bool GlRenderer::frame_in_render_buffer()
{
    if (main_current_)
        return main_.fbo != 0;
    if (!has_frame_ || !batch_program_)
        return false;
    // The last frame went straight into the window: draw it again into the render buffer.
    if (!main_.fbo)
        allocate_render_buffer();
    FrameStats ignored;
    draw_frame(last_, ignored, Bound{main_.fbo, render_w_, render_h_, false});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Further read-backs of the same frame find it here and do not draw it again; the next direct
    // frame clears the flag.
    main_current_ = true;
    return true;
}

// Hands out the last frame as a texture without bringing its pixels into memory. Repeated calls
// return the same Texture object, so a new grab also changes the picture for whoever holds the
// earlier one. Its name becomes 0 when the renderer is destroyed.
std::shared_ptr<Texture> GlRenderer::grab_frame()
{
    if (grab_target_.width != render_w_ || grab_target_.height != render_h_) {
        free_target(grab_target_);
        make_target(grab_target_, render_w_, render_h_);
        glBindTexture(GL_TEXTURE_2D, grab_target_.texture);
        // A grab may be drawn at another size, hence linear filtering in place of make_target's
        // nearest.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    if (!grab_) {
        grab_ = Texture::gpu_only(render_w_, render_h_);
    }
    grab_->set_gpu_size(render_w_, render_h_);
    // The grab texture belongs to the renderer; the Texture only carries its name.
    grab_->set_gpu_name(grab_target_.texture, 0);
    grab_->touch();
    // A frame that is already in the render buffer is copied, which costs less than drawing its
    // list again.
    if (main_current_ && main_.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, main_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, grab_target_.fbo);
        glBlitFramebuffer(0, 0, render_w_, render_h_, 0, 0, render_w_, render_h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (has_frame_ && batch_program_) {
        // The last frame went straight into the window: drawn again into the grab itself.
        FrameStats ignored;
        draw_frame(last_, ignored, Bound{grab_target_.fbo, render_w_, render_h_, false});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return grab_;
}

// Returns the frame at render size. Offscreen rows already start at the top, so the image needs no
// flip, unlike the two functions below.
std::optional<Image> GlRenderer::read_render_buffer()
{
    // Before any frame the render buffer reads as the black it was cleared to.
    if (!frame_in_render_buffer() && !main_.fbo)
        allocate_render_buffer();
    Image img(render_w_, render_h_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, main_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, render_w_, render_h_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return img;
}

std::optional<Image> GlRenderer::read_window()
{
    // Before any frame the render buffer reads as the black it was cleared to.
    if (!frame_in_render_buffer() && !main_.fbo)
        allocate_render_buffer();
    // The presented picture is the render buffer stretched over the window; draw that
    // stretch again into a window-sized target and read it (the back buffer may be gone).
    Target t;
    make_target(t, window_w_, window_h_);
    // The stretch puts the picture in the window's row order, bottom row first, so the image is
    // flipped after reading.
    stretch_to(t.fbo, window_w_, window_h_);
    Image img(window_w_, window_h_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, window_w_, window_h_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    free_target(t);
    img.flip_vertically();
    return img;
}

// Reads the window's own framebuffer as it stands, without drawing anything again. After a buffer
// swap the back buffer's contents are undefined, so it has to be called between render() and the
// swap.
std::optional<Image> GlRenderer::read_back_buffer()
{
    Image img(window_w_, window_h_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, window_w_, window_h_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    img.flip_vertically();
    return img;
}

} // namespace qm
