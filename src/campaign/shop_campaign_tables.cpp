// ShopCampaign's tables: the three rooms, their hotspots in the order they are made, the six
// mechanisms' results and the belongings the HUD counts.
#include "campaign/shop_campaign.h"

#include "models/campaign/state_model.h"
#include "ui/game_host.h"

namespace qm {

// Holds the fixed data the campaign's room views are built from, and the remark for each mechanism
// already solved. A mechanism is known everywhere by its index from 0 to 5: the hotspots pass it
// to `open_puzzle`, the results table is ordered by it, and the state's "puzzle_N" keys end in it.
// Reordering one of these without the others would pair a puzzle with the wrong words.
const std::array<ShopCampaign::Room, 3> ShopCampaign::ROOMS = {{
    {"counter", "柜台"},
    {"workbench", "修复工作台"},
    {"archive", "档案角"},
}};

// Each action takes the campaign as its argument and captures nothing, so this one static table
// serves whichever campaign calls it. The photo's rectangle lies wholly inside the drawer's (x 283
// to 458 within 52 to 503, y 436 to 532 within 408 to 626), so the order of those two entries
// matters.
const std::array<ShopCampaign::Spot, 16> ShopCampaign::SPOTS = {{
    {"counter", "无名包裹", {174, 405, 285, 217}, "", [](ShopCampaign& c) { c.show_parcel(); }},
    {"counter", "柜台木板", {478, 250, 295, 160}, "", [](ShopCampaign& c) { c.open_puzzle(0); }},
    {"counter", "柜台委托", {888, 470, 228, 149}, "", [](ShopCampaign& c) { c.show_customer(); }},
    {"counter", "纸条", {476, 493, 205, 130}, "", [](ShopCampaign& c) { c.show_letter(); }},
    {"counter",
     "雨窗",
     {68, 110, 354, 256},
     "",
     [](ShopCampaign& c) { c.host.say(std::string(c.host.state->day == 2 ? WINDOW_DAY_TWO : WINDOW_DAY_ONE)); }},
    {"workbench", "圆片锁扣", {470, 200, 325, 175}, "", [](ShopCampaign& c) { c.open_puzzle(2); }},
    {"workbench", "唱机", {480, 412, 380, 210}, "", [](ShopCampaign& c) { c.show_repair("a"); }},
    {"workbench", "封套残页", {65, 463, 280, 160}, "", [](ShopCampaign& c) { c.show_sleeve(); }},
    {"workbench", "唱针盒", {948, 458, 230, 170}, "", [](ShopCampaign& c) { c.show_needles(); }},
    {"archive", "旧地板", {535, 358, 250, 116}, "", [](ShopCampaign& c) { c.open_puzzle(1); }},
    {"archive", "后室声控门", {844, 108, 170, 292}, "", [](ShopCampaign& c) { c.open_puzzle(4); }},
    {"archive", "后室升降机", {1055, 167, 173, 223}, "puzzle_4", [](ShopCampaign& c) { c.open_puzzle(5); }},
    {"archive", "旧抽屉", {52, 408, 451, 218}, "", [](ShopCampaign& c) { c.show_drawer(); }},
    {"archive", "音乐盒", {858, 509, 352, 150}, "", [](ShopCampaign& c) { c.show_musicbox(); }},
    {"archive", "账本", {542, 502, 265, 141}, "", [](ShopCampaign& c) { c.show_ledger(0); }},
    {"archive", "旧照片", {283, 436, 175, 96}, "drawer_open", [](ShopCampaign& c) { c.show_photo(); }},
}};

const std::array<ShopCampaign::Mechanism, 6> ShopCampaign::MECHANISMS = {{
    {"暗格里的留样", "便携录音机"},
    {"脚步的终点", "三张透明圆片"},
    {"封套锁扣", "唱片封套"},
    {"抽屉里的照片", "旧照片"},
    {"留在门边的铃声", "后室已打开"},
    {"带回来的旧机芯", "旧机芯"},
}};

// "puzzle_4" has no entry: its result is an opened room, not a thing to carry.
const std::array<ShopCampaign::Belonging, 5> ShopCampaign::BELONGINGS = {{
    {"puzzle_0", "录音机"},
    {"puzzle_1", "透明圆片"},
    {"puzzle_2", "封套"},
    {"puzzle_3", "旧照片"},
    {"puzzle_5", "机芯"},
}};

// The remarks for 4 and 5 are chosen from the state at each call, so they change as the story
// moves on: 4 once "puzzle_5" is set, 5 once "core_installed" is. An index outside 0 to 5 gives an
// empty string.
std::string ShopCampaign::solved_remark(int index) const
{
    switch (index) {
    case 0: return "录音机已经带在身上了";
    case 1: return "圆片取出来了，拿去工作台看看";
    case 2: return "锁扣打开了，可以检查封套了";
    case 3: return "照片还放在抽屉上";
    case 4: return state().has("puzzle_5") ? "门边的录音机还转着，后室已经走过了" : "门边的铃声还在，后室可以进去了";
    case 5: return state().has("core_installed") ? "机芯已经装回音乐盒了" : "机芯带回来了，还没装回音乐盒";
    default: return {};
    }
}

} // namespace qm
