// Main: the campaign's room and playback hooks the page system calls. The shop's rooms,
// the bench and the reward toast are built with the campaign screens; until then these
// keep the page system's order of calls and do what their absence allows.
#include "host/main.h"

#include "services/sound_system.h"

namespace qm {

void Main::stop_playback()
{
    if (audio)
        audio->stop_record();
}

void Main::dismiss_reward() {}

void Main::refresh_room()
{
    hud->show();
    spots->show();
}

void Main::reward(int) {}

} // namespace qm
