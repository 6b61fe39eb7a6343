// WorldView: the title backdrop.
#include "shell/world_view.h"

#include "engine/draw/canvas.h"
#include "engine/draw/resource_cache.h"
#include "shell/main.h"

namespace qm {

WorldView::WorldView(Main& host) : host_(host)
{
    set_name("WorldView");
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Ignore);
}

void WorldView::draw(Canvas& canvas)
{
    // Other pages get no backdrop from here.
    if (host_.page != "title")
        return;
    // The picture fills content_bounds, a public member, so a change to it shows at the next draw.
    canvas.draw_texture(host_.resources().texture("assets/art/native/room.png"), content_bounds);
}

} // namespace qm
