// BackdropMark: draws nothing and takes no input; where it stands in paint order it ends
// the frame's still backdrop (Canvas::mark_backdrop). Put it after the still layers of a
// screen (a picture, its shade, its headings) and before what moves over them: while the
// layers beneath stay the same, the renderer shows its kept picture of them.
#pragma once

#include "engine/scene/control.h"

namespace qm {

class BackdropMark : public Control {
public:
    BackdropMark();
    void draw(Canvas& canvas) override;
};

} // namespace qm
