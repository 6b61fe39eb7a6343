// Atlas: shelf packing of glyph bitmaps into 1024-pixel pages.
#include "engine/draw/atlas.h"

#include <cstring>

namespace qm {

namespace {
constexpr int GAP_PX = 1;
constexpr int WHITE_BLOCK_PX = 4; // a block, so linear filtering at its middle stays white
} // namespace

Atlas& Atlas::shared()
{
    static Atlas atlas;
    return atlas;
}

Atlas::Atlas() { reset(); }

void Atlas::reset()
{
    ++epoch_;
    pages_.clear();
    states_.clear();
    add_page();
    AtlasSlot white = allocate(WHITE_BLOCK_PX, WHITE_BLOCK_PX);
    std::uint8_t* px = pages_[0]->pixel_data();
    for (int y = 0; y < WHITE_BLOCK_PX; ++y)
        std::memset(px + (white.y + y) * PAGE_SIZE_PX + white.x, 0xff, WHITE_BLOCK_PX);
    pages_[0]->mark_dirty(white.x, white.y, WHITE_BLOCK_PX, WHITE_BLOCK_PX);
    // The block is the first allocation on an empty page, so it sits at (1, 1) and its middle is 3
    // / 1024 both ways, which lets one value serve as both u and v.
    white_uv_ = (white.x + WHITE_BLOCK_PX * 0.5f) / PAGE_SIZE_PX;
}

void Atlas::add_page()
{
    pages_.push_back(Texture::coverage(PAGE_SIZE_PX, PAGE_SIZE_PX));
    states_.emplace_back();
}

AtlasSlot Atlas::allocate(int w, int h)
{
    // These limits ensure that an empty page can hold any area that passes, so the second attempt
    // below, on a fresh page, succeeds.
    if (w <= 0 || h <= 0 || w + 2 * GAP_PX > PAGE_SIZE_PX || h + 2 * GAP_PX > PAGE_SIZE_PX)
        return {};
    int need_w = w + GAP_PX, need_h = h + GAP_PX;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int page = page_count() - 1;
        PageState& st = states_[page];
        for (Shelf& shelf : st.shelves) {
            // A shelf takes areas from three quarters of its height up to its full height: one 20
            // high accepts a need_h of 15 to 20, and a lower area goes elsewhere rather than waste
            // the space above it.
            if (need_h <= shelf.height && need_h * 4 >= shelf.height * 3 && shelf.x + need_w <= PAGE_SIZE_PX) {
                AtlasSlot slot{page, shelf.x + GAP_PX, shelf.y + GAP_PX, w, h};
                shelf.x += need_w;
                return slot;
            }
        }
        if (st.next_y + need_h + GAP_PX <= PAGE_SIZE_PX) {
            Shelf shelf{st.next_y, need_h, need_w};
            st.shelves.push_back(shelf);
            st.next_y += need_h;
            return {page, GAP_PX, shelf.y + GAP_PX, w, h};
        }
        add_page();
    }
    return {};
}

void Atlas::write_coverage(const AtlasSlot& slot, const unsigned char* coverage, int pitch)
{
    if (!slot.valid())
        return;
    Texture& page = *pages_[slot.page];
    std::uint8_t* px = page.pixel_data();
    for (int y = 0; y < slot.h; ++y) {
        const unsigned char* src = coverage + static_cast<std::ptrdiff_t>(y) * pitch;
        // Rows are copied one by one because the source advances by pitch and the page by
        // PAGE_SIZE_PX.
        std::memcpy(px + static_cast<std::size_t>(slot.y + y) * PAGE_SIZE_PX + slot.x, src,
                    static_cast<std::size_t>(slot.w));
    }
    page.mark_dirty(slot.x, slot.y, slot.w, slot.h);
}

} // namespace qm
