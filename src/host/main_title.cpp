// Main: the splash and its hand-over, the title with its record menu, and the two ways into
// a game from it (new game, continue), in the orders the host keeps for them.
#include "host/main.h"

#include "models/campaign/state_model.h"
#include "campaign/shop_campaign.h"
#include "chapter/rain_chapter.h"
#include "models/chapter/rain_state.h"
#include "engine/anim/tween.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/backdrop_mark.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "services/sound_system.h"
#include "screens/splash.h"
#include "screens/title/vinyl_menu.h"
#include "screens/world/world_view.h"

#include <filesystem>
#include <string>

namespace qm {
namespace {

constexpr double CURTAIN_FADE_S = 0.55;
constexpr int CURTAIN_Z = 120; // above the safe-area bars
constexpr Color TITLE_SHADE{0.015f, 0.027f, 0.045f, 0.28f};
constexpr const char* FIRST_HABIT_TITLE = "留下来的位置";
constexpr const char* FIRST_HABIT_BODY = "还没想起是为谁留的位置，手已经先把柜台旁的空位擦干净了。";
constexpr const char* FIRST_HABIT_REMARK = "我不记得在等谁，手却先把旁边的空位擦干净了";
constexpr const char* CAMPAIGN_RESUMED_REMARK = "台灯还亮着，东西也都在原来的地方";

bool file_exists(const std::filesystem::path& file)
{
    std::error_code ec;
    return !file.empty() && std::filesystem::exists(file, ec);
}

std::filesystem::path with_backup_suffix(const std::filesystem::path& file)
{
    return file.empty() ? file : std::filesystem::path(file.string() + RainState::BACKUP_SUFFIX);
}

} // namespace

// A chapter model on the save path a controller of this host uses (its own file in the
// walkthrough profile), learnt from a throw-away controller that is never started. The
// model is a probe only: it is never saved.
static RainState chapter_probe(Main& host)
{
    RainState probe;
    probe.path = RainChapter(host).model.path;
    return probe;
}

// Whether the chapter save, the campaign save or either one's backup exists (existence
// only, not whether they load).
static bool any_save_file(Main& host)
{
    std::filesystem::path chapter = chapter_probe(host).file();
    std::filesystem::path campaign = StateModel::resolve(host.state->save_path);
    return file_exists(chapter) || file_exists(with_backup_suffix(chapter)) || file_exists(campaign) ||
           file_exists(with_backup_suffix(campaign));
}

// Leaving the first title for a game lifts its curtain at once: it fades the title in, and
// must not take the new page's first clicks while it would still be fading.
static void lift_title_curtain(Main& host)
{
    if (Control* curtain = host.find_child("TitleCurtain", false)) {
        curtain->hide();
        curtain->set_mouse_filter(MouseFilter::Ignore);
        curtain->queue_free();
    }
}

// ---- splash -------------------------------------------------------------------------------

void Main::show_splash()
{
    page = "splash";
    if (world)
        world->hide();
    // The splash loads its two logos itself, outside the shared cache, so they go with it.
    Splash* shown = overlay->add_child(std::make_unique<Splash>());
    shown->finished.connect(*this, [this] {
        bool any_save = any_save_file(*this);
        // First run: straight into a new game, without the title or the curtain.
        if (!test_mode && !any_save) {
            new_game();
            return;
        }
        show_title();
        auto curtain = std::make_unique<ColorRect>(colors::BLACK);
        curtain->set_name("TitleCurtain");
        curtain->set_rect(Rect2(Vec2(), viewport_size()));
        curtain->set_z_index(CURTAIN_Z);
        curtain->set_mouse_filter(MouseFilter::Stop);
        ColorRect* c = add_child(std::move(curtain));
        Tween& fade = c->create_tween();
        fade.tween_method<float>(
            *c, [c](float a) { c->set_modulate(Color(1, 1, 1, a)); }, 1.0f, 0.0f, CURTAIN_FADE_S);
        fade.tween_callback(*c, [c] { c->queue_free(); });
    });
}

// ---- title --------------------------------------------------------------------------------

void Main::show_title()
{
    if (rain && rain_active) {
        rain->persist();
        rain->stop();
    }
    rain_active = false; // the controller stays in `rain`
    call_deferred([this] { update_layout(); });
    stop_playback();
    dismiss_reward();
    shop->pending_reward = -1;
    memory_time = -1;

    hud->show();
    spots->show();
    started = false;
    page = "title";
    clear(hud);
    clear(spots);
    clear(overlay);
    if (auto* w = dynamic_cast<WorldView*>(world)) {
        // The world view paints the title picture of the shop.
        w->scene_id = "counter";
        w->show_mechanisms = false;
        w->show();
    }

    block(overlay, Rect2(0, 0, 1280, 720), TITLE_SHADE);
    block(overlay, Rect2(106, 215, 3, 184), GOLD);
    label(overlay, "砚灯纪", Vec2(141, 219), 600, 72, INK);
    label(overlay, "Q U I L L M A R R O W", Vec2(147, 319), 570, 23, BLUE);
    // The picture, its shade and the headings stand still: the record menu moves over them.
    overlay->add<BackdropMark>();

    auto made = std::make_unique<VinylMenu>(*this);
    {
        StateModel campaign;
        campaign.save_path = state->save_path;
        RainState chapter = chapter_probe(*this);
        made->can_continue = campaign.load_game() || chapter.load_save();
    }
    VinylMenu* m = overlay->add_child(std::move(made));
    m->chosen.connect(*this, [this](int index) {
        Vec2 origin = tree() ? tree()->pointer_position() : Vec2(-1, -1);
        dispatch([this, index] { menu_chosen(index); }, origin);
    });
    m->restart_confirmed.connect(*this, [this] { dispatch([this] { new_game(); }); });
    menu = m->handle<Control>();
    close_balloon = [this] {
        auto* open = dynamic_cast<VinylMenu*>(menu.get());
        return open && open->close_confirmation();
    };
}

void Main::menu_chosen(int index)
{
    switch (index) {
    case 0: {
        // Any save or backup counts: "继续游戏" would load from a backup, so a new game
        // over one must ask before it replaces the player's last recoverable progress.
        bool any_save = any_save_file(*this);
        auto* m = dynamic_cast<VinylMenu*>(menu.get());
        if (any_save && m)
            m->open_confirmation();
        else
            new_game();
        break;
    }
    case 1: continue_game(); break;
    case 2: show_settings(); break;
    default: break;
    }
}

// ---- into a game ------------------------------------------------------------------------------

void Main::new_game()
{
    lift_title_curtain(*this);
    if (!test_mode || options.has("--rain-qa")) {
        rain = std::make_unique<RainChapter>(*this);
        rain->start(true);
        return;
    }
    // The walkthrough profile's campaign.
    stop_playback();
    heard_reads.clear();
    state = std::make_unique<StateModel>();
    state->save_path = options.campaign_save;
    started = true;
    audio->set_mute(false);
    location = "counter";
    close_page();
    state->observe("first_habit", FIRST_HABIT_TITLE, FIRST_HABIT_BODY);
    state->save_game();
    say(FIRST_HABIT_REMARK);
}

void Main::continue_game()
{
    lift_title_curtain(*this);
    auto chapter = std::make_unique<RainChapter>(*this);
    if ((!test_mode || options.has("--rain-qa")) && chapter->model.load_save()) {
        rain = std::move(chapter);
        rain->start(false);
        return;
    }
    stop_playback();
    heard_reads.clear();
    if (!state->load_game())
        return; // the title stays as it was
    // The bench's listening progress goes on from the save (a copy: the bench writes its
    // own and mirrors it back into the model).
    heard_reads = state->auditions;
    started = true;
    audio->set_mute(state->muted);
    location = state->last_room;
    close_page();
    // An unfinished campaign that can remember resumes where its memory stands: on the
    // keepsake note once it was named, on the memory once it was opened.
    if (!state->finished && state->can_remember()) {
        if (state->has("memory_returned")) {
            shop->show_keepsake();
            return;
        }
        if (state->has("memory_started")) {
            shop->start_memory();
            return;
        }
    }
    say(CAMPAIGN_RESUMED_REMARK);
}

} // namespace qm
