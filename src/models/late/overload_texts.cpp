// The overload chapter's texts: the names of the six memory sources and the swell's lines.
#include "models/late/overload.h"

namespace qm {

const std::array<std::string_view, Overload::SOURCES> Overload::NAMES = {
    "雨中的孩子", "阁楼里的唱片", "转身的脚步", "走廊长音", "扶门的人", "修理台前的我",
};

// Shown one after another during the swell, one per source.
const std::array<std::string_view, Overload::SOURCES> Overload::LINES = {
    "车在路口消失了，我手里还攥着那根断掉的唱针。", "父亲的旧唱片压在阁楼里，积了厚厚一层灰。",
    "那句话还没说完，对方已经转过身走远了。",       "医院的走廊里，那声长音一直没有停下。",
    "有人扶着门，等一个孩子慢慢走进来。",           "原来我一直在修的，从来不只是别人的唱片。",
};

} // namespace qm
