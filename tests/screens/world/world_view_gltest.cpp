// The title backdrop, the shop rooms and a few page backdrops drawn by a real host through
// GL at 1280×720, checked by probe pixels. With QM_CAPTURE_DIR set, each frame is also
// saved there as a PNG to look at.
#include "support/host_fixture.h"

#include "engine/draw/image.h"
#include "engine/draw/resource_cache.h"
#include "screens/world/page_art.h"
#include "screens/world/world_view.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

Color probe(const Image& image, int x, int y)
{
    std::uint32_t p = image.pixel(x, y);
    return Color::rgba8(static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF),
                        static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF));
}

bool near(Color a, Color b, float tolerance)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

class WorldFrames : public HostFixture {
protected:
    void SetUp() override
    {
        open();
        world = dynamic_cast<WorldView*>(host->world);
        ASSERT_NE(world, nullptr);
    }

    // The world alone: no page over it, no parallax drift.
    void bare_world()
    {
        host->clear(host->overlay);
        host->hud->hide();
        host->page = "world_check";
        world->show();
        step(2);
    }

    Image frame(const std::string& name)
    {
        step(1);
        auto image = app->capture_render_buffer();
        EXPECT_TRUE(image.has_value());
        if (!image)
            return Image();
        if (const char* dir = std::getenv("QM_CAPTURE_DIR"))
            image->save_png(std::string(dir) + "/world-" + name + ".png");
        return *image;
    }

    PageArt* page(const std::string& kind)
    {
        host->begin_page(kind, "页面");
        auto* art = dynamic_cast<PageArt*>(host->page_art.get());
        EXPECT_NE(art, nullptr);
        return art;
    }

    WorldView* world = nullptr;
};

TEST_F(WorldFrames, TitleShowsThePictureOfTheShop)
{
    host->show_title();
    step(3);
    EXPECT_EQ(world->scene_id, "counter");
    EXPECT_FALSE(world->show_mechanisms);
    EXPECT_TRUE(world->is_visible());
    frame("title");

    // Without the menu over it, flat areas of the picture show as they are, stretched twice.
    bare_world();
    Image shot = frame("title-backdrop");
    auto picture = host->resources().image(WorldView::TITLE_PICTURE);
    ASSERT_TRUE(picture && picture->width() == 640 && picture->height() == 360);
    int checked = 0;
    for (int y = 8; y < 352; y += 23)
        for (int x = 8; x < 632; x += 31) {
            Color c = probe(*picture, x, y);
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = probe(*picture, x + dx, y + dy) == c;
            if (!flat)
                continue;
            ++checked;
            EXPECT_TRUE(near(probe(shot, 2 * x + 1, 2 * y + 1), c, 6.0f / 255)) << x << "," << y;
        }
    EXPECT_GT(checked, 20);
}

TEST_F(WorldFrames, ArchiveDoorLampTurnsGreenWithTheLift)
{
    world->scene_id = "archive";
    world->show_mechanisms = true;
    bare_world();
    Vec2 lamp(926.5f, 125.0f);
    Image closed = frame("archive");
    EXPECT_TRUE(near(probe(closed, int(lamp.x), int(lamp.y)), WorldView::door_lamp_color(false), 4.0f / 255));
    // No lift bars where the lift would stand.
    Color lift_spot = probe(closed, 1084, 200);

    world->backroom_open = true;
    world->photo_found = true;
    Image open_ = frame("archive-open");
    EXPECT_TRUE(near(probe(open_, int(lamp.x), int(lamp.y)), WorldView::door_lamp_color(true), 4.0f / 255));
    EXPECT_FALSE(near(probe(open_, 1084, 200), lift_spot, 2.0f / 255));
}

// Each room and the memory, alone over a hidden window backdrop (which would otherwise fill
// every pixel whatever the world painted), probed where their pieces lie: the ground to the
// corners, the rain window's glass, the desk from its top down, and the memory picture.
TEST_F(WorldFrames, RoomsAndMemory)
{
    host->preferences->reduced_motion = true; // rain and lamp light stand still
    Control* backdrop = host->find_child("AdaptiveFrame", false);
    ASSERT_NE(backdrop, nullptr);
    backdrop->hide();
    world->show_mechanisms = true;
    world->personal_motive = true;
    bare_world();
    struct Probe {
        Vec2 at;
        Color color;
        const char* piece;
    };
    const Color desk = Color::hex("#33261d"), ground = Color::hex("#142127");
    struct Case {
        const char* scene;
        int day;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"counter",
         1,
         {{{1, 1}, ground, "the ground in the top left corner"},
          {{1278, 1}, ground, "the ground in the top right corner"},
          {{100, 130}, WorldView::glass_color(1), "the rain window's glass"},
          {{100, 436}, ground, "the wall just above the counter's desk top at 444"},
          {{1200, 660}, desk, "the desk"}}},
        {"counter", 2, {{{100, 130}, WorldView::glass_color(2), "the glass of the second day"}}},
        {"workbench",
         1,
         {{{100, 130}, WorldView::glass_color(1), "the rain window's glass"},
          {{100, 436}, desk, "the workbench's desk from 427"},
          {{1278, 1}, ground, "the ground in the corner"}}},
    };
    for (const auto& c : cases) {
        world->scene_id = c.scene;
        world->day = c.day;
        Image shot = frame(std::string(c.scene) + "-day" + std::to_string(c.day));
        for (const auto& p : c.probes)
            EXPECT_TRUE(near(probe(shot, int(p.at.x), int(p.at.y)), p.color, 10.0f / 255))
                << c.scene << ": " << p.piece;
    }
    world->day = 1;

    // The memory: the picture, tinted, covers the whole visible area (stretched to the canvas).
    world->scene_id = "memory";
    Image shot = frame("memory");
    auto picture = host->resources().image(WorldView::MEMORY_PICTURE);
    ASSERT_TRUE(picture && picture->width() * 9 == picture->height() * 16);
    const int pw = picture->width(), ph = picture->height();
    const float to_screen = 1280.0f / static_cast<float>(pw);
    const Color tint(0.87f, 0.82f, 0.71f, 1.0f);
    int checked = 0;
    for (int y = 1; y < ph; y += 29)
        for (int x = 1; x < pw; x += 37) {
            Color c = probe(*picture, x, y);
            bool flat = true;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = x + dx >= 0 && y + dy >= 0 && x + dx < pw && y + dy < ph &&
                           probe(*picture, x + dx, y + dy) == c;
            if (!flat)
                continue;
            ++checked;
            // The faint beams may lighten it a little.
            EXPECT_TRUE(near(probe(shot, int(float(x) * to_screen), int(float(y) * to_screen)), c * tint, 8.0f / 255))
                << x << "," << y;
        }
    EXPECT_GT(checked, 20);
    for (auto [x, y] : {std::pair{1, 1}, std::pair{1278, 718}}) {
        Color corner = probe(shot, x, y);
        EXPECT_GT(corner.r + corner.g + corner.b, 0.05f) << "the picture reaches the corner " << x;
    }
}

TEST_F(WorldFrames, JournalLinksTwoChosenCards)
{
    PageArt* art = page("journal");
    ASSERT_NE(art, nullptr);
    art->keys = {"ring", "note", "tag", "bell"};
    art->chosen = {"ring"};
    step(2);
    // Halfway between the tops of the first two cards, where the link would run.
    const int x = 459, y = 174;
    Image one = frame("journal-one");
    Color without = probe(one, x, y);
    art->chosen = {"ring", "note"};
    Image two = frame("journal-two");
    Color with = probe(two, x, y);
    EXPECT_GT(with.r - with.g, without.r - without.g + 0.15f);
}

TEST_F(WorldFrames, NeedleCaseCoversTheFineNeedleUntilFound)
{
    PageArt* art = page("needles");
    ASSERT_NE(art, nullptr);
    step(2);
    // Inside the right compartment: the dark lid, then the compartment's red lining.
    Image covered = frame("needles");
    Color lid = probe(covered, 700, 300);
    art->has_fine_needle = true;
    Image shown = frame("needles-found");
    Color lining = probe(shown, 700, 300);
    EXPECT_GT(lining.r, lid.r + 0.15f);
}

// Each backdrop with its pieces, against the same page with the backdrop hidden: where the
// backdrops place a piece the frame differs.
TEST_F(WorldFrames, MoreBackdrops)
{
    struct Case {
        const char* kind;
        std::vector<Vec2> pieces; // design units, on lighter parts of the pieces
        float min_change;         // summed channels
    };
    const Case cases[] = {
        {"musicbox", {{640, 450}, {300, 300}}, 0.3f},
        {"photo", {{440, 365}}, 0.3f},
        {"archive_record", {{594, 335}}, 0.3f},
        {"ledger", {{634, 376}}, 0.3f},
        {"parcel", {{610, 360}}, 0.3f},
        {"ending", {{389, 348}, {556, 404}}, 0.3f},
        {"needles", {{640, 375}}, 0.3f},
        {"next_record", {{390, 390}}, 0.3f},
        {"settings", {{1190, 85}}, 0.03f},
    };
    for (const auto& c : cases) {
        PageArt* art = page(c.kind);
        ASSERT_NE(art, nullptr);
        art->core_progress = 0.6f;
        art->file_progress = 1.0f;
        art->note_name = "雨夜";
        step(2);
        Image with = frame(std::string("page-") + c.kind);
        art->hide();
        Image without = frame(std::string("page-") + c.kind + "-bare");
        for (Vec2 piece : c.pieces) {
            Vec2 at = art->to_viewport(piece);
            Color a = probe(with, int(at.x), int(at.y)), b = probe(without, int(at.x), int(at.y));
            float change = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            EXPECT_GT(change, c.min_change) << c.kind << " at " << piece.x << "," << piece.y;
        }
    }
}

// A 21:9 window: the room's ground and the stretched title picture reach both side edges.
class WideWorldFrames : public testing_support::HostFixture {
protected:
    void SetUp() override
    {
        start_host({"--ui-qa"}, false, 2520, 1080);
        host->clear(host->overlay);
        host->hud->hide();
        host->page = "world_check";
        world = dynamic_cast<WorldView*>(host->world);
        ASSERT_NE(world, nullptr);
        world->show();
    }
    Image frame(const std::string& name)
    {
        step(3);
        return capture("world-wide-" + name);
    }
    WorldView* world = nullptr;
};

TEST_F(WideWorldFrames, GroundAndTitleFillTheWidth)
{
    EXPECT_EQ(world->content_bounds, Rect2(-200, 0, 1680, 720));
    world->scene_id = "counter";
    world->show_mechanisms = true;
    Image room = frame("counter");
    // Both edges show the room's wall (above the desk, below the vignette's reach).
    for (int x : {2, 2517})
        EXPECT_TRUE(near(probe(room, x, 300), Color::hex("#142127"), 12.0f / 255)) << x;
    world->show_mechanisms = false;
    frame("title");
    world->scene_id = "memory";
    frame("memory");
}

} // namespace
} // namespace qm
