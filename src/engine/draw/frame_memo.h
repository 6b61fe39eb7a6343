// FrameMemo: what the last shown frame was made of, so the loop can tell that a new frame
// would paint the same picture and leave the window as it is. Two frames count as the
// same when their draw lists match exactly (vertices, indices, commands, shader passes and
// their uniforms, sizes) and every texture they sample is the same texture with the same
// contents (its id and its generation), under the same renderer state. Nothing is hashed:
// a match is an exact comparison, so it cannot be wrong.
#pragma once

#include "engine/draw/draw_list.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

class FrameMemo {
public:
    // Compares `list` (drawn under renderer state `renderer_serial`) with the frame last
    // remembered, remembers `list` in its place and says whether the two were the same.
    bool same_as_last(const DrawList& list, std::uint64_t renderer_serial);
    // The last of `list`'s backdrop marks up to which it draws the same as the list last
    // remembered here did up to the same mark, if any; remembers `list` up to its last mark
    // in its place. A memo is used for one or the other, never both.
    std::optional<std::size_t> last_still_mark(const DrawList& list, std::uint64_t renderer_serial);
    // Forgets the last frame: the next one never counts as the same.
    void forget();

private:
    // Everything but the vertices and indices of the list's first `commands` commands (the
    // passes they draw with each in its place), laid out as plain bytes; `ends` gets the
    // description's length at each of `marks`.
    void describe(const DrawList& list, std::uint64_t renderer_serial, std::size_t commands,
                  std::vector<std::uint8_t>& out, const std::vector<DrawMark>& marks = {},
                  std::vector<std::size_t>* ends = nullptr) const;

    bool has_last_ = false;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint8_t> description_, scratch_;
    std::vector<DrawMark> marks_;
    std::vector<std::size_t> mark_ends_, scratch_ends_;
};

} // namespace qm
