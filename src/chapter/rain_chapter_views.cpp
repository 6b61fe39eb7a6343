// RainChapter: each painted view's own parts, dispatched by view. A view's builder, its
// input layers and its overlays live beside its puzzle; a view without them shows its
// frame alone (heading, guide, bar and back button).
#include "chapter/rain_chapter.h"

#include "chapter/gesture.h"
#include "chapter/first_focus.h"
#include "chapter/guide_card.h"
#include "chapter/investigation_cues.h"
#include "ui/game_host.h"

namespace qm {

void RainChapter::mount_input_layers(const std::string& target)
{
    if (target == "parcel" && !model.has("parcel"))
        mount_parcel_pull();
    // Under the builder's controls, which take their own presses first.
    bool played_by_hand = target == "box" || target == "repair" || target == "file" ||
                          (target == "shelf" && model.has("score"));
    if (played_by_hand)
        host.overlay->add<Gesture>(handle<RainChapter>());
}

void RainChapter::build_view(const std::string& target)
{
    if (target == "player")
        player_ui();
    else if (target == "room")
        room_ui();
    else if (target == "parcel")
        parcel_ui();
    else if (target == "photo")
        photo_ui();
    else if (target == "letter")
        letter_ui();
    else if (target == "ledger")
        ledger_ui();
    else if (target == "notes")
        notes_ui();
    else if (target == "box")
        box_ui();
    else if (target == "cabinet")
        cabinet_ui();
    else if (target == "memory")
        memory_ui();
    else if (target == "bell")
        bell_ui();
    else if (target == "file")
        file_ui();
    else if (target == "ending")
        ending_ui();
    else if (target == "shelf")
        shelf_ui();
    else if (target == "repair")
        repair_ui();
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
