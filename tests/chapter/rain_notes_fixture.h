// A late chapter for the journal's tests: every note the story writes, in story order, and
// an event log at its largest (600 actions between 600 hints), as a long evening leaves them.
#pragma once

#include "models/chapter/rain_state.h"

#include <array>
#include <string>
#include <utility>

namespace qm::notes_fixture {

// Each note as the story would word it, in the order the chapter writes them.
inline const std::array<std::pair<const char*, const char*>, 30> LATE_NOTES{{
    {"parcel", "包裹里有一张唱片、一只六面木盒、一张旧照片，最底下压着一张纸条。"},
    {"letter", "歌声停了以后，请再留一会儿。东西都还在原来的地方。"},
    {"ledger", "寄存单上写着旧唱片和杂物寄存在店里，原主人已经过世，收件人是小满，送达日期空着。"},
    {"photo_back", "照片背面写着两行字：门别关得太快，孩子还没进来。"},
    {"photo_hand", "照片里有一只手扶着门框。"},
    {"photo_ribbon", "门边的风铃上系着一条布带。"},
    {"photo_threshold", "孩子脚下是一道很高的门槛。"},
    {"melody", RainState::MELODY_NOTE},
    {"box", "木盒底部的抽屉弹开了，里面是一把小小的铜钥匙。"},
    {"score", "暗格里有一张谱纸，墨迹和书脊上断开的线条一模一样。"},
    {"shelf", "五条线从最左端一直连到最右端，暗扣不再挡住背板。"},
    {"second", "背板后面的中空书里藏着第二张唱片，深色和浅色的碎片被旧胶粘在一起。"},
    {"repaired", "六道沟槽合成了完整的一圈，深色和浅色仍旧留在原来的位置。"},
    {"low", "深色侧录下了脚步声，还有三下敲击。"},
    {"high", "浅色侧录下了门铃，三下敲击却从另一处开始。"},
    {"joined", "两组敲击终于重合，脚步声和半声铃响落在同一段路上。"},
    {"route_heard", "先是摩擦声，然后一下短敲，一下带回声的敲击，最后是半声铃响。"},
    {"door", "回忆停在一扇开着的门前。"},
    {"memory_hand", "有人用手扶着门，没有让它关上。"},
    {"memory_gap", "门没有关严，留出了一道窄窄的缝。"},
    {"memory_step", "门槛很高，孩子要抬起脚才跨得过去。"},
    {"memory_bell", "风铃只响了半声，就被布带绑住了。"},
    {"memory_exchange", "我等到门边的人让开了路才走进去，进门时风铃只响了半声。"},
    {"returned", "有人扶着门，等我跨过高高的门槛。那只风铃就在店里。"},
    {"tag", "布带里夹着一张写给小满的旧取件签，上面有两行字，后面还有三格胶片。"},
    {"next_hint", "旧笔迹压透了纸背：三号柜。正面的字是后来才写上的。"},
    {"kept_memory", "门边那半声风铃。"},
    {"filed", "唱片与一张记忆收进封套：门边那半声风铃。"},
    {"overload_recorded", "新的母盒里刻好了一张唱片，封进盒子寄了出去。"},
    {"xyz", "一条不知从哪里来的记录。"},
}};

// What a player presses, view by view, over a long evening.
inline const std::array<std::pair<const char*, const char*>, 12> ACTIONS{{
    {"room", "拿起湿纸包裹"},
    {"parcel", "拉开绳头"},
    {"photo", "翻到背面"},
    {"box", "向右转"},
    {"cabinet", "用钥匙打开"},
    {"shelf", "交换两本书"},
    {"repair", "处理旧胶"},
    {"player", "只听深色侧"},
    {"memory", "踩上草地"},
    {"bell", "解开布带"},
    {"climax", "留下这段记忆"},
    {"overload", "封好母盒"},
}};

// Every note of LATE_NOTES written as the story writes them (the unknown id last).
inline void write_every_note(RainState& model)
{
    for (const auto& [id, text] : LATE_NOTES) {
        model.flags[id] = true;
        model.notes[id] = text;
    }
}

// The log at its largest: actions and hints taking turns, 1,200 entries of typical length.
inline void fill_full_log(RainState& model)
{
    model.event_log.clear();
    for (std::size_t i = 0; i < RainState::EVENT_LOG_MAX; ++i) {
        const auto& [view, caption] = ACTIONS[i / 2 % ACTIONS.size()];
        if (i % 2 == 0) {
            model.event_log.push_back({view, caption, "action"});
        } else {
            const RainState::HintRow& row = RainState::HINTS[i / 2 % RainState::HINTS.size()];
            model.event_log.push_back({view, row.hints[i / 14 % 3], "hint"});
        }
    }
}

} // namespace qm::notes_fixture
