// The memory climax's texts: recording titles and sounds, the memories and their captions.
#include "models/late/climax.h"

namespace qm {

// By recording id: soles and a cup's rim, the corner bell, the wind at the door,
// steps in the rain, after closing time.
const std::array<std::string_view, Climax::RECORDINGS> Climax::TITLES = {
    "鞋底与杯沿", "街角的铃", "门外的风", "雨中脚步", "打烊之后",
};

const std::array<std::string_view, Climax::RECORDINGS> Climax::SOUNDS = {
    "脚步停下，杯子轻放在木桌上", "一声清脆的铃响，随后是汽车喇叭", "风穿过门缝，铃声半途被截断",
    "匆忙的脚步，雨一直没有停",   "拉开椅子，两只杯子轻轻相碰",
};

// The memories that can be kept; the kept one becomes the journal note. The ending view
// shows one in two rows of 11 characters, so none is longer than 22.
const std::array<std::string_view, Climax::MEMORY_COUNT> Climax::MEMORIES = {
    "他扶着门，一直等到我跨过门槛。",
    "我进门后，他把热水放在我够得着的地方。",
    "说好了，下雨天这些东西都替我收着。",
};

// The caption cards of the reveal, paired with the memories.
const std::array<std::string_view, Climax::MEMORY_COUNT> Climax::CAPTIONS = {
    "那扇始终没关上的门",
    "放在手边的那杯热水",
    "有人替我收着这些东西",
};

} // namespace qm
