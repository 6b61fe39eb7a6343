// FoundObject: the small drawn picture of a found object ("photo" or "core") that the reward
// toast, the evidence page and the lab show. STAND-IN until the memory and ending pages are
// built: a plain card of its kind (a paper photograph or a dark panel with a brass ring)
// filling its rectangle. It ignores the mouse.
#pragma once

#include "engine/scene/control.h"

#include <string>

namespace qm {

class FoundObject : public Control {
public:
    FoundObject();

    std::string kind = "core"; // "core" or "photo"

    void draw(Canvas& canvas) override;
};

} // namespace qm
