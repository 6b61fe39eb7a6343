// The object pages' passages and the ledger's sheets.
#include "models/campaign/page_texts.h"

namespace qm {

const std::array<PageTexts::Passage, 22> PageTexts::PASSAGES = {{
    // The parcel: the sleeves and the innermost sheet.
    {"parcel_sleeves", "封套上依次编着 01 到 05，\n纸箱上没有邮票，也没有寄件单。", 2},
    {"parcel_sheet", "最里面夹着一张薄纸：\n「空着的地方，请听到最后。」", 2},
    // The note, still caught under the flap, and once the parcel is open.
    {"letter_caught", "纸条被压在纸箱的折盖下面，\n只露出最后一个字：「后」。", 2},
    {"letter_heading", "空着的地方，请听到最后。", 1},
    {"letter_body", "不必把每一个声音都修好。\n署名被水洇开了，只剩笔尖压下的凹痕。", 2},
    // The customer's commission, on the day it was left and after it was collected.
    {"customer_collected",
     "录音里有一声咳嗽，请把它留着。\n我母亲一直觉得那一遍录坏了，\n想过找机会重新录一次，\n后来再也没有机会了。", 4},
    {"customer_left", "转速我核对过，换一台唱机也是一样。\n以前换过一次新唱针，好了一阵子。", 2},
    {"customer_needle", "换过唱针以后，沙沙声少了很多。\n备用的细针留在工作台上，顾客明天来取。", 2},
    // The sleeve's inner page.
    {"sleeve_reading", "密纹唱片\n请用细针", 2},
    {"sleeve_request", "空着的地方，请听到最后。", 1},
    // The needle box, before and after the needle is changed.
    {"needles_worn", "盒里只剩一枚磨钝的粗针。\n先去看看柜台上的委托吧。", 2},
    {"needles_fine", "粗针是给普通旧唱片用的。\n封套上却写着「密纹」，\n密纹唱片要换细针，\n不然只读得出沙沙声。", 4},
    // The music box: the audition kept, the movement brought back, and the movement in place.
    {"musicbox_audition",
     "机芯被取走之前，\n店里给它留过一段试听。\n录音机里还放得出那几秒：\n同样的停顿，\n停顿之后，同样的两个音。", 5},
    {"musicbox_matched", "停顿落在完全相同的地方。\n这件事已经记进证据册。", 2},
    {"musicbox_same", "机芯边上的缺口，\n和盒底的刻痕对得上。\n把它装回去，\n听听后面还有什么。", 4},
    {"musicbox_fits",
     "空缺补上了，\n取件人的名字却还是没有回来。\n手指搭在发条上，\n照片里的那张琴凳，\n忽然显得很高。", 5},
    // The drawer, once its catch gave way.
    {"drawer",
     "照片夹在几封没寄出的信中间，\n下面压着一张架签，\n架签上写着「M，J」。\n放下杯子，拉开抽屉，再摇一下铃，\n是店里"
     "从前收拾的顺序。",
     5},
    // The shelf tag, read out.
    {"memory_lead", "M，J\n机芯：已修好，等待装回\n存放：后室，上层架\n旧发条仍留在盒内\n装回之前，\n请先把机芯取回来",
     6},
    // The photo.
    {"photo",
     "照片左下角是那只音乐盒，\n盒底有同样的刻痕。\n琴凳空着。\n拍照的人站在镜头后面，\n那么，没被拍进来的，\n又是谁？",
     6},
    // The repair bench's notes for the second record and the comparison.
    {"bench_second", "原始录音和环境声，各记各的进度，\n换过去再换回来，听过的不会丢。", 2},
    {"bench_compare", "上一行是旋律，暗下的两格是它的停顿。\n把下一行的敲击挪进停顿，再记录。", 2},
    {"bench_first", "封套和唱针盒里，都留着提示", 1},
}};

const std::array<PageTexts::LedgerSheet, 3> PageTexts::LEDGER = {{
    {"维修单", "音乐盒 / M，J",
     "机芯送修，旧发条留在盒内。\n试听留在录音机里，取回时对照。\n「请不要换掉发条，就算它停了。」", 3,
     "费用一栏里，只画了一道短横。"},
    {"寄存单", "旧物暂存",
     "唱片五张，音乐盒一只，私人信件若干。\n寄存人已故，物品留店保管。\n收件人：小满。取件日期：空白。", 3,
     "字迹我认得，却想不起是什么时候写的。"},
    {"后室架签", "后室 / 上层架",
     "机芯已修好，等待装回。\n圆片锁的备用件，收在地板下。\n门铃的接收器换过新的。\n搬东西的时候，让一段录音替你守门。",
     4, "取件栏是空的，纸已经磨得很薄。"},
}};

std::string_view PageTexts::passage(std::string_view id)
{
    for (const Passage& p : PASSAGES)
        if (p.id == id)
            return p.text;
    return {};
}

const PageTexts::LedgerSheet* PageTexts::ledger(int sheet)
{
    if (sheet < 0 || sheet >= static_cast<int>(LEDGER.size()))
        return nullptr;
    return &LEDGER[static_cast<std::size_t>(sheet)];
}

} // namespace qm
