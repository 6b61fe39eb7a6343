// SettingsPreferences: the lower block of the options page: the interaction volume and the
// switches for vertical sync, mute, reduced motion, the drawn pointer and the hotspot hints.
#pragma once

#include "engine/core/handle.h"
#include "engine/scene/control.h"
#include "screens/options/settings_block.h"

#include <functional>
#include <vector>

namespace qm {

class Label;
class GameHost;
class Panel;
class Slider;
class Switch;

class SettingsPreferences : public Control, public SettingsBlock {
public:
    static constexpr Vec2 BASE_POSITION{108, 428};
    static constexpr Vec2 BASE_SIZE{1064, 148};
    static constexpr float PANEL_H = 50.0f;
    static constexpr float SWITCH_GAP = 12.0f;
    static constexpr float SWITCH_TOP = 60.0f;
    static constexpr float SWITCH_STEP = 44.0f;
    static constexpr float SWITCH_H = 38.0f;

    explicit SettingsPreferences(GameHost& host);

    Handle<Panel> volume_panel;
    Handle<Slider> volume_slider;
    Handle<Label> volume_value;
    std::vector<Handle<Switch>> switches;

    int columns() const;
    void relayout(Rect2 bounds) override;
    void notification(Notification what) override;

private:
    void build();
    Switch* add_switch(const char* caption, bool value, std::function<void(bool)> on_toggle);

    GameHost& host_;
    bool built_ = false;
};

} // namespace qm
