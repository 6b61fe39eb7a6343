// The system pointer through a real window: hiding and showing it, and whether the pointer
// is over the window as the window's enter and leave notifications say.
#include "engine/app/app.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Pointer state reaches App in two ways: the visibility setter takes effect at once, while enter
// and leave events wait in SDL's queue until the next frame() handles them. Idle is the client
// that frame() needs and does nothing itself, so what the tests read comes from App alone.
struct Idle : FrameClient {
    void handle_input(const InputEvent&) override {}
    bool handle_system(SystemEvent) override { return true; }
    void advance(double) override {}
    void draw(Canvas&) override {}
};

void push_window_event(Uint8 which)
{
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = which;
    ev.window.windowID = 1;
    SDL_PushEvent(&ev);
}

TEST(AppPointer, HidesAndShowsTheSystemPointer)
{
    AppOptions o;
    o.hidden = true;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    ASSERT_TRUE(app.has_display());
    EXPECT_TRUE(app.system_pointer_visible());
    app.set_system_pointer_visible(false);
    EXPECT_FALSE(app.system_pointer_visible());
    // SDL_QUERY reads SDL's cursor state without changing it, which shows that the setting reached
    // SDL and was not merely stored in App.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    app.set_system_pointer_visible(true);
    EXPECT_TRUE(app.system_pointer_visible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(AppPointer, LeavingTheWindowIsRemembered)
{
    AppOptions o;
    o.hidden = true;
    o.data_dir = QM_TEST_DATA_DIR;
    App app(o);
    ASSERT_TRUE(app.has_display());
    Idle idle;
    // Before any notification arrives, the pointer counts as inside.
    EXPECT_TRUE(app.pointer_in_window());
    push_window_event(SDL_WINDOWEVENT_LEAVE);
    app.frame(idle, 1.0 / 60);
    EXPECT_FALSE(app.pointer_in_window());
    push_window_event(SDL_WINDOWEVENT_ENTER);
    app.frame(idle, 1.0 / 60);
    EXPECT_TRUE(app.pointer_in_window());
}

TEST(AppPointer, WithoutAWindowTheStateIsKeptAlone)
{
    AppOptions o;
    // With no window there is no SDL cursor to compare with, so only App's own answers are
    // checked.
    o.headless = true;
    App app(o);
    app.set_system_pointer_visible(false);
    EXPECT_FALSE(app.system_pointer_visible());
    EXPECT_TRUE(app.pointer_in_window());
}

} // namespace
} // namespace qm
