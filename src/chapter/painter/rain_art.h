// RainArt: paints, in code and anew every frame, the picture of each chapter view that has
// no screen of its own, into the pixel presenter's half-resolution target. Every word it
// shows goes through its caption queue; it never takes pointer input.
//
// It reads the chapter through a weak, read-only handle to the controller, resolved once at
// the top of each pass (process and draw); every routine reads the model and the controller
// through that pass's reference and nothing is kept after it. The primitives draw in design
// units under the art transform and only during the draw pass (outside it they do nothing).
// Every routine that sets an art transform restores the identity when it is done.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/transform2d.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"
#include "chapter/painter/art_picture.h"
#include "chapter/painter/memory_shapes.h"
#include "chapter/painter/mirror_fill.h"
#include "pixel/caption_source.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Canvas;
class GameHost;
class RainChapter;
class RainState;

class RainArt : public Control, public CaptionSource {
public:
    static constexpr Color GOLD = Color::hex("#d3a367");
    static constexpr Color INK = Color::hex("#19262c");
    static constexpr Color PAPER = Color::hex("#d9c7a3");
    static constexpr Color BASE = Color::hex("#122126");
    static constexpr Color WOOD = Color::hex("#88563f");
    static constexpr float PULSE_DECAY_PER_S = 3.0f;
    // Screen-covering fills reach this far past the visible area (design units).
    static constexpr float COVER_MARGIN = 5.0f;
    // The parcel's paper rectangle that maps onto the whole wrapping-paper picture.
    static constexpr Rect2 PAPER_RECT{248, 231, 730, 327};

    RainArt();

    // ---- members ---------------------------------------------------------------------
    Handle<const RainChapter> chapter; // nothing is drawn while it is empty
    std::string mode = "room";
    double time = 0.0;  // seconds; stands still under reduced motion
    double pulse = 0.0; // glow of the melody box's face, 0 to 1
    std::vector<PixelCaption> pixel_captions;
    Transform2D caption_transform;
    ArtPicture memory_scene;

    // The pictures, shared by every painter.
    ArtPicture ROOM, MEMORY, BENCH, PHOTO, BODY, TIMBER, WRAP, BELL_FREE, BELL_TIED, LEDGER_STAND;

    const std::vector<PixelCaption>& caption_queue() const override { return pixel_captions; }

    // ---- captions and transform ------------------------------------------------------
    void text(Vec2 at, std::string_view value, int font_size = 20, Color color = GOLD);
    void set_art_transform(Vec2 at, float angle = 0.0f, Vec2 factor = Vec2(1, 1));
    // Covers the visible area with `picture` placed on the design rectangle `rect` and its
    // mirrored edge strips around it; without a picture nothing is drawn.
    void scene_texture(const ArtPicture& picture, Rect2 rect);

    // ---- primitives --------------------------------------------------------------------
    void poly(std::span<const Vec2> points, Color color);
    void panel(Rect2 r, Color color);
    void disc(Vec2 c, float r, Color label_color = GOLD);
    void wood(Rect2 r, Color color = WOOD);
    void bell(Vec2 c, float scale_value = 1.0f, bool untied = false);
    void photo(Rect2 r);
    void paper_fold(std::span<const Vec2> points, float shade);
    void paper_surface(Rect2 r, Color tint);
    void sleeve(Rect2 r, bool closed = false);
    void staff(Rect2 r);

    // Texture coordinates of a point of the parcel's paper on the wrapping-paper picture:
    // the paper rectangle maps linearly onto 0..1, and points beyond it fall outside 0..1
    // (a fold samples the picture's mirror image there).
    static Vec2 paper_uv(Vec2 design_point);
    // Knots of a wooden board of size w × h: their count, and stroke i's start (offset
    // from the board's top-left) and length. No knots on boards too small to hold one.
    static int wood_knot_count(Vec2 size);
    static Vec2 wood_knot(Vec2 size, int i, float& length);

    // ---- the room scene and the view backdrops (rain_art_room.cpp) ---------------------
    static constexpr int RAIN_STREAKS = 26;
    static constexpr Rect2 RAIN_BAND{294, 158, 273, 156}; // the window's glass, where the rain falls
    static constexpr float BAND_TOP_BOTTOM = 155.0f;      // the top band reaches down to here
    static constexpr float BAND_BOTTOM_TOP = 630.0f;      // the bottom band starts here, under a gold rule
    // The room view's whole picture: the shop, the cabinet's keyhole, the window rain, the
    // parcel or what it held by the chapter's flags, the filed record, the deposit receipt
    // and the bell.
    void room();
    // The wet parcel's bottom strip showing under the counter.
    void parcel_edge();
    // The background of every view but the room and the memory, by `mode`, then the two
    // dark bands behind the view's heading and its bottom bar.
    void backdrop();
    // The upper end of window rain streak i at painter time `t` (the streak runs 2 left
    // and 8 down from it).
    static Vec2 rain_streak(int i, double t);
    // The rising parcel's top edge during the lift at `phase` (0 to 1).
    static float lift_top(double phase);

    // ---- the record views and the memory (rain_art_record.cpp, rain_art_memory.cpp) ------
    // A loose piece of the second record in its own orientation, turned by `steps` thirds
    // of a turn (a ghost is only its translucent wedge and outline).
    void sector(Vec2 c, float r, int id, int steps = 0, bool ghost = false);
    // Piece `id` set in slot `slot`: its grooves by the fit rule, meeting a neighbour's at
    // their seam when the two pieces' phases are equal.
    void placed_sector(Vec2 c, float r, int slot, int id);
    // The magnifier of the inspected seam: the grooves of both sides unrolled flat.
    void seam_loupe();
    // The memory view: the walk or the door encounter, or the interior once inside.
    void memory();
    void memory_interior();
    // ---- the object views (rain_art_counter.cpp, rain_art_box.cpp, rain_art_shelf.cpp, rain_art_bell.cpp) ----
    // Book `id` standing in `slot` with its top-left at `at`: its colour, height lines, its
    // spine line and ports, title bands and spine character, the selection rules and,
    // while it turns, the cover band.
    void book(int slot, int id, Vec2 at, bool selected);

    // A chapter is set and its controller still lives.
    bool has_chapter() const { return chapter.is_alive(); }
    // The visible area in design units (the whole canvas without a host); a painter that
    // frames the scene through a camera of its own gives what that camera shows.
    virtual Rect2 visible_bounds() const;
    bool reduced_motion() const;

    void draw(Canvas& canvas) override;
    void process(double dt) override;
    void notification(Notification what) override;

protected:
    // The view's foreground over its backdrop (each view's own objects).
    virtual void paint_foreground();
    // The room scene, the memory scene and the backdrop of the other views.
    virtual void paint_room();
    virtual void paint_memory();
    virtual void paint_backdrop();

    Canvas* canvas() const { return canvas_; }
    // The controller of the running pass (process or draw), resolved once from `chapter` at
    // its top; null outside a pass and while the chapter is gone.
    const RainChapter* pass_chapter() const { return pass_; }
    // A hard line (no antialiasing) in design units under the art transform.
    void line(Vec2 from, Vec2 to, Color color, float width);
    void draw_picture(const ArtPicture& picture, Rect2 rect, Color modulate = Color(1, 1, 1, 1));

private:
    void load_pictures();
    void fill_cover(Color color);
    // The controller for a query outside a pass: the pass's own, else the handle's.
    const RainChapter* reader() const;

    // The room's steps and objects, and each view's backdrop (rain_art_room.cpp).
    void keyhole();
    void window_rain();
    void lifting_parcel(double phase);
    void counter_parcel();
    void counter_objects();
    void filed_record();
    void chrome_bands();
    void corner_shade();
    void shelf_backdrop();
    void cabinet_backdrop();
    void repair_backdrop();
    void player_backdrop();
    void bell_backdrop();
    void desk_backdrop();
    void archive_backdrop();
    void bench_backdrop();
    // A lamp's pool of light, and a wedge of light entering from one side of `area`.
    void lamp_pool(Vec2 centre, Vec2 radii, float strength, Color tint);
    void light_wedge(Rect2 area, bool from_right, float strength, Color tint);

    // The record views' foregrounds and their parts (rain_art_record.cpp).
    void repair_foreground();
    void repair_glue();
    void repair_tray();
    void repair_stylus();
    void scraper(Vec2 tip);
    void player_foreground();
    void player_record(float lift);
    void tonearm();
    void speed_scale();
    void record_sleeves();
    void repair_clip();
    void box_picture();
    void file_foreground();
    void pickup_tag();
    void groove_line(std::span<const Vec2> points, Color color, float width);
    // The memory's parts (rain_art_memory.cpp).
    void route_walk();
    void door_encounter(float crossing);
    void visitor_arm(const MemoryShapes::Pose& pose);
    void band(Vec2 from, Vec2 to, float width_from, float width_to, Color color);
    // The object views' foregrounds and their parts.
    void parcel_foreground(); // rain_art_counter.cpp
    void parcel_contents();
    void parcel_cord(int step);
    void slack_cord();
    void note_card();
    void photo_foreground();
    void letter_foreground();
    void box_foreground(); // rain_art_box.cpp
    void box_body(int shown, float squeeze);
    void box_drawer(float d);
    void knock_dashes();
    void cabinet_foreground();
    void brass_key(Vec2 from, Vec2 to);
    void shelf_foreground(); // rain_art_shelf.cpp
    void shelf_chain();
    void bell_foreground(); // rain_art_bell.cpp

    Canvas* canvas_ = nullptr;
    const RainChapter* pass_ = nullptr;
    bool art_pushed_ = false;
    std::size_t captions_used_ = 0; // entries of pixel_captions written by this pass
    bool spine_covered_ = false;    // the shelf's book being drawn has another in front of its character
    // A paper fold's texture coordinates, kept so a fold allocates nothing.
    std::array<Vec2, 16> fold_uvs_{};
};

} // namespace qm
