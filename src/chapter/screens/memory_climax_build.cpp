// MemoryClimax: the controls of every stage (rebuild's steps), the naming sheet and the
// player's actions on the contact sheet, the knock tracks and the memories.
#include "chapter/screens/memory_climax.h"

#include "chapter/chapter_copy.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "engine/draw/canvas.h"
#include "engine/widgets/button.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "models/chapter/rain_state.h"
#include "models/late/climax.h"
#include "services/sound_system.h"
#include "ui/game_host.h"

#include <cstdio>

namespace qm {

namespace {

// Builds the controls of the current stage from the climax model and a few screen fields (`hint`,
// `selected`, `naming_id`, `naming_feedback`), and holds the actions those controls run. `rebuild`
// throws the old controls away and makes new ones, so an action changes the model or a field and
// lets the next build show it. Accepted model changes go through `commit`, which saves and
// rebuilds. A refusal puts the model's error into the hint or the naming sheet and just rebuilds.
constexpr const char* HEADER = "第一章  /  唱片的另一面";
constexpr const char* PAUSED_LINE = "已暂停，进度已保存";
constexpr const char* TAP_TOOLTIP = "跟着微光点击，也可以按空格";
constexpr const char* FILED_PREFIX = "唱片与一张记忆收进封套：";

constexpr Rect2 NAMING_SHEET{315, 157, 650, 423};
constexpr Color VEIL{0, 0, 0, 0.72f};

// "%02d" and "%d" lines of the screen.
std::string format(const char* pattern, int value)
{
    // Longer results are cut to 127 bytes. The pattern must take exactly one int.
    char line[128];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

std::string quoted(const char* before, std::string_view title, const char* after)
{
    return std::string(before) + "“" + std::string(title) + "”" + after;
}

// Two columns, filled row by row, in the coordinates of `ui` rather than of the sheet. Option 3
// falls in column 1, row 1, at (638, 379); option 4 starts the third row at (349, 441).
Rect2 naming_option(int option)
{
    return Rect2(349 + 289.0f * static_cast<float>(option % 2), 317 + 62.0f * static_cast<float>(option / 2), 270, 48);
}

// The naming sheet's paper: ink with a hairline rule, ruled cells behind the five names and
// a small index tab, as a card from the shop's drawer.
class NamingPaper : public Control {
public:
    NamingPaper()
    {
        set_name("NamingSheet");
        set_rect(NAMING_SHEET);
        // The paper is decoration: it ignores the pointer, and the name buttons are separate
        // controls placed over it.
        set_mouse_filter(MouseFilter::Ignore);
    }

    void draw(Canvas& canvas) override
    {
        Rect2 box = local_rect();
        canvas.draw_rect(Rect2(box.position + Vec2(6, 9), box.size), Color(0, 0, 0, 0.45f));
        canvas.draw_rect(box, ChapterDesign::INK);
        // Faint ledger lines across the card.
        for (float y = 22; y < box.h() - 6; y += 22)
            canvas.draw_rect(Rect2(14, y, box.w() - 28, 1), ChapterDesign::RULE.faded(0.16f));
        canvas.draw_rect(Rect2(0, 0, box.w(), 4), ChapterDesign::ACCENT.faded(0.55f));
        canvas.draw_rect_outline(box, ChapterDesign::RULE, 1.0f);
        // The tab starts at y -14, above the sheet's own box, so clipping this control to its box
        // would cut it off.
        canvas.draw_rect(Rect2(box.w() - 96, -14, 72, 14), ChapterDesign::PAPER.darkened(0.25f));
        canvas.draw_rect(Rect2(box.w() - 90, -10, 60, 2), ChapterDesign::PAPER_INK.faded(0.6f));
        for (int option = 0; option < Climax::RECORDINGS; ++option) {
            Rect2 cell = naming_option(option);
            // The canvas works in the paper's own coordinates, so its position is taken off:
            // option 0 moves from (349, 317) to (34, 160). Using `naming_option` here and for the
            // buttons keeps each cell behind its button.
            cell.position -= position();
            canvas.draw_rect(cell, ChapterDesign::SURFACE.faded(0.85f));
            canvas.draw_rect_outline(cell, ChapterDesign::RULE.faded(0.8f), 1.0f);
        }
    }
};

} // namespace

// ---- rebuild ---------------------------------------------------------------------------------------

void MemoryClimax::rebuild()
{
    // Later steps read `state` and add to `ui` without testing them again, so both must hold
    // before any step runs.
    if (!live() || !ui)
        return;
    // A drag in progress belongs to controls that are gone: it ends without a shift.
    end_drag();
    ui->clear();
    // The button it referred to has just been cleared; `build_heartbeat` sets the handle again
    // when that stage is built.
    pulse_button.reset();
    // Runs whether or not a hint is showing, so the instruction reaches the event log even while a
    // hint takes its place on screen.
    log_instruction();
    build_heading();
    if (hint.empty())
        if (std::string_view line = instruction_of(state->stage); !line.empty())
            txt(std::string(line), Rect2(880, 48, 320, 90), 19, ChapterDesign::MUTED);
    // Order decides what lies on top. The naming sheet's veil covers the heading and the contact
    // sheet, while the shared row is built after it and stays in reach.
    build_stage_controls();
    build_shared_row();
    if (!hint.empty())
        txt(hint, Rect2(880, 48, 320, 96), 18, ChapterDesign::ACCENT);
    // Built last so that the resume button lies above the heartbeat's tap area, which covers the
    // same part of the screen and would otherwise take the press.
    build_paused();
}

void MemoryClimax::log_instruction()
{
    const std::string& stage = state->stage;
    std::string_view line = instruction_of(stage);
    // A stage is rebuilt after nearly every action; remembering the stage logged last keeps its
    // instruction from being written again each time.
    if (line.empty() || shown_instruction_stage == stage)
        return;
    shown_instruction_stage = stage;
    if (RainChapter* c = live())
        c->model.remember_event(log_source(), std::string(line), "hint");
}

void MemoryClimax::build_heading()
{
    // The timed stages show their picture without a title.
    if (is_timed(state->stage))
        return;
    txt(HEADER, Rect2(76, 40, 630, 32), 16, ChapterDesign::MUTED);
    txt(std::string(title_of(state->stage)), Rect2(76, 82, 700, 54), 32);
}

void MemoryClimax::build_stage_controls()
{
    // The swell and the reveal have no branch because their controls are just the shared row and
    // the pause button.
    const std::string& stage = state->stage;
    if (stage == "collect")
        build_collect();
    else if (stage == "align")
        build_align();
    else if (stage == "heartbeat")
        build_heartbeat();
    else if (stage == "choose" || stage == "resolved")
        build_choose();
}

void MemoryClimax::build_collect()
{
    for (int slot = 0; slot < Climax::SLOTS; ++slot) {
        float x = 115 + 357.0f * slot;
        txt(std::string(SCENES[slot]), Rect2(x, 164, 320, 34), 19, ChapterDesign::PAPER);
        // A slot holds a recording's index, or a negative number while it is empty. The index must
        // be tested before it is used in `TITLES`.
        int held = state->slots[slot];
        std::string caption = held < 0 ? "放入录音" : std::string(Climax::TITLES[held]);
        // `slot` is captured by value, since the button is pressed long after the loop variable is
        // gone.
        button(caption, Rect2(x, 336, 315, 52), [this, slot] { place_into(slot); });
    }
    for (int id = 0; id < Climax::RECORDINGS; ++id) {
        float x = 78 + 227.0f * id;
        bool named = state->named[id];
        // The title stays hidden until the player has named the recording; before that, id 0 reads
        // as number 01.
        std::string listen = named ? std::string(Climax::TITLES[id]) : format("试听 %02d", id + 1);
        button(listen, Rect2(x, 445, 204, 50), [this, id] { listen_to(id); });
        Rect2 sound_box(x + 10, 497, 184, 47);
        // The description is wrapped at a fixed size 15 and placed as it is, so unlike `txt` it
        // does not shrink to fit its box.
        if (state->heard[id] && font())
            place_text(ChapterCopy::wrap(Climax::SOUNDS[id], *font(), 15, sound_box.w(), true), sound_box, 15,
                       ChapterDesign::TEXT);
        else
            txt("尚未试听", sound_box, 15, ChapterDesign::MUTED);
        // Selected wins over named, and named over the numbered caption. All three run
        // `select_recording`, which decides from the model what a press means.
        std::string pick = selected == id ? "已选中" : named ? "选中这段" : format("联想 %02d", id + 1);
        button(pick, Rect2(x, 545, 204, 48), [this, id] { select_recording(id); });
    }
    // `splice` judges the placed recordings. On success `commit` saves and picks up a new stage;
    // on failure the model's reason appears as the hint and nothing is saved.
    button("接好这三段", Rect2(929, 641, 283, 50), [this] {
        if (state->splice()) {
            commit();
            return;
        }
        hint = state->error;
        rebuild();
    });
    // Comes after the whole contact sheet, so the veil and the sheet lie over its buttons.
    if (naming_id >= 0)
        build_naming_sheet();
}

void MemoryClimax::build_naming_sheet()
{
    // A copy for the replay button, whose action then does not depend on `naming_id` at the time
    // of the press.
    int id = naming_id;
    if (id < 0 || id >= Climax::RECORDINGS)
        return;
    // The veil stops the pointer over everything built before it.
    auto* veil = ui->add<ColorRect>(VEIL);
    veil->set_name("NamingVeil");
    // Covers the host's whole visible area, which need not equal the 1280 × 720 design.
    veil->set_rect(visible_bounds());
    veil->set_mouse_filter(MouseFilter::Stop);
    ui->add<NamingPaper>();
    txt("这段声音让你想到什么？", Rect2(349, 181, 580, 40), 27);
    Rect2 sound_box(349, 231, 575, 56);
    if (font())
        place_text(ChapterCopy::wrap(Climax::SOUNDS[id], *font(), 18, sound_box.w(), true), sound_box, 18,
                   ChapterDesign::MUTED);
    if (!naming_feedback.empty())
        txt(naming_feedback, Rect2(349, 282, 575, 28), 17, ChapterDesign::ACCENT);
    for (int option = 0; option < Climax::RECORDINGS; ++option)
        button(std::string(Climax::TITLES[option]), naming_option(option), [this, option] { name_with(option); });
    // Plays the sound again without `listen`, a hint or a save, so the sheet stays open as it is.
    button("再听一遍", Rect2(349, 520, 240, 42), [this, id] {
        if (audio)
            audio->preview(id);
    });
    // Closing without a name touches screen fields alone, so a rebuild is enough and nothing is
    // saved.
    button("返回录音", Rect2(676, 520, 240, 42), [this] {
        naming_id = -1;
        naming_feedback.clear();
        rebuild();
    });
}

void MemoryClimax::build_align()
{
    txt("每段录音中均包含特征敲击声，请对齐声波", Rect2(257, 555, 620, 32), 18, ChapterDesign::MUTED);
    for (int track = 0; track < Climax::TRACKS; ++track) {
        float row = 121.0f * track;
        txt(std::string(TRACK_NAMES[track]), Rect2(90, 219 + row, 132, 45), 22);
        // Track 0 is the reference and gets a label in place of the two shift buttons, just as
        // `gui_input` refuses to drag it.
        if (track == 0) {
            txt("基准轨道（固定）", Rect2(957, 221, 237, 45), 18, ChapterDesign::MUTED);
            continue;
        }
        button("← 提前", Rect2(942, 204 + row, 117, 55), [this, track] { shift(track, -1); });
        button("延后 →", Rect2(1070, 204 + row, 117, 55), [this, track] { shift(track, 1); });
    }
    // Plays the shifts as they stand at the press; `shift` then keeps a running preview in step
    // with later changes.
    button("听三段敲击", Rect2(362, 641, 250, 50), [this] {
        if (audio)
            audio->alignment(state->shifts);
    });
    button("放下唱针，合听", Rect2(896, 641, 316, 50), [this] {
        if (state->combine()) {
            commit();
            return;
        }
        hint = state->error;
        rebuild();
    });
}

void MemoryClimax::build_heartbeat()
{
    // The empty caption keeps `button` from logging the press; `heartbeat_tap` applies the time
    // gate and logs accepted taps, whether they come from here or from the space key.
    Button* area = button("", TAP_AREA, [this] { heartbeat_tap(); });
    area->set_tooltip_text(TAP_TOOLTIP);
    pulse_button = area->handle<Control>();
}

void MemoryClimax::build_choose()
{
    bool resolved = state->stage == "resolved";
    for (int id = 0; id < Climax::MEMORY_COUNT; ++id) {
        float x = 118 + 355.0f * id;
        txt(std::string(Climax::MEMORIES[id]), Rect2(x + 12, 421, 294, 75), 22);
        // After the choice the kept memory is marked and the others offer to be left on the table.
        // The buttons still call `keep_memory`, where the model accepts or refuses.
        std::string caption = !resolved ? "放进封套" : state->choice == id ? "已留存" : "留在桌上";
        button(caption, Rect2(x, 524, 310, 56), [this, id] { keep_memory(id); });
    }
    if (resolved)
        button("带着它收好唱片", Rect2(900, 641, 312, 50), [this] {
            if (RainChapter* c = live())
                leave_to(c->model.has("filed") ? "ending" : "file");
        });
}

void MemoryClimax::build_shared_row()
{
    RainChapter* c = live();
    bool timed = is_timed(state->stage);
    button("返回柜台", Rect2(66, 641, 230, 50), [this] { leave_to("room"); });
    // In untimed stages the button moves up beside the heading, because the place at x 326 to 556
    // in the bottom row would overlap the knock preview button, which begins at x 362.
    button("调查记录", timed ? Rect2(326, 641, 230, 50) : Rect2(666, 99, 178, 44), [this] { leave_to("notes"); });
    // `c` needs no test here since `rebuild` has already checked `live()`. The flag is the one
    // `toggle_sound` flips.
    bool muted = c->host.audio ? c->host.audio->muted : c->model.muted;
    button(muted ? "开启声音" : "关闭声音", Rect2(630, 641, 240, 50), [this] { toggle_sound(); });
    if (timed)
        button(paused ? "继续" : "暂停", Rect2(1100, 641, 116, 50), [this] { toggle_pause(); });
}

void MemoryClimax::build_paused()
{
    if (!paused)
        return;
    txt(PAUSED_LINE, Rect2(450, 274, 420, 50), 28);
    button("继续这段记忆", Rect2(475, 356, 330, 66), [this] { toggle_pause(); });
}

// ---- actions -----------------------------------------------------------------------------------------

void MemoryClimax::listen_to(int id)
{
    if (!live() || id < 0 || id >= Climax::RECORDINGS)
        return;
    // Told to the model first, so that the rebuild inside `commit` already shows the sound's
    // description.
    state->listen(id);
    if (audio)
        audio->preview(id);
    // An unnamed recording gets the number of its naming button, so id 2 points to 03; a named one
    // is quoted by its title.
    hint = state->named[id] ? quoted("已重新播放", Climax::TITLES[id], "")
                            : format("听完可以点“联想 %02d”，把名字记下来", id + 1);
    commit();
}

void MemoryClimax::select_recording(int id)
{
    if (!live() || id < 0 || id >= Climax::RECORDINGS)
        return;
    // Three cases in order: an unheard recording gives a hint, a heard one without a name opens
    // the naming sheet, and a named one becomes the selection for placing. These are screen
    // fields, so the end is a rebuild without a save.
    if (!state->heard[id]) {
        hint = "先试听这段录音，再给它写名字";
    } else if (!state->named[id]) {
        naming_id = id;
        naming_feedback.clear();
    } else {
        selected = id;
        hint = quoted("已选中", Climax::TITLES[id], "，点击对应照片下方的空位");
    }
    rebuild();
}

void MemoryClimax::name_with(int option)
{
    RainChapter* c = live();
    if (!c || naming_id < 0)
        return;
    int id = naming_id;
    // The model decides whether the name fits. A refusal keeps `naming_id`, so the sheet stays
    // open with the reason and the player can try another name.
    if (!state->remember(id, option)) {
        naming_feedback = state->error;
        rebuild();
        return;
    }
    // The recording just named is selected at once, so the next press on a slot places it without
    // another choice.
    selected = id;
    naming_id = -1;
    naming_feedback.clear();
    std::string_view title = Climax::TITLES[id];
    hint = quoted("已记下", title, "，现在可以放到照片下面");
    c->model.remember_event(log_source(), format("试听 %02d 联想到", id + 1) + quoted("", title, ""), "action");
    commit();
}

void MemoryClimax::place_into(int slot)
{
    RainChapter* c = live();
    if (!c)
        return;
    // A slot needs a chosen recording first; -1 means none.
    if (selected < 0) {
        hint = "请先点击选择下方的一段录音";
        rebuild();
        return;
    }
    int id = selected;
    // A refused placement keeps the selection, so another slot can be tried directly.
    if (!state->place(id, slot)) {
        hint = state->error;
        rebuild();
        return;
    }
    hint.clear();
    // Cleared after use, so the next slot needs a new choice and a second press cannot place the
    // same recording again unnoticed.
    selected = -1;
    c->model.remember_event(log_source(),
                            quoted("将", Climax::TITLES[id], format("放在第 %d 张照片下", slot + 1).c_str()), "action");
    commit();
}

void MemoryClimax::shift(int track, int amount)
{
    RainChapter* c = live();
    if (!c || track < 0 || track >= Climax::TRACKS)
        return;
    // Read before and after because the model settles the final value; the log line is written
    // when the two differ.
    int before = state->shifts[track];
    state->shift_track(track, amount);
    int after = state->shifts[track];
    // Removes the message of an earlier failed attempt to combine, which no longer describes the
    // new setting.
    hint.clear();
    // A playing preview follows the new setting.
    if (audio && audio->active == "align")
        audio->alignment(state->shifts);
    if (after != before) {
        char line[96];
        std::snprintf(line, sizeof line, "第 %d 条声轨从 %d 移到 %d", track + 1, before, after);
        c->model.remember_event(log_source(), line, "action");
    }
    commit();
}

void MemoryClimax::keep_memory(int id)
{
    RainChapter* c = live();
    // The model's refusal ends the action before any note or flag is touched.
    if (!c || !state->keep(id))
        return;
    std::string memory(Climax::MEMORIES[id]);
    RainState& model = c->model;
    model.notes[RainState::KEPT_MEMORY] = memory;
    // A record filed earlier already has a note that names a memory, so it is rewritten to match
    // the new choice.
    if (model.has("filed"))
        model.notes["filed"] = FILED_PREFIX + memory;
    model.flags["climax_done"] = true;
    // Last, so that the save holds the notes and the flag together with the choice.
    commit();
}

} // namespace qm
