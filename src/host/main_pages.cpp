// Main: the UI builders and the page system every screen is made with.
#include "host/main.h"

#include "models/campaign/state_model.h"
#include "campaign/shop_campaign.h"
#include "chapter/rain_chapter.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/frost_pane.h"
#include "screens/world/frosted_streaks.h"
#include "screens/world/page_art.h"
#include "screens/world/world_view.h"
#include "pixel/scene_antialias.h"

#include <algorithm>
#include <array>

namespace qm {
// Frames a page on the overlay and leads the player back out of it. begin_page returns the overlay
// itself, to which the options and credits pages add their own controls, and its back button calls
// close_page, which picks the chapter, the title or the room. page_serial ties the deferred layout
// to the page that queued it.
bool is_plain_color_rect(const Control* control) { return dynamic_cast<const ColorRect*>(control) != nullptr; }

bool is_button(const Control* control) { return dynamic_cast<const Button*>(control) != nullptr; }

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
    Control* pane = frost(overlay, Rect2(0, 0, 1280, 720), 0.9f);
    // The rain on the room's window keeps falling behind the pane while the rest of it, and
    // the pane's blur, stand still.
    auto* glass = dynamic_cast<FrostPane*>(pane);
    if (auto* room = dynamic_cast<WorldView*>(world); glass && room)
        overlay->add<FrostedStreaks>(*room, shade, glass->strength)->set_rect(pane->rect());
    auto* art = overlay->add<PageArt>();
    art->kind = id;
    art->reduced_motion = preferences->reduced_motion;
    page_art = art->handle<Control>();
    overlay->add<SceneAntialias>(*this);
    label(overlay, title, Vec2(108, 68), 950, 32, INK);
    // A subtitle passed for "repair" is dropped.
    if (id != "repair") {
        Label* guide = label(overlay, subtitle, Vec2(755, 113), 425, 18, DIM);
        guide->set_name("PageGuide");
        guide->set_meta("guide_anchor", true);
    }
    button(overlay, "返回", Rect2(1090, 66, 90, 48), [this] { close_page(); });

    // The layout runs after the caller has added its controls. If page 8 opens before page 7's
    // callback runs, 7 no longer matches and that callback does nothing.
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
    // The chapter branch above returns first, so these two flags hold back only the ways to the
    // title and the shop's room.
    if (installing_core || filing_record)
        return;
    ++page_serial;
    stop_playback();
    memory_time = -1;
    // new_game and continue_game set `started` and `location` before calling here, so they land in
    // the room instead of the title.
    if (!started) {
        show_title();
        return;
    }
    // Back to the room, which records `location` as the room to resume.
    shop->return_to_room();
}

void Main::say(const std::string& text)
{
    // With no label behind the handle the text is dropped.
    if (Label* line = message_label.get())
        line->set_text(text);
}

} // namespace qm
