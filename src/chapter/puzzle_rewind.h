// PuzzleRewind: the review log of the texts the chapter has shown. Its undo history is a
// stand-in that keeps no snapshots: capture and reset do nothing. Nothing of it is saved.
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

    // The undo step of the chapter as shown now: takes none.
    void capture(RainChapter& chapter);
    // Forgets the undo history, which holds nothing.
    void reset();
    // Adds a shown text to the review log: blank texts and a repeat of the last entry are
    // skipped, the oldest entry goes beyond READINGS_MAX.
    void read_text(const std::string& source, const std::string& value);

    bool restoring = false;
    std::vector<Reading> readings;
};

} // namespace qm
