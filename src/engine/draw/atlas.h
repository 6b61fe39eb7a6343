// The glyph atlas: pages of one byte of coverage per texel, shared by every font, which
// sample as premultiplied white of that coverage (c, c, c, c). Page 0 also holds a white
// texel, so shapes and text sample the same texture and batch together.
//
// Each App starts the atlas afresh (reset): glyphs then land in the same places whatever
// ran in the process before, and a font notices the new epoch and rasterises again.
#pragma once

#include "engine/draw/texture.h"
#include "engine/geom/rect2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

struct AtlasSlot {
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0;
    bool valid() const { return page >= 0; }
};

class Atlas {
public:
    static constexpr int PAGE_SIZE_PX = 1024;

    // The process's one atlas (glyphs of every font live in it).
    static Atlas& shared();

    Atlas();

    // Reserves a w×h area (1-pixel gap around it); a new page opens when the last is full.
    AtlasSlot allocate(int w, int h);
    // Copies an 8-bit coverage bitmap into the slot.
    void write_coverage(const AtlasSlot& slot, const unsigned char* coverage, int pitch);

    // Back to one page holding only the white texel; slots given out before mean nothing
    // now (the epoch moves on, so their holders can tell).
    void reset();
    std::uint64_t epoch() const { return epoch_; }

    int page_count() const { return static_cast<int>(pages_.size()); }
    const std::shared_ptr<Texture>& page(int index) const { return pages_[index]; }
    // Normalised texture coordinates of the middle of the white texel on page 0.
    float white_u() const { return white_uv_; }
    float white_v() const { return white_uv_; }

private:
    struct Shelf {
        int y = 0, height = 0, x = 0;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int next_y = 0;
    };

    void add_page();

    std::vector<std::shared_ptr<Texture>> pages_;
    std::vector<PageState> states_;
    float white_uv_ = 0.0f;
    std::uint64_t epoch_ = 0;
};

} // namespace qm
