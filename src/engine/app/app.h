// App: the window, the renderer, display queries, input (SDL events, our touch emulation,
// injected events), the frame loop and its pacing, the HTTP client it polls, frame captures and
// quitting. With `--headless`, or when no video device opens, there is no window and a
// NullRenderer; the game runs the same path and asks has_display() where it must.
#pragma once

#include "engine/app/display.h"
#include "engine/core/clock.h"
#include "engine/app/frame_client.h"
#include "engine/app/frame_pacer.h"
#include "engine/app/touch_emulation.h"
#include "engine/draw/canvas.h"
#include "engine/draw/frame_memo.h"
#include "engine/draw/image.h"
#include "engine/draw/resource_cache.h"
#include "engine/io/http.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace qm {

struct AppOptions {
    std::string title = "Quillmarrow";
    int window_width = 1280, window_height = 720;
    int render_width = 1280, render_height = 720;
    std::optional<int> window_x, window_y; // desktop position; centred when unset
    bool fullscreen = false;               // desktop fullscreen (borderless at screen size)
    bool vsync = true;
    int fps_cap = 0; // 0 = none
    bool headless = false;
    bool hidden = false;  // open the window without showing it (tests)
    std::string data_dir; // empty: "data" beside the executable
    // Screen shaders compiled when first drawn rather than at start-up (passes only tests
    // and benches switch on).
    std::vector<std::string> shaders_on_demand;
    // Called once the first frame, a plain black one presented as soon as the GL context
    // exists, is on the window (start-up benches time the start by it).
    std::function<void()> first_present;
};

class App {
public:
    // Reads the engine's own option "--headless" and drops a lone "--"; every other
    // argument is the game's and lands in `user_args`.
    static AppOptions parse_args(int argc, char** argv, std::vector<std::string>& user_args);

    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one App of the process while it lives (null otherwise).
    static App* instance();

    bool has_display() const { return renderer_ && renderer_->draws(); }
    bool is_headless() const { return !has_display(); }
    const std::string& data_dir() const { return data_dir_; }

    // ---- the loop ------------------------------------------------------------------------
    // Runs frames until quit(); returns the exit code.
    int run(FrameClient& client);
    // One frame after `real_dt` seconds of wall time; the client advances by what the
    // Clock makes of it (a fixed step in tests). False once a quit was requested and this
    // frame was its last.
    bool frame(FrameClient& client, double real_dt);
    // Game time: the source of every timer, tween and millisecond tick.
    Clock& clock() { return clock_; }
    // Asks the loop to end after the current frame; the first failure (non-zero) code given
    // is kept, over a 0 asked before it.
    void quit(int code);
    bool quit_requested() const { return quit_requested_; }
    int exit_code() const { return exit_code_; }

    // ---- window ------------------------------------------------------------------------
    void set_title(const std::string& utf8);
    std::string title() const;
    // Asks for fullscreen or windowed; the window then takes the size the system gives it
    // (read back, not assumed). A fullscreen request that leaves the window short of its
    // screen (an X server without a window manager does nothing with it) is carried out by
    // placing the window over the screen at the window system itself; leaving fullscreen
    // gives the window back the place and size it had before.
    void set_fullscreen(bool fullscreen);
    // Fullscreen as the window has it: asked for and covering its screen from its origin.
    bool is_fullscreen() const;
    void set_window_size(int width, int height);
    // The window's client size in pixels (the drawable size the system reports).
    int window_width() const;
    int window_height() const;
    void set_window_position(int x, int y);
    int window_x() const;
    int window_y() const;
    // The window's client area on the desktop, as the window system has it where it can be
    // asked (else as the toolkit has it): its position and its size in pixels.
    Rect2 window_rect() const;
    // The toolkit's own word on the window's size (SDL's, which may be a request taken as
    // granted), and the GL drawable's size in pixels.
    Vec2 toolkit_window_size() const;
    Vec2 drawable_size() const;
    // Multisample buffers of the window's GL surface (0: its drawing is not multisampled).
    int multisample_buffers() const;
    // The render buffer (viewport) size: the whole frame is drawn at it and stretched.
    void set_render_size(int width, int height);
    int render_width() const { return renderer_->render_width(); }
    int render_height() const { return renderer_->render_height(); }
    // Viewport pixels → window pixels.
    Transform2D stretch_transform() const { return renderer_->stretch_transform(); }
    void set_vsync(bool on);
    bool vsync() const { return options_.vsync; }
    void set_fps_cap(int fps);
    int fps_cap() const { return options_.fps_cap; }
    double frame_period_s() const { return pacer_.period_s(); }
    // Frames run unpaced (no vsync, no cap) while held, whatever vsync and the cap are set
    // to meanwhile: runs on the fixed-step clock, whose game time owes nothing to the wall,
    // hold it so a preference applied on the way does not slow them to the display's rate.
    // Released, the settings asked for last take effect.
    void hold_unpaced(bool on);
    bool unpaced() const { return unpaced_; }
    bool has_focus() const;
    void focus_window();
    // The system pointer over the window: shown or hidden (a drawn pointer may stand in).
    void set_system_pointer_visible(bool visible);
    bool system_pointer_visible() const { return system_pointer_visible_; }
    // False once the real pointer has left the window, true again when it comes back.
    bool pointer_in_window() const { return pointer_in_window_; }
    // SDL's video driver ("x11", "wayland", "offscreen"); empty when headless.
    std::string video_driver() const;

    // ---- display --------------------------------------------------------------------------
    const Display& display() const { return *display_; }
    // Replaces the display queries (tests fake screens and windows); the window's size is
    // read back through the new one.
    void set_display(std::unique_ptr<Display> display);

    // ---- input ------------------------------------------------------------------------------
    // Queues an event in viewport coordinates; it is routed in the next frame's input step,
    // in order with real events (touch passes through the touch emulation).
    void push_input(const InputEvent& event);
    // Queues an event given in window pixels, mapped through the stretch like real events.
    void push_window_input(InputEvent event);
    // Queues an event given in desktop pixels: taken into the window through the window's
    // real position (window_rect), then through the stretch.
    void push_screen_input(InputEvent event);
    // Moves the real pointer (viewport coordinates) when there is a window.
    void warp_pointer(Vec2 viewport_position);
    void push_system(SystemEvent event);
    // The pointer as the routed events left it (viewport pixels), and the left button
    // (held by the mouse or by the emulated touch).
    Vec2 pointer_position() const { return pointer_; }
    bool is_left_held() const { return (button_mask_ & MOUSE_MASK_LEFT) != 0; }

    // ---- network ------------------------------------------------------------------------------
    // The game's one HTTP client, polled by every frame (headless too) after input and before
    // the clients advance, so a task awaiting a request resumes in the frame it ended.
    Http& http() { return http_; }

    // ---- pictures ----------------------------------------------------------------------------
    Renderer& renderer() { return *renderer_; }
    // Pictures and fonts by path under the data root.
    ResourceCache& resources() { return resources_; }
    Canvas& canvas() { return canvas_; }
    // Counters of the last finished frame.
    const FrameStats& last_stats() const { return stats_; }
    // Frames shown in the window so far (benches count them per second).
    std::uint64_t presented_frames() const { return presented_frames_; }
    // Frames whose drawing matched the frame on the window exactly, so they were neither
    // rasterised nor presented (the picture stayed). Only a drawing renderer skips.
    std::uint64_t skipped_frames() const { return skipped_frames_; }
    // The next frame is rasterised and presented even when it matches the last one (the
    // window was exposed or resized; the App asks for this itself on those events).
    void request_present() { present_due_ = true; }
    // The last finished frame as a texture (a GPU copy; one reused texture).
    std::shared_ptr<Texture> grab_frame() { return renderer_->grab_frame(); }
    std::optional<Image> capture_render_buffer() { return renderer_->read_render_buffer(); }
    std::optional<Image> capture_window() { return renderer_->read_window(); }
    // Writes the presented window (or the render buffer) as PNG; false when headless or the
    // file cannot be written.
    bool save_capture(const std::string& path, bool render_buffer = false);

private:
    bool open_window();
    void present_black();
    // Translates the waiting SDL events into queued input and system events.
    void poll_events();
    // The steps of poll_events(), one SDL event kind each.
    Transform2D window_to_viewport() const;
    int finger_index(long long finger_id, bool down);
    // A resize renews both mappings for the events after it.
    void translate_window_event(const SDL_Event& ev, Transform2D& to_viewport, Transform2D& touch_to_viewport);
    void window_resized(Transform2D& to_viewport, Transform2D& touch_to_viewport);
    // The renderer's window size from the display's answer, else the toolkit's.
    void sync_window_size();
    // After a fullscreen request: the window is placed over its screen when it does not
    // cover it already.
    void cover_screen();
    void translate_mouse_motion(const SDL_Event& ev, const Transform2D& to_viewport);
    void translate_mouse_button(const SDL_Event& ev, const Transform2D& to_viewport);
    void translate_wheel(const SDL_Event& ev, const Transform2D& to_viewport);
    void translate_key(const SDL_Event& ev);
    void translate_finger(const SDL_Event& ev, const Transform2D& touch_to_viewport);
    void dispatch(FrameClient& client);
    void present();
    void update_pacing();
    void track_pointer(const InputEvent& e);

    AppOptions options_;
    std::string data_dir_;
    std::string title_;
    SDL_Window* window_ = nullptr;
    void* gl_context_ = nullptr;
    bool video_ = false;
    bool events_ = false;
    bool swap_waits_ = false;
    bool unpaced_ = false;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Display> display_;
    Canvas canvas_;
    ResourceCache resources_;
    FrameStats stats_;
    FrameMemo memo_;
    bool present_due_ = true;
    bool last_presented_ = true;
    std::uint64_t presented_frames_ = 0;
    std::uint64_t skipped_frames_ = 0;
    FramePacer pacer_;
    Clock clock_;
    TouchEmulation touch_;
    Http http_;
    struct Queued {
        bool system = false;
        InputEvent input;
        SystemEvent sys = SystemEvent::FocusIn;
    };
    std::deque<Queued> queue_;
    std::vector<InputEvent> scratch_;
    std::unordered_map<long long, int> fingers_; // SDL finger id → our finger index
    Vec2 pointer_;
    int button_mask_ = 0;
    bool quit_requested_ = false;
    int exit_code_ = 0;
    bool has_focus_ = true;
    bool system_pointer_visible_ = true;
    bool pointer_in_window_ = true;
    // The windowed place and size to give back on leaving fullscreen, and whether the window
    // was placed over the screen by cover_screen.
    std::optional<Rect2> windowed_rect_;
    bool placed_over_screen_ = false;
};

} // namespace qm
