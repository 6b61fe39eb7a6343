// PageArt: the still lifes behind the pages, painted in code. Nothing is random.
#include "screens/world/page_art.h"

#include "engine/core/os.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "services/game_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

// Paints one still life per page, chosen in draw by comparing `kind` with the known page ids. Each
// frame process passes the mouse to step, which advances the clock, the gear angle and the eased
// parallax shift; the const helpers derive positions and sways from those fields, and the painters
// read the helpers. Drawing changes no state, so a picture depends on the fields alone.
// Coordinates are written for a 1280 by 720 page, and shapes are painted back to front.
constexpr float TAU = 2.0f * std::numbers::pi_v<float>;
constexpr Color WARM = Color::hex("#e2c08a");
constexpr Color PAPER = Color::hex("#cfc2a4");
constexpr Color INK = Color::hex("#3b3128");
constexpr Color BRASS = Color::hex("#b8924f");
constexpr Color WOOD = Color::hex("#4a3324");
constexpr Color RED = Color::hex("#a8463a");
constexpr Color DARK_TEAL = Color::hex("#232f31");
constexpr Color LIGHT_TEAL = Color::hex("#34413f");

// A rectangle turned by `angle` about its centre.
void push_turned(Canvas& canvas, Rect2 rect, float angle)
{
    // Read from the right: the centre moves to the origin, the turn happens there, and the centre
    // moves back, so it stays put while the rest swings round it. Callers go on drawing in page
    // coordinates and must pop the transform themselves.
    Vec2 c = rect.center();
    canvas.push_transform(Transform2D::translation(c) * Transform2D::rotation(angle) * Transform2D::translation(-c));
}

// A paper: a turned rectangle with a shadow and faint lines.
void paper(Canvas& canvas, Rect2 rect, float angle, int lines, Color color = PAPER)
{
    push_turned(canvas, rect, angle);
    canvas.draw_rect(Rect2(rect.position + Vec2(6, 8), rect.size), Color(0, 0, 0, 0.28f), 3.0f);
    canvas.draw_rect(rect, color, 3.0f);
    if (lines > 0) {
        // Dividing by lines + 1 leaves an equal gap above the first line and below the last. A
        // sheet 280 high with 7 lines gets a gap of 35.
        float gap = rect.h() / static_cast<float>(lines + 1);
        for (int i = 0; i < lines; ++i) {
            float y = rect.top() + gap * static_cast<float>(i + 1);
            // The term (i * 3) % 4 runs 0, 3, 2, 1 and repeats, so line ends look ragged yet are
            // the same in every frame. On a sheet 300 wide the lengths are 170, 215, 200 and 185.
            // The 40 taken off leaves a margin of at least 20 on both sides.
            float w = rect.w() * (0.7f + 0.05f * static_cast<float>((i * 3) % 4)) - 40;
            canvas.draw_line(Vec2(rect.left() + 20, y), Vec2(rect.left() + 20 + w, y), INK.with_alpha(0.16f), 1.5f,
                             true);
        }
    }
    canvas.pop_transform();
}

// Builds the outline from 2 * teeth sectors, alternately at the full radius and at 0.84 of it.
// Each sector adds two points at the same radius, half a sector apart, which gives flat tooth tops
// and valleys joined by slopes. With 16 teeth that makes 64 points. The hub is a darker disc laid
// over the polygon, not a hole.
void gear(Canvas& canvas, Vec2 centre, float radius, int teeth, float angle, Color color)
{
    std::vector<Vec2> outline;
    for (int i = 0; i < teeth * 2; ++i) {
        float a = angle + TAU * static_cast<float>(i) / static_cast<float>(teeth * 2);
        float r = i % 2 == 0 ? radius : radius * 0.84f;
        outline.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
        float a2 = angle + TAU * (static_cast<float>(i) + 0.5f) / static_cast<float>(teeth * 2);
        outline.push_back(centre + Vec2(std::cos(a2), std::sin(a2)) * r);
    }
    canvas.draw_polygon(outline, color);
    canvas.draw_circle(centre, radius * 0.3f, color.darkened(0.4f));
}

// Draws whole concentric circles; they look like arcs where the page's edge cuts them. The call in
// draw gives radii 40, 74 and so on up to 210 around (1150, 85), so those from 108 up cross the
// top edge.
void corner_arcs(Canvas& canvas, Vec2 centre, int count, float first, float step, float alpha)
{
    for (int i = 0; i < count; ++i)
        canvas.draw_circle_outline(centre, first + step * static_cast<float>(i), WARM.with_alpha(alpha), 1.0f, true);
}

void beams(Canvas& canvas, float sway)
{
    for (int i = 0; i < 4; ++i) {
        // Beams start 290 apart and widen from 40 units at the top to 160 at the bottom. A beam's
        // foot ends at x + 110 and the next one's begins at x + 240, so they never overlap. The
        // sway moves all four together.
        float x = 210.0f + 290.0f * static_cast<float>(i) + sway;
        std::vector<Vec2> beam = {{x, 0}, {x + 40, 0}, {x + 110, 720}, {x - 50, 720}};
        canvas.draw_polygon(beam, WARM.with_alpha(0.03f));
    }
}

} // namespace

PageArt::PageArt()
{
    set_name("PageArt");
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Ignore);
}

// Scales the mouse's offset from the page centre to -1..1 on each axis, so a pointer outside the
// page shifts the picture no further than its edge would. A mouse at (960, 180) gives (0.5, -0.5)
// and a target of (1.5, -1).
Vec2 PageArt::parallax_target(Vec2 mouse, bool reduced)
{
    if (reduced || Os::has_feature("mobile"))
        return Vec2();
    Vec2 d(std::clamp((mouse.x - 640) / 640, -1.0f, 1.0f), std::clamp((mouse.y - 360) / 360, -1.0f, 1.0f));
    return Vec2(d.x * 3, d.y * 2);
}

void PageArt::step(double dt, Vec2 mouse)
{
    if (!reduced_motion) {
        clock += static_cast<float>(dt);
        // The gears turn at a rate that grows with the core, so their angle is the sum of
        // that rate over the frames (a product with the clock would jump as the core drops in).
        gear_turn += GEAR_RATE * std::clamp(core_progress, 0.0f, 1.0f) * static_cast<float>(dt);
    }
    // The exponential makes the easing independent of the frame rate: two steps of half the length
    // close the same share of the gap as one whole step. At dt 0.1 that share is about 0.45, and
    // it stays below 1 for large steps, so the shift cannot overshoot. This runs under reduced
    // motion too, where the target is zero, so the picture glides back instead of jumping.
    float k = static_cast<float>(1.0 - std::exp(-static_cast<double>(POINTER_EASE_PER_S) * dt));
    pointer = Vec2::lerp(pointer, parallax_target(mouse, reduced_motion), k);
}

void PageArt::process(double dt)
{
    // Outside a tree there is no pointer to ask, so the page centre stands in and the parallax
    // target is zero.
    Vec2 mouse = tree() ? to_local(tree()->pointer_position()) : Vec2(640, 360);
    step(dt, mouse);
}

Rect2 PageArt::journal_card(int index)
{
    // Cards fill rows of three, left to right. Index 4 is column 1 of row 1, at (467, 346). The
    // pitch of 350 by 172 leaves gaps of 16 and 21 between cards. Three rows end at y 669, and a
    // fourth would run past the page's 720. The index must not be negative.
    return Rect2(117.0f + 350.0f * static_cast<float>(index % 3), 174.0f + 172.0f * static_cast<float>(index / 3), 334,
                 151);
}

std::optional<std::pair<int, int>> PageArt::journal_link() const
{
    if (chosen.size() != 2)
        return std::nullopt;
    // Returns -1 for an id that has no card, which lets the caller reject a stale choice. If an id
    // occurs twice in `keys`, the first card counts.
    auto index_of = [this](const std::string& id) {
        auto it = std::find(keys.begin(), keys.end(), id);
        return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
    };
    int first = index_of(chosen[0]), second = index_of(chosen[1]);
    if (first < 0 || second < 0)
        return std::nullopt;
    return std::make_pair(first, second);
}

float PageArt::link_fraction() const
{
    // One trip along the link takes 1 / 0.22, about 4.5 seconds; at clock 5 the fraction is 0.1.
    // fmod keeps the sign of its first argument, so a negative clock needs the extra 1 to stay
    // within the range.
    float f = std::fmod(0.22f * clock, 1.0f);
    return f < 0 ? f + 1 : f;
}

float PageArt::archive_record_x() const
{
    // Clamping here and in paint_archive_record keeps the record and the sleeve's front in step
    // even if the progress runs outside 0 to 1. Halfway, the record's centre is at 444.5.
    float p = std::clamp(file_progress, 0.0f, 1.0f);
    return 494.0f + (395.0f - 494.0f) * p;
}

// The empty result for an empty name tells paint_archive_record to leave out both the text and its
// underline.
std::string PageArt::archive_label() const { return note_name.empty() ? std::string() : "01 / " + note_name; }

float PageArt::gear_angle() const { return gear_turn; }

// Swings 12 units to either side, with a full cycle of about 52 seconds. It follows the clock, so
// it holds still under reduced motion.
float PageArt::beam_sway() const { return 12.0f * std::sin(0.12f * clock); }

float PageArt::highlight_sway() const { return 0.05f * std::sin(0.15f * clock); }

void PageArt::paint_record(Canvas& canvas, Vec2 centre, float radius, Color label) const
{
    canvas.draw_circle(centre + Vec2(6, 9), radius, Color(0, 0, 0, 0.32f));
    canvas.draw_circle(centre, radius, Color::hex("#0f1112"));
    // Rings sit 4 units apart and stop above 0.3 of the radius, just outside the label at 0.28. A
    // record of radius 100 gets 17 rings, from 96 down to 32.
    for (float r = radius - 4; r > radius * 0.3f; r -= 4)
        canvas.draw_circle_outline(centre, r, Color(1, 1, 1, 0.045f), 1.0f, true);
    // Two glints lie half a turn apart, the second shorter and fainter, and both take the same
    // small sway. The disc itself is not turned, so a record seems to catch moving light, not to
    // spin.
    float a = -2.3f + highlight_sway();
    canvas.draw_arc(centre, radius * 0.78f, a, a + 0.7f, 12, Color(1, 1, 1, 0.16f), 3.0f, true);
    canvas.draw_arc(centre, radius * 0.78f, a + std::numbers::pi_v<float>, a + std::numbers::pi_v<float> + 0.5f, 10,
                    Color(1, 1, 1, 0.08f), 2.0f, true);
    canvas.draw_circle(centre, radius * 0.28f, label);
    canvas.draw_circle(centre, std::max(2.0f, radius * 0.035f), Color::hex("#0a0b0c"));
}

void PageArt::paint_photo_card(Canvas& canvas, Rect2 card, float angle) const
{
    push_turned(canvas, card, angle);
    canvas.draw_rect(Rect2(card.position + Vec2(7, 10), card.size), Color(0, 0, 0, 0.3f), 2.0f);
    canvas.draw_rect(card, Color::hex("#e2d8c0"), 2.0f);
    // The frame is 3.5% of the card's width on three sides and 20% of its height at the bottom,
    // where the caption goes. For the card of 584 by 333 that is about 20 and 67 units. Being
    // proportional, the same code serves the smaller card on the ending page.
    float side = card.w() * 0.035f, margin = card.h() * 0.2f;
    Rect2 picture(card.left() + side, card.top() + side, card.w() - 2 * side, card.h() - side - margin);
    TextureDraw how;
    how.modulate = Color(0.92f, 0.86f, 0.74f, 1.0f);
    canvas.draw_texture(GameData::texture(MEMORY_PICTURE), picture, how);
    // The caption scales with the bottom margin but never drops below 12: about 28 on the large
    // photo and 13.6 on the small one.
    float size = std::max(12.0f, margin * 0.42f);
    Vec2 at(picture.left() + 8, picture.bottom() + margin * 0.55f);
    if (auto font = GameData::ui_font())
        canvas.draw_text(*font, size, at, "M，J", INK.with_alpha(0.8f));
    canvas.draw_line(at + Vec2(0, 6), at + Vec2(size * 3.2f, 7), Color::hex("#6d655a").with_alpha(0.6f), 1.2f, true);
    canvas.pop_transform();
}

void PageArt::paint_musicbox(Canvas& canvas) const
{
    // The whole box moves with the parallax, so everything up to the matching pop is placed
    // relative to the shift.
    canvas.push_transform(Transform2D::translation(pointer));
    // Lid, open behind the box.
    std::vector<Vec2> lid = {{250, 150}, {820, 150}, {860, 250}, {210, 250}};
    canvas.draw_polygon(lid, WOOD.lightened(0.08f));
    canvas.draw_polyline(lid, WARM.with_alpha(0.3f), 1.5f, true, true);
    if (auto font = GameData::ui_font())
        canvas.draw_text(*font, 30, Vec2(488, 212), "M  /  J", BRASS.with_alpha(0.85f));
    // Box and dark interior.
    canvas.draw_rect(Rect2(206, 252, 660, 300), Color(0, 0, 0, 0.3f), 6.0f);
    // The box's top edge at 246 covers the lid's lower edge at 250, which makes the lid seem to
    // rise from behind it.
    canvas.draw_rect(Rect2(200, 246, 660, 300), WOOD, 6.0f);
    canvas.draw_rect(Rect2(226, 270, 608, 252), Color::hex("#1a1411"), 4.0f);
    canvas.draw_rect(Rect2(240, 284, 580, 224), Color::hex("#6f6450"), 3.0f); // plate
    // The large and the small gear turn at the same rate, in opposite directions.
    float turned = gear_angle();
    // The centres are 106 units apart and the radii add up to 108, so the tips of the two gears
    // reach into each other's valleys. Moving one centre or changing a radius undoes that fit.
    gear(canvas, Vec2(356, 396), 70, 16, turned, BRASS.darkened(0.1f));
    gear(canvas, Vec2(446, 452), 38, 10, -turned, BRASS.darkened(0.25f));
    // The core socket and its four screws.
    const Vec2 socket(498, 362);
    canvas.draw_circle(socket, 44, Color::hex("#2a241d"));
    canvas.draw_circle_outline(socket, 44, BRASS.with_alpha(0.6f), 2.0f, true);
    for (int i = 0; i < 4; ++i) {
        // Starts at about an eighth of a turn and steps by a quarter, so the screws sit on the
        // diagonals. At distance 56 they lie outside the socket's radius of 44.
        float a = 0.785f + 1.5708f * static_cast<float>(i);
        canvas.draw_circle(socket + Vec2(std::cos(a), std::sin(a)) * 56, 4, Color::hex("#8a8578"));
    }
    float p = std::clamp(core_progress, 0.0f, 1.0f);
    // At zero progress the socket stays empty, and step adds nothing to the gear angle either, so
    // the other gears stand still.
    if (p > 0) {
        canvas.draw_circle(socket + Vec2(4, 6), 40, Color(0, 0, 0, 0.3f * p));
        // The core comes down from 112 units above the socket: at progress 0.5 it is 56 above, at
        // 1 it sits in the centre. Its shadow stays at the socket and darkens as the core nears.
        Vec2 core = socket + Vec2(0, -112.0f * (1 - p));
        gear(canvas, core, 40, 12, turned, Color::hex("#d2ad66"));
        gear(canvas, Vec2(560, 420), 22, 8, -turned, BRASS);
    }
    // The comb.
    canvas.draw_rect(Rect2(620, 320, 170, 22), Color::hex("#9c9a90"), 2.0f);
    for (int i = 0; i < 15; ++i) {
        float x = 626.0f + static_cast<float>(i) * 11.0f;
        // The comb's teeth vary in a fixed pattern, as (i * 7) % 5 runs 0, 2, 4, 1, 3, while the
        // last term shortens them towards the right. The first three are 60, 70.5 and 81 long, and
        // the longest ends at y 423, well inside the plate.
        float len = 60.0f + static_cast<float>((i * 7) % 5) * 6.0f - static_cast<float>(i) * 1.5f;
        canvas.draw_rect(Rect2(x, 342, 6, len), Color::hex("#b9b7ac"));
    }
    canvas.pop_transform();
}

void PageArt::paint_needles(Canvas& canvas) const
{
    // The case stands still: it takes no part in the parallax.
    Rect2 box(300, 230, 680, 290);
    canvas.draw_rect(Rect2(box.position + Vec2(7, 10), box.size), Color(0, 0, 0, 0.3f), 8.0f);
    canvas.draw_rect(box, WOOD, 8.0f);
    Rect2 left(330, 262, 300, 226), right(650, 262, 300, 226);
    canvas.draw_rect(left, Color::hex("#5a2f2a"), 4.0f);
    canvas.draw_rect(right, Color::hex("#5a2f2a"), 4.0f);
    // A thick needle on the left, a fine one on the right.
    canvas.draw_line(Vec2(400, 420), Vec2(560, 330), Color::hex("#c9c6bc"), 7.0f, true);
    canvas.draw_circle(Vec2(560, 330), 8, BRASS);
    canvas.draw_line(Vec2(720, 420), Vec2(880, 330), Color::hex("#e3e1da"), 2.0f, true);
    canvas.draw_circle(Vec2(880, 330), 4, BRASS);
    // The fine needle has already been painted, so a missing one is hidden by a dark panel laid
    // over the whole right half, 4 units larger on each side. The captions come after this so that
    // the right one stays readable on the panel.
    if (!has_fine_needle) {
        canvas.draw_rect(right.grown(4), Color::hex("#1d1512"), 4.0f);
        canvas.draw_rect_outline(right.grown(4), WARM.with_alpha(0.2f), 1.0f, 4.0f, true);
    }
    if (auto font = GameData::ui_font()) {
        canvas.draw_text(*font, 22, Vec2(left.left() + 16, left.bottom() - 16), "粗针", WARM.with_alpha(0.85f));
        canvas.draw_text(*font, 22, Vec2(right.left() + 16, right.bottom() - 16), "细针", WARM.with_alpha(0.85f));
    }
}

void PageArt::paint_archive_record(Canvas& canvas) const
{
    Rect2 sleeve(120, 170, 500, 330);
    float p = std::clamp(file_progress, 0.0f, 1.0f);
    push_turned(canvas, sleeve, -0.02f);
    canvas.draw_rect(Rect2(sleeve.position + Vec2(7, 10), sleeve.size), Color(0, 0, 0, 0.3f), 3.0f);
    canvas.draw_rect(sleeve, Color::hex("#6d5a43"), 3.0f);
    // The turn ends before the record is drawn, because the record moves with the parallax while
    // the sleeve stands still.
    canvas.pop_transform();
    canvas.push_transform(Transform2D::translation(pointer));
    paint_record(canvas, Vec2(archive_record_x(), 335), 144, Color::hex("#b08a4a"));
    canvas.pop_transform();
    // The sleeve's front rises over the record as it goes in.
    push_turned(canvas, sleeve, -0.02f);
    // The front's upper edge climbs from 440 to 325 as the record goes in. The record's centre is
    // at y 335, so at the end a little over half of it is covered.
    float front_top = 440.0f - 115.0f * p;
    canvas.draw_rect(Rect2(sleeve.left(), front_top, sleeve.w(), sleeve.bottom() - front_top), Color::hex("#7d684e"),
                     3.0f);
    canvas.draw_line(Vec2(sleeve.left(), front_top), Vec2(sleeve.right(), front_top), WARM.with_alpha(0.35f), 1.5f,
                     true);
    canvas.pop_transform();
    std::string label = archive_label();
    if (!label.empty()) {
        if (auto font = GameData::ui_font()) {
            canvas.draw_text(*font, 24, Vec2(218, 526), label, PAPER);
            // The underline follows the measured text but keeps a length of at least 60 under a
            // very short label.
            float w = std::max(60.0f, font->measure(label, 24));
            canvas.draw_line(Vec2(218, 536), Vec2(218 + w, 536), PAPER.with_alpha(0.6f), 1.5f, true);
        }
    }
}

void PageArt::paint_journal(Canvas& canvas) const
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        int index = static_cast<int>(i);
        Rect2 card = journal_card(index);
        bool picked = std::find(chosen.begin(), chosen.end(), keys[i]) != chosen.end();
        canvas.draw_rect(Rect2(card.position + Vec2(5, 7), card.size), Color(0, 0, 0, 0.25f), 4.0f);
        canvas.draw_rect(card, picked ? LIGHT_TEAL : DARK_TEAL, 4.0f);
        canvas.draw_circle(Vec2(card.center().x, card.top()), 5, RED);
        Vec2 motif(card.right() - 48, card.bottom() - 40);
        Color mark = WARM.with_alpha(0.35f);
        // The motif follows the card's column, since cards are laid out three to a row: rings, a
        // square or a wave.
        switch (index % 3) {
        case 0:
            for (int r = 0; r < 3; ++r)
                canvas.draw_circle_outline(motif, 7.0f + 6.0f * static_cast<float>(r), mark, 1.5f, true);
            break;
        case 1: canvas.draw_rect_outline(Rect2(motif - Vec2(16, 16), Vec2(32, 32)), mark, 1.5f, 0.0f, true); break;
        default: {
            std::vector<Vec2> wave;
            // Seventeen points 2.5 apart span 40 units centred on the motif, and the phase runs to
            // 12.8 radians, about two full waves.
            for (int k = 0; k <= 16; ++k)
                wave.push_back(
                    motif + Vec2(-20.0f + 2.5f * static_cast<float>(k), 6.0f * std::sin(static_cast<float>(k) * 0.8f)));
            canvas.draw_polyline(wave, mark, 1.5f, true);
        }
        }
    }
    // The link is drawn after all the cards so that it lies on top of them. It runs between the
    // pins at the cards' upper edges, and its dot travels from the first chosen card to the
    // second. If the same id was chosen twice, both ends meet.
    if (auto link = journal_link()) {
        Rect2 a = journal_card(link->first), b = journal_card(link->second);
        Vec2 from(a.center().x, a.top()), to(b.center().x, b.top());
        canvas.draw_line(from, to, RED.with_alpha(0.8f), 2.0f, true);
        canvas.draw_circle(Vec2::lerp(from, to, link_fraction()), 6, WARM);
    }
}

void PageArt::paint_parcel(Canvas& canvas) const
{
    Rect2 box(260, 250, 640, 300);
    push_turned(canvas, box, -0.025f);
    canvas.draw_rect(Rect2(box.position + Vec2(8, 10), box.size), Color(0, 0, 0, 0.3f), 4.0f);
    canvas.draw_rect(box, Color::hex("#6b5338"), 4.0f);
    canvas.draw_rect(box.grown(-18), Color::hex("#2a2119"), 3.0f);
    const Color labels[] = {RED.lightened(0.1f), Color::hex("#6d8190"), Color::hex("#8d8d88"), Color::hex("#7d7d78"),
                            Color::hex("#6e6e6a")};
    // Counts down so that the leftmost record, the one with the red label, is painted last and
    // lies on top. Centres are 95 apart with a radius of 100, so each record covers about half of
    // its right-hand neighbour.
    for (int i = 4; i >= 0; --i) {
        Vec2 c(400.0f + 95.0f * static_cast<float>(i), 360.0f + 10.0f * static_cast<float>(i % 2));
        paint_record(canvas, c, 100, labels[i]);
    }
    canvas.pop_transform();
}

void PageArt::draw(Canvas& canvas)
{
    if (kind == "musicbox") {
        paint_musicbox(canvas);
    } else if (kind == "photo" || kind == "memory_lead") {
        // paint_photo_card knows nothing of the parallax, so its callers push the shift around it.
        // The ending page does the same for its record and photo together.
        canvas.push_transform(Transform2D::translation(pointer));
        paint_photo_card(canvas, Rect2(148, 199, 584, 333), -0.026f);
        canvas.pop_transform();
    } else if (kind == "ledger") {
        Rect2 sheet(171, 192, 927, 368);
        // Asks for no lines, because the ledger's full-width ruling is drawn here instead. The
        // sheet is not turned, so the ruling, the margin line and the circles can use its plain
        // coordinates.
        paper(canvas, sheet, 0.0f, 0, Color::hex("#d6cbb0"));
        for (float y = sheet.top() + 42; y < sheet.bottom(); y += 42)
            canvas.draw_line(Vec2(sheet.left() + 10, y), Vec2(sheet.right() - 10, y),
                             Color::hex("#7a8a94").with_alpha(0.35f), 1.0f, true);
        canvas.draw_line(Vec2(sheet.left() + 80, sheet.top()), Vec2(sheet.left() + 80, sheet.bottom()),
                         RED.with_alpha(0.6f), 1.5f, true);
        canvas.draw_circle_outline(Vec2(997, 477), 46, RED.with_alpha(0.22f), 3.0f, true);
        canvas.draw_circle_outline(Vec2(997, 477), 36, RED.with_alpha(0.18f), 2.0f, true);
    } else if (kind == "needles") {
        paint_needles(canvas);
    } else if (kind == "archive_record") {
        paint_archive_record(canvas);
    } else if (kind == "ending") {
        canvas.push_transform(Transform2D::translation(pointer));
        paint_record(canvas, Vec2(364, 348), 149, RED);
        paint_photo_card(canvas, Rect2(427, 323, 259, 162), 0.07f);
        canvas.pop_transform();
    } else if (kind == "next_record") {
        Rect2 sleeve(180, 190, 420, 400);
        push_turned(canvas, sleeve, -0.023f);
        // The record goes down before the sleeve, which then hides its left part. The centre lies
        // 10 units inside the sleeve's right edge, so 170 of its 360 units stick out.
        paint_record(canvas, Vec2(sleeve.right() - 10, sleeve.center().y), 180, Color::hex("#6d8190"));
        canvas.draw_rect(Rect2(sleeve.position + Vec2(7, 10), sleeve.size), Color(0, 0, 0, 0.3f), 3.0f);
        canvas.draw_rect(sleeve, Color::hex("#5d4b3a"), 3.0f);
        canvas.pop_transform();
        paper(canvas, Rect2(230, 250, 300, 280), 0.03f, 7);
    } else if (kind == "letter" || kind == "sleeve" || kind == "customer" || kind == "drawer" || kind == "hint") {
        std::vector<Vec2> shaft = {{0, 0}, {260, 0}, {720, 720}, {320, 720}};
        canvas.draw_polygon(shaft, WARM.with_alpha(0.035f));
        for (int i = 0; i < 18; ++i) {
            float x = 120.0f + 58.0f * static_cast<float>(i);
            // Stroke heights repeat 10, 16, 22, 13, 19, an uneven look without random numbers.
            float h = 10.0f + static_cast<float>((i * 7) % 5) * 3.0f;
            canvas.draw_line(Vec2(x, 660), Vec2(x + 14, 660 - h), WARM.with_alpha(0.07f), 2.0f, true);
        }
        paper(canvas, Rect2(48, 34, 150, 26), -0.03f, 1, PAPER.with_alpha(0.55f));
    } else if (kind == "repair") {
        for (int i = 0; i < 6; ++i)
            canvas.draw_arc(Vec2(298, 365), 60.0f + 36.0f * static_cast<float>(i), -1.9f, 1.9f, 32,
                            WARM.with_alpha(0.06f), 1.5f, true);
        canvas.draw_line(Vec2(572, 130), Vec2(572, 640), WARM.with_alpha(0.1f), 1.0f, true);
    } else if (kind == "journal") {
        paint_journal(canvas);
    } else if (kind == "parcel") {
        paint_parcel(canvas);
    } else if (kind == "close_day" || kind == "memory") {
        beams(canvas, beam_sway());
    } else {
        // An empty or unknown page id ends up here, so such a page still gets a quiet ornament in
        // its upper right corner.
        corner_arcs(canvas, Vec2(1150, 85), 6, 40, 34, 0.07f);
    }
}

} // namespace qm
