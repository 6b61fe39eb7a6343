// The whole persistent state of the shop campaign and every rule that gates its progress.
// Rule methods change the model only on success and never write the file: callers save.
#pragma once

#include "models/campaign/ordered_map.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class StateModel {
public:
    // A confirmed finding listed by the notebook; replay names a sound to play again or is empty.
    struct Observation {
        std::string title;
        std::string body;
        std::string replay;
        bool operator==(const Observation&) const = default;
    };

    // Listening progress of one way of reading a record, in seconds of the passage.
    struct Audition {
        double seconds = 0.0;
        double position = 0.0;
        bool operator==(const Audition&) const = default;
    };

    static constexpr int SAVE_VERSION = 4;
    static constexpr const char* DEFAULT_SAVE_NAME = "chapter_demo.json";
    static constexpr int PUZZLE_COUNT = 6;
    // A passage lasts six seconds of record time; a fragment counts once it is heard whole.
    static constexpr double PASSAGE_S = 6.0;
    // Hint pages a save may claim; larger counts in a file are brought down to this.
    static constexpr int HINTS_USED_CAP = 9999;
    // Saves are a few kilobytes; a file far beyond that is not ours.
    static constexpr std::size_t SAVE_MAX_BYTES = 4u << 20;
    // A save that is there but cannot be read is moved to this name before a save replaces it.
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";

    int day = 1;                       // 1 the rainy night, 2 the day after
    std::map<std::string, bool> flags; // a flag counts only when stored as true
    std::vector<std::string> evidence; // in order of discovery
    int rpm = 45;                      // 33 or 45
    int needle = 0;                    // 0 worn coarse needle, 1 fine needle
    int offset = 0;                    // beats, -2..2
    bool environment = false;
    int hints_used = 0;
    bool muted = false;
    bool finished = false;
    // Relative names live in the per-user data folder; not saved.
    std::string save_path = DEFAULT_SAVE_NAME;
    std::string last_room = "counter"; // "counter", "workbench" or "archive"
    OrderedMap<Observation> observations;
    OrderedMap<Audition> auditions;

    bool has(std::string_view key) const;
    // False when the flag is already set.
    bool mark(std::string_view key);
    // Replaces an older record under id; the id keeps its place in the order.
    void observe(std::string_view id, std::string_view title, std::string_view body, std::string_view replay = "");

    bool puzzle_available(int index) const;
    bool complete_puzzle(int index);
    bool all_puzzles_complete() const;
    bool can_remember() const;
    bool install_core();
    bool observe_memory(std::string_view piece);
    bool memory_complete() const;
    bool remember_as(int choice);
    std::string record_name() const;
    bool finish_chapter();
    bool add_evidence(std::string_view key);
    bool record_a_ready() const;
    // The answer to recording a heard passage; successes begin with "已记录".
    std::string save_fragment(std::string_view record, double listened_seconds);
    bool match_musicbox(int choice);
    bool can_close() const;
    bool close_day();
    bool link_evidence(std::string_view a, std::string_view b);
    std::string objective() const;

    // Writes the save to path, or to save_path when path is empty, through a temporary file
    // and a rename so an interrupted write leaves the previous save whole; a previous file
    // that cannot be read is moved aside (UNREADABLE_SUFFIX) instead of being replaced. False
    // (with one logged line) when any step fails.
    bool save_game(std::string_view path = "") const;
    // Reads path or save_path; on success replaces every saved field, on failure changes nothing
    // (a file that is there but cannot be read, or is not a valid save, gets one line).
    bool load_game(std::string_view path = "");

    // The save file's text, and the checked load from such a text (the two halves of the
    // file operations, apart from the disk).
    std::string save_text() const;
    bool load_text(std::string_view text);

    // Where a save name goes: relative names inside the per-user data folder, absolute
    // paths as they are; empty when the data folder cannot be named.
    static std::filesystem::path resolve(std::string_view name);
    // The sound replayed with an evidence id's observation; empty for none.
    static std::string_view evidence_replay(std::string_view key);

    bool operator==(const StateModel&) const = default;

private:
    bool memory_flags_set() const;
    bool memory_gate_open() const;
};

} // namespace qm
