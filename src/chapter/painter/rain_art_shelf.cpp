// The chapter painter's book shelf: the five books with their spine lines, the chain of
// links the lines make from the shelf's left end to its right, the score on the left
// panel, and the hidden compartment that opens on the second record.
#include "chapter/painter/rain_art.h"

#include "chapter/painter/object_shapes.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "engine/draw/canvas.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qm {
namespace {

constexpr float PI = std::numbers::pi_v<float>;

constexpr std::array<Color, 5> BOOK_COLORS = {Color::hex("#716953"), Color::hex("#755948"), Color::hex("#52685f"),
                                              Color::hex("#5c6268"), Color::hex("#827256")};
constexpr std::array<const char*, 5> SPINE_CHARACTERS = {"雨", "店", "归", "候", "留"};

constexpr Color SHELF_BODY = Color::hex("#1e140f");
constexpr Color SHELF_PLANK = Color::hex("#5a3824");
constexpr Color GREY_GREEN = Color::hex("#8fa59a");
constexpr Color LINK_GREY = Color::hex("#5f7a6e");
constexpr Color PORT_DARK = Color::hex("#15100c");
constexpr Color TITLE_BAND{0.93f, 0.88f, 0.76f, 0.28f};
constexpr Color LATCH_GREY = Color::hex("#7d7f7a");
constexpr Color LINING = Color::hex("#c9b48c");
constexpr Color RECORD_BROWN = Color::hex("#8a4b33");
constexpr Color LAMP{1.0f, 0.86f, 0.62f, 1.0f};

constexpr Rect2 SHELF_SCORE{95, 234, 330, 137};
constexpr Rect2 SHELF_BOARD{454, 220, 664, 350};
constexpr Rect2 BOTTOM_PLANK{454, 514, 664, 20};
constexpr Vec2 LATCH_AT{1100, 394};
constexpr float LATCH_RADIUS = 9.0f;
constexpr Vec2 CHAIN_START{470, 354};
constexpr float LINK_WIDTH = 4.0f;
constexpr Vec2 SECOND_ON_PANEL{271, 499};
constexpr float SECOND_RADIUS = 81.0f;
constexpr float FLIP_BAND = 84.0f;

Color black(float alpha) { return Color(0, 0, 0, alpha); }

} // namespace

void RainArt::book(int slot, int id, Vec2 at, bool selected)
{
    if (!canvas_ || !pass_)
        return;
    const RainChapter& c = *pass_;
    const bool known = id >= 0 && id < 5;
    const Color colour = BOOK_COLORS[static_cast<std::size_t>(known ? id : 0)];
    const Rect2 r(at, RainGeometry::BOOK_SLOT.size);
    wood(r, colour);
    // The spine's rounded edges.
    canvas_->draw_rect(Rect2(r.left(), r.top(), 6, r.h()), colour.darkened(0.25f));
    canvas_->draw_rect(Rect2(r.left() + 6, r.top(), 2, r.h()), colour.lightened(0.2f));

    // The six height lines, faint, that the spine line's ends keep to.
    for (int n = 0; n < 6; ++n) {
        float y = r.top() + ObjectShapes::port_y(n);
        line(Vec2(r.left() + 2, y), Vec2(r.right() - 4, y), colour.lightened(0.12f).with_alpha(0.35f), 2.0f);
    }
    const bool flipping = c.motion == "book_flip" && c.selected_book == slot;
    // The model's ports are the book's as it stands, turned or not.
    const std::array<int, 2> ports = ObjectShapes::shown_ports(c.model.book_ports(id), flipping, c.phase);
    if (ports[0] >= 0 && ports[1] >= 0) {
        const float yl = ObjectShapes::port_y(ports[0]), yr = ObjectShapes::port_y(ports[1]);
        const Vec2 path[5] = {at + Vec2(0, yl), at + Vec2(20, yl), at + Vec2(43, 150), at + Vec2(70, yr),
                              at + Vec2(88, yr)};
        const bool connected = slot < c.model.connected_books();
        Vec2 shadow[5];
        for (int k = 0; k < 5; ++k)
            shadow[k] = path[k] + Vec2(1, 2);
        canvas_->draw_polyline(shadow, black(0.35f), 3.0f, false);
        canvas_->draw_polyline(path, connected ? GOLD : GREY_GREEN.with_alpha(0.8f), 3.0f, false);
        for (const Vec2& port : {path[0], path[4]}) {
            canvas_->draw_circle(port, 6.0f, PORT_DARK);
            canvas_->draw_circle(port, 3.0f, GOLD);
        }
    }
    // The title bands and the spine's character.
    for (float y : {21.0f, 30.0f, 231.0f})
        canvas_->draw_rect(Rect2(r.left() + 10, r.top() + y, r.w() - 20, 4), TITLE_BAND);
    // Words lie above every pixel, so a spine another book passes in front of keeps its
    // character back.
    if (known && !spine_covered_)
        text(at + Vec2(24, 60), SPINE_CHARACTERS[static_cast<std::size_t>(id)], 20, PAPER);
    if (selected) {
        line(Vec2(r.left() - 4, r.top() - 8), Vec2(r.right() + 4, r.top() - 8), GOLD, 4.0f);
        line(Vec2(r.left() - 4, r.bottom() + 8), Vec2(r.right() + 4, r.bottom() + 8), GOLD, 4.0f);
    }
    if (flipping) {
        // The cover turning over: a band narrowing to its edge and widening again.
        const float w = std::abs(std::cos(PI * static_cast<float>(c.phase))) * FLIP_BAND;
        canvas_->draw_rect(Rect2(r.center().x - w * 0.5f, r.top(), w, r.h()), GREY_GREEN.with_alpha(0.7f));
        if (w > 6)
            line(Vec2(r.center().x - w * 0.5f + 2, r.top()), Vec2(r.center().x - w * 0.5f + 2, r.bottom()),
                 GREY_GREEN.lightened(0.3f), 2.0f);
    }
}

void RainArt::shelf_foreground()
{
    const RainChapter& c = *pass_;
    const RainState& m = c.model;
    const bool score = m.has("score");
    if (score)
        staff(SHELF_SCORE);

    lamp_pool(SHELF_BOARD.center(), Vec2(420, 240), 0.025f, LAMP);
    canvas_->draw_rect(Rect2(SHELF_BOARD.position + Vec2(10, 12), SHELF_BOARD.size), black(0.4f));
    panel(SHELF_BOARD, SHELF_BODY);
    canvas_->draw_rect(Rect2(SHELF_BOARD.left(), SHELF_BOARD.top(), SHELF_BOARD.w(), 8), SHELF_PLANK);
    canvas_->draw_rect(Rect2(SHELF_BOARD.left(), SHELF_BOARD.top(), SHELF_BOARD.w(), 2), SHELF_PLANK.lightened(0.25f));
    canvas_->draw_rect(Rect2(SHELF_BOARD.left(), SHELF_BOARD.top() + 8, SHELF_BOARD.w(), 14), black(0.35f));
    canvas_->draw_rect(Rect2(SHELF_BOARD.left(), SHELF_BOARD.top(), 10, SHELF_BOARD.h()), SHELF_PLANK.darkened(0.2f));
    canvas_->draw_rect(Rect2(SHELF_BOARD.right() - 10, SHELF_BOARD.top(), 10, SHELF_BOARD.h()),
                       SHELF_PLANK.darkened(0.35f));

    // The books: those that stand still, then the swap's second book and its first above it.
    const bool swapping = ObjectShapes::swap_shown(c.book_moves, c.motion);
    const int a = swapping ? c.book_moves[0] : -1, b = swapping ? c.book_moves[1] : -1;
    // The order they are drawn in, and whether a book drawn later covers a spine's character.
    std::array<int, 5> order{};
    std::size_t n = 0;
    for (int slot = 0; slot < 5; ++slot)
        if (slot != a && slot != b)
            order[n++] = slot;
    if (b >= 0 && b != a)
        order[n++] = b;
    if (a >= 0)
        order[n++] = a;
    // The compartment comes forward over the books' right end while the back board opens.
    const bool opening = c.motion == "shelf";
    const Rect2 compartment = ObjectShapes::compartment(static_cast<float>(c.phase));
    for (std::size_t k = 0; k < n; ++k) {
        const int slot = order[k];
        const Vec2 at = ObjectShapes::book_at(slot, c.book_moves, c.motion, c.phase);
        const Rect2 character(at + Vec2(22, 40), Vec2(24, 24));
        spine_covered_ = opening && compartment.intersects(character);
        for (std::size_t later = k + 1; later < n; ++later) {
            const Vec2 other = ObjectShapes::book_at(order[later], c.book_moves, c.motion, c.phase);
            spine_covered_ = spine_covered_ || Rect2(other, RainGeometry::BOOK_SLOT.size).intersects(character);
        }
        book(slot, m.books[static_cast<std::size_t>(slot)], at, c.selected_book == slot);
    }
    spine_covered_ = false;

    wood(BOTTOM_PLANK, SHELF_PLANK);
    const bool solved = m.has("shelf");
    canvas_->draw_circle(LATCH_AT + Vec2(1, 2), LATCH_RADIUS + 2, black(0.45f));
    canvas_->draw_circle(LATCH_AT, LATCH_RADIUS, solved ? GOLD : LATCH_GREY);
    canvas_->draw_circle(LATCH_AT - Vec2(3, 3), 3.0f, (solved ? GOLD : LATCH_GREY).lightened(0.35f));

    if (score)
        shelf_chain();
    if (opening) {
        // The back board gives way: the compartment opens and the second record comes forward.
        const float k = static_cast<float>(c.phase);
        const Rect2 box = compartment;
        canvas_->draw_rect(Rect2(box.position + Vec2(8, 10), box.size), black(0.4f));
        wood(box, SHELF_PLANK.darkened(0.1f));
        const Rect2 lining = box.grown(-12);
        canvas_->draw_rect(lining, LINING);
        canvas_->draw_rect(Rect2(lining.left(), lining.top(), lining.w(), 8), black(0.25f));
        disc(Vec2(1001.0f - 60.0f * k, 385.0f), 55.0f + 28.0f * k, RECORD_BROWN);
    }

    if (m.has("second"))
        disc(SECOND_ON_PANEL, SECOND_RADIUS, RECORD_BROWN);
}

void RainArt::shelf_chain()
{
    const RainState& m = pass_->model;
    const int connected = m.connected_books();
    // The start ring at the top height, the links between books whose ends meet, and the end
    // link at the bottom height.
    canvas_->draw_circle_outline(CHAIN_START, 6.0f, GOLD, 3.0f, false);
    if (m.book_ports(m.books[0])[0] == 0)
        line(CHAIN_START + Vec2(6, 0), Vec2(491, 354), GOLD, LINK_WIDTH);
    for (int i = 0; i < 4; ++i) {
        int right = m.book_ports(m.books[static_cast<std::size_t>(i)])[1];
        int left = m.book_ports(m.books[static_cast<std::size_t>(i + 1)])[0];
        if (right < 0 || right != left)
            continue;
        float y = 354.0f + 20.0f * static_cast<float>(right);
        float x = 579.0f + 114.0f * static_cast<float>(i);
        line(Vec2(x, y), Vec2(x + 26, y), i + 1 < connected ? GOLD : LINK_GREY, LINK_WIDTH);
    }
    line(Vec2(1035, 454), Vec2(1098, 454), m.has("shelf") ? GOLD : LINK_GREY, LINK_WIDTH);
}

} // namespace qm
