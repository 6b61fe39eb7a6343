// PuzzleRewind: the chapter's undo history and its review log. The history is a line of
// snapshots of named chapter-model fields and named controller members, taken whenever the
// shown state changed; a move writes one back by those names and shows its view again. The
// review log keeps the texts the chapter has shown. Nothing of it is saved: a launched or
// reloaded game starts with an empty history.
#pragma once

#include "engine/io/json.h"
#include "models/chapter/rain_state.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class RainChapter;

class PuzzleRewind {
public:
    static constexpr std::size_t PAST_MAX = 160;     // undo steps
    static constexpr std::size_t READINGS_MAX = 500; // review entries

    // One named field: read as JSON, written back from it, compared with a stored value
    // without building one, and checked before a move writes anything.
    struct Field {
        const char* name;
        Json (*read)(const RainChapter&);
        void (*write)(RainChapter&, const Json&);
        bool (*same)(const RainChapter&, const Json&);
        bool (*fits)(const Json&);
    };
    // The chapter model's fields and the controller's puzzle members the history keeps. The
    // names are the contract: the model and the controller keep members of these names.
    static const std::array<Field, 17> MODEL_FIELDS;
    static const std::array<Field, 10> LOCAL_FIELDS;
    // The two late-chapter models, kept in "model" after the 17 fields as their saved forms.
    static constexpr const char* CLIMAX = "climax";
    static constexpr const char* OVERLOAD = "overload";

    // The whole puzzle state at one moment. Two snapshots are the same step when their
    // "model" and "local" parts are equal by content; the view and the lesson progress ride
    // along without making steps of their own.
    struct Snapshot {
        Json model = Json::object();                        // MODEL_FIELDS by name, then "climax" and "overload"
        Json local = Json::object();                        // LOCAL_FIELDS by name
        std::string view;                                   // the view shown (the one the journal was opened from)
        std::vector<std::pair<std::string, int>> tutorials; // the lesson progress, in its order
        bool same_step(const Snapshot& other) const { return model == other.model && local == other.local; }
        bool operator==(const Snapshot&) const = default;
    };

    struct Reading {
        std::string view;
        std::string text;
        bool operator==(const Reading&) const = default;
    };

    // The snapshot of the chapter as it stands.
    static Snapshot snapshot(const RainChapter& chapter);

    // Forgets every step and reading; the state now becomes `current`.
    void reset(const RainChapter& chapter);
    // Takes `current` again without a step: what changed since is not a move of the
    // player's (the opening film's hand-over).
    void retake(const RainChapter& chapter);
    // Records a step when the state changed since `current`. Skipped while restoring, on the
    // intro and the journal and while the controller is busy. True when a step was made.
    bool capture(const RainChapter& chapter);
    // One step back (redo false) or forward. Refused while the controller is busy or the
    // page transition runs, with nothing to move to, and (one log line) when the target
    // does not restore whole; a refusal changes nothing, history included.
    bool move(RainChapter& chapter, bool redo);
    // Whether a move would be taken now (the toolbar's enabled states).
    bool can_move(const RainChapter& chapter, bool redo) const;
    // Adds a shown text to the review log: ignored while restoring; blank texts and a repeat
    // of the last entry (same view and text) are skipped; the oldest goes beyond READINGS_MAX.
    void read_text(const std::string& source, const std::string& value);

    // Whether `target` can be written back whole: every field fits, the sub-models accept
    // their data, and the chapter state it makes passes the save's own check.
    static bool restorable(const RainChapter& chapter, const Snapshot& target);

    std::deque<Snapshot> past;    // oldest first
    std::vector<Snapshot> future; // the next redo last
    std::optional<Snapshot> current;
    bool restoring = false;
    std::vector<Reading> readings;

private:
    // Whether the chapter's model and locals equal `snap`'s, compared in place.
    static bool unchanged(const RainChapter& chapter, const Snapshot& snap);
    static void apply(RainChapter& chapter, const Snapshot& target);
};

} // namespace qm
