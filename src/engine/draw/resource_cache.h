// ResourceCache: pictures and fonts loaded once per path. Relative paths are read under the
// data root ("assets/art/native/room.png"). A missing or broken file logs one error line
// naming it and gives an empty texture (or an invalid font) — asking again gives the same
// empty result without another line, and nothing crashes. A texture is the one copy of its
// picture: the decoded image is kept only when asked for as an image (to trace its
// shapes), and the texture's own pixels go once they are on the GPU (Texture::from_png).
#pragma once

#include "engine/draw/image.h"
#include "engine/draw/texture.h"
#include "engine/text/font.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace qm {

class ResourceCache {
public:
    explicit ResourceCache(std::string root = {}) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    // The path a name is read from.
    std::string resolve(const std::string& path) const;

    std::shared_ptr<Texture> texture(const std::string& path);
    // The decoded picture (straight alpha), e.g. to trace its opaque areas; empty on failure.
    std::shared_ptr<const Image> image(const std::string& path);
    std::shared_ptr<Font> font(const std::string& path, int face_index = 0);

    std::size_t texture_count() const { return textures_.size(); }
    // Whether a texture of that path is in the cache.
    bool holds_texture(const std::string& path) const { return textures_.find(path) != textures_.end(); }
    std::size_t image_count() const { return images_.size(); }
    void clear();

private:
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::shared_ptr<const Image>> images_;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
};

} // namespace qm
