// RainChapter: each painted view's own parts, dispatched by view. A view's builder, its
// input layers and its overlays live beside its puzzle; a view without them shows its
// frame alone (heading, guide, bar and back button).
#include "chapter/rain_chapter.h"

#include "chapter/first_focus.h"
#include "chapter/guide_card.h"
#include "chapter/investigation_cues.h"
#include "ui/game_host.h"

namespace qm {

void RainChapter::mount_input_layers(const std::string&) {}

void RainChapter::build_view(const std::string& target)
{
    if (target == "player")
        player_ui();
}

void RainChapter::mount_cues(const std::string&) { host.overlay->add<InvestigationCues>(handle<RainChapter>()); }

void RainChapter::mount_guide_card(const std::string&)
{
    GuideCard* card = host.overlay->add<GuideCard>();
    guide_card = card->handle<Control>();
    card->setup(*this);
}

void RainChapter::mount_first_focus(const std::string& target)
{
    if (target == "room" && !model.has("lifted"))
        host.overlay->add<FirstFocus>(handle<RainChapter>());
}

} // namespace qm
