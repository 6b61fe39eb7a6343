// The written words of the counter's views: the photo's details and its back, the note
// from the parcel and the deposit receipt. The rain chapter's controller shows them and
// keeps them as journal notes.
#pragma once

#include <array>
#include <string_view>

namespace qm::counter_lines {

// ---- the old photo ----
struct PhotoDetailLine {
    std::string_view id;      // the detail (RainGeometry::PHOTO_DETAILS)
    std::string_view caption; // its hotspot
    std::string_view description;
};
inline constexpr std::array<PhotoDetailLine, 3> PHOTO_DETAIL_LINES{{
    {"hand", "查看扶门的手", "扶门的那只手一直没有松开，在门前给孩子留出了位置。"},
    {"ribbon", "查看布带", "风铃下面系着一条浅色的布带，把铃舌缠住了。"},
    {"threshold", "查看门槛", "孩子站在木板路的尽头，还没有跨过那道高高的门槛。"},
}};
inline constexpr std::string_view PHOTO_GUIDE = "点击门边、风铃、门槛可观察细节，点击“翻面”可看背面文字";
inline constexpr std::string_view PHOTO_FRONT_TITLE = "照片里留下的，是一个还没结束的动作";
inline constexpr std::string_view PHOTO_PROMPT = "先看门边的手与风铃\n再看孩子脚下的门槛";
inline constexpr std::string_view PHOTO_COUNT = "已记下 %d 处细节";
inline constexpr std::string_view PHOTO_BACK_FIRST = "门别关得太快，";
inline constexpr std::string_view PHOTO_BACK_SECOND = "孩子还没有进来。";
inline constexpr std::string_view PHOTO_BACK_ASIDE = "背面只有两行字，日期被水晕掉了";

// ---- the note from the parcel ----
inline constexpr std::string_view LETTER_FIRST = "歌声停了以后，再多留一会儿。";
inline constexpr std::string_view LETTER_SECOND = "东西都还在原来的地方。";

// ---- the deposit receipt ----
inline constexpr std::string_view LEDGER_TITLE = "寄存单";
inline constexpr std::string_view LEDGER_BODY = "物品：旧唱片与店里代为保管的旧物\n"
                                                "原主：已故\n"
                                                "收件人：小满\n"
                                                "\n"
                                                "交付日期：空着，没有填写";
inline constexpr std::string_view LEDGER_NOTE =
    "寄存单上写着：店里代管的旧唱片和旧物，原主已经过世，收件人是小满，交付日期却空着没填。";

// ---- the room ----
inline constexpr std::string_view INTRO_OBJECTIVE = "打烊之前";
inline constexpr std::string_view INTRO_FIRST = "打烊关灯前，柜台下方出现了一个浸湿的包裹。";
inline constexpr std::string_view INTRO_AGAIN = "点击柜台下方的包裹进行调查。";
inline constexpr std::string_view LIFTED = "柜台下多了一个包裹。";
inline constexpr std::string_view PLAYER_LOCKED = "柜台下方还有物品未调查。";

} // namespace qm::counter_lines
