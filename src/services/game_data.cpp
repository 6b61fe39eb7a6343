// Pictures and fonts of the data folder, through the App's resource cache while an App
// runs, else through a cache of this folder's own (tests and benches without a window).
#include "services/game_data.h"

#include "engine/app/app.h"
#include "engine/draw/resource_cache.h"
#include "engine/draw/texture.h"
#include "engine/io/data_root.h"
#include "engine/text/font.h"

namespace qm {
namespace {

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
        own = std::make_unique<ResourceCache>(DataRoot::folder());
    return *own;
}

} // namespace

void GameData::set_root(std::string folder)
{
    DataRoot::set_folder(std::move(folder));
    forget();
}

std::shared_ptr<Texture> GameData::texture(const std::string& relative) { return cache().texture(relative); }

std::shared_ptr<Font> GameData::ui_font() { return cache().font(UI_FONT); }

void GameData::forget() { own_cache().reset(); }

} // namespace qm
