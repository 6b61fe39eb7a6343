// The lesson table: every step's card, event, symbol and spotlight holes (design units),
// and the texts the overlay swaps in for the scraping step without the tool and for the
// narrow assembly card.
#include "chapter/lessons/lessons.h"

#include <map>

namespace qm {

namespace {

using Steps = std::vector<LessonStep>;

// The holes shared by several steps.
constexpr Rect2 BOOKS{484, 247, 554, 274};
constexpr Rect2 RECORD{243, 211, 355, 355};
// Ends at y 555, exactly where the overlay's ASSEMBLE_BUTTONS region begins.
constexpr Rect2 TRAY_OPEN{702, 162, 412, 393}; // the tray above its buttons
constexpr Rect2 GROUND{289, 407, 628, 168};
// The ending's fourth button, the one that turns the pickup tag, in the row at the bottom.
constexpr Rect2 TAG_FLIP_BUTTON{639, 641, 193, 48};

// Built once, on the first call, and then shared by reference. Stored progress is an index into
// these vectors, so inserting or removing a step changes which card a saved number points at.
const std::map<std::string, Steps, std::less<>>& rows()
{
    // The third argument of a step must equal the string handed to Lessons::event, or the step
    // does not advance. The first box matters most: for "right", "down" and "up" the hint arrow is
    // centred on it, so the speed step's arrow sits on its {491, 470, 267, 69} box and not on the
    // two small ones. The "scrape" icon is also a switch, since Lessons::lessons looks for it to
    // aim the seam arrow.
    static const std::map<std::string, Steps, std::less<>> table = {
        {"explore",
         {Lessons::step("调查包裹", "点击柜台下的湿纸包裹，把它拿起来", "lift", {{572, 579, 195, 57}}, "tap",
                        "底部的提示开关可以显示或隐藏物件轮廓")}},
        {"parcel",
         {Lessons::step("拉开绳头", "按住右侧的绳头，向右拖动", "cord0", {{565, 299, 197, 104}}, "right",
                        "轻点拉不开；不便拖动时可用分步操作"),
          Lessons::step("解下绳圈", "按住绳圈，向下拉", "cord1", {{553, 280, 113, 191}}, "down"),
          Lessons::step("打开包装", "按住顶层包装纸，向上掀开看看里面", "cord2", {{269, 215, 686, 91}}, "up")}},
        {"photo",
         {Lessons::step("调查细节", "点击照片上的关键处：门、风铃和门槛", "inspect_photo", {{190, 202, 474, 343}},
                        "inspect"),
          Lessons::step("查看背面", "把照片翻过来，读一读背面", "flip_photo", {{194, 563, 276, 59}}, "flip")}},
        {"melody",
         {Lessons::step("旋转木盒", "滑动木盒，或用下方按钮换一面", "turn", {{285, 216, 400, 358}}, "right",
                        "每一面有自己的音，和第一张唱片对照"),
          Lessons::step("敲击发音", "敲一下正面的木片，音符排在右侧", "tap_note", {{326, 310, 249, 188}}, "tap",
                        "只看顺序，不看节奏"),
          Lessons::step("撤销修改", "撤销会去掉最后一个音", "undo_note", {{752, 369, 296, 61}}, "undo",
                        "七个音都排好后再试锁扣")}},
        {"cabinet", {Lessons::step("使用钥匙", "点击锁孔，钥匙会自己用上", "unlock", {{569, 354, 87, 117}}, "tap")}},
        {"books",
         {Lessons::step("选中书本", "点击一本书，把它选中", "select_book", {BOOKS}, "tap"),
          Lessons::step("互换位置", "再点另一本书就能互换，也可以拖动", "swap_books", {BOOKS}, "swap",
                        "让谱纸的端点连成一条线"),
          Lessons::step("书本翻面", "翻转选中的书，两端高度会互换", "flip_book", {BOOKS, {84, 436, 341, 61}}, "flip",
                        "顺序和翻面随时都能再改")}},
        {"clean",
         {Lessons::step("拿取工具", "拿起右侧的清理工具", "tool", {{816, 413, 205, 117}}, "tap"),
          Lessons::step("刮除封胶", "按住一条接缝，从内向外划动", "scrape", {RECORD}, "scrape",
                        "划短了可以接着划，刮净的接缝会保留")}},
        {"assemble",
         {Lessons::step("选择碎片", "从托盘里拿起一片碎片", "select_piece", {{702, 162, 412, 425}}, "tap",
                        "放错了可以再拿回来"),
          Lessons::step("旋转角度", "用按钮或滚轮旋转，直到纹路对上", "rotate_piece", {{812, 559, 253, 62}, TRAY_OPEN},
                        "rotate"),
          Lessons::step("放置碎片", "把碎片放进底盘上的对应位置", "place_piece", {RECORD, TRAY_OPEN}, "swap",
                        "轻推试转可以检验接缝")}},
        {"listen",
         {Lessons::step("播放唱片", "放下唱针播放，再点一次暂停", "listen_first", {{642, 232, 109, 235}}, "tap",
                        "完整听完会记下旋律")}},
        {"sync",
         {Lessons::step("试听深色侧", "听一遍深色的一侧，留意敲击声", "heard_low", {{817, 394, 194, 64}}, "listen",
                        "三次共同的敲击是对齐的标记"),
          Lessons::step("试听浅色侧", "再听浅色的一侧，比较间隔和起点", "heard_high", {{1004, 394, 193, 64}}, "listen"),
          Lessons::step("调节转速", "调节转速，让两侧敲击的间隔一致", "speed",
                        {{491, 470, 267, 69}, {391, 540, 96, 62}, {700, 540, 96, 62}}, "right", "先调转速，再调起点"),
          Lessons::step("调整起点", "移动浅色侧的起点，直到敲击重合", "offset", {{828, 550, 342, 64}}, "shift",
                        "对齐后把两侧一起播放")}},
        {"steps",
         {Lessons::step("试探路面", "点击地面的不同位置，听听脚下的声音", "preview_step", {GROUND}, "listen",
                        "上方可以重播录音"),
          Lessons::step("确认前进", "再点一次声音相符的位置，走过去", "walk", {GROUND}, "tap",
                        "走错了，已经走过的步子也会保留")}},
        {"door",
         {Lessons::step("观察动作", "留意人影、门缝和风铃的细节", "observe", {{486, 165, 294, 253}}, "inspect"),
          Lessons::step("采取行动", "看对方的反应，选择你的行动", "npc_action", {{817, 337, 300, 240}}, "tap",
                        "没有固定答案，留意对方的戒备")}},
        {"bell", {Lessons::step("取下布带", "解开风铃下面的布带", "untie", {{486, 318, 145, 190}}, "tap")}},
        {"archive",
         {Lessons::step("归档唱片", "点击唱片，或把它拖进封套", "archive", {{340, 180, 284, 229}, {230, 341, 444, 234}},
                        "down", "归档前仍可回顾线索")}},
        {"tag", {Lessons::step("查看背面", "把取件牌翻过来，读一读背面", "tag_flip", {TAG_FLIP_BUTTON}, "flip")}},
    };
    return table;
}

} // namespace

// The same fifteen strings are the keys of rows(), the results of Lessons::key and the names
// progress is stored under. Renaming one means changing it in every one of these places, and
// progress saved under the old name is then no longer found.
const std::array<const char*, 15> Lessons::IDS = {
    "explore", "parcel", "photo", "melody", "cabinet", "books", "clean",   "assemble",
    "listen",  "sync",   "steps", "door",   "bell",    "tag",   "archive",
};

// Replaces only the instruction of the scraping step; its title and side note stay.
// PuzzleTutorial::refresh opens the tool's own area along with it, so that the player can do what
// the text asks.
const char* const Lessons::CLEAN_WITHOUT_TOOL = "工具放回右侧了，先把它拿起来";

// Picked by step index, so this array needs one entry per step of "assemble", in the same order.
// Only instruction and side note are replaced, while the title, event and boxes still come from
// the table.
const std::array<Lessons::ShortCard, 3> Lessons::ASSEMBLE_SHORT = {{
    {"从托盘拿起一片碎片", "放错了可以再拿回来"},
    {"用按钮旋转，让纹路接上两侧", "滚轮也可以旋转"},
    {"放进底盘上的对应位置", "放错了可以再拿回来"},
}};

const std::vector<LessonStep>& Lessons::table(const std::string& id)
{
    // A static empty list lets the function return a reference for an unknown id, or the empty id,
    // that stays valid after the call.
    static const Steps none;
    auto it = rows().find(id);
    return it == rows().end() ? none : it->second;
}

} // namespace qm
