// App: SDL window and GL context, event translation, the frame loop and its pacing.
#include "engine/app/app.h"

#include "engine/app/sdl_display.h"
#include "engine/core/log.h"
#include "engine/draw/atlas.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/null_renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

namespace qm {

namespace {

// Owns the window, the event queue and the frame loop. poll_events() translates SDL events into
// queue entries, dispatch() hands them to the client in order, and the client then advances and
// draws into the canvas, which present() renders or skips. Injected input joins the same queue, so
// it takes the same path as real input. Without a window or GL context a NullRenderer stands in,
// and the window methods answer from the options and the renderer's stored size. Positions are in
// viewport units once queued, while the tracked pointer and held buttons change only as entries
// are dispatched.
App* the_app = nullptr;

// The range cases need the letters, digits and function keys to be consecutive in Key as they are
// in SDL: SDLK_c is 2 past SDLK_a and so becomes Key::A + 2.
Key map_key(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_KP_ENTER: return Key::KpEnter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT: return Key::Alt;
    default: return Key::Unknown;
    }
}

// Extra mouse buttons become None, which translate_mouse_button() drops.
MouseButton map_button(Uint8 b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::None;
    }
}

// Wheel buttons have no bit, so a notch leaves the held-button mask as it was.
int mask_of(MouseButton b)
{
    switch (b) {
    case MouseButton::Left: return MOUSE_MASK_LEFT;
    case MouseButton::Right: return MOUSE_MASK_RIGHT;
    case MouseButton::Middle: return MOUSE_MASK_MIDDLE;
    default: return 0;
    }
}

// SDL's base path ends in a separator, so "data" is appended directly; the working-directory
// fallback adds its own slash. SDL allocates the string and the caller has to free it.
std::string default_data_dir()
{
    std::string base;
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    if (base.empty())
        base = std::filesystem::current_path().string() + "/";
    return base + "data";
}

} // namespace

// Starts past the program name. Arguments not recognised here keep their order in user_args: "a
// --headless b" sets headless and passes on a and b.
AppOptions App::parse_args(int argc, char** argv, std::vector<std::string>& user_args)
{
    AppOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        if (a == "--headless")
            options.headless = true;
        else if (a == "--")
            continue;
        else
            user_args.push_back(a);
    }
    return options;
}

App* App::instance() { return the_app; }

App::App(AppOptions options) : options_(std::move(options)), title_(options_.title)
{
    the_app = this;
    // Each run places its glyphs afresh, so what an earlier App in this process drew
    // cannot move them (or the pixels of the text drawn with them).
    Atlas::shared().reset();
    data_dir_ = options_.data_dir.empty() ? default_data_dir() : options_.data_dir;
    resources_ = ResourceCache(data_dir_);
    // These two hints stop SDL from turning touches into mouse events and mouse events into
    // touches; otherwise one action would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Closing the last window then sends only the window's own close event, without an SDL_QUIT
    // for a second close request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The event queue runs headless too: SIGINT and SIGTERM arrive as a close request.
    events_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (!options_.headless && !open_window())
        Log::warning("no video device opened; running headless");
    // Reached when headless or when open_window() failed. From here on renderer_ is set, which the
    // other methods rely on when they use it unchecked.
    if (!renderer_)
        renderer_ = std::make_unique<NullRenderer>(options_.render_width, options_.render_height);
    display_ = std::make_unique<SdlDisplay>(window_);
    update_pacing();
}

App::~App()
{
    // Teardown reverses the order of creation: the renderer goes while its GL context still
    // exists, then the context, its window and the SDL subsystems.
    renderer_.reset();
    if (gl_context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context_));
    if (window_)
        SDL_DestroyWindow(window_);
    if (video_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (events_)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // A later App may have taken over the pointer; then it must stay.
    if (the_app == this)
        the_app = nullptr;
}

// Succeeds only with a window, a GL context and a ready renderer. Each failure releases what was
// made so far and clears its field, so the destructor does not release it again and the
// constructor falls back to the NullRenderer.
bool App::open_window()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::warning(std::string("video: ") + SDL_GetError());
        return false;
    }
    video_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
#ifndef NDEBUG
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (options_.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = options_.window_x ? *options_.window_x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = options_.window_y ? *options_.window_y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    window_ = SDL_CreateWindow(title_.c_str(), x, y, std::max(options_.window_width, 1),
                               std::max(options_.window_height, 1), flags);
    if (!window_) {
        Log::warning(std::string("window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        return false;
    }
    gl_context_ = SDL_GL_CreateContext(window_);
    if (!gl_context_) {
        Log::warning(std::string("GL context: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_context_));
    // True only if SDL accepted the interval; if the driver refuses it, the pacer is told that
    // swapping does not wait.
    swap_waits_ = options_.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options_.vsync)
        SDL_GL_SetSwapInterval(0);
    // The offscreen driver accepts a swap interval but never waits for a refresh.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) == "offscreen")
        swap_waits_ = false;
    present_black();
    // On X11 the server's configure notices arrive as system events: SDL drops the ones
    // that match the size it already assumed.
    if (driver && std::string(driver) == "x11")
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The renderer works in drawable pixels, not window points: at a scale of 2, an 800x600 window
    // has a 1600x1200 drawable.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    auto gl = std::make_unique<GlRenderer>(data_dir_ + "/shaders", options_.render_width, options_.render_height, dw,
                                           dh, options_.shaders_on_demand);
    if (!gl->is_ready()) {
        Log::warning("the GL renderer could not start; running headless");
        gl.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context_));
        gl_context_ = nullptr;
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        return false;
    }
    renderer_ = std::move(gl);
    // Only the starting value; later changes arrive as focus events through dispatch().
    has_focus_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return true;
}

// Needs the GL context to be current, as open_window() has just made it. The black picture counts
// as a presented frame, so with a window the counter is already 1 before the first drawn frame.
void App::present_black()
{
    // The splash opens on black: the window shows it at once, before the renderer compiles
    // its shaders and the first scene is built. The splash's time still starts at its own
    // first drawn frame.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
    ++presented_frames_;
    if (options_.first_present)
        options_.first_present();
}

// Sets up the pacer again from the options and the window's present display; it has to run after a
// change to any of them. The rate stays 0 without a window or when SDL cannot tell the display's
// mode.
void App::update_pacing()
{
    double hz = 0;
    if (window_) {
        SDL_DisplayMode mode{};
        int index = SDL_GetWindowDisplayIndex(window_);
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0)
            hz = mode.refresh_rate;
    }
    // Headless runs are paced like a display that does not wait.
    if (unpaced_)
        pacer_.configure(false, false, hz, 0);
    else
        pacer_.configure(options_.vsync, has_display() && swap_waits_, hz, options_.fps_cap);
}

void App::hold_unpaced(bool on)
{
    if (on == unpaced_)
        return;
    // Must change before set_vsync(), which reads it. Passing the stored vsync option back in
    // keeps the user's choice and applies it again once the hold ends.
    unpaced_ = on;
    set_vsync(options_.vsync);
}

// ---- loop ------------------------------------------------------------------------------------

int App::run(FrameClient& client)
{
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool first = true;
    while (true) {
        auto now = clock::now();
        // Measured from frame start to frame start, so it includes the previous frame's work and
        // wait. The first frame gets 0 and moves nothing forward.
        double dt = first ? 0.0 : std::chrono::duration<double>(now - last).count();
        first = false;
        last = now;
        // The frame that asked to quit is still finished, but not followed by a wait.
        if (!frame(client, dt))
            break;
        pacer_.wait(last_presented_);
    }
    client.shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    return exit_code_;
}

bool App::frame(FrameClient& client, double real_dt)
{
    // Without SDL's event subsystem there is nothing to poll, yet dispatch() below still delivers
    // events pushed by code.
    if (events_)
        poll_events();
    // Input goes out before the client advances and draws, so its effect can show in the same
    // frame.
    dispatch(client);
    http_.poll();
    client.advance(clock_.advance(real_dt));
    canvas_.begin_frame(renderer_->render_width(), renderer_->render_height());
    client.draw(canvas_);
    present();
    return !quit_requested_;
}

// Only records the request; frame() runs to its end and then returns false. Calls with 0, 2 and 3
// in that order end the run with 2.
void App::quit(int code)
{
    // A failure asked after a success in the same frame still fails the run; a first failure
    // is final.
    if (quit_requested_) {
        if (exit_code_ == 0 && code != 0)
            exit_code_ = code;
        return;
    }
    quit_requested_ = true;
    exit_code_ = code;
}

void App::present()
{
    FrameStats stats = canvas_.stats();
    // A frame that would paint exactly what the window shows is neither rasterised nor
    // presented; the render buffer keeps the last finished frame for grabs and captures.
    bool same = renderer_->draws() && memo_.same_as_last(canvas_.draw_list(), renderer_->state_serial());
    // A pending repaint overrules an unchanged draw list, because the window may have lost its
    // picture or changed its size.
    if (same && !present_due_) {
        stats.skipped = 1;
        stats_ = stats;
        // Tells the pacer that no buffer swap took place in this frame, so none can have held it
        // back.
        last_presented_ = false;
        ++skipped_frames_;
        return;
    }
    present_due_ = false;
    renderer_->render(canvas_.draw_list(), stats);
    if (window_)
        SDL_GL_SwapWindow(window_);
    last_presented_ = true;
    ++presented_frames_;
    stats_ = stats;
}

void App::track_pointer(const InputEvent& e)
{
    // Runs just before the client gets the event, so the tracked position and buttons already
    // include it. Keys and touches change neither.
    if (e.kind == InputKind::MouseMotion || e.kind == InputKind::MouseButton) {
        pointer_ = e.position;
        if (e.kind == InputKind::MouseButton) {
            int m = mask_of(e.button);
            button_mask_ = e.pressed ? (button_mask_ | m) : (button_mask_ & ~m);
        }
    }
}

void App::dispatch(FrameClient& client)
{
    // Events pushed while routing (a handler injecting more) wait for the next frame.
    std::size_t n = queue_.size();
    // The count is fixed at the start; the check for empty covers a queue that shrinks during the
    // loop.
    for (std::size_t i = 0; i < n && !queue_.empty(); ++i) {
        Queued q = queue_.front();
        // Removed before any handler runs, so a handler that pushes events works on a queue
        // without this entry.
        queue_.pop_front();
        if (q.system) {
            // Updated before the client is told, so its handler reads the new focus state.
            if (q.sys == SystemEvent::FocusIn)
                has_focus_ = true;
            if (q.sys == SystemEvent::FocusOut)
                has_focus_ = false;
            // Each system event goes to the client first. A close request it returns true for does
            // not end the run; one left unhandled quits with code 0.
            if (!client.handle_system(q.sys) && q.sys == SystemEvent::CloseRequest)
                quit(0);
            continue;
        }
        scratch_.clear();
        touch_.convert(q.input, scratch_);
        std::vector<InputEvent> events;
        // Moved into a local list, so nothing a handler causes to be written to scratch_ can
        // disturb the loop below.
        events.swap(scratch_);
        for (const InputEvent& e : events) {
            track_pointer(e);
            client.handle_input(e);
        }
    }
}

// ---- events ------------------------------------------------------------------------------------

Transform2D App::window_to_viewport() const
{
    // SDL reports the mouse in window points; on high-DPI screens a point is several
    // drawable pixels, and the stretch works in drawable pixels.
    Transform2D t = stretch_transform().inverse();
    if (window_) {
        int pw = 0, ph = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &pw, &ph);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        // Points are scaled to pixels before the inverse stretch: with a drawable twice the
        // window's size, (100, 50) first becomes (200, 100). Zero sizes are left out, as they
        // would divide by zero.
        if (pw > 0 && ph > 0 && (pw != dw || ph != dh))
            t = t * Transform2D::scaling({float(dw) / pw, float(dh) / ph});
    }
    return t;
}

// Returns -1 for a move or release of a finger that is not known to be down, and
// translate_finger() then drops the event. With indexes 0 and 1 in use, lifting finger 0 makes 0
// the next index given out.
int App::finger_index(long long finger_id, bool down)
{
    // A finger keeps its index while it is down; a new one takes the lowest free index.
    auto it = fingers_.find(finger_id);
    if (it != fingers_.end())
        return it->second;
    if (!down)
        return -1;
    int used = 0;
    while (true) {
        bool taken = false;
        for (auto& [k, v] : fingers_)
            taken |= v == used;
        if (!taken)
            break;
        ++used;
    }
    fingers_[finger_id] = used;
    return used;
}

void App::poll_events()
{
    SDL_Event ev;
    Transform2D to_viewport = window_to_viewport();
    // Finger positions are multiplied by the renderer's window size, which is already in pixels,
    // so they do not take the point-to-pixel factor.
    Transform2D touch_to_viewport = stretch_transform().inverse();
    // Both transforms are passed on by reference to the window handlers, so a resize in the middle
    // of the queue changes the mapping for the events behind it.
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: push_system(SystemEvent::CloseRequest); break;
        case SDL_APP_WILLENTERBACKGROUND: push_system(SystemEvent::Pause); break;
        case SDL_APP_DIDENTERFOREGROUND: push_system(SystemEvent::Resume); break;
        case SDL_DISPLAYEVENT: push_system(SystemEvent::DisplayChanged); break;
        case SDL_WINDOWEVENT: translate_window_event(ev, to_viewport, touch_to_viewport); break;
        case SDL_MOUSEMOTION: translate_mouse_motion(ev, to_viewport); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: translate_mouse_button(ev, to_viewport); break;
        case SDL_MOUSEWHEEL: translate_wheel(ev, to_viewport); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: translate_key(ev); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: translate_finger(ev, touch_to_viewport); break;
        case SDL_SYSWMEVENT:
            // The window system's own notice that the window changed (SDL may already take
            // the size for granted and send nothing).
            if (SdlDisplay::configured_size(ev, window_))
                window_resized(to_viewport, touch_to_viewport);
            break;
        default: break;
        }
    }
}

// Size changes, repaint requests and pointer entry act at once; focus, close and display changes
// are queued and reach the client in order with the input.
void App::translate_window_event(const SDL_Event& ev, Transform2D& to_viewport, Transform2D& touch_to_viewport)
{
    switch (ev.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: push_system(SystemEvent::FocusIn); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: push_system(SystemEvent::FocusOut); break;
    case SDL_WINDOWEVENT_ENTER: pointer_in_window_ = true; break;
    case SDL_WINDOWEVENT_LEAVE: pointer_in_window_ = false; break;
    case SDL_WINDOWEVENT_CLOSE: push_system(SystemEvent::CloseRequest); break;
    // The window's picture may be gone (uncovered, shown again, restored): show it anew.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: present_due_ = true; break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        push_system(SystemEvent::DisplayChanged);
        push_system(SystemEvent::DpiChanged);
        // The other display may have a different refresh rate.
        update_pacing();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: window_resized(to_viewport, touch_to_viewport); break;
    default: break;
    }
}

void App::window_resized(Transform2D& to_viewport, Transform2D& touch_to_viewport)
{
    // The renderer takes the size the window really has; the events after this one map
    // through the new stretch.
    sync_window_size();
    // Even an unchanged draw list has to be painted again at the new size.
    present_due_ = true;
    to_viewport = window_to_viewport();
    touch_to_viewport = stretch_transform().inverse();
}

void App::translate_mouse_motion(const SDL_Event& ev, const Transform2D& to_viewport)
{
    if (ev.motion.which == SDL_TOUCH_MOUSEID)
        return;
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = to_viewport.apply(Vec2(float(ev.motion.x), float(ev.motion.y)));
    // A movement is a difference between two points, so it is scaled but not shifted by the
    // transform's offset.
    e.relative = to_viewport.apply_vector(Vec2(float(ev.motion.xrel), float(ev.motion.yrel)));
    e.button_mask = ((ev.motion.state & SDL_BUTTON_LMASK) ? MOUSE_MASK_LEFT : 0) |
                    ((ev.motion.state & SDL_BUTTON_RMASK) ? MOUSE_MASK_RIGHT : 0) |
                    ((ev.motion.state & SDL_BUTTON_MMASK) ? MOUSE_MASK_MIDDLE : 0);
    push_input(e);
}

void App::translate_mouse_button(const SDL_Event& ev, const Transform2D& to_viewport)
{
    // Mouse events made from touches are ignored here as in the other mouse handlers, because
    // fingers have their own path.
    if (ev.button.which == SDL_TOUCH_MOUSEID || map_button(ev.button.button) == MouseButton::None)
        return;
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = map_button(ev.button.button);
    e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
    // Counts from 2 up all qualify, so a third quick click is marked as a double click too.
    e.double_click = ev.button.clicks >= 2;
    e.position = to_viewport.apply(Vec2(float(ev.button.x), float(ev.button.y)));
    // The tracked mask changes only at dispatch, so this event's own press or release is worked in
    // here.
    e.button_mask = e.pressed ? (button_mask_ | mask_of(e.button)) : (button_mask_ & ~mask_of(e.button));
    push_input(e);
}

void App::translate_wheel(const SDL_Event& ev, const Transform2D& to_viewport)
{
    if (ev.wheel.which == SDL_TOUCH_MOUSEID)
        return;
    // The last dispatched position serves where SDL is too old to report one with the wheel event.
    Vec2 at = pointer_;
#if SDL_VERSION_ATLEAST(2, 26, 0)
    at = to_viewport.apply(Vec2(float(ev.wheel.mouseX), float(ev.wheel.mouseY)));
#else
    (void)to_viewport;
#endif
    // With flipped scrolling SDL reports the opposite signs; turning them back keeps positive y as
    // WheelUp whatever the system setting.
    int y = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
    int x = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.x : ev.wheel.x;
    // Each notch is a press and a release of a wheel button.
    auto notch = [&](MouseButton b, int count) {
        for (int i = 0; i < count; ++i) {
            InputEvent w;
            w.kind = InputKind::MouseButton;
            w.button = b;
            w.position = at;
            w.button_mask = button_mask_;
            w.pressed = true;
            push_input(w);
            w.pressed = false;
            push_input(w);
        }
    };
    // A y of -2 pushes two WheelDown pairs, four events in all. For 0 a button is still chosen,
    // but the count of 0 pushes nothing.
    notch(y > 0 ? MouseButton::WheelUp : MouseButton::WheelDown, std::abs(y));
    notch(x > 0 ? MouseButton::WheelRight : MouseButton::WheelLeft, std::abs(x));
}

void App::translate_key(const SDL_Event& ev)
{
    // The platform's back key is a system request, not a key.
    if (ev.key.keysym.sym == SDLK_AC_BACK) {
        // A held key repeats; it asks once, as Escape does.
        if (ev.type == SDL_KEYDOWN && ev.key.repeat == 0)
            push_system(SystemEvent::GoBack);
        return;
    }
    InputEvent e;
    e.kind = InputKind::Key;
    // Keys outside the map are still sent, as Key::Unknown.
    e.key = map_key(ev.key.keysym.sym);
    e.pressed = ev.type == SDL_KEYDOWN;
    e.echo = ev.key.repeat != 0;
    e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
    e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
    e.alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
    push_input(e);
}

void App::translate_finger(const SDL_Event& ev, const Transform2D& touch_to_viewport)
{
    bool down = ev.type == SDL_FINGERDOWN;
    int index = finger_index(ev.tfinger.fingerId, down);
    if (index < 0)
        return;
    // SDL gives finger positions in 0..1 of the window.
    Vec2 window_px(ev.tfinger.x * float(renderer_->window_width()), ev.tfinger.y * float(renderer_->window_height()));
    InputEvent e;
    // A release is a ScreenTouch with pressed false; a drag counts as pressed.
    e.kind = ev.type == SDL_FINGERMOTION ? InputKind::ScreenDrag : InputKind::ScreenTouch;
    e.pressed = ev.type != SDL_FINGERUP;
    e.finger = index;
    e.position = touch_to_viewport.apply(window_px);
    e.relative = touch_to_viewport.apply_vector(
        Vec2(ev.tfinger.dx * float(renderer_->window_width()), ev.tfinger.dy * float(renderer_->window_height())));
    // Freed only after the index was read, so the release still carries it and the next finger may
    // take it over.
    if (ev.type == SDL_FINGERUP)
        fingers_.erase(ev.tfinger.fingerId);
    push_input(e);
}

// Expects viewport coordinates; the two variants below convert theirs first. The event waits for a
// dispatch() that starts after this call.
void App::push_input(const InputEvent& event)
{
    Queued q;
    q.input = event;
    queue_.push_back(q);
}

// Takes window positions in the renderer's pixels and undoes the stretch, without the point
// scaling that SDL mouse events need.
void App::push_window_input(InputEvent event)
{
    Transform2D to_viewport = stretch_transform().inverse();
    event.position = to_viewport.apply(event.position);
    event.relative = to_viewport.apply_vector(event.relative);
    push_input(event);
}

// With the window at (100, 50), the screen point (150, 80) becomes (50, 30) in the window. The
// relative movement does not depend on the window's place, so only the position is shifted.
void App::push_screen_input(InputEvent event)
{
    event.position = event.position - window_rect().position;
    push_window_input(event);
}

void App::push_system(SystemEvent event)
{
    Queued q;
    q.system = true;
    q.sys = event;
    queue_.push_back(q);
}

void App::warp_pointer(Vec2 viewport_position)
{
    if (!window_)
        return;
    Vec2 w = stretch_transform().apply(viewport_position);
    SDL_WarpMouseInWindow(window_, static_cast<int>(w.x), static_cast<int>(w.y));
}

// ---- window ---------------------------------------------------------------------------------------

void App::set_title(const std::string& utf8)
{
    // Kept as well, so that title() has an answer without a window.
    title_ = utf8;
    if (window_)
        SDL_SetWindowTitle(window_, utf8.c_str());
}

std::string App::title() const
{
    if (window_)
        return SDL_GetWindowTitle(window_);
    return title_;
}

// Works in a fixed order: note the windowed place, ask for the mode, read back the real size, then
// make up for a request that was not carried out. The place must be noted while the option still
// holds the old mode.
void App::set_fullscreen(bool fullscreen)
{
    // The windowed place is remembered once, when fullscreen begins.
    if (fullscreen && !options_.fullscreen) {
        windowed_rect_ = window_rect();
        placed_over_screen_ = false;
    }
    options_.fullscreen = fullscreen;
    if (window_) {
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else {
        // Without a window the toolkit's answer is the screen's size, or the windowed size.
        Rect2 screen = display_->screen(display_->current_screen()).bounds;
        if (fullscreen && screen.w() > 0 && screen.h() > 0)
            renderer_->set_window_size(static_cast<int>(screen.w()), static_cast<int>(screen.h()));
        else if (!fullscreen)
            renderer_->set_window_size(options_.window_width, options_.window_height);
    }
    // Must come before cover_screen(), whose is_fullscreen() test compares the window's size with
    // the screen's.
    sync_window_size();
    if (fullscreen) {
        cover_screen();
        return;
    }
    // Only a window that cover_screen() had placed by hand is put back by hand. A second size sync
    // follows because the move may have changed the size.
    if (placed_over_screen_ && windowed_rect_ && display_->place_window(*windowed_rect_))
        sync_window_size();
    placed_over_screen_ = false;
}

// The fallback for a window that does not cover its screen after a fullscreen request. It does
// nothing if the screen's size is unknown or the window already covers it.
void App::cover_screen()
{
    Rect2 screen = display_->screen(display_->current_screen()).bounds;
    if (screen.w() <= 0 || screen.h() <= 0 || is_fullscreen())
        return;
    if (display_->place_window(screen)) {
        placed_over_screen_ = true;
        sync_window_size();
        present_due_ = true;
    }
}

bool App::is_fullscreen() const
{
    // The desktop fullscreen flag contains the plain fullscreen bit, so this one test recognises
    // both.
    bool asked = window_ ? (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0 : options_.fullscreen;
    if (!asked)
        return false;
    // A request the system did not carry out leaves a window that does not cover its screen.
    Rect2 screen = display_->screen(display_->current_screen()).bounds;
    // With no screen size to compare against, the request itself is taken as the answer.
    if (screen.w() <= 0 || screen.h() <= 0)
        return true;
    Rect2 window = window_rect();
    // The origin may be off by less than half a unit and the window may be larger than the screen.
    // On a 1920x1080 screen at (0, 0), a window at (0, 30) does not count as fullscreen.
    return std::abs(window.x() - screen.x()) < 0.5f && std::abs(window.y() - screen.y()) < 0.5f &&
           window.w() >= screen.w() && window.h() >= screen.h();
}

void App::set_window_size(int width, int height)
{
    // Sizes below 1 are raised to 1. The stored values are also what leaving fullscreen returns to
    // when there is no window.
    options_.window_width = std::max(width, 1);
    options_.window_height = std::max(height, 1);
    if (window_)
        SDL_SetWindowSize(window_, options_.window_width, options_.window_height);
    else
        renderer_->set_window_size(options_.window_width, options_.window_height);
    sync_window_size();
}

// Passes the best known size to the renderer: its own current one, replaced by SDL's drawable size
// if there is a window, replaced in turn by what the display reports. The display is checked for
// null because it is created after the window.
void App::sync_window_size()
{
    int w = renderer_->window_width(), h = renderer_->window_height();
    if (window_)
        SDL_GL_GetDrawableSize(window_, &w, &h);
    // What the toolkit says, unless the window system itself can be asked.
    if (std::optional<Vec2> real = display_ ? display_->window_pixels() : std::nullopt) {
        w = static_cast<int>(real->x);
        h = static_cast<int>(real->y);
    }
    renderer_->set_window_size(w, h);
}

int App::window_width() const { return renderer_->window_width(); }
int App::window_height() const { return renderer_->window_height(); }

void App::set_window_position(int x, int y)
{
    // Stored even without a window, where window_rect() uses it as the position.
    options_.window_x = x;
    options_.window_y = y;
    if (window_)
        SDL_SetWindowPosition(window_, x, y);
}

// The size is the renderer's. The origin comes from the display if it knows one, otherwise from
// SDL, and without a window from the options or the current screen's corner.
Rect2 App::window_rect() const
{
    Vec2 size(static_cast<float>(renderer_->window_width()), static_cast<float>(renderer_->window_height()));
    if (std::optional<Vec2> origin = display_ ? display_->window_origin() : std::nullopt)
        return Rect2(*origin, size);
    int x = options_.window_x.value_or(0), y = options_.window_y.value_or(0);
    if (window_) {
        SDL_GetWindowPosition(window_, &x, &y);
    } else if (options_.fullscreen) {
        // Without a window a fullscreen window sits where its screen begins.
        Rect2 screen = display_ ? display_->screen(display_->current_screen()).bounds : Rect2();
        x = static_cast<int>(screen.x());
        y = static_cast<int>(screen.y());
    }
    return Rect2(Vec2(static_cast<float>(x), static_cast<float>(y)), size);
}

int App::window_x() const { return static_cast<int>(window_rect().x()); }

int App::window_y() const { return static_cast<int>(window_rect().y()); }

// In window points, whereas drawable_size() gives pixels; the two differ on high-DPI screens and
// agree without a window.
Vec2 App::toolkit_window_size() const
{
    if (!window_)
        return Vec2(static_cast<float>(renderer_->window_width()), static_cast<float>(renderer_->window_height()));
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

Vec2 App::drawable_size() const
{
    if (!window_)
        return Vec2(static_cast<float>(renderer_->window_width()), static_cast<float>(renderer_->window_height()));
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

// Answers 0 without a GL context or when SDL cannot tell.
int App::multisample_buffers() const
{
    int buffers = 0;
    if (gl_context_ && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) != 0)
        buffers = 0;
    return buffers;
}

void App::set_render_size(int width, int height) { renderer_->set_render_size(width, height); }

void App::set_vsync(bool on)
{
    // The choice is stored even while the unpaced hold is on, though the swap interval then stays
    // 0 until the hold ends.
    options_.vsync = on;
    if (window_) {
        bool waits = on && !unpaced_;
        swap_waits_ = waits && SDL_GL_SetSwapInterval(1) == 0;
        if (!waits)
            SDL_GL_SetSwapInterval(0);
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::string(driver) == "offscreen")
            swap_waits_ = false;
    }
    update_pacing();
}

void App::set_fps_cap(int fps)
{
    // Negative caps become 0, the same value update_pacing() passes while unpaced.
    options_.fps_cap = std::max(fps, 0);
    update_pacing();
}

bool App::has_focus() const { return has_focus_; }

void App::set_system_pointer_visible(bool visible)
{
    if (visible == system_pointer_visible_)
        return;
    // Remembered without video too, though SDL is asked only when its video subsystem is running.
    system_pointer_visible_ = visible;
    if (video_)
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

std::string App::video_driver() const
{
    // SDL may have no driver name to give; the caller gets an empty string instead of null.
    const char* d = video_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return d ? d : "";
}

void App::focus_window()
{
    if (window_) {
        SDL_RaiseWindow(window_);
        SDL_SetWindowInputFocus(window_);
    }
}

void App::set_display(std::unique_ptr<Display> display)
{
    // A null display is refused, so the current one stays and display_ remains usable.
    if (!display)
        return;
    display_ = std::move(display);
    // The new display may report another size for the window, so the renderer's is read again.
    sync_window_size();
}

// Returns false when headless, when no image could be captured or when the PNG could not be saved.
bool App::save_capture(const std::string& path, bool render_buffer)
{
    if (!has_display())
        return false;
    auto img = render_buffer ? capture_render_buffer() : capture_window();
    return img && img->save_png(path);
}

} // namespace qm
