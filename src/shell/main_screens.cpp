// Main: the screens the host opens itself. The splash, the title and the options page
// get their own controls with their screens; until then these hand over in the same order.
#include "shell/main.h"

#include "engine/anim/timer.h"
#include "chapter/rain_chapter.h"

namespace qm {

void Main::show_splash()
{
    page = "splash";
    if (world)
        world->hide();
    Timer& timer = create_timer(4.0);
    timer.timeout.connect(*this, [this] { show_title(); });
}

void Main::show_title()
{
    if (rain && rain_active) {
        rain->persist();
        rain->stop();
    }
    rain_active = false;
    started = false;
    clear(overlay);
    page = "title";
    ++page_serial;
    if (world)
        world->show();
    hud->hide();
    spots->hide();
}

void Main::new_game()
{
    rain = std::make_unique<RainChapter>(*this);
    rain->start(true);
}

void Main::continue_game()
{
    auto chapter = std::make_unique<RainChapter>(*this);
    if (chapter->start(false))
        rain = std::move(chapter);
}

void Main::show_settings()
{
    if (rain_active && rain) {
        rain->persist();
        rain->stop();
    }
    begin_page("settings", "游戏选项");
}

} // namespace qm
