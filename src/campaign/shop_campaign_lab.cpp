// ShopCampaign: opening a mechanism in the lab, recording its completion and leaving it.
#include "campaign/shop_campaign.h"

#include "campaign/puzzle_lab.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "ui/game_host.h"

#include <string>

namespace qm {
namespace {

std::string puzzle_flag(int index) { return "puzzle_" + std::to_string(index); }

// The sound sequence the notebook replays with a mechanism's observation.
std::string_view lab_replay(int index)
{
    if (index == 1)
        return "lab_route";
    if (index == 3)
        return "lab_scene";
    return "";
}

} // namespace

void ShopCampaign::open_puzzle(int index)
{
    if (index < 0 || index >= StateModel::PUZZLE_COUNT)
        return;
    if (state().has(puzzle_flag(index))) {
        host.say(solved_remark(index));
        return;
    }
    if (!state().puzzle_available(index)) {
        host.say(state().objective());
        return;
    }
    host.stop_playback();
    dismiss_reward();
    host.clear(host.overlay);
    host.clear(host.hud);
    host.clear(host.spots);
    host.page = "mechanism";
    PuzzleLab* lab = host.root->add<PuzzleLab>();
    // The toast stays the root's last child, above the lab.
    host.reward_layer->move_to_last();
    host.puzzle_lab = lab->handle<Control>();
    Handle<PuzzleLab> weak = lab->handle<PuzzleLab>();
    lab->completed.connect(*this, [this](int value) { puzzle_completed(value); });
    lab->exit_requested.connect(*this, [this, weak] { lab_exit_requested(weak); });
    lab->setup_story(host, index);
}

void ShopCampaign::puzzle_completed(int index)
{
    if (!state().complete_puzzle(index))
        return;
    state().observe(puzzle_flag(index), MECHANISMS[static_cast<std::size_t>(index)].observation_title,
                    Story::reward_note(index), lab_replay(index));
    state().save_game();
    reward(index);
}

void ShopCampaign::lab_exit_requested(const Handle<PuzzleLab>& lab)
{
    // The lab's own button, exit_lab and the door are still running in it: it is only let go
    // here, and freed at the end of the frame. A second request in that frame finds it gone.
    PuzzleLab* open = lab.get();
    if (!open || !host.puzzle_lab.refers_to(static_cast<Control*>(open)))
        return;
    host.puzzle_lab.reset();
    open->uncover_scene();
    open->hide();
    open->queue_free();
    host.close_page();
}

} // namespace qm
