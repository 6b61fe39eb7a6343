// VinylPixelArt: the record about the menu's centre, in hard pixel strokes.
#include "screens/title/vinyl_pixel_art.h"

#include "engine/draw/canvas.h"
#include "screens/title/vinyl_menu.h"

namespace qm {
namespace {

// Paints a record, the marks beside the selected entry and a tone arm at fixed places on a 1280 by
// 720 page. Each draw reads the angle and the selection from the linked menu, and mark_y and
// arm_tip turn that selection into positions. Later shapes cover earlier ones, so the order from
// shadow through disc, grooves and label to the arm has to stay.
constexpr Color SHADOW = Color::hex("#101322");
constexpr Color RIM = Color::hex("#455071");
constexpr Color RECORD = Color::hex("#101322");
constexpr Color GROOVE = Color::hex("#30344c");
constexpr Color GROOVE_LIGHT = Color::hex("#23596c");
constexpr Color LABEL = Color::hex("#173d4c");
constexpr Color AMBER = Color::hex("#f1c486");
constexpr Color MARK = Color::hex("#fff0b0");
constexpr Color PIVOT = Color::hex("#65769a");
constexpr Color ARM = Color::hex("#cdd8dc");

constexpr Vec2 SHADOW_OFFSET{8, 12};
constexpr float SHADOW_RADIUS = 232, RIM_RADIUS = 228, RECORD_RADIUS = 224, LABEL_RADIUS = 148;
constexpr float GROOVE_FIRST = 156, GROOVE_STEP = 12;
constexpr int GROOVE_COUNT = 6;
constexpr float HIGHLIGHT_FROM_RAD = -2.75f, HIGHLIGHT_TO_RAD = -2.15f;
constexpr Vec2 AMBER_DOT{986, 515};
constexpr float AMBER_RADIUS = 5;
constexpr Vec2 PIVOT_AT{1214, 181};
constexpr Vec2 ELBOW{1200, 251};
constexpr float LINE_4 = 4, ARM_WIDTH = 8, HEAD_WIDTH = 12;

} // namespace

VinylPixelArt::VinylPixelArt()
{
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Ignore);
}

VinylPixelArt::~VinylPixelArt() { end_life(); }

// A selection step lowers the tip by 50 units but the marks by 68, so selection 2 puts the tip at
// y 378 and the marks at y 451. Neither helper clamps its argument.
Vec2 VinylPixelArt::arm_tip(int selection) { return Vec2(1164, 278 + 50.0f * selection); }

Rect2 VinylPixelArt::extent()
{
    // The shadow reaches furthest down and right, the rim up and left; the marks, the
    // amber dot and the arm (pivot, elbow, tip and head) lie inside. A few units spare.
    constexpr float SPARE = 8;
    // Up and left the shadow reaches just 232 - 12 = 220 and 232 - 8 = 224, short of the rim's
    // 228, so the rim sets this corner.
    Vec2 top_left = VinylMenu::CENTER - Vec2(RIM_RADIUS, RIM_RADIUS) - Vec2(SPARE, SPARE);
    Vec2 bottom_right = VinylMenu::CENTER + SHADOW_OFFSET + Vec2(SHADOW_RADIUS, SHADOW_RADIUS) + Vec2(SPARE, SPARE);
    return Rect2(top_left, bottom_right - top_left);
}

float VinylPixelArt::mark_y(int selection) { return 315 + 68.0f * selection; }

void VinylPixelArt::draw(Canvas& canvas)
{
    const VinylMenu* m = menu.get();
    // Without a live menu the picture falls back to angle 0 and selection 0.
    float angle = m ? static_cast<float>(m->angle) : 0.0f;
    int selection = m ? m->selection : 0;
    const Vec2 c = VinylMenu::CENTER;

    canvas.draw_circle(c + SHADOW_OFFSET, SHADOW_RADIUS, SHADOW);
    canvas.draw_circle(c, RIM_RADIUS, RIM);
    canvas.draw_circle(c, RECORD_RADIUS, RECORD);

    for (int i = 0; i < GROOVE_COUNT; ++i) {
        // Radii run from 156 to 216, between the label's 148 and the disc's 224. The angle goes to
        // the highlight alone, since a plain ring looks the same however it is turned.
        float r = GROOVE_FIRST + GROOVE_STEP * i;
        canvas.draw_circle_outline(c, r, GROOVE, LINE_4);
        canvas.draw_arc(c, r, HIGHLIGHT_FROM_RAD + angle, HIGHLIGHT_TO_RAD + angle, 12, GROOVE_LIGHT, LINE_4);
    }

    canvas.draw_circle(c, LABEL_RADIUS, LABEL);
    canvas.draw_circle_outline(c, LABEL_RADIUS, RIM, LINE_4);
    canvas.draw_circle(AMBER_DOT, AMBER_RADIUS, AMBER);

    float y = mark_y(selection);
    canvas.draw_line(Vec2(875, y), Vec2(891, y), MARK, LINE_4);
    canvas.draw_line(Vec2(1081, y), Vec2(1097, y), MARK, LINE_4);

    Vec2 tip = arm_tip(selection);
    canvas.draw_circle(PIVOT_AT, 8, PIVOT);
    const Vec2 arm[] = {PIVOT_AT, ELBOW, tip};
    canvas.draw_polyline(arm, ARM, ARM_WIDTH);
    canvas.draw_line(tip, tip + Vec2(-12, 12), AMBER, HEAD_WIDTH);
}

} // namespace qm
