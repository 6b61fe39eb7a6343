// The hint ladder's table: for each stretch of the chapter, three hints that each tell a
// little more than the one before.
#include "models/chapter/rain_state.h"

namespace qm {

const std::array<RainState::HintRow, 7> RainState::HINTS{{
    // The melody box.
    {{"parcel", nullptr},
     {"box", nullptr},
     {"先到唱机上把第一张唱片完整听一遍，它的旋律是 Do、Re、Do、Sol、La、Sol、Do。",
      "木盒的六个面是六个音。往哪边转都能换一面，敲正对着的那一面就会响起它的音。",
      "照旋律把七个音一个个敲完，再点“试开底扣”，抽屉弹开，钥匙就在里面。"}},
    // The shelf.
    {{"score", nullptr},
     {"shelf", nullptr},
     {"谱纸上还看得清的只有两头：它标出了整条线最左端和最右端的高度。",
      "书脊上的线要一本接着一本首尾相连。选中一本书可以把它调个头，两端的高度就对换了。",
      "先找出能接上最左端那个点的书，再往右一本一本接下去；全部连通，暗扣就开了。"}},
    // The record's glued seams.
    {{"second", nullptr},
     {"repaired", "loosened"},
     {"碎片之间的接缝被旧胶封住了。拿起右边的工具，沿着每条接缝从里往外刮。", "六条接缝都要刮干净，碎片才取得下来。",
      "刮过的接缝会一直记着，可以一条一条慢慢来。"}},
    // The record's pieces.
    {{"second", "loosened"},
     {"repaired", nullptr},
     {"看看每块碎片边缘的纹路，和旁边那块比一比。",
      "点一下碎片就能拿起它；用滚轮或旋转按钮转动，直到它的纹路和两边接上。",
      "试转会顺着纹路走一圈，停在断开的那条接缝上；就在那里调整碎片。"}},
    // The two sides on the turntable.
    {{"repaired", nullptr},
     {"joined", nullptr},
     {"两段录音里都有三下敲击：转速改变敲击之间的间隔，起点让它们整体前后挪动。",
      "先用转速把间隔对上，再调起点，直到两边的敲击叠在一起。", "敲击重合以后，把两侧合起来听，就能走进那段回忆。"}},
    // The remembered route.
    {{"joined", nullptr},
     {"door", nullptr},
     {"脚步录音的顺序是：湿草地的沙沙声，实木上短短的一步，门槛上空空的一声敲。",
      "点一下地面先听听那里的声音，和录音对得上，再点一次走过去。",
      "走错一步只会停在原地，已经走对的那几步不会退回去。"}},
    // The figure at the door.
    {{"door", nullptr},
     {"memory_exchange", nullptr},
     {"先仔细看看门边的人、那道留出的门缝和半声风铃。", "门边的人还在戒备。等一等，或者退后一步，对方会慢慢放松。",
      "等对方松动下来，扶住门或者向前一步，就能进去了。"}},
}};

} // namespace qm
