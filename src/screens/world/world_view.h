// WorldView: the host's world layer. Paints, every frame and in code, the title picture of
// the shop, the three shop rooms with their objects and state details, or the memory picture.
#pragma once

#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class WorldView : public Control {
public:
    WorldView();

    std::string scene_id = "counter"; // "counter", "workbench", "archive" or "memory"
    bool show_mechanisms = false;     // paint the room; off on the counter shows the title picture
    bool backroom_open = false;       // the back-room lift stands open
    bool photo_found = false;         // the old photo lies on the drawer
    int day = 1;                      // tints the window glass
    bool personal_motive = false;     // a faint ring stain on the counter
    Rect2 content_bounds{0, 0, 1280, 720};
    bool reduced_motion = false;
    float effects_density = 1.0f;
    float time = 0.0f;      // seconds
    Vec2 pointer{640, 360}; // eased pointer, for the light's parallax

    static constexpr const char* TITLE_PICTURE = "assets/art/native/room.png";
    static constexpr const char* MEMORY_PICTURE = "assets/art/memory.png";
    static constexpr float POINTER_EASE_PER_S = 4.0f;
    static constexpr int BEAM_COUNT = 9;
    static constexpr int MAX_RAIN_STREAKS = 50;

    // One frame: the clock, and the pointer easing towards `mouse` (this view's units).
    void step(double dt, Vec2 mouse);
    // The pieces the current state paints, back to front: "title_picture", "memory_picture",
    // "beams", "ground", "window", "shelf", "desk", "hanging_lamp", "ring_stain",
    // "lamp_glow", "vignette" and the captions of the room's objects.
    std::vector<std::string_view> pieces() const;

    // Rain streaks for an effects density (to the nearest whole number, halves up).
    static int rain_streak_count(float effects_density);
    // Centre of the lamp's glow for an eased pointer.
    static Vec2 lamp_centre(Vec2 pointer);
    // Left x of the i-th memory beam at the top of the canvas.
    static float beam_x(int i, float time);
    static Color glass_color(int day);
    static Color door_lamp_color(bool backroom_open);
    // The rain window's rectangle of a room (empty for a scene without one).
    static Rect2 window_rect(std::string_view room);
    // The rectangle a picture of `picture` pixels covers when it fills `visible`, cropped.
    static Rect2 cover_rect(Vec2 picture, Rect2 visible);

    // While a frosted page lies over the room, what moves in it is left out of the room's own
    // draw, so the room and its frost stay one still picture: the streaks falling on the
    // window, and while the pointer moves, the lamp's light and the window's glints that
    // follow it. The page paints that part of the room again, all of it (`paint_clipped`).
    bool streaks_apart = false;
    // The glass the streaks fall on (this view's units), empty when none fall or they stand still.
    Rect2 streak_glass() const;
    // Whether the eased pointer moved in the last step (the light follows it).
    bool light_moving() const { return light_moving_; }
    // What moves in the room this frame (this view's units): the streaks' glass, and while
    // the light moves, the lamp's glow and the window; empty when nothing moves.
    Rect2 moving_area() const;
    // The room as `draw` paints it with all it shows, clipped to `clip` (this view's units).
    void paint_clipped(Canvas& canvas, Rect2 clip);

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    bool omit_streaks_ = false; // set while `draw` paints the room without its streaks
    bool omit_light_ = false;   // set while `draw` paints the room without the moving light
    bool light_moving_ = false;

    // The pointer the light and the glints follow as painted: the eased pointer, or the
    // canvas centre while the moving light is left out.
    Vec2 light_pointer() const;
    bool has_piece(std::string_view piece) const;

    // One of pieces(): each has its painter below; any other name is a room object's caption.
    void paint_piece(Canvas& canvas, std::string_view piece);
    void paint_beams(Canvas& canvas);
    void paint_ground(Canvas& canvas);
    void paint_window(Canvas& canvas, Rect2 glass);
    void paint_shelf(Canvas& canvas);
    void paint_desk(Canvas& canvas);
    void paint_lamp_glow(Canvas& canvas);
    void paint_vignette(Canvas& canvas);
    void paint_memory(Canvas& canvas);
    // A room object: its outline, then the details of whichever room it belongs to.
    void paint_object(Canvas& canvas, std::string_view caption);
    void paint_counter_object(Canvas& canvas, std::string_view caption, Rect2 box);
    void paint_workbench_object(Canvas& canvas, std::string_view caption, Rect2 box);
    void paint_archive_object(Canvas& canvas, std::string_view caption, Rect2 box);
};

} // namespace qm
