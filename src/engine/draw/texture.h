// A picture the renderer can sample: premultiplied RGBA8 pixels kept on the CPU side
// (uploaded by the GL renderer when first drawn or when marked dirty), or a GPU-only
// texture the renderer fills itself (the grabbed frame). A coverage texture holds one byte
// per texel (glyph pages) and samples as that value in all four channels.
//
// A picture read from a file keeps a single copy: once the renderer has uploaded it, its
// CPU pixels are let go, and they are decoded again from the file only if a renderer needs
// them once more (a new GL context).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class Image;

enum class TextureFilter : std::uint8_t { Linear, Nearest };
// How texture coordinates outside 0..1 sample: held at the edge texel, or the texture
// repeated as its own mirror image in every direction.
enum class TextureWrap : std::uint8_t { Clamp, MirroredRepeat };
// Premultiplied RGBA, four bytes a texel; or one byte of coverage a texel, read as
// (c, c, c, c).
enum class TextureFormat : std::uint8_t { Rgba8, Coverage8 };

class Texture {
public:
    // Makes the texture's pixels again (a decode of its file); empty on failure.
    using PixelSource = std::function<std::vector<std::uint8_t>()>;

    // Takes premultiplied RGBA8 pixels, top row first; a size mismatch gives an empty texture.
    static std::shared_ptr<Texture> from_pixels(int width, int height, std::vector<std::uint8_t> premultiplied);
    // Premultiplies the image's straight-alpha pixels.
    static std::shared_ptr<Texture> from_image(const Image& image);
    // A 0×0 texture: drawing it draws nothing.
    static std::shared_ptr<Texture> empty();
    // A texture with no CPU pixels that the renderer writes into (frame grabs).
    static std::shared_ptr<Texture> gpu_only(int width, int height);
    // One byte of coverage per texel, all zero.
    static std::shared_ptr<Texture> coverage(int width, int height);
    // Decodes a PNG file into a texture whose pixels go once uploaded and come back from
    // the file when needed; an empty texture (and one error line) when it cannot be read.
    static std::shared_ptr<Texture> from_png(const std::string& file);
    // The image's pixels premultiplied, as a texture holds them.
    static std::vector<std::uint8_t> premultiplied(const Image& image);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    bool is_empty() const { return width_ <= 0 || height_ <= 0; }
    bool is_gpu_only() const { return gpu_only_; }
    TextureFormat format() const { return format_; }
    int bytes_per_texel() const { return format_ == TextureFormat::Coverage8 ? 1 : 4; }
    std::uint64_t id() const { return id_; }
    // Counts the changes of the contents: every mark_dirty, and every touch() of a texture
    // the renderer writes itself. A frame that samples the same texture at the same
    // generation sees the same pixels.
    std::uint64_t generation() const { return generation_; }
    void touch() { ++generation_; }

    // The CPU pixels, top row first (empty once let go after an upload).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    bool has_pixels() const { return !pixels_.empty(); }
    // With a source, the CPU pixels may be let go (after an upload) and made again.
    void set_pixel_source(PixelSource source) { source_ = std::move(source); }
    bool can_let_go_of_pixels() const { return static_cast<bool>(source_); }
    void let_go_of_pixels();
    // Makes the pixels again from the source; false (pixels left empty) when it fails.
    bool restore_pixels();
    // Direct access for writers such as the glyph atlas; call mark_dirty for the changed area.
    std::uint8_t* pixel_data() { return pixels_.data(); }
    void mark_dirty(int x, int y, int w, int h);
    bool is_dirty() const { return dirty_w_ > 0; }
    void dirty_rect(int& x, int& y, int& w, int& h) const
    {
        x = dirty_x_;
        y = dirty_y_;
        w = dirty_w_;
        h = dirty_h_;
    }
    void clear_dirty() { dirty_w_ = dirty_h_ = 0; }

    // The renderer's handle (a GL texture name) and bookkeeping; 0 before the first upload.
    // `owner` tells renderers apart: a name made by an earlier renderer (an earlier GL
    // context) means nothing to a later one, which uploads the pixels again.
    unsigned gpu_name() const { return gpu_name_; }
    unsigned gpu_owner() const { return gpu_owner_; }
    void set_gpu_size(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    void set_gpu_name(unsigned name, unsigned owner)
    {
        gpu_name_ = name;
        gpu_owner_ = owner;
    }
    // GPU names made by `owner` of textures destroyed since the last call; the renderer
    // deletes them. Names of other owners are dropped (their context is gone).
    static std::vector<unsigned> take_released_names(unsigned owner);

private:
    Texture(int width, int height, std::vector<std::uint8_t> pixels, bool gpu_only,
            TextureFormat format = TextureFormat::Rgba8);

    int width_ = 0, height_ = 0;
    bool gpu_only_ = false;
    TextureFormat format_ = TextureFormat::Rgba8;
    PixelSource source_;
    std::uint64_t id_ = 0;
    std::uint64_t generation_ = 0;
    std::vector<std::uint8_t> pixels_;
    int dirty_x_ = 0, dirty_y_ = 0, dirty_w_ = 0, dirty_h_ = 0;
    unsigned gpu_name_ = 0;
    unsigned gpu_owner_ = 0;
};

} // namespace qm
