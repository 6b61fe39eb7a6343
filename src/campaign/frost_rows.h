// FrostRows: the frosted panes of a list's rows that do not overlap, drawn from one copy of
// what lies beneath them (a pane each would copy the screen once per row). It lies under
// the rows, ignores the mouse, and draws only the rows its clip lets through.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/scene/control.h"

#include <vector>

namespace qm {

class FrostRows : public Control {
public:
    explicit FrostRows(float strength = 0.3f);

    float strength;
    std::vector<Rect2> rows; // local, apart from each other

    void draw(Canvas& canvas) override;
};

} // namespace qm
