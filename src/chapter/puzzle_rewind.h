// PuzzleRewind: the chapter's undo history and the review log of the texts it has shown.
// The review log is kept here already; undo snapshots are a stand-in (capture and reset do
// nothing) until undo and redo are built. Nothing of it is saved.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qm {

class RainChapter;

class PuzzleRewind {
public:
    static constexpr std::size_t READINGS_MAX = 500; // entries

    struct Reading {
        std::string view;
        std::string text;
        bool operator==(const Reading&) const = default;
    };

    // Takes an undo step of the chapter as shown now (nothing yet).
    void capture(RainChapter& chapter);
    // Forgets the undo history (nothing yet).
    void reset();
    // Adds a shown text to the review log: blank texts and a repeat of the last entry are
    // skipped, the oldest entry goes beyond READINGS_MAX.
    void read_text(const std::string& source, const std::string& value);

    bool restoring = false;
    std::vector<Reading> readings;
};

} // namespace qm
