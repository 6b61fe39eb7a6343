// App without a display: arguments, the frame order, quitting, injection and system events.
#include "engine/app/app.h"

#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace qm {
namespace {

AppOptions headless()
{
    AppOptions o;
    o.headless = true;
    o.data_dir = QM_TEST_DATA_DIR;
    return o;
}

// Records what the loop calls, and can quit at a chosen frame.
class Recorder : public FrameClient {
public:
    App* app = nullptr;
    int frames = 0, draws = 0, shutdowns = 0;
    std::vector<double> dts;
    std::vector<std::pair<int, int>> quit_at; // (frame, code)
    bool take_close = false;
    std::vector<std::string> calls;
    std::vector<InputEvent> inputs;
    std::vector<SystemEvent> systems;

    void handle_input(const InputEvent& e) override
    {
        inputs.push_back(e);
        calls.push_back("input");
    }
    bool handle_system(SystemEvent e) override
    {
        systems.push_back(e);
        calls.push_back("system");
        return take_close;
    }
    void advance(double dt) override
    {
        dts.push_back(dt);
        calls.push_back("advance");
        ++frames;
        for (auto [frame, code] : quit_at)
            if (frame == frames)
                app->quit(code);
    }
    void draw(Canvas&) override
    {
        calls.push_back("draw");
        ++draws;
    }
    void shutdown() override { ++shutdowns; }
};

TEST(App, EngineArgumentsAreTakenAndTheRestGoToTheGame)
{
    struct Case {
        std::vector<const char*> argv;
        bool headless;
        std::vector<std::string> user;
    } cases[] = {
        {{"game"}, false, {}},
        {{"game", "--headless"}, true, {}},
        {{"game", "--", "--rain-qa"}, false, {"--rain-qa"}},
        {{"game", "--capture=/tmp/x", "--headless", "--campaign-qa"}, true, {"--capture=/tmp/x", "--campaign-qa"}},
        {{"game", "--headless=1"}, false, {"--headless=1"}},
    };
    for (auto& c : cases) {
        std::vector<std::string> user;
        AppOptions o = App::parse_args(static_cast<int>(c.argv.size()), const_cast<char**>(c.argv.data()), user);
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_EQ(user, c.user);
    }
}

TEST(App, HeadlessHasNoDisplayButRunsTheSamePath)
{
    App app(headless());
    EXPECT_FALSE(app.has_display());
    EXPECT_EQ(App::instance(), &app);
    EXPECT_EQ(app.render_width(), 1280);
    EXPECT_FALSE(app.save_capture(std::string(std::getenv("XDG_DATA_HOME")) + "/x.png"));
    EXPECT_FALSE(app.capture_render_buffer().has_value());
    EXPECT_NE(app.grab_frame(), nullptr);
    app.set_title("砚灯纪 Quillmarrow v0.7.2");
    EXPECT_EQ(app.title(), "砚灯纪 Quillmarrow v0.7.2");
    EXPECT_EQ(app.display().screen_count(), 1);
    EXPECT_EQ(app.display().screen(0).bounds, Rect2(0, 0, 1920, 1080));
}

TEST(App, WithoutAVideoDeviceItFallsBackToHeadless)
{
    // SDL's dummy driver has no GL at all: the window cannot be made.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    {
        AppOptions o;
        o.hidden = true;
        o.data_dir = QM_TEST_DATA_DIR;
        App app(o);
        EXPECT_FALSE(app.has_display());
        EXPECT_EQ(app.video_driver(), "");
        Recorder r;
        r.app = &app;
        r.quit_at = {{2, 3}};
        app.set_vsync(false);
        EXPECT_EQ(app.run(r), 3);
    }
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

TEST(App, TheFirstFailureCodeStaysAndTheQuittingFrameFinishes)
{
    struct Case {
        std::vector<std::pair<int, int>> quits;
        int frames, code;
    } cases[] = {
        {{{3, 0}}, 3, 0},
        {{{2, 7}, {2, 1}}, 2, 7},         // a second call in the same frame
        {{{1, 1}, {2, 0}, {3, 5}}, 1, 1}, // later calls cannot change it either
        {{{2, 0}, {2, 1}}, 2, 1},         // a failure after a success in its frame fails the run
        {{{2, 1}, {2, 0}}, 2, 1},         // a success cannot undo a failure
    };
    for (const auto& c : cases) {
        App app(headless());
        app.set_vsync(false);
        Recorder r;
        r.app = &app;
        r.quit_at = c.quits;
        EXPECT_EQ(app.run(r), c.code);
        EXPECT_EQ(r.frames, c.frames);
        EXPECT_EQ(r.draws, c.frames); // the frame that asked to quit is still drawn
        EXPECT_EQ(r.shutdowns, 1);
        EXPECT_EQ(app.exit_code(), c.code);
    }
}

TEST(App, EachFrameRoutesInputThenAdvancesThenDraws)
{
    App app(headless());
    Recorder r;
    r.app = &app;
    InputEvent key;
    key.kind = InputKind::Key;
    key.key = Key::Space;
    key.pressed = true;
    app.push_input(key);
    app.push_system(SystemEvent::FocusOut);
    app.frame(r, 1.0 / 60);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"input", "system", "advance", "draw"}));
    EXPECT_FALSE(app.has_focus());
    r.calls.clear();
    app.frame(r, 1.0 / 60);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"advance", "draw"}));
}

TEST(App, ItsHttpClientIsPolledEveryFrameBeforeTheClientsAdvance)
{
    test::LocalHttpServer server([](const test::LocalHttpServer::Request&) {
        test::LocalHttpServer::Response r;
        r.body = "{}";
        return r;
    });
    ASSERT_TRUE(server.is_listening());
    App app(headless());
    Recorder r;
    r.app = &app;
    HttpRequest request;
    request.url = server.url();
    request.on_done = [&r](HttpRequest&) { r.calls.push_back("http"); };
    ASSERT_TRUE(app.http().start(request));
    const auto begin = std::chrono::steady_clock::now();
    while (!request.is_done() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(10)) {
        r.calls.clear();
        app.frame(r, 1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(request.succeeded());
    EXPECT_EQ(request.status(), 200);
    // The frame it ended in: the answer came in before the clients advanced.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"http", "advance", "draw"}));
    EXPECT_EQ(app.http().running(), 0u);
}

TEST(App, ClientsAdvanceByGameTimeFromTheClock)
{
    App app(headless());
    Recorder r;
    r.app = &app;
    app.frame(r, 0.5);
    app.clock().use_fixed_step(0.125);
    app.frame(r, 3.0);
    app.clock().set_paused(true);
    app.frame(r, 0.5);
    app.clock().set_paused(false);
    app.clock().use_wall_clock();
    app.frame(r, 10.0); // a stall counts as the clock's longest frame
    EXPECT_EQ(r.dts, (std::vector<double>{0.25, 0.125, 0.0, 0.25}));
}

TEST(App, ACloseRequestNobodyTakesQuitsWithZero)
{
    for (bool taken : {false, true}) {
        App app(headless());
        Recorder r;
        r.app = &app;
        r.take_close = taken;
        app.push_system(SystemEvent::CloseRequest);
        app.frame(r, 0);
        EXPECT_EQ(app.quit_requested(), !taken);
        EXPECT_EQ(app.exit_code(), 0);
    }
}

TEST(App, InjectedTouchBecomesMarkedMouseEventsAndWindowInputIsMapped)
{
    App app(headless());
    app.set_window_size(2560, 1440); // the render buffer stays 1280×720
    Recorder r;
    r.app = &app;
    InputEvent touch;
    touch.kind = InputKind::ScreenTouch;
    touch.pressed = true;
    touch.position = {100, 200};
    app.push_input(touch);
    app.frame(r, 0);
    ASSERT_EQ(r.inputs.size(), 3u);
    EXPECT_EQ(r.inputs[0].kind, InputKind::ScreenTouch);
    EXPECT_TRUE(r.inputs[2].is_left_press());
    EXPECT_TRUE(r.inputs[2].from_touch);
    EXPECT_TRUE(app.is_left_held());
    EXPECT_EQ(app.pointer_position(), Vec2(100, 200));

    r.inputs.clear();
    InputEvent click;
    click.kind = InputKind::MouseButton;
    click.button = MouseButton::Left;
    click.position = {640, 360}; // window pixels
    app.push_window_input(click);
    app.frame(r, 0);
    ASSERT_EQ(r.inputs.size(), 1u);
    EXPECT_EQ(r.inputs[0].position, Vec2(320, 180));
    EXPECT_FALSE(r.inputs[0].from_touch);
    EXPECT_FALSE(app.is_left_held());
}

TEST(App, HeadlessRunsArePacedAndTheCapHolds)
{
    struct Case {
        bool vsync;
        int cap;
        double period;
    } cases[] = {{true, 0, 1.0 / 60}, {false, 0, 0.0}, {false, 30, 1.0 / 30}, {true, 144, 1.0 / 60}};
    for (const auto& c : cases) {
        AppOptions o = headless();
        o.vsync = c.vsync;
        o.fps_cap = c.cap;
        App app(o);
        EXPECT_NEAR(app.frame_period_s(), c.period, 1e-9) << c.vsync << " " << c.cap;
    }
}

// Held unpaced, vsync and the cap asked for on the way (a preference applied mid-run) do not
// pace the frames; released, what was asked last paces them.
TEST(App, HeldUnpacedFramesIgnoreVsyncAndTheCapUntilReleased)
{
    App app(headless());
    app.hold_unpaced(true);
    EXPECT_TRUE(app.unpaced());
    EXPECT_EQ(app.frame_period_s(), 0.0);
    app.set_vsync(true);
    app.set_fps_cap(30);
    EXPECT_EQ(app.frame_period_s(), 0.0);
    EXPECT_TRUE(app.vsync()) << "the setting is kept";
    EXPECT_EQ(app.fps_cap(), 30);
    app.hold_unpaced(false);
    EXPECT_NEAR(app.frame_period_s(), 1.0 / 30, 1e-9);
    app.set_fps_cap(0);
    EXPECT_NEAR(app.frame_period_s(), 1.0 / 60, 1e-9);
}

TEST(App, WithoutSwapControlTheLoopWaitsOutEachRefreshItself)
{
    App app(headless()); // vsync on, nothing that waits: 60 Hz on our own deadline
    Recorder r;
    r.app = &app;
    r.quit_at = {{7, 0}};
    auto start = std::chrono::steady_clock::now();
    app.run(r);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, 6.0 / 60.0 - 0.002); // six waits between seven frames
}

class FakeDisplay : public Display {
public:
    int screen_count() const override { return 2; }
    ScreenInfo screen(int i) const override
    {
        ScreenInfo s;
        s.bounds = i == 0 ? Rect2(0, 0, 1920, 1080) : Rect2(1920, 0, 2560, 1440);
        s.usable = s.bounds;
        s.scale = i == 0 ? 1.0f : 1.5f;
        return s;
    }
    int current_screen() const override { return 1; }
    Rect2 safe_area() const override { return Rect2(0, 40, 2560, 1360); }
};

TEST(App, DisplayQueriesCanBeFaked)
{
    App app(headless());
    app.set_display(std::make_unique<FakeDisplay>());
    EXPECT_EQ(app.display().screen_count(), 2);
    EXPECT_EQ(app.display().screen(app.display().current_screen()).scale, 1.5f);
    EXPECT_EQ(app.display().safe_area().y(), 40);
}

// One 1920×1080 screen whose window system may keep the window at a size of its own, as
// an X server without a window manager does with a fullscreen request.
class RefusingDisplay : public Display {
public:
    std::optional<Vec2> kept;
    int screen_count() const override { return 1; }
    ScreenInfo screen(int i) const override
    {
        ScreenInfo s;
        if (i == 0)
            s.bounds = s.usable = Rect2(0, 0, 1920, 1080);
        return s;
    }
    int current_screen() const override { return 0; }
    Rect2 safe_area() const override { return Rect2(0, 0, 1920, 1080); }
    std::optional<Vec2> window_pixels() const override { return kept; }
};

TEST(App, TheWindowTakesTheSizeTheSystemReallyGives)
{
    App app(headless());
    auto display = std::make_unique<RefusingDisplay>();
    RefusingDisplay* system = display.get();
    app.set_display(std::move(display));
    app.set_render_size(1920, 1080);

    // Granted: the window covers the screen and counts as fullscreen.
    app.set_fullscreen(true);
    EXPECT_EQ(app.window_width(), 1920);
    EXPECT_TRUE(app.is_fullscreen());

    // Refused: the toolkit would claim the screen, the system keeps 1280×720; the stretch
    // maps the whole render buffer onto what is really there.
    app.set_fullscreen(false);
    system->kept = Vec2(1280, 720);
    app.set_fullscreen(true);
    EXPECT_EQ(app.window_width(), 1280);
    EXPECT_EQ(app.window_height(), 720);
    EXPECT_FALSE(app.is_fullscreen());
    Vec2 corner = app.stretch_transform().apply(Vec2(1920, 1080));
    EXPECT_FLOAT_EQ(corner.x, 1280);
    EXPECT_FLOAT_EQ(corner.y, 720);
    EXPECT_EQ(app.render_width(), 1920);

    // A window size request is read back the same way.
    system->kept = Vec2(1600, 900);
    app.set_window_size(3840, 2160);
    EXPECT_EQ(app.window_width(), 1600);
}

// A 3840×2160 screen whose window system does nothing with a fullscreen request (as an X
// server without a window manager) but places a window where it is told to, when
// `honours_placing` is set.
class PlacingDisplay : public Display {
public:
    Rect2 frame{1280, 720, 1280, 720}; // the client area as the system has it
    bool honours_placing = true;
    std::vector<Rect2> placed;
    int screen_count() const override { return 1; }
    ScreenInfo screen(int i) const override
    {
        ScreenInfo s;
        if (i == 0)
            s.bounds = s.usable = Rect2(0, 0, 3840, 2160);
        return s;
    }
    int current_screen() const override { return 0; }
    Rect2 safe_area() const override { return Rect2(Vec2(), frame.size); }
    std::optional<Vec2> window_pixels() const override { return frame.size; }
    std::optional<Vec2> window_origin() const override { return frame.position; }
    bool place_window(Rect2 desktop) override
    {
        placed.push_back(desktop);
        if (honours_placing)
            frame = desktop;
        return honours_placing;
    }
};

TEST(App, AFullscreenRequestLeftUndoneIsCarriedOutByPlacingTheWindow)
{
    App app(headless());
    auto display = std::make_unique<PlacingDisplay>();
    PlacingDisplay* system = display.get();
    app.set_display(std::move(display));
    app.set_render_size(2048, 1536);

    app.set_fullscreen(true);
    ASSERT_EQ(system->placed.size(), 1u);
    EXPECT_EQ(system->placed[0], Rect2(0, 0, 3840, 2160));
    EXPECT_EQ(app.window_rect(), Rect2(0, 0, 3840, 2160));
    EXPECT_TRUE(app.is_fullscreen());
    // The render buffer stays the chosen size, stretched over the whole screen.
    EXPECT_EQ(app.render_width(), 2048);
    Vec2 corner = app.stretch_transform().apply(Vec2(2048, 1536));
    EXPECT_FLOAT_EQ(corner.x, 3840);
    EXPECT_FLOAT_EQ(corner.y, 2160);

    // Asked again (a new render size while fullscreen): nothing to place.
    app.set_fullscreen(true);
    EXPECT_EQ(system->placed.size(), 1u);

    // Leaving gives the window back its own place and size.
    app.set_fullscreen(false);
    ASSERT_EQ(system->placed.size(), 2u);
    EXPECT_EQ(app.window_rect(), Rect2(1280, 720, 1280, 720));
    EXPECT_FALSE(app.is_fullscreen());
}

TEST(App, AWindowThatRefusesToBePlacedStaysWhereItIsAndIsNotFullscreen)
{
    App app(headless());
    auto display = std::make_unique<PlacingDisplay>();
    PlacingDisplay* system = display.get();
    system->honours_placing = false;
    app.set_display(std::move(display));
    app.set_fullscreen(true);
    EXPECT_EQ(system->placed.size(), 1u);
    EXPECT_EQ(app.window_rect(), Rect2(1280, 720, 1280, 720));
    EXPECT_FALSE(app.is_fullscreen());
    // A window of the screen's size away from its origin does not count either.
    system->frame = Rect2(10, 0, 3840, 2160);
    app.set_window_size(3840, 2160);
    EXPECT_EQ(app.window_width(), 3840);
    EXPECT_FALSE(app.is_fullscreen());
    app.set_fullscreen(false);
    EXPECT_EQ(system->placed.size(), 1u) << "nothing was placed, so nothing is given back";
}

// A pointer event in desktop coordinates enters the window through where the window
// really is, then through the stretch of the render buffer.
TEST(App, ScreenCoordinatesMapThroughTheWindowsRealPlace)
{
    struct Case {
        Rect2 frame;
        Vec2 render;
        Vec2 on_screen;
        Vec2 viewport;
    } cases[] = {
        {{300, 200, 1280, 720}, {1280, 720}, {940, 560}, {640, 360}},
        {{300, 200, 1280, 720}, {1920, 1080}, {940, 560}, {960, 540}},
        {{0, 0, 3840, 2160}, {2048, 1536}, {1920, 1080}, {1024, 768}},
        {{0, 0, 3840, 2160}, {2048, 1536}, {3840, 0}, {2048, 0}},
    };
    for (const Case& c : cases) {
        App app(headless());
        auto display = std::make_unique<PlacingDisplay>();
        display->frame = c.frame;
        app.set_display(std::move(display));
        app.set_render_size(static_cast<int>(c.render.x), static_cast<int>(c.render.y));
        Recorder r;
        r.app = &app;
        InputEvent press;
        press.kind = InputKind::MouseButton;
        press.button = MouseButton::Left;
        press.pressed = true;
        press.position = c.on_screen;
        app.push_screen_input(press);
        app.frame(r, 0);
        ASSERT_EQ(r.inputs.size(), 1u);
        EXPECT_NEAR(r.inputs[0].position.x, c.viewport.x, 1e-3f) << c.on_screen.x << "," << c.on_screen.y;
        EXPECT_NEAR(r.inputs[0].position.y, c.viewport.y, 1e-3f) << c.on_screen.x << "," << c.on_screen.y;
    }
}

// The real executable: --headless starts without a window and a termination signal
// ends it through the close request with code 0.
TEST(App, TheGameStartsHeadlessAndQuitsCleanlyOnASignal)
{
    std::string exe = std::string(QM_TEST_DATA_DIR) + "/../quillmarrow";
    if (access(exe.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no game executable at " << exe;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(exe.c_str(), exe.c_str(), "--headless", static_cast<char*>(nullptr));
        _exit(127);
    }
    usleep(400 * 1000);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended by itself";
    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace qm
