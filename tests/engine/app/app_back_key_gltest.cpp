// The platform's back key is a system request: held, its repeats ask once, as Escape's do.
#include "engine/app/app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

// Synthetic SDL key events go into SDL's own queue, App::frame() turns them into system events,
// and the client counts the GoBack requests that reach it. Events must be pushed before the frame
// that is to see them, and the count is read after it.
struct Counter : FrameClient {
    int back_requests = 0;
    void handle_input(const InputEvent&) override {}
    bool handle_system(SystemEvent e) override
    {
        if (e == SystemEvent::GoBack)
            ++back_requests;
        return true;
    }
    void advance(double) override {}
    void draw(Canvas&) override {}
};

void back_key(Uint32 type, Uint8 repeat)
{
    SDL_Event ev{};
    ev.type = type;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat;
    ev.key.keysym.sym = SDLK_AC_BACK;
    // SDL numbers windows from 1, so this names the first window.
    ev.key.windowID = 1;
    SDL_PushEvent(&ev);
}

TEST(AppBackKey, AHeldBackKeyAsksOnce)
{
    AppOptions o;
    o.hidden = true;
    o.vsync = false;
    o.window_width = o.render_width = 320;
    o.window_height = o.render_height = 180;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    if (!app.has_display())
        GTEST_SKIP() << "no GL display";
    Counter counter;
    app.frame(counter, 1.0 / 60);
    back_key(SDL_KEYDOWN, 0);
    // The press, 20 repeats and the release all wait in the queue for the single frame below,
    // which must yield one request.
    for (int i = 0; i < 20; ++i) // about two seconds held
        back_key(SDL_KEYDOWN, 1);
    back_key(SDL_KEYUP, 0);
    app.frame(counter, 1.0 / 60);
    EXPECT_EQ(counter.back_requests, 1);
    // The release came before, and this press carries repeat 0, so it counts as new.
    back_key(SDL_KEYDOWN, 0);
    back_key(SDL_KEYUP, 0);
    app.frame(counter, 1.0 / 60);
    EXPECT_EQ(counter.back_requests, 2) << "a second press asks again";
}

} // namespace
} // namespace qm
