// GameHost: the builders every page is made with, through the host's door.
#include "ui/game_host.h"

#include "engine/scene/control.h"
#include "engine/widgets/button.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/frost_pane.h"

#include <algorithm>
#include <array>

namespace qm {
namespace {

// Both lists are matched against the whole caption, so rewording a button without changing its
// entry here turns it back into "glass".
constexpr std::array<const char*, 8> TEXT_CAPTIONS = {"返回", "返回店内", "静音",     "开启声音",
                                                      "提示", "收起提示", "重置机关", "回到门口"};
constexpr std::array<const char*, 8> PRIMARY_CAPTIONS = {"带回店内", "记录片段", "尝试关联",     "次日开店",
                                                         "继续想起", "回到雨夜", "沿着旋律想起", "拆开包裹"};

template <std::size_t N>
bool listed(const std::array<const char*, N>& list, const std::string& text)
{
    return std::any_of(list.begin(), list.end(), [&](const char* c) { return text == c; });
}

} // namespace

GameHost::GameHost() : preferences(std::make_unique<Preferences>()), state(std::make_unique<StateModel>()) {}

GameHost::~GameHost() = default;

std::string GameHost::treatment_for(const Control* parent, const std::string& text, Rect2 box) const
{
    // In the HUD the position decides and the caption is not looked at: x = 474 gives "nav", x =
    // 475 gives "glass", even for a caption listed above.
    if (parent && parent == hud)
        return box.x() < 475 ? "nav" : "glass";
    if (listed(TEXT_CAPTIONS, text))
        return "text";
    if (listed(PRIMARY_CAPTIONS, text))
        return "primary";
    return "glass";
}

Control* GameHost::frost(Control* parent, Rect2 rect, float strength)
{
    // Here the pane is a flat translucent block with no shader; strength 0.75 becomes alpha 0.66.
    // Callers get a plain Control either way and must not count on a FrostPane.
    if (preferences->is_mobile() && preferences->quality == 0)
        return block(parent, rect, Color(0.035f, 0.075f, 0.085f, strength * 0.88f));
    auto* pane = parent->add<FrostPane>(strength);
    pane->set_rect(rect);
    return pane;
}

void GameHost::clear(Control* node)
{
    if (node)
        node->clear();
}

ColorRect* GameHost::block(Control* parent, Rect2 box, Color color)
{
    auto* rect = parent->add<ColorRect>(color);
    rect->set_rect(box);
    rect->set_mouse_filter(MouseFilter::Ignore);
    return rect;
}

Label* GameHost::label(Control* parent, const std::string& text, Vec2 pos, float width, float font_size, Color color)
{
    auto* l = parent->add<Label>();
    // The height is 40 whatever the text; the width is the one the caller gives, and autowrap is
    // on.
    l->set_rect(Rect2(pos, Vec2(width, 40)));
    l->set_text(text);
    l->set_font_size(font_size);
    l->set_color(color);
    l->set_filter_mode(FilterMode::Linear);
    l->set_autowrap(true);
    l->set_mouse_filter(MouseFilter::Ignore);
    return l;
}

ActionButton* GameHost::button(Control* parent, const std::string& text, Rect2 box, Action action)
{
    auto* b = parent->add<ActionButton>();
    b->set_rect(box);
    b->set_text(text);
    b->treatment = treatment_for(parent, text, box);
    // The press handler looks the button up through a handle instead of keeping a raw pointer. If
    // the button is gone, the origin stays (-1, -1), which the door takes as the last click. The
    // handler also holds `this`, so the host has to outlive its buttons.
    Handle<ActionButton> weak = b->handle<ActionButton>();
    b->pressed.connect(*b, [this, weak, action] {
        Vec2 origin(-1, -1);
        if (ActionButton* self = weak.get())
            origin = self->to_viewport(self->size() * 0.5f);
        dispatch(action, origin);
    });
    return b;
}

CheckButton* GameHost::toggle(Control* parent, const std::string& text, Rect2 box, bool checked,
                              std::function<void(bool)> action)
{
    auto* t = parent->add<CheckButton>();
    t->set_rect(box);
    t->set_text(text);
    // The starting state is set before the handler is connected, so building the page cannot run
    // `action`; only later toggles reach it.
    t->set_pressed(checked);
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        t->set_style_override(state, StyleBox::make_empty());
    t->set_meta("cursor_kind", std::string("select"));
    t->toggled.connect(*t, [action](bool on) {
        // An empty `action` is allowed: the check button still toggles, and nothing else happens.
        if (action)
            action(on);
    });
    return t;
}

} // namespace qm
