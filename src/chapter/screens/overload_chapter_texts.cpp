// The overload screen's texts: the narration of each stage, the titles and instructions,
// the photo's back, the repacking steps and the four lesson cards.
#include "chapter/screens/overload_chapter.h"

#include <utility>

namespace qm {

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::array<Entry, 11> TITLES = {{
    {"unwrap", "解开麻绳包装"},
    {"contents", "调查照片与铜盒"},
    {"rings", "对齐铜环导槽"},
    {"needle", "安装唱针"},
    {"lake", "空白母盘"},
    {"threshold", "多轨记忆过载"},
    {"retreat", "暂停播放"},
    {"routing", "记忆导线分配"},
    {"etch", "按住盘沿刻录"},
    {"seal", "封装新唱片"},
    {"waiting", "当前章节保存完毕"},
}};

constexpr std::array<Entry, 9> INSTRUCTIONS = {{
    {"unwrap", "观察麻绳覆盖顺序\n优先拖动露在外面的绳头"},
    {"contents", "点击翻看照片背面凹槽\n点击右侧可查看母盒"},
    {"rings", "拖动铜环或点击左侧箭头\n使凹槽从顶部入口对齐到中心盒扣"},
    {"needle", "点击拿起左侧唱针\n拖动放入右侧唱头卡口"},
    {"lake", "母盘已就绪\n点击放下唱针开始试听"},
    {"threshold", "可选择拔出唱针暂停\n或点击让唱片继续旋转"},
    {"routing", "点击圆形接点切换导槽去向\n六段均需保留，内圈各容纳三段"},
    {"etch", "长按唱片外沿完成三次刻录\n请勿按压盘心区域"},
    {"heartbeat", "跟随光圈节奏点击屏幕\n也可以使用空格键"},
}};

// Each body in three lines: what to look for, what a mistake costs, the other way to do it.
constexpr std::array<std::pair<std::string_view, OverloadChapter::Lesson>, 4> LESSONS = {{
    {"unwrap", {"解开外层绳结", "顺着最外层的绳头向外拖动\n拉错了也不会弄乱已解开的结\n右侧按钮也能完成同样操作"}},
    {"rings", {"对齐铜环凹槽", "拖动三圈铜环，或点左侧箭头\n圆点是入口，凹槽是出口\n每圈出口要接上下一圈入口"}},
    {"routing",
     {"导通全部六段记忆", "点击圆形接点，切换它的去向\n“试听刻录”会查出绕回的路线\n两条内圈各需正好三段记忆"}},
    {"etch",
     {"长按盘沿刻录", "按住唱片外沿，随光圈收缩三次\n触屏、鼠标或空格键都能按住\n松手只暂停这一拍，已刻的保留"}},
}};

template <std::size_t N>
std::string_view lookup(const std::array<Entry, N>& table, std::string_view key)
{
    for (const auto& [id, text] : table)
        if (id == key)
            return text;
    return {};
}

} // namespace

// The afternoon and a parcel at the door again; the oil paper dry, no sender; the knot
// not tied as last time.
const std::array<std::string_view, 3> OverloadChapter::ARRIVAL = {
    "午后，店门口又放着一个包裹。",
    "油纸是干的，上面没有寄件人的名字。",
    "麻绳打的结，和上一次的不一样。",
};

// The needle falls on rain; dust, steps and a long tone down a hospital corridor; the
// repaired records turn by themselves; the shop lies inside the needle; the narrator is
// the needle and has been repairing themself all along.
const std::array<std::string_view, 5> OverloadChapter::AWAKENING = {
    "唱针落下，最先响起的是雨声。",
    "灰尘落下，脚步声走远，医院走廊里一声长音始终不停。",
    "我修好的那些唱片，开始自己转了起来。",
    "原来这间唱片行，就藏在这根黑唱针里。",
    "我就是这根唱针。一直以来，我修的都是我自己。",
};

const std::string_view OverloadChapter::NEEDLE_LINE = "把黑唱针举到灯下，映出来的却不是我。";
const std::string_view OverloadChapter::LAKE_LINE = "没有一道刻纹的母盘静静躺着，像一片黑色的湖。";
const std::string_view OverloadChapter::THRESHOLD_LINE = "所有声音一起响起来，我再也听不见自己。";
const std::string_view OverloadChapter::THRESHOLD_MEMORY = "雨里的孩子攥着断了针的唱片，路口的车一下子就不见了。";
const std::string_view OverloadChapter::RETREAT_LINE = "唱针已经抬起，可雨里的那个孩子还没有走。";
const std::string_view OverloadChapter::WAITING_LINE = "母盒已重新封装寄出，后段剧情暂告一段落";
const std::string_view OverloadChapter::PHOTO_INSCRIPTION = "我修过的每一道纹，\n都是我不敢去听的过去。";
const std::string_view OverloadChapter::PHOTO_CLUE = "照片背面压痕：\n顶端外环旋转 2 格，中环 3 格，内环 2 格";

// The journal's line once the chapter is recorded: the new record bears the overload's
// title, all six memories are kept on it, the box has been sent on and the story goes on.
const std::string_view OverloadChapter::RECORDED_NOTE =
    "新唱片的标题写着“过载”，六段记忆都完整地留在了上面。母盒已经重新寄出，故事还没有结束。";

const std::array<std::string_view, 4> OverloadChapter::SEAL_CAPTIONS = {
    "写下标题：过载",
    "放入唱片",
    "合上铜盖",
    "系好麻绳",
};

const std::array<std::string_view, 4> OverloadChapter::SEAL_STATUS = {
    "六段记忆均已完整保留在唱片中",
    "唱片封面标题已标记为：过载",
    "唱片已装回铜盒内",
    "外层麻绳已重新系紧并封装",
};

const std::array<std::string_view, 4> OverloadChapter::SEAL_INSTRUCTIONS = {
    "点击写下标题：过载",
    "点击放入唱片",
    "点击合上铜盖",
    "点击系好麻绳",
};

const std::array<std::string_view, Overload::RINGS> OverloadChapter::RING_NAMES = {"外环", "中环", "内环"};

const std::array<std::string_view, Overload::ROPES> OverloadChapter::ROPE_CAPTIONS = {
    "往左拉绳头",
    "往右拉绳头",
    "往下退绳圈",
};

std::string_view OverloadChapter::title_of(std::string_view stage) { return lookup(TITLES, stage); }

std::string_view OverloadChapter::instruction_of(std::string_view stage, int seal_step)
{
    if (stage == "seal")
        return seal_step >= 0 && seal_step < static_cast<int>(SEAL_INSTRUCTIONS.size()) ? SEAL_INSTRUCTIONS[seal_step]
                                                                                        : std::string_view();
    return lookup(INSTRUCTIONS, stage);
}

OverloadChapter::Lesson OverloadChapter::lesson_of(std::string_view stage)
{
    for (const auto& [id, lesson] : LESSONS)
        if (id == stage)
            return lesson;
    return {};
}

bool OverloadChapter::timed_stage(std::string_view stage)
{
    return stage == "surge" || stage == "threshold" || stage == "heartbeat" || stage == "develop" || stage == "etch";
}

bool OverloadChapter::lesson_stage(std::string_view stage)
{
    return stage == "unwrap" || stage == "rings" || stage == "routing" || stage == "etch";
}

} // namespace qm
