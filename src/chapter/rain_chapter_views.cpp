// RainChapter: each painted view's own parts, dispatched by view. A view's builder, its
// input layers and its overlays live beside its puzzle; a view without them shows its
// frame alone (heading, guide, bar and back button).
#include "chapter/rain_chapter.h"

namespace qm {

void RainChapter::mount_input_layers(const std::string&) {}

void RainChapter::build_view(const std::string& target)
{
    if (target == "player")
        player_ui();
    if (target == "notes")
        notes_ui();
}

void RainChapter::mount_cues(const std::string&) {}

void RainChapter::mount_guide_card(const std::string&) {}

void RainChapter::mount_first_focus(const std::string&) {}

} // namespace qm
