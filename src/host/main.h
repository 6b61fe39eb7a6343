// Main: the host. The root control of the game window for the whole run: it builds the
// theme and the layer tree, holds the preferences, the sound node, the page transition,
// the pointer, the campaign model and the chapter controller, decides the profile at
// start-up, and is the one door (`dispatch`) every player action passes through.
#pragma once

#include "engine/core/task.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"
#include "host/back_rule.h"
#include "models/campaign/state_model.h"
#include "services/launch_options.h"
#include "ui/game_host.h"

#include <functional>
#include <memory>
#include <string>

namespace qm {

class AdaptiveFrame;
class Carry;
class DisplayRecovery;
class GameCursor;
class RainChapter;
class SafeFrame;
class ShopCampaign;
class Texture;
class Theme;

// Kinds the pinning treats apart (a plain colour rectangle, any button).
bool is_plain_color_rect(const Control* control);
bool is_button(const Control* control);

class Main : public GameHost, public Control {
public:
    static constexpr const char* VERSION = LaunchOptions::VERSION;

    // `app` may be null (model tests without a window): then nothing is drawn or grabbed.
    explicit Main(App* app);
    ~Main() override;

    using Control::clear;
    using GameHost::clear;

    // ---- the host's own layers and members ----------------------------------------------------
    GameCursor* game_cursor = nullptr;
    DisplayRecovery* display_recovery = nullptr; // made once the profile is known
    std::unique_ptr<RainChapter> rain;
    std::string capture_folder;
    Vec2 last_click{640, 360};
    Handle<Control> menu;
    Handle<Control> display_settings;
    Handle<Control> settings_preferences;
    // The shop campaign's screens: its rooms, the mechanism lab's opening and the reward toast.
    std::unique_ptr<ShopCampaign> shop;
    double memory_time = -1;
    LaunchOptions options;
    // Closes the title's restart balloon when it is open; true when it was (set by the title).
    std::function<bool()> close_balloon;

    // ---- start-up --------------------------------------------------------------------------
    // Builds the theme and the layers and runs the start-up order. Called once the host is
    // in the tree.
    void start_up();

    // ---- the door and the page system --------------------------------------------------------
    void dispatch(Action action, Vec2 origin = {-1, -1}) override;
    TaskHandle await_idle() override;
    Control* begin_page(const std::string& id, const std::string& title, const std::string& subtitle = "") override;
    void close_page() override;
    void say(const std::string& text) override;

    // ---- fit --------------------------------------------------------------------------------
    void fit() override;
    void update_layout() override;
    void pin_children(Control* parent, bool navigation = false);

    // ---- saving and screens ---------------------------------------------------------------
    void save_progress() override;
    const Object* active_chapter() const override;
    void show_splash();
    void show_title() override;
    void new_game();
    void continue_game();
    // The title menu's choice: 0 new game (asking first over a save), 1 continue, 2 options.
    void menu_chosen(int index);
    // The options page (also its rebuild after a display change) and the credits page.
    void show_settings() override;
    void show_credits();
    // The options page's reset: default preferences at the screen's native size in
    // fullscreen, sound unmuted, saved and the page rebuilt.
    void reset_settings();

    // ---- the campaign (its screens are `shop`'s; the chapter's room while a chapter runs) ------
    void stop_playback() override;
    // Pauses the bench's reading where it is (an application pause while it plays).
    void pause_playback() override;
    void dismiss_reward() override;
    void refresh_room();
    void reward(int index);
    void go_room(const std::string& id);
    void open_puzzle(int index);
    void discover(const std::string& flag);

    // ---- platform ----------------------------------------------------------------------------
    App* app() const override { return app_; }
    bool has_display() const override;
    const std::shared_ptr<Font>& ui_font() const override { return font_; }
    // The App's cache, which the painters and captions share, so the font the fit
    // oversamples is the one they draw.
    ResourceCache& resources() override;
    Vec2 viewport_size() const override;

    void process(double dt) override;

private:
    Task idle_wait();
    // The start-up order's steps, as start_up() takes them.
    void read_launch_options();
    void build_theme();
    void build_layers();
    void follow_viewport();
    void apply_preferences();
    void apply_qa_fullscreen();
    void save_migrated_preferences();
    void listen_to_input();
    bool handle_key(const InputEvent& event);
    bool handle_cancel(const InputEvent& event);
    // What the "go back" rule sees now, and acting on its answer (false when it ignored).
    BackSituation back_situation() const;
    bool go_back(BackSource source);
    void handle_system(SystemEvent event);

    App* app_ = nullptr;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Theme> theme_;
    AdaptiveFrame* backdrop_ = nullptr;
    SafeFrame* safe_frame_ = nullptr;
    std::unique_ptr<class MainPort> port_;
    std::unique_ptr<ResourceCache> resources_;
};

} // namespace qm
