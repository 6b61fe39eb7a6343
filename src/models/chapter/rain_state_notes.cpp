// The journal's view of the chapter model: each note as an entry with its title and the
// view its link opens, and the hint ladder of the current objective.
#include "models/chapter/rain_state.h"

#include <algorithm>

namespace qm {

namespace {

// Notes whose titles and views the two tables do not give: the remembered door scene, the
// pickup tag's back and the late chapters' notes.
struct FixedNote {
    const char* id;
    const char* title;
    const char* view;
};
constexpr std::array<FixedNote, 8> FIXED_NOTES{{
    {"door", "回忆，门前", "memory"},
    {"memory_hand", "回忆，扶门的手", "memory"},
    {"memory_gap", "回忆，留出的门缝", "memory"},
    {"memory_step", "回忆，门槛", "memory"},
    {"memory_bell", "回忆，半声风铃", "memory"},
    {"next_hint", "取件签背面，三号柜", "ending"},
    {"kept_memory", "放进封套的记忆", "climax"},
    {"overload_recorded", "母盒里的新唱片，过载", "overload"},
}};

constexpr std::string_view MEMORY_PREFIX = "memory_";
constexpr const char* MEMORY_VIEW = "memory";
constexpr const char* ROOM_VIEW = "room";

const FixedNote* fixed_note(std::string_view id)
{
    for (const FixedNote& row : FIXED_NOTES)
        if (id == row.id)
            return &row;
    return nullptr;
}

template <std::size_t N>
const char* lookup(const std::array<std::pair<const char*, const char*>, N>& table, std::string_view id)
{
    for (const auto& [key, value] : table)
        if (id == key)
            return value;
    return nullptr;
}

} // namespace

std::string RainState::note_title(std::string_view id)
{
    if (const FixedNote* row = fixed_note(id))
        return row->title;
    if (const char* title = lookup(NOTE_TITLES, id))
        return title;
    return UNKNOWN_NOTE_TITLE + std::string(id);
}

std::string RainState::note_view(std::string_view id)
{
    if (const FixedNote* row = fixed_note(id))
        return row->view;
    if (id.starts_with(MEMORY_PREFIX))
        return MEMORY_VIEW;
    if (const char* view = lookup(NOTE_VIEWS, id))
        return view;
    return ROOM_VIEW;
}

std::vector<RainState::NoteEntry> RainState::entered_notes() const
{
    std::vector<NoteEntry> entries;
    entries.reserve(notes.size());
    for (const auto& [id, text] : notes)
        entries.push_back(NoteEntry{id, note_title(id), text, note_view(id)});
    return entries;
}

std::array<std::string, 3> RainState::hints() const
{
    auto holds = [this](const HintRow& row) {
        return std::all_of(row.set.begin(), row.set.end(), [this](const char* f) { return !f || has(f); }) &&
               std::none_of(row.unset.begin(), row.unset.end(), [this](const char* f) { return f && has(f); });
    };
    for (const HintRow& row : HINTS)
        if (holds(row))
            return {row.hints[0], row.hints[1], row.hints[2]};
    std::string stage = objective();
    return {stage, stage, stage};
}

std::string RainState::climb_hint(bool restart, const std::string& source_view)
{
    hint_level = restart ? 1 : std::clamp(hint_level + 1, 1, HINT_LEVELS);
    std::string hint = hints()[static_cast<std::size_t>(hint_level - 1)];
    // The rung and the log entry go to the file in one save; a hint equal to the last
    // entry is not logged again, but the rung still is saved.
    append_event(source_view, hint, "hint");
    save();
    return hint;
}

} // namespace qm
