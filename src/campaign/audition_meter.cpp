// AuditionMeter: the bars and the caption, painted in code.
#include "campaign/audition_meter.h"

#include "engine/draw/canvas.h"
#include "engine/text/font.h"
#include "services/game_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {
namespace {

// Turns the seconds heard into one clamped share, from which the cell fills, the glow's place and
// the caption's percentage all follow. The complete flag is separate: it changes colour and
// wording and stops the glow, but fills no cell.
constexpr Color GOLD = Color::hex("#d3ad73");
constexpr Color BLUE = Color::hex("#9ccbd8");
constexpr Color PALE = Color::hex("#c9d3d2");
constexpr Color TRACK = Color::hex("#1a2428");

} // namespace

AuditionMeter::AuditionMeter()
{
    set_name("AuditionMeter");
    set_mouse_filter(MouseFilter::Ignore);
}

double AuditionMeter::share() const { return std::clamp(seconds / PASSAGE_S, 0.0, 1.0); }

// At 2 seconds the share is 1/3, or 2.67 cells: cells 0 and 1 are full, cell 2 is two thirds full,
// the rest clamp to 0.
double AuditionMeter::cell_fill(int index) const { return std::clamp(share() * CELLS - index, 0.0, 1.0); }

Rect2 AuditionMeter::cell_rect(int index) const
{
    // Eight cells have seven gaps: a width of 442 leaves 400, so 50 each.
    float w = (size().x - GAP * (CELLS - 1)) / CELLS;
    return Rect2((w + GAP) * static_cast<float>(index), 0, w, BAR_HEIGHT);
}

std::string AuditionMeter::caption() const
{
    if (complete)
        return "已听完，可以记录片段";
    if (seconds < 0.05)
        return "听到最后再记录，这一段约 6 秒";
    char line[96];
    // Rounding down keeps 5.99 seconds at 99%.
    std::snprintf(line, sizeof line, "试听 %d%%，暂停后可以接着听", static_cast<int>(std::floor(share() * 100.0)));
    return line;
}

void AuditionMeter::draw(Canvas& canvas)
{
    Color fill = complete ? GOLD : BLUE;
    for (int i = 0; i < CELLS; ++i) {
        Rect2 r = cell_rect(i);
        canvas.draw_rect(r, TRACK, 2);
        double f = cell_fill(i);
        if (f > 0)
            canvas.draw_rect(Rect2(r.position, Vec2(r.w() * static_cast<float>(f), r.h())), fill, 2);
    }
    // The playing bar's leading edge glows while the passage plays.
    if (playing && !complete) {
        // A full share gives index 8, one past the last cell, while complete may still be false.
        int i = std::min(CELLS - 1, static_cast<int>(share() * CELLS));
        Rect2 r = cell_rect(i);
        float x = r.left() + r.w() * static_cast<float>(cell_fill(i));
        canvas.draw_rect(Rect2(x - 2, r.top() - 2, 4, r.h() + 4), Color(1, 1, 1, 0.7f), 2);
    }
    if (auto font = GameData::ui_font())
        canvas.draw_text(*font, CAPTION_SIZE, Vec2(0, size().y - 4), caption(), complete ? GOLD : PALE);
}

} // namespace qm
