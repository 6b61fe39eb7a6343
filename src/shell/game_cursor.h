// GameCursor: the drawn pointer layer above the page transition. It draws nothing yet: the
// system pointer shows until the drawn one is built.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class Main;

class GameCursor : public Control {
public:
    explicit GameCursor(Main& host) : host_(host)
    {
        set_name("GameCursor");
        set_z_index(110);
        set_mouse_filter(MouseFilter::Ignore);
    }

private:
    [[maybe_unused]] Main& host_;
};

} // namespace qm
