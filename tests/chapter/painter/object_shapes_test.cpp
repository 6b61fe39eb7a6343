// The object views' placements and motions: the edge cases of the parcel, box, cabinet,
// shelf, photo and bell as one table, the note card's line break, and the shared
// geometry the painter and the hotspots read.
#include "chapter/painter/object_shapes.h"

#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

struct Case {
    const char* what;
    std::function<float()> actual;
    float expected;
};

float x_of(Vec2 v) { return v.x; }
float y_of(Vec2 v) { return v.y; }

TEST(ObjectShapes, EdgeCasesOfTheObjectViews)
{
    using S = ObjectShapes;
    const std::vector<int> none, turn_back{-1}, choose_four{3}, swap_ends{0, 4}, swap_bad{0, 5}, one_slot{2};
    const std::vector<Case> cases = {
        // The parcel: a half drag moves the cord's end and opens the loosened paper.
        {"step 0 half drag: tail x", [] { return S::cord_tail(0, S::cord_pull("", 1, 0.5)).x - S::cord_tail(0, 0).x; },
         52},
        {"step 0 half drag: tail y", [] { return S::cord_tail(0, 0.5f).y; }, 356},
        {"step 1 half drag: tail drops", [] { return S::cord_tail(1, 0.5f).y - S::cord_tail(1, 0).y; }, 49},
        {"step 1 half drag: tail x", [] { return S::cord_tail(1, 0.5f).x; }, 673},
        {"cord_end motion drives the pull", [] { return S::cord_pull("cord_end", 0.25, 0.9); }, 0.25f},
        {"cord_loop motion drives the pull", [] { return S::cord_pull("cord_loop", 0.75, 0.0); }, 0.75f},
        {"ring widens with the pull", [] { return S::cord_ring_radius(1.0f); }, 21},
        {"step 2 half drag: open", [] { return S::parcel_open("", 1, false, 2, 0.5); }, 0.2f},
        {"step 2 half drag: left flap edge", [] { return S::left_flap(S::parcel_open("", 1, false, 2, 0.5))[1].x; },
         536},
        {"steps 0 and 1: a drag opens nothing", [] { return S::parcel_open("", 1, false, 1, 1.0); }, 0},
        {"unwrap starts shut whatever a drag opened", [] { return S::parcel_open("unwrap", 0, false, 2, 1.0); }, 0},
        {"unwrap mid-way", [] { return S::parcel_open("unwrap", 0.5, false, 2, 0.7); }, 0.5f},
        {"unwrap ends open", [] { return S::parcel_open("unwrap", 1, false, 2, 0); }, 1},
        {"once opened stays open", [] { return S::parcel_open("", 1, true, 3, 0); }, 1},
        {"shut flaps meet at 608", [] { return S::right_flap(0)[0].x - S::left_flap(0)[1].x; }, 0},
        {"open left flap's top corner", [] { return y_of(S::left_flap(1)[1]); }, 184},
        {"open right flap's bottom corner", [] { return y_of(S::right_flap(1)[3]); }, 605},
        {"open right flap's edge", [] { return x_of(S::right_flap(1)[0]); }, 978},
        // The box: the face shown from half-way through a turn, taken modulo 6 upward.
        {"turn -1 from 0 before half-way", [&] { return float(S::shown_face(0, 0, turn_back, "turn", 0.4)); }, 0},
        {"turn -1 from 0 after half-way", [&] { return float(S::shown_face(0, 0, turn_back, "turn", 0.6)); }, 5},
        {"choose 4 from 1 after half-way", [&] { return float(S::shown_face(1, 1, choose_four, "turn", 0.6)); }, 4},
        {"turn with no moves shows face", [&] { return float(S::shown_face(2, 0, none, "turn", 0.9)); }, 2},
        {"a far move still wraps", [] { return float(S::shown_face(0, 3, std::vector<int>{-20}, "turn", 0.9)); }, 1},
        {"at rest an odd face wraps", [&] { return float(S::shown_face(-1, 0, none, "", 1)); }, 5},
        {"mid-turn squeeze", [] { return S::box_squeeze("turn", 0.5); }, 0.35f},
        {"no squeeze at rest", [] { return S::box_squeeze("", 0.5); }, 1},
        {"eight knocks light seven dashes", [] { return float(S::lit_dashes(8)); }, 7},
        {"three knocks light three", [] { return float(S::lit_dashes(3)); }, 3},
        {"drawer mid-motion though box is set", [] { return S::drawer_open("drawer", 0.5, true); }, 0.5f},
        {"drawer open once box", [] { return S::drawer_open("", 1, true); }, 1},
        {"drawer shut before", [] { return S::drawer_open("turn", 0.7, false); }, 0},
        // The cabinet: shut before the score, the doors sliding to 6 %.
        {"doors shut before the score", [] { return S::door_width(S::cabinet_opened("", 1, false)); }, 298},
        {"doors open once the score", [] { return S::door_width(S::cabinet_opened("", 1, true)); }, 298 * 0.06f},
        {"shut keyhole x", [] { return S::keyhole(0).x; }, 612},
        {"key's end mid-unlock", [] { return S::key_end(0.5f).y; }, 415},
        // The shelf: swapping the end slots moves each book 456 units, the first above.
        {"swap 0,4: first book moves", [&] { return S::book_at(0, swap_ends, "books", 1).x - 491; }, 456},
        {"swap 0,4: second book moves", [&] { return 947 - S::book_at(4, swap_ends, "books", 1).x; }, 456},
        {"swap 0,4: first rises", [&] { return 254 - S::book_at(0, swap_ends, "books", 0.5).y; }, 33},
        {"swap 0,4: second dips", [&] { return S::book_at(4, swap_ends, "books", 0.5).y - 254; }, 15},
        {"swap 0,4: others stand", [&] { return S::book_at(2, swap_ends, "books", 0.5).x; }, 719},
        {"a slot outside 0..4 moves nothing", [&] { return S::book_at(0, swap_bad, "books", 0.5).y; }, 254},
        {"too few moves move nothing", [&] { return S::book_at(2, one_slot, "books", 0.5).x; }, 719},
        {"flip shows ports reversed from half-way",
         [] {
             return float(S::shown_ports({0, 3}, true, 0.6)[0]);
         },
         3},
        {"flip keeps ports before half-way",
         [] {
             return float(S::shown_ports({0, 3}, true, 0.4)[0]);
         },
         0},
        {"compartment shut", [] { return S::compartment(0).left(); }, 907},
        {"compartment open", [] { return S::compartment(1).w(); }, 305},
        // The photo narrows to its edge and back.
        {"photo edge-on", [] { return S::photo_width("photo_flip", 0.5); }, 0.03f},
        {"photo at rest", [] { return S::photo_width("", 0.5); }, 1},
        {"photo frame stays centred", [] { return S::photo_frame("photo_flip", 0.3).center().x; },
         RainGeometry::PHOTO_RECT.center().x},
        // The bell is free from the middle of the untie on.
        {"tied before the untie", [] { return float(S::bell_untied(false, "", 1)); }, 0},
        {"tied early in the untie", [] { return float(S::bell_untied(false, "untie", 0.4)); }, 0},
        {"free from mid-untie", [] { return float(S::bell_untied(false, "untie", 0.5)); }, 1},
        {"free with the tag", [] { return float(S::bell_untied(true, "", 1)); }, 1},
        {"tag fallen", [] { return S::falling_tag(1).w(); }, 145},
        {"ribbon top dropped", [] { return S::ribbon(1)[0].y; }, 454},
        {"ribbon bottom dropped", [] { return S::ribbon(1)[3].y; }, 526},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual(), c.expected, 1e-3f) << c.what;
}

TEST(ObjectShapes, TheNoteCardBreaksAfterTheFirstClauseOnWholeCharacters)
{
    struct Line {
        std::string sentence, first, second;
    };
    const std::vector<Line> cases = {
        {"歌声停了以后，再多留一会儿。", "歌声停了以后，", "再多留一会儿。"},
        {"东西都还在原来的地方", "东西都还在原来的地方", ""}, // no clause mark: one line
        {"再多留一会儿。", "再多留一会儿。", ""},             // the mark ends it: one line
        {"雨,店", "雨,", "店"},
        {"", "", ""},
        // A stray continuation byte and a cut-off sequence never split inside a character.
        {std::string("\x80\xE4\xBD") + "，尾", std::string("\x80\xE4\xBD") + "，", "尾"},
    };
    for (const Line& c : cases) {
        auto [first, second] = ObjectShapes::note_lines(c.sentence);
        EXPECT_EQ(std::string(first), c.first) << c.sentence;
        EXPECT_EQ(std::string(second), c.second) << c.sentence;
    }
}

TEST(ObjectShapes, HotspotsAndPainterShareOneGeometry)
{
    // The unsqueezed face plate lies exactly on the knock area, and the book slots the shelf
    // hit-tests are the ones the painter stands the books in.
    const Rect2 plate(RainGeometry::BOX_AT + Vec2(-119, -68), Vec2(236, 174));
    EXPECT_EQ(plate, RainGeometry::KNOCK_PLATE);
    for (int slot = 0; slot < 5; ++slot) {
        EXPECT_EQ(RainChapter::book_slot(slot), RainGeometry::book_slot(slot));
        EXPECT_EQ(ObjectShapes::book_at(slot, {}, "", 1), RainGeometry::book_slot(slot).position);
    }
    EXPECT_TRUE(RainGeometry::CABINET_KEYHOLE.contains(ObjectShapes::keyhole(0)));
    EXPECT_EQ(ObjectShapes::photo_frame("", 1), RainGeometry::PHOTO_RECT);
}

} // namespace
} // namespace qm
