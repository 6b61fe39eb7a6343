// Start-up to the first drawn splash frame: the game's own start-up (App, host, splash) run
// for exactly one frame, then the process ends. Timed from outside against the bare window.
// With "--exit-at-first-present" the process ends as soon as the first frame is on the
// window (the plain black one the App presents when its GL context exists), which is what
// the player first sees.
// With "--breakdown" it also prints where the time went: the window and GL context alone,
// the rest of the App (renderer, shaders, first atlas page), the host's start-up, the first
// frame, and the cost of loading the UI font and decoding the two logos from cold caches.
#include "engine/app/app.h"
#include "engine/draw/resource_cache.h"
#include "engine/draw/texture.h"
#include "engine/io/data_root.h"
#include "host/main.h"
#include "run/game_run.h"
#include "screens/splash.h"
#include "services/game_data.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A bare SDL window with a GL 3.3 core context, made and dropped: the platform's share.
double bare_window_ms()
{
    Clock::time_point t = Clock::now();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return -1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    double made = ms_since(t);
    if (c)
        SDL_GL_DeleteContext(c);
    if (w)
        SDL_DestroyWindow(w);
    SDL_Quit();
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    Clock::time_point start = Clock::now();
    std::vector<std::string> user_args;
    qm::AppOptions options = qm::App::parse_args(argc, argv, user_args);
    auto take = [&](const char* flag) {
        bool given = std::find(user_args.begin(), user_args.end(), flag) != user_args.end();
        user_args.erase(std::remove(user_args.begin(), user_args.end(), flag), user_args.end());
        return given;
    };
    bool breakdown = take("--breakdown");
    bool exit_at_first_present = take("--exit-at-first-present");
    options.data_dir = QM_BENCH_DATA_DIR; // the build's generated data
    double first_present_ms = -1;
    options.first_present = [&] {
        first_present_ms = ms_since(start);
        if (exit_at_first_present) {
            std::printf("FIRST_PRESENT ms=%.1f\n", first_present_ms);
            std::fflush(stdout);
            std::_Exit(0);
        }
    };

    double platform_ms = breakdown ? bare_window_ms() : 0.0;
    Clock::time_point t = Clock::now();
    qm::GameRun run(options, user_args);
    double app_ms = ms_since(t);

    t = Clock::now();
    qm::Main& host = run.start_host();
    double host_ms = ms_since(t);

    t = Clock::now();
    run.frame(0.0);
    run.app().renderer().finish();
    double frame_ms = ms_since(t);
    double total_ms = ms_since(start);
    std::printf("FIRST_SPLASH_FRAME page=%s total_ms=%.1f first_present_ms=%.1f app_ms=%.1f host_ms=%.1f "
                "frame_ms=%.1f\n",
                host.page.c_str(), total_ms, first_present_ms, app_ms, host_ms, frame_ms);

    if (breakdown) {
        qm::ResourceCache cold(qm::DataRoot::folder());
        t = Clock::now();
        auto font = cold.font(qm::GameData::UI_FONT);
        double font_ms = ms_since(t);
        t = Clock::now();
        auto studio = cold.texture(qm::Splash::STUDIO_LOGO);
        auto game = cold.texture(qm::Splash::GAME_LOGO);
        double logos_ms = ms_since(t);
        std::printf("  window + GL context alone (bare, measured apart): %.1f ms\n", platform_ms);
        std::printf("  App (window, context, renderer, shaders, atlas):  %.1f ms\n", app_ms);
        std::printf("  host start-up (theme, layers, font, splash): %.1f ms\n", host_ms);
        std::printf("    of which the UI font (cold cache): %.1f ms\n", font_ms);
        std::printf(
            "    the two logos decoded (cold cache, %dx%d and %dx%d; during the splash, not before it): %.1f ms\n",
            studio->width(), studio->height(), game->width(), game->height(), logos_ms);
        t = Clock::now();
        run.frame(1.0 / 60);
        run.app().renderer().finish();
        double second_ms = ms_since(t);
        std::printf("  first frame (draw, upload, present, finish): %.1f ms; the next one: %.1f ms\n", frame_ms,
                    second_ms);
    }
    std::fflush(stdout);
    return 0;
}
