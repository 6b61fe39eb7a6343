// Main: start-up, the layer tree, the action door, the fit and the host's own input.
#include "host/main.h"

#include "campaign/puzzle_lab.h"
#include "campaign/shop_campaign.h"
#include "models/campaign/state_model.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/draw/resource_cache.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "ui/adaptive_frame.h"
#include "ui/carry.h"
#include "ui/frost_pane.h"
#include "ui/chapter_design.h"
#include "host/main_port.h"
#include "ui/screen_layout.h"
#include "services/sound_system.h"
#include "host/display_recovery.h"
#include "chapter/screens/opening_sequence.h"
#include "screens/title/vinyl_menu.h"
#include "screens/pointer/game_cursor.h"
#include "screens/options/settings_block.h"
#include "pixel/scene_antialias.h"
#include "screens/world/page_art.h"
#include "screens/world/world_view.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

constexpr float PARALLAX_AT_REST_UNITS = 1e-4f;

} // namespace

Main::Main(App* app) : app_(app)
{
    set_name("Main");
    set_mouse_filter(MouseFilter::Ignore);
    port_ = std::make_unique<MainPort>(*this);
    shop = std::make_unique<ShopCampaign>(*this);
    resources_ = std::make_unique<ResourceCache>(DataRoot::folder());
    preferences->port = port_.get();
}

Main::~Main()
{
    end_life();
    rain.reset();
    shop.reset();
}

ResourceCache& Main::resources() { return app_ ? app_->resources() : *resources_; }

bool Main::has_display() const { return app_ && app_->has_display(); }

Vec2 Main::viewport_size() const
{
    if (tree())
        return tree()->viewport_size();
    return Vec2(1280, 720);
}

void Main::build_theme()
{
    font_ = resources().font(ChapterDesign::FONT);
    theme_ = std::make_shared<Theme>();
    theme_->set_default_font(font_);
    theme_->set_default_font_size(20);
    for (const char* type : {"Button", "Label", "RichText", "OptionButton", "CheckButton", "CheckBox"}) {
        theme_->set_font(type, "font", font_);
        theme_->set_font_size(type, "font_size", 20);
        theme_->set_color(type, "font_color", INK);
        theme_->set_color(type, "font_shadow_color", colors::TRANSPARENT);
        theme_->set_constant(type, "shadow_offset_x", 0);
        theme_->set_constant(type, "shadow_offset_y", 0);
        theme_->set_constant(type, "shadow_outline_size", 0);
    }
    auto box = [](Color fill, Color border) {
        StyleBox b;
        b.fill = fill;
        b.border = border;
        b.border_width = 1;
        b.margin_left = 14;
        b.margin_right = 14;
        return b;
    };
    const Color edge = Color::hex("#526371");
    theme_->set_style("Button", "normal", box(Color::hex("#182733"), edge));
    theme_->set_style("Button", "hover", box(Color::hex("#304452"), edge));
    theme_->set_style("Button", "pressed", box(Color::hex("#304452"), edge));
    theme_->set_style("Button", "focus", box(Color::hex("#304452"), GOLD));
    theme_->set_style("Button", "disabled", box(Color::hex("#17202b"), edge));
    set_theme(theme_);
    set_filter_mode(FilterMode::Nearest);
    set_clip_children(true);
}

void Main::build_layers()
{
    auto layer = [](Control* parent, const char* name) {
        Control* c = parent->add<Control>();
        c->set_name(name);
        c->set_size(ScreenLayout::DESIGN);
        c->set_mouse_filter(MouseFilter::Ignore);
        return c;
    };
    backdrop_ = add<AdaptiveFrame>(*this);
    root = add<Control>();
    root->set_name("DesignRoot");
    root->set_size(ScreenLayout::DESIGN);
    root->set_mouse_filter(MouseFilter::Ignore);
    scene_layer = layer(root, "SceneLayer");
    world = scene_layer->add<WorldView>();
    // The scene's edge-smoothing pass: mounted, inactive (the pixel presenter keeps hard edges).
    scene_layer->add<SceneAntialias>(*this);
    spots = layer(scene_layer, "Spots");
    hud = layer(root, "Hud");
    overlay = layer(root, "Overlay");
    audio = add_child(std::make_unique<SoundSystem>(!has_display()));
    reward_layer = layer(root, "RewardLayer");
    carry = add<Carry>();
    game_cursor = add_child(std::make_unique<GameCursor>(*this));
    safe_frame_ = add<SafeFrame>(*this);
}

void Main::start_up()
{
    // Anchored at the window's corner.
    set_position(Vec2());
    read_launch_options();
    build_theme();
    build_layers();
    follow_viewport();
    apply_preferences();
    // Display recovery decides whether it runs now that the profile is known.
    display_recovery = add_child(std::make_unique<DisplayRecovery>(*this));
    apply_qa_fullscreen();
    save_migrated_preferences();
    // The last capture folder given wins.
    capture_folder = options.capture_folder;
    listen_to_input();
    show_splash();
}

void Main::read_launch_options()
{
    std::vector<std::string> errors;
    options = LaunchOptions::parse(Os::user_args(), Os::has_feature("rebuild_preview"), &errors);
    for (const auto& line : errors)
        Log::error(line);
    // The title names the game and its version.
    if (app_)
        app_->set_title(options.window_title);
    // The profile's files (the options already let the walkthrough profile win over the
    // preview build).
    state->save_path = options.campaign_save;
    preferences->path = options.preferences_file;
}

void Main::follow_viewport()
{
    // Refit on every viewport change, and once now.
    if (tree())
        tree()->viewport_size_changed.connect(*this, [this](Vec2) { fit(); });
    fit();
}

void Main::apply_preferences()
{
    // The walkthrough profile keeps the defaults, windowed, and leaves the display as the
    // platform opened it; the player's profile loads its file and applies all of it.
    test_mode = options.test_mode;
    if (test_mode) {
        preferences->fullscreen = false;
    } else {
        preferences->load_settings();
    }
    preferences->apply(!test_mode);
}

void Main::apply_qa_fullscreen()
{
    // Each fullscreen size a walkthrough was given, in the walkthrough profile only.
    if (!test_mode)
        return;
    for (auto size : options.qa_fullscreen) {
        preferences->set_resolution(size);
        preferences->fullscreen = true;
        preferences->apply(true);
    }
}

void Main::save_migrated_preferences()
{
    if (!test_mode && preferences->migrated)
        preferences->save_settings();
}

void Main::listen_to_input()
{
    if (!tree())
        return;
    tree()->add_input_hook(*this, 100, [this](const InputEvent& e) { return handle_key(e); });
    tree()->add_unhandled_key_handler(*this, [this](const InputEvent& e) { return handle_cancel(e); });
    tree()->system_event.connect(*this, [this](SystemEvent e) { handle_system(e); });
}

// ---- the door ----------------------------------------------------------------------------

void Main::dispatch(Action action, Vec2 origin)
{
    if (carry && carry->busy)
        return;
    if (origin.x >= 0)
        last_click = origin;
    std::string before_page = page;
    std::string before_location = location;
    std::shared_ptr<Texture> frame;
    if (has_display())
        frame = app_->grab_frame();
    if (action)
        action();
    if (!frame || page == "rain_intro" || before_page == "rain_intro")
        return;
    if (page == before_page && location == before_location)
        return;
    int kind = -1;
    if (rain_active) {
        if (page == "rain_memory" || before_page == "rain_memory")
            kind = 3;
        else if (page == "rain_room" || (rain && rain->back_transition))
            kind = 4;
        else
            kind = 2;
    }
    carry->viewport = viewport_size();
    carry->carry(frame, last_click, location != before_location, preferences->reduced_motion, kind);
    if (rain)
        rain->back_transition = false;
}

TaskHandle Main::await_idle() { return start(&Main::idle_wait); }

Task Main::idle_wait()
{
    // Both locks must be free in the same frame: a transition that starts while the
    // chapter finishes would otherwise swallow the next synthetic click.
    while ((carry && carry->busy) || (rain_active && rain && rain->busy))
        co_await next_frame();
}

// ---- fit ---------------------------------------------------------------------------------

void Main::fit()
{
    if (auto* settings = dynamic_cast<SettingsBlock*>(display_settings.get()))
        settings->close_dropdown();
    Vec2 viewport = viewport_size();
    set_size(viewport);
    for (Control* full : {static_cast<Control*>(backdrop_), static_cast<Control*>(carry),
                          static_cast<Control*>(safe_frame_), static_cast<Control*>(game_cursor)})
        if (full)
            full->set_size(viewport);
    Transform2D stretch = app_ ? app_->stretch_transform() : Transform2D();
    Vec2 stretch_scale(stretch.a != 0 ? stretch.a : 1, stretch.d != 0 ? stretch.d : 1);
    Vec2 window = viewport * stretch_scale;
    Rect2 area(Vec2(), window);
    if (preferences->is_mobile() && app_) {
        Rect2 detected = app_->display().safe_area();
        area = preferences->safe_rect({static_cast<int>(window.x), static_cast<int>(window.y)}, detected);
    }
    safe_viewport_rect = Rect2(area.position / stretch_scale, area.size / stretch_scale);
    auto frame = ScreenLayout::frame(window, area);
    if (root) {
        root->set_scale(Vec2(frame.scale / stretch_scale.x, frame.scale / stretch_scale.y));
        float over = std::max(1.0f, std::ceil(std::max(root->scale().x, root->scale().y)));
        if (font_ && font_->oversampling() != over)
            font_->set_oversampling(over);
        root->set_position(frame.origin / stretch_scale);
    }
    content_bounds = frame.bounds;
    update_layout();
}

void Main::update_layout()
{
    if (!root)
        return;
    if (auto* w = dynamic_cast<WorldView*>(world))
        w->content_bounds = content_bounds;
    pin_children(hud, true);
    pin_children(overlay, false);
    // The reward toast stays under the HUD's top-right pane.
    pin_children(reward_layer, false);
    if (page == "settings" && display_settings) {
        if (auto* settings = dynamic_cast<SettingsBlock*>(display_settings.get()))
            settings->relayout(content_bounds);
        if (auto* prefs = dynamic_cast<SettingsBlock*>(settings_preferences.get()))
            prefs->relayout(content_bounds);
        for (const auto& child : overlay->children()) {
            if (!child->has_meta("settings_footer"))
                continue;
            if (auto base = child->meta_as<Rect2>("layout_base"))
                child->set_position(Vec2(child->position().x, base->y() - content_bounds.y()));
        }
    }
    if (page == "mechanism" && puzzle_lab) {
        if (Control* ui = puzzle_lab->find_child("ui", false))
            pin_children(ui, false);
    }
}

void Main::pin_children(Control* parent, bool navigation)
{
    if (!parent)
        return;
    Vec2 extra = content_bounds.size - ScreenLayout::DESIGN;
    bool chapter = page.rfind("rain_", 0) == 0;
    for (const auto& owned : parent->children()) {
        Control* child = owned.get();
        if (!child->has_meta("layout_base"))
            child->set_meta("layout_base", child->rect());
        Rect2 base = *child->meta_as<Rect2>("layout_base");
        child->set_rect(base);
        if (base == Rect2(0, 0, 1280, 720)) {
            // Full-canvas backgrounds fill the visible area: colour rectangles and frosted panes.
            if (is_plain_color_rect(child) || dynamic_cast<FrostPane*>(child))
                child->set_rect(content_bounds);
            continue;
        }
        if (chapter)
            continue;
        bool top = base.y() < 145 || child->has_meta("guide_anchor");
        bool bottom = !top && base.y() >= (navigation ? 590 : 660);
        if (!top && !bottom)
            continue;
        Vec2 pos = base.position;
        pos.y += top ? -extra.y / 2 : extra.y / 2;
        if (base.x() == 0 && base.w() == 1280) {
            pos.x -= extra.x / 2;
            child->set_size(Vec2(base.w() + extra.x, base.h()));
        } else if (bottom && is_button(child)) {
            pos.x += extra.x * ((base.x() + base.w() / 2) / 1280 - 0.5f);
        } else if (base.x() < 350) {
            pos.x -= extra.x / 2;
        } else if (base.x() > 700) {
            pos.x += extra.x / 2;
        }
        child->set_position(pos);
    }
}

// ---- saving, keys and system events ----------------------------------------------------------

void Main::save_progress()
{
    if (rain_active && rain)
        rain->persist();
    else
        state->save_game();
}

const Object* Main::active_chapter() const { return rain_active ? rain.get() : nullptr; }

bool Main::handle_key(const InputEvent& e)
{
    // A held Tab repeats: only the first press toggles. The film, a transition and a busy
    // chapter keep the hints as they are; on a campaign page Tab is the platform's focus step.
    if (!e.is_key_press(Key::Tab) || page == "rain_intro")
        return false;
    if (rain_active && rain && page.rfind("rain_", 0) == 0 && !(carry && carry->busy) && !rain->busy) {
        rain->toggle_hints();
        return true;
    }
    return false;
}

BackSituation Main::back_situation() const
{
    BackSituation s;
    s.page = page;
    auto* title_menu = dynamic_cast<VinylMenu*>(menu.get());
    s.balloon_open = page == "title" && title_menu && title_menu->is_confirming();
    auto* settings = dynamic_cast<SettingsBlock*>(display_settings.get());
    s.list_open = page == "settings" && settings && settings->dropdown_open();
    s.lab_open = page == "mechanism" && dynamic_cast<PuzzleLab*>(puzzle_lab.get());
    s.film_present = rain && dynamic_cast<OpeningSequence*>(rain->opening.get());
    s.transition_running = carry && carry->busy;
    s.chapter_active = rain_active && rain;
    s.chapter_busy = s.chapter_active && rain->busy;
    s.locked_animation = installing_core || filing_record;
    return s;
}

bool Main::go_back(BackSource source)
{
    BackOutcome outcome = decide_back(back_situation(), source);
    switch (outcome) {
    case BackOutcome::Ignore: return false;
    case BackOutcome::CloseBalloon:
        if (close_balloon)
            close_balloon();
        break;
    case BackOutcome::CloseList:
        if (auto* settings = dynamic_cast<SettingsBlock*>(display_settings.get()))
            settings->close_dropdown();
        break;
    case BackOutcome::LabBack:
        if (auto* lab = dynamic_cast<PuzzleLab*>(puzzle_lab.get()))
            lab->handle_back();
        break;
    case BackOutcome::FilmPause:
        if (auto* film = dynamic_cast<OpeningSequence*>(rain->opening.get()))
            film->toggle_pause();
        break;
    case BackOutcome::ChapterBackThroughDoor: dispatch([this] { rain->back(); }); break;
    case BackOutcome::OptionsThroughDoor: dispatch([this] { show_settings(); }); break;
    case BackOutcome::ClosePageThroughDoor: dispatch([this] { close_page(); }); break;
    case BackOutcome::OptionsDirect: show_settings(); break;
    case BackOutcome::ClosePageDirect: close_page(); break;
    }
    return true;
}

bool Main::handle_cancel(const InputEvent& e)
{
    // Consumed when it acts; an ignored cancel goes on to whoever else listens.
    if (!e.is_cancel())
        return false;
    return go_back(BackSource::CancelKey);
}

void Main::handle_system(SystemEvent e)
{
    // The back request asks the "go back" rule alone: the film and the lab answer it before
    // any guard, and it saves and stops nothing.
    if (e == SystemEvent::GoBack) {
        go_back(BackSource::SystemBack);
        return;
    }
    if (e != SystemEvent::Pause && e != SystemEvent::CloseRequest)
        return;
    if (rain_active && rain) {
        rain->persist();
        rain->stop();
    }
    if (page == "mechanism")
        if (auto* lab = dynamic_cast<PuzzleLab*>(puzzle_lab.get())) {
            // The lab suspends itself on a pause and nothing else; a close goes on after it.
            lab->suspend();
            if (e == SystemEvent::Pause)
                return;
        }
    if (e == SystemEvent::Pause) {
        // The bench's playing reading waits where it is; any other playback stops. A reading
        // already at rest on the bench keeps its place (stopping it would start the page's
        // reading over at 0 s and overwrite what it had kept).
        if (page == "repair" && playing)
            pause_playback();
        else if (page != "repair")
            stop_playback();
        if (started)
            save_progress();
    }
    if (e == SystemEvent::CloseRequest) {
        if (started)
            save_progress();
        if (audio)
            audio->shutdown();
        if (app_)
            app_->quit(0);
    }
}

void Main::process(double dt)
{
    if (auto* w = dynamic_cast<WorldView*>(world)) {
        w->reduced_motion = preferences->reduced_motion;
        w->effects_density = preferences->effects_density();
    }
    if (auto* art = dynamic_cast<PageArt*>(page_art.get()))
        art->reduced_motion = preferences->reduced_motion;
    // The title and the campaign rooms drift slightly with the pointer.
    Vec2 target;
    if ((page == "room" || page == "title") && !preferences->reduced_motion && !Os::has_feature("mobile") && root &&
        tree()) {
        Vec2 pointer = root->to_local(tree()->pointer_position());
        Vec2 d(std::clamp((pointer.x - 640) / 640, -1.0f, 1.0f), std::clamp((pointer.y - 360) / 360, -1.0f, 1.0f));
        target = d * Vec2(5, 3);
    }
    if (scene_layer) {
        float k = static_cast<float>(1.0 - std::exp(-5.0 * dt));
        Vec2 next = Vec2::lerp(scene_layer->position(), target, k);
        // A ten-thousandth of a unit from the target shows nothing: the layer stands there,
        // and the still frames after it are left undrawn (easing towards zero would otherwise
        // move it by ever smaller fractions for half a minute).
        if ((next - target).length_squared() < PARALLAX_AT_REST_UNITS * PARALLAX_AT_REST_UNITS)
            next = target;
        scene_layer->set_position(next);
    }
    // The repair bench's listening clock.
    if (page == "repair" && playing)
        shop->advance_listening(dt);
}

} // namespace qm
