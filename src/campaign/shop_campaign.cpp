// ShopCampaign: the room screen (world, HUD, hotspots), walking between rooms, the return
// from a page and the discovery of a found thing.
#include "campaign/shop_campaign.h"

#include "campaign/hud_trim.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "screens/world/scene_geometry.h"
#include "screens/world/world_view.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <cstdio>

namespace qm {
namespace {

// The HUD's places, design units.
constexpr Rect2 DAY_PANE{0, 0, 350, 100};
constexpr float DAY_PANE_STRENGTH = 0.45f;
constexpr Rect2 OBJECTIVE_PANE{765, 22, 477, 196};
constexpr float OBJECTIVE_PANE_STRENGTH = 0.78f;
constexpr Rect2 BAND{0, 634, 1280, 86};
constexpr float BAND_STRENGTH = 0.76f;
// The pane spans 765 to 1242, so text from 792 to 1216 keeps a margin of 27 on the left and 26 on
// the right.
constexpr float TEXT_X = 792;     // left edge of the objective pane's text
constexpr float TEXT_WIDTH = 424; // its width
// With a height of 48 the buttons end at 701, leaving 19 units of the band above and below them.
constexpr float BUTTON_Y = 653;   // the band's buttons
constexpr float BUTTON_H = 48;
constexpr float CAPTION_SIZE = 15; // "眼下", "刚才 / 此刻"
constexpr float OBJECTIVE_SIZE = 20;
constexpr float REMARK_SIZE = 18;
constexpr float DIVIDER_Y = 114; // between the objective and the remark

// The three room buttons at the band's left, then the tools at its right.
constexpr std::array<Rect2, 3> ROOM_BUTTONS = {
    {{26, BUTTON_Y, 92, BUTTON_H}, {124, BUTTON_Y, 140, BUTTON_H}, {270, BUTTON_Y, 112, BUTTON_H}}};
constexpr Rect2 JOURNAL_BUTTON{692, BUTTON_Y, 136, BUTTON_H};
constexpr Rect2 NOTEBOOK_BUTTON{838, BUTTON_Y, 120, BUTTON_H};
constexpr Rect2 HINT_BUTTON{968, BUTTON_Y, 100, BUTTON_H};
constexpr Rect2 SETTINGS_BUTTON{1078, BUTTON_Y, 82, BUTTON_H};
constexpr Rect2 CLOSE_BUTTON{1170, BUTTON_Y, 86, BUTTON_H};

// Lists the corners in order round the box from the top left, so they can stand in for a traced
// polygon.
std::vector<Vec2> corners(Rect2 box)
{
    return {box.position, Vec2(box.right(), box.top()), box.end(), Vec2(box.left(), box.bottom())};
}

} // namespace

ShopCampaign::ShopCampaign(GameHost& owner) : host(owner) {}

ShopCampaign::~ShopCampaign() { end_life(); }

StateModel& ShopCampaign::state() const { return *host.state; }

// Returns a pointer into the ROOMS table, or null for an unknown id; callers must test it, as
// refresh_room and go_room do.
const ShopCampaign::Room* ShopCampaign::room(std::string_view id)
{
    for (const Room& r : ROOMS)
        if (r.id == id)
            return &r;
    return nullptr;
}

// The names come out in the order of the BELONGINGS table, not the order in which the player found
// the things.
std::vector<std::string> ShopCampaign::belongings() const
{
    std::vector<std::string> carried;
    for (const Belonging& b : BELONGINGS)
        if (state().has(b.flag))
            carried.emplace_back(b.name);
    return carried;
}

std::string ShopCampaign::belongings_line() const
{
    std::vector<std::string> carried = belongings();
    if (carried.empty())
        return std::string(NOTHING_CARRIED);
    std::string line = "带着：";
    // The separator goes before every name but the first, so two names read as "a / b" with
    // nothing trailing.
    for (std::size_t i = 0; i < carried.size(); ++i)
        line += (i ? " / " : "") + carried[i];
    return line;
}

// ---- the room screen ------------------------------------------------------------------------

void ShopCampaign::refresh_room()
{
    // A location outside the three rooms reads as the counter, as the remark lines do.
    const Room& here = room(host.location) ? *room(host.location) : ROOMS[0];
    host.hud->show();
    host.spots->show();
    // The HUD and the hotspots are rebuilt from nothing on each refresh, so state changes show up
    // here only after another call. Clearing must come before the build calls, which only add
    // children.
    host.clear(host.hud);
    host.clear(host.spots);
    build_world(here.id);
    build_day_pane(here);
    build_objective_pane(here);
    build_navigation(here);
    build_hotspots(here);
    // The layout update runs deferred. The serial taken now is compared then, and if the host has
    // moved to another page serial in between, the update is dropped.
    long long serial = host.page_serial;
    call_deferred([this, serial] {
        if (serial == host.page_serial)
            host.update_layout();
    });
}

void ShopCampaign::build_world(std::string_view room_id)
{
    // If the host's world is some other kind of node, only the scene setup is skipped; the HUD and
    // the hotspots are still built.
    auto* w = dynamic_cast<WorldView*>(host.world);
    if (!w)
        return;
    w->scene_id = std::string(room_id);
    w->show_mechanisms = true;
    w->backroom_open = state().has("puzzle_4");
    w->photo_found = state().has("drawer_open");
    w->day = state().day;
    w->personal_motive = true;
    w->show();
}

void ShopCampaign::build_day_pane(const Room& here)
{
    Control* hud = host.hud;
    host.frost(hud, DAY_PANE, DAY_PANE_STRENGTH);
    auto* trim = hud->add<HudTrim>(HudTrim::Kind::Corner);
    trim->set_rect(DAY_PANE);
    trim->accent = Rect2(20, 20, 3, 56);
    host.label(hud, std::string(here.hud_name), Vec2(36, 12), 300, 28, GameHost::INK);
    host.label(hud, std::string(state().day == 2 ? DAY_TWO : DAY_ONE), Vec2(37, 54), 160, 16, GameHost::DIM);
    // Text-style by its own rule, though the HUD's rule would make a button this far left "nav".
    char caption[64];
    // The count is fixed when the pane is built, while the button's callback gathers the list
    // afresh at each press.
    std::snprintf(caption, sizeof caption, "随身旧物，%zu", belongings().size());
    ActionButton* carried = host.button(hud, caption, Rect2(192, 46, 146, 36), [this] { host.say(belongings_line()); });
    carried->treatment = "text";
    carried->set_font_size(16);
}

void ShopCampaign::build_objective_pane(const Room& here)
{
    Control* hud = host.hud;
    host.frost(hud, OBJECTIVE_PANE, OBJECTIVE_PANE_STRENGTH);
    auto* trim = hud->add<HudTrim>(HudTrim::Kind::Panel);
    trim->set_rect(OBJECTIVE_PANE);
    // The trim takes the divider relative to its own pane, so the screen height is converted: 114
    // - 22 = 92.
    trim->divider = DIVIDER_Y - OBJECTIVE_PANE.y();
    host.label(hud, "眼下", Vec2(TEXT_X, 38), 120, CAPTION_SIZE, GameHost::BLUE);
    Label* objective = host.label(hud, state().objective(), Vec2(TEXT_X, 60), TEXT_WIDTH, OBJECTIVE_SIZE,
                                  GameHost::GOLD);
    objective->set_name("Objective");
    // The label goes when the HUD is next cleared, so a handle is kept instead of a raw pointer
    // and is set again on every rebuild.
    objective_label = objective->handle<Label>();
    host.label(hud, "刚才 / 此刻", Vec2(TEXT_X, 126), 160, CAPTION_SIZE, GameHost::BLUE);
    Label* remark = host.label(hud, Story::room_line(state(), here.id), Vec2(TEXT_X, 149), TEXT_WIDTH, REMARK_SIZE,
                               GameHost::INK);
    remark->set_name("Remark");
    remark->set_meta("guide_anchor", true);
    host.message_label = remark->handle<Label>();
}

void ShopCampaign::build_navigation(const Room& here)
{
    Control* hud = host.hud;
    host.frost(hud, BAND, BAND_STRENGTH);
    hud->add<HudTrim>(HudTrim::Kind::Band)->set_rect(BAND);
    // ROOMS and ROOM_BUTTONS are paired by index; a further room needs its own rectangle here, or
    // the lookup runs past the array.
    for (std::size_t i = 0; i < ROOMS.size(); ++i) {
        // The callback captures its own copy of the id, since it runs long after this loop has
        // ended.
        std::string id(ROOMS[i].id);
        ActionButton* b = host.button(hud, std::string(ROOMS[i].hud_name), ROOM_BUTTONS[i],
                                      [this, id] { go_room(id); });
        if (ROOMS[i].id == here.id) {
            b->set_disabled(true);
            b->set_focus_mode(FocusMode::None); // keys pass over it
            b->selected = true;                 // the underline says where the player stands
        }
    }
    char journal[64];
    std::snprintf(journal, sizeof journal, "证据册，%zu", state().evidence.size());
    host.button(hud, journal, JOURNAL_BUTTON, [this] { show_journal(); });
    host.button(hud, "观察记录", NOTEBOOK_BUTTON, [this] { show_notebook(); });
    host.button(hud, "想一想", HINT_BUTTON, [this] { show_hint(); });
    host.button(hud, "设置", SETTINGS_BUTTON, [this] { host.show_settings(); });
    host.button(hud, state().day == 2 ? "离开" : "收店", CLOSE_BUTTON, [this] { close_shop(); });
}

void ShopCampaign::build_hotspots(const Room& here)
{
    for (const Spot& spot : SPOTS) {
        // A spot with an empty `needs` always appears in its room; otherwise its flag must already
        // be set. The test is made only during a rebuild, so a flag set later reveals its spot at
        // the next refresh.
        if (spot.room != here.id || (!spot.needs.empty() && !state().has(spot.needs)))
            continue;
        auto press = spot.press;
        hotspot(std::string(spot.caption), spot.box, [this, press] { press(*this); });
    }
}

ObjectHit* ShopCampaign::hotspot(const std::string& text, Rect2 box, Action action)
{
    // The caption doubles as the key to the traced outline. Rewording a caption without its
    // polygon entry makes the spot fall back to its plain box.
    std::vector<Vec2> points = SceneGeometry::polygon(text);
    if (points.empty())
        points = corners(box);
    // The control takes its rectangle from the points, so a traced polygon overrides `box`
    // entirely. The outline is stored relative to that rectangle: a fallback box at (100, 50)
    // sized 40 by 30 gives (0, 0), (40, 0), (40, 30), (0, 30).
    Rect2 bounds = SceneGeometry::bounds(points);
    auto hit = std::make_unique<ObjectHit>();
    hit->set_rect(bounds);
    for (Vec2 p : points)
        hit->outline.push_back(p - bounds.position);
    // This copies the outline, so it has to follow the loop that fills it.
    hit->visual_contours = {hit->outline};
    hit->caption = text;
    hit->set_text(text);
    hit->set_tooltip_text(text);
    hit->preferences = host.preferences.get();
    ObjectHit* added = host.spots->add_child(std::move(hit));
    // The callback reaches the hotspot through a handle that can come back null. In that case the
    // action is still dispatched, with (-1, -1) as its origin.
    Handle<ObjectHit> weak = added->handle<ObjectHit>();
    added->pressed.connect(*added, [this, weak, action] {
        Vec2 origin(-1, -1);
        if (ObjectHit* self = weak.get())
            origin = self->to_viewport(self->center_point());
        host.dispatch(action, origin);
    });
    return added;
}

// An unknown id changes nothing, not even an open page. Otherwise the location is set before
// refresh_room, which reads it to choose what to build, and last_room before the save, so that the
// save records the new room.
void ShopCampaign::go_room(const std::string& id)
{
    if (!room(id))
        return;
    if (host.page != "room")
        host.close_page();
    host.location = id;
    state().last_room = id;
    state().save_game();
    refresh_room();
}

void ShopCampaign::return_to_room()
{
    // The overlay is cleared and the page named "room" before the rebuild, and a waiting reward
    // comes last, once the room is in place again.
    host.clear(host.overlay);
    host.page = "room";
    state().last_room = host.location;
    state().save_game();
    refresh_room();
    if (pending_reward >= 0) {
        int waiting = pending_reward;
        // A negative value means nothing is waiting, so 0 is a valid reward. It is reset before
        // the call, so a return to the room from within reward cannot present the same one twice.
        pending_reward = -1;
        reward(waiting);
    }
}

void ShopCampaign::discover(const std::string& flag)
{
    // The sound plays only if mark returns true and there is an audio system; the game is saved
    // either way.
    if (state().mark(flag) && host.audio)
        host.audio->effect("discover");
    state().save_game();
}

} // namespace qm
