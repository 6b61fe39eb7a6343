// SettingsBlock: what the host's layout pass and cancel handling ask of the two blocks of
// the options page.
#pragma once

#include "engine/geom/rect2.h"

namespace qm {

class SettingsBlock {
public:
    virtual ~SettingsBlock() = default;
    virtual void relayout(Rect2 bounds) = 0;
    // Closes an open choice list; true when one was open.
    virtual bool close_dropdown() { return false; }
    virtual bool dropdown_open() const { return false; }
};

} // namespace qm
