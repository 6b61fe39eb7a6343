// The repair bench on a real host, headless, on the fixed-step clock: its refusals, the
// reading keys and sounds, the listening clock with its status lines and its one stop at a
// pass's end, pausing in place (the silent player's position follows the clock), the
// findings recorded by hand or by themselves, progress kept per reading and mirrored into
// the save, the reset, the application's pause, and a new player's first day at the bench.
#include "campaign/shop_campaign.h"

#include "campaign/audition_meter.h"
#include "campaign/record_view.h"
#include "engine/core/log.h"
#include "services/sound_system.h"
#include "shop_pages_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::ShopPagesFixture;
using testing_campaign::Stage;

// The sound's file name without folder and extension, which is the form reading_sound() returns,
// such as "a_clean".
std::string stem(const AudioPlayer& player) { return player.stream().path().stem().string(); }

// Shared steps for the bench tests. The helpers for the status, the captions and the buttons read
// the widgets on the page, so the tests judge what the player is shown; saved() is used where the
// save itself matters.
class BenchTest : public ShopPagesFixture {
protected:
    // The bench of `mode` at `stage`, from the workbench.
    void bench(Stage stage, const std::string& mode, int rpm = 45, int needle = 0)
    {
        // The order matters: play() sets up the stage's model, the settings are then changed on
        // it, and show_repair() builds the page and fixes the reading's key from them. Settings
        // changed afterwards need another show_repair().
        play(stage, "workbench");
        model().rpm = rpm;
        model().needle = needle;
        shop().show_repair(mode);
        ASSERT_EQ(host->page, "repair");
    }
    // The first record reading cleanly: sleeve and needle box found, 33⅓ and the fine needle.
    void clean_first_record()
    {
        // These settings give the key "a:33:1:true", a pitch of 1.0 and so a pass of 6 s, which
        // the run times in the tests rely on.
        play(Stage::NeedleBox, "workbench");
        model().mark("sleeve");
        model().rpm = 33;
        model().needle = 1;
        shop().show_repair("a");
    }
    AudioPlayer& record() { return host->audio->record_player(); }
    // The widgets are looked up at each call, because show_repair() builds the page again and a
    // pointer kept from before would not follow.
    std::string status() const { return shop_const().repair_status.get()->text(); }
    std::string play_caption() const { return shop_const().playback_button.get()->text(); }
    ActionButton* commit() const { return shop_const().commit_button.get(); }
    AuditionMeter* meter() const { return shop_const().audition_meter.get(); }
    const ShopCampaign& shop_const() const { return *host->shop; }

    // The player's position follows the clock: loop_time × pitch seconds into the sound.
    void expect_player_in_step()
    {
        // Within the one frame the player and the clock may stand apart.
        EXPECT_NEAR(record().position(), shop().loop_time * shop().pitch(), HostFixture::STEP_S * 1.4);
    }
    void expect_saved_progress_is_heard_reads()
    {
        StateModel s = saved();
        // Equal sizes together with each heard key being found in the save mean that the save
        // holds no extra entries either.
        ASSERT_EQ(s.auditions.size(), host->heard_reads.size());
        for (const auto& [key, heard] : host->heard_reads) {
            const StateModel::Audition* kept = s.auditions.find(key);
            ASSERT_NE(kept, nullptr) << key;
            // The small tolerance allows for rounding on the way through the save.
            EXPECT_NEAR(kept->seconds, heard.seconds, 1e-9) << key;
            EXPECT_NEAR(kept->position, heard.position, 1e-9) << key;
        }
    }
};

TEST_F(BenchTest, TheBenchRefusesInTheRoomInOrder)
{
    play(Stage::Boards, "workbench");
    shop().show_repair("a");
    EXPECT_EQ(host->page, "room");
    // While the lock is shut the refusal is the current objective itself, so the expected text is
    // taken from the model and not written out.
    EXPECT_EQ(remark(), model().objective());

    // The lock open with the parcel still shut (only a save could say so).
    play(Stage::Fresh, "workbench");
    model().mark("puzzle_2");
    shop().show_repair("a");
    EXPECT_EQ(remark(), "先拆开柜台的包裹，唱片还在里面");

    play(Stage::SleeveLock, "workbench");
    // The same stage lets "a" in just below, so it is the mode that is refused here, not the
    // bench.
    for (const char* mode : {"b", "compare"}) {
        shop().show_repair(mode);
        EXPECT_EQ(host->page, "room");
        EXPECT_EQ(remark(), "先听完第一张，再来整理第二张");
    }
    shop().show_repair("a");
    EXPECT_EQ(host->page, "repair");
    EXPECT_EQ(title()->text(), "修复工作台");
    EXPECT_TRUE(!guide() || guide()->text().empty());

    // An unknown mode is refused with one line in the log and changes nothing.
    std::vector<std::string> lines;
    // The sink writes into the local `lines`, so it has to be taken off before that goes out of
    // scope. Only warnings and errors are counted; other log lines may pass.
    Log::set_sink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Warning || level == LogLevel::Error)
            lines.emplace_back(line);
    });
    // The serial staying equal shows that no page was built for the unknown mode, not even the
    // same one again.
    long long serial = host->page_serial;
    shop().show_repair("c");
    Log::set_sink({});
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(host->page_serial, serial);
    EXPECT_EQ(shop().record_mode, "a");
}

TEST_F(BenchTest, TheFrameOfTheBench)
{
    play(Stage::SleeveLock, "workbench");
    shop().show_repair("a");
    // The tabs: the first record's selected; the other two wait for the second day.
    EXPECT_TRUE(button("01，熟悉的停顿")->selected);
    EXPECT_TRUE(button("02，雨中的敲击")->is_disabled());
    EXPECT_TRUE(button("两盘比较")->is_disabled());
    EXPECT_TRUE(button("细针")->is_disabled()) << "until the needle box is found";
    EXPECT_TRUE(button("45 转")->selected);
    EXPECT_TRUE(button("粗针")->selected);
    EXPECT_NE(text("封套和唱针盒里，都留着提示"), nullptr);
    EXPECT_EQ(status(), "落下唱针，听听它留下的空白");
    EXPECT_TRUE(shop().repair_status.get()->has_meta("guide_anchor")) << "pinned with the top band";
    EXPECT_EQ(shop().playback_button.get()->tooltip_text(), "落下唱针 / 暂停");
    EXPECT_EQ(play_caption(), "落下唱针");
    EXPECT_TRUE(commit()->is_disabled());
    EXPECT_EQ(commit()->text(), "记录片段");
    EXPECT_NE(button("恢复原始设置"), nullptr);
    // The 6 s are the listening needed, not the length of a pass: at 45 rpm a pass lasts 6 / 1.36,
    // about 4.41 s, so one pass is not enough.
    EXPECT_EQ(meter()->caption(), "听到最后再记录，这一段约 6 秒");
    RecordView* view = shop().record_view.get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->scale().x, 0.85f);
    EXPECT_EQ(view->position(), Vec2(108, 207));
    // At 45 rpm with the coarse needle the reading is noisy, and the view is told so.
    EXPECT_FALSE(view->stable);

    // The second day: the second record's switch and the comparison's offset.
    play(Stage::DayTwo, "workbench");
    shop().show_repair("b");
    EXPECT_TRUE(button("原始录音")->selected);
    EXPECT_NE(text("当前：原始录音"), nullptr);
    press("环境声");
    EXPECT_TRUE(model().environment);
    EXPECT_NE(text("当前：环境声"), nullptr);
    press("两盘比较");
    EXPECT_EQ(shop().record_mode, "compare");
    EXPECT_NE(text("第二张唱片相对第一张的位置"), nullptr);
    // One press starting from a given offset. The second and third rows stand at the limits, where
    // 2 stays 2 and -2 stays -2; the last shows that zero is written with a plus sign.
    struct Move {
        const char* press;
        int from, to;
        const char* shown;
    };
    for (Move m : {Move{"后移一拍", 0, 1, "+1 拍"}, Move{"后移一拍", 2, 2, "+2 拍"}, Move{"提前一拍", -2, -2, "-2 拍"},
                   Move{"提前一拍", 1, 0, "+0 拍"}}) {
        SCOPED_TRACE(m.shown);
        // Set behind the page's back, so the page is rebuilt before the press.
        model().offset = m.from;
        shop().show_repair("compare");
        press(m.press);
        EXPECT_EQ(model().offset, m.to);
        // The label is found by name after the press, so it is the one now on the page. The model,
        // the label and the turntable must agree on the offset.
        EXPECT_EQ(dynamic_cast<Label*>(host->overlay->find_child("BenchOffset", true))->text(), m.shown);
        EXPECT_EQ(shop().record_view.get()->offset, m.to);
    }
}

TEST_F(BenchTest, EachReadingHasItsKeySoundAndPassLength)
{
    // One row per reading: the settings, then what must follow from them. For "a" the key holds
    // rpm, needle and whether the reading is clean; for "b" the environment switch; for "compare"
    // the offset and the switch.
    struct Case {
        Stage stage;
        const char* mode;
        int rpm, needle;
        bool environment;
        int offset;
        const char* key;
        const char* sound;
        double pitch;
    };
    // Clean takes the sleeve, the needle box, 33 rpm and the fine needle together: the third row
    // lacks just the sleeve and stays noisy. The pitch of 1.36 belongs to "a" at 45 rpm; "b" and
    // "compare" play at 1.0 although rpm is 45 there too. A comparison's sound is named by its
    // offset alone, while its key also carries the switch.
    const Case cases[] = {
        {Stage::SleeveLock, "a", 45, 0, false, 0, "a:45:0:false", "a_noise", 1.36},
        {Stage::NeedleBox, "a", 33, 0, false, 0, "a:33:0:false", "a_noise", 1.0},
        {Stage::NeedleBox, "a", 33, 1, false, 0, "a:33:1:false", "a_noise", 1.0}, // the sleeve not yet read
        {Stage::FirstRecord, "a", 33, 1, false, 0, "a:33:1:true", "a_clean", 1.0},
        {Stage::FirstRecord, "a", 45, 1, false, 0, "a:45:1:false", "a_noise", 1.36},
        {Stage::DayTwo, "b", 45, 0, false, 0, "b:false", "b_original", 1.0},
        {Stage::DayTwo, "b", 45, 0, true, 0, "b:true", "b_rain", 1.0},
        {Stage::Knock, "compare", 45, 0, true, -2, "compare:-2:true", "combo_-2", 1.0},
        {Stage::Knock, "compare", 45, 0, false, 1, "compare:1:false", "combo_1", 1.0},
        {Stage::Knock, "compare", 45, 0, true, 2, "compare:2:true", "combo_2", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        play(c.stage, "workbench");
        model().rpm = c.rpm;
        model().needle = c.needle;
        model().environment = c.environment;
        model().offset = c.offset;
        shop().show_repair(c.mode);
        // audition_key is fixed when the bench opens and reading_key() follows the model, so they
        // agree here, right after opening. They part when the model changes under an open reading.
        EXPECT_EQ(shop().audition_key, c.key);
        EXPECT_EQ(shop().reading_key(), c.key);
        EXPECT_EQ(shop().reading_sound(), c.sound);
        EXPECT_DOUBLE_EQ(shop().pitch(), c.pitch);
        // 6 s of record time at the given pitch: 6.0 / 1.36 is about 4.41 s on the clock, and 6.0
        // / 1.0 is 6 s.
        EXPECT_DOUBLE_EQ(shop().pass_length(), 6.0 / c.pitch);
        shop().toggle_playback();
        EXPECT_EQ(stem(record()), c.sound);
        EXPECT_FALSE(record().is_looping()) << "each sound plays once";
        EXPECT_DOUBLE_EQ(record().pitch_scale(), c.pitch);
    }
}

TEST_F(BenchTest, APauseKeepsThePlaceAndAddsNothing)
{
    clean_first_record();
    press("落下唱针");
    EXPECT_TRUE(host->playing);
    EXPECT_TRUE(shop().record_view.get()->spinning);
    EXPECT_EQ(play_caption(), "暂停试听");
    run_for(2.0 - HostFixture::STEP_S);
    // By the button's tooltip, as the walks find it; its caption has changed.
    press("暂停试听");
    EXPECT_FALSE(host->playing);
    EXPECT_TRUE(shop().paused_audition);
    EXPECT_NEAR(shop().listened, 2.0, 0.02);
    EXPECT_NEAR(record().position(), 2.0, 0.02);
    // Kept to be compared exactly below: a pause must not add even a fraction of a frame to the
    // clock or the sound.
    double paused_at = record().position(), heard = shop().listened;
    EXPECT_TRUE(record().is_paused());
    EXPECT_FALSE(shop().record_view.get()->spinning);
    // 2.0 s of the 6 s needed is 33%.
    EXPECT_EQ(meter()->caption(), "试听 33%，暂停后可以接着听");
    EXPECT_EQ(play_caption(), "继续试听");
    expect_saved_progress_is_heard_reads();

    run_for(0.5);
    EXPECT_EQ(shop().listened, heard);
    EXPECT_EQ(record().position(), paused_at) << "unchanged while paused";

    press("继续试听");
    EXPECT_TRUE(record().is_playing());
    // Each value is a further stretch of time, not a point in the passage: 2.0 + 1.0 reaches 3.0
    // s, then + 2.5 reaches 5.5 s, still short of the end.
    for (double until : {1.0, 2.5}) {
        run_for(until);
        expect_player_in_step();
    }
    EXPECT_TRUE(commit()->is_disabled());
    // 5.5 + 0.6 passes 6 s. What was heard is then exactly 6.0, because it is capped there and
    // does not keep the overshoot of the last frame.
    run_for(0.6);
    EXPECT_FALSE(host->playing) << "the same pass ended";
    EXPECT_DOUBLE_EQ(shop().listened, 6.0);
    EXPECT_FALSE(commit()->is_disabled());
    EXPECT_EQ(status(), "听到最后了，可以记录片段");
    EXPECT_EQ(meter()->caption(), "已听完，可以记录片段");
    EXPECT_TRUE(meter()->complete);
    EXPECT_EQ(play_caption(), "再听一遍");
    EXPECT_FALSE(shop().record_view.get()->spinning);
    EXPECT_FALSE(model().has("a_repaired")) << "the first record never records itself";
}

TEST_F(BenchTest, AtFortyFiveTheShortPassEndsOnceAndAnotherStartsFromTheTop)
{
    bench(Stage::SleeveLock, "a");
    shop().toggle_playback();
    // The pass is 6.0 / 1.36, about 4.412 s, so 4.40 s is just inside it and the 0.02 s that
    // follow just beyond.
    run_for(4.40);
    EXPECT_TRUE(host->playing);
    expect_player_in_step();
    run_for(0.02);
    EXPECT_FALSE(host->playing);
    // The clock stops exactly on the pass's length, not on the frame that crossed it.
    EXPECT_DOUBLE_EQ(shop().loop_time, 6.0 / 1.36);
    EXPECT_NEAR(shop().listened, 4.41, 0.01);
    EXPECT_FALSE(record().is_playing());
    EXPECT_EQ(status(), "杂音还在，看看转速和唱针");
    // One short pass gives 4.41 s of the 6 s needed, so the button offers to go on rather than to
    // hear it again.
    EXPECT_EQ(play_caption(), "继续试听");
    EXPECT_NEAR(shop().record_view.get()->progress, 6.0, 1e-9) << "the whole passage, in record time";
    // Nothing starts again by itself.
    run_for(2.0);
    EXPECT_FALSE(host->playing);
    EXPECT_FALSE(record().is_playing());
    EXPECT_NEAR(shop().listened, 4.41, 0.01);

    // Play again: the pass restarts from 0 and what was heard adds up to 6 s.
    shop().toggle_playback();
    // The place in the pass and the time heard are separate: starting after an end sets loop_time
    // back to 0 but leaves listened at 4.41 s.
    EXPECT_EQ(shop().loop_time, 0.0);
    EXPECT_NEAR(record().position(), 0.0, 1e-9);
    // 4.41 + 1.6 is a little over 6, so the heard time reaches its cap while this pass is only 1.6
    // s into its 4.41 s.
    run_for(1.6);
    EXPECT_DOUBLE_EQ(shop().listened, 6.0);
    EXPECT_TRUE(host->playing) << "the second pass goes on to its own end";
    // 1.6 + 2.9 = 4.5 s, past the end of the second pass.
    run_for(2.9);
    EXPECT_FALSE(host->playing);
    EXPECT_EQ(status(), "听完了，但杂音还在，换个读法试试");
    // Enough has been heard, but the reading is noisy, so recording is refused with a hint and no
    // flag reaches the save.
    shop().commit_fragment();
    EXPECT_EQ(status(), "还是有杂音，看看封套和唱针盒上的提示");
    EXPECT_FALSE(saved().has("a_repaired"));
    EXPECT_DOUBLE_EQ(shop().listened, 6.0) << "a refusal keeps the progress";
}

TEST_F(BenchTest, TheStatusFollowsThePassage)
{
    struct Case {
        bool clean;
        double at;
        const char* line;
    };
    // The times stand close on both sides of the pause, which runs from 3.0 to 4.5 s, beats 4 and
    // 5 at 0.75 s each. The noisy row at 3.5 s lies inside the pause and shows that the noise line
    // goes before the pause line.
    const Case cases[] = {
        {true, 1.0, "先别急，听听最后的两个音"},   {true, 2.95, "先别急，听听最后的两个音"},
        {true, 3.1, "这里停了两拍，旋律还会继续"}, {true, 4.4, "这里停了两拍，旋律还会继续"},
        {true, 4.6, "先别急，听听最后的两个音"},   {false, 3.5, "杂音还在，看看转速和唱针"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        if (c.clean)
            clean_first_record();
        else
            bench(Stage::NeedleBox, "a", 33, 0);
        shop().toggle_playback();
        run_for(c.at);
        EXPECT_EQ(status(), c.line);
    }
    // The second record and the comparison before 6 s are heard.
    bench(Stage::DayTwo, "b");
    // The switch is changed after bench() has opened the page, so the page is opened again;
    // otherwise the reading would still be the plain recording.
    model().environment = true;
    shop().show_repair("b");
    shop().toggle_playback();
    // Under 6 s, so the line is still the one for listening and nothing has recorded itself.
    run_for(5.0);
    EXPECT_EQ(status(), "留意雨里夹着的敲击");
    bench(Stage::Knock, "compare");
    model().offset = 1;
    shop().show_repair("compare");
    shop().toggle_playback();
    run_for(5.0);
    EXPECT_EQ(status(), "让敲击落进旋律空下来的地方");
}

TEST_F(BenchTest, FindingsRecordThemselvesOnlyWhereTheyShould)
{
    // `flag` is the finding the row is about, whether or not it is to be recorded. A null
    // `by_hand` means that the record button is not pressed in that row.
    struct Case {
        const char* name;
        Stage stage;
        const char* mode;
        bool environment;
        int offset;
        const char* flag;
        bool records_itself;
        const char* status;  // at the pass's end
        const char* by_hand; // the answer of the record button, when it stays pressable
    };
    // A finding records itself when the reading is the right one and what it builds on is known.
    // The knock needs the environment sound. The alignment needs offset +1 and the knock already
    // found, but not the switch. Other readings end with a pressable button whose answer says what
    // is wrong.
    const Case cases[] = {
        {"knock heard with the surroundings", Stage::DayTwo, "b", true, 0, "knock_found", true,
         "已记录：两短一长，有人在敲桌沿", nullptr},
        {"knock in the plain recording", Stage::DayTwo, "b", false, 0, "knock_found", false, "听到最后了，可以记录片段",
         "雨里好像还有别的声音，换成环境声试试"},
        {"aligned at +1", Stage::Knock, "compare", true, 1, "aligned", true, "已记录：这三下刚好接住空拍，像是在回答谁",
         nullptr},
        {"aligned at +1 with the switch off", Stage::Knock, "compare", false, 1, "aligned", true,
         "已记录：这三下刚好接住空拍，像是在回答谁", nullptr},
        {"one beat too late", Stage::Knock, "compare", true, 2, "aligned", false, "听到最后了，可以记录片段",
         "还没对上，挪一拍再听听"},
        {"+1 before the knock is found", Stage::DayTwo, "compare", true, 1, "aligned", false,
         "听到最后了，可以记录片段", "先分别记下两张唱片里的线索，再放在一起听"},
        {"the knock already recorded", Stage::Knock, "b", true, 0, "knock_found", false, "这段已经留在观察记录里",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.stage, "workbench");
        // In the last row the stage already holds the flag, so it is in the save without having
        // been recorded by this pass.
        bool had = model().has(c.flag);
        model().environment = c.environment;
        model().offset = c.offset;
        shop().show_repair(c.mode);
        host->audio->fx().stop();
        shop().toggle_playback();
        // These readings have pitch 1.0, so 6.05 s is one whole pass and a little more to see it
        // end.
        run_for(6.05);
        EXPECT_FALSE(host->playing);
        EXPECT_EQ(status(), c.status);
        StateModel s = saved();
        EXPECT_EQ(s.has(c.flag), had || c.records_itself);
        if (c.records_itself) {
            EXPECT_EQ(stem(host->audio->fx()), "discover");
            EXPECT_DOUBLE_EQ(host->audio->fx().volume_db(), -10.0);
            const char* evidence = std::string(c.mode) == "b" ? "knock" : "response";
            const StateModel::Observation* seen = s.observations.find(evidence);
            ASSERT_NE(seen, nullptr);
            // The alignment keeps "combo_1" as its replay in both of its rows, since the
            // comparison's sound does not depend on the switch.
            EXPECT_EQ(seen->replay, std::string(c.mode) == "b" ? "b_rain" : "combo_1");
            EXPECT_TRUE(commit()->is_disabled());
            EXPECT_EQ(commit()->text(), "已记入观察");
        }
        if (c.by_hand) {
            ASSERT_FALSE(commit()->is_disabled());
            press("记录片段");
            EXPECT_EQ(status(), c.by_hand);
            EXPECT_FALSE(saved().has(c.flag));
            // A refusal costs the player nothing: the 6 s stay heard and the button can be tried
            // again.
            EXPECT_DOUBLE_EQ(shop().listened, 6.0);
        }
    }
}

TEST_F(BenchTest, ProgressIsKeptPerReadingUnderTheKeyItStartedWith)
{
    play(Stage::DayTwo, "workbench");
    shop().show_repair("b");
    shop().toggle_playback();
    run_for(1.5);
    // Switching builds a new reading: the one before keeps its 1.5 s under "b:false".
    press("环境声");
    EXPECT_EQ(shop().audition_key, "b:true");
    ASSERT_NE(host->heard_reads.find("b:false"), nullptr);
    EXPECT_NEAR(host->heard_reads.find("b:false")->seconds, 1.5, 0.02);
    // Opening a reading makes no entry by itself, so the new key is absent here rather than
    // present with 0 s.
    EXPECT_EQ(host->heard_reads.find("b:true"), nullptr);
    EXPECT_EQ(shop().listened, 0.0);
    EXPECT_TRUE(saved().environment);
    expect_saved_progress_is_heard_reads();
    // The kept key, even when the model's settings change under a paused reading.
    shop().toggle_playback();
    run_for(1.0);
    shop().pause_playback();
    // From here reading_key() would give "b:false" while the open reading is still "b:true".
    // cache_audition() has to write under the kept key: its 1.0 s must go to "b:true" and leave
    // the 1.5 s of "b:false" alone.
    model().environment = false;
    shop().cache_audition();
    EXPECT_NEAR(host->heard_reads.find("b:true")->seconds, 1.0, 0.02);
    EXPECT_NEAR(host->heard_reads.find("b:false")->seconds, 1.5, 0.02);
    // Back to the plain recording: its progress returns where it stood.
    shop().show_repair("b");
    EXPECT_NEAR(shop().listened, 1.5, 0.02);
    EXPECT_NEAR(shop().loop_time, 1.5, 0.02);
    EXPECT_EQ(play_caption(), "继续试听");
    shop().toggle_playback();
    EXPECT_NEAR(record().position(), 1.5, 0.02) << "resumed from where the reading stood";
    // Leaving the bench caches too.
    run_for(0.5);
    host->close_page();
    // 1.5 s restored + 0.5 s played. No pause came before the page was closed, so the closing
    // itself must have stored the progress.
    EXPECT_NEAR(host->heard_reads.find("b:false")->seconds, 2.0, 0.03);
    expect_saved_progress_is_heard_reads();
}

TEST_F(BenchTest, ARecordedReadingKeepsItsProgressAcrossSettings)
{
    clean_first_record();
    shop().toggle_playback();
    // One full pass. The first record does not record itself, so the button has to be pressed.
    run_for(6.05);
    press("记录片段");
    EXPECT_EQ(status(), "已记录：第四拍后空了两拍，曲子才继续");
    StateModel s = saved();
    EXPECT_TRUE(s.has("a_repaired"));
    ASSERT_NE(s.observations.find("pause"), nullptr);
    EXPECT_EQ(s.observations.find("pause")->replay, "a_clean");
    EXPECT_EQ(stem(host->audio->fx()), "discover");
    EXPECT_DOUBLE_EQ(host->audio->fx().volume_db(), -10.0);

    // Another speed is another key, "a:45:1:false", with nothing heard yet. The button stays
    // disabled and says so because the finding is recorded, whatever this reading's progress.
    press("45 转");
    EXPECT_EQ(shop().listened, 0.0);
    EXPECT_TRUE(commit()->is_disabled());
    EXPECT_EQ(commit()->text(), "已记入观察");
    // Back under "a:33:1:true" the 6 s return. The meter goes by the seconds heard and the button
    // by the recorded finding, so one reads as ready to record and the other as already noted.
    press("33⅓ 转");
    EXPECT_DOUBLE_EQ(shop().listened, 6.0);
    EXPECT_TRUE(commit()->is_disabled());
    EXPECT_EQ(commit()->text(), "已记入观察");
    EXPECT_EQ(meter()->caption(), "已听完，可以记录片段");
}

TEST_F(BenchTest, TheResetEmptiesEveryReadingAndSavesAtOnce)
{
    clean_first_record();
    shop().toggle_playback();
    run_for(2.0);
    press("恢复原始设置");
    // The reading being played must not come back: leaving a reading normally stores its progress,
    // but here the 2.0 s of "a:33:1:true" have to be gone once the page is rebuilt.
    EXPECT_TRUE(host->heard_reads.empty());
    EXPECT_EQ(shop().listened, 0.0);
    EXPECT_FALSE(host->playing);
    EXPECT_EQ(shop().audition_key, "a:45:0:false");
    // Saved now, so a kill right after the reset keeps it.
    StateModel s = saved();
    EXPECT_TRUE(s.auditions.empty());
    EXPECT_EQ(s.rpm, 45);
    EXPECT_EQ(s.needle, 0);
    EXPECT_FALSE(s.environment);
    EXPECT_EQ(s.offset, 0);
    // These two presses lead back to the very key that had 2.0 s before the reset, so a leftover
    // entry would show here.
    press("33⅓ 转");
    press("细针");
    EXPECT_EQ(shop().listened, 0.0) << "every reading returns to 0 s heard";
}

TEST_F(BenchTest, AnApplicationPauseWaitsWithAPlayingReadingAndStopsOtherSound)
{
    clean_first_record();
    shop().toggle_playback();
    run_for(2.5);
    app->push_system(SystemEvent::Pause);
    // The event is only queued by the push; the step lets the host handle it.
    step();
    EXPECT_FALSE(host->playing);
    EXPECT_TRUE(shop().paused_audition);
    EXPECT_TRUE(record().is_paused());
    double at = record().position();
    EXPECT_NEAR(shop().listened, 2.5, 0.02);
    expect_saved_progress_is_heard_reads();
    // A second pause while the reading waits keeps its place on the page.
    app->push_system(SystemEvent::Pause);
    step();
    EXPECT_NEAR(shop().listened, 2.5, 0.02);
    EXPECT_EQ(shop().audition_key, "a:33:1:true");
    app->push_system(SystemEvent::Resume);
    step();
    // The resume event alone does not start the record. If it did, this toggle would pause it and
    // the 6 s below would not be reached.
    shop().toggle_playback();
    EXPECT_NEAR(record().position(), at, 1e-9);
    // 2.5 + 3.6 = 6.1 s, past the end; the two pauses added nothing.
    run_for(3.6);
    EXPECT_DOUBLE_EQ(shop().listened, 6.0);

    // Elsewhere the record stops: the music box's audition.
    play(Stage::FirstRecord, "archive");
    shop().show_musicbox();
    press("听留存的试听");
    EXPECT_TRUE(record().is_playing());
    app->push_system(SystemEvent::Pause);
    step();
    // Neither playing nor paused: outside the bench the sound is ended, and no place is kept for
    // going on.
    EXPECT_FALSE(record().is_playing());
    EXPECT_FALSE(record().is_paused());
}

TEST_F(BenchTest, ANewPlayersFirstDayAtTheBench)
{
    // The lock is open; everything else is found by hand.
    play(Stage::SleeveLock, "workbench");
    press_spot("封套残页");
    EXPECT_EQ(host->page, "sleeve");
    host->close_page();
    step();
    press_spot("唱针盒");
    EXPECT_EQ(host->page, "needles");
    EXPECT_TRUE(buttons().empty()) << "only a worn needle so far";
    // The location is set directly, and closing the page then shows the room of that place.
    host->location = "counter";
    host->close_page();
    step();
    press_spot("柜台委托");
    press("检查并更换唱针");
    press("回到工作台");
    press_spot("唱机");
    EXPECT_EQ(host->page, "repair");
    // Speed and needle are chosen before the first play, so the whole listening gathers under a
    // single key.
    press("33⅓ 转");
    press("细针");
    EXPECT_TRUE(shop().record_view.get()->stable);
    press("落下唱针");
    run_for(2.0);
    press("暂停试听");
    // Time passing while paused does not count: 2.0 + 4.1 = 6.1 s covers the passage without this
    // second.
    run_for(1.0);
    press("继续试听");
    run_for(4.1);
    press("记录片段");
    press("返回");
    host->location = "archive";
    host->close_page();
    step();
    press_spot("音乐盒");
    press("停在同一个地方");

    StateModel s = saved();
    for (const char* flag : {"sleeve", "needle_box", "customer_done", "a_repaired", "box_matched"})
        EXPECT_TRUE(s.has(flag)) << flag;
    EXPECT_EQ(s.rpm, 33);
    EXPECT_EQ(s.needle, 1);
    // The key ends in "true" because the sleeve and the needle box were found by hand on the way,
    // with 33 rpm and the fine needle set.
    const StateModel::Audition* heard = s.auditions.find("a:33:1:true");
    ASSERT_NE(heard, nullptr);
    EXPECT_DOUBLE_EQ(heard->seconds, 6.0);
    expect_saved_progress_is_heard_reads();
}

TEST_F(BenchTest, OnTheSecondDayTheKnockRecordsItselfAndThenTheAlignment)
{
    play(Stage::DayTwo, "workbench");
    press_spot("唱机");
    press("02，雨中的敲击");
    press("环境声");
    press("落下唱针");
    // The knock has to be recorded before the comparison: without it the right offset ends the
    // pass with a button to press and no finding.
    run_for(6.05);
    EXPECT_TRUE(saved().has("knock_found"));
    press("两盘比较");
    // One press from the offset 0 gives +1, the place where the knocks fall into the pause.
    press("后移一拍");
    EXPECT_EQ(model().offset, 1);
    press("落下唱针");
    run_for(6.05);
    StateModel s = saved();
    EXPECT_TRUE(s.has("aligned"));
    EXPECT_NE(std::find(s.evidence.begin(), s.evidence.end(), "response"), s.evidence.end());
    expect_saved_progress_is_heard_reads();
}

} // namespace
} // namespace qm
