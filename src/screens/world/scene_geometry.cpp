// SceneGeometry: the fixed outline table of the three shop rooms.
#include "screens/world/scene_geometry.h"

#include <algorithm>
#include <array>

namespace qm {

namespace {

// Keeps hand-placed corner lists in room coordinates and ties each to a caption and a room in one
// table. Callers look an outline up by caption, measure a point list with the box helper, or walk
// the whole table. The table's spans point into these static arrays, so they stay valid while the
// program runs.
constexpr Vec2 PARCEL[] = {{175, 464}, {215, 405}, {303, 405}, {307, 422},
                           {460, 446}, {438, 486}, {438, 620}, {175, 620}};
constexpr Vec2 BOARD[] = {{478, 250}, {773, 250}, {773, 410}, {478, 410}};
constexpr Vec2 COMMISSION[] = {{899, 466}, {1120, 476}, {1110, 615}, {888, 605}};
constexpr Vec2 NOTE[] = {{492, 492}, {684, 503}, {674, 615}, {480, 602}};
constexpr Vec2 WINDOW[] = {{60, 102}, {422, 102}, {422, 384}, {60, 384}};
constexpr Vec2 DISC_LOCK[] = {{485, 204}, {780, 204}, {795, 219}, {795, 364},
                              {780, 379}, {485, 379}, {470, 364}, {470, 219}};
constexpr Vec2 TURNTABLE[] = {{493, 420}, {835, 420}, {868, 454}, {868, 606},
                              {845, 622}, {479, 622}, {470, 607}, {470, 445}};
constexpr Vec2 SLEEVE_PAGE[] = {{80, 464}, {344, 478}, {327, 616}, {65, 601}};
constexpr Vec2 NEEDLE_BOX[] = {{960, 467},  {1160, 467}, {1178, 487}, {1178, 586},
                               {1159, 607}, {960, 607},  {943, 586},  {943, 487}};
constexpr Vec2 FLOOR[] = {{552, 542}, {750, 542}, {806, 612}, {503, 612}};
constexpr Vec2 DOOR[] = {{843, 109}, {1010, 109}, {1010, 459}, {843, 459}};
constexpr Vec2 LIFT[] = {{1055, 166}, {1228, 166}, {1228, 420}, {1055, 420}};
constexpr Vec2 DRAWER[] = {{62, 410}, {471, 410}, {495, 432}, {495, 612}, {52, 612}, {52, 433}};
constexpr Vec2 MUSICBOX[] = {{876, 503}, {1164, 503}, {1198, 538}, {1198, 615}, {859, 615}, {859, 538}};
constexpr Vec2 LEDGER[] = {{557, 436}, {776, 443}, {792, 518}, {540, 511}};
constexpr Vec2 PHOTO[] = {{292, 437}, {456, 446}, {450, 532}, {283, 523}};

// The size 16 must match the rows: an extra row fails to compile, a missing one leaves a blank
// entry. Captions must be unique, because polygon stops at the first match.
const std::array<SceneGeometry::Outline, 16> TABLE = {{
    {"无名包裹", "counter", PARCEL},
    {"柜台木板", "counter", BOARD},
    {"柜台委托", "counter", COMMISSION},
    {"纸条", "counter", NOTE},
    {"雨窗", "counter", WINDOW},
    {"圆片锁扣", "workbench", DISC_LOCK},
    {"唱机", "workbench", TURNTABLE},
    {"封套残页", "workbench", SLEEVE_PAGE},
    {"唱针盒", "workbench", NEEDLE_BOX},
    {"旧地板", "archive", FLOOR},
    {"后室声控门", "archive", DOOR},
    {"后室升降机", "archive", LIFT},
    {"旧抽屉", "archive", DRAWER},
    {"音乐盒", "archive", MUSICBOX},
    {"账本", "archive", LEDGER},
    {"旧照片", "archive", PHOTO},
}};

} // namespace

std::vector<Vec2> SceneGeometry::polygon(std::string_view caption)
{
    for (const auto& outline : TABLE)
        if (outline.caption == caption)
            return {outline.points.begin(), outline.points.end()};
    // The object painter relies on this empty result to draw nothing for an unknown caption.
    return {};
}

Rect2 SceneGeometry::bounds(std::span<const Vec2> points)
{
    // The seeding below reads points[0], which an empty list doesn't have.
    if (points.empty())
        return Rect2();
    // Seeding from the first point, not from zero, keeps the origin out of the box. COMMISSION
    // gives left 888, top 466, right 1120, bottom 615, so a 232 by 149 rectangle.
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const Vec2& p : points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    return Rect2(left, top, right - left, bottom - top);
}

// Hands out a view of the static table, with no copy made.
std::span<const SceneGeometry::Outline> SceneGeometry::table() { return TABLE; }

} // namespace qm
