// RainChapter: the repair bench. The second record lies broken into six pieces glued along
// six seams: with the scraping tool in hand the player strokes every seam clean from the
// inside outwards (or cleans them one by one with the step button); then the pieces are
// picked from the tray, turned by thirds of a turn (button or wheel) and set into the base's
// sectors by taps and drags on the gesture layer, and a trial spin accepts the record once
// its grooves run on across every seam.
#include "chapter/rain_chapter.h"

#include "chapter/rain_geometry.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qm {

namespace {

constexpr const char* REPAIR_VIEW = "repair";
constexpr int SEAMS = RainState::SEAMS;

bool is_piece(int id) { return id >= 0 && id < SEAMS; }

void set_objective(RainChapter& c, const char* line)
{
    if (Label* g = c.guide.get())
        g->set_text(line);
}

int clean_count(const RainState& model)
{
    return static_cast<int>(std::count(model.clean_seams.begin(), model.clean_seams.end(), true));
}

std::string counter_line(const RainState& model)
{
    return "已清理 " + std::to_string(clean_count(model)) + " / 6 条接缝";
}

std::string cleaned_line(int seam, const RainState& model)
{
    return "清理第 " + std::to_string(seam + 1) + " 条接缝，已完成 " + std::to_string(clean_count(model)) + " / 6";
}

std::string number(int index) { return std::to_string(index + 1); }

} // namespace

// ---- geometry under the pointer ---------------------------------------------------------------

Vec2 RainChapter::tray_center(int id) const { return RainGeometry::tray_center(id); }

int RainChapter::target_sector(Vec2 p) const { return RainGeometry::sector_at(p); }

int RainChapter::piece_at(Vec2 p) const
{
    for (int id = 0; id < SEAMS; ++id) {
        bool placed = std::find(model.pieces.begin(), model.pieces.end(), id) != model.pieces.end();
        if (!placed && RainGeometry::on_tray_piece(p, id, model.rotations[static_cast<std::size_t>(id)]))
            return id;
    }
    return -1;
}

int RainChapter::begin_piece_drag(Vec2 p)
{
    // Only the assembly picks pieces: before it they are glued, after it the record is whole.
    if (!model.has("loosened") || model.has("repaired"))
        return -1;
    int tray_piece = piece_at(p);
    if (tray_piece >= 0)
        return tray_piece;
    int sector = target_sector(p);
    return sector >= 0 ? model.pieces[static_cast<std::size_t>(sector)] : -1;
}

// ---- glue strokes -------------------------------------------------------------------------------

void RainChapter::scrape_glue(Vec2 from, Vec2 to)
{
    if (!cleaning || view != REPAIR_VIEW || !model.has("second") || model.has("loosened"))
        return;
    // Samples at most GLUE_SAMPLE_STEP apart along the segment, both ends included.
    int steps = static_cast<int>(std::ceil(from.distance_to(to) / GLUE_SAMPLE_STEP));
    for (int i = 0; i <= steps; ++i) {
        Vec2 p = steps == 0 ? from : Vec2::lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        Vec2 offset = p - RainGeometry::RECORD_CENTER;
        float r = offset.length();
        if (r < RainGeometry::GLUE_INNER || r > RainGeometry::GLUE_OUTER)
            continue;
        int seam = RainGeometry::nearest_seam(offset);
        std::size_t s = static_cast<std::size_t>(seam);
        if (RainGeometry::seam_distance(offset, seam) > RainGeometry::GLUE_REACH || model.clean_seams[s])
            continue;
        // A seam's trace is the hull of every stroke over it this run.
        std::array<double, 2>& trace = clean_trace[s];
        trace[0] = std::min(trace[0], static_cast<double>(r));
        trace[1] = std::max(trace[1], static_cast<double>(r));
        if (trace[1] - trace[0] > GLUE_CLEAN_SPAN) {
            teach("scrape");
            if (model.clean_seam(seam))
                track_action(cleaned_line(seam, model));
        }
    }
    if (auto* counter = dynamic_cast<Label*>(clean_counter.get()))
        counter->set_text(counter_line(model));
    if (model.has("loosened")) {
        show(REPAIR_VIEW);
        speak("接缝旧胶已刮除干净，现在可以开始拼合唱片了。");
    }
}

void RainChapter::clean_next_seam()
{
    auto dirty = std::find(model.clean_seams.begin(), model.clean_seams.end(), false);
    if (dirty == model.clean_seams.end())
        return;
    int seam = static_cast<int>(dirty - model.clean_seams.begin());
    perform(
        "glue",
        [this, seam] {
            teach("scrape");
            if (model.clean_seam(seam))
                track_action(cleaned_line(seam, model));
            show(REPAIR_VIEW);
        },
        GLUE_S);
}

// ---- pieces ---------------------------------------------------------------------------------------

void RainChapter::pick_up_piece(int item)
{
    teach("select_piece");
    selected_piece = item;
    auto on_base = std::find(model.pieces.begin(), model.pieces.end(), item);
    if (on_base != model.pieces.end())
        model.remove_piece(static_cast<int>(on_base - model.pieces.begin()));
    track_action("拿起第 " + number(item) + " 片碎片");
}

void RainChapter::place_piece(int sector)
{
    teach("place_piece");
    int piece = selected_piece;
    int displaced = model.exchange_piece(piece, sector);
    if (displaced == RainState::PIECE_REFUSED)
        return;
    std::string swapped = displaced >= 0 ? "，换出第 " + number(displaced) + " 片" : "";
    track_action("第 " + number(piece) + " 片放入第 " + number(sector) + " 扇区" + swapped);
    // The displaced piece is now in hand.
    selected_piece = displaced;
    show(REPAIR_VIEW);
    speak(displaced >= 0 ? "两片换过来了，手里这片也可以继续放" : "放下了，可以点起来重排");
}

void RainChapter::repair_gesture(Vec2 from, Vec2 to, int item)
{
    if (!model.has("loosened") || model.has("repaired"))
        return;
    int target = target_sector(to);
    bool moved = from.distance_to(to) > PIECE_MOVE;

    if (moved && item >= 0) {
        // A drag that began on a piece carries it: onto a sector, or back to the tray.
        pick_up_piece(item);
    } else if (item >= 0 && (target < 0 || selected_piece < 0)) {
        // A tap on a piece (a base piece with empty hands): the piece in hand goes back,
        // any other is taken.
        if (item == selected_piece) {
            cancel_piece();
            return;
        }
        pick_up_piece(item);
        show(REPAIR_VIEW);
        speak("拿起来了，滚轮可以旋转，点空白放回托盘");
        return;
    }

    if (selected_piece >= 0 && target >= 0) {
        place_piece(target);
        return;
    }
    // A tap on empty ground, or a drag that ended off the base.
    if (item < 0 || moved)
        cancel_piece();
}

bool RainChapter::cancel_piece()
{
    if (view != REPAIR_VIEW || selected_piece < 0)
        return false;
    // The piece in hand is never on the base (taking it removed it), so it is in the tray.
    selected_piece = -1;
    held_piece = -1;
    dragging = false;
    track_action("碎片放回托盘");
    show(REPAIR_VIEW);
    speak("放回托盘了，已经摆好的碎片会保留");
    return true;
}

void RainChapter::rotate_piece_in_hand()
{
    if (!is_piece(selected_piece)) {
        speak("先选一片碎片。");
        return;
    }
    int piece = selected_piece;
    perform(
        "rotate",
        [this, piece] {
            teach("rotate_piece");
            model.rotate_piece(piece);
            track_action("第 " + number(piece) + " 片旋转到角度 " +
                         std::to_string(model.rotations[static_cast<std::size_t>(piece)]));
            show(REPAIR_VIEW);
        },
        ROTATE_S);
}

void RainChapter::trial_spin()
{
    // The magnifier goes to where the spin stops, and the painter marks it until the next try.
    trial_seam = model.first_record_gap();
    if (trial_seam >= 0)
        inspected_seam = trial_seam;
    if (model.verify_record()) {
        perform(
            "test_record",
            [this] {
                trial_seam = -1;
                show(REPAIR_VIEW);
                speak("唱片表面沟槽已完全闭合，拼接成功！");
            },
            TEST_RECORD_S);
        return;
    }
    std::string reason = model.error;
    if (reason.empty())
        return;
    perform(
        "record_jam",
        [this, reason] {
            show(REPAIR_VIEW);
            speak(reason);
        },
        RECORD_JAM_S);
}

// ---- the view ---------------------------------------------------------------------------------------

void RainChapter::repair_ui()
{
    if (!model.has("second")) {
        // The shelf takes the bench's place, in the back history too.
        bool was_back = navigating_back;
        navigating_back = true;
        show("shelf");
        navigating_back = was_back;
        return;
    }
    if (!model.has("loosened"))
        build_glue_stage();
    else if (!model.has("repaired"))
        build_assembly_stage();
    else
        build_repaired_stage();
}

void RainChapter::build_glue_stage()
{
    set_objective(*this, cleaning ? "按住接缝从内向外划动刮除旧胶" : "接缝被旧胶封死，点击右侧清理工具开始清理");
    if (!cleaning) {
        rect_hot(
            "拿起清理工具", Rect2(825, 421, 186, 100),
            [this] {
                teach("tool");
                cleaning = true;
                show(REPAIR_VIEW);
            },
            "take");
        return;
    }
    clean_counter = label(counter_line(model), 816, 267, 360, 24)->handle<Control>();
    button("分步清理一条", 805, 548, 286, [this] { clean_next_seam(); });
}

void RainChapter::build_assembly_stage()
{
    set_objective(*this, "点击拿起碎片，滚轮可旋转角度，点击底盘对应位置放下");
    ActionButton* back_to_tray = button("放回托盘", 1071, 566, 123, [this] { cancel_piece(); });
    back_to_tray->set_tooltip_text("也可以点空白、按 Esc 或右键取消");

    inspected_seam = ((inspected_seam % SEAMS) + SEAMS) % SEAMS;
    button("接缝放大", 91, 194, 157, [this] {
        inspected_seam = (inspected_seam + 1) % SEAMS;
        show(REPAIR_VIEW);
    });
    label("接缝 " + std::to_string(inspected_seam + 1) + " / 6", 272, 205, 120, 17, ChapterDesign::MUTED);
    label("比较接缝两侧\n纹路的高度", 91, 309, 150, 17, ChapterDesign::MUTED);

    button("旋转碎片", 820, 566, 236, [this] { rotate_piece_in_hand(); });
    button("轻推唱片试转", 197, 566, 425, [this] { trial_spin(); })->treatment = "primary";
}

void RainChapter::build_repaired_stage()
{
    label("六道沟槽接成了完整的一圈，\n深浅两种颜色却没有变。", 792, 267, 400, 28);
    set_objective(*this, "修复完成，把第二张放到唱机上");
    button("放到唱机上", 810, 467, 269, [this] {
        selected_record = 2;
        show("player");
    });
}

} // namespace qm
