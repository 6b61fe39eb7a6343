// The parcel's unwrapping steps: the short cord end pulled right, the cord ring pulled
// down, the top sheet lifted.
#include "chapter/parcel_steps.h"

#include <algorithm>

namespace qm {

const std::array<ParcelStep, 3> ParcelSteps::ROWS{{
    {"抓住短绳头，往右拉", "露出的短绳头", "拉出绳头", Rect2(575, 315, 143, 85), Vec2(1, 0), "cord_end", 0.58, "cord0",
     "绳头抽出来了，圈还套在纸上"},
    {"抓住松开的绳圈，往下抽", "还套着的绳圈", "抽掉绳圈", Rect2(565, 290, 93, 122), Vec2(0, 1), "cord_loop", 0.58,
     "cord1", "绳圈落到了桌边，纸没有被扯破"},
    {"抓住上面的纸边，往上掀", "已经松开的纸边", "掀开湿纸", Rect2(270, 224, 685, 72), Vec2(0, -1), "unwrap", 0.9,
     "cord2", "一张唱片、一只木盒，还有一张旧照片"},
}};

const ParcelStep& ParcelSteps::row(int parcel_step)
{
    return ROWS[static_cast<std::size_t>(std::clamp(parcel_step, 0, static_cast<int>(ROWS.size()) - 1))];
}

} // namespace qm
