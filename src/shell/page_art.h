// PageArt: the backdrop of a page, drawn under its title. `kind` is the page id; its
// drawings come with the pages that use them, so for now it paints nothing.
#pragma once

#include "engine/scene/control.h"

#include <string>

namespace qm {

class PageArt : public Control {
public:
    PageArt()
    {
        set_name("PageArt");
        set_size(Vec2(1280, 720));
        set_mouse_filter(MouseFilter::Ignore);
    }

    std::string kind;
    bool reduced_motion = false;
};

} // namespace qm
