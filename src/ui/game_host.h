// GameHost: what the screens, the chapter and its painters may ask of the host, and nothing
// more. The host (`Main`) implements it; every room below the host takes a `GameHost&`.
// It carries the layers and the page state they read, the builders every page is made
// with (labels, buttons, check buttons, frosted panes, blocks, all through the one action
// door), and the few host operations a screen may call.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "models/campaign/ordered_map.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "services/preferences.h"

#include <functional>
#include <memory>
#include <string>

namespace qm {

class ActionButton;
class App;
class Carry;
class CheckButton;
class ColorRect;
class Control;
class Font;
class Label;
class Object;
class ResourceCache;
class SoundSystem;

class GameHost {
public:
    using Action = std::function<void()>;

    static constexpr Color INK = Color::hex("#e8e0cb");  // default text
    static constexpr Color DIM = Color::hex("#a8b8bf");  // secondary text
    static constexpr Color GOLD = Color::hex("#d3ad73"); // accent text, focused button border
    static constexpr Color BLUE = Color::hex("#82b5c4"); // English title line, campaign labels
    // The campaign's evidence table (id, title, source line, body), for the campaign pages.
    static constexpr const std::array<Story::EvidenceText, 6>& EVIDENCE = Story::EVIDENCE;

    GameHost();
    virtual ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // ---- layers (made at start-up, never replaced) ---------------------------------------
    Control* root = nullptr; // the design root: 1280×720 design units, scaled and placed by the fit
    Control* scene_layer = nullptr;
    Control* world = nullptr;
    Control* spots = nullptr;
    Control* hud = nullptr;
    Control* overlay = nullptr;
    Control* reward_layer = nullptr;
    SoundSystem* audio = nullptr;
    // The page-transition layer: while it runs (`busy`) the chapter's input layers hold back.
    Carry* carry = nullptr;

    // ---- state the screens read (and the chapter sets on entering) -----------------------
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<StateModel> state; // the campaign model, present even during chapter games
    std::string page = "title";
    long long page_serial = 0;
    std::string location = "counter";
    bool started = false;
    bool rain_active = false;
    bool test_mode = false;
    Rect2 content_bounds{0, 0, 1280, 720};     // design units: the visible (and safe) area
    Rect2 safe_viewport_rect{0, 0, 1280, 720}; // viewport pixels
    // The mechanism lab while it is open (a control that is also a LabPointerSource).
    Handle<Control> puzzle_lab;
    // The campaign room's remark line (the target of `say`), made by each room build.
    Handle<Label> message_label;
    // ---- the campaign's listening, kept by the host across its pages ----------------------
    // The repair bench's listening progress per way of reading a record, for the whole
    // campaign (mirrored into the model's `auditions`); emptied by a campaign new game and
    // taken from the save by continue.
    OrderedMap<StateModel::Audition> heard_reads;
    // The bench's passage plays and its listening clock runs.
    bool playing = false;
    // The current page's backdrop (`PageArt`), made by `begin_page`; the pages set its facts.
    Handle<Control> page_art;
    // The campaign's two locked animations (the music box's core dropping in, the record
    // filed into its sleeve): returning to the room, cancel and the back request wait.
    bool installing_core = false;
    bool filing_record = false;

    // ---- walkthroughs ---------------------------------------------------------------------
    // Set by the walkthrough driver while walks run: a room's own check (the lab's self-solver)
    // hands its failure line here, so the run's first failure stays final and stops every walk.
    // Empty otherwise: the room then prints the line and quits with exit code 1 itself.
    std::function<void(const std::string& line)> walk_failure;

    // ---- the door ------------------------------------------------------------------------
    // Runs `action` and, when it changed the page or the room, plays the page transition
    // from the frame before it, centred on `origin` (viewport pixels; negative: the last click).
    virtual void dispatch(Action action, Vec2 origin = {-1, -1}) = 0;
    // A task that finishes once no transition runs and the chapter is not busy, both in the
    // same frame: `co_await host.await_idle();`.
    virtual TaskHandle await_idle() = 0;

    // ---- builders --------------------------------------------------------------------------
    // A frosted pane over what is drawn beneath (a plain block on a low-quality phone).
    Control* frost(Control* parent, Rect2 rect, float strength = 0.75f);
    // Frees every child of `node`.
    void clear(Control* node);
    ColorRect* block(Control* parent, Rect2 box, Color color);
    Label* label(Control* parent, const std::string& text, Vec2 pos, float width = 900, float font_size = 20,
                 Color color = INK);
    // A standard button whose press goes through the door, centred on the button.
    ActionButton* button(Control* parent, const std::string& text, Rect2 box, Action action);
    // A check button; its toggle acts directly (check buttons never pass the door).
    CheckButton* toggle(Control* parent, const std::string& text, Rect2 box, bool checked,
                        std::function<void(bool)> action);
    // The treatment the button builder gives a caption in a parent.
    std::string treatment_for(const Control* parent, const std::string& text, Rect2 box) const;

    // ---- pages -----------------------------------------------------------------------------
    // Clears the overlay and builds the common frame of a page (shade, glass, backdrop,
    // title, guide, back button); returns the layer to build into.
    virtual Control* begin_page(const std::string& id, const std::string& title, const std::string& subtitle = "") = 0;
    virtual void close_page() = 0;
    // The campaign room's message line.
    virtual void say(const std::string& text) = 0;
    virtual void show_settings() = 0;
    // The title menu; a running chapter persists and stops first.
    virtual void show_title() = 0;
    virtual void dismiss_reward() = 0;
    // Stops the campaign's record playback (every page change and the mechanism lab call it),
    // keeping what was heard of the reading.
    virtual void stop_playback() = 0;
    // Pauses the bench's reading where it is (an application pause while it plays).
    virtual void pause_playback() = 0;
    // Persists the chapter while it runs, else the campaign.
    virtual void save_progress() = 0;
    // The chapter controller of the running chapter game (null when none runs): a late
    // timer of a controller checks it is still the one before it acts.
    virtual const Object* active_chapter() const = 0;

    // ---- fit -------------------------------------------------------------------------------
    virtual void fit() = 0;
    // Re-pins the layers' children to `content_bounds`.
    virtual void update_layout() = 0;

    // ---- platform ----------------------------------------------------------------------------
    // Null in model tests without a window.
    virtual App* app() const = 0;
    virtual bool has_display() const = 0;
    virtual const std::shared_ptr<Font>& ui_font() const = 0;
    // Pictures and fonts of the game's data, loaded once and shared by path.
    virtual ResourceCache& resources() = 0;
    // Viewport (render buffer) size in pixels.
    virtual Vec2 viewport_size() const = 0;
};

} // namespace qm
