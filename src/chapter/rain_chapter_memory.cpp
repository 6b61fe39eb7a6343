// RainChapter: the memory the joined recording opens. First a walk over three floor areas,
// each tried by ear before it is stepped on, in the recording's order; then the open door
// with the figure holding it, four details to look at and the actions the door director
// answers; once let in, the way back to the shop.
#include "chapter/rain_chapter.h"

#include "chapter/rain_geometry.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/label.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"
#include "ui/object_hit.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace qm {

namespace {

constexpr const char* MEMORY_VIEW = "memory";

// What each floor area is called when tried, in the log and by sound assist.
struct FloorArea {
    const char* tried; // the hotspot's caption while another area is the tried one
    const char* place;
    const char* sound;
    const char* assist;
};
constexpr std::array<FloorArea, 3> FLOOR_AREAS{{
    {"试踏草地", "草地", "摩擦声", "草叶擦过鞋边。"},
    {"试踏木板", "木板", "短敲声", "实木板上，一声短促的脚步。"},
    {"试踏门槛", "门槛", "空响", "门槛里面有一点空响。"},
}};
constexpr const char* STEP_CAPTION = "迈出这一步";
constexpr const char* TRY_AGAIN = "再点这里，往前走。";
constexpr const char* WALK_OBJECTIVE = "点击地面试听声音，与录音一致时再次点击确认前进";
constexpr const char* ROUTE_HEARD_HINT = "录音，摩擦声 → 短敲声 → 带余响的敲声";
constexpr const char* ROUTE_UNHEARD_HINT = "先重听录音，再对照各处的声音";

// A detail by the door: its hotspot's caption, its region, and what is said on looking.
struct DoorDetail {
    const char* id;
    const char* caption;
    Rect2 region;
    const char* text;
};
constexpr std::array<DoorDetail, 4> DOOR_DETAILS{{
    {"hand", "看那只手", RainGeometry::MEMORY_HAND, "他一只手扶着门，另一只手空着，门还挺重"},
    {"gap", "看门缝", RainGeometry::MEMORY_GAP, "雨没有落进来。"},
    {"step", "看门槛", RainGeometry::MEMORY_STEP, "以前要抬很高的脚。"},
    {"bell", "看风铃", RainGeometry::MEMORY_BELL, "铃舌被布带裹住了，刚才只响了一半"},
}};

// The figure's state under "门边的人", by its last response.
const char* figure_state(const std::string& response)
{
    if (response == "guard")
        return "他重新扶稳了门";
    if (response == "invite")
        return "门槛前空出了位置";
    if (response == "yield")
        return "我接住了门的重量";
    return "他留在门边等着";
}

constexpr float ACTION_X = 824.0f;
constexpr float ACTION_WIDTH = 284.0f;

std::string replaced(std::string text, const std::string& value)
{
    std::size_t at = text.find("%s");
    if (at == std::string::npos)
        at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

void set_objective(RainChapter& c, const char* line)
{
    if (Label* g = c.guide.get())
        g->set_text(line);
}

} // namespace

void RainChapter::memory_ui()
{
    if (!model.has("joined")) {
        // The memory opens only from the joined recording.
        show("player");
        return;
    }
    const bool door = model.has("door");
    if (door && model.has("memory_exchange")) {
        set_objective(*this, "已经走进店里，门还替我留着");
        label("门槛已经在身后", 820, 287, 400, 27);
        label("雨声留在外面，风铃没有再响", 820, 339, 400, 22);
        button("回到店里", ACTION_X, 535, ACTION_WIDTH, [this] {
            if (!model.return_shop())
                return;
            show("room");
            speak("已回到店内，门边风铃上系着一条布带。");
        });
        return;
    }
    if (door) {
        for (const DoorDetail& d : DOOR_DETAILS) {
            std::string id = d.id, text = d.text;
            rect_hot(d.caption, d.region, [this, id, text] { memory_detail(id, text); });
        }
        label("门边的人", 79, 444, 400, 26);
        label(figure_state(model.npc_last), 79, 488, 400, 21);
        button("等一等", ACTION_X, 345, ACTION_WIDTH, [this] { npc_action("wait"); });
        button("退后半步", ACTION_X, 400, ACTION_WIDTH, [this] { npc_action("back"); });
        if (model.has("memory_hand"))
            button("伸手扶门", ACTION_X, 455, ACTION_WIDTH, [this] { npc_action("support"); });
        bool open = model.npc_last == "yield" || model.npc_last == "invite";
        button(open ? "走进门里" : "试着靠近", ACTION_X, 514, ACTION_WIDTH, [this] { npc_action("step"); });
        return;
    }

    // The walk.
    button("重听那段脚步", 79, 190, 250, [this] { listen("route"); });
    set_objective(*this, WALK_OBJECTIVE);
    // A tried area from a view long gone (an undo step) is forgotten past the areas.
    if (route_preview < -1 || route_preview >= static_cast<int>(FLOOR_AREAS.size()))
        route_preview = -1;
    for (std::size_t i = 0; i < FLOOR_AREAS.size(); ++i) {
        int area = static_cast<int>(i);
        const auto& corners = RainGeometry::ROUTE_POLYGONS[i];
        std::vector<Vec2> points(corners.begin(), corners.end());
        const char* caption = area == route_preview ? STEP_CAPTION : FLOOR_AREAS[i].tried;
        hot(caption, points, [this, area] { press_route(area); });
    }
    auto self = handle<RainChapter>();
    CheckButton* assist = host.toggle(host.overlay, "声音辅助", Rect2(79, 244, 245, 40), model.assist, [self](bool on) {
        RainChapter* c = self.get();
        if (c && !c->busy)
            c->toggle_assist(on);
    });
    assist->set_tooltip_text("将脚步声显示成可比较的文字，不会替你选路");
    if (model.assist)
        label(model.has("route_heard") ? ROUTE_HEARD_HINT : ROUTE_UNHEARD_HINT, 350, 203, 400, 20);
    label(replaced("已经走过 %d / 3 步", std::to_string(model.route_step)), 81, 318, 240, 20, ChapterDesign::MUTED);
}

void RainChapter::press_route(int area)
{
    if (busy || area < 0 || area >= static_cast<int>(FLOOR_AREAS.size()))
        return;
    const FloorArea& floor = FLOOR_AREAS[static_cast<std::size_t>(area)];
    const std::string material = ROUTE_MATERIALS[static_cast<std::size_t>(area)];
    if (area != route_preview) {
        teach("preview_step");
        route_preview = area;
        track_action(replaced(replaced("试踏%s，听到%s", floor.place), floor.sound));
        if (host.audio)
            host.audio->effect("rain_" + material, FOOTSTEP_GAIN_DB);
        show(MEMORY_VIEW);
        speak(model.assist ? floor.assist : TRY_AGAIN);
        return;
    }
    teach("walk");
    bool okay = model.walk(material);
    // The refusal's line is taken now: the step plays before it is said.
    std::string said = okay ? std::string() : model.error;
    route_preview = -1;
    track_action(replaced(replaced(replaced("走向%s，%s，已走 %d / 3 步", floor.place), okay ? "通过" : "未通过"),
                          std::to_string(model.route_step)));
    perform(
        okay ? "step" : "misstep",
        [this, said] {
            show(MEMORY_VIEW);
            speak(said);
        },
        FOOTSTEP_S);
}

void RainChapter::memory_detail(const std::string& id, const std::string& text)
{
    teach("observe");
    model.inspect_memory(id);
    show(MEMORY_VIEW);
    speak(text);
}

} // namespace qm
