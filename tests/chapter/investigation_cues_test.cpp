// The interaction cues: the markers each view and state calls for, none while busy, and
// none at once when object hints are turned off.
#include "chapter/investigation_cues.h"

#include "chapter/lessons/lesson_rig.h"

#include <cmath>

namespace qm {
namespace {

// Checks the list markers() returns for a view and its flags, and what empties it. Each test opens
// the room with fresh_room(), overwrites the chapter's state and calls reshow() so that the view
// is built from it. cues() searches the host overlay's children at each call, so no pointer to the
// layer is kept across a reshow().
struct Cues : lesson_rig::ChapterRig {
    InvestigationCues* cues()
    {
        for (const auto& child : host->overlay->children())
            if (auto* c = dynamic_cast<InvestigationCues*>(child.get()))
                return c;
        return nullptr;
    }
};

TEST_F(Cues, MarkersByViewAndState)
{
    fresh_room();
    struct Case {
        const char* view;
        std::vector<const char*> flags;
        std::size_t markers;
    };
    const std::vector<Case> cases = {
        {"box", {"parcel"}, 1},
        {"box", {"parcel", "box"}, 0},
        {"shelf", {"box"}, 0},
        {"shelf", {"score"}, 5},
        {"shelf", {"score", "shelf"}, 0},
        {"repair", {"second"}, 0},
        {"repair", {"second", "loosened"}, 6},
        {"repair", {"second", "loosened", "repaired"}, 0},
        {"room", {}, 0},
    };
    for (const Case& c : cases) {
        rain().model.flags.clear();
        for (const char* f : c.flags)
            rain().model.flags[f] = true;
        reshow(c.view);
        ASSERT_NE(cues(), nullptr) << c.view;
        EXPECT_EQ(cues()->markers().size(), c.markers) << c.view << " with " << c.flags.size() << " flags";
    }
    rain().model.flags = {{"parcel", true}};
    reshow("box");
    EXPECT_EQ(cues()->markers(), (std::vector<Vec2>{{451, 458}}));
    rain().model.flags = {{"score", true}};
    reshow("shelf");
    // The shelf's five markers have indices 0 to 4, so back() is the one at x = 535 + 4 * 114 =
    // 991.
    EXPECT_EQ(cues()->markers().back(), Vec2(535 + 4 * 114, 494));
}

TEST_F(Cues, RepairMarkersSitOnThePiecesStillInTheTray)
{
    fresh_room();
    rain().model.flags = {{"second", true}, {"loosened", true}};
    // Six pieces less piece 3 on the base and piece 5 in hand leave 0, 1, 2 and 4, in that order,
    // which is why m[3] is checked against piece 4.
    rain().model.pieces = {3, -1, -1, -1, -1, -1}; // piece 3 is on the base
    rain().model.rotations = {0, 1, 2, 0, 0, 0};
    rain().selected_piece = 5; // and piece 5 in hand
    reshow("repair");
    std::vector<Vec2> m = cues()->markers();
    ASSERT_EQ(m.size(), 4u);
    // A marker lies 51 units from its tray centre, at an angle that turns 120 degrees with each
    // rotation. Piece 1 at rotation 1 gives 60 - 90 + 30 + 120 = 120 degrees, so about (-25.5,
    // +44.2) from the centre.
    auto expect_at = [&](Vec2 got, int id, int rotation) {
        double a = (id * 60.0 - 90.0 + 30.0 + rotation * 120.0) * 3.14159265358979 / 180.0;
        Vec2 centre = InvestigationCues::tray_center(id);
        EXPECT_NEAR(got.x, centre.x + 51 * std::cos(a), 1e-3) << id;
        EXPECT_NEAR(got.y, centre.y + 51 * std::sin(a), 1e-3) << id;
    };
    expect_at(m[0], 0, 0);
    expect_at(m[1], 1, 1);
    expect_at(m[2], 2, 2);
    expect_at(m[3], 4, 0);
    EXPECT_EQ(InvestigationCues::tray_center(0), Vec2(804, 262));
    EXPECT_EQ(InvestigationCues::tray_center(5), Vec2(1008, 510));
}

TEST_F(Cues, NoneWhileBusyOrWithHintsOff)
{
    fresh_room();
    rain().model.flags = {{"parcel", true}};
    reshow("box");
    ASSERT_EQ(cues()->markers().size(), 1u);
    // No reshow() or frame follows, so markers() has to read the flag when it is called and not a
    // list stored at mounting.
    rain().busy = true;
    EXPECT_TRUE(cues()->markers().empty()) << "during a timed transition";
    rain().busy = false;
    rain().toggle_hints();
    EXPECT_TRUE(cues()->markers().empty()) << "at once";
    // The list is empty straight after the toggle, while the control's own visibility is checked
    // only after a frame has run.
    frames(1);
    EXPECT_FALSE(cues()->is_visible());
    rain().toggle_hints();
    frames(1);
    EXPECT_TRUE(cues()->is_visible());
    EXPECT_EQ(cues()->mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(cues()->size(), Vec2(1280, 720));
}

} // namespace
} // namespace qm
