// Main: the UI builders and the page system every screen is made with.
#include "host/main.h"

#include "models/campaign/state_model.h"
#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/frost_pane.h"
#include "screens/world/page_art.h"
#include "pixel/scene_antialias.h"

#include <algorithm>
#include <array>

namespace qm {
namespace {

constexpr std::array<const char*, 8> TEXT_CAPTIONS = {"返回", "返回店内", "静音", "开启声音",
                                                      "提示", "收起提示", "重置机关", "回到门口"};
constexpr std::array<const char*, 8> PRIMARY_CAPTIONS = {"带回店内", "记录片段", "尝试关联", "次日开店",
                                                         "继续想起", "回到雨夜", "沿着旋律想起", "拆开包裹"};

template <std::size_t N>
bool listed(const std::array<const char*, N>& list, const std::string& text)
{
    return std::any_of(list.begin(), list.end(), [&](const char* c) { return text == c; });
}

} // namespace

bool is_plain_color_rect(const Control* control) { return dynamic_cast<const ColorRect*>(control) != nullptr; }

bool is_button(const Control* control) { return dynamic_cast<const Button*>(control) != nullptr; }

std::string Main::treatment_for(const Control* parent, const std::string& text, Rect2 box) const
{
    if (parent && parent == hud)
        return box.x() < 475 ? "nav" : "glass";
    if (listed(TEXT_CAPTIONS, text))
        return "text";
    if (listed(PRIMARY_CAPTIONS, text))
        return "primary";
    return "glass";
}

Control* Main::frost(Control* parent, Rect2 rect, float strength)
{
    if (preferences->is_mobile() && preferences->quality == 0)
        return block(parent, rect, Color(0.035f, 0.075f, 0.085f, strength * 0.88f));
    auto* pane = parent->add<FrostPane>(strength);
    pane->set_rect(rect);
    return pane;
}

ColorRect* Main::block(Control* parent, Rect2 box, Color color)
{
    auto* rect = parent->add<ColorRect>(color);
    rect->set_rect(box);
    rect->set_mouse_filter(MouseFilter::Ignore);
    return rect;
}

Label* Main::label(Control* parent, const std::string& text, Vec2 pos, float width, float font_size, Color color)
{
    auto* l = parent->add<Label>();
    l->set_rect(Rect2(pos, Vec2(width, 40)));
    l->set_text(text);
    l->set_font_size(font_size);
    l->set_color(color);
    l->set_filter_mode(FilterMode::Linear);
    l->set_autowrap(true);
    l->set_mouse_filter(MouseFilter::Ignore);
    return l;
}

ActionButton* Main::button(Control* parent, const std::string& text, Rect2 box, Action action)
{
    auto* b = parent->add<ActionButton>();
    b->set_rect(box);
    b->set_text(text);
    b->treatment = treatment_for(parent, text, box);
    Handle<ActionButton> weak = b->handle<ActionButton>();
    b->pressed.connect(*b, [this, weak, action] {
        Vec2 origin(-1, -1);
        if (ActionButton* self = weak.get())
            origin = self->to_viewport(self->size() * 0.5f);
        dispatch(action, origin);
    });
    return b;
}

CheckButton* Main::toggle(Control* parent, const std::string& text, Rect2 box, bool checked,
                          std::function<void(bool)> action)
{
    auto* t = parent->add<CheckButton>();
    t->set_rect(box);
    t->set_text(text);
    t->set_pressed(checked);
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        t->set_style_override(state, StyleBox::make_empty());
    t->set_meta("cursor_kind", std::string("select"));
    t->toggled.connect(*t, [action](bool on) {
        if (action)
            action(on);
    });
    return t;
}

Control* Main::begin_page(const std::string& id, const std::string& title, const std::string& subtitle)
{
    stop_playback();
    dismiss_reward();
    hud->hide();
    spots->hide();
    clear(overlay);
    page = id;
    ++page_serial;

    auto* shade = block(overlay, Rect2(0, 0, 1280, 720), Color(0.025f, 0.04f, 0.045f, 0.3f));
    shade->set_mouse_filter(MouseFilter::Stop);
    frost(overlay, Rect2(0, 0, 1280, 720), 0.9f);
    auto* art = overlay->add<PageArt>();
    art->kind = id;
    art->reduced_motion = preferences->reduced_motion;
    page_art = art->handle<Control>();
    overlay->add<SceneAntialias>()->host = this;
    label(overlay, title, Vec2(108, 68), 950, 32, INK);
    if (id != "repair") {
        Label* guide = label(overlay, subtitle, Vec2(755, 113), 425, 18, DIM);
        guide->set_name("PageGuide");
        guide->set_meta("guide_anchor", true);
    }
    button(overlay, "返回", Rect2(1090, 66, 90, 48), [this] { close_page(); });

    long long serial = page_serial;
    call_deferred([this, serial] {
        if (serial == page_serial)
            update_layout();
    });
    return overlay;
}

void Main::close_page()
{
    if (rain_active && rain) {
        rain->show(page == "settings" || page == "credits" ? rain->view : std::string("room"));
        return;
    }
    if (installing_core || filing_record)
        return;
    ++page_serial;
    stop_playback();
    memory_time = -1;
    if (!started) {
        show_title();
        return;
    }
    clear(overlay);
    page = "room";
    location = state->last_room;
    state->save_game();
    refresh_room();
    if (pending_reward >= 0) {
        int reward_index = pending_reward;
        pending_reward = -1;
        reward(reward_index);
    }
}

void Main::say(const std::string& text)
{
    if (Label* line = message_label.get())
        line->set_text(text);
}

} // namespace qm
