// RainChapter: the counter's views. The room with its thirteen hotspots, the wet parcel
// unwrapped in three steps by pull or by step button, the old photo's front and back, and
// the two reading views the router builds itself: the note from the parcel and the deposit
// receipt.
#include "chapter/rain_chapter.h"

#include "chapter/counter_lines.h"
#include "chapter/parcel_manipulation.h"
#include "chapter/parcel_steps.h"
#include "chapter/rain_geometry.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <string>

namespace qm {
namespace {

namespace lines = counter_lines;

constexpr double LIFT_S = 1.05;
constexpr double PHOTO_FLIP_S = 0.38;

std::string str(std::string_view s) { return std::string(s); }

// The photo detail's sentence; empty for an id that names no detail.
std::string_view detail_description(std::string_view id)
{
    for (const lines::PhotoDetailLine& d : lines::PHOTO_DETAIL_LINES)
        if (d.id == id)
            return d.description;
    return {};
}

} // namespace

std::string RainChapter::overload_caption(std::string_view stage)
{
    if (stage == "arrival")
        return "午后的新包裹";
    if (stage == "waiting")
        return "查看寄出的母盒";
    return "继续，母盒里的记忆";
}

// ---- the room --------------------------------------------------------------------------------

void RainChapter::room_ui()
{
    const bool lifted = model.has("lifted"), opened = model.has("parcel");
    if (!lifted)
        rect_hot(
            "拿起湿纸包裹", Rect2(580, 601, 178, 31),
            [this] {
                perform(
                    "lift",
                    [this] {
                        teach("lift");
                        model.mark("lifted");
                        show("parcel");
                        speak(str(lines::LIFTED));
                    },
                    LIFT_S);
            },
            "take");
    if (lifted && !opened)
        rect_hot("查看包裹", Rect2(570, 479, 181, 119), [this] { show("parcel"); });
    if (opened) {
        rect_hot("查看木盒", Rect2(592, 479, 157, 129), [this] { show("box"); });
        rect_hot("查看照片", Rect2(790, 469, 123, 111), [this] { show("photo"); });
        rect_hot("查看纸条", Rect2(976, 492, 127, 76), [this] { show("letter"); });
        if (model.has("second"))
            rect_hot("处理第二张", Rect2(960, 530, 102, 66), [this] { show("repair"); });
        if (model.has("tag"))
            rect_hot(model.has("filed") ? "重看归档" : "收好唱片", Rect2(786, 586, 133, 42),
                     [this] { show(model.has("filed") ? "ending" : "file"); });
    }
    rect_hot("查看唱机", Rect2(100, 445, 422, 151), [this] {
        if (model.has("parcel"))
            show("player");
        else
            speak(str(lines::PLAYER_LOCKED));
    });
    rect_hot("查看旧柜", Rect2(279, 365, 329, 81), [this] { show("cabinet"); });
    rect_hot("查看书架", Rect2(832, 235, 335, 80), [this] { show("shelf"); });
    hot("查看风铃", {{173, 115}, {210, 115}, {213, 198}, {182, 214}, {170, 198}}, [this] { show("bell"); });
    rect_hot("翻看寄存单", Rect2(1108, 504, 104, 87), [this] { show("ledger"); });
    if (model.has("joined") && !model.has("returned"))
        rect_hot("沿着声音想起", Rect2(313, 524, 84, 56), [this] { show("memory"); });

    if (!lifted) {
        if (!model.has("intro_seen")) {
            if (Label* g = guide.get())
                g->set_text(str(lines::INTRO_OBJECTIVE));
            speak(str(lines::INTRO_FIRST));
        } else {
            speak(str(lines::INTRO_AGAIN));
        }
    }
    if (model.has("filed"))
        button(overload_caption(model.overload.stage), 83, 550, 400, [this] { show("overload"); });
}

// ---- the parcel -------------------------------------------------------------------------------

void RainChapter::mount_parcel_pull()
{
    auto layer = std::make_unique<ParcelManipulation>();
    layer->chapter = handle<RainChapter>();
    host.overlay->add_child(std::move(layer));
}

void RainChapter::parcel_ui()
{
    if (model.has("parcel")) {
        rect_hot("第一张唱片", RainGeometry::PARCEL_RECORD, [this] { show("player"); });
        rect_hot("旧照片", RainGeometry::PARCEL_PHOTO, [this] { show("photo"); });
        rect_hot("木盒", RainGeometry::PARCEL_BOX, [this] { show("box"); });
        rect_hot("读纸条", RainGeometry::NOTE_CARD, [this] { show("letter"); });
        return;
    }
    const ParcelStep& row = ParcelSteps::row(model.parcel_step);
    if (Label* g = guide.get())
        g->set_text(row.objective);
    label(row.label, 94, 197, 400, 20, ChapterDesign::MUTED);
    button(step_controls ? "收起操作" : "分步操作", 906, 567, 250, [this] {
        step_controls = !step_controls;
        show("parcel");
    });
    if (step_controls) {
        ActionButton* step = button(row.caption, 93, 555, 230, [this] { parcel_action(); });
        step->treatment = "primary";
    }
}

void RainChapter::parcel_action()
{
    const int step = model.parcel_step;
    const ParcelStep* row = &ParcelSteps::row(step);
    perform(
        row->motion,
        [this, step, row] {
            if (!model.accepts_parcel_step(step)) {
                // An edited or old save reached this view without the lift, or with every
                // step done and the parcel still shut: the step did nothing, so nothing is
                // taught or said. The shut parcel is opened, which is all that was missing.
                if (model.parcel_step == RainState::PARCEL_STEPS)
                    model.open_parcel();
                parcel_pull = 0.0;
                show("parcel");
                return;
            }
            teach(row->lesson);
            model.manipulate_parcel(step);
            track_action(row->caption);
            parcel_pull = 0.0;
            show("parcel");
            speak(row->feedback);
        },
        row->duration_s);
}

// ---- the photo ----------------------------------------------------------------------------------

void RainChapter::photo_ui()
{
    if (Label* g = guide.get())
        g->set_text(str(lines::PHOTO_GUIDE));
    button(photo_back ? "翻到正面" : "翻到背面", 200, 568, 264, [this] {
        // The painter keeps the old side for the whole turn: the side changes in the commit.
        perform(
            "photo_flip",
            [this] {
                teach("flip_photo");
                photo_back = !photo_back;
                show("photo");
            },
            PHOTO_FLIP_S);
    });
    if (photo_back)
        photo_reverse();
    else
        photo_front();
}

void RainChapter::photo_reverse()
{
    model.mark("photo_back", str(lines::PHOTO_BACK_FIRST) + str(lines::PHOTO_BACK_SECOND));
    label(str(lines::PHOTO_BACK_FIRST), 234, 300, 420, 30, ChapterDesign::PAPER_INK);
    label(str(lines::PHOTO_BACK_SECOND), 234, 363, 420, 25, ChapterDesign::PAPER_INK);
    label(str(lines::PHOTO_BACK_ASIDE), 773, 298, 400, 22);
}

void RainChapter::photo_front()
{
    for (const lines::PhotoDetailLine& d : lines::PHOTO_DETAIL_LINES) {
        std::string id(d.id);
        rect_hot(str(d.caption), RainGeometry::photo_detail(id), [this, id] {
            teach("inspect_photo");
            photo_detail = id;
            model.mark("photo_" + id, str(detail_description(id)));
            show("photo");
        });
    }
    label(str(lines::PHOTO_FRONT_TITLE), 772, 221, 400, 22, ChapterDesign::MUTED);
    // A detail this view does not know (the journal's photo back, an edited save) reads as
    // none inspected yet.
    std::string_view described = detail_description(photo_detail);
    label(str(described.empty() ? lines::PHOTO_PROMPT : described), 773, 297, 400, 26);
    int seen = 0;
    for (const lines::PhotoDetailLine& d : lines::PHOTO_DETAIL_LINES)
        seen += model.has("photo_" + str(d.id)) ? 1 : 0;
    std::string count = str(lines::PHOTO_COUNT);
    count.replace(count.find("%d"), 2, std::to_string(seen));
    label(count, 773, 475, 400, 18, ChapterDesign::ACCENT);
}

// ---- the note and the receipt -----------------------------------------------------------------------

void RainChapter::letter_ui()
{
    model.mark("letter", str(lines::LETTER_FIRST) + str(lines::LETTER_SECOND));
    label(str(lines::LETTER_FIRST), 278, 272, 720, 30, ChapterDesign::PAPER_INK);
    label(str(lines::LETTER_SECOND), 278, 383, 720, 24, ChapterDesign::PAPER_INK);
}

void RainChapter::ledger_ui()
{
    model.mark("ledger", str(lines::LEDGER_NOTE));
    // The receipt's words are printed on its paper.
    label(str(lines::LEDGER_TITLE), 281, 246, 400, 30, ChapterDesign::PAPER_INK);
    label(str(lines::LEDGER_BODY), 282, 311, 640, 24, ChapterDesign::PAPER_INK);
}

} // namespace qm
