// The journal, the evidence page, the notebook's replays, the hints, the close of day, the
// memory, the keepsake note, filing, the ending and the third sleeve on a real host,
// headless on the fixed-step clock: what each page offers, what its presses change and save.
#include "campaign/shop_campaign.h"

#include "campaign/frost_rows.h"
#include "campaign/memory_fragments.h"
#include "engine/core/log.h"
#include "engine/widgets/scroll_box.h"
#include "services/sound_system.h"
#include "shop_pages_fixture.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::ShopPagesFixture;
using testing_campaign::Stage;

// The bare name of the loaded sound, without folder or extension. It is read from the stream and
// not from playback, so it still names the last sound after the player has stopped.
std::string stem(const AudioPlayer& player) { return player.stream().path().stem().string(); }

class EndingPages : public ShopPagesFixture {
protected:
    // The journal's select buttons carry the evidence id as meta data; buttons without it, such as
    // the way back, are left out. Each comes as id=caption in the order of the tree, so one
    // comparison covers ids, order and state.
    std::vector<std::string> evidence_buttons()
    {
        std::vector<ActionButton*> found;
        all_of<ActionButton>(host->overlay, found);
        std::vector<std::string> out;
        for (ActionButton* b : found)
            if (const auto* v = b->meta("evidence_id"))
                out.push_back(std::get<std::string>(*v) + "=" + b->text());
        return out;
    }
    // The first button carrying this id, or null. Captions repeat from card to card and change
    // with a pick, so the id is the steady way to find one. The tests look it up anew after each
    // press.
    ActionButton* pick_button(const std::string& id)
    {
        std::vector<ActionButton*> found;
        all_of<ActionButton>(host->overlay, found);
        for (ActionButton* b : found)
            if (const auto* v = b->meta("evidence_id"); v && std::get<std::string>(*v) == id)
                return b;
        return nullptr;
    }
    // A button of the room's HUD band.
    void press_hud(const std::string& caption)
    {
        // The whole caption has to match. The journal's button includes its count, so "证据册，2" also
        // checks that there are two pieces.
        ActionButton* b = find_in<ActionButton>(host->hud, caption);
        ASSERT_NE(b, nullptr) << caption;
        press(b);
    }
    // Null when no memory page has set its photograph, or when the node is of another type.
    MemoryFragments* photo() { return dynamic_cast<MemoryFragments*>(shop().memory_art.get()); }
};

TEST_F(EndingPages, TheJournalPicksAtMostTwoAndATThirdDropsTheOldest)
{
    play(Stage::Drawer);
    press_hud("证据册，" + std::to_string(model().evidence.size()));
    ASSERT_EQ(host->page, "journal");
    ASSERT_EQ(model().evidence.size(), 5u);
    struct Step {
        const char* pick;
        std::vector<std::string> selected;
    };
    // Each step presses one button and lists what must be selected afterwards, oldest first. The
    // steps build on one another: pause, then pause and musicbox, then photo pushes pause out,
    // then a second press on musicbox leaves photo alone.
    const Step steps[] = {
        {"pause", {"pause"}},
        {"musicbox", {"pause", "musicbox"}},
        {"photo", {"musicbox", "photo"}}, // the third drops the oldest
        {"musicbox", {"photo"}},          // a picked one is let go
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.pick);
        press(pick_button(s.pick));
        EXPECT_EQ(shop().selected, s.selected);
        // The drawn page keeps its own list of what is chosen; it must follow the shop's in
        // content and order, or the picture and the buttons would disagree.
        EXPECT_EQ(art()->chosen, s.selected);
        EXPECT_EQ(pick_button(s.pick)->text(),
                  std::find(s.selected.begin(), s.selected.end(), s.pick) != s.selected.end() ? "取消选择" : "选择");
    }
    // One picked: linking does nothing at all.
    press("尝试关联");
    EXPECT_EQ(host->page, "journal");
    EXPECT_EQ(guide()->text(), "把两件有关的东西放在一起，看看能不能想起什么");
    EXPECT_FALSE(model().has("memory_unlocked"));
    // The evidence page and the way back keep the selection.
    ActionButton* view = nullptr;
    std::vector<ActionButton*> all;
    all_of<ActionButton>(host->overlay, all);
    // Several cards have a button with this caption, so the wanted one is found by place: left
    // column, lower row. Moving the cards means changing these two bounds.
    for (ActionButton* b : all)
        if (b->text() == "查看" && b->position().x < 400 && b->position().y > 300)
            view = b;
    press(view);
    EXPECT_EQ(host->page, "evidence");
    press("回到证据册");
    EXPECT_EQ(host->page, "journal");
    // Opening a piece of evidence and coming back builds the journal again, so the selection has
    // to live in the shop and not in the page.
    EXPECT_EQ(shop().selected, std::vector<std::string>{"photo"});
    EXPECT_NE(text("照片里的空位：" + Story::evidence_body(model(), "photo")), nullptr);
}

TEST_F(EndingPages, LinkingThePhotoAndTheMusicBoxOpensTheLeadOnlyOnceTheDrawerIsOpen)
{
    struct Case {
        Stage stage;
        std::vector<std::string> picks;
        bool links;
    };
    // The first two cases differ in order alone: the link must not depend on which piece was
    // picked first.
    const Case cases[] = {
        {Stage::Drawer, {"photo", "musicbox"}, true},
        {Stage::Drawer, {"musicbox", "photo"}, true},
        {Stage::Drawer, {"pause", "musicbox"}, false},
        {Stage::Aligned, {"pause", "musicbox"}, false}, // before the drawer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picks[0] + "+" + c.picks[1]);
        play(c.stage);
        shop().show_journal();
        for (const std::string& id : c.picks)
            press(pick_button(id));
        press("尝试关联");
        // Checked in the running state and in the file: a link is saved at once, and a failed one
        // leaves no trace in either.
        EXPECT_EQ(model().has("memory_unlocked"), c.links);
        EXPECT_EQ(saved().has("memory_unlocked"), c.links);
        if (c.links) {
            EXPECT_EQ(host->page, "memory_lead");
            EXPECT_EQ(stem(host->audio->fx()), "discover");
        } else {
            EXPECT_EQ(host->page, "journal");
            EXPECT_EQ(guide()->text(), "还对不上，看看照片里的旧物吧");
        }
    }
}

TEST_F(EndingPages, AnIdTheTableLacksShowsTheFallbackTexts)
{
    play(Stage::Parcel);
    // The list is overwritten with an id the story table does not know, as an old save might hold.
    // Both pages must then show general texts instead of failing or staying blank.
    model().evidence = {"torn_page"};
    shop().show_journal();
    EXPECT_NE(text("旧线索"), nullptr);
    EXPECT_NE(text("旧版调查记录"), nullptr);
    shop().show_evidence("torn_page");
    EXPECT_EQ(title()->text(), "旧线索");
    EXPECT_EQ(guide()->text(), "旧版调查记录");
    EXPECT_EQ(buttons(), std::vector<std::string>{"回到证据册"});
}

TEST_F(EndingPages, EachHintVisitCountsAndSavesAndTheDetailedHintFollowsTheLadder)
{
    struct Case {
        Stage stage;
        std::string detailed; // empty: the objective
    };
    // The stages run in story order. An empty text stands for a stage where the ladder has nothing
    // more precise, so the detailed page repeats the objective.
    const Case cases[] = {
        {Stage::Fresh, ""}, // the sleeve lock is still shut
        {Stage::SleeveLock, "顾客核对过转速，问题可能在唱针上\n试试检查并更换唱针"},
        {Stage::NeedleBox, "封套写着 33⅓ 和细针\n照着设置，听完一遍，再记录片段"},
        {Stage::FirstRecord, "去档案角看看音乐盒，听留存的试听\n它和唱片在同一个地方停下了"},
        {Stage::BoxMatched, "可以收店了，明天再听第二张"},
        {Stage::DayTwo, "第二张切到环境声\n听完一遍，把两短一长的敲击记下来"},
        {Stage::Knock, "把第二张后移一拍\n三次敲击刚好会落进第一张的空拍"},
        {Stage::Aligned, ""}, // aligned, the drawer's mechanism not solved
        {Stage::Drawer, "把照片和音乐盒放在一起比较\n盒底刻着同样的字母"},
        {Stage::Linked, ""}, // unlocked but the core is not back
        {Stage::CoreInstalled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        play(c.stage);
        // Read before the press, because opening the hint page already counts as one visit and
        // asking for more detail as another: from 0 the file must show 1, then 2.
        int before = model().hints_used;
        press_hud("想一想");
        ASSERT_EQ(host->page, "hint");
        Label* hint = dynamic_cast<Label*>(host->overlay->find_child("HintText", true));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), model().objective() + "\n\n先留意物件的变化，已经确认的发现可以去观察记录里重看");
        EXPECT_EQ(saved().hints_used, before + 1);
        EXPECT_EQ(buttons(), (std::vector<std::string>{"先去观察", "更具体一点"}));
        press("更具体一点");
        // Found again after the press: the detailed hint is a new page, and the label from the
        // first one may be gone.
        hint = dynamic_cast<Label*>(host->overlay->find_child("HintText", true));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), c.detailed.empty() ? model().objective() : c.detailed);
        EXPECT_EQ(saved().hints_used, before + 2);
        // The detailed page offers no further step, so the count cannot be driven up from here
        // without leaving first.
        EXPECT_EQ(buttons(), std::vector<std::string>{"先去观察"});
        press("先去观察");
        EXPECT_EQ(host->page, "room");
    }
}

TEST_F(EndingPages, TheLabRoutePlaysFiveSoundsApartAndLeavingCutsItShort)
{
    play(Stage::Fresh);
    // The last argument names what the row's replay button plays; here it stands for a sequence
    // and not for a single recording.
    model().observe("route", "脚步的终点", "木、木、铁、水、木", "lab_route");
    shop().show_notebook();
    ASSERT_NE(host->overlay->find_child("NotebookScroll", true), nullptr);
    press("重新试听");
    const char* route[] = {"lab_wood", "lab_wood", "lab_metal", "lab_water", "lab_wood"};
    // The first sound must be there at once on the press and each next one a gap later, so the
    // check comes before the wait.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stem(host->audio->record_player()), route[i]);
        EXPECT_FALSE(host->audio->record_player().is_looping());
        run_for(ShopCampaign::REPLAY_GAP_S);
    }
    // Again, and leaving after the second sound: nothing more plays.
    press("重新试听");
    // Just past the first gap: the second sound has begun and the third, lab_metal, is still to
    // come.
    run_for(ShopCampaign::REPLAY_GAP_S + 0.05);
    EXPECT_EQ(stem(host->audio->record_player()), "lab_wood");
    press("返回");
    EXPECT_EQ(host->page, "room");
    // Long enough for later sounds of the route to fall due. Had the sequence outlived the page,
    // the player would have gone on to lab_metal; the name unchanged shows that nothing new was
    // started.
    run_for(3.0);
    EXPECT_FALSE(host->audio->record_player().is_playing());
    EXPECT_EQ(stem(host->audio->record_player()), "lab_wood");
}

TEST_F(EndingPages, ANewerReplayStopsTheOlderSequenceAndOnlyPlainNamesPlay)
{
    play(Stage::Fresh);
    shop().show_notebook();
    // This name starts a sequence with later sounds pending, which the plain replay after it must
    // cancel and not just interrupt.
    shop().replay_observation("lab_scene");
    EXPECT_EQ(stem(host->audio->record_player()), "lab_cup");
    shop().replay_observation("a_clean");
    EXPECT_EQ(stem(host->audio->record_player()), "a_clean");
    EXPECT_FALSE(host->audio->record_player().is_looping()) << "a replay plays once";
    run_for(2.0);
    EXPECT_EQ(stem(host->audio->record_player()), "a_clean") << "the older sequence ended";

    std::vector<std::string> warnings;
    // The sink keeps a reference to the local list, so it has to be taken off before the list goes
    // out of scope. Only EXPECTs stand in between, which do not leave the function early.
    Log::set_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(line);
    });
    // Names with path parts or capitals are refused before a file is looked for. The first one
    // comes again at the end to show that a repeated refusal is not logged again.
    for (const char* name : {"../../secret", "a_clean/../x", "A_CLEAN", "", "../../secret"}) {
        SCOPED_TRACE(name);
        shop().replay_observation(name);
        EXPECT_FALSE(host->audio->record_player().is_playing());
    }
    Log::set_sink({});
    int about_secret = 0;
    for (const std::string& w : warnings)
        about_secret += w.find("../../secret") != std::string::npos;
    EXPECT_EQ(about_secret, 1) << "logged once";
}

TEST_F(EndingPages, TheNotebookScrollsDownwardOnly)
{
    play(Stage::Finished);
    shop().show_notebook();
    auto* box = dynamic_cast<ScrollBox*>(host->overlay->find_child("NotebookScroll", true));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect(), Rect2(116, 180, 1046, 445));
    EXPECT_GT(box->max_scroll(), 0);
    // Where the next row must begin. Each is 144 high with a gap of 16, so the rows stand at 0,
    // 160, 320 and so on.
    float y = 0;
    for (const auto& owned : box->content().children()) {
        // The glass behind all the rows is one node among them, so it is checked by itself and
        // passed over; counting it as a row would shift the expected places.
        if (auto* panes = dynamic_cast<FrostRows*>(owned.get())) {
            EXPECT_EQ(panes->rows.size(), model().observations.size()) << "one frosted pane a row";
            EXPECT_FLOAT_EQ(panes->strength, 0.3f);
            continue;
        }
        EXPECT_EQ(owned->rect(), Rect2(0, y, 1010, 144));
        EXPECT_LE(owned->rect().right(), box->size().x) << "no horizontal scrolling";
        y += 160;
    }
    // The keys reach a row's button below the fold and the list follows.
    std::vector<ActionButton*> replays;
    all_of<ActionButton>(&box->content(), replays);
    ASSERT_FALSE(replays.empty());
    // The last row lies below the 445 units the box shows. Giving its button the focus must scroll
    // the list on the next step, or a keyboard user would be on a button out of sight.
    replays.back()->grab_focus();
    step();
    EXPECT_GT(box->scroll_offset(), 0);
}

TEST_F(EndingPages, TheFirstDayClosesOnceTheBoxIsMatched)
{
    play(Stage::FirstRecord);
    // Too early to close: the page and the day stay as they are, and the remark repeats the
    // current objective.
    press_hud("收店");
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(model().day, 1);
    EXPECT_EQ(remark(), model().objective());

    // Started in the archive on purpose, so that finding the counter after the new day shows a
    // real change of room.
    play(Stage::BoxMatched, "archive");
    press_hud("证据册，2");
    EXPECT_EQ(evidence_buttons(), (std::vector<std::string>{"pause=选择", "musicbox=选择"}));
    press("返回");
    press_hud("收店");
    ASSERT_EQ(host->page, "close_day");
    EXPECT_EQ(title()->text(), "");
    EXPECT_NE(text("SIDE  B"), nullptr);
    EXPECT_NE(text("雨停以前"), nullptr);
    press("次日开店");
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(host->location, "counter");
    // Both the day and the room are read from the file: the new day is saved as it opens, without
    // waiting for another action.
    EXPECT_EQ(saved().day, 2);
    EXPECT_EQ(saved().last_room, "counter");
    EXPECT_EQ(remark(), "第二张唱片已经晾干，雨声里好像夹着几下敲击");
    EXPECT_NE(find_in<ActionButton>(host->hud, "离开"), nullptr);
}

TEST_F(EndingPages, TheHandAloneMarksOneDetailAndReopeningKeepsIt)
{
    play(Stage::CoreInstalled, "archive");
    shop().show_musicbox();
    press("转动发条");
    ASSERT_EQ(host->page, "memory");
    EXPECT_TRUE(saved().has("memory_started"));
    ActionButton* onward = button("回到雨夜");
    ASSERT_NE(onward, nullptr);
    // The way on is shown from the start but disabled; it opens once keys, stool and hand have all
    // been seen, in whatever order.
    EXPECT_TRUE(onward->is_disabled());
    // The hotspots come keys, stool, hand, each with its caption button.
    std::vector<ObjectHit*> hits;
    all_of<ObjectHit>(host->overlay, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0]->caption, "查看琴键");
    EXPECT_EQ(hits[1]->caption, "查看琴凳");
    EXPECT_EQ(hits[2]->caption, "查看那只手");
    ActionButton* caption = button("那只手");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->position(), Vec2(353 - 3, 325 - 31));
    // A real press at the hotspot's centre in window pixels, so the hit test is covered along with
    // the handler.
    Vec2 at = hits[2]->to_viewport(hits[2]->center_point());
    app->push_input(mouse(at, true));
    app->push_input(mouse(at, false));
    step();
    EXPECT_TRUE(saved().has("memory_hand"));
    EXPECT_FALSE(saved().has("memory_keys"));
    EXPECT_EQ(photo()->selected, "hand");
    EXPECT_EQ(photo()->seen, std::vector<std::string>{"hand"});
    EXPECT_TRUE(button("回到雨夜")->is_disabled());
    EXPECT_NE(text("三下，很轻"), nullptr);
    EXPECT_TRUE(saved().observations.contains("memory_hand"));
    press("返回");
    EXPECT_EQ(host->page, "room");
    shop().show_musicbox();
    press("转动发条");
    // What was seen comes from the saved state and survives closing the page, while the detail
    // last looked at does not.
    EXPECT_EQ(photo()->seen, std::vector<std::string>{"hand"});
    EXPECT_EQ(photo()->selected, "") << "an incomplete memory opens on nothing";
    // The caption buttons work as the hotspots do.
    press("琴凳");
    press("琴键");
    EXPECT_FALSE(button("回到雨夜")->is_disabled());
    EXPECT_NE(text("曲子还在等"), nullptr);
    // A whole memory reopens on the hand.
    press("返回");
    // With all three seen, the memory opens on the hand although the keys were the last thing
    // pressed: the choice depends on the memory being whole, not on the last press.
    shop().start_memory();
    EXPECT_EQ(photo()->selected, "hand");
    press("回到雨夜");
    EXPECT_EQ(host->page, "archive_record");
}

TEST_F(EndingPages, NamingRewritingFilingOnceAndTheEnding)
{
    play(Stage::MemoryComplete, "archive");
    // Full motion is set so that filing takes FILING_S, the time the waits below are measured
    // against.
    host->preferences->reduced_motion = false;
    shop().show_keepsake();
    EXPECT_EQ(buttons(), (std::vector<std::string>{"写下「等一等」", "先记作「空拍」"}));
    press("先记作「空拍」");
    EXPECT_EQ(saved().record_name(), "空拍");
    EXPECT_EQ(art()->note_name, "空拍");
    // Going back to the note withdraws the return of the memory in the file too, until a name is
    // written again.
    press("重新写这张便笺");
    EXPECT_FALSE(saved().has("memory_returned"));
    press("写下「等一等」");
    // One copy of the saved state for the checks that follow. The two names exclude each other:
    // writing the second must clear the first one's mark.
    StateModel s = saved();
    EXPECT_EQ(s.record_name(), "等一等");
    EXPECT_TRUE(s.has("memory_name_wait"));
    EXPECT_FALSE(s.has("memory_name_space"));
    EXPECT_NE(text("01 / 等一等"), nullptr);

    press("把唱片放回封套");
    EXPECT_TRUE(host->filing_record);
    // The game is already saved as finished while the record is still sliding, so leaving during
    // the animation loses nothing.
    EXPECT_TRUE(saved().finished);
    press("把唱片放回封套"); // disabled, and the guard holds besides
    // A direct call goes around the disabled button and reaches the check inside; a second filing
    // must not start or lengthen the first.
    shop().file_record();
    press("返回");
    EXPECT_EQ(host->page, "archive_record") << "no way back while the record goes in";
    // The two waits straddle the end of the slide: 0.1 s before it the page still stands, and 0.1
    // s after it the ending is up.
    run_for(ShopCampaign::FILING_S - 0.1);
    EXPECT_EQ(host->page, "archive_record");
    EXPECT_GT(art()->file_progress, 0.8f);
    run_for(0.2);
    EXPECT_EQ(host->page, "ending");
    EXPECT_FALSE(host->filing_record);
    EXPECT_EQ(buttons(), (std::vector<std::string>{"翻到第三张封套", "留在店里，再看一看", "保存并返回标题"}));
    EXPECT_EQ(text("账本上的「已故」，我没有划掉。\n照片里的脸，也还是看不清。"), nullptr) << "no 已故 unread";

    press("翻到第三张封套");
    EXPECT_EQ(host->page, "next_record");
    press("翻开最后一折");
    EXPECT_TRUE(saved().has("third_note"));
    EXPECT_NE(button("回到第一张唱片"), nullptr);
    press("留在店里");
    EXPECT_EQ(host->location, "counter");
    shop().show_parcel();
    press("看看第三张封套");
    // The open fold is remembered in the state, so coming in by way of the parcel shows the sleeve
    // as already unfolded.
    EXPECT_NE(button("回到第一张唱片"), nullptr);
    press("回到第一张唱片");
    EXPECT_EQ(host->page, "ending");
}

TEST_F(EndingPages, FilingTakesItsShortTimeUnderReducedMotionAndTheLockGoesWithAPageChange)
{
    play(Stage::Named, "archive");
    host->preferences->reduced_motion = true;
    shop().show_keepsake();
    press("把唱片放回封套");
    // Just past the shorter time. If the full one were still used, the ending would not be up yet.
    run_for(ShopCampaign::FILING_REDUCED_S + 0.05);
    EXPECT_EQ(host->page, "ending");

    play(Stage::Named, "archive");
    host->preferences->reduced_motion = false;
    shop().show_keepsake();
    press("把唱片放回封套");
    ASSERT_TRUE(host->filing_record);
    // Another page frees the backdrop under the slide: the lock is let go all the same.
    shop().show_journal();
    run_for(1.2);
    EXPECT_FALSE(host->filing_record);
    // After the filing time has run out the journal is still open: the abandoned slide does not
    // bring up the ending over another page.
    EXPECT_EQ(host->page, "journal");
}

TEST_F(EndingPages, TheEndingSaysTheLedgerWordOnlyAfterTheDepositSheet)
{
    // The same ending is built with and without the ledger read. The word must appear in exactly
    // the one case, so the check compares found with read instead of asking for it.
    for (bool read : {false, true}) {
        play(Stage::Finished, "archive");
        if (read)
            model().mark("ledger_1");
        shop().show_ending();
        bool found = false;
        std::vector<Label*> labels;
        all_of<Label>(host->overlay, labels);
        for (Label* l : labels)
            found = found || l->text().find("已故") != std::string::npos;
        EXPECT_EQ(found, read);
    }
}

TEST_F(EndingPages, ContinueResumesOnTheMemoryOrTheKeepsake)
{
    struct Case {
        Stage stage;
        const char* page;
    };
    // A memory begun but not yet named resumes on the memory, a named one on the keepsake. Before
    // the memory starts and after the record is filed, continuing simply opens the room.
    const Case cases[] = {
        {Stage::MemoryStarted, "memory"}, {Stage::MemoryComplete, "memory"}, {Stage::Named, "archive_record"},
        {Stage::CoreInstalled, "room"},   {Stage::Finished, "room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        play(c.stage, "archive");
        // Saved explicitly, because continuing from the title reads the file and would not know
        // the stage set up in memory.
        model().save_game();
        host->show_title();
        step();
        host->continue_game();
        step();
        EXPECT_EQ(host->page, c.page);
        if (std::string(c.page) == "archive_record") {
            EXPECT_EQ(art()->note_name, "等一等");
        }
    }
}

TEST_F(EndingPages, TheJournalKeepsTheKeyboardOnTheSameCard)
{
    play(Stage::Drawer);
    shop().show_journal();
    ActionButton* b = pick_button("musicbox");
    ASSERT_NE(b, nullptr);
    // The press changes this card's caption and builds the cards again. The first button reading
    // "选择" afterwards belongs to another card, so focus has to be given back by evidence id and
    // not by caption or by the old node.
    press_by_key("选择"); // the first card's select, by key
    ActionButton* again = pick_button("pause");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "取消选择");
    EXPECT_TRUE(again->has_focus());
}

} // namespace
} // namespace qm
