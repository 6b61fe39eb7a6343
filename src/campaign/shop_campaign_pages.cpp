// ShopCampaign: the object pages the rooms open (parcel, note, customer, sleeve, needle box,
// drawer, shelf-tag lead and photo), the feedback line every page writes into its guide, and
// the rebuild in place that keeps the keyboard's place. Each page is built on the host's
// page frame; its buttons go through the door, apply the model's rules, save, and either
// build the same page again (no transition) or open another.
#include "campaign/shop_campaign.h"

#include "campaign/paper_block.h"
#include "campaign/shop_campaign_layout.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "models/campaign/page_texts.h"
#include "models/campaign/state_model.h"
#include "screens/world/page_art.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

namespace qm {

using namespace page_layout;

// ---- what every page shares ---------------------------------------------------------------------

void ShopCampaign::say_page(const std::string& value)
{
    // With no page open there is no guide to write to, and the message is dropped.
    if (!host.overlay)
        return;
    if (auto* guide = dynamic_cast<Label*>(host.overlay->find_child("PageGuide", false))) {
        // Only the label is changed, not the page's own guide, so the next build of the page
        // brings the original line back.
        guide->set_text(value);
        guide->set_color(GameHost::GOLD);
    }
}

// Null when there is no backdrop or it is of another kind, so callers test it before use.
PageArt* ShopCampaign::page_art() const { return dynamic_cast<PageArt*>(host.page_art.get()); }

// Runs the builder and then finds the focused button again by its text, since the old button may
// not outlive the build. A button whose wording changes with the state is not found, and focus is
// then left as the build set it.
void ShopCampaign::rebuild(const std::function<void()>& build)
{
    // A copy of the text, not a pointer to the button, because it is read after build() has run.
    std::string focused;
    SceneTree* tree = host.overlay ? host.overlay->tree() : nullptr;
    // Focus is carried over only for keyboard play, and only from a button inside the page, so
    // focus held elsewhere is not pulled in.
    if (tree && tree->is_keyboard_mode())
        if (auto* b = dynamic_cast<ActionButton*>(tree->focus_owner()); b && host.overlay->is_ancestor_of(b))
            focused = b->text();
    build();
    if (focused.empty())
        return;
    // host.overlay is read afresh here because build() may have replaced it. A button that came
    // back disabled is passed over.
    if (ActionButton* again = find_button(host.overlay, focused); again && !again->is_disabled())
        again->grab_focus();
}

// ---- the parcel ----------------------------------------------------------------------------------

void ShopCampaign::show_parcel()
{
    const StateModel& s = state();
    std::string guide = "封口还沾着水，纸箱里有唱片碰在一起的轻响";
    if (s.has("parcel")) {
        // Finished is tested before the lock, so it wins when both flags are set. The buttons
        // below test in the same order, which keeps the guide and the offered action in agreement.
        if (s.finished)
            guide = "第一张已经收好了，第三张的内折还没翻开";
        else if (s.has("puzzle_2"))
            guide = "锁扣打开了，读法藏在第一张的内页";
        else
            guide = "封套的锁扣打不开，柜台后好像收着拆封工具";
    }
    Control* page = host.begin_page("parcel", "没有寄件人的包裹", guide);
    Flow flow{host, page, PARCEL_COLUMN};
    flow.heading("五张唱片");
    flow.passage("parcel_sleeves", 18);
    flow.passage("parcel_sheet", 18, GameHost::INK, 34);
    if (!s.has("parcel")) {
        // The same page is built again after the discovery, and the flags then choose another
        // guide and button.
        flow.button("拆开包裹", 230, [this] {
            discover("parcel");
            rebuild([this] { show_parcel(); });
        });
    } else if (s.finished) {
        flow.button("看看第三张封套", 230, [this] { show_next_record(); });
    } else if (s.has("puzzle_2")) {
        flow.button("看看封套内页", 230, [this] { show_sleeve(); });
    } else {
        // The page is closed before the puzzle opens, so the puzzle does not start with the parcel
        // still over the room.
        flow.button("检查柜台木板", 230, [this] {
            host.close_page();
            open_puzzle(0);
        });
    }
}

// ---- the note --------------------------------------------------------------------------------------

void ShopCampaign::show_letter()
{
    const Column col = RIGHT_COLUMN;
    // Before the parcel is opened the note can only be glimpsed. This branch returns without
    // marking it read or saving.
    if (!state().has("parcel")) {
        Control* page = host.begin_page("letter", "纸箱下的便笺", "像是从里面掉出来的，先把包裹打开吧");
        auto* note = page->add<PaperBlock>(PaperBlock::Kind::Note);
        note->set_rect(CAUGHT_NOTE);
        note->caught = true;
        Rect2 corner = note->open_corner();
        // The single character is placed by proportion, 68% across the open corner and halfway
        // down. In a corner 100 wide and 80 high that is an offset of 68 and 40, so it follows the
        // corner if the note is resized.
        Label* last = host.label(note, "后", corner.position + Vec2(corner.w() * 0.68f, corner.h() * 0.5f), 60, 34,
                                 PaperBlock::INK);
        last->set_name("CaughtCharacter");
        Flow flow{host, page, col};
        flow.passage("letter_caught", PASSAGE_SIZE, GameHost::INK, 34);
        flow.button("查看包裹", 180, [this] { show_parcel(); });
        return;
    }
    // Opening the page counts as reading it; no button has to be pressed.
    state().mark("letter_read");
    state().save_game();
    Control* page = host.begin_page("letter", "包裹里的纸条", "纸的边缘已经干了，折痕里还留着一点潮气");
    auto* note = page->add<PaperBlock>(PaperBlock::Kind::Note);
    note->set_rect(NOTE_BLOCK);
    note->smudged = true;
    // Taking 88 from the width leaves the same 44 margin on the right as on the left. The body
    // below uses the same figures.
    on_paper(host, note, std::string(PageTexts::passage("letter_heading")), Vec2(44, 46), NOTE_BLOCK.w() - 88, 25);
    on_paper(host, note, std::string(PageTexts::passage("letter_body")), Vec2(44, 128), NOTE_BLOCK.w() - 88, 19);
    // Only the reflection beside the note depends on the day; the note itself reads the same.
    const char* reflection = state().day == 2 ? "昨天觉得是催促，今天却拿不准了" : "是让我修唱片，还是只想让我听一遍";
    host.label(page, reflection, col.at(0), col.width, 22, GameHost::GOLD);
}

// ---- the customer's commission -------------------------------------------------------------------

void ShopCampaign::show_customer()
{
    const Column col = RIGHT_COLUMN;
    // The second day is tested first and returns, so the needle choice below is not offered then,
    // whatever was done the day before.
    if (state().day == 2) {
        state().mark("customer_returned");
        state().save_game();
        Control* page = host.begin_page("customer", "委托已经取走了", "纸条翻了个面，下面还压着空的唱针袋");
        auto* slip = page->add<PaperBlock>(PaperBlock::Kind::Slip);
        slip->set_rect(SLIP_BLOCK);
        // Text starts 52 in and is 84 narrower than the slip, which leaves 32 free on the right.
        // The other slip uses the same measure, so both days line up.
        on_paper(host, slip, std::string(PageTexts::passage("customer_collected")), Vec2(52, 58), SLIP_BLOCK.w() - 84,
                 19, PaperBlock::INK, SLIP_LINE_SPACING);
        Flow flow{host, page, col};
        flow.line("「现在能从头听到尾了，谢谢」", 22, GameHost::GOLD, 20);
        flow.line("昨天忙着找杂音，没有留意这些", 18, GameHost::DIM, 36);
        flow.button("回到工作台", 200, [this] { go_room("workbench"); });
        return;
    }
    Control* page = host.begin_page("customer", "一份留在柜台的委托", "顾客把唱片留下，还压了一张字条");
    auto* slip = page->add<PaperBlock>(PaperBlock::Kind::Slip);
    slip->set_rect(SLIP_BLOCK);
    on_paper(host, slip, std::string(PageTexts::passage("customer_left")), Vec2(52, 58), SLIP_BLOCK.w() - 84, 19,
             PaperBlock::INK, SLIP_LINE_SPACING);
    Flow flow{host, page, col};
    flow.line("「有时候很清楚，有时候又发沙」", 22, GameHost::GOLD, 30);
    // Holding the needle box is what settles the commission. Once it is held, the two choices give
    // way to the way back to the bench.
    if (state().has("needle_box")) {
        flow.passage("customer_needle", PASSAGE_SIZE, GameHost::INK, 34);
        flow.button("回到工作台", 200, [this] { go_room("workbench"); });
        return;
    }
    // A wrong guess costs nothing: it changes the guide line, and neither the state nor the save
    // is touched.
    flow.button("先调整转速", 240, [this] { say_page("转速已经核对过了，再看看别的地方"); });
    // The find and the finished commission are both set before the one save, and the rebuild comes
    // last so that it reads the new flags.
    flow.button("检查并更换唱针", 240, [this] {
        discover("needle_box");
        state().mark("customer_done");
        state().save_game();
        rebuild([this] { show_customer(); });
    });
}

// ---- the sleeve's inner page and the needle box -----------------------------------------------------

void ShopCampaign::show_sleeve()
{
    if (!state().has("puzzle_2")) {
        // Said through the host, not say_page, because no sleeve page has been opened whose guide
        // could carry it.
        host.say("封套还被夹着，得先打开上方的圆片锁扣");
        return;
    }
    // Reached only past the lock check, so the sleeve cannot be discovered while it is still
    // clamped.
    discover("sleeve");
    Control* page = host.begin_page("sleeve", "封套残页", "封套内侧的字还能认出来");
    auto* inner = page->add<PaperBlock>(PaperBlock::Kind::Sleeve);
    inner->set_rect(SLEEVE_BLOCK);
    on_paper(host, inner, "33⅓", Vec2(44, 34), 300, 92);
    on_paper(host, inner, std::string(PageTexts::passage("sleeve_reading")), Vec2(50, 176), 300, 25);
    // The quotation marks are added here, so the stored passage should not carry its own.
    on_paper(host, inner, "「" + std::string(PageTexts::passage("sleeve_request")) + "」", Vec2(50, 288),
             SLEEVE_BLOCK.w() - 90, 19, PaperBlock::FADED_INK);
    const Column col = RIGHT_COLUMN;
    host.button(page, "返回唱机", col.button(0, 180), [this] { show_repair("a"); });
}

void ShopCampaign::show_needles()
{
    Control* page = host.begin_page("needles", "唱针盒");
    bool fine = state().has("needle_box");
    // Asked for after begin_page, so that it is this page's backdrop that gets the needle.
    if (PageArt* art = page_art())
        art->has_fine_needle = fine;
    passage(host, page, fine ? "needles_fine" : "needles_worn", NEEDLE_TEXT, NEEDLE_TEXT_WIDTH, 17, GameHost::INK, 2);
    // With worn needles the page is only for looking at, and offers no way to the turntable.
    if (fine)
        host.button(page, "放上第一张唱片", NEEDLE_BUTTON, [this] { show_repair("a"); });
}

// ---- the drawer, the shelf tag and the photo ---------------------------------------------------------

void ShopCampaign::show_drawer()
{
    // Until the drawer's mechanism is solved the drawer is that mechanism.
    if (!state().has("puzzle_3")) {
        // The puzzle takes the place of the page, so a room can call show_drawer without knowing
        // whether the mechanism is solved.
        open_puzzle(3);
        return;
    }
    Control* page = host.begin_page("drawer", "旧抽屉", "照着录音做了一遍，卡扣终于松开了");
    auto* letter = page->add<PaperBlock>(PaperBlock::Kind::Letter);
    letter->set_rect(DRAWER_BLOCK);
    // Set so the letter's two creases fall between its lines.
    on_paper(host, letter, std::string(PageTexts::passage("drawer")), Vec2(40, 47), DRAWER_BLOCK.w() - 70, 19);
    const Column col = RIGHT_COLUMN;
    host.button(page, "查看旧照片", col.button(0, 200), [this] { show_photo(); });
}

// Sends the player to the furthest step the state allows: the memory itself, then the music box
// once puzzle_5 is solved, and otherwise a page that points back to the archive.
void ShopCampaign::memory_lead()
{
    if (state().can_remember()) {
        // start_memory may still choose the keepsake page instead, when the memory has been named
        // but the chapter is not finished.
        start_memory();
        return;
    }
    if (state().has("puzzle_5")) {
        show_musicbox();
        return;
    }
    Control* page = host.begin_page("memory_lead", "留在后室的机芯", "同样的盒底刻痕，照片却比眼前的音乐盒完整");
    Flow flow{host, page, PHOTO_COLUMN};
    flow.passage("memory_lead", PASSAGE_SIZE, GameHost::GOLD, 34);
    flow.button("回到档案角", 200, [this] { go_room("archive"); });
}

void ShopCampaign::show_photo()
{
    Control* page = host.begin_page("photo", "照片与未寄出的信", "背面写着「给小满，别急，我等你」");
    Flow flow{host, page, PHOTO_COLUMN};
    flow.passage("photo", PASSAGE_SIZE, GameHost::INK, 34);
    // Until the memory is unlocked the photograph leads to the journal for comparing. Afterwards
    // memory_lead picks the destination, so this page need not know how far the music box has
    // come.
    if (state().has("memory_unlocked"))
        flow.button("沿着旋律想起", 210, [this] { memory_lead(); });
    else
        flow.button("放进证据册比较", 210, [this] { show_journal(); });
}

} // namespace qm
