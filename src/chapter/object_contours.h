// ObjectContours: the hover outlines of the chapter's hotspots. A stand-in that adds no
// outline until the chapter overlays are built; the controller already calls it for every
// hotspot it makes.
#pragma once

#include <string>

namespace qm {

class ObjectHit;
class RainState;

class ObjectContours {
public:
    // Appends the glow outlines of `caption` on `view` to the hotspot (none yet).
    static void attach(ObjectHit& /*hit*/, const std::string& /*view*/, const std::string& /*caption*/,
                       const RainState& /*model*/)
    {
    }
};

} // namespace qm
