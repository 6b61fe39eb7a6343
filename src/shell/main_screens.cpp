// Main: the options page the host opens itself; it gets its own controls with its screen.
#include "shell/main.h"

#include "chapter/rain_chapter.h"

namespace qm {

void Main::show_settings()
{
    if (rain_active && rain) {
        rain->persist();
        rain->stop();
    }
    begin_page("settings", "游戏选项");
}

} // namespace qm
