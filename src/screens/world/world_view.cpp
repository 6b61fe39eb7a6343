// WorldView: the title backdrop, the shop rooms and the memory picture, painted from vector
// primitives and two pictures. Nothing here is random: the same state and time paint the
// same picture.
#include "screens/world/world_view.h"

#include "engine/core/os.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "services/game_data.h"
#include "screens/world/scene_geometry.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Turns the room state into an ordered list of named pieces and paints them back to front. Each
// frame, process feeds the pointer to step, which advances the clock and eases the light; draw
// then asks for the pieces and dispatches each name to its painter. Two flags, set only for the
// length of a draw, leave the falling streaks and the moving light out, and paint_clipped later
// repaints the whole room inside a rectangle to put them back. Shelves, grain and rain take their
// variety from modulo arithmetic on indices, so they hold still between frames.
constexpr Color GROUND = Color::hex("#142127");
constexpr Color ARCHIVE_GROUND = Color::hex("#1b2625");
constexpr Color WARM_EDGE = Color::hex("#d9b77c");
constexpr Color FRAME_DARK = Color::hex("#0b1215");
constexpr Color WOOD = Color::hex("#3a2a20");
constexpr Color WOOD_DARK = Color::hex("#2a1e17");
constexpr Color DESK = Color::hex("#33261d");
constexpr Color PAPER = Color::hex("#cdbf9f");
constexpr Color BRASS = Color::hex("#b8924f");
constexpr Color INK = Color::hex("#3b3128");
constexpr Color MEMORY_TINT(0.87f, 0.82f, 0.71f, 1.0f);
constexpr Color LAMP_LIGHT = Color::hex("#f2c27a");

// The last radius is a floor, not necessarily a disc that gets drawn: stepping 195, 177 and so on
// by 18 reaches 33, and the next value, 15, falls below 21, which makes ten discs.
constexpr float GLOW_FIRST_RADIUS = 195, GLOW_LAST_RADIUS = 21, GLOW_STEP = 18;
constexpr float OBJECT_SHADOW_X = 7, OBJECT_SHADOW_Y = 10;
// The scene layer drifts up to 5 × 3 units with the pointer in the rooms: the room's ground
// and desk reach this far past the visible edges, so the drift never bares the window's
// backdrop along them.
constexpr float DRIFT_MARGIN = 6;

// Height at which the wall ends and the desk begins. The ground and the desk both read it, so the
// wall lines stop where the desk starts.
float desk_top(std::string_view room)
{
    if (room == "workbench")
        return 427;
    if (room == "archive")
        return 395;
    // The counter and any unknown room share this value.
    return 444;
}

// Fill colour under an object's details. The captions must match the outline table's spelling
// exactly, or the object turns plain wood.
Color object_color(std::string_view caption)
{
    if (caption == "无名包裹")
        return Color::hex("#6b5338");
    if (caption == "柜台木板")
        return Color::hex("#4a3a2c");
    if (caption == "柜台委托" || caption == "纸条" || caption == "封套残页")
        return PAPER;
    if (caption == "圆片锁扣")
        return Color::hex("#34403f");
    if (caption == "唱机")
        return Color::hex("#3d2f25");
    if (caption == "唱针盒")
        return Color::hex("#40342a");
    if (caption == "旧地板")
        return Color::hex("#2c241d");
    if (caption == "后室声控门")
        return Color::hex("#2e3a38");
    if (caption == "后室升降机")
        return Color::hex("#1d2423");
    if (caption == "旧抽屉")
        return Color::hex("#47372a");
    if (caption == "音乐盒")
        return Color::hex("#5a3f2b");
    if (caption == "账本")
        return Color::hex("#8a7a5c");
    if (caption == "旧照片")
        return Color::hex("#d8ccb0");
    return WOOD;
}

// The outline shadowed, filled and edged.
void paint_outline(Canvas& canvas, std::string_view caption)
{
    std::vector<Vec2> points = SceneGeometry::polygon(caption);
    // A caption without an outline paints nothing, not even a shadow.
    if (points.empty())
        return;
    // The shadow is a shifted copy, drawn first so that the object covers all but its lower right
    // rim.
    std::vector<Vec2> shadow = points;
    for (Vec2& p : shadow)
        p = p + Vec2(OBJECT_SHADOW_X, OBJECT_SHADOW_Y);
    canvas.draw_polygon(shadow, Color(0, 0, 0, 0.25f));
    canvas.draw_polygon(points, object_color(caption));
    canvas.draw_polyline(points, WARM_EDGE.with_alpha(0.45f), 1.5f, true, true);
}

// Horizontal lines of writing inside a rectangle.
void writing(Canvas& canvas, Rect2 area, int lines, Color color)
{
    // Dividing by one more than the line count leaves an equal gap above the first line and below
    // the last: 3 lines in a height of 80 sit at 20, 40 and 60.
    float gap = area.h() / static_cast<float>(lines + 1);
    for (int i = 0; i < lines; ++i) {
        float y = area.top() + gap * static_cast<float>(i + 1);
        // The factor (i * 3) % 5 runs 0, 3, 1, 4, 2, so line widths go 62, 86, 70, 94 and 78
        // percent of the area and look ragged like handwriting.
        float w = area.w() * (0.62f + 0.08f * static_cast<float>((i * 3) % 5));
        canvas.draw_line(Vec2(area.left(), y), Vec2(area.left() + std::min(w, area.w()), y), color, 2.0f, true);
    }
}

// A black disc with grooves, a label and a spindle hole.
void record(Canvas& canvas, Vec2 centre, float radius, Color label)
{
    canvas.draw_circle(centre + Vec2(4, 5), radius, Color(0, 0, 0, 0.3f));
    canvas.draw_circle(centre, radius, Color::hex("#101214"));
    // Grooves stop at 30 percent of the radius, just outside the label's 28 percent. A radius of
    // 46 gets rings from 42 down to 14, around a label of about 12.9.
    for (float r = radius - 4; r > radius * 0.3f; r -= 4)
        canvas.draw_circle_outline(centre, r, Color(1, 1, 1, 0.05f), 1.0f, true);
    canvas.draw_circle(centre, radius * 0.28f, label);
    // The floor of 1.5 keeps the hole visible on discs with a radius below 37.5.
    canvas.draw_circle(centre, std::max(1.5f, radius * 0.04f), Color::hex("#0a0b0c"));
}

// Fills each row with book spines whose width, height, colour and gap come from the book's index,
// then lays a board under them. The row count must be above zero, since it divides the height.
void shelf(Canvas& canvas, Rect2 area, int rows)
{
    canvas.draw_rect(area, WOOD_DARK);
    float row_h = area.h() / static_cast<float>(rows);
    for (int r = 0; r < rows; ++r) {
        float base = area.top() + row_h * static_cast<float>(r + 1);
        float x = area.left() + 6;
        // Each pass moves x on by at least 9, the narrowest book of 7 plus the smallest gap of 2,
        // so the loop ends.
        for (int i = 0; x < area.right() - 10; ++i) {
            // Shifting the index by 11 per row makes the rows start at different points of the
            // pattern, so they don't look alike.
            int k = r * 11 + i;
            float w = 7.0f + static_cast<float>((k * 5) % 9);
            // Heights run from 55 to 80 percent of the row, which leaves air under the board
            // above.
            float h = row_h * (0.55f + 0.05f * static_cast<float>((k * 7) % 6));
            Color spine = Color::lerp(Color::hex("#4b3a2e"), Color::hex("#5b4a3c"),
                                      static_cast<float>((k * 3) % 4) / 3);
            if (k % 5 == 2)
                spine = Color::hex("#3f4a48");
            // The extra 5 is the board's thickness: books stand on top of the board, not on its
            // lower edge.
            canvas.draw_rect(Rect2(x, base - h - 5, w, h), spine);
            x += w + 2.0f + static_cast<float>(k % 3);
        }
        canvas.draw_rect(Rect2(area.left(), base - 5, area.w(), 5), WOOD);
    }
    canvas.draw_rect_outline(area, WARM_EDGE.with_alpha(0.18f), 1.0f, 0.0f, true);
}

void hanging_lamp(Canvas& canvas, float x)
{
    canvas.draw_line(Vec2(x, 0), Vec2(x, 120), Color::hex("#0d1112"), 2.0f, true);
    std::vector<Vec2> shade = {{x - 14, 120}, {x + 14, 120}, {x + 34, 152}, {x - 34, 152}};
    canvas.draw_polygon(shade, BRASS.darkened(0.35f));
    // The bulb spans y 148 to 162, so it shows below the shade's rim at 152. It is drawn after the
    // shade for that reason.
    canvas.draw_circle(Vec2(x, 155), 7, LAMP_LIGHT);
}

// A faint ring a cup left on the counter.
void ring_stain(Canvas& canvas)
{
    // Fixed canvas coordinates, in the bare stretch of counter between the note, which ends at x
    // 684, and the commission, which starts at 888.
    canvas.draw_circle_outline(Vec2(778, 534), 22, Color::hex("#5a3b24").with_alpha(0.35f), 3.0f, true);
    canvas.draw_rect(Rect2(760, 560, 40, 4), Color::hex("#5a3b24").with_alpha(0.18f), 2.0f);
}

} // namespace

WorldView::WorldView()
{
    set_name("WorldView");
    // The painters use fixed coordinates on a 1280 by 720 canvas, so this size has to agree with
    // them.
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Ignore);
}

int WorldView::rain_streak_count(float effects_density)
{
    // Clamping first keeps the count between 0 and 50 whatever the setting. A density of 0.25
    // gives 12.5, which rounds up to 13.
    float density = std::clamp(effects_density, 0.0f, 1.0f);
    return static_cast<int>(std::floor(static_cast<float>(MAX_RAIN_STREAKS) * density + 0.5f));
}

// The light follows the pointer at a fortieth of its distance from the canvas centre. A centred
// pointer gives (632, 327); one in the bottom right corner gives (648, 336).
Vec2 WorldView::lamp_centre(Vec2 pointer) { return Vec2(632, 327) + (pointer - Vec2(640, 360)) * 0.025f; }

float WorldView::beam_x(int i, float time)
{
    float fi = static_cast<float>(i);
    // Beams stand 109 apart and sway 3 units either way, one cycle in about 48 seconds. Adding the
    // index to the phase keeps them from swaying in step.
    return 129.0f + 109.0f * fi + 3.0f * std::sin(0.13f * time + fi);
}

// Only day 1 has its own colour; every other value shares the second.
Color WorldView::glass_color(int day) { return day == 1 ? Color::hex("#18313e") : Color::hex("#2a4047"); }

Color WorldView::door_lamp_color(bool backroom_open)
{
    return backroom_open ? Color::hex("#8aa691") : Color::hex("#566967");
}

Rect2 WorldView::window_rect(std::string_view room)
{
    // Equals the bounds of the 雨窗 outline, x 60 to 422 and y 102 to 384. The two are separate
    // numbers, so a change to one needs the same change in the other.
    if (room == "counter")
        return Rect2(60, 102, 362, 282);
    if (room == "workbench")
        return Rect2(54, 110, 283, 241);
    if (room == "archive")
        return Rect2(58, 108, 269, 269);
    return Rect2();
}

Rect2 WorldView::cover_rect(Vec2 picture, Rect2 visible)
{
    // A picture without size would divide by zero below.
    if (picture.x <= 0 || picture.y <= 0)
        return visible;
    // The larger ratio fills both directions and lets the other one overhang. A 1000 by 1000
    // picture in 1280 by 720 scales by 1.28 and starts at y -280; the caller has to clip the
    // excess.
    float scale = std::max(visible.w() / picture.x, visible.h() / picture.y);
    Vec2 size = picture * scale;
    return Rect2(visible.center() - size * 0.5f, size);
}

void WorldView::step(double dt, Vec2 mouse)
{
    // With reduced motion the clock stops, which freezes streaks and beams where they are instead
    // of removing them.
    if (!reduced_motion)
        time += static_cast<float>(dt);
    // With reduced motion or on mobile the light eases back to the canvas centre and rests there.
    Vec2 target = reduced_motion || Os::has_feature("mobile") ? Vec2(640, 360) : mouse;
    // The exponential makes the easing independent of the frame rate: two half steps cover the
    // same share as one whole step. At 60 frames a second k is about 0.064, and a dt of zero moves
    // nothing.
    float k = static_cast<float>(1.0 - std::exp(-static_cast<double>(POINTER_EASE_PER_S) * dt));
    Vec2 before = pointer;
    pointer = Vec2::lerp(pointer, target, k);
    // An exact comparison, so the flag holds until the easing no longer changes the stored floats.
    // draw and moving_area read it, so step has to run before them in a frame.
    light_moving_ = pointer != before;
}

void WorldView::process(double dt)
{
    // Outside a scene tree there is no pointer to read, so the canvas centre stands in.
    Vec2 mouse = tree() ? to_local(tree()->pointer_position()) : Vec2(640, 360);
    step(dt, mouse);
}

// The order of this list is the paint order, and draw, paint_clipped and has_piece all depend on
// it. The views point at string literals, so they outlive the call.
std::vector<std::string_view> WorldView::pieces() const
{
    if (scene_id == "memory")
        return {"memory_picture", "beams"};
    // show_mechanisms matters on the counter alone; the other rooms are painted whatever its
    // value.
    if (scene_id == "counter" && !show_mechanisms)
        return {"title_picture"};
    std::vector<std::string_view> out = {"ground"};
    if (scene_id == "counter") {
        out.insert(out.end(), {"window", "shelf", "desk", "hanging_lamp", "无名包裹"});
        // The stain goes in before the papers and the board, so anything laid on the counter
        // covers it.
        if (personal_motive)
            out.push_back("ring_stain");
        out.insert(out.end(), {"纸条", "柜台委托", "柜台木板"});
    } else if (scene_id == "workbench") {
        out.insert(out.end(), {"window", "shelf", "desk", "hanging_lamp", "圆片锁扣", "唱机", "封套残页", "唱针盒"});
    } else if (scene_id == "archive") {
        out.insert(out.end(), {"window", "shelf", "desk", "后室声控门"});
        if (backroom_open)
            out.push_back("后室升降机");
        out.insert(out.end(), {"旧抽屉", "账本", "旧地板", "音乐盒"});
        // The photo's outline lies inside the drawer's, so it has to come after the drawer to be
        // seen.
        if (photo_found)
            out.push_back("旧照片");
    }
    // These go over every object. A scene id that matches no room still gets the ground, the glow
    // and the vignette.
    out.insert(out.end(), {"lamp_glow", "vignette"});
    return out;
}

void WorldView::draw(Canvas& canvas)
{
    // Streaks are left out only if some are falling; streaks that stand still belong to the still
    // picture and stay in it.
    omit_streaks_ = streaks_apart && streak_glass().has_area();
    omit_light_ = streaks_apart && light_moving_;
    for (std::string_view piece : pieces())
        paint_piece(canvas, piece);
    // Cleared at once, so that a later paint_clipped paints the streaks and the light in full.
    omit_streaks_ = omit_light_ = false;
}

bool WorldView::has_piece(std::string_view piece) const
{
    for (std::string_view p : pieces())
        if (p == piece)
            return true;
    return false;
}

Rect2 WorldView::streak_glass() const
{
    // Asks for the window piece rather than the room name, because the counter showing its title
    // picture has no window although window_rect would return one.
    if (reduced_motion || rain_streak_count(effects_density) == 0 || !has_piece("window"))
        return Rect2();
    return window_rect(scene_id);
}

Rect2 WorldView::moving_area() const
{
    Rect2 area = streak_glass();
    if (!light_moving_)
        return area;
    // An empty area is replaced, not merged, so that its own position doesn't stretch the result.
    auto add = [&area](Rect2 r) { area = area.has_area() ? area.merged(r) : r; };
    if (has_piece("window"))
        add(window_rect(scene_id)); // its glints and shafts, clipped to the glass
    if (has_piece("lamp_glow")) {
        // The glow's largest disc and its antialiased rim.
        float reach = GLOW_FIRST_RADIUS + 1;
        // With the pointer at rest in the centre this is a square of 392 units a side from (436,
        // 131).
        add(Rect2(lamp_centre(pointer) - Vec2(reach, reach), Vec2(2 * reach, 2 * reach)));
    }
    return area;
}

// A fixed centre keeps the drops and shafts in the same place in every draw that omits the light,
// however the pointer moves.
Vec2 WorldView::light_pointer() const { return omit_light_ ? Vec2(640, 360) : pointer; }

void WorldView::paint_clipped(Canvas& canvas, Rect2 clip)
{
    // Every piece is repainted, not just the moving ones, since the translucent layers above and
    // below them have to blend in the same order. Call it outside draw, where the omit flags are
    // off.
    canvas.push_clip(clip);
    for (std::string_view piece : pieces())
        paint_piece(canvas, piece);
    canvas.pop_clip();
}

void WorldView::paint_window(Canvas& canvas, Rect2 glass)
{
    canvas.draw_rect(glass.grown(10), FRAME_DARK);
    canvas.draw_rect(glass, glass_color(day));
    // The shafts lean past the left edge: on the counter the first one ends near x 48, while the
    // glass starts at 60.
    canvas.push_clip(glass);
    // Drops stuck to the glass.
    for (int i = 0; i < 17; ++i) {
        // Steps of 37 across and 53 down, wrapped to the glass, scatter the drops without random
        // numbers. The pointer shifts them by little more than one unit.
        float x = glass.left() + std::fmod(37.0f * static_cast<float>(i) + 11.0f, glass.w()) +
                  light_pointer().x * 0.001f;
        float y = glass.top() + std::fmod(53.0f * static_cast<float>(i) + 17.0f, glass.h());
        float r = 1.5f + static_cast<float>(i % 3) * 0.7f;
        canvas.draw_circle(Vec2(x, y), r, Color(0.75f, 0.85f, 0.9f, 0.14f));
    }
    // Streaks falling.
    int streaks = omit_streaks_ ? 0 : rain_streak_count(effects_density);
    for (int i = 0; i < streaks; ++i) {
        float fi = static_cast<float>(i);
        float x = glass.left() + std::fmod(57.2f * fi, glass.w());
        // Each streak has its own head start and one of seven speeds, 35 to 83 units a second.
        // Streak 10 at 2 seconds has fallen 288 + 2 * 59 = 406, which wraps to 124 on the
        // counter's glass of height 282.
        float fall = 28.8f * fi + time * (35.0f + 8.0f * static_cast<float>(i % 7));
        float y = glass.top() + std::fmod(fall, glass.h());
        float length = 9.0f + static_cast<float>(i % 8);
        float end_y = std::min(y + length, glass.bottom());
        // Taken from the shortened height, so a streak cut off at the sill keeps its slant.
        float end_x = x - (end_y - y) * 0.25f;
        canvas.draw_line(Vec2(x, y), Vec2(end_x, end_y), Color(0.7f, 0.82f, 0.9f, 0.32f), 1.2f, true);
    }
    // Three light shafts.
    for (int i = 0; i < 3; ++i) {
        float x = glass.left() + glass.w() * (0.18f + 0.28f * static_cast<float>(i)) + light_pointer().x * 0.002f;
        std::vector<Vec2> shaft = {
            {x, glass.top()}, {x + 26, glass.top()}, {x - 40, glass.bottom()}, {x - 78, glass.bottom()}};
        canvas.draw_polygon(shaft, Color(0.8f, 0.9f, 1.0f, 0.035f));
    }
    canvas.pop_clip();
    // The bars come after the clip is popped and cover the drops and streaks, which puts the rain
    // behind the frame.
    float bar_x = glass.left() + glass.w() * 0.49f, bar_y = glass.top() + glass.h() * 0.55f;
    canvas.draw_rect(Rect2(bar_x - 3, glass.top(), 6, glass.h()), FRAME_DARK);
    canvas.draw_rect(Rect2(glass.left(), bar_y - 3, glass.w(), 6), FRAME_DARK);
}

void WorldView::paint_memory(Canvas& canvas)
{
    auto picture = GameData::texture(MEMORY_PICTURE);
    Rect2 visible = content_bounds;
    Vec2 size(static_cast<float>(picture->width()), static_cast<float>(picture->height()));
    // cover_rect may overhang the visible area, and this clip does the cropping.
    canvas.push_clip(visible);
    canvas.draw_rect(visible, colors::BLACK);
    TextureDraw how;
    how.modulate = MEMORY_TINT;
    canvas.draw_texture(picture, cover_rect(size, visible), how);
    canvas.pop_clip();
}

// The final branch takes any other name for an object caption. A new piece without a branch of its
// own here would find no outline and silently paint nothing.
void WorldView::paint_piece(Canvas& canvas, std::string_view piece)
{
    if (piece == "title_picture")
        canvas.draw_texture(GameData::texture(TITLE_PICTURE), content_bounds);
    else if (piece == "memory_picture")
        paint_memory(canvas);
    else if (piece == "beams")
        paint_beams(canvas);
    else if (piece == "ground")
        paint_ground(canvas);
    else if (piece == "window")
        paint_window(canvas, window_rect(scene_id));
    else if (piece == "shelf")
        paint_shelf(canvas);
    else if (piece == "desk")
        paint_desk(canvas);
    else if (piece == "hanging_lamp")
        hanging_lamp(canvas, scene_id == "workbench" ? 640 : 632);
    else if (piece == "ring_stain")
        ring_stain(canvas);
    else if (piece == "lamp_glow")
        paint_lamp_glow(canvas);
    else if (piece == "vignette")
        paint_vignette(canvas);
    else
        paint_object(canvas, piece);
}

void WorldView::paint_beams(Canvas& canvas)
{
    for (int i = 0; i < BEAM_COUNT; ++i) {
        float x = beam_x(i, time);
        // A beam widens from 16 units at the top to 84 at the bottom, still less than the spacing
        // of 109, so neighbours don't overlap.
        std::vector<Vec2> beam = {{x, 0}, {x + 16, 0}, {x + 16 + 34, 720}, {x - 34, 720}};
        canvas.draw_polygon(beam, LAMP_LIGHT.with_alpha(0.017f));
    }
}

void WorldView::paint_ground(Canvas& canvas)
{
    const Rect2 visible = content_bounds.grown(DRIFT_MARGIN);
    canvas.draw_rect(visible, scene_id == "archive" ? ARCHIVE_GROUND : GROUND);
    float upper = desk_top(scene_id);
    // Wall lines stop above the desk: the last is at y 418 on the counter and the workbench, and
    // at 380 in the archive.
    for (float y = 38; y < upper; y += 38)
        canvas.draw_line(Vec2(visible.left(), y), Vec2(visible.right(), y), Color(1, 1, 1, 0.025f), 1.0f);
    for (float x = 128; x < 1280; x += 128)
        canvas.draw_line(Vec2(x, visible.top()), Vec2(x, upper), Color(1, 1, 1, 0.02f), 1.0f);
}

void WorldView::paint_shelf(Canvas& canvas)
{
    if (scene_id == "counter")
        shelf(canvas, Rect2(470, 70, 330, 168), 3);
    else if (scene_id == "workbench")
        shelf(canvas, Rect2(860, 96, 330, 130), 2);
    else
        shelf(canvas, Rect2(370, 80, 420, 270), 3);
}

void WorldView::paint_desk(Canvas& canvas)
{
    const Rect2 visible = content_bounds.grown(DRIFT_MARGIN);
    float top = desk_top(scene_id);
    // Opaque down to the margin below the visible edge, so it must follow the ground and the shelf
    // and precede the objects.
    canvas.draw_rect(Rect2(visible.left(), top, visible.w(), visible.bottom() - top), DESK);
    canvas.draw_rect(Rect2(visible.left(), top, visible.w(), 6), WOOD.lightened(0.12f));
    for (int i = 0; i < 14; ++i) {
        float y = top + 16 + static_cast<float>((i * 37) % 260);
        float x0 = static_cast<float>((i * 173) % 1100) - 40;
        float len = 160 + static_cast<float>((i * 61) % 240);
        canvas.draw_line(Vec2(x0, y), Vec2(x0 + len, y + static_cast<float>(i % 3) - 1), Color(0, 0, 0, 0.12f), 1.0f,
                         true);
    }
}

void WorldView::paint_lamp_glow(Canvas& canvas)
{
    // The whole glow is skipped, not drawn at the centre, because paint_clipped adds it back and a
    // second glow would double the brightness.
    if (omit_light_)
        return;
    Vec2 centre = lamp_centre(pointer);
    // The faint discs pile up towards the middle: all ten overlap within radius 33, for about 17
    // percent of light there, fading out to under 2 at the rim.
    for (float r = GLOW_FIRST_RADIUS; r >= GLOW_LAST_RADIUS; r -= GLOW_STEP)
        canvas.draw_circle(centre, r, LAMP_LIGHT.with_alpha(0.018f));
}

void WorldView::paint_vignette(Canvas& canvas)
{
    for (int i = 0; i < 12; ++i) {
        // Insets grow by 6, the same as the line width, so the twelve frames meet without gaps
        // while their alpha falls from 0.05 to about 0.004.
        float inset = static_cast<float>(i) * 6 + 3;
        canvas.draw_rect_outline(content_bounds.grown(-inset), Color(0, 0, 0, 0.05f * static_cast<float>(12 - i) / 12),
                                 6.0f);
    }
}

void WorldView::paint_object(Canvas& canvas, std::string_view caption)
{
    paint_outline(canvas, caption);
    // Details are mostly placed from this box, but some painters use fixed canvas coordinates that
    // don't follow a changed outline.
    Rect2 box = SceneGeometry::bounds(SceneGeometry::polygon(caption));
    // Each room's painter knows only its own objects' captions and leaves the others alone.
    paint_counter_object(canvas, caption, box);
    paint_workbench_object(canvas, caption, box);
    paint_archive_object(canvas, caption, box);
}

void WorldView::paint_counter_object(Canvas& canvas, std::string_view caption, Rect2 box)
{
    if (caption == "无名包裹") {
        canvas.draw_rect(Rect2(box.left() + 4, box.top() + 14, box.w() - 30, 26), Color::hex("#7d6343"));
        canvas.draw_line(Vec2(box.left() + 120, box.top() + 10), Vec2(box.left() + 120, box.bottom()),
                         Color::hex("#c9b38a"), 3.0f, true);
        // The 22 taken off the right brings the string to x 438, where the parcel's outline runs
        // at this height; the box itself reaches 460.
        canvas.draw_line(Vec2(box.left(), 560), Vec2(box.right() - 22, 560), Color::hex("#c9b38a"), 3.0f, true);
        record(canvas, Vec2(287, 537), 46, Color::hex("#a8463a"));
    } else if (caption == "纸条") {
        writing(canvas, Rect2(box.left() + 24, box.top() + 20, box.w() - 60, box.h() - 40), 3, INK.with_alpha(0.6f));
    } else if (caption == "柜台委托") {
        canvas.draw_rect(Rect2(box.right() - 56, box.top() + 14, 36, 20), Color::hex("#a8463a"));
        writing(canvas, Rect2(box.left() + 22, box.top() + 30, box.w() - 70, box.h() - 40), 5, INK.with_alpha(0.55f));
    } else if (caption == "柜台木板") {
        // The 40 and 30 are the 10-unit margins and gaps, four across and three down. The board's
        // 295 by 160 box gives tiles of 85 by 65.
        float tile_w = (box.w() - 40) / 3, tile_h = (box.h() - 30) / 2;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) {
                Rect2 tile(box.left() + 10 + static_cast<float>(c) * (tile_w + 10),
                           box.top() + 10 + static_cast<float>(r) * (tile_h + 10), tile_w, tile_h);
                canvas.draw_rect(tile, Color::hex("#5b4836"), 3.0f);
                canvas.draw_rect_outline(tile, WARM_EDGE.with_alpha(0.25f), 1.0f, 3.0f, true);
            }
    }
}

void WorldView::paint_workbench_object(Canvas& canvas, std::string_view caption, Rect2 box)
{
    if (caption == "圆片锁扣") {
        Rect2 plate = box.grown(-22);
        canvas.draw_rect(plate, Color::hex("#4b5654"), 4.0f);
        for (int i = 0; i < 3; ++i) {
            // Centres at 20, 50 and 80 percent of the plate lie about 84 apart, so the dials of
            // radius 34 don't touch.
            Vec2 c(plate.left() + plate.w() * (0.2f + 0.3f * static_cast<float>(i)), plate.center().y);
            canvas.draw_circle(c, 34, Color::hex("#283130"));
            canvas.draw_circle_outline(c, 34, BRASS, 3.0f, true);
            canvas.draw_line(c, c + Vec2(0, -26), BRASS, 3.0f, true);
        }
    } else if (caption == "唱机") {
        // Platter and arm use fixed canvas points and have to be moved by hand if the TURNTABLE
        // outline moves.
        Vec2 c(640, 520);
        canvas.draw_circle(c, 90, Color::hex("#1d1a18"));
        record(canvas, c, 82, Color::hex("#b08a4a"));
        canvas.draw_circle(Vec2(810, 455), 12, BRASS.darkened(0.2f));
        canvas.draw_line(Vec2(810, 455), Vec2(790, 560), Color::hex("#c7c2b5"), 4.0f, true);
        canvas.draw_line(Vec2(790, 560), Vec2(725, 565), Color::hex("#c7c2b5"), 4.0f, true);
    } else if (caption == "封套残页") {
        writing(canvas, Rect2(box.left() + 22, box.top() + 24, box.w() - 70, 60), 3, INK.with_alpha(0.55f));
        // "33 ⅓": the UI font has no glyph for the fraction, so it is set from small digits.
        if (auto font = GameData::ui_font()) {
            Vec2 at(box.left() + 28, box.bottom() - 26);
            canvas.draw_text(*font, 26, at, "33", INK);
            // Measuring the "33" places the small digits right after it, whatever width the font
            // gives it.
            float x = at.x + font->measure("33", 26) + 8;
            canvas.draw_text(*font, 14, Vec2(x, at.y - 10), "1", INK);
            canvas.draw_line(Vec2(x + 3, at.y + 1), Vec2(x + 13, at.y - 19), INK, 1.5f, true);
            canvas.draw_text(*font, 14, Vec2(x + 10, at.y + 1), "3", INK);
        }
    } else if (caption == "唱针盒") {
        Rect2 inner = box.grown(-20);
        canvas.draw_rect(inner, Color::hex("#231c17"), 4.0f);
        for (int i = 0; i < 5; ++i) {
            // Five slots have four gaps between them: an inner width of 195 less 16 at each end
            // gives a pitch of 40.75.
            float x = inner.left() + 16 + static_cast<float>(i) * (inner.w() - 32) / 4;
            canvas.draw_rect(Rect2(x - 6, inner.top() + 14, 12, inner.h() - 28), Color::hex("#3a2f26"), 3.0f);
            canvas.draw_line(Vec2(x, inner.top() + 22), Vec2(x, inner.bottom() - 22), Color::hex("#c7c2b5"), 1.5f,
                             true);
        }
    }
}

void WorldView::paint_archive_object(Canvas& canvas, std::string_view caption, Rect2 box)
{
    if (caption == "后室声控门") {
        for (int i = 0; i < 9; ++i) {
            // Nine slats at a pitch of 34 run from y 139 to 429, below the lamp and inside the
            // door's bottom at 459.
            float y = box.top() + 30 + static_cast<float>(i) * 34;
            canvas.draw_rect(Rect2(box.left() + 16, y, box.w() - 32, 18), Color::hex("#263130"));
        }
        canvas.draw_circle(Vec2(box.right() - 26, box.center().y + 20), 9, BRASS);
        canvas.draw_circle(Vec2(box.center().x, box.top() + 16), 7, door_lamp_color(backroom_open));
    } else if (caption == "后室升降机") {
        // Starting at 1 and stopping at 5 splits the width into sixths, with no bar on the door's
        // own edges.
        for (int i = 1; i < 6; ++i) {
            float x = box.left() + static_cast<float>(i) * box.w() / 6;
            canvas.draw_line(Vec2(x, box.top() + 8), Vec2(x, box.bottom() - 8), Color::hex("#55605e"), 3.0f, true);
        }
        canvas.draw_rect(Rect2(box.left() + 10, box.center().y - 5, box.w() - 20, 10), BRASS);
    } else if (caption == "旧抽屉") {
        for (int i = 0; i < 3; ++i) {
            // Three fronts of 48 with gaps of 10 end at y 604, just inside the drawer's bottom at
            // 612.
            Rect2 front(box.left() + 22, box.top() + 30 + static_cast<float>(i) * 58, box.w() - 44, 48);
            canvas.draw_rect(front, Color::hex("#5a4533"), 3.0f);
            canvas.draw_rect(Rect2(front.center().x - 24, front.center().y - 3, 48, 6), BRASS, 3.0f);
        }
    } else if (caption == "账本") {
        writing(canvas, Rect2(box.left() + 30, box.top() + 10, box.w() - 70, box.h() - 20), 3, INK.with_alpha(0.6f));
    } else if (caption == "旧地板") {
        for (int i = 1; i < 4; ++i) {
            float t = static_cast<float>(i) / 4;
            // Joins points at the same fraction of the far edge, 198 wide, and the near edge, 303
            // wide, so the boards fan out in perspective. The numbers repeat FLOOR's corners and
            // must change with them.
            canvas.draw_line(Vec2(552 + 198 * t, 542), Vec2(503 + 303 * t, 612), Color(0, 0, 0, 0.35f), 2.0f, true);
        }
        canvas.draw_line(Vec2(528, 577), Vec2(778, 577), Color(0, 0, 0, 0.3f), 2.0f, true);
    } else if (caption == "音乐盒") {
        canvas.draw_rect(Rect2(box.left() + 20, box.top() + 6, box.w() - 40, 26), Color::hex("#6b4b33"), 3.0f);
        canvas.draw_rect(Rect2(box.left() + 26, box.top() + 46, box.w() - 52, box.h() - 58), Color::hex("#4a3424"),
                         3.0f);
        canvas.draw_circle(Vec2(box.center().x, box.top() + 70), 16, BRASS);
    } else if (caption == "旧照片") {
        // The memory picture, tinted, inside the photo's outline.
        std::vector<Vec2> outline = SceneGeometry::polygon(caption);
        Vec2 centre = box.center();
        std::vector<Vec2> inner;
        for (const Vec2& p : outline)
            inner.push_back(centre + (p - centre) * 0.8f);
        // One texture corner for each outline corner, in the same order from the top left
        // clockwise, so PHOTO has to keep four points in that order.
        const Vec2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const Color tint[] = {MEMORY_TINT};
        canvas.draw_polygon(inner, tint, uvs, GameData::texture(MEMORY_PICTURE));
    }
}
} // namespace qm
