// PuzzleLab: the last three mechanisms' controls: the tidying re-enacted at the old desk, the
// hand bell held, captured and left looping by the receiver, and the two sampler slots that
// keep the back room's door, platform and cabinet going.
#include "campaign/puzzle_lab.h"

#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <cctype>

namespace qm {

// ---- mechanism 3: the re-enactment ----------------------------------------------------------------

void PuzzleLab::build_reenact()
{
    // In this stage start_listening adds no lead-in, so the first REPLAY cue is due at once and
    // advance_listening plays the rest at CUE_GAP_S intervals.
    btn("听现场录音", Rect2(858, 241, 350, 44), [this] { start_listening(); });
    btn(sound_assist ? "声音文字：开" : "声音文字：关", Rect2(64, 573, 260, 42), [this] { toggle_assist(); });
    zone("轻碰杯沿", Rect2(), [this] { reenact("cup"); });
    btn("拉到一半", Rect2(430, 499, 160, 51), [this] { reenact("half"); });
    btn("完全拉开", Rect2(610, 499, 160, 51), [this] { reenact("full"); });
    zone("摇铃", Rect2(), [this] { reenact("bell"); });

    text("玻璃杯", 198, 518, 500, 22);
    text("手摇铃", 975, 510, 240, 22);
    const char* drawer[3] = {"关闭", "半开", "全开"};
    // The clamp keeps an unexpected drawer value inside the three labels instead of reading past
    // the array.
    text(std::string("抽屉位置：") + drawer[std::clamp(m.drawer, 0, 2)], 453, 211, 500, 23, CYAN);
    text(complete_here ? "已复现，照片取出了" : "复现进度：" + std::to_string(m.sequence.size()) + " / 4", 75, 190, 500,
         21, CYAN);
}

// Plays the action's sound, then hands the same string to the model. The strings given by the
// controls above serve both as sound names and as the actions m.act judges, so a renamed one must
// change in both places.
void PuzzleLab::reenact(const std::string& action)
{
    // Once the scene is solved or the lab is closing, a late press must neither sound nor lengthen
    // the sequence.
    if (complete_here || leaving_)
        return;
    play(action);
    // Read before m.act, which may change the sequence. With four actions in REPLAY, this is true
    // when three are already held and this press is the fourth.
    bool fourth = m.sequence.size() == PuzzleState::REPLAY.size() - 1;
    if (m.act(action)) {
        win("抽屉松开了，里面有一张旧照片");
        return;
    }
    // A wrong action among the first three gets the same encouraging line as a right one; only a
    // failed fourth tells the player that the order is off.
    report(fourth ? "好像顺序不对，再留意一下抽屉拉了多长" : "声音接上了，继续");
    rebuild();
}

// ---- mechanism 4: the bell left behind ------------------------------------------------------------

void PuzzleLab::build_loop()
{
    ObjectHit* bell = zone("按住手摇铃", Rect2(), nullptr);
    // The hold is the press itself; the release hook ends it wherever the pointer lets go.
    bell->button_down.connect(*bell, [this] { hold_bell(); });
    // The release hook also reaches release_bell through end_grabs, so one release may arrive
    // twice. The second call finds ringing already false and does nothing.
    bell->button_up.connect(*bell, [this] { release_bell(); });

    // Arming only resets the count. The capture itself advances in m.tick, called each frame by
    // advance_mechanism, while the player holds the bell. Pressing again while armed starts the
    // count over.
    btn(m.armed ? "等待铃声…" : "开始采样", Rect2(45, 519, 190, 54), [this] {
        m.armed = true;
        m.capture_time = 0.0;
        report("录音机准备好了，按住铃，录两秒");
        rebuild();
    });
    ActionButton* loop = btn(m.loop_on ? "停止循环" : "循环播放", Rect2(253, 519, 180, 54), [this] { toggle_loop(); });
    // There is nothing to loop until a capture has left a sample.
    loop->set_disabled(!m.sample);
    btn("走向门口", Rect2(980, 445, 230, 60), [this] {
        if (m.cross_gate())
            win("铃声留在了门边，你终于腾出了手");
        else
            report("门还没开，得让接收器一直听到铃声");
    });

    text("接收器", 322, 286, 500, 22, CYAN);
    // Just below the goal pane, clear of its status line, left of the door.
    text("铃声响着，右边的门才会开", 687, 240, 500, 21, CYAN);
    text("按住摇铃", 148, 456, 500, 21);
}

// Starts the hand-held ring. The state is kept in m.ringing, which release_bell needs in order to
// know that there is a sound to end.
void PuzzleLab::hold_bell()
{
    if (refuses_grabs() || leaving_ || m.stage != 4)
        return;
    m.ringing = true;
    start_bell();
    report("松手铃声就停了，这样没法走过去");
}

void PuzzleLab::release_bell()
{
    // end_grabs calls this for releases in every mechanism, so without this test an unrelated
    // release could stop another sound.
    if (!m.ringing)
        return;
    m.ringing = false;
    // Letting go while still armed discards the partial count: two holds of one second each do not
    // add up to a two-second capture.
    if (m.armed)
        m.capture_time = 0.0;
    if (m.loop_on)
        start_bell(); // the recorder's playback takes over
    else if (h && h->audio)
        h->audio->stop_record();
}

void PuzzleLab::toggle_loop()
{
    m.loop_on = !m.loop_on;
    if (m.loop_on) {
        start_bell();
        report("把录音机拖近接收器");
    } else {
        // The hand bell and the loop share one sound, so stopping the loop must leave it playing
        // while the bell is still held. release_bell makes the mirrored choice when the hand lets
        // go first.
        if (h && h->audio && !m.ringing)
            h->audio->stop_record();
        report("录音机停下了");
    }
    rebuild();
}

// ---- mechanism 5: the sampler slots ---------------------------------------------------------------

void PuzzleLab::build_slots()
{
    build_slot_controls();
    build_place_controls();

    text("入口", 105, 203, 500, 20, CYAN);
    text("升降平台", 466, 196, 500, 20, CYAN);
    text("机芯柜", 813, 224, 400, 19, CYAN);
    if (m.core)
        text("已取走", 840, 264, 400, 20, GOLD);
    for (int i = 0; i < PuzzleState::SLOT_COUNT; ++i) {
        std::size_t s = static_cast<std::size_t>(i);
        // A slot counts as playing only when it holds a sample and is switched on; a stopped slot
        // keeps its letter but shows the hollow mark.
        bool plays = !m.slots[s].empty() && m.enabled[s];
        text((plays ? "● " : "○ ") + m.slots[s], 1012, 274.0f + 42.0f * static_cast<float>(i), 230, 23,
             plays ? GOLD : CYAN);
    }
    const char* places[3] = {"门外", "门内，下层", "升降平台，上层"};
    text(std::string("当前位置：") + places[std::clamp(m.zone, 0, 2)], 51, 176, 820, 22, GOLD);
    const char* samplers[3] = {"采样器 A", "采样器 B", "采样器 C"};
    for (int i = 0; i < 3; ++i)
        text(samplers[i], 58.0f + 198.0f * static_cast<float>(i), 566, 500, 17, CYAN);
}

void PuzzleLab::build_slot_controls()
{
    for (int i = 0; i < PuzzleState::SLOT_COUNT; ++i) {
        std::size_t s = static_cast<std::size_t>(i);
        float x = static_cast<float>(i) * 251.0f;
        std::string held = m.slots[s].empty() ? "空" : m.slots[s];
        // The caption carries both the slot's number and its content, such as "槽 1  /  A". The
        // self-solver looks the button up by this exact text, spaces included.
        ActionButton* pick = btn("槽 " + std::to_string(i + 1) + "  /  " + held, Rect2(710 + x, 486, 235, 48),
                                 [this, i] {
                                     m.select_slot(i);
                                     report("选中了槽 " + std::to_string(i + 1) + "，新的采样会放在这里");
                                     rebuild();
                                 });
        pick->selected = m.slot == i;
        bool plays = !m.slots[s].empty() && m.enabled[s];
        ActionButton* play_stop = btn(plays ? "停止" : "播放", Rect2(711 + x, 543, 112, 40), [this, i] {
            std::size_t k = static_cast<std::size_t>(i);
            // The enabled flag is read when the button is pressed, not when it was built, so the
            // toggle acts on the current state.
            m.set_slot_enabled(i, !m.enabled[k]);
            report(m.feedback);
            rebuild();
        });
        play_stop->set_disabled(m.slots[s].empty());
        btn("清除", Rect2(833 + x, 543, 112, 40), [this, i] {
            m.clear_slot(i);
            report(m.feedback);
            rebuild();
        });
    }
    const char* letters[3] = {"A", "B", "C"};
    // In order, A is reachable only outside, B anywhere but upstairs, and C only upstairs. The
    // buttons are disabled to match, and sample_source still handles a refusal from the model.
    const bool reachable[3] = {m.zone == PuzzleState::OUTSIDE, m.zone != PuzzleState::UPSTAIRS,
                               m.zone == PuzzleState::UPSTAIRS};
    for (int i = 0; i < 3; ++i) {
        std::string letter = letters[i];
        ActionButton* sampler = btn("采样 " + letter, Rect2(52.0f + 198.0f * static_cast<float>(i), 505, 179, 53),
                                    [this, letter] { sample_source(letter); });
        sampler->set_disabled(!reachable[i]);
    }
}

void PuzzleLab::sample_source(const std::string& letter)
{
    int slot = m.slot;
    // Copied before record_source can overwrite the slot, so the report can name what was
    // replaced: sampling C over A in slot index 0 reads "槽 1：A 换成 C".
    std::string old = m.slots[static_cast<std::size_t>(std::clamp(slot, 0, PuzzleState::SLOT_COUNT - 1))];
    if (!m.record_source(letter)) {
        report("这里够不到那个声源");
        rebuild();
        return;
    }
    std::string lower = letter;
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    // Letter "B" becomes the sound "source_b".
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    play("source_" + lower);
    std::string line = old.empty() ? "录下了 " + letter
                                   : "槽 " + std::to_string(slot + 1) + "：" + old + " 换成 " + letter;
    line += m.feedback.empty() ? std::string("，那边的机关动了") : "，" + m.feedback;
    report(line);
    rebuild();
}

void PuzzleLab::build_place_controls()
{
    // Only the controls of the current place are built, so each successful move must rebuild to
    // swap them. Refused moves just report why.
    switch (m.zone) {
    case PuzzleState::OUTSIDE:
        zone("进入门内", Rect2(110, 250, 120, 147), [this] {
            if (m.move_inside()) {
                report("里面有个门闩，可以把门固定住");
                rebuild();
            } else {
                report("推不开，门上的指示灯没有亮");
            }
        });
        break;
    case PuzzleState::LOWER:
        zone(m.latched ? "门闩已固定" : "插上机械门闩", Rect2(183, 285, 78, 26), [this] {
            m.latch();
            report("门闩咬住了门，入口不再晃动");
            rebuild();
        });
        zone("乘平台上楼", Rect2(449, 338, 158, 56), [this] {
            if (m.ascend()) {
                report("上来了，柜锁的声源就在这里");
                rebuild();
            } else {
                report("平台没有上升，电机的灯暗着");
            }
        });
        btn(m.core ? "带机芯离开" : "回到门外", Rect2(476, 424, 189, 51), [this] {
            // Leaving is tried first and can be refused even with the core in hand; the win comes
            // only once the player is really outside with it.
            if (!m.leave()) {
                report("入口合上了，门闩还空着");
            } else if (m.core) {
                win("机芯还完好，音乐盒应该又能转起来了");
            } else {
                report("回到门外了，设备和采样还在");
                rebuild();
            }
        });
        break;
    default:
        zone("取出机芯", Rect2(799, 252, 182, 62), [this] {
            if (m.open_cabinet()) {
                report("拿到了，下楼把它带出去");
                rebuild();
            } else {
                report("柜锁咬着，机芯还拿不出来");
            }
        });
        // Going down sets the zone directly, with no condition to meet, unlike the ride up through
        // m.ascend.
        btn("返回下层", Rect2(310, 424, 220, 51), [this] {
            m.zone = PuzzleState::LOWER;
            report("回到下层了");
            rebuild();
        });
        break;
    }
}

} // namespace qm
