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
    // With `upto`, only the list's leading part up to that mark counts (a backdrop).
    bool same_as_last(const DrawList& list, std::uint64_t renderer_serial,
                      const std::optional<DrawMark>& upto = std::nullopt);
    // Forgets the last frame: the next one never counts as the same.
    void forget();

private:
    // Everything but the vertices and indices, laid out as plain bytes.
    void describe(const DrawList& list, std::uint64_t renderer_serial, const DrawMark& upto,
                  std::vector<std::uint8_t>& out) const;

    bool has_last_ = false;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<std::uint8_t> description_, scratch_;
};

} // namespace qm
