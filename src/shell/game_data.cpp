// Pictures and fonts of the data folder, through the App's resource cache while an App
// runs, else through a cache of this folder's own (tools and tests without a window).
#include "shell/game_data.h"

#include "engine/app/app.h"
#include "engine/draw/resource_cache.h"
#include "engine/draw/texture.h"
#include "engine/text/font.h"

#include <filesystem>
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

std::unique_ptr<ResourceCache>& own_cache()
{
    static std::unique_ptr<ResourceCache> cache;
    return cache;
}

ResourceCache& cache()
{
    if (App* app = App::instance())
        return app->resources();
    std::unique_ptr<ResourceCache>& own = own_cache();
    if (!own)
        own = std::make_unique<ResourceCache>(root_folder());
    return *own;
}

} // namespace

const std::string& GameData::root()
{
    if (App* app = App::instance())
        return app->data_dir();
    return root_folder();
}

void GameData::set_root(std::string folder)
{
    root_folder() = std::move(folder);
    forget();
}

std::string GameData::path(const std::string& relative) { return root() + "/" + relative; }

std::shared_ptr<Texture> GameData::texture(const std::string& relative) { return cache().texture(relative); }

std::shared_ptr<Font> GameData::ui_font() { return cache().font(UI_FONT_PATH); }

void GameData::forget() { own_cache().reset(); }

} // namespace qm
