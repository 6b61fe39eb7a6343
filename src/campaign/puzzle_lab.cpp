// PuzzleLab (stand-in): the lab's frame, its tables, its notifications and its backdrop.
#include "campaign/puzzle_lab.h"

#include "campaign/found_object.h"
#include "engine/draw/canvas.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "pixel/scene_antialias.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <algorithm>

namespace qm {

const std::array<Color, 6> PuzzleLab::STAGE_COLORS = {Color::hex("#262922"), Color::hex("#16292c"),
                                                      Color::hex("#162a31"), Color::hex("#302b25"),
                                                      Color::hex("#14252b"), Color::hex("#1a282c")};

const std::array<std::string_view, 6> PuzzleLab::PLACES = {
    "柜台 / 木板暗格",   "档案角 / 旧地板",   "工作台 / 封套锁扣",
    "档案角 / 旧桌抽屉", "档案角 / 后室入口", "后室 / 升降机",
};

const std::array<std::string_view, 6> PuzzleLab::TITLES = {
    "空腔", "声音的路线", "重叠的圆片", "把声音放回现场", "留在原地的声音", "只保留两段",
};

const std::array<std::string_view, 6> PuzzleLab::GOALS = {
    "以前的留样收在柜台后，先找找木板里的空腔", "这段脚步声是取备件的路线，跟着走一遍",
    "袋上写着封套备件，先对齐圆片的缺口",       "留样里录着整理旧物的顺序，照着动作做一遍",
    "架签上的机芯在后室，让铃声替你留住门",     "M，J 的机芯就在上层，想办法把它带回来",
};

PuzzleLab::PuzzleLab()
{
    set_name("PuzzleLab");
    set_size(Vec2(1280, 720));
}

PuzzleLab::~PuzzleLab() { end_life(); }

void PuzzleLab::setup_story(GameHost& host, int index)
{
    h = &host;
    set_size(Vec2(1280, 720));
    stage_ = std::clamp(index, 0, 5);
    muted = host.state->muted;
    add<SceneAntialias>(host);
    ui = add<Control>();
    ui->set_name("ui");
    ui->set_size(Vec2(1280, 720));
    ui->set_mouse_filter(MouseFilter::Ignore);
    if (host.audio)
        host.audio->set_mute(muted);
    build();
}

void PuzzleLab::build()
{
    if (!h || !ui)
        return;
    GameHost& host = *h;
    host.clear(ui);
    host.label(ui, std::string(PLACES[stage_]), Vec2(36, 21), 950, 20, CYAN);
    host.button(ui, "返回店内", Rect2(1080, 18, 168, 40), [this] { handle_back(); });
    host.label(ui, std::string(TITLES[stage_]), Vec2(36, 81), 680, 34, INK);
    Control* pane = host.frost(ui, Rect2(751, 81, 477, 157), 0.35f);
    pane->set_meta("guide_anchor", true);
    host.label(ui, "眼下", Vec2(772, 88), 200, 15, CYAN);
    host.label(ui, std::string(complete_here ? FOUND_GOAL : GOALS[stage_]), Vec2(772, 112), 432, 19, GOLD);
    Label* line = host.label(ui, message, Vec2(772, 171), 432, 18, INK);
    line->set_size(Vec2(432, 64));
    line->set_meta("guide_anchor", true);
    status = line->handle<Label>();
    if (complete_here) {
        if (stage_ == 3 || stage_ == 5) {
            auto* found = ui->add<FoundObject>();
            found->kind = stage_ == 3 ? "photo" : "core";
            found->set_rect(Rect2(838, 291, 348, 183));
        }
        host.button(ui, "带回店内", Rect2(1000, 666, 220, 44), [this] { exit_lab(); });
    }
    host.update_layout();
}

void PuzzleLab::report(const std::string& value)
{
    message = value;
    if (Label* line = status.get())
        line->set_text(value);
}

void PuzzleLab::win(const std::string& value)
{
    if (complete_here)
        return;
    complete_here = true;
    completed.emit(stage_);
    report(value);
    persist();
    build();
}

void PuzzleLab::handle_back() { exit_lab(); }

void PuzzleLab::suspend()
{
    persist();
    report(std::string(SUSPENDED));
}

void PuzzleLab::exit_lab()
{
    persist();
    exit_requested.emit();
}

void PuzzleLab::persist()
{
    if (!h)
        return;
    h->state->muted = muted;
    h->state->save_game();
}

void PuzzleLab::process(double dt) { clock += dt; }

void PuzzleLab::draw(Canvas& canvas)
{
    // The stage colour over the whole visible area, its two faint rules and a vignette.
    Rect2 visible = h ? h->content_bounds : Rect2(Vec2(), size());
    canvas.draw_rect(visible, STAGE_COLORS[static_cast<std::size_t>(stage_)]);
    const Color rule(0.9f, 0.86f, 0.72f, 0.06f);
    canvas.draw_line(Vec2(visible.left() + 37, visible.top() + 65), Vec2(visible.right() - 37, visible.top() + 65),
                     rule, 1.0f);
    canvas.draw_line(Vec2(visible.left() + 37, visible.bottom() - 58),
                     Vec2(visible.right() - 37, visible.bottom() - 58), rule, 1.0f);
    for (int i = 0; i < 10; ++i) {
        float inset = 5.0f * static_cast<float>(i);
        canvas.draw_rect_outline(visible.grown(-inset - 2.5f), Color(0, 0, 0, 0.015f), 5.0f);
    }
}

} // namespace qm
