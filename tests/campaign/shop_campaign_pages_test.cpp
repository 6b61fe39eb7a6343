// The object pages on a real host, headless: what each page says and offers at each point of
// the story, what its presses change and save (through the door, by mouse or by key), the
// pages that refuse or hand over to another, the music box's core put back while the page
// waits, the ledger's sheets, and the keyboard's place kept across a rebuild.
#include "campaign/shop_campaign.h"

#include "engine/core/log.h"
#include "services/sound_system.h"
#include "shop_pages_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::ShopPagesFixture;
using testing_campaign::Stage;

struct CapturedWarnings {
    std::vector<std::string> lines;
    CapturedWarnings()
    {
        Log::set_sink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning || level == LogLevel::Error)
                lines.emplace_back(line);
        });
    }
    ~CapturedWarnings() { Log::set_sink({}); }
};

std::string stem(const AudioPlayer& player) { return player.stream().path().stem().string(); }

class ObjectPages : public ShopPagesFixture {};

TEST_F(ObjectPages, TheParcelButtonFollowsTheFirstStateThatHolds)
{
    struct Case {
        Stage stage;
        const char* guide;
        const char* button;
        const char* opens; // the page after the press
    };
    const Case cases[] = {
        {Stage::Fresh, "封口还沾着水，纸箱里有唱片碰在一起的轻响", "拆开包裹", "parcel"},
        {Stage::Parcel, "封套的锁扣打不开，柜台后好像收着拆封工具", "检查柜台木板", "mechanism"},
        {Stage::SleeveLock, "锁扣打开了，读法藏在第一张的内页", "看看封套内页", "sleeve"},
        {Stage::Finished, "第一张已经收好了，第三张的内折还没翻开", "看看第三张封套", "next_record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        play(c.stage);
        shop().show_parcel();
        EXPECT_EQ(host->page, "parcel");
        ASSERT_NE(title(), nullptr);
        EXPECT_EQ(title()->text(), "没有寄件人的包裹");
        EXPECT_EQ(guide()->text(), c.guide);
        EXPECT_NE(text("五张唱片"), nullptr);
        EXPECT_EQ(buttons(), std::vector<std::string>{c.button});
        press(c.button);
        EXPECT_EQ(host->page, c.opens);
    }
    // Unwrapping marks the parcel, saves and offers the next step on the same page.
    play(Stage::Fresh);
    shop().show_parcel();
    press("拆开包裹");
    EXPECT_TRUE(saved().has("parcel"));
    EXPECT_EQ(buttons(), std::vector<std::string>{"检查柜台木板"});
    // The board's mechanism opens from the room, so leaving the lab comes back to the counter.
    press("检查柜台木板");
    EXPECT_EQ(host->page, "mechanism");
    EXPECT_EQ(host->location, "counter");
}

TEST_F(ObjectPages, TheNoteIsReadOnlyOnceTheParcelIsOpen)
{
    play(Stage::Fresh);
    shop().show_letter();
    EXPECT_EQ(title()->text(), "纸箱下的便笺");
    EXPECT_EQ(guide()->text(), "像是从里面掉出来的，先把包裹打开吧");
    EXPECT_FALSE(model().has("letter_read"));
    press("查看包裹");
    EXPECT_EQ(host->page, "parcel");

    struct Case {
        Stage stage;
        const char* reflection;
    };
    for (Case c : {Case{Stage::Parcel, "是让我修唱片，还是只想让我听一遍"},
                   Case{Stage::DayTwo, "昨天觉得是催促，今天却拿不准了"}}) {
        SCOPED_TRACE(c.reflection);
        play(c.stage);
        shop().show_letter();
        EXPECT_EQ(title()->text(), "包裹里的纸条");
        EXPECT_EQ(guide()->text(), "纸的边缘已经干了，折痕里还留着一点潮气");
        ASSERT_NE(text(c.reflection), nullptr);
        EXPECT_EQ(text(c.reflection)->color(), GameHost::GOLD);
        EXPECT_TRUE(saved().has("letter_read"));
    }
}

TEST_F(ObjectPages, TheCustomerGoesByDayAndTheNeedleBox)
{
    // The first day, before the needle: two choices; the speed is no answer.
    play(Stage::Parcel);
    shop().show_customer();
    EXPECT_EQ(title()->text(), "一份留在柜台的委托");
    EXPECT_NE(text("「有时候很清楚，有时候又发沙」"), nullptr);
    const std::vector<std::string> choices = {"先调整转速", "检查并更换唱针"};
    EXPECT_EQ(buttons(), choices);
    press("先调整转速");
    EXPECT_EQ(guide()->text(), "转速已经核对过了，再看看别的地方");
    EXPECT_EQ(guide()->color(), GameHost::GOLD);
    EXPECT_FALSE(model().has("needle_box"));
    EXPECT_EQ(buttons(), choices);
    // Changing the needle finds the box, saves and rebuilds the page in place.
    host->audio->fx().stop();
    press("检查并更换唱针");
    EXPECT_EQ(host->page, "customer");
    StateModel after = saved();
    EXPECT_TRUE(after.has("needle_box"));
    EXPECT_TRUE(after.has("customer_done"));
    EXPECT_EQ(stem(host->audio->fx()), "discover");
    EXPECT_EQ(buttons(), std::vector<std::string>{"回到工作台"});
    press("回到工作台");
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "workbench");

    // The second day: the commission has been collected.
    play(Stage::DayTwo);
    shop().show_customer();
    EXPECT_EQ(title()->text(), "委托已经取走了");
    EXPECT_EQ(guide()->text(), "纸条翻了个面，下面还压着空的唱针袋");
    EXPECT_NE(text("「现在能从头听到尾了，谢谢」"), nullptr);
    EXPECT_NE(text("昨天忙着找杂音，没有留意这些"), nullptr);
    EXPECT_TRUE(saved().has("customer_returned"));
    EXPECT_EQ(buttons(), std::vector<std::string>{"回到工作台"});
}

TEST_F(ObjectPages, TheSleeveAndTheDrawerRefuseInTheRoomUntilTheirLocksOpen)
{
    play(Stage::Boards, "workbench");
    shop().show_sleeve();
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(remark(), "封套还被夹着，得先打开上方的圆片锁扣");
    EXPECT_FALSE(model().has("sleeve"));

    // Opening the sleeve finds it once: the effect plays the first time only.
    play(Stage::SleeveLock, "workbench");
    host->audio->fx().stop();
    shop().show_sleeve();
    EXPECT_EQ(host->page, "sleeve");
    EXPECT_EQ(title()->text(), "封套残页");
    EXPECT_TRUE(host->audio->fx().is_playing());
    EXPECT_TRUE(saved().has("sleeve"));
    host->audio->fx().stop();
    shop().show_sleeve();
    EXPECT_FALSE(host->audio->fx().is_playing());
    press("返回唱机");
    EXPECT_EQ(host->page, "repair");
    EXPECT_EQ(shop().record_mode, "a");

    // Before its mechanism the drawer is the mechanism (or the objective, when it cannot open yet).
    play(Stage::SleeveLock, "archive");
    shop().show_drawer();
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(remark(), model().objective());
    play(Stage::Aligned, "archive");
    shop().show_drawer();
    EXPECT_EQ(host->page, "mechanism");
    play(Stage::Drawer, "archive");
    shop().show_drawer();
    EXPECT_EQ(host->page, "drawer");
    EXPECT_EQ(guide()->text(), "照着录音做了一遍，卡扣终于松开了");
    press("查看旧照片");
    EXPECT_EQ(host->page, "photo");
}

TEST_F(ObjectPages, TheNeedleBoxShowsTheFineNeedleOnlyOnceFound)
{
    play(Stage::SleeveLock, "workbench");
    shop().show_needles();
    EXPECT_EQ(title()->text(), "唱针盒");
    EXPECT_TRUE(!guide() || guide()->text().empty());
    ASSERT_NE(art(), nullptr);
    EXPECT_FALSE(art()->has_fine_needle);
    EXPECT_TRUE(buttons().empty());

    play(Stage::NeedleBox, "workbench");
    shop().show_needles();
    EXPECT_TRUE(art()->has_fine_needle);
    EXPECT_EQ(buttons(), std::vector<std::string>{"放上第一张唱片"});
    press("放上第一张唱片");
    EXPECT_EQ(host->page, "repair");
}

TEST_F(ObjectPages, TheMusicBoxChoices)
{
    struct Case {
        Stage stage;
        const char* press;
        const char* feedback; // empty: the match succeeds
    };
    const Case cases[] = {
        {Stage::FirstRecord, "旋律速度相同", "转速一改，速度就变了，再听听别的地方"},
        {Stage::FirstRecord, "来自相同年份", "盒底没写日期，还判断不了年份"},
        {Stage::NeedleBox, "停在同一个地方", "先修好唱片，记下它的停顿，再来比较"},
        {Stage::FirstRecord, "停在同一个地方", ""},
    };
    const std::vector<std::string> choices = {"听留存的试听", "旋律速度相同", "停在同一个地方", "来自相同年份"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + " " + c.feedback);
        play(c.stage, "archive");
        shop().show_musicbox();
        EXPECT_EQ(title()->text(), "旧音乐盒");
        EXPECT_NE(text("M，J"), nullptr);
        EXPECT_EQ(art()->core_progress, 0.0f);
        EXPECT_EQ(buttons(), choices);
        press(c.press);
        EXPECT_EQ(host->page, "musicbox");
        if (*c.feedback) {
            EXPECT_EQ(guide()->text(), c.feedback);
            EXPECT_FALSE(saved().has("box_matched"));
            EXPECT_EQ(buttons(), choices);
        } else {
            EXPECT_TRUE(saved().has("box_matched"));
            EXPECT_EQ(stem(host->audio->fx()), "discover");
            EXPECT_EQ(buttons(), std::vector<std::string>{"听留存的试听"});
            EXPECT_EQ(guide()->text(), "盒底的刻痕还在，里面却空了一处");
        }
    }
    // The kept audition plays once through at its own speed.
    press("听留存的试听");
    AudioPlayer& record = host->audio->record_player();
    EXPECT_EQ(stem(record), "a_clean");
    EXPECT_FALSE(record.is_looping());
    EXPECT_DOUBLE_EQ(record.pitch_scale(), 1.0);
    run_for(record.length() + 0.5);
    EXPECT_FALSE(record.is_playing()) << "the audition does not start again";
}

TEST_F(ObjectPages, TheMusicBoxWithItsCoreAndAfterTheMemoryReturned)
{
    play(Stage::CoreInstalled, "archive");
    shop().show_musicbox();
    EXPECT_EQ(guide()->text(), "旧机芯回到了原位，齿轮又开始转了");
    EXPECT_EQ(art()->core_progress, 1.0f);
    EXPECT_NE(text("严丝合缝"), nullptr);
    press("转动发条");
    EXPECT_EQ(host->page, "memory");

    play(Stage::MemoryComplete, "archive");
    model().mark("memory_returned");
    shop().show_musicbox();
    EXPECT_EQ(host->page, "archive_record") << "the keepsake opens instead";
    play(Stage::Finished, "archive");
    model().mark("memory_returned");
    shop().show_musicbox();
    EXPECT_EQ(host->page, "musicbox");
}

TEST_F(ObjectPages, PuttingTheCoreBackLocksThePageUntilItIsIn)
{
    play(Stage::Lift, "archive");
    shop().show_musicbox();
    EXPECT_NE(text("是同一枚机芯"), nullptr);
    ActionButton* install = button("装回旧机芯");
    ASSERT_NE(install, nullptr);
    press(install);
    EXPECT_TRUE(host->installing_core);
    EXPECT_TRUE(saved().has("core_installed"));
    // Every button waits, a second press is nothing, and no way back works meanwhile.
    for (ActionButton* b : {button("装回旧机芯"), button("返回")})
        EXPECT_TRUE(b->is_disabled()) << b->text();
    shop().install_musicbox();
    host->close_page();
    app->push_input(key(Key::Escape));
    app->push_system(SystemEvent::GoBack);
    step();
    EXPECT_EQ(host->page, "musicbox");
    // The core drops in over 1.15 s, easing in and out.
    run_for(0.3);
    float early = art()->core_progress;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.2f) << "slow at first";
    run_for(0.25); // about halfway through the drop
    EXPECT_NEAR(art()->core_progress, 0.5f, 0.06f);
    run_for(0.7);
    EXPECT_FALSE(host->installing_core);
    EXPECT_EQ(host->page, "musicbox");
    EXPECT_NE(text("严丝合缝"), nullptr) << "rebuilt once the core is in";
    EXPECT_EQ(art()->core_progress, 1.0f);
    host->close_page();
    EXPECT_EQ(host->page, "room");
}

TEST_F(ObjectPages, TheCoreLockLetsGoEvenWhenThePageIsGoneAndIsShortUnderReducedMotion)
{
    play(Stage::Lift, "archive");
    host->preferences->reduced_motion = true;
    shop().show_musicbox();
    press("装回旧机芯");
    run_for(0.25);
    EXPECT_FALSE(host->installing_core);
    EXPECT_NE(text("严丝合缝"), nullptr);

    // A page that replaces the music box's frees its backdrop; the lock still lets go.
    play(Stage::Lift, "archive");
    host->preferences->reduced_motion = false;
    shop().show_musicbox();
    press("装回旧机芯");
    shop().show_notebook();
    run_for(1.3);
    EXPECT_FALSE(host->installing_core);
    EXPECT_EQ(host->page, "notebook");
}

TEST_F(ObjectPages, TheShelfTagAndThePhotoGoByTheMemory)
{
    play(Stage::Drawer, "archive");
    shop().memory_lead();
    EXPECT_EQ(host->page, "memory_lead");
    EXPECT_EQ(title()->text(), "留在后室的机芯");
    press("回到档案角");
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "archive");

    play(Stage::Lift, "archive");
    shop().memory_lead();
    EXPECT_EQ(host->page, "musicbox");
    play(Stage::CoreInstalled, "archive");
    shop().memory_lead();
    EXPECT_EQ(host->page, "memory");

    play(Stage::Drawer, "archive");
    shop().show_photo();
    EXPECT_EQ(guide()->text(), "背面写着「给小满，别急，我等你」");
    EXPECT_EQ(buttons(), std::vector<std::string>{"放进证据册比较"});
    press("放进证据册比较");
    EXPECT_EQ(host->page, "journal");
    play(Stage::Linked, "archive");
    shop().show_photo();
    EXPECT_EQ(buttons(), std::vector<std::string>{"沿着旋律想起"});
    press("沿着旋律想起");
    EXPECT_EQ(host->page, "memory_lead");
}

TEST_F(ObjectPages, TheLedgerMarksTheSheetShownAndRefusesOneItHasNot)
{
    play(Stage::Parcel, "archive");
    shop().show_ledger();
    EXPECT_EQ(title()->text(), "旧账本");
    StateModel first = saved();
    EXPECT_TRUE(first.has("ledger_0"));
    EXPECT_FALSE(first.has("ledger_1"));
    EXPECT_FALSE(first.has("ledger_2"));
    auto* heading = dynamic_cast<Label*>(host->overlay->find_child("LedgerHeading", true));
    auto* footnote = dynamic_cast<Label*>(host->overlay->find_child("LedgerFootnote", true));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(footnote, nullptr);
    EXPECT_EQ(heading->text(), "音乐盒 / M，J");
    EXPECT_EQ(heading->color(), Color::hex("#3e4840"));
    EXPECT_EQ(footnote->color(), Color::hex("#677164"));
    EXPECT_TRUE(button("维修单")->selected);
    EXPECT_FALSE(button("寄存单")->selected);

    press("寄存单");
    EXPECT_EQ(host->page, "ledger");
    EXPECT_TRUE(saved().has("ledger_1"));
    EXPECT_TRUE(button("寄存单")->selected);
    EXPECT_EQ(dynamic_cast<Label*>(host->overlay->find_child("LedgerHeading", true))->text(), "旧物暂存");

    long long serial = host->page_serial;
    CapturedWarnings log;
    shop().show_ledger(3);
    shop().show_ledger(-1);
    EXPECT_EQ(log.lines.size(), 2u) << "one line for each refusal";
    EXPECT_EQ(host->page_serial, serial);
    EXPECT_FALSE(saved().has("ledger_3"));
    EXPECT_TRUE(button("寄存单")->selected);
}

TEST_F(ObjectPages, AfterARebuildByKeyTheFocusReturnsToTheSameCaption)
{
    play(Stage::Parcel, "archive");
    shop().show_ledger(0);
    press_by_key("后室架签");
    EXPECT_TRUE(saved().has("ledger_2"));
    ActionButton* again = button("后室架签");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->has_focus());
    // With the mouse nothing takes the focus.
    press("维修单");
    ActionButton* by_mouse = button("维修单");
    ASSERT_NE(by_mouse, nullptr);
    EXPECT_FALSE(by_mouse->has_focus());
}

} // namespace
} // namespace qm
