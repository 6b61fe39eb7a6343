// Main: the host. The root control of the game window for the whole run: it builds the
// theme and the layer tree, holds the preferences, the sound node, the page transition,
// the pointer, the campaign model and the chapter controller, decides the profile at
// start-up, and is the one door (`dispatch`) every player action passes through.
#pragma once

#include "engine/core/task.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/scene/control.h"
#include "services/launch_options.h"
#include "services/preferences.h"

#include <functional>
#include <memory>
#include <string>

namespace qm {

class ActionButton;
class AdaptiveFrame;
class App;
class Carry;
class CheckButton;
class ColorRect;
class Font;
class GameCursor;
class Label;
class RainChapter;
class ResourceCache;
class SafeFrame;
class SoundSystem;
class StateModel;
class Texture;
class Theme;

// Kinds the pinning treats apart (a plain colour rectangle, any button).
bool is_plain_color_rect(const Control* control);
bool is_button(const Control* control);

class Main : public Control {
public:
    using Action = std::function<void()>;

    static constexpr const char* VERSION = LaunchOptions::VERSION;
    static constexpr Color INK = Color::hex("#e8e0cb");  // default text
    static constexpr Color DIM = Color::hex("#a8b8bf");  // secondary text
    static constexpr Color GOLD = Color::hex("#d3ad73"); // accent text, focused button border
    static constexpr Color BLUE = Color::hex("#82b5c4"); // English title line, campaign labels

    // `app` may be null (model tests without a window): then nothing is drawn or grabbed.
    explicit Main(App* app);
    ~Main() override;

    // ---- layers (made at start-up, never replaced) ---------------------------------------
    Control* root = nullptr;
    Control* scene_layer = nullptr;
    Control* world = nullptr;
    Control* spots = nullptr;
    Control* hud = nullptr;
    Control* overlay = nullptr;
    Control* reward_layer = nullptr;
    SoundSystem* audio = nullptr;
    Carry* carry = nullptr;
    GameCursor* game_cursor = nullptr;

    // ---- members other screens read and write ---------------------------------------------
    std::unique_ptr<RainChapter> rain;
    bool rain_active = false;
    std::unique_ptr<StateModel> state;
    std::unique_ptr<Preferences> preferences;
    std::string page = "title";
    long long page_serial = 0;
    std::string location = "counter";
    bool started = false;
    bool test_mode = false;
    std::string capture_folder;
    Rect2 content_bounds{0, 0, 1280, 720};
    Rect2 safe_viewport_rect{0, 0, 1280, 720};
    Vec2 last_click{640, 360};
    Handle<Control> menu;
    Handle<Control> puzzle_lab;
    Handle<Control> display_settings;
    Handle<Control> settings_preferences;
    Handle<Control> page_art;
    Handle<Label> message_label; // the campaign room's message line
    bool installing_core = false;
    bool filing_record = false;
    int pending_reward = -1;
    double memory_time = -1;
    LaunchOptions options;
    // Closes the title's restart balloon when it is open; true when it was (set by the title).
    std::function<bool()> close_balloon;

    // ---- start-up --------------------------------------------------------------------------
    // Builds the theme and the layers and runs the start-up order. Called once the host is
    // in the tree.
    void start_up();

    // ---- the door and the page system --------------------------------------------------------
    void dispatch(Action action, Vec2 origin = {-1, -1});
    // A task that finishes once no transition runs and the chapter is not busy, both in the
    // same frame: `co_await host.await_idle();`.
    TaskHandle await_idle();
    Control* frost(Control* parent, Rect2 rect, float strength = 0.75f);
    void clear(Control* node);
    ColorRect* block(Control* parent, Rect2 box, Color color);
    Label* label(Control* parent, const std::string& text, Vec2 pos, float width = 900, float font_size = 20,
                 Color color = INK);
    ActionButton* button(Control* parent, const std::string& text, Rect2 box, Action action);
    CheckButton* toggle(Control* parent, const std::string& text, Rect2 box, bool checked,
                        std::function<void(bool)> action);
    Control* begin_page(const std::string& id, const std::string& title, const std::string& subtitle = "");
    void close_page();
    void say(const std::string& text);
    // The treatment the button builder gives a caption in a parent.
    std::string treatment_for(const Control* parent, const std::string& text, Rect2 box) const;

    // ---- fit --------------------------------------------------------------------------------
    void fit();
    void update_layout();
    void pin_children(Control* parent, bool navigation = false);

    // ---- saving and screens ---------------------------------------------------------------
    void save_progress();
    void show_splash();
    void show_title();
    void new_game();
    void continue_game();
    // The title menu's choice: 0 new game (asking first over a save), 1 continue, 2 options.
    void menu_chosen(int index);
    // The options page (also its rebuild after a display change) and the credits page.
    void show_settings();
    void show_credits();
    // The options page's reset: default preferences at the screen's native size in
    // fullscreen, sound unmuted, saved and the page rebuilt.
    void reset_settings();

    // ---- the campaign's room and playback (their pages come with the campaign) ------------
    void stop_playback();
    void dismiss_reward();
    void refresh_room();
    void reward(int index);

    // ---- platform ----------------------------------------------------------------------------
    App* app() const { return app_; }
    bool has_display() const;
    const std::shared_ptr<Font>& ui_font() const { return font_; }
    // Pictures and fonts of the game's data, loaded once: the App's cache, which the
    // painters and captions share, so the font the fit oversamples is the one they draw.
    ResourceCache& resources();
    // Viewport (render buffer) size in pixels.
    Vec2 viewport_size() const;

    void process(double dt) override;

private:
    Task idle_wait();
    void build_theme();
    void build_layers();
    bool handle_key(const InputEvent& event);
    bool handle_cancel(const InputEvent& event);
    void handle_system(SystemEvent event);
    std::string chapter_page_kind() const;

    App* app_ = nullptr;
    std::shared_ptr<Font> font_;
    std::shared_ptr<Theme> theme_;
    AdaptiveFrame* backdrop_ = nullptr;
    SafeFrame* safe_frame_ = nullptr;
    std::unique_ptr<class MainPort> port_;
    std::unique_ptr<ResourceCache> resources_;
};

} // namespace qm
