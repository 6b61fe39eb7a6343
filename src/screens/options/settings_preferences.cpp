// SettingsPreferences: the volume row, the switches and their grid.
#include "screens/options/settings_preferences.h"

#include "models/campaign/state_model.h"
#include "engine/widgets/label.h"
#include "engine/widgets/panel.h"
#include "engine/widgets/slider.h"
#include "ui/game_host.h"
#include "services/sound_system.h"
#include "ui/switch.h"

#include <cmath>
#include <string>

namespace qm {
namespace {
// A volume slider and a set of switches are created once, on first entering the tree, and each
// change takes effect and is stored from within its callback. build() gives the controls no
// rectangles; relayout places them all, so it must follow build() and run again whenever the
// visible area changes. Mute is the exception among the switches: it belongs to the campaign state
// and is saved with the progress, not with the preferences.
constexpr Color PANEL_PLATE = Color::hex("#263b3e");
constexpr Color PANEL_BORDER = Color::hex("#738786");

// Rounds to the nearest whole number, so a float 0.35 times 100, which falls just short of 35,
// still reads 35%.
std::string percent(double value) { return std::to_string(std::lround(value)) + "%"; }
} // namespace

SettingsPreferences::SettingsPreferences(GameHost& host) : host_(host)
{
    set_name("SettingsPreferences");
    set_mouse_filter(MouseFilter::Ignore);
    set_rect(Rect2(BASE_POSITION, BASE_SIZE));
}

int SettingsPreferences::columns() const { return host_.preferences->is_mobile() ? 2 : 3; }

void SettingsPreferences::notification(Notification what)
{
    if (what == Notification::EnterTree && !built_) {
        built_ = true;
        build();
        // Needed at once, since the controls just built have no size or place yet.
        relayout(host_.content_bounds);
    }
}

// The order of calls is the order in the grid, because relayout derives each cell from the index
// in `switches`.
Switch* SettingsPreferences::add_switch(const char* caption, bool value, std::function<void(bool)> on_toggle)
{
    auto* s = add<Switch>(caption, value);
    s->set_name(caption);
    s->toggled.connect(*s, [on_toggle](bool on) { on_toggle(on); });
    switches.push_back(s->handle<Switch>());
    return s;
}

void SettingsPreferences::build()
{
    Preferences& prefs = *host_.preferences;
    auto* panel = add<Panel>(
        StyleBox::flat(PANEL_PLATE.with_alpha(0.72f), 4).with_border(PANEL_BORDER.with_alpha(0.3f), 1));
    panel->set_name("VolumePanel");
    panel->set_mouse_filter(MouseFilter::Ignore);
    volume_panel = panel->handle<Panel>();
    Label* caption = host_.label(panel, "交互音量", Vec2(16, 8), 220, 22, GameHost::INK);
    caption->set_autowrap(false);

    auto* slider = panel->add<Slider>();
    slider->set_name("VolumeSlider");
    slider->set_range(0, 100);
    slider->set_step(1);
    // The preference runs from 0 to 1 and the slider from 0 to 100; the callback below divides by
    // 100 again.
    slider->set_value_no_signal(prefs.volume * 100.0);
    slider->set_tooltip_text("调整物件交互与解谜试听音量");
    slider->set_meta("cursor_kind", std::string("select"));
    volume_slider = slider->handle<Slider>();
    Label* value = host_.label(panel, percent(slider->value()), Vec2(0, 5), 74, 22, GameHost::INK);
    value->set_name("VolumeValue");
    value->set_autowrap(false);
    value->set_horizontal_alignment(HAlign::Right);
    volume_value = value->handle<Label>();
    slider->value_changed.connect(*slider, [this](double v) {
        host_.preferences->volume = static_cast<float>(v / 100.0);
        host_.preferences->apply(false);
        host_.preferences->save_settings();
        if (Label* l = volume_value.get())
            l->set_text(percent(v));
    });

    add_switch("垂直同步", prefs.vsync, [this](bool on) {
        host_.preferences->vsync = on;
        host_.preferences->apply(true);
        host_.preferences->save_settings();
    });
    // Without a sound system the switch starts off, yet a toggle is still kept in the state.
    // Progress is written only once the host has started.
    add_switch("静音模式", host_.audio && host_.audio->muted, [this](bool on) {
        host_.state->muted = on;
        if (host_.audio)
            host_.audio->set_mute(on);
        if (host_.started)
            host_.save_progress();
    });
    add_switch("减少动态", prefs.reduced_motion, [this](bool on) {
        host_.preferences->reduced_motion = on;
        host_.preferences->save_settings();
    });
    // Leaving this one out gives four switches in two columns on a phone, against five in three
    // columns elsewhere; both fill two rows.
    if (!prefs.is_mobile())
        add_switch("自定义指针", prefs.custom_cursor, [this](bool on) {
            host_.preferences->custom_cursor = on;
            host_.preferences->save_settings();
        });
    add_switch("可交互物件提示", prefs.interaction_hints, [this](bool on) {
        host_.preferences->interaction_hints = on;
        host_.preferences->save_settings();
    });
}

void SettingsPreferences::relayout(Rect2 bounds)
{
    // At a width of 1280, w is 1064, and three columns are (1064 - 24) / 3 ≈ 346.7 wide. Switch 4
    // then falls in column 1 of row 1, at x ≈ 358.7 and y = 60 + 44 = 104.
    float extra = bounds.w() - 1280.0f;
    float w = BASE_SIZE.x + extra;
    set_position(BASE_POSITION + bounds.position);
    set_size(Vec2(w, BASE_SIZE.y));
    if (Panel* panel = volume_panel.get())
        panel->set_rect(Rect2(0, 0, w, PANEL_H));
    if (Slider* slider = volume_slider.get())
        slider->set_rect(Rect2(250, 10, w - 370, 30));
    if (Label* value = volume_value.get())
        value->set_rect(Rect2(w - 98, 5, 74, 40));
    int cols = columns();
    float c = (w - static_cast<float>(cols - 1) * SWITCH_GAP) / static_cast<float>(cols);
    for (std::size_t i = 0; i < switches.size(); ++i) {
        // A switch that no longer exists leaves its cell empty, and the others keep their places.
        Switch* s = switches[i].get();
        if (!s)
            continue;
        float x = static_cast<float>(static_cast<int>(i) % cols) * (c + SWITCH_GAP);
        float y = SWITCH_TOP + static_cast<float>(static_cast<int>(i) / cols) * SWITCH_STEP;
        s->set_rect(Rect2(x, y, c, SWITCH_H));
    }
}

} // namespace qm
