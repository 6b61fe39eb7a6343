// RainChapter: the melody box and the old cabinet. The box is turned face by face by its
// buttons or a swipe and knocked by a tap on the gesture layer; the seven-note phrase of
// the first record opens its bottom drawer and the key in it the cabinet, which holds the
// score. Also the gesture layer's entry into the controller, dispatched by view.
#include "chapter/rain_chapter.h"

#include "chapter/painter/rain_art.h"
#include "engine/widgets/label.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/carry.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace qm {

namespace {

constexpr const char* BOX_VIEW = "box";
constexpr const char* CABINET_VIEW = "cabinet";
constexpr std::size_t PHRASE_LENGTH = RainState::MELODY.size();

// The face buttons' captions: the short names, the high Do marked by its arrow.
constexpr std::array<const char*, 6> FACE_CAPTIONS = {"Do", "Re", "Mi", "Sol", "La", "Do↑"};

constexpr float FACE_BUTTON_X = 228.0f;
constexpr float FACE_BUTTON_STEP = 70.0f;
constexpr float FACE_BUTTON_Y = 576.0f;
constexpr float FACE_BUTTON_WIDTH = 68.0f;
constexpr float FACE_BUTTON_FONT_SIZE = 16.0f;

void set_objective(RainChapter& c, const char* line)
{
    if (Label* g = c.guide.get())
        g->set_text(line);
}

int wrap_face(int value)
{
    int faces = static_cast<int>(RainState::NOTE_NAMES.size());
    return ((value % faces) + faces) % faces;
}

std::string face_name(int face) { return RainState::NOTE_NAMES[static_cast<std::size_t>(wrap_face(face))]; }

std::string turned_line(int face) { return "转到 " + face_name(face) + " 面"; }

std::string count_line(std::size_t stored)
{
    if (stored < PHRASE_LENGTH)
        return "已输入 " + std::to_string(stored) + " / 7 个音符";
    return "7 个音符已输满，点击“试开底扣”进行验证。";
}

} // namespace

// ---- the gesture layer's entry --------------------------------------------------------------

void RainChapter::gesture(Vec2 from, Vec2 to, int item)
{
    if (busy || (host.carry && host.carry->busy))
        return;
    if (view == BOX_VIEW)
        box_gesture(from, to);
    else if (view == "shelf")
        shelf_gesture(from, to, item);
    else if (view == "repair")
        repair_gesture(from, to, item);
    else if (view == "file")
        file_gesture(from, to, item);
}

void RainChapter::box_gesture(Vec2 from, Vec2 to)
{
    if (!BOX_AREA.contains(from))
        return;
    // A swipe to the right shows the next face, even when it ends outside the box.
    float across = to.x - from.x;
    if (std::abs(across) > BOX_SWIPE)
        turn_face(across > 0 ? 1 : -1);
    else if (from.distance_to(to) < BOX_TAP)
        tap_face();
}

// ---- the box view ----------------------------------------------------------------------------

void RainChapter::box_ui()
{
    if (model.has("box")) {
        build_open_drawer();
        return;
    }
    if (!model.has("parcel")) {
        show("room");
        return;
    }
    // The face shown is never saved; an undo step may bring back any number.
    face = wrap_face(face);

    set_objective(*this, "左右切换木盒侧面，敲满 7 个音符后点击“试开底扣”");
    speak("连续敲满 7 个音符后，再点击“试开底扣”进行验证。");

    label(face_name(face), 778, 270, 400, 28);
    input_phrase = label(model.recorded_phrase(), 777, 308, 400, 19)->handle<Control>();
    label("刚才敲下的声音", 777, 226, 400, 17, ChapterDesign::MUTED);

    for (int i = 0; i < static_cast<int>(FACE_CAPTIONS.size()); ++i) {
        ActionButton* face_button = button(FACE_CAPTIONS[static_cast<std::size_t>(i)],
                                           FACE_BUTTON_X + FACE_BUTTON_STEP * static_cast<float>(i), FACE_BUTTON_Y,
                                           FACE_BUTTON_WIDTH, [this, i] { select_face(i); });
        face_button->set_font_size(FACE_BUTTON_FONT_SIZE);
        face_button->selected = i == face;
    }
    button("上一面", 234, 529, 140, [this] { turn_face(-1); });
    button("下一面", 502, 529, 140, [this] { turn_face(1); });

    // The knock area only marks the face for the contours and can be found by its caption:
    // pointer knocks fall through to the gesture layer; by keyboard, Enter knocks.
    ObjectHit* knock_area = rect_hot(
        "敲这块木片", RainGeometry::KNOCK_PLATE, [this] { tap_face(); }, "press");
    knock_area->set_mouse_filter(MouseFilter::Ignore);
    knock_area->discoverable = false;

    button("重听第一张", 759, 548, 280, [this] { listen("first"); });
    button("撤掉最后一音", 759, 376, 280, [this] {
        teach("undo_note");
        model.undo_note();
        show(BOX_VIEW);
    });
    button("重新敲一遍", 759, 420, 280, [this] {
        model.undo_note(true);
        show(BOX_VIEW);
    });
    button("试开底扣", 759, 474, 280, [this] { try_box(); })->treatment = "primary";

    if (model.assist)
        label(model.has("melody") ? "录音，Do → Re → Do → Sol → La → Sol → Do" : "完整试听后，可以用音名对照录音", 754,
              182, 420, 17);
}

void RainChapter::build_open_drawer()
{
    set_objective(*this, model.has("score") ? "旧柜已打开，谱纸已收录" : "抽屉已弹开，取出钥匙去开旧柜");
    label("底抽屉里的钥匙", 776, 244, 400, 28);
    label("齿口磨得很亮，看起来常被使用", 776, 312, 400, 22);
    rect_hot(
        "拿钥匙去旧柜", RainGeometry::DRAWER_KEY, [this] { show(CABINET_VIEW); }, "take");
    button("去看看旧柜", 775, 457, 290, [this] { show(CABINET_VIEW); });
}

// ---- turning and knocking --------------------------------------------------------------------

void RainChapter::select_face(int value)
{
    if (busy || value == face || value < 0 || value >= static_cast<int>(RainState::NOTE_NAMES.size()))
        return;
    // The painter animates the step while the turn runs.
    previous_face = face;
    book_moves = {value - face};
    perform(
        "turn",
        [this, value] {
            teach("turn");
            face = value;
            track_action(turned_line(face));
            show(BOX_VIEW);
        },
        TURN_TO_S);
}

void RainChapter::turn_face(int direction)
{
    if (busy)
        return;
    previous_face = face;
    book_moves = {direction};
    perform(
        "turn",
        [this, direction] {
            teach("turn");
            face = wrap_face(face + direction);
            track_action(turned_line(face));
            show(BOX_VIEW);
        },
        TURN_STEP_S);
}

void RainChapter::tap_face()
{
    if (model.has("box")) {
        speak(model.has("score") ? "木盒机关已解开。" : "已拿到钥匙，去打开右侧旧柜。");
        return;
    }
    face = wrap_face(face);
    // The note sounds even when the phrase has no room for it.
    if (host.audio)
        host.audio->effect("rain_note_" + std::to_string(face), NOTE_GAIN_DB);

    std::size_t before = model.knock.size();
    model.tap(face);
    if (model.knock.size() > before) {
        model.remember_event(BOX_VIEW, face_name(face) + "，" + model.recorded_phrase(), "action");
        teach("tap_note");
    }

    if (auto* painter = dynamic_cast<RainArt*>(art.get()))
        painter->pulse = 1.0;
    if (auto* phrase = dynamic_cast<Label*>(input_phrase.get()))
        phrase->set_text(model.recorded_phrase());
    speak(count_line(model.knock.size()));
}

void RainChapter::try_box()
{
    if (busy)
        return;
    if (!model.try_box()) {
        // The refusals before the parcel and after the drawer say nothing.
        if (!model.error.empty())
            speak(model.error);
        return;
    }
    perform(
        "drawer",
        [this] {
            show(BOX_VIEW);
            speak("底抽屉弹开了，里面是一把柜门钥匙。");
        },
        DRAWER_S);
}

// ---- the cabinet view ------------------------------------------------------------------------

void RainChapter::cabinet_ui()
{
    if (model.has("score")) {
        label("暗格里留着一张折起的谱纸。\n谱纸左下角有一道墨痕，\n书脊上好像也有同样的记号。", 816, 287, 400, 25);
        rect_hot(
            "带谱纸看书架", RainGeometry::CABINET_SCORE, [this] { show("shelf"); }, "take");
        return;
    }
    label("柜门很旧，锁孔却常被擦拭。", 776, 207, 400, 21);
    rect_hot("用钥匙打开", RainGeometry::CABINET_KEYHOLE, [this] {
        if (!model.has("box")) {
            speak("柜门锁着，需要对应的钥匙。");
            return;
        }
        perform(
            "cabinet",
            [this] {
                teach("unlock");
                model.unlock();
                show(CABINET_VIEW);
                speak("旧柜暗格打开了，里面有一张折叠的谱纸。");
            },
            CABINET_S);
    });
    if (!model.has("box"))
        speak("先看看包裹里的木盒。");
}

} // namespace qm
