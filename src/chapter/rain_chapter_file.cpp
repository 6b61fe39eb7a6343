// RainChapter: the end of the chapter. The wind bell whose clapper is tied with the photo's
// ribbon, untied to free a pickup tag; the filing of the record with the memory kept in the
// climax, by a tap on the record or by dragging it into its sleeve's opening; and the
// ending with the tag that turns over and the ways on.
#include "chapter/rain_chapter.h"

#include "chapter/rain_geometry.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <array>
#include <string>

namespace qm {

namespace {

constexpr const char* BELL_VIEW = "bell";
constexpr const char* FILE_VIEW = "file";
constexpr const char* ENDING_VIEW = "ending";

void set_objective(RainChapter& c, const char* line)
{
    if (Label* g = c.guide.get())
        g->set_text(line);
}

constexpr float ENDING_Y = 641.0f;
constexpr float ENDING_X = 24.0f;
constexpr float ENDING_STEP = 205.0f;
constexpr float ENDING_WIDTH = 193.0f;

} // namespace

// ---- the bell ------------------------------------------------------------------------------------

void RainChapter::bell_ui()
{
    if (!model.has("returned")) {
        label("铃舌上系着一条浅色的布带，\n以前一直没有注意到。", 827, 247, 400, 25);
        if (model.has("parcel"))
            button("对照旧照片", 832, 521, 269, [this] { show("photo"); });
        return;
    }
    if (!model.has("tag")) {
        label("照片上的，也是这条布带。", 812, 231, 400, 25);
        rect_hot("解开布带", RainGeometry::BELL_RIBBON, [this] {
            perform(
                "untie",
                [this] {
                    teach("untie");
                    bool freed = model.untie();
                    show(BELL_VIEW);
                    if (freed)
                        speak("给小满。下雨就晚一点，东西给你留着。");
                },
                UNTIE_S);
        });
        return;
    }
    // The tag's words are written on its card.
    label("给小满", 779, 395, 400, 28, ChapterDesign::PAPER_INK);
    label("下雨就晚一点，\n东西给你留着。", 779, 444, 400, 23, ChapterDesign::PAPER_INK);
    label("取件签背后还夹着三格胶片", 748, 553, 400, 18, ChapterDesign::MUTED);
    button("轻轻摇一下", 338, 590, 238, [this] { listen("bell"); });
    button("带回柜台", 780, 590, 300, [this] { show(FILE_VIEW); });
}

// ---- the filing ----------------------------------------------------------------------------------

void RainChapter::file_ui()
{
    if (!model.has("tag")) {
        show("room");
        return;
    }
    std::string kept = model.kept_memory();
    label(kept.empty() ? "末尾空了一拍\n原样保留" : kept, 791, 320, 400, 26);
    label("选中的记忆放在旁边\n一起收进封套", 770, 470, 400, 24);
    set_objective(*this, "点击或拖动唱片放入封套完成归档");
    // The record's hotspot only marks it for the contours and the cues and can be found by
    // its caption: pointer presses fall through to the gesture layer; by keyboard, Enter files.
    ObjectHit* record = rect_hot("把唱片收进封套", Rect2(348, 190, 270, 206), [this] { archive_record(); });
    record->set_mouse_filter(MouseFilter::Ignore);
}

void RainChapter::file_gesture(Vec2 from, Vec2 to, int item)
{
    if (item != 0 || !RainGeometry::FILE_RECORD.contains(from))
        return;
    if (from.distance_to(to) <= FILE_TAP || RainGeometry::SLEEVE_OPENING.contains(to))
        archive_record();
    else
        speak(FILE_DRAG_LINE);
}

void RainChapter::archive_record()
{
    if (busy || model.has("filed") || !model.has("tag"))
        return;
    if (model.climax.stage != "resolved") {
        show("climax");
        return;
    }
    perform(
        "file",
        [this] {
            teach("archive");
            model.finish();
            show(ENDING_VIEW);
            speak("今天就收到这里");
        },
        FILE_S);
}

// ---- the ending ----------------------------------------------------------------------------------

void RainChapter::tag_content()
{
    if (tag_back)
        label("背面，旧字留下的压痕", 780, 445, 400, 18, ChapterDesign::MUTED);
}

void RainChapter::ending_ui()
{
    tag_content();
    label("第一章，已归档", 770, 471, 400, 28);
    const std::array<std::string, 6> captions = {
        "再看看店里",
        "查看另一面的记忆",
        overload_caption(model.overload.stage),
        tag_back ? "翻回取件签正面" : "翻看取件签背面",
        "选项设置",
        "回到主界面",
    };
    const std::array<Action, 6> actions = {
        [this] { show("room"); },
        [this] { show("climax"); },
        [this] { show("overload"); },
        [this] { flip_tag(); },
        [this] {
            persist();
            stop();
            host.show_settings();
        },
        [this] {
            persist();
            host.show_title();
        },
    };
    for (std::size_t i = 0; i < captions.size(); ++i)
        button(captions[i], ENDING_X + ENDING_STEP * static_cast<float>(i), ENDING_Y, ENDING_WIDTH, actions[i]);
}

void RainChapter::flip_tag()
{
    if (busy)
        return;
    tag_previous_back = tag_back;
    perform(
        "tag_flip",
        [this] {
            teach("tag_flip");
            tag_back = !tag_back;
            if (tag_back && !model.has("next_hint"))
                model.mark("next_hint", "取件签背面有旧笔压透纸的字痕：三号柜。正面那两行字，是后来才写上去的。");
            show(ENDING_VIEW);
            speak(tag_back ? "旧笔迹压透了纸，三号柜" : "正面的两行字还留在这里");
        },
        TAG_FLIP_S);
}

} // namespace qm
