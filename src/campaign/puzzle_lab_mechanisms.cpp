// PuzzleLab: the first three mechanisms' controls (the counter's boards, the floor walked by
// ear, the discs), the recordings with their sound-text aid, the ring grab, and the grabs and
// per-frame clocks every mechanism shares: presses and motion on the lab itself, the release
// hook and the window's focus loss.
#include "campaign/puzzle_lab.h"

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace qm {
namespace {

constexpr double PI = std::numbers::pi;

std::string joined(const std::vector<std::string>& labels)
{
    std::string out;
    for (std::size_t i = 0; i < labels.size(); ++i)
        out += (i ? " → " : "") + labels[i];
    return out;
}

std::string tile_text(PuzzleState::Tile tile)
{
    return "(" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + ")";
}

} // namespace

// ---- mechanism 0: the counter's boards ------------------------------------------------------------

void PuzzleLab::build_hollow()
{
    for (int n = 1; n <= PuzzleState::BOARD_COUNT; ++n)
        zone("木板" + std::to_string(n), panel_rect(n - 1), [this, n] { knock(n - 1); });
    zone("取走薄金属片", Rect2(), [this] {
        m.tool = true;
        report("这片金属够薄，应该能伸进木板缝里");
        rebuild();
    });
    if (m.tool)
        btn(m.tool_selected ? "收起金属片" : "使用薄金属片", Rect2(951, 467, 270, 52), [this] {
            m.tool_selected = !m.tool_selected;
            rebuild();
        });
    text("工作台", 1010, 320, 230, 24);
    if (!m.tool)
        text("一片薄金属", 1010, 477, 230, 20, CYAN);
    if (m.recorder)
        text("RECORDER / 已取得", 327, 534, 500, 24, GOLD);
}

void PuzzleLab::knock(int board)
{
    echo_panel = board;
    echo_at = clock;
    play(board == PuzzleState::HOLLOW_BOARD ? "hollow" : "wood");
    report(m.knock(board));
    if (m.recorder)
        win("暗格里藏着一台录音机，磁带竟然还能转");
    else
        rebuild();
}

// ---- mechanism 1: the floor walked by ear ---------------------------------------------------------

bool PuzzleLab::route_visible(Tile cell) const
{
    if (complete_here)
        return true;
    return std::abs(cell.x - m.tile.x) + std::abs(cell.y - m.tile.y) <= 1;
}

void PuzzleLab::build_route()
{
    for (int y = 0; y < PuzzleState::FLOOR_ROWS; ++y)
        for (int x = 0; x < PuzzleState::FLOOR_COLUMNS; ++x) {
            Tile cell{x, y};
            // Dark tiles get no control: they can be neither pressed nor found.
            if (!route_visible(cell))
                continue;
            std::string caption = "地面" + std::to_string(x) + "-" + std::to_string(y);
            zone(caption, tile_rect(cell), [this, cell] { step_to(cell); });
        }
    ActionButton* listen = btn("听脚步录音", Rect2(728, 234, 474, 86), [this] {
        start_listening();
        rebuild();
    });
    listen->treatment = "listen";
    listen->set_tooltip_text("听脚步录音");
    btn(sound_assist ? "声音文字：开" : "声音文字：关", Rect2(728, 343, 260, 45), [this] { toggle_assist(); });
    btn("掀起脚下地板", Rect2(728, 509, 280, 54), [this] {
        if (m.lift_floor())
            win("就是这里，下面压着三张透明圆片");
        else
            report("这块板钉得很牢，再听听那段脚步");
    });
    btn("回到门口", Rect2(1030, 509, 190, 54), [this] {
        m.back_to_door();
        report("回到门口了，重新走一遍吧");
        rebuild();
    });
}

void PuzzleLab::step_to(Tile cell)
{
    if (qa)
        Log::info("WALK " + tile_text(m.tile) + " -> " + tile_text(cell));
    if (!m.walk(cell)) {
        report("一步跨不了那么远，先走旁边那块");
        return;
    }
    Material material = PuzzleState::FLOOR[static_cast<std::size_t>(cell.y)][static_cast<std::size_t>(cell.x)];
    play(material == Material::Start ? "bell" : std::string(PuzzleState::material_name(material)));
    report("脚下是" + std::string(mat_name(material)) + "，走了 " + std::to_string(m.steps.size()) + " 步");
    rebuild();
}

// ---- the recordings and their sound-text aid ------------------------------------------------------

void PuzzleLab::start_listening()
{
    listen_at = clock;
    cue_index = -1;
    heard.clear();
    report("录音开始了，留意动作的先后");
    if (m.stage == 1) {
        play("bell");
        listen_at = clock + ROUTE_LEAD_S;
        report("门铃响了，接下来是五次脚步");
    }
}

void PuzzleLab::toggle_assist()
{
    sound_assist = !sound_assist;
    if (!sound_assist)
        report("声音文字已收起");
    else if (heard.empty())
        report("声音文字辅助已开启");
    else
        report("录音：" + joined(heard));
    rebuild();
}

void PuzzleLab::advance_listening()
{
    if (listen_at < 0 || clock < listen_at)
        return;
    const int count = m.stage == 1 ? static_cast<int>(PuzzleState::ROUTE.size())
                                   : static_cast<int>(PuzzleState::REPLAY.size());
    int index = static_cast<int>(std::floor((clock - listen_at) / CUE_GAP_S));
    // A long frame may pass several cues: each gets its label, only the newest is heard.
    int last = std::min(index, count - 1);
    if (last > cue_index) {
        for (int k = cue_index + 1; k <= last; ++k) {
            std::size_t i = static_cast<std::size_t>(k);
            heard.emplace_back(m.stage == 1 ? mat_name(PuzzleState::ROUTE[i]) : action_label(PuzzleState::REPLAY[i]));
        }
        cue_index = last;
        std::size_t i = static_cast<std::size_t>(last);
        play(m.stage == 1 ? std::string(PuzzleState::material_name(PuzzleState::ROUTE[i]))
                          : std::string(PuzzleState::REPLAY[i]));
        if (index < count)
            report(sound_assist ? "录音：" + joined(heard) : "正在听第 " + std::to_string(index + 1) + " 个声音");
    }
    if (index >= count) {
        listen_at = -1.0;
        report(sound_assist ? "录音：" + joined(heard) : "听完了，可以随时重听，也可以主动开启声音文字");
        rebuild();
    }
}

// ---- mechanism 2: the discs -----------------------------------------------------------------------

void PuzzleLab::build_discs()
{
    // Just below the goal pane (its lower edge is at 238), above the reading line.
    text("边缘少了一小块\n把它转到同色箭头那里", 778, 240, 460, 24);
    if (m.discs_aligned()) {
        text("连续亮线：从左到右", 780, 311, 460, 23, GOLD);
        text("在下方复现读到的顺序", 780, 421, 460, 20, CYAN);
    } else {
        text("三层线条错开了\n得一起转到正确的位置", 780, 320, 460, 24, CYAN);
    }
    const char* names[3] = {"圆形", "方形", "三角"};
    for (int i = 0; i < 3; ++i)
        btn(names[i], Rect2(764.0f + 151.0f * static_cast<float>(i), 473, 137, 51), [this, i] { enter_symbol(i); });
}

void PuzzleLab::enter_symbol(int symbol)
{
    if (!m.discs_aligned()) {
        report("还没连成一条线，再转转看");
        return;
    }
    if (m.symbol_input(symbol)) {
        win("听见卡扣响了，唱片终于能拿出来了");
        return;
    }
    if (m.symbols.empty())
        report("顺序不对，沿亮线从左往右读");
    else
        report("记下了 " + std::to_string(m.symbols.size()) + " 个图形");
    rebuild();
}

void PuzzleLab::turn_ring(Vec2 local)
{
    Vec2 d = local - DISC_CENTRE;
    double angle = std::atan2(d.y, d.x);
    // Wrapped into [−π, π): a pointer that crossed the left edge still turns the short way.
    double turn = std::fmod(angle - drag_angle + PI, 2 * PI);
    if (turn < 0)
        turn += 2 * PI;
    turn -= PI;
    if (std::abs(turn) > RING_MOVED)
        ring_moved = true;
    int steps = static_cast<int>(std::round(turn / (2 * PI) * PuzzleState::RING_STEPS));
    int rotation = (drag_start + steps) % PuzzleState::RING_STEPS;
    if (rotation < 0)
        rotation += PuzzleState::RING_STEPS;
    m.rotations[static_cast<std::size_t>(drag_ring)] = rotation;
}

// ---- presses, motion and releases on the lab itself -----------------------------------------------

void PuzzleLab::background_press(Vec2 local)
{
    if (m.stage == 2) {
        float distance = (local - DISC_CENTRE).length();
        for (int i = 0; i < 3; ++i) {
            if (std::abs(distance - RING_RADII[static_cast<std::size_t>(i)]) >= RING_GRAB)
                continue;
            Vec2 d = local - DISC_CENTRE;
            drag_ring = i;
            drag_angle = std::atan2(d.y, d.x);
            drag_start = m.rotations[static_cast<std::size_t>(i)];
            ring_moved = false;
            return;
        }
    } else if (m.stage == 4) {
        Rect2 grab(m.machine_pos - MACHINE_BOX * 0.5f, MACHINE_BOX);
        if (grab.contains(local)) {
            drag_machine_ = true;
            drag_offset = local - m.machine_pos;
        }
    }
}

void PuzzleLab::background_motion(Vec2 local)
{
    if (drag_ring >= 0 && m.stage == 2) {
        turn_ring(local);
    } else if (drag_machine_ && m.stage == 4) {
        Vec2 p = local - drag_offset;
        m.machine_pos = Vec2(std::clamp(p.x, MACHINE_AREA.left(), MACHINE_AREA.right()),
                             std::clamp(p.y, MACHINE_AREA.top(), MACHINE_AREA.bottom()));
    }
}

void PuzzleLab::end_grabs(bool tapped)
{
    if (drag_ring >= 0) {
        if (tapped && !ring_moved)
            m.rotations[static_cast<std::size_t>(drag_ring)] = (drag_start + 1) % PuzzleState::RING_STEPS;
        drag_ring = -1;
        ring_moved = false;
        report(m.discs_aligned() ? "线连上了，从左往右读" : "再看看缺口和同色箭头的位置");
        rebuild();
    }
    drag_machine_ = false;
    release_bell();
}

bool PuzzleLab::watch_release(const InputEvent& event)
{
    // Touch comes as the emulated left button too; acting on that form only, a finger lets go once.
    if (event.is_left_release() && !leaving_)
        end_grabs(true);
    else if (event.kind == InputKind::MouseMotion && (drag_ring >= 0 || drag_machine_) && !leaving_)
        background_motion(to_local(event.position));
    return false;
}

void PuzzleLab::on_system(SystemEvent event)
{
    // A release lost with the window's focus would leave a ring following the bare pointer,
    // the recorder dragging or the bell ringing.
    if (event == SystemEvent::FocusOut && !leaving_)
        end_grabs(false);
}

void PuzzleLab::advance_mechanism(double dt)
{
    advance_listening();
    if (m.stage == 4 && m.tick(dt)) {
        report("录好了！试试让它循环，再搬到接收器旁边");
        rebuild();
    }
}

} // namespace qm
