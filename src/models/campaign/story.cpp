// Story: lookups into the story tables and the two rules that choose between their texts.
#include "models/campaign/story.h"

#include "models/campaign/state_model.h"

namespace qm {
namespace {

// The view returned points into a static RoomLines table, so it stays valid; room_line still
// copies it into a string of its own.
std::string_view pick(const Story::RoomLines& lines, std::string_view room)
{
    if (room == "workbench")
        return lines.workbench;
    if (room == "archive")
        return lines.archive;
    return lines.counter;
}

} // namespace

const Story::EvidenceText* Story::evidence(std::string_view id)
{
    // The pointer handed back refers to the static table row itself, so callers neither free it
    // nor need a copy.
    for (const auto& entry : EVIDENCE)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

const Story::MemoryText* Story::memory(std::string_view id)
{
    for (const auto& entry : MEMORY)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::string_view Story::reward_note(int index)
{
    // The sign is tested before the cast, because -1 cast to size_t would become a huge index.
    if (index < 0 || index >= static_cast<int>(REWARD_NOTES.size()))
        return {};
    return REWARD_NOTES[static_cast<std::size_t>(index)];
}

std::string Story::room_line(const StateModel& s, std::string_view room)
{
    // The steps are tested from the latest back, and the first that holds wins. On day 2 with
    // "a_repaired" set, the room gets its day-two line, since that test comes earlier.
    if (s.finished)
        return std::string(pick(FINISHED_LINES, room));
    if (s.has("memory_returned"))
        return std::string(MEMORY_RETURNED_LINE);
    if (s.has("core_installed"))
        return std::string(CORE_INSTALLED_LINE);
    if (s.has("memory_unlocked"))
        return std::string(pick(MEMORY_UNLOCKED_LINES, room));
    if (s.day == 2)
        return std::string(pick(DAY_TWO_LINES, room));
    if (s.has("a_repaired"))
        return std::string(A_REPAIRED_LINE);
    return std::string(pick(OPENING_LINES, room));
}

std::string Story::evidence_body(const StateModel& s, std::string_view key)
{
    // This must come before the table lookup: "memory" has a row there too, which would otherwise
    // hide the recollection.
    if (key == "memory" && s.memory_complete())
        return std::string(MEMORY_RECOLLECTION);
    if (const EvidenceText* entry = evidence(key))
        return std::string(entry->body);
    return std::string(UNKNOWN_BODY);
}

} // namespace qm
