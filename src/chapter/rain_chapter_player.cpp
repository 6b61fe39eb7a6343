// RainChapter: the turntable. Listening to the chapter's recordings (heard to their end, a
// recording records its clue), the player view with its records, and the speed and start
// controls that bring the second record's two sides into step.
#include "chapter/rain_chapter.h"

#include "chapter/rain_speed.h"
#include "engine/anim/timer.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/core/log.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/label.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

namespace {

constexpr const char* ROOM_VIEW = "room";
constexpr const char* PLAYER_VIEW = "player";
constexpr const char* MIX_MODE = "middle";
constexpr const char* PLAYING_LINE = "正在播放试听，点击停止可随时中断";
constexpr const char* HEARD_LINE = "听完了，这一段已记进调查记录";
constexpr const char* NEEDLE_UP = "唱针抬起来了";

std::string speed_line(int speed) { return "转速，" + std::to_string(speed) + " / 100"; }

} // namespace

// Each row ties a listening mode to its sound file and to the text that sound assist shows for it.
// The "middle" row is the exception: its file is a printf pattern, so it has to go through
// mix_name() before it can be played.
const std::array<RainChapter::Recording, 6> RainChapter::RECORDINGS{{
    {"first", "rain_melody", "Do → Re → Do → Sol → La → Sol → Do，末尾留着一拍"},
    {"low", "rain_side_dark", "深色侧留下脚步，还有间隔不同的三下敲击"},
    {"high", "rain_side_light", "浅色侧留下门铃，三下敲击却从另一处开始"},
    {"middle", "rain_sync_%02d_%d", "两侧的敲击正在对照"},
    {"route", "rain_route", "摩擦声 → 短敲声 → 带余响的敲声 → 半声铃响"},
    {"bell", "rain_bell", "风铃轻轻响了一次"},
}};

// Returns a pointer into the static table, so it stays valid for the whole run; an unknown mode
// gives null.
const RainChapter::Recording* RainChapter::recording(std::string_view mode)
{
    for (const Recording& r : RECORDINGS)
        if (mode == r.mode)
            return &r;
    return nullptr;
}

// Fills the "middle" pattern from the current speed step and offset: step 7 with offset 2 gives
// "rain_sync_07_2".
std::string RainChapter::mix_name() const
{
    char name[32];
    // Keeps the last number in the name between 0 and OFFSETS - 1, whatever offset the model
    // holds.
    int offset = std::clamp(model.record_offset, 0, RainState::OFFSETS - 1);
    std::snprintf(name, sizeof name, recording(MIX_MODE)->file, model.speed_step(), offset);
    return name;
}

// ---- listening ---------------------------------------------------------------------------------

void RainChapter::set_stop_enabled(bool enabled)
{
    // With no live button behind the handle the cast gives null and nothing happens, so this can
    // be called from any view.
    if (auto* button = dynamic_cast<ActionButton*>(stop_button.get()))
        button->set_disabled(!enabled);
}

// Starts a file from_s seconds in and returns the record player's length, or 0.0 when there is no
// audio, no device or no playable stream. Callers take any result of zero or less as a failure.
double RainChapter::play_recording(const std::string& file, double from_s)
{
    if (!host.audio)
        return 0.0;
    AudioDevice* device = host.audio->device();
    double length = device ? device->stream(SoundSystem::sound_path(file)).length() : 0.0;
    if (length <= 0.0)
        return 0.0;
    host.audio->play_record(file, 1.0, false, std::clamp(from_s, 0.0, length));
    return host.audio->record_player().length();
}

void RainChapter::listen(const std::string& mode)
{
    const Recording* heard = recording(mode);
    if (!heard) {
        Log::once("rain_listen_" + mode, LogLevel::Warning, "chapter: no recording for the mode \"" + mode + "\"");
        return;
    }
    if (mode == "first")
        teach("listen_first");
    // Ends the previous listening before the new file starts; the serial for the new timer is read
    // only after this.
    stop();
    std::string file = mode == MIX_MODE ? mix_name() : heard->file;
    double length = play_recording(file);
    if (length <= 0.0) {
        // Nothing plays, so nothing can be heard to its end: no timer, no clue.
        speak(UNPLAYABLE);
        return;
    }
    // Set only once something really plays, since the needle hotspot, the stop button and
    // adjust_speed() all act on this state.
    listening = true;
    playback_kind = mode;
    set_stop_enabled(true);
    int started = serial;
    speak(model.assist ? heard->description : PLAYING_LINE);
    // The mode is captured by value because the caller's string may be gone when the timer fires.
    // The serial lets end_listening() tell this playback from a later one.
    create_timer(length).timeout.connect(*this, [this, mode, started] { end_listening(mode, started); });
}

void RainChapter::end_listening(const std::string& mode, int started_serial)
{
    // A timer is not cancelled when its playback is stopped or replaced; it still fires, and a
    // changed serial or another active chapter makes it do nothing.
    if (serial != started_serial || host.active_chapter() != this)
        return;
    // Cleared before any show() below, so a rebuilt player view gets a disabled stop button and a
    // needle that starts playback.
    listening = false;
    playback_kind.clear();
    set_stop_enabled(false);
    if (mode == "low" || mode == "high")
        teach("heard_" + mode);
    // Must come before the "joined" test below, which decides the mix's outcome from the model as
    // it stands after this hearing.
    model.hear(mode);
    // A clue heard from the journal shows in its list at once.
    refresh_notes_list();
    if (mode == MIX_MODE) {
        if (model.has("joined")) {
            show(PLAYER_VIEW);
            speak("先这样听。门后的那一段，好像就在眼前。");
        } else if (model.has("low") && model.has("high")) {
            speak("敲击声未重合：请调速度控制间隔，调起点对齐位置。");
        } else {
            speak("请先分别完整试听深色侧和浅色侧录音。");
        }
        return;
    }
    // Builds the view again so that what depends on the model's marks, such as the assist line for
    // "melody", is up to date.
    if (view == PLAYER_VIEW && mode == "first")
        show(PLAYER_VIEW);
    speak(model.assist ? recording(mode)->description : HEARD_LINE);
}

// ---- speed -----------------------------------------------------------------------------------------

void RainChapter::adjust_speed(double value)
{
    // A NaN would pass through both the rounding and the clamp and end up in the model's speed.
    if (!std::isfinite(value))
        return;
    int before = model.shown_speed();
    std::string mix_before = mix_name();
    // Snaps to the nearest whole step, then limits the range. If the step were 5, a value of 52
    // would go to 10.4, then 10, then a speed of 50.
    double step = std::round(value / RainState::SPEED_STEP);
    model.speed = std::clamp(step * RainState::SPEED_STEP, 0.0, RainState::SPEED_MAX);
    int after = model.shown_speed();
    // A motion within one step is no change of speed: no lesson, and the mix plays on.
    if (after != before)
        teach("speed");
    std::string mix = mix_name();
    if (listening && playback_kind == MIX_MODE && mix != mix_before) {
        // The new file continues where the old one was; the end of the recording stays
        // where it was, the mixes being of one length.
        double at = host.audio ? host.audio->record_player().position() : 0.0;
        // Calls play_recording() directly instead of listen(), which would stop first and start
        // from the beginning. The serial and the timer set by listen() therefore stay in force.
        if (play_recording(mix, at) <= 0.0) {
            stop();
            speak(UNPLAYABLE);
            return;
        }
    }
    // Only the readout's text changes; the view is not rebuilt while the speed is being moved.
    if (auto* readout = dynamic_cast<Label*>(speed_readout.get()))
        readout->set_text(speed_line(after));
    speak(model.sync_feedback());
}

// ---- the player view -------------------------------------------------------------------------------

void RainChapter::player_ui()
{
    if (!model.has("parcel")) {
        show(ROOM_VIEW);
        return;
    }
    bool repaired = model.has("repaired");
    // Zero means no record has been chosen yet; a choice made earlier is kept when the view is
    // built again.
    if (selected_record == 0)
        selected_record = repaired ? 2 : 1;
    bool second = selected_record == 2;
    auto objective = [this](const char* line) {
        if (Label* g = guide.get())
            g->set_text(line);
    };

    rect_hot(
        second ? "合起来试听" : "播放第一张", Rect2(655, 245, 81, 205),
        [this, second] {
            // Read at the moment of the press, so one hotspot both lowers and lifts the needle.
            if (listening) {
                stop();
                speak(std::string(NEEDLE_UP) + "。");
                return;
            }
            listen(second ? MIX_MODE : "first");
        },
        "use");

    ActionButton* stop_here = button("停止试听", 197, 561, 190, [this] {
        stop();
        speak(NEEDLE_UP);
    });
    // The view can be rebuilt during playback, so the new button takes its state from listening,
    // and its handle replaces the old one for set_stop_enabled().
    stop_here->set_disabled(!listening);
    stop_button = stop_here->handle<Control>();

    auto self = handle<RainChapter>();
    CheckButton* assist = host.toggle(host.overlay, "声音辅助", Rect2(170, 190, 245, 40), model.assist,
                                      [self](bool on) {
                                          // The callback holds a handle, not the chapter itself,
                                          // and ignores the toggle if the chapter is gone or busy.
                                          RainChapter* c = self.get();
                                          if (c && !c->busy)
                                              c->toggle_assist(on);
                                      });
    assist->set_tooltip_text("将录音显示成可比较的文字，不会自动解开机关");
    objective("点击唱臂落针播放，再次点击抬起暂停");

    if (repaired) {
        rect_hot("换上第一张", Rect2(855, 235, 123, 147), [this] {
            // Chosen before the motion starts, so the show() at its end builds the view for the
            // new record.
            selected_record = 1;
            perform(
                "record", [this] { show(PLAYER_VIEW); }, 0.6);
        });
        rect_hot("换上第二张", Rect2(1010, 235, 123, 147), [this] {
            selected_record = 2;
            perform(
                "record", [this] { show(PLAYER_VIEW); }, 0.6);
        });
        if (second) {
            host.overlay->add<RainSpeed>(self);
            label("慢", 496, 524, 40, 16);
            label("快", 723, 524, 40, 16);
            speed_readout = label(speed_line(model.shown_speed()), 498, 558, 200, 17)->handle<Control>();
            for (int direction : {-1, 1}) {
                button(direction < 0 ? "减速" : "加速", direction < 0 ? 398.0f : 707.0f, 546, 86, [this, direction] {
                    // Starts from the speed at the time of the press, so repeated presses add up;
                    // adjust_speed() holds the result at either end of the range.
                    adjust_speed(model.shown_speed() + direction * RainState::SPEED_STEP);
                    track_action("转速调整为 " + std::to_string(model.shown_speed()));
                    model.save();
                });
            }
            button("只听深色侧", 824, 402, 179, [this] { listen("low"); });
            button("只听浅色侧", 1010, 402, 179, [this] { listen("high"); });
            if (!model.has("joined"))
                add_offset_control();
        }
        objective(second ? "先分别试听两侧录音，再调节转速与起点使敲击声重合"
                         : "点击封套更换唱片，点击唱臂落针，拖动拨杆调节转速");
        rect_hot("翻看维修夹", Rect2(857, 468, 273, 70), [this] { speak(model.sync_feedback()); });
        if (model.has("joined") && second) {
            // Replaces the objective set just above, as both write to the same guide label.
            objective("两侧录音已完全对齐，点击进入回忆");
            rect_hot("沿着声音想起", Rect2(363, 343, 86, 86), [this] { show("memory"); });
            button("沿着脚步进入回忆", 829, 543, 335, [this] { show("memory"); })->treatment = "primary";
            speak("两侧录音已完全对齐！");
        }
    } else {
        label("唱片标签上画着一只木盒，\n和包裹里的那只一模一样。", 855, 249, 330, 24);
        rect_hot("回到木盒", Rect2(889, 416, 159, 146), [this] { show("box"); });
    }

    if (model.assist) {
        const char* line = "完整试听后，会记下录音中的声音";
        // The melody is spelled out only once its clue is held; until then the first record keeps
        // the general line.
        if (!second && model.has("melody"))
            line = "第一张，Do → Re → Do → Sol → La → Sol → Do";
        else if (second)
            line = "第二张，深色与浅色的敲击可在维修纸上对照";
        label(line, 178, 240, 560, 17);
    }
}

void RainChapter::add_offset_control()
{
    // Offsets count from 0 in the model and from 1 on screen, so offset 0 reads as 1.
    std::string caption = "浅色起点，" + std::to_string(model.record_offset + 1);
    button(caption, 834, 558, 330, [this] {
        teach("offset");
        model.set_offset(model.record_offset + 1);
        // Reads the offset back from the model, so the log gives the value set_offset() actually
        // kept.
        track_action("浅色录音起点调整为 " + std::to_string(model.record_offset + 1));
        // Unlike a speed change, a new starting point does not carry on the running mix; it has to
        // be played again from the beginning.
        stop();
        show(PLAYER_VIEW);
        speak("已调整浅色录音起点，再次试听比对敲击位置。");
    });
}

} // namespace qm
