// The campaign's story texts: evidence, memory details, reward notes and room remarks.
#include "models/campaign/story.h"

namespace qm {

// Story::evidence compares ids exactly and returns the first match, so each id must stay unique.
// The "\n" inside a body is its line break.
const std::array<Story::EvidenceText, 6> Story::EVIDENCE = {{
    {"pause", "空下来的两拍", "唱片 01 / 33 转 / 细针",
     "第四拍后曲子停了两拍，最后两个音很清楚。\n这段空白该留下来，它不是损伤。"},
    {"musicbox", "旧音乐盒", "档案角 / 留存的试听",
     "盒底刻着「M，J」，机芯已经被取走了。\n送修前留下的试听，也在同一处停了两拍。"},
    {"knock", "雨里的三下敲击", "唱片 02 / 环境声", "两短一长，离录音机很近。\n雨声很远，敲击像是落在桌沿上。"},
    {"response", "落在空拍里的声音", "两张唱片 / 第二张后移一拍",
     "敲击刚好落进最后两个音前的空拍。\n两段录音，也许来自同一个房间。"},
    {"photo", "照片里的空位", "旧抽屉 / 背面有字",
     "有人站在琴旁，琴凳空着，桌沿是刻字的音乐盒。\n背面写着：「给小满，别急，我等你。」"},
    {"memory", "同一个音乐盒", "照片与实物 / 刻痕吻合",
     "照片里的音乐盒还装着机芯，眼前这只却空了。\n右边那扇门，很像店里的后室。"},
}};

const std::array<Story::MemoryText, 3> Story::MEMORY = {{
    {"keys", "停在第四拍", "手指还按在琴键上，\n下一拍没有来。\n另一只手明明在，\n却没有把它弹出来。"},
    {"stool", "脚还够不到地", "琴凳很高，\n鞋尖在半空晃着。\n照片里看不到这些，\n我却记得那个高度。"},
    {"hand", "三下，很轻", "两短，一长，\n和雨里的声音一样。\n手又回到桌沿，\n下一拍的位置，\n一直空着。"},
}};

// Position is the key here: reward_note(3) returns the fourth text, so reordering the entries
// hands notes to other mechanisms.
const std::array<std::string_view, 6> Story::REWARD_NOTES = {
    "留样的前半段，录下了一串脚步声", "圆片袋上写着：封套锁扣备用", "内页写着读法，空下的拍子也留着",
    "照片下压着一张机芯的架签",       "门上留着话：让铃声替你等",   "架签上的缩写，和盒底的刻字一样",
};

// The three texts fill counter, workbench and archive in that order; swapping two still compiles
// but shows them in the wrong rooms.
const Story::RoomLines Story::FINISHED_LINES = {
    "空纸箱还在柜台上，露出第三张封套的一角",
    "没处理的录音还留着，那两拍一点没改",
    "音乐盒又完整了，取件那一栏还空着",
};

const std::string_view Story::MEMORY_RETURNED_LINE = "先记下这么多，把第一张唱片收好";

// Shown only until "memory_returned" is set, since room_line tests that flag first.
const std::string_view Story::CORE_INSTALLED_LINE = "齿轮又咬合了，手指还记得发条往哪边拧";

const Story::RoomLines Story::MEMORY_UNLOCKED_LINES = {
    "便笺上的名字认不清，笔压的痕迹还在",
    "录音对上了，照片里的脸却没有更清楚",
    "架签指向后室上层，那处空缺还能补上",
};

const Story::RoomLines Story::DAY_TWO_LINES = {
    "昨天的委托已经取走，顾客在纸条背面留了字",
    "雨声也是录音的一部分，先别急着抹掉",
    "敲击就在录音机旁边，杯子和抽屉都还在原处",
};

// room_line reaches this only while the day is not 2 and no later step holds.
const std::string_view Story::A_REPAIRED_LINE = "最后两个音，比前面的曲子更熟悉";

const Story::RoomLines Story::OPENING_LINES = {
    "正要打烊，柜台上却多了一只湿纸箱",
    "先找到读法，把第一段声音留一份",
    "旧物各有位置，取件人的名字却常常空着",
};

// evidence_body returns this in place of the "memory" row's body, which serves until
// memory_complete() is true.
const std::string_view Story::MEMORY_RECOLLECTION = "琴凳很高，那只手搭在琴键上。\n敲击过后，曲子还是等了两拍。";

} // namespace qm
