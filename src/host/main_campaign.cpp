// Main: the campaign's room and playback hooks the page system calls. There are no shop
// rooms, bench or reward toast to drive: stopping playback stops the record, refreshing the
// room shows its layers, and the reward hooks do nothing.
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
