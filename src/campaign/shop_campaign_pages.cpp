// ShopCampaign: the object pages the rooms open. STAND-INS until the object pages are built:
// each opens its page on the host's page frame with the page's id, title and guide line (and
// keeps the refusals that answer in the room, and the drawer's mechanism), but shows none of
// its texts, choices or rules yet.
#include "campaign/shop_campaign.h"

#include "models/campaign/state_model.h"
#include "ui/game_host.h"

namespace qm {

void ShopCampaign::show_parcel()
{
    host.begin_page("parcel", "没有寄件人的包裹", "封口还沾着水，纸箱里有唱片碰在一起的轻响");
}

void ShopCampaign::show_letter()
{
    if (!state().has("parcel"))
        host.begin_page("letter", "纸箱下的便笺", "像是从里面掉出来的，先把包裹打开吧");
    else
        host.begin_page("letter", "包裹里的纸条", "纸的边缘已经干了，折痕里还留着一点潮气");
}

void ShopCampaign::show_customer()
{
    if (state().day == 2)
        host.begin_page("customer", "委托已经取走了", "纸条翻了个面，下面还压着空的唱针袋");
    else
        host.begin_page("customer", "一份留在柜台的委托", "顾客把唱片留下，还压了一张字条");
}

void ShopCampaign::show_sleeve()
{
    if (!state().has("puzzle_2")) {
        host.say("封套还被夹着，得先打开上方的圆片锁扣");
        return;
    }
    host.begin_page("sleeve", "封套残页", "封套内侧的字还能认出来");
}

void ShopCampaign::show_needles() { host.begin_page("needles", "唱针盒"); }

void ShopCampaign::show_musicbox()
{
    if (state().has("memory_returned") && !state().finished) {
        show_keepsake();
        return;
    }
    host.begin_page("musicbox", "旧音乐盒",
                    state().has("core_installed") ? "旧机芯回到了原位，齿轮又开始转了"
                                                  : "盒底的刻痕还在，里面却空了一处");
}

void ShopCampaign::show_drawer()
{
    // Until the drawer's mechanism is solved the drawer is that mechanism.
    if (!state().has("puzzle_3")) {
        open_puzzle(3);
        return;
    }
    host.begin_page("drawer", "旧抽屉", "照着录音做了一遍，卡扣终于松开了");
}

void ShopCampaign::show_photo() { host.begin_page("photo", "照片与未寄出的信", "背面写着「给小满，别急，我等你」"); }

void ShopCampaign::show_ledger(int) { host.begin_page("ledger", "旧账本", "不是每一件留在店里的东西，都有人再来取"); }

void ShopCampaign::show_repair(const std::string& mode)
{
    if (!state().has("puzzle_2")) {
        host.say(state().objective());
        return;
    }
    if (!state().has("parcel")) {
        host.say("先拆开柜台的包裹，唱片还在里面");
        return;
    }
    if (mode != "a" && state().day == 1) {
        host.say("先听完第一张，再来整理第二张");
        return;
    }
    host.begin_page("repair", "修复工作台");
}

} // namespace qm
