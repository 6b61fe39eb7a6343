// Main: the campaign's operations on the host. The rooms, the pages, the repair bench, the
// lab's opening and the reward toast are the campaign's screens (`shop`); the host adds the
// chapter's side of the room.
#include "host/main.h"

#include "campaign/shop_campaign.h"
#include "chapter/rain_chapter.h"

namespace qm {

void Main::stop_playback() { shop->stop_playback(); }

void Main::pause_playback() { shop->pause_playback(); }

void Main::dismiss_reward() { shop->dismiss_reward(); }

void Main::refresh_room()
{
    // While a chapter game runs the room is the chapter's own.
    if (rain_active && rain) {
        rain->show("room");
        return;
    }
    shop->refresh_room();
}

void Main::reward(int index) { shop->reward(index); }

void Main::go_room(const std::string& id) { shop->go_room(id); }

void Main::open_puzzle(int index) { shop->open_puzzle(index); }

void Main::discover(const std::string& flag) { shop->discover(flag); }

} // namespace qm
