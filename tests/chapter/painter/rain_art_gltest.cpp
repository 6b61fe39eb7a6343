// The painter inside the real host: a chapter view's first frame shows the room's pixels
// under the view's smooth labels, at the window's own size.
#include "chapter/painter/rain_art.h"

#include "chapter/rain_chapter.h"
#include "support/host_fixture.h"

#include <cstdlib>

namespace qm {
namespace {

using testing_support::HostFixture;

class RainArtHost : public HostFixture {
protected:
    void capture(const std::string& name)
    {
        const char* dir = std::getenv("QM_PIXEL_CAPTURE_DIR");
        if (dir && *dir)
            app->save_capture(std::string(dir) + "/" + name, true);
    }
};

TEST_F(RainArtHost, TheRoomViewsFirstFrameIsPaintedThroughThePresenter)
{
    open();
    ASSERT_TRUE(host->has_display());
    host->rain = std::make_unique<RainChapter>(*host);
    ASSERT_TRUE(host->rain->start(true));
    host->rain->show("room");
    step();
    capture("chapter-room-1280x720.png");
    auto shot = app->capture_render_buffer();
    ASSERT_TRUE(shot.has_value());
    auto* art = dynamic_cast<RainArt*>(host->rain->art.get());
    ASSERT_NE(art, nullptr);
    ASSERT_FALSE(art->ROOM.is_empty());
    // The room picture covers the canvas: no pixel of the bare base layer in its middle.
    const std::uint32_t base = 0x122126ffu;
    int bare = 0;
    for (int y = 200; y < 600; y += 7)
        for (int x = 100; x < 1200; x += 7)
            bare += shot->pixel(x, y) == base;
    EXPECT_LT(bare, 10);
}

} // namespace
} // namespace qm
