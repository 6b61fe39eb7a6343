// The chapter painter's frame: clock, pictures, caption queue, art transform, the
// mirror-extended fill, the shared primitives and the order of the draw pass.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/mirror_fill.h"
#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "services/game_data.h"
#include "ui/game_host.h"
#include "services/preferences.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qm {
namespace {

constexpr Vec2 DESIGN_SIZE{1280, 720};
constexpr Color PANEL_BORDER{1.0f, 0.9f, 0.7f, 0.16f};
constexpr Color DISC_BODY = Color::hex("#101a20");
constexpr Color DISC_GROOVE = Color::hex("#23596c");
constexpr Color DISC_SHINE{0.86f, 0.93f, 0.95f, 0.22f};
constexpr Color FOLD_OUTLINE = Color::hex("#816f52");
constexpr Color SLEEVE_TINT = Color::hex("#9ca58e");
constexpr Color SEAL_BUTTON = Color::hex("#6b4630");
constexpr Color STAFF_BAND = Color::hex("#2a2620");
constexpr Vec2 BELL_FRAME_POS{-32, -72}; // the hanging point's offset inside the 64×176 frame
constexpr Vec2 BELL_FRAME_SIZE{64, 176};
constexpr float BELL_SWING_RAD = 0.03f;
constexpr float BELL_SWING_RATE = 3.0f;
constexpr Vec2 HEADING_FROM{87, 158}, HEADING_TO{1193, 158};

Color black(float alpha) { return Color(0, 0, 0, alpha); }

} // namespace

RainArt::RainArt()
{
    set_mouse_filter(MouseFilter::Ignore);
    set_size(DESIGN_SIZE);
    load_pictures();
}

// A texture that is missing becomes an empty ArtPicture, which the drawing helpers skip or replace
// with a flat colour, so nothing here has to fail.
void RainArt::load_pictures()
{
    auto picture = [](const char* file) {
        return ArtPicture::of(GameData::texture(std::string("assets/art/native/") + file));
    };
    ROOM = picture("room.png");
    MEMORY = picture("memory.png");
    BENCH = picture("bench.png");
    PHOTO = picture("archive-photo.png");
    BODY = picture("door-body.png");
    TIMBER = picture("door-timber.png");
    WRAP = picture("parcel-paper.png");
    BELL_FREE = picture("bell-free.png");
    BELL_TIED = picture("bell-tied.png");
    LEDGER_STAND = picture("ledger-stand.png");
    // Shares the texture of MEMORY and shows only its top-left 640 × 360 pixels, less if the
    // texture is smaller. MEMORY must be loaded first.
    memory_scene = ArtPicture::of(MEMORY.texture, Rect2(0, 0, 640, 360));
}

void RainArt::notification(Notification what)
{
    if (what == Notification::EnterTree) {
        set_size(DESIGN_SIZE);
        set_mouse_filter(MouseFilter::Ignore);
    }
}

// Inside process and draw this is the pointer fetched at their start, so one pass reads one
// chapter throughout; between passes it asks the holder again.
const RainChapter* RainArt::reader() const { return pass_ ? pass_ : chapter.get(); }

Rect2 RainArt::visible_bounds() const
{
    if (const RainChapter* c = reader())
        return c->host.content_bounds;
    // With no chapter to ask, the plain design rectangle stands in.
    return Rect2(Vec2(), DESIGN_SIZE);
}

bool RainArt::reduced_motion() const
{
    const RainChapter* c = reader();
    // Without a chapter or without preferences the answer is false, so motion runs.
    return c && c->host.preferences && c->host.preferences->reduced_motion;
}

void RainArt::process(double dt)
{
    // Set before reduced_motion, which reads through it, and cleared at the end so that no raw
    // pointer is kept between frames.
    pass_ = chapter.get();
    // Reduced motion stops only this clock, which the bell's swing reads; the pulse below still
    // fades to zero.
    if (!reduced_motion())
        time += dt;
    pulse = std::max(0.0, pulse - PULSE_DECAY_PER_S * dt);
    pass_ = nullptr;
}

// ---- captions and transform --------------------------------------------------------------

void RainArt::text(Vec2 at, std::string_view value, int font_size, Color color)
{
    // The queue's entries are written over in place from pass to pass, so a view whose
    // words stay the same allocates nothing for them.
    if (captions_used_ < pixel_captions.size()) {
        PixelCaption& entry = pixel_captions[captions_used_];
        // The position is stored already transformed, so a later change of transform does not move
        // a queued caption. The font size is kept as given and does not follow the scale.
        entry.at = caption_transform.apply(at);
        entry.value.assign(value);
        entry.font_size = font_size;
        entry.color = color;
    } else {
        pixel_captions.push_back(PixelCaption{caption_transform.apply(at), std::string(value), font_size, color});
    }
    // Counts the entries of this pass, not the queue's length: entries beyond it are left from an
    // earlier pass until draw trims them.
    ++captions_used_;
}

void RainArt::set_art_transform(Vec2 at, float angle, Vec2 factor)
{
    // A point is scaled first, then turned, then moved, so `at` is where the drawing's own origin
    // lands, unaffected by the factor.
    Transform2D t = Transform2D::translation(at) * Transform2D::rotation(angle) * Transform2D::scaling(factor);
    // Neutral arguments get the exact identity, so the comparison further down cannot be upset by
    // rounding and a reset pushes nothing.
    if (at == Vec2() && angle == 0.0f && factor == Vec2(1, 1))
        t = Transform2D::identity();
    // Kept up to date even without a canvas, since text places its captions by it.
    caption_transform = t;
    if (!canvas_)
        return;
    // The previous transform comes off before a new one goes on. Calls therefore replace each
    // other and never nest, and at most one transform of this class is on the canvas at a time.
    if (art_pushed_) {
        canvas_->pop_transform();
        art_pushed_ = false;
    }
    if (t != Transform2D::identity()) {
        canvas_->push_transform(t);
        art_pushed_ = true;
    }
}

void RainArt::scene_texture(const ArtPicture& picture, Rect2 rect)
{
    if (!canvas_ || picture.is_empty())
        return;
    // A fixed array on the stack holds the at most nine cells, so filling the scene each frame
    // allocates nothing for them.
    std::array<MirrorCell, 9> grid;
    int count = MirrorFill::cells(visible_bounds().grown(COVER_MARGIN), rect, picture.pixel_size(), grid);
    for (int i = 0; i < count; ++i) {
        const MirrorCell& c = grid[static_cast<std::size_t>(i)];
        // The origin goes to the cell's centre and the cell is drawn around it, so a factor of −1
        // mirrors it in place instead of throwing it to the other side of the screen.
        set_art_transform(c.cell.center(), 0.0f, Vec2(c.flip_h ? -1.0f : 1.0f, c.flip_v ? -1.0f : 1.0f));
        TextureDraw how;
        // The cell's source counts from the picture's region; adding the region's position turns
        // it into texture pixels.
        how.source = Rect2(picture.region.position + c.source.position, c.source.size);
        canvas_->draw_texture(picture.texture, Rect2(c.cell.size * -0.5f, c.cell.size), how);
        set_art_transform(Vec2());
    }
}

// ---- drawing helpers -----------------------------------------------------------------------

void RainArt::line(Vec2 from, Vec2 to, Color color, float width)
{
    // The canvas is set only while draw runs; at other times this and the other helpers do
    // nothing.
    if (canvas_)
        canvas_->draw_line(from, to, color, width, false);
}

void RainArt::draw_picture(const ArtPicture& picture, Rect2 rect, Color modulate)
{
    if (!canvas_ || picture.is_empty())
        return;
    TextureDraw how;
    how.source = picture.region;
    how.modulate = modulate;
    canvas_->draw_texture(picture.texture, rect, how);
}

void RainArt::fill_cover(Color color)
{
    if (canvas_)
        canvas_->draw_rect(visible_bounds().grown(COVER_MARGIN), color);
}

// ---- primitives ------------------------------------------------------------------------------

void RainArt::poly(std::span<const Vec2> points, Color color)
{
    if (canvas_)
        canvas_->draw_polygon(points, color);
}

void RainArt::panel(Rect2 r, Color color)
{
    if (!canvas_)
        return;
    canvas_->draw_rect(r, color);
    canvas_->draw_rect_outline(r, PANEL_BORDER, 1.0f, 0.0f, false);
}

void RainArt::disc(Vec2 c, float r, Color label_color)
{
    if (!canvas_ || r <= 0)
        return;
    canvas_->draw_circle(c + Vec2(5, 8), r, black(0.35f));
    canvas_->draw_circle(c, r, DISC_BODY);
    // Grooves run every 8 units from 16 and stop 4 short of the rim: a radius of 40 gets 16, 24
    // and 32.
    for (float ring = 16; ring < r - 4; ring += 8)
        canvas_->draw_circle_outline(c, ring, DISC_GROOVE, 4.0f, false);
    canvas_->draw_arc(c, 0.85f * r, -2.7f, -1.9f, 10, DISC_SHINE, 3.0f, false);
    // Drawn after the grooves because it covers the inner ones: at radius 100 the label reaches 26
    // and hides those at 16 and 24.
    canvas_->draw_circle(c, 0.26f * r, label_color);
    canvas_->draw_circle(c, 3.5f, INK);
}

int RainArt::wood_knot_count(Vec2 size)
{
    // Knots fall inside a 6-unit inset on the left and 4 at the top; a board with no room
    // for that inset has none (the positions would come from fmod by zero or less).
    if (size.x <= 12 || size.y <= 8)
        return 0;
    // One knot for every 280 square units, rounded down: a board of 140 × 20 gets 10.
    return static_cast<int>(std::floor(size.x * size.y / 280.0f));
}

Vec2 RainArt::wood_knot(Vec2 size, int i, float& length)
{
    // The places depend only on the index and the size, so the knots do not flicker between
    // frames. Needs a width above 12 and a height above 8, which wood_knot_count ensures. On a
    // board of 100 × 20, knot 1 lies at (66, 4) and is 5 long.
    float x = std::fmod(47.0f * i + 13.0f, size.x - 12.0f) + 6.0f;
    float y = std::fmod(29.0f * i + 7.0f, size.y - 8.0f) + 4.0f;
    // Cuts the knot so that it ends at least 3 units before the right edge.
    length = std::min(4.0f + static_cast<float>(i % 19), size.x - x - 3.0f);
    return Vec2(x, y);
}

void RainArt::wood(Rect2 r, Color color)
{
    if (!canvas_ || !r.has_area())
        return;
    // The shadow goes first, so the board covers all of it but the offset strip to the right and
    // below.
    canvas_->draw_rect(Rect2(r.position + Vec2(7, 10), r.size), black(0.22f));
    panel(r, color);
    line(Vec2(r.left(), r.top() + 2), Vec2(r.right(), r.top() + 2), color.lightened(0.18f), 4.0f);
    line(Vec2(r.right() - 2, r.top()), Vec2(r.right() - 2, r.bottom()), color.darkened(0.3f), 4.0f);
    Color grain = color.darkened(0.22f).with_alpha(0.35f);
    // The grain is inset by 5 on each side; on a board of 10 or less its lines would have no
    // length or run backwards.
    if (r.w() > 10) {
        // The slant comes from the line's offset within the board, so the grain looks the same
        // wherever the board is placed.
        for (float y = 2; y < r.h(); y += 9)
            line(Vec2(r.left() + 5, r.top() + y), Vec2(r.right() - 5, r.top() + y + 2.0f * std::sin(y)), grain, 1.0f);
    }
    Color light = color.lightened(0.2f), dark = color.darkened(0.28f);
    int knots = wood_knot_count(r.size);
    for (int i = 0; i < knots; ++i) {
        float length = 0;
        Vec2 at = r.position + wood_knot(r.size, i, length);
        if (length <= 0)
            continue;
        line(at, at + Vec2(length, 0), i % 3 == 0 ? light : dark, 2.0f);
    }
}

void RainArt::bell(Vec2 c, float scale_value, bool untied)
{
    if (!canvas_)
        return;
    float swing = 0.0f;
    // Swings up to 0.03 radians either way, and only for an untied bell while a recording plays.
    // Under reduced motion the clock stands still, so the bell holds one angle.
    if (untied && pass_ && pass_->listening)
        swing = static_cast<float>(std::sin(BELL_SWING_RATE * time)) * BELL_SWING_RAD;
    // The origin is the hanging point, and the frame is offset around it, so the bell turns and
    // scales about the point it hangs from.
    set_art_transform(c, swing, Vec2(scale_value, scale_value));
    draw_picture(untied ? BELL_FREE : BELL_TIED, Rect2(BELL_FRAME_POS, BELL_FRAME_SIZE));
    set_art_transform(Vec2());
}

void RainArt::photo(Rect2 r)
{
    if (!canvas_)
        return;
    canvas_->draw_rect(Rect2(r.position + Vec2(7, 9), r.size), black(0.28f));
    panel(r, PAPER);
    // The back is bare paper: shadow and panel are drawn by now, while the picture and the marks
    // belong to the front.
    if (mode == "photo" && pass_ && pass_->photo_back)
        return;
    // The border of 12 on each side can use up a narrow rectangle, such as a photo seen nearly
    // edge-on in its flip; then only the paper shows.
    Rect2 inner = r.grown(-12.0f);
    if (inner.has_area())
        draw_picture(PHOTO, inner);
    // Four short marks where the photo was once pinned along the top of its paper.
    Color mark = PAPER.darkened(0.35f);
    for (int k = 0; k < 4; ++k) {
        // Spreads the marks evenly from 14 units inside the left edge to 14 inside the right one,
        // at thirds of the distance between.
        float x = r.left() + 14.0f + (r.w() - 28.0f) * static_cast<float>(k) / 3.0f;
        line(Vec2(x - 3, r.top() + 5), Vec2(x + 3, r.top() + 5), mark, 2.0f);
    }
}

Vec2 RainArt::paper_uv(Vec2 p)
{
    // Points outside the paper give values below 0 or above 1. They are not clamped here, because
    // paper_fold needs them for the mirrored part of a flap.
    return Vec2((p.x - PAPER_RECT.left()) / PAPER_RECT.w(), (p.y - PAPER_RECT.top()) / PAPER_RECT.h());
}

void RainArt::paper_fold(std::span<const Vec2> points, float shade)
{
    if (!canvas_ || points.size() < 3)
        return;
    float s = std::clamp(shade, 0.0f, 1.0f);
    Color tint[1] = {Color(s, s, s, 1.0f)};
    const Texture* tex = WRAP.texture.get();
    // A flap lifted past the paper's edge shows the paper's mirror image there (the map
    // stays linear), which only the whole texture can give: a picture that is a region of
    // a larger texture keeps its coordinates inside the region instead.
    const bool whole = tex && !tex->is_empty() && WRAP.region.position == Vec2() &&
                       WRAP.region.size == Vec2(static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    // Falls back to flat, shaded paper without a picture, or when there are more points than the
    // fixed coordinate buffer holds. Past this test the texture is known to exist and the writes
    // below stay inside the buffer.
    if (WRAP.is_empty() || points.size() > fold_uvs_.size()) {
        canvas_->draw_polygon(points, Color(PAPER.r * s, PAPER.g * s, PAPER.b * s, 1.0f));
    } else {
        const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
        for (std::size_t i = 0; i < points.size(); ++i) {
            Vec2 uv = paper_uv(points[i]);
            if (!whole)
                uv = Vec2(std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f));
            // Goes from a share of the paper to a share of the whole texture: with a region
            // starting at 100, 200 wide, in a texture 400 wide, 0.5 becomes (100 + 100) / 400 =
            // 0.5 and 1 becomes 0.75.
            fold_uvs_[i] = Vec2((WRAP.region.left() + uv.x * WRAP.region.w()) / tw,
                                (WRAP.region.top() + uv.y * WRAP.region.h()) / th);
        }
        canvas_->draw_polygon(points, std::span<const Color>(tint, 1),
                              std::span<const Vec2>(fold_uvs_.data(), points.size()), WRAP.texture,
                              whole ? TextureWrap::MirroredRepeat : TextureWrap::Clamp);
    }
    canvas_->draw_polyline(points, FOLD_OUTLINE, 2.0f, false, true);
}

void RainArt::paper_surface(Rect2 r, Color tint)
{
    if (!canvas_ || !r.has_area())
        return;
    canvas_->draw_rect(Rect2(r.position + Vec2(5, 7), r.size), black(0.24f));
    // Without the picture, the paper colour takes the same tint, so the surface keeps its place
    // and tone.
    if (WRAP.is_empty())
        canvas_->draw_rect(r, PAPER * tint);
    else
        draw_picture(WRAP, r, tint);
    line(Vec2(r.left(), r.top() + 1), Vec2(r.right(), r.top() + 1), Color(1, 1, 1, 0.22f), 2.0f);
    line(Vec2(r.left(), r.bottom() - 1), Vec2(r.right(), r.bottom() - 1), black(0.25f), 2.0f);
}

void RainArt::sleeve(Rect2 r, bool closed)
{
    if (!canvas_ || !r.has_area())
        return;
    if (WRAP.is_empty())
        canvas_->draw_rect(r, SLEEVE_TINT);
    else
        draw_picture(WRAP, r, SLEEVE_TINT);
    // The flap is a triangle across the top edge with its tip 25 units down the middle.
    Vec2 flap[3] = {r.position, Vec2(r.right(), r.top()), Vec2(r.center().x, r.top() + 25)};
    poly(flap, SLEEVE_TINT.darkened(0.42f));
    Color seam = SLEEVE_TINT.darkened(0.3f);
    line(Vec2(r.left() + 6, r.top() + 4), Vec2(r.left() + 6, r.bottom() - 4), seam, 2.0f);
    line(Vec2(r.right() - 6, r.top() + 4), Vec2(r.right() - 6, r.bottom() - 4), seam, 2.0f);
    if (!closed)
        return;
    line(Vec2(r.left() + 4, r.top() + 30), Vec2(r.right() - 4, r.top() + 30), seam.darkened(0.2f), 2.0f);
    Rect2 seal(r.center() - Vec2(20, 12), Vec2(40, 24));
    panel(seal, PAPER);
    canvas_->draw_circle(seal.center(), 4.0f, SEAL_BUTTON);
}

void RainArt::staff(Rect2 r)
{
    if (!canvas_ || !r.has_area())
        return;
    panel(r, PAPER);
    constexpr float FIRST_LINE = 28, LINE_GAP = 14, END_READABLE = 90;
    // Six lines, 14 apart: the first 28 below the top of the sheet, the last 98 below it.
    const float top_line = r.top() + FIRST_LINE, bottom_line = top_line + 5 * LINE_GAP;
    for (int k = 0; k < 6; ++k) {
        float y = top_line + LINE_GAP * static_cast<float>(k);
        line(Vec2(r.left() + 10, y), Vec2(r.right() - 10, y), INK.with_alpha(0.7f), 2.0f);
    }
    // The left end: a clef ring and a rule on the top line.
    canvas_->draw_circle_outline(Vec2(r.left() + 24, top_line + 2 * LINE_GAP), 9.0f, INK, 3.0f, false);
    line(Vec2(r.left() + 24, top_line + 2 * LINE_GAP - 9), Vec2(r.left() + 24, top_line), INK, 3.0f);
    line(Vec2(r.left() + 44, top_line), Vec2(r.left() + 76, top_line), INK, 5.0f);
    // The right end: a rule and an arrow head on the bottom line.
    line(Vec2(r.right() - 76, bottom_line), Vec2(r.right() - 34, bottom_line), INK, 5.0f);
    Vec2 head[3] = {Vec2(r.right() - 36, bottom_line - 8), Vec2(r.right() - 20, bottom_line),
                    Vec2(r.right() - 36, bottom_line + 8)};
    poly(head, INK);
    // The worn middle: a dark band with ragged ends over all but the two readable ends.
    float left = r.left() + END_READABLE, right = r.right() - END_READABLE;
    // A sheet 180 wide or less is all readable ends, so there is no middle to cover.
    if (right <= left)
        return;
    float band_top = r.top() + 8, band_bottom = r.bottom() - 8;
    constexpr int TEETH = 8;
    // Nine points for each side, 18 in all, which the two loops below fill exactly.
    std::array<Vec2, 2 * (TEETH + 1)> band;
    std::size_t n = 0;
    for (int k = 0; k <= TEETH; ++k) {
        float y = band_top + (band_bottom - band_top) * static_cast<float>(k) / TEETH;
        band[n++] = Vec2(left + (k % 2 ? 7.0f : 0.0f), y);
    }
    // Goes back up the right side after going down the left, so the points form one outline that
    // does not cross itself. Here the even points are drawn in by 6, while on the left the odd
    // ones are moved in by 7.
    for (int k = TEETH; k >= 0; --k) {
        float y = band_top + (band_bottom - band_top) * static_cast<float>(k) / TEETH;
        band[n++] = Vec2(right - (k % 2 ? 0.0f : 6.0f), y);
    }
    poly(band, STAFF_BAND.with_alpha(0.94f));
}

// ---- the draw pass -------------------------------------------------------------------------------

void RainArt::paint_room() { room(); }

void RainArt::paint_memory() { memory(); }

void RainArt::paint_foreground()
{
    // A mode not named here gets no foreground: draw still gives it the backdrop and the heading
    // line.
    if (mode == "repair")
        repair_foreground();
    else if (mode == "player")
        player_foreground();
    else if (mode == "file" || mode == "ending")
        file_foreground();
    else if (mode == "parcel")
        parcel_foreground();
    else if (mode == "photo")
        photo_foreground();
    else if (mode == "letter" || mode == "ledger")
        letter_foreground();
    else if (mode == "box")
        box_foreground();
    else if (mode == "cabinet")
        cabinet_foreground();
    else if (mode == "shelf")
        shelf_foreground();
    else if (mode == "bell")
        bell_foreground();
}

void RainArt::paint_backdrop() { backdrop(); }

void RainArt::draw(Canvas& canvas)
{
    // Starts the queue over without freeing it, so text can reuse the entries. This has to come
    // before anything that queues a caption.
    captions_used_ = 0;
    caption_transform = Transform2D::identity();
    pass_ = chapter.get();
    if (!pass_) {
        // With no chapter nothing is drawn, and the captions of the last pass are dropped so that
        // they do not linger.
        pixel_captions.clear();
        return;
    }
    canvas_ = &canvas;
    // Nothing has been pushed on this canvas yet, so the first set_art_transform must not pop.
    art_pushed_ = false;
    // Lays the base colour under the whole visible area first, so parts a view leaves open do not
    // show an earlier frame.
    fill_cover(BASE);
    if (mode == "room") {
        paint_room();
    } else if (mode == "memory") {
        paint_memory();
    } else {
        paint_backdrop();
        paint_foreground();
        line(HEADING_FROM, HEADING_TO, GOLD.faded(0.18f), 4.0f);
    }
    // Takes off a transform a view may have left on. It has to run while the canvas is still set,
    // since without one set_art_transform returns before its pop.
    set_art_transform(Vec2());
    // Drops entries this pass did not write: after five captions last time and three now, the old
    // fourth and fifth go.
    pixel_captions.resize(captions_used_);
    // From here on the helpers do nothing until the next draw, and neither the canvas nor the
    // chapter pointer outlives the pass.
    canvas_ = nullptr;
    pass_ = nullptr;
}

} // namespace qm
