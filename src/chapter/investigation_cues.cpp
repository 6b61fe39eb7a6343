// InvestigationCues: which markers the view and state call for, and the marker itself.
#include "chapter/investigation_cues.h"

#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

constexpr Color DISC{0.02f, 0.06f, 0.07f, 0.88f};
constexpr Color RING{0.91f, 0.8f, 0.59f, 1.0f};
constexpr Color DOT = Color::hex("#f4dfac");

} // namespace

InvestigationCues::InvestigationCues(Handle<RainChapter> chapter_) : chapter(chapter_)
{
    set_name("InvestigationCues");
    set_size({1280, 720});
    set_mouse_filter(MouseFilter::Ignore);
}

InvestigationCues::~InvestigationCues() { end_life(); }

void InvestigationCues::notification(Notification what)
{
    if (what == Notification::EnterTree) {
        // Set again on each entry into the tree, so a size or mouse filter changed since
        // construction does not survive it.
        set_mouse_filter(MouseFilter::Ignore);
        set_size({1280, 720});
    }
}

Vec2 InvestigationCues::tray_center(int id)
{
    // The remainder picks the column and the integer quotient the row: id 3 gives column 1, row 1,
    // so (1008, 386).
    return Vec2(804.0f + 204.0f * static_cast<float>(id % 2), 262.0f + 124.0f * static_cast<float>(id / 2));
}

std::vector<Vec2> InvestigationCues::markers() const
{
    std::vector<Vec2> out;
    const RainChapter* c = chapter.get();
    // A missing chapter or preferences object ends in the same empty list as hints turned off, and
    // draw() then paints nothing.
    if (!c || c->busy || !c->host.preferences || !c->host.preferences->interaction_hints)
        return out;
    const RainState& m = c->model;
    if (c->view == "box" && !m.has("box")) {
        out.push_back(BOX_FACE);
    } else if (c->view == "shelf" && m.has("score") && !m.has("shelf")) {
        // The books share one y and step along x, from 535 for the first to 991 for the fifth.
        for (int i = 0; i < 5; ++i)
            out.push_back(FIRST_BOOK + Vec2(BOOK_STEP * static_cast<float>(i), 0));
    } else if (c->view == "repair" && m.has("loosened") && !m.has("repaired")) {
        // One on every piece still in the tray: not set on the base and not in hand.
        for (int id = 0; id < 6; ++id) {
            bool placed = std::find(m.pieces.begin(), m.pieces.end(), id) != m.pieces.end();
            if (placed || id == c->selected_piece)
                continue;
            int rotation = m.rotations[static_cast<std::size_t>(id)];
            // Ids are 60 degrees apart and a turn adds 120. Id 1 turned once gives 60 - 90 + 30 +
            // 120 = 120 degrees, and the marker lies PIECE_REACH from the tray centre that way.
            double degrees = id * 60.0 - 90.0 + 30.0 + rotation * 120.0;
            Vec2 d = Vec2::from_angle(static_cast<float>(degrees * std::numbers::pi / 180.0));
            out.push_back(tray_center(id) + d * PIECE_REACH);
        }
    }
    return out;
}

void InvestigationCues::process(double)
{
    const RainChapter* c = chapter.get();
    // Visibility follows the preference alone; the busy flag, view and puzzle state are tested in
    // markers(), which draw() calls afresh.
    set_visible(c && c->host.preferences && c->host.preferences->interaction_hints);
}

void InvestigationCues::draw(Canvas& canvas)
{
    for (Vec2 at : markers()) {
        // The dark disc goes down first, because drawn later it would cover the ring and the dot.
        canvas.draw_circle(at, DISC_RADIUS, DISC);
        canvas.draw_circle_outline(at, RING_RADIUS, RING, 1.5f, true);
        canvas.draw_circle(at, DOT_RADIUS, DOT);
    }
}

} // namespace qm
