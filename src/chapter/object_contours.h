// ObjectContours: the hover outlines of the chapter's hotspots. A stand-in that adds no
// outline; the controller calls it for every hotspot it makes.
#pragma once

#include <string>

namespace qm {

class ObjectHit;
class RainState;

class ObjectContours {
public:
    // The glow outlines of `caption` on `view` for the hotspot: adds none.
    static void attach(ObjectHit& /*hit*/, const std::string& /*view*/, const std::string& /*caption*/,
                       const RainState& /*model*/)
    {}
};

} // namespace qm
