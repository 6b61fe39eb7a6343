// The memory climax screen's texts: stage titles and instructions, the photos' captions,
// the knock tracks and the swell's lines.
#include "chapter/screens/memory_climax.h"

#include <utility>

namespace qm {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> TITLES = {{
    {"collect", "将声音分配到照片"},
    {"align", "对齐三轨敲击声"},
    {"choose", "选择保留的记忆"},
    {"resolved", "归档选择完毕"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> INSTRUCTIONS = {{
    {"collect", "试听录音，联想并记下名字\n再把它放到对应照片下方"},
    {"align", "首条基准音频固定\n微调下方两条使敲击重合"},
    {"heartbeat", "跟随光圈节奏点击屏幕\n也可以使用空格键"},
    {"choose", "点击选择一张放入封套\n其余记忆留存当前场景"},
}};

template <std::size_t N>
std::string_view lookup(const std::array<std::pair<std::string_view, std::string_view>, N>& table, std::string_view key)
{
    for (const auto& [id, text] : table)
        if (id == key)
            return text;
    return {};
}

} // namespace

// By photo slot: the door outside with the bell wrapped in cloth, the threshold with the
// rain left behind, someone still in the shop.
const std::array<std::string_view, 3> MemoryClimax::SCENES = {
    "门外，风铃缠着一圈布条",
    "跨过门槛，雨留在了身后",
    "店里，还有人没有走",
};

const std::array<std::string_view, 3> MemoryClimax::TRACK_NAMES = {"门外", "门槛", "店里"};

const std::string_view MemoryClimax::SWELL_OPENING = "起初，每一段声音都还听得清清楚楚";

// Voices overheard as the swell rises: hurried, anxious.
const std::array<std::string_view, 6> MemoryClimax::SWELL_VOICES = {
    "“快一点，车要开了！”", "“伞呢？你的伞呢？”",     "“别停下，往前走。”",
    "“门……门还开着吗？”",   "“来不及了，来不及了——”", "“等等我，等等我！”",
};

std::string_view MemoryClimax::title_of(std::string_view stage) { return lookup(TITLES, stage); }

std::string_view MemoryClimax::instruction_of(std::string_view stage) { return lookup(INSTRUCTIONS, stage); }

bool MemoryClimax::is_timed(std::string_view stage)
{
    return stage == "overload" || stage == "heartbeat" || stage == "reveal";
}

} // namespace qm
