// ResourceCache: the path maps.
#include "engine/draw/resource_cache.h"

namespace qm {

std::string ResourceCache::resolve(const std::string& path) const
{
    if (path.empty() || path[0] == '/' || root_.empty())
        return path;
    return root_ + "/" + path;
}

std::shared_ptr<const Image> ResourceCache::image(const std::string& path)
{
    auto it = images_.find(path);
    if (it != images_.end())
        return it->second;
    auto loaded = Image::load_png(resolve(path));
    auto img = std::make_shared<const Image>(loaded ? std::move(*loaded) : Image());
    images_.emplace(path, img);
    return img;
}

std::shared_ptr<Texture> ResourceCache::texture(const std::string& path)
{
    auto it = textures_.find(path);
    if (it != textures_.end())
        return it->second;
    // A picture asked for as a texture alone is kept once: its decoded image is not cached,
    // and the texture lets go of its pixels once they are on the GPU.
    std::shared_ptr<Texture> tex;
    if (auto decoded = images_.find(path); decoded != images_.end())
        tex = decoded->second->is_empty() ? Texture::empty() : Texture::from_image(*decoded->second);
    else
        tex = Texture::from_png(resolve(path));
    if (tex->is_empty() && images_.find(path) == images_.end())
        images_.emplace(path, std::make_shared<const Image>()); // a broken file is reported once
    textures_.emplace(path, tex);
    return tex;
}

std::shared_ptr<Font> ResourceCache::font(const std::string& path, int face_index)
{
    std::string key = path + "#" + std::to_string(face_index);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    auto font = Font::load(resolve(path), face_index);
    fonts_.emplace(key, font);
    return font;
}

void ResourceCache::clear()
{
    textures_.clear();
    images_.clear();
    fonts_.clear();
}

} // namespace qm
