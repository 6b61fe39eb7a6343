// The host in a real window: the title names the game and its version. Under Xvfb this
// also runs on the X11 driver (tests named X11*).
#include "support/host_fixture.h"

#include "engine/widgets/color_rect.h"
#include "screens/options/display_settings.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

class X11HostWindow : public HostFixture {};

TEST_F(X11HostWindow, TitleNamesTheGameAndItsVersion)
{
    open({"--ui-qa"});
    ASSERT_TRUE(app->has_display());
    EXPECT_EQ(app->title(), "砚灯纪 Quillmarrow v0.7.2");
    run_for(0.2);
    EXPECT_FALSE(app->quit_requested());
}

// What the X server itself shows in the game's window (not what the renderer thinks it drew).
std::optional<Image> server_picture()
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    ::Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes))
        return std::nullopt;
    XImage* shot = XGetImage(display, info.info.x11.window, 0, 0, attributes.width, attributes.height, AllPlanes,
                             ZPixmap);
    if (!shot)
        return std::nullopt;
    Image image(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long p = XGetPixel(shot, x, y);
            image.set_pixel(x, y, static_cast<std::uint32_t>((p & 0xffffffu) << 8 | 0xffu));
        }
    XDestroyImage(shot);
    return image;
}

// A first start asks for fullscreen at the screen's size. On an X server without a window
// manager nobody carries that out and the window keeps its 1280×720, while SDL reports the
// screen's size; with one, the window covers the screen. Either way the four corners of the
// canvas show at the corners of the window that is really there.
TEST(X11FirstStart, TheCanvasFillsTheWindowTheServerReallyShows)
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11")
        GTEST_SKIP() << "needs a real X11 server";
    AppOptions options;
    options.data_dir = QM_TEST_DATA_DIR;
    options.vsync = false;
    GameRun run(options, {});
    Main& host = run.start_host();
    ASSERT_TRUE(run.app().has_display());
    struct Corner {
        Rect2 box;
        Color color;
        std::uint32_t rgba;
    };
    const Corner corners[] = {{{0, 0, 40, 40}, Color(1, 0, 0), 0xff0000ffu},
                              {{1240, 0, 40, 40}, Color(0, 1, 0), 0x00ff00ffu},
                              {{0, 680, 40, 40}, Color(0, 0, 1), 0x0000ffffu},
                              {{1240, 680, 40, 40}, Color(1, 1, 0), 0xffff00ffu}};
    for (const auto& c : corners)
        host.block(host.root, c.box, c.color);
    for (int i = 0; i < 20; ++i)
        run.frame(1.0 / 60);
    EXPECT_TRUE(host.preferences->fullscreen);
    EXPECT_EQ(run.app().render_width(), host.preferences->resolution_size.first);
    auto shown = server_picture();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->width(), run.app().window_width());
    EXPECT_EQ(shown->height(), run.app().window_height());
    const int w = shown->width(), h = shown->height();
    const std::pair<int, int> probes[] = {{4, 4}, {w - 5, 4}, {4, h - 5}, {w - 5, h - 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown->pixel(probes[i].first, probes[i].second), corners[i].rgba)
            << "corner " << i << " of a " << w << "x" << h << " window";
    }

    // The options page tells the sizes obtained: the render buffer, and the window as the
    // server has it (a window when the request was refused, the screen when it was carried out).
    host.show_settings();
    for (int i = 0; i < 10; ++i)
        run.frame(1.0 / 60);
    auto* display = dynamic_cast<DisplaySettings*>(host.display_settings.get());
    ASSERT_NE(display, nullptr);
    char want[160];
    std::snprintf(want, sizeof want, "v0.7.2，实际画面 %d×%d，%s %d×%d", run.app().render_width(),
                  run.app().render_height(), run.app().is_fullscreen() ? "屏幕输出" : "窗口内容", w, h);
    EXPECT_EQ(display->status_text(), want);
    if (const char* dir = std::getenv("QM_CAPTURE_DIR"))
        if (auto options = server_picture())
            options->save_png(std::string(dir) + "/x11-first-start-options.png");
}

} // namespace
} // namespace qm
