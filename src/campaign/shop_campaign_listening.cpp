// ShopCampaign: listening at the repair bench. The reading's key and sound, playing, pausing
// in place and stopping, the listening clock the host runs every frame, the controls it
// keeps in step, and recording what was heard.
#include "campaign/shop_campaign.h"

#include "campaign/audition_meter.h"
#include "campaign/record_view.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "models/campaign/story.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cstdio>

namespace qm {
namespace {

// A clock summed from frame steps lands a hair short of a round length (6 s heard, a pass).
constexpr double END_SLACK_S = 1e-6;

} // namespace

// Builds the name one reading's hearing is filed under, from just the settings that tell readings
// apart in the current mode. Record "a" at 45 rpm with needle 2 and noise left gives
// "a:45:2:false"; the comparison at offset 1 with the environment on gives "compare:1:true". Two
// settings that give the same key share one kept position.
std::string ShopCampaign::reading_key() const
{
    const StateModel& s = state();
    char key[64];
    if (record_mode == "a")
        std::snprintf(key, sizeof key, "a:%d:%d:%s", s.rpm, s.needle, s.record_a_ready() ? "true" : "false");
    else if (record_mode == "b")
        std::snprintf(key, sizeof key, "b:%s", s.environment ? "true" : "false");
    else
        std::snprintf(key, sizeof key, "compare:%d:%s", s.offset, s.environment ? "true" : "false");
    return key;
}

double ShopCampaign::pitch() const { return record_mode == "a" && state().rpm == 45 ? FAST_PITCH : 1.0; }

// loop_time counts frame seconds, not seconds of recording, so a faster reading reaches its end
// sooner. If the passage were 6 s and the pitch 1.25, the pass would be over at 4.8 s. Multiplying
// loop_time by pitch() goes the other way, to the place in the recording.
double ShopCampaign::pass_length() const { return PASSAGE_S / pitch(); }

std::string ShopCampaign::reading_sound() const
{
    if (record_mode == "a")
        return state().record_a_ready() ? "a_clean" : "a_noise";
    if (record_mode == "b")
        return state().environment ? "b_rain" : "b_original";
    return "combo_" + std::to_string(state().offset);
}

// The state flag that marks this mode's reading as done. Anything other than "a" or "b" counts as
// the comparison, as in reading_key.
std::string ShopCampaign::finding() const
{
    if (record_mode == "a")
        return "a_repaired";
    return record_mode == "b" ? "knock_found" : "aligned";
}

bool ShopCampaign::finding_recorded() const { return state().has(finding()); }

void ShopCampaign::cache_audition()
{
    // Under the key the reading was started with: the settings may have changed since.
    if (audition_key.empty())
        return;
    // The host's table is changed first and then copied whole into the state, so the save below
    // carries each reading heard, not just this one.
    host.heard_reads.set(audition_key, {listened, loop_time});
    state().auditions = host.heard_reads;
    if (host.started)
        host.save_progress();
}

void ShopCampaign::play_current()
{
    // Without a sound system the reading still works: the caller sets host.playing, and the clock
    // runs on frame time alone.
    if (!host.audio)
        return;
    // The clock is turned into a place in the recording, and capped so that a position kept near
    // the end still has something left to play.
    double from = std::min(loop_time * pitch(), LAST_START_S);
    host.audio->play_record(reading_sound(), pitch(), false, from);
}

void ShopCampaign::toggle_playback()
{
    if (host.playing) {
        pause_playback();
        return;
    }
    // The key is taken once, when a reading begins, and survives pauses. Only stop_playback clears
    // it, so a resumed reading is still filed where it started.
    if (audition_key.empty())
        audition_key = reading_key();
    if (loop_time >= pass_length() - END_SLACK_S) {
        // A pass heard to its end starts again from the beginning.
        loop_time = 0;
        // Forces the branch below into play_current; resuming would carry on from the old place
        // while the clock reads zero. listened is left alone, so hearing adds up over several
        // passes.
        paused_audition = false;
    }
    host.playing = true;
    if (paused_audition && host.audio)
        host.audio->resume_record();
    else
        play_current();
    paused_audition = false;
    if (RecordView* view = record_view.get())
        view->spinning = true;
    update_audition_ui();
}

void ShopCampaign::pause_playback()
{
    // A pause on a silent bench must not set paused_audition, or the next press would try to
    // resume a sound that was not paused.
    if (!host.playing)
        return;
    host.playing = false;
    paused_audition = true;
    if (host.audio)
        host.audio->pause_record();
    cache_audition();
    if (RecordView* view = record_view.get())
        view->spinning = false;
    update_audition_ui();
}

void ShopCampaign::stop_playback()
{
    // Must come first: the lines below zero both clocks and clear the key this files them under.
    cache_audition();
    host.playing = false;
    paused_audition = false;
    listened = 0;
    loop_time = 0;
    audition_key.clear();
    if (host.audio)
        host.audio->stop_record();
    if (RecordView* view = record_view.get())
        view->spinning = false;
    if (ActionButton* commit = commit_button.get())
        commit->set_disabled(true);
}

std::string ShopCampaign::listening_line() const
{
    const StateModel& s = state();
    if (record_mode == "a") {
        if (!s.record_a_ready())
            return "杂音还在，看看转速和唱针";
        if (loop_time > 3.0 && loop_time < 4.5)
            return "这里停了两拍，旋律还会继续";
        return "先别急，听听最后的两个音";
    }
    // The plain comparison is enough because advance_listening snaps listened to exactly PASSAGE_S
    // once it is within the slack.
    bool whole = listened >= PASSAGE_S;
    if (record_mode == "b")
        return s.environment && whole ? "两短一长，有人在敲桌沿" : "留意雨里夹着的敲击";
    return s.offset == 1 && whole ? "刚好对上了，可以记下来" : "让敲击落进旋律空下来的地方";
}

std::string ShopCampaign::pass_end_line() const
{
    if (finding_recorded())
        return "这段已经留在观察记录里";
    if (record_mode != "a" || state().record_a_ready())
        return "听到最后了，可以记录片段";
    return "听完了，但杂音还在，换个读法试试";
}

void ShopCampaign::advance_listening(double dt)
{
    // Leaving the repair page freezes the clocks even if host.playing is still set.
    if (!host.playing || host.page != "repair")
        return;
    // listened never passes PASSAGE_S. With a 6 s passage, 5.99 plus a step of 0.016 is stored as
    // 6, not 6.006.
    listened = listened + dt >= PASSAGE_S - END_SLACK_S ? PASSAGE_S : listened + dt;
    loop_time += dt;
    Label* status = repair_status.get();
    if (status)
        status->set_text(listening_line());
    if (loop_time >= pass_length() - END_SLACK_S) {
        // The pass ends once: the sound stops with it and never starts again by itself.
        loop_time = pass_length();
        host.playing = false;
        paused_audition = false;
        if (host.audio)
            host.audio->stop_record();
        // Filed after loop_time is set to the full length, so a reading taken up again later is
        // seen as finished and starts over.
        cache_audition();
        if (RecordView* view = record_view.get())
            view->spinning = false;
        bool whole = listened >= PASSAGE_S;
        if (whole && status)
            status->set_text(pass_end_line());
        const StateModel& s = state();
        // Record "a" is absent here: its fragment waits for the button. The comparison also needs
        // the knock found first.
        bool records_itself = (record_mode == "b" && s.environment) ||
                              (record_mode == "compare" && s.offset == 1 && s.has("knock_found"));
        // Runs after the end line is shown, because commit_fragment puts its own answer in the
        // same label. The recorded check keeps a replay from recording again.
        if (whole && !finding_recorded() && records_itself)
            commit_fragment();
    }
    update_audition_ui();
}

void ShopCampaign::update_audition_ui()
{
    if (host.page != "repair")
        return;
    bool whole = listened >= PASSAGE_S;
    bool recorded = finding_recorded();
    if (ActionButton* play = playback_button.get()) {
        // The order of cases matters. Playing wins over the rest; a part-heard passage offers to
        // continue once past 0.05 s; a whole one offers another hearing; what remains is a fresh
        // start.
        const char* text = host.playing                 ? "暂停试听"
                           : loop_time > 0.05 && !whole ? "继续试听"
                           : whole                      ? "再听一遍"
                                                        : "落下唱针";
        // This runs every frame while playing, so the text is set only when it differs.
        if (play->text() != text)
            play->set_text(text);
    }
    if (ActionButton* commit = commit_button.get()) {
        commit->set_disabled(!whole || recorded);
        const char* text = recorded ? "已记入观察" : "记录片段";
        if (commit->text() != text)
            commit->set_text(text);
    }
    if (AuditionMeter* meter = audition_meter.get()) {
        meter->seconds = listened;
        meter->playing = host.playing;
        meter->complete = whole;
    }
    if (RecordView* view = record_view.get())
        view->progress = std::min(PASSAGE_S, loop_time * pitch());
}

void ShopCampaign::commit_fragment()
{
    // The model judges the attempt from the mode and the seconds heard, and its answer is shown
    // whether or not it accepted.
    std::string answer = state().save_fragment(record_mode, listened);
    // Recording stops the passage where it is: what was heard stays.
    host.playing = false;
    paused_audition = false;
    if (host.audio)
        host.audio->stop_record();
    cache_audition();
    if (RecordView* view = record_view.get())
        view->spinning = false;
    update_audition_ui();
    if (Label* status = repair_status.get())
        status->set_text(answer);
    // Saved before the answer is examined, so a refused attempt also keeps what the model and the
    // stopped reading hold.
    state().save_game();
    // Success is recognised only by the answer's opening words. Searching backwards from position
    // 0 can match nowhere but the start, so rewording that answer in the model means changing this
    // too.
    if (answer.rfind("已记录", 0) != 0)
        return;
    // The finding's observation again, with the sound the notebook replays.
    const char* evidence = record_mode == "a" ? "pause" : record_mode == "b" ? "knock" : "response";
    const char* replay = record_mode == "a" ? "a_clean" : record_mode == "b" ? "b_rain" : "combo_1";
    if (const Story::EvidenceText* text = Story::evidence(evidence))
        state().observe(evidence, text->title, text->body, replay);
    // A second save, since the observation was added after the first.
    state().save_game();
    if (host.audio)
        host.audio->effect("discover", DISCOVER_GAIN_DB);
}

} // namespace qm
