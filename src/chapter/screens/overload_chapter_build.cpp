// OverloadChapter: the controls of every stage (rebuild's steps), the shared row, the
// feedback label, the paused texts and the lesson cards.
#include "chapter/screens/overload_chapter.h"

#include "chapter/rain_chapter.h"
#include "engine/anim/tween.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "models/chapter/rain_state.h"
#include "services/sound_system.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cstdio>

namespace qm {

namespace {

constexpr const char* HEADER = "主线后段  /  过载";
constexpr const char* PAUSED_LINE = "已暂停，进度已保存";
constexpr const char* CARD_HEADING = "操作指引";
constexpr const char* CONTENTS_DEFAULT = "点击左侧照片可翻面查看线索\n点击右侧可查看母盒";
constexpr const char* ROUTING_DEFAULT = "点击右侧记忆名称可试听并查看连线路径";
// Screen coordinates, x 174 to 1106 and y 544 to 621. narrative uses the box three times, for
// fitting, for placing and as the resting point of the slide, so moving it here moves all three
// together.
constexpr Rect2 NARRATION_BOX{174, 544, 932, 77};
constexpr float NARRATION_SIZE = 28.0f;
// Screen coordinates, not the card's own. LessonPaper draws the ink plate here and
// build_lesson_card places the button here, so the one constant keeps caption and plate aligned.
constexpr Rect2 CARD_BUTTON{875, 530, 299, 60};

// A text picked by an index the model keeps in range, read without trusting it.
template <std::size_t N>
std::string pick(const std::array<std::string_view, N>& texts, int index)
{
    // An index outside 0 to N - 1 gives an empty string, which narrative takes as nothing to show.
    // N is cast to int so that a negative index is compared as a signed number.
    return index >= 0 && index < static_cast<int>(N) ? std::string(texts[index]) : std::string();
}

std::string counted(const char* pattern, int value)
{
    // The pattern must take exactly one int. snprintf cuts the result at 159 bytes plus the
    // terminator, and Chinese characters take several bytes each, so long captions fill the buffer
    // sooner than their length suggests.
    char line[160];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

// The lesson card's paper: a sheet from the shop's drawer with a shadow, faint ruled
// lines, a pencilled rule under its heading, a folded corner and the ink plate that
// carries its button.
class LessonPaper : public Control {
public:
    LessonPaper()
    {
        set_name("LessonCard");
        set_rect(OverloadChapter::LESSON_PANEL);
        // The paper takes no pointer input of its own; the scrim under it does the blocking and
        // the button over it takes the click.
        set_mouse_filter(MouseFilter::Ignore);
    }

    void draw(Canvas& canvas) override
    {
        const Rect2 box = local_rect();
        const Color shadow(0, 0, 0, 0.42f);
        // The shadow must come before the sheet, which covers all of it but a strip along the
        // right and lower edges.
        canvas.draw_rect(Rect2(box.position + Vec2(7, 10), box.size), shadow);
        canvas.draw_rect(box, ChapterDesign::PAPER);
        // The lamp falls on the upper part of the sheet.
        const Vec2 lit[4] = {Vec2(0, 0), Vec2(box.w(), 0), Vec2(box.w(), box.h() * 0.55f), Vec2(0, box.h() * 0.55f)};
        // The clear end is the same colour at zero alpha, so the light thins out without shifting
        // towards another hue on the way.
        const Color warm = Color::hex("#f3e2bd").faded(0.35f), clear = warm.with_alpha(0.0f);
        const Color lit_colours[4] = {warm, warm, clear, clear};
        canvas.draw_polygon(lit, lit_colours);
        // Lines start under the heading and stop 88 units above the lower edge, which leaves the
        // foot of the sheet free for the button's plate.
        for (float y = 64; y < box.h() - 88; y += 26)
            canvas.draw_rect(Rect2(22, y, box.w() - 44, 1), ChapterDesign::PAPER_INK.faded(0.07f));
        canvas.draw_rect(Rect2(27, 58, 120, 2), ChapterDesign::ACCENT.darkened(0.25f));
        canvas.draw_rect_outline(box, ChapterDesign::PAPER_INK.faded(0.35f), 1.0f);
        // The folded corner at the lower right.
        const float fold = 26;
        // The corner square is split along its diagonal. This outer half is painted in the
        // ground's ink so the sheet looks cut there, and the flap below fills the inner half with
        // darker paper.
        const Vec2 under[3] = {Vec2(box.w() - fold, box.h()), Vec2(box.w(), box.h() - fold), Vec2(box.w(), box.h())};
        const Color ground[3] = {ChapterDesign::INK, ChapterDesign::INK, ChapterDesign::INK};
        canvas.draw_polygon(under, ground);
        const Vec2 flap[3] = {Vec2(box.w() - fold, box.h()), Vec2(box.w(), box.h() - fold),
                              Vec2(box.w() - fold, box.h() - fold)};
        const Color flap_colour = ChapterDesign::PAPER.darkened(0.22f);
        const Color flap_colours[3] = {flap_colour, flap_colour, flap_colour};
        canvas.draw_polygon(flap, flap_colours);
        // The button's plate: ink on the paper, so its light caption reads.
        Rect2 plate = CARD_BUTTON;
        // draw works in the card's own coordinates, so the card's position is taken off. A card at
        // (850, 150), for example, would turn (875, 530) into (25, 380).
        plate.position -= position();
        canvas.draw_rect(plate, ChapterDesign::INK);
        canvas.draw_rect_outline(plate.grown(-3), ChapterDesign::ACCENT.faded(0.45f), 1.0f);
    }
};

} // namespace

// ---- rebuild ------------------------------------------------------------------------------------

void OverloadChapter::rebuild()
{
    // Every control is thrown away and built again from the state, so a builder need not undo what
    // an earlier build left. Without a live chapter or a ui node nothing is touched.
    RainChapter* c = live();
    if (!c || !ui)
        return;
    // The focused button is remembered by a text key, read before the clear, because the button
    // itself does not survive it. Focus held outside ui leaves the key empty and is not disturbed.
    std::string focus_key;
    if (tree())
        if (Control* owner = tree()->focus_owner(); owner && ui->is_ancestor_of(owner))
            focus_key = owner->meta_as<std::string>("action_key").value_or("");
    ui->clear();
    controls.clear();
    // These handles belong to the widgets just cleared. A stage fills in again only the ones it
    // uses, so they have to start empty.
    pulse_button.reset();
    hint_label.reset();
    meter_label.reset();
    narration_label.reset();

    // The order matters: build_shared_row may set lesson_open, which build_feedback reads for its
    // visibility and the test below reads to add the card. The card comes last so that it lies
    // over the rest and finds every button already in controls.
    log_instruction();
    build_heading();
    build_stage_controls();
    build_shared_row();
    build_feedback();
    build_paused_texts();
    // With the card open, focus goes to its own button, so the old focus is not brought back.
    if (lesson_open)
        build_lesson_card();
    else
        restore_focus(focus_key);
}

void OverloadChapter::log_instruction()
{
    // The line may depend on the sealing step as well as the stage, so one stage can log several
    // instructions.
    std::string_view line = instruction_of(state->stage, state->seal_step);
    if (line.empty())
        return;
    // Stage and text together form the key. Rebuilding within a stage does not log its line twice,
    // while the same sentence in another stage counts as new.
    std::string key = state->stage + "\n" + std::string(line);
    if (key == shown_instruction_key)
        return;
    shown_instruction_key = key;
    if (RainChapter* c = live())
        c->model.remember_event(log_source(), std::string(line), "hint");
}

void OverloadChapter::build_heading()
{
    const std::string& stage = state->stage;
    // These three stages show neither header nor title, but an instruction, if they have one, is
    // still placed below.
    if (stage != "surge" && stage != "heartbeat" && stage != "develop") {
        txt(HEADER, Rect2(72, 34, 575, 28), 16, ChapterDesign::MUTED);
        if (std::string_view title = title_of(stage); !title.empty())
            txt(std::string(title), Rect2(72, 76, 755, 53), 30);
    }
    if (std::string_view line = instruction_of(stage, state->seal_step); !line.empty())
        txt(std::string(line), Rect2(871, 36, 337, 98), 18, ChapterDesign::MUTED);
}

Button* OverloadChapter::nav(const std::string& value, Rect2 box, Action action)
{
    Button* made = button(value, box, std::move(action));
    // Position tells apart buttons with equal captions. The three "←" of the rings become
    // "←@185,211", "←@185,310" and "←@185,409". A button whose caption changes between builds also
    // changes its key, so focus does not return to it.
    char where[48];
    std::snprintf(where, sizeof where, "@%.0f,%.0f", box.x(), box.y());
    made->set_meta("action_key", value + where);
    // Registration here is what lets restore_focus find the button and the lesson card disable it;
    // a button made directly with button() gets neither.
    controls.push_back(made->handle<Button>());
    return made;
}

Label* OverloadChapter::narrative(const std::string& value)
{
    RainChapter* c = live();
    if (!c || value.empty())
        return nullptr;
    // The rewind log gets the text as written, before fit_text puts line breaks into it.
    c->rewind.read_text(log_source(), value);
    float size = NARRATION_SIZE;
    std::string wrapped = fit_text(value, NARRATION_BOX, size);
    Label* label = place_text(wrapped, NARRATION_BOX, size, ChapterDesign::TEXT);
    label->set_horizontal_alignment(HAlign::Center);
    narration_label = label->handle<Label>();
    // A stage's first line settles from a little below.
    if (stage_clock < NARRATION_SLIDE_WINDOW_S && !reduced_motion()) {
        // The label is moved down before the tween starts, so it is not seen at rest first. Later
        // rebuilds in the same stage fall outside the time window and leave the line where it was
        // placed.
        Vec2 rest = NARRATION_BOX.position;
        label->set_position(rest + Vec2(0, NARRATION_SLIDE_UNITS));
        label->create_tween()
            .tween_method<Vec2>(
                *label, [label](Vec2 at) { label->set_position(at); }, rest + Vec2(0, NARRATION_SLIDE_UNITS), rest,
                NARRATION_SLIDE_S)
            .with(Transition::Cubic, Ease::Out);
    }
    return label;
}

// ---- the stages' own controls ---------------------------------------------------------------------

void OverloadChapter::build_stage_controls()
{
    // One branch runs per build, picked by the stage's name. A name without a branch gets no
    // controls of its own, just the shared parts.
    const std::string& stage = state->stage;
    if (stage == "arrival")
        build_arrival();
    else if (stage == "unwrap")
        build_unwrap();
    else if (stage == "contents")
        build_contents();
    else if (stage == "rings")
        build_rings();
    else if (stage == "needle")
        build_needle();
    else if (stage == "lake") {
        narrative(std::string(LAKE_LINE));
        nav("放下唱针", Rect2(923, 627, 278, 60), [this] { act([this] { return state->lower(); }); });
    } else if (stage == "awakening") {
        narrative(pick(AWAKENING, state->beat));
        nav("继续", Rect2(963, 627, 238, 60), [this] { advance(); });
    } else if (stage == "threshold")
        build_threshold();
    else if (stage == "retreat") {
        narrative(std::string(RETREAT_LINE));
        nav("回到转盘前", Rect2(865, 628, 339, 60), [this] { act([this] { return state->return_to_choice(); }); });
    } else if (stage == "heartbeat") {
        // The button has no caption and covers the whole tapping area. Its key is then the
        // position alone, and pulse_button keeps a handle to it until the next rebuild.
        Button* area = nav("", HEARTBEAT_AREA, [this] { heartbeat_tap(); });
        pulse_button = area->handle<Control>();
    } else if (stage == "etch") {
        // There is no click action, because the stage needs the press and the release separately;
        // the two signals below supply them.
        Button* hold = nav("按住盘沿刻录", Rect2(880, 330, 319, 80), nullptr);
        hold->button_down.connect(*this, [this] { begin_hold("button"); });
        hold->button_up.connect(*this, [this] {
            // A hold can also begin on the disc's rim or with the space key. Releasing this button
            // ends the hold only if the button began it.
            if (hold_source == "button")
                end_hold();
        });
        meter_label =
            txt(counted("已刻录 %d / 3", state->pressed_beats), Rect2(882, 459, 290, 54), 26)->handle<Label>();
        txt("长按左侧盘沿、右侧按钮或空格键\n松开暂停，已完成刻录进度会保留", Rect2(882, 520, 306, 98), 18,
            ChapterDesign::MUTED);
    } else if (stage == "seal")
        build_seal();
    else if (stage == "waiting")
        build_waiting();
    else if (stage == "routing")
        build_routing();
    // "surge" and "develop" run by themselves.
}

void OverloadChapter::build_arrival()
{
    narrative(pick(ARRIVAL, state->beat));
    // The last beat has index ARRIVAL_BEATS - 1. Only the caption changes there; both captions
    // call advance().
    bool last = state->beat >= Overload::ARRIVAL_BEATS - 1;
    nav(last ? "拆开包裹" : "继续", Rect2(938, 628, 264, 58), [this] { advance(); });
}

void OverloadChapter::build_unwrap()
{
    for (int rope = 0; rope < Overload::ROPES; ++rope) {
        // Ropes come undone in KNOT_ORDER: those before the current knot are free.
        auto at = std::find(Overload::KNOT_ORDER.begin(), Overload::KNOT_ORDER.end(), rope);
        // knot counts the ropes undone so far, so a rope is free when its place in KNOT_ORDER is
        // below it. With an order of 2, 0, 1 and knot at 1, only rope 2 would be free.
        bool untied = at - Overload::KNOT_ORDER.begin() < state->knot;
        Vec2 direction = Overload::KNOT_DIR[rope];
        // The rows start at 292, 356 and 420. rope and direction are captured by value because
        // both end with the loop's pass.
        Button* pull = nav(std::string(ROPE_CAPTIONS[rope]), Rect2(882, 292 + 64.0f * rope, 312, 55),
                           [this, rope, direction] { pull_rope(rope, direction); });
        // A freed rope keeps its button, disabled, so the other rows stay where they were.
        pull->set_disabled(untied);
    }
    txt(counted("已解开 %d / 3\n可直接拖动绳头或点上方按钮", state->knot), Rect2(883, 520, 318, 80), 19,
        ChapterDesign::MUTED);
}

void OverloadChapter::build_contents()
{
    nav(photo_back_visible ? "翻回正面" : "翻看照片背面", Rect2(131, 492, 370, 58), [this] { flip_photo(); });
    auto open_box = [this] { act([this] { return state->open_box(); }); };
    nav("查看母盒", Rect2(898, 567, 310, 58), open_box);
    // The button has the photo's resting frame in draw_contents, so a click on the picture itself
    // turns it. If one rectangle moves, the other must follow.
    Button* photo = nav("", Rect2(108, 165, 395, 313), [this] { flip_photo(); });
    photo->set_meta("accessible_name", std::string("翻看照片"));
    photo->set_tooltip_text("点击照片翻面");
    // This covers most of the drawn box, a circle of radius 154 round (790, 363).
    Button* box = nav("", Rect2(643, 209, 302, 302), open_box);
    box->set_meta("accessible_name", std::string("查看母盒"));
    // The writing is made of labels over the drawn paper, so it has to be built again whenever the
    // photo turns.
    if (photo_back_visible) {
        txt(std::string(PHOTO_INSCRIPTION), Rect2(135, 220, 352, 96), 25, ChapterDesign::PAPER_INK);
        txt(std::string(PHOTO_CLUE), Rect2(132, 344, 359, 99), 19, ChapterDesign::PAPER_INK);
    }
}

void OverloadChapter::build_rings()
{
    for (int ring = 0; ring < Overload::RINGS; ++ring) {
        // Rows are 99 units apart, which puts the arrow buttons at y 211, 310 and 409.
        float row = 99.0f * ring;
        txt(std::string(RING_NAMES[ring]), Rect2(78, 216 + row, 96, 44), 20);
        nav("←", Rect2(185, 211 + row, 66, 56), [this, ring] { turn_ring(ring, -1); });
        nav("→", Rect2(260, 211 + row, 66, 56), [this, ring] { turn_ring(ring, 1); });
    }
    txt("外环/中环/内环均可旋转\n圆点为入口，凹槽为出口", Rect2(891, 320, 310, 93), 21);
    // The note is a matter of this screen and not a step of the model, so it skips act and
    // rebuilds directly to change the caption and the feedback's visibility.
    nav(note_open ? "收起照片" : "翻看压痕", Rect2(884, 435, 316, 54), [this] {
        note_open = !note_open;
        rebuild();
    });
    nav("试开盒扣", Rect2(908, 548, 287, 60), [this] { act([this] { return state->release_lid(); }); });
}

void OverloadChapter::build_needle()
{
    // Taking the needle changes the caption but keeps the button in place; each press still goes
    // to the model's take_needle.
    nav(state->needle_taken ? "唱针已拿起" : "拿起黑唱针", Rect2(155, 466, 336, 63),
        [this] { act([this] { return state->take_needle(); }); });
    nav("放入唱头卡口", Rect2(870, 442, 338, 65), [this] { act([this] { return state->mount(); }); });
    narrative(std::string(NEEDLE_LINE));
}

void OverloadChapter::build_threshold()
{
    narrative(std::string(THRESHOLD_LINE));
    // The remembered line lies where the paused screen's "继续这段记忆" stands: it waits
    // for the player to go on.
    if (!paused) {
        Label* memory = txt(std::string(THRESHOLD_MEMORY), Rect2(172, 385, 932, 45), 22);
        memory->set_horizontal_alignment(HAlign::Center);
    }
    nav("拔出唱针", Rect2(153, 444, 364, 68), [this] { act([this] { return state->stop_turntable(); }); });
    nav("让唱片继续转", Rect2(767, 444, 383, 68), [this] { act([this] { return state->continue_record(); }); });
}

void OverloadChapter::build_seal()
{
    // The step is copied into the action, so the model is told which step the button was built
    // for, not whichever one is current at the click.
    int step = state->seal_step;
    auto seal_step = [this, step] { act([this, step] { return state->seal(step); }); };
    if (std::string caption = pick(SEAL_CAPTIONS, step); !caption.empty())
        nav(caption, Rect2(885, 341, 319, 74), seal_step);
    // The clickable area follows the picture: steps 0 and 1 lie over the record on the left, later
    // steps over the box centred near (614, 350).
    Rect2 target = step < 2 ? Rect2(167, 194, 268, 261) : Rect2(456, 191, 316, 316);
    Button* area = nav("", target, seal_step);
    area->set_meta("accessible_name", std::string("完成当前封盒动作"));
    narrative(pick(SEAL_STATUS, step));
}

void OverloadChapter::build_waiting()
{
    narrative(std::string(WAITING_LINE));
    txt("当前进度已自动存档，后段故事后续将持续更新", Rect2(422, 475, 584, 46), 21, ChapterDesign::MUTED);
    nav("回到唱片行", Rect2(890, 627, 310, 60), [this] { return_to_shop(); });
}

// ---- the shared row, the feedback and the paused texts ---------------------------------------------

void OverloadChapter::build_shared_row()
{
    RainChapter* c = live();
    const std::string& stage = state->stage;
    // The waiting stage is left out because build_waiting places its own return button; arrival
    // and awakening offer none.
    if (stage != "arrival" && stage != "awakening" && stage != "waiting")
        nav("回到唱片行", Rect2(63, 643, 226, 51), [this] { return_to_shop(); });
    nav("调查记录", Rect2(554, 80, 166, 45), [this] { leave_to("notes"); });
    bool sound_switch = stage == "surge" || stage == "heartbeat" || stage == "develop" || stage == "threshold" ||
                        stage == "routing" || stage == "etch";
    if (sound_switch) {
        // The sound system's own switch decides the caption while there is one; without it the
        // saved setting does.
        bool muted = c->host.audio ? c->host.audio->muted : c->model.muted;
        nav(muted ? "开启声音" : "关闭声音", Rect2(664, 643, 215, 51), [this] { toggle_sound(); });
    }
    if (timed_stage(stage))
        nav(paused ? "继续" : "暂停", Rect2(1100, 643, 110, 51), [this] { toggle_pause(); });
    if (lesson_stage(stage)) {
        // Routing has its button at the top, the other lesson stages in the lower row.
        Rect2 at = stage == "routing" ? Rect2(734, 78, 126, 51) : Rect2(326, 643, 208, 51);
        nav("操作说明", at, [this] { open_lesson(); });
        // The card opens by itself while the lesson was never finished, but once dismissed
        // here it waits for "操作说明", even when the chapter could not keep its key.
        if (!lesson_open && !c->model.tutorials.count(lesson_id()) && !dismissed_lessons.count(stage))
            lesson_open = true;
    }
}

void OverloadChapter::build_feedback()
{
    // A current hint wins over the stage's standing text. The contents text asks the player to
    // turn the photo, so it is dropped once the back is showing.
    std::string text = hint;
    if (text.empty() && state->stage == "contents" && !photo_back_visible)
        text = CONTENTS_DEFAULT;
    if (text.empty() && state->stage == "routing")
        text = ROUTING_DEFAULT;
    Label* label = txt(text, FEEDBACK_BOX, FEEDBACK_SIZE, ChapterDesign::ACCENT);
    // The label is hidden rather than left out, so hint_label has a label to point to in either
    // case.
    label->set_visible(!lesson_open && !(state->stage == "rings" && note_open));
    hint_label = label->handle<Label>();
}

void OverloadChapter::build_paused_texts()
{
    if (!paused)
        return;
    Label* line = txt(PAUSED_LINE, Rect2(442, 268, 433, 60), 28);
    line->set_horizontal_alignment(HAlign::Center);
    // This does the same as the "继续" button of the shared row, which stays on screen in the timed
    // stages.
    nav("继续这段记忆", Rect2(463, 362, 367, 73), [this] { toggle_pause(); });
}

void OverloadChapter::restore_focus(const std::string& key)
{
    if (key.empty())
        return;
    // The first enabled button with the same key takes the focus. If the new build has none, focus
    // is left alone.
    for (const Handle<Button>& h : controls)
        if (Button* b = h.get(); b && !b->is_disabled() && b->meta_as<std::string>("action_key") == key) {
            b->grab_focus();
            return;
        }
}

// ---- the lesson cards ---------------------------------------------------------------------------------

std::string OverloadChapter::lesson_id() const { return "overload_" + (state ? state->stage : std::string()); }

void OverloadChapter::build_lesson_card()
{
    RainChapter* c = live();
    Lesson lesson = lesson_of(state->stage);
    if (!c || lesson.title.empty())
        return;
    // The scrim below stops the pointer, but not a key press on a focused button, so the buttons
    // are disabled too. They need no enabling afterwards, since the next rebuild makes new ones.
    for (const Handle<Button>& h : controls)
        if (Button* b = h.get())
            b->set_disabled(true);
    // The scrim stops the pointer over everything built before the card.
    auto* scrim = ui->add<ColorRect>(SCRIM);
    scrim->set_name("LessonScrim");
    scrim->set_rect(visible_bounds());
    scrim->set_mouse_filter(MouseFilter::Stop);
    ui->add<LessonPaper>();
    txt(CARD_HEADING, Rect2(877, 172, 291, 32), 16, ChapterDesign::PAPER_INK);
    txt(std::string(lesson.title), Rect2(877, 218, 299, 89), 26, ChapterDesign::PAPER_INK);
    txt(std::string(lesson.body), Rect2(877, 323, 299, 180), 20, ChapterDesign::PAPER_INK);
    std::string reading = std::string(lesson.title) + "\n" + std::string(lesson.body);
    c->rewind.read_text(c->view, reading);
    // A rebuild with the card still open passes here again; the remembered stage keeps the event
    // from being logged a second time.
    if (shown_lesson_stage != state->stage) {
        shown_lesson_stage = state->stage;
        c->model.remember_event(log_source(), reading, "hint");
    }
    // Made with button() rather than nav, so the card's button stays out of controls.
    Button* start = button("开始操作", CARD_BUTTON, [this] { close_lesson(); });
    start->grab_focus();
}

void OverloadChapter::open_lesson()
{
    if (!live() || !lesson_stage(state->stage))
        return;
    // The hold has to end before the rebuild removes the button whose release would have ended it.
    end_hold();
    lesson_open = true;
    // Opened again on demand, the card enters the event log again.
    shown_lesson_stage.clear();
    rebuild();
}

void OverloadChapter::close_lesson()
{
    RainChapter* c = live();
    if (!c || !lesson_open)
        return;
    // The chapter keeps a bounded number of lesson keys; when it cannot keep this one the
    // card still stays closed on this screen.
    c->model.set_tutorial(lesson_id(), 1);
    // This set holds the bare stage name, such as "rings", while the saved key is lesson_id(),
    // "overload_rings". build_shared_row checks both before opening a card by itself.
    dismissed_lessons.insert(state->stage);
    lesson_open = false;
    commit();
}

} // namespace qm
