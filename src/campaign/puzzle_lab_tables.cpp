// PuzzleLab: the texts of the six mechanisms, the hand bell's outline, the floor's material
// colours and the places of the boards and tiles.
#include "campaign/puzzle_lab.h"

namespace qm {

// Entry i in this table and in the five below belongs to the same mechanism, so a change of order
// must be made in all six.
const PuzzleLab::Texts PuzzleLab::PLACES = {
    "柜台 / 木板暗格",   "档案角 / 旧地板",   "工作台 / 封套锁扣",
    "档案角 / 旧桌抽屉", "档案角 / 后室入口", "后室 / 升降机",
};

const PuzzleLab::Texts PuzzleLab::TITLES = {
    "空腔", "声音的路线", "重叠的圆片", "把声音放回现场", "留在原地的声音", "只保留两段",
};

const PuzzleLab::Texts PuzzleLab::GOALS = {
    "以前的留样收在柜台后，先找找木板里的空腔", "这段脚步声是取备件的路线，跟着走一遍",
    "袋上写着封套备件，先对齐圆片的缺口",       "留样里录着整理旧物的顺序，照着动作做一遍",
    "架签上的机芯在后室，让铃声替你留住门",     "M，J 的机芯就在上层，想办法把它带回来",
};

// BROAD, RELATION and HINTS grow more explicit for the same index: for the third mechanism, first
// the notches, then the arrows, then the exact steps 2, 5 and 1.
const PuzzleLab::Texts PuzzleLab::BROAD = {
    "每块板的回声都一样吗？",
    "脚步踩在不同的材质上",
    "先找圆片边缘的缺口",
    "留意动作的长短，不只是物件",
    "松开手以后，什么能替你发出声音？",
    "试着停掉一段录音，看看什么会改变",
};

const PuzzleLab::Texts PuzzleLab::RELATION = {
    "空腔附近有一道很细的缝",
    "从门口开始，把脚下的声音和录音比较",
    "同色箭头对应同色圆片，线连起来才读得到",
    "抽屉拉到一半和全部拉开，声音不一样",
    "接收器需要在录音机的播放范围内",
    "门闩可以固定门，留出一个录音槽",
};

const PuzzleLab::Texts PuzzleLab::HINTS = {
    "敲下排中间的木板，再拿右侧金属片撬开细缝",
    "从门口往右、上、右、上、右，走到最后掀起地板",
    "外圈 2 格，中圈 5 格，内圈 1 格，沿亮线读出方、圆、三角",
    "先碰杯沿，把抽屉拉到一半，再摇铃，最后完全拉开抽屉",
    "开始采样后按住铃两秒，循环播放，再把录音机拖进接收范围",
    "先留 A、B，进门固定门闩\n上楼用 C 替换 A，留下 B、C",
};

// The points run round the rim in order, mirrored about x = 0: a handle 16 wide, then shoulders
// flaring to 56 either side.
const std::array<Vec2, 10> PuzzleLab::BELL_OUTLINE = {
    Vec2(-8, -74), Vec2(8, -74), Vec2(8, -42),  Vec2(25, -42),  Vec2(56, 31),
    Vec2(8, 42),   Vec2(-8, 42), Vec2(-56, 31), Vec2(-25, -42), Vec2(-8, -42),
};

const std::array<Color, 5> PuzzleLab::MAT_COLORS = {Color::hex("#a3834c"), Color::hex("#7b6147"), Color::hex("#657b84"),
                                                    Color::hex("#346d81"), Color::hex("#526b5c")};

// An unknown action yields an empty view. The views point at string literals, so they never
// dangle.
std::string_view PuzzleLab::action_label(std::string_view action)
{
    if (action == "cup")
        return "杯沿轻碰";
    if (action == "half")
        return "短摩擦 / 抽屉半开";
    if (action == "bell")
        return "铃响";
    if (action == "full")
        return "长摩擦 / 抽屉全开";
    return "";
}

Rect2 PuzzleLab::panel_rect(int i)
{
    // Three to a row: i = 4 gives column 1, row 1, at (469, 383). The row needs the integer
    // division before the cast.
    return Rect2(250.0f + static_cast<float>(i % 3) * 219.0f, 250.0f + static_cast<float>(i / 3) * 133.0f, 202, 113);
}

Rect2 PuzzleLab::tile_rect(Tile tile)
{
    // Tile (2, 1) lands at (354, 287); the steps leave gaps of 6 across and 7 down.
    return Rect2(170.0f + 92.0f * static_cast<float>(tile.x), 193.0f + 94.0f * static_cast<float>(tile.y), 86, 87);
}

} // namespace qm
