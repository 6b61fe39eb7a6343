// PuzzleRewind: the review log; undo snapshots wait for the undo toolbar.
#include "chapter/puzzle_rewind.h"

#include <algorithm>
#include <cctype>

namespace qm {

void PuzzleRewind::capture(RainChapter&) {}

void PuzzleRewind::reset() {}

void PuzzleRewind::read_text(const std::string& source, const std::string& value)
{
    if (restoring)
        return;
    bool blank = std::all_of(value.begin(), value.end(),
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (blank)
        return;
    Reading entry{source, value};
    if (!readings.empty() && readings.back() == entry)
        return;
    readings.push_back(std::move(entry));
    if (readings.size() > READINGS_MAX)
        readings.erase(readings.begin(),
                       readings.begin() + static_cast<std::ptrdiff_t>(readings.size() - READINGS_MAX));
}

} // namespace qm
