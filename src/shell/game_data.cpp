// Loads pictures and fonts from the data folder once and shares them by path.
#include "shell/game_data.h"

#include "engine/draw/image.h"
#include "engine/draw/texture.h"
#include "engine/text/font.h"

#include <filesystem>
#include <map>
#include <system_error>

namespace qm {
namespace {

const char* const UI_FONT_PATH = "assets/fonts/NotoSansCJKsc-Bold.otf";

std::string& root_folder()
{
    static std::string folder = [] {
        std::error_code ec;
        std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec)
            return std::string("data");
        return (exe.parent_path() / "data").string();
    }();
    return folder;
}

std::map<std::string, std::shared_ptr<Texture>>& textures()
{
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    return cache;
}

std::shared_ptr<Font>& font_slot()
{
    static std::shared_ptr<Font> font;
    return font;
}

} // namespace

const std::string& GameData::root() { return root_folder(); }

void GameData::set_root(std::string folder)
{
    root_folder() = std::move(folder);
    forget();
}

std::string GameData::path(const std::string& relative) { return root() + "/" + relative; }

std::shared_ptr<Texture> GameData::texture(const std::string& relative)
{
    auto& cache = textures();
    auto it = cache.find(relative);
    if (it != cache.end())
        return it->second;
    std::optional<Image> image = Image::load_png(path(relative));
    std::shared_ptr<Texture> made = image ? Texture::from_image(*image) : Texture::empty();
    cache.emplace(relative, made);
    return made;
}

std::shared_ptr<Font> GameData::ui_font()
{
    std::shared_ptr<Font>& font = font_slot();
    if (!font)
        font = Font::load(path(UI_FONT_PATH));
    return font;
}

void GameData::forget()
{
    textures().clear();
    font_slot().reset();
}

} // namespace qm
