// Fuzzes the campaign save's checked load: a refused text leaves the model as it was; an
// accepted one gives a model within every range and gate the rules keep, whose own save
// text loads back to the same model.
#include "models/campaign/state_model.h"

#include "models/campaign/story.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_campaign_save: %s\n", what);
        std::abort();
    }
}

// A model with a little of everything, so a refused load has something to leave alone.
qm::StateModel played()
{
    qm::StateModel s;
    s.mark("parcel");
    s.complete_puzzle(0);
    s.rpm = 33;
    s.offset = -1;
    s.hints_used = 4;
    s.last_room = "archive";
    s.observe("first_habit", "留下来的位置", "擦干净的空位");
    s.auditions.set("b:true", {3.0, 1.5});
    return s;
}

bool all_puzzles(const qm::StateModel& s)
{
    for (int i = 0; i < qm::StateModel::PUZZLE_COUNT; ++i)
        if (!s.has("puzzle_" + std::to_string(i)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using qm::StateModel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    StateModel model = played();
    const StateModel before = model;
    if (!model.load_text(text)) {
        require(model == before, "a refused save changed the model");
        return 0;
    }

    require(model.day == 1 || model.day == 2, "day out of range");
    require(model.rpm == 33 || model.rpm == 45, "rpm out of range");
    require(model.needle == 0 || model.needle == 1, "needle out of range");
    require(model.offset >= -2 && model.offset <= 2, "offset out of range");
    require(model.hints_used >= 0 && model.hints_used <= StateModel::HINTS_USED_CAP, "hints out of range");
    constexpr std::array<std::string_view, 3> rooms = {"counter", "workbench", "archive"};
    require(std::find(rooms.begin(), rooms.end(), model.last_room) != rooms.end(), "an unknown room was kept");
    require(!model.has("core_installed") || (model.has("memory_unlocked") && all_puzzles(model)),
            "the movement is in without the gate open");
    require(!model.finished || model.can_remember(), "finished without the memory");
    for (std::size_t i = 0; i < model.evidence.size(); ++i)
        require(std::find(model.evidence.begin() + static_cast<std::ptrdiff_t>(i) + 1, model.evidence.end(),
                          model.evidence[i]) == model.evidence.end(),
                "an evidence id is listed twice");
    for (const auto& [key, audition] : model.auditions)
        require(audition.seconds >= 0.0 && audition.seconds <= StateModel::PASSAGE_S && audition.position >= 0.0 &&
                    audition.position <= StateModel::PASSAGE_S,
                "listening progress out of range");

    // What the screens read from a loaded model.
    (void)model.objective();
    (void)model.record_name();
    for (std::string_view room : rooms)
        (void)qm::Story::room_line(model, room);
    for (const std::string& key : model.evidence)
        (void)qm::Story::evidence_body(model, key);

    StateModel again;
    require(again.load_text(model.save_text()), "a model's own save does not load");
    require(again == model, "a save did not read back to the same model");
    require(again.save_text() == model.save_text(), "a save's text is not stable");
    return 0;
}
