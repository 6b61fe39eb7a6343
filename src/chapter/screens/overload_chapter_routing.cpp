// OverloadChapter: the routing of the six memory sources. Six junctions on the record, a
// list of the sources to inspect one by one, the lane counter, undo of the last thirty
// changes, the two-press reset, the audition of every source in turn and the test that
// starts the engraving; the audition runs on the screen's clock, and an idle hint comes
// once after a long quiet.
#include "chapter/screens/overload_chapter.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/plain_button.h"
#include "engine/audio/audio_player.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "models/chapter/rain_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

namespace {

// The first row's box; row i sits LIST_STEP * i lower. The step equals the row's height, so rows
// touch without a gap: row 5 starts at 308 + 200 = 508.
constexpr Rect2 LIST_ENTRY{852, 308, 352, 40};
constexpr float LIST_STEP = 40.0f;

// The number the player sees for a junction: its index + 1.
std::string numbered(const char* pattern, int index)
{
    // The pattern must take exactly one int. A longer result is cut at 95 bytes.
    char line[96];
    std::snprintf(line, sizeof line, pattern, index + 1);
    return line;
}

std::string node_label(int node) { return node == Overload::NEEDLE ? "针" : numbered("%02d", node); }

} // namespace

const std::string_view OverloadChapter::IDLE_HINT =
    "提示：点击右侧列表逐段检查连线是否闭环\n每次调整一个接点，可使用撤销对比效果";

// The path and the routes must belong to the same state: the analysis gives the junctions passed,
// and the step that closes a loop is read from the routes. With path 0, 2, 4 and junction 4 set
// towards 2, the result is 0, 2, 4, 2. A source out of range gives an empty path.
std::vector<int> OverloadChapter::shown_path(const Overload::Analysis& analysis,
                                             const std::array<int, Overload::SOURCES>& routes, int source)
{
    if (source < 0 || source >= Overload::SOURCES)
        return {};
    std::vector<int> path = analysis.paths[source];
    bool loops = std::find(analysis.loops.begin(), analysis.loops.end(), source) != analysis.loops.end();
    // A source that circles back shows the junction it comes back to.
    if (loops && !path.empty() && path.back() != Overload::NEEDLE) {
        // The setting is checked before it indexes NEXT; one out of range leaves the path
        // unclosed.
        int setting = routes[path.back()];
        if (setting >= 0 && setting < Overload::SETTINGS)
            path.push_back(Overload::NEXT[path.back()][setting]);
    }
    return path;
}

// ---- the tools -------------------------------------------------------------------------------------

void OverloadChapter::build_routing()
{
    for (int i = 0; i < Overload::SOURCES; ++i) {
        std::string name(Overload::NAMES[i]);
        // NODES holds centres, so half the size is taken off to get the box's corner.
        Vec2 half(JUNCTION_SIZE / 2, JUNCTION_SIZE / 2);
        Button* junction = nav("", Rect2(NODES[i] - half, half * 2), [this, i] { change_junction(i); });
        junction->set_tooltip_text(name + "：点击切换连线去向");
        junction->set_meta("accessible_name", name);
    }
    for (int i = 0; i < Overload::SOURCES; ++i) {
        char caption[96];
        std::snprintf(caption, sizeof caption, "%02d  %s", i + 1, std::string(Overload::NAMES[i]).c_str());
        Rect2 box(LIST_ENTRY.position + Vec2(0, LIST_STEP * i), LIST_ENTRY.size);
        Button* entry = nav(caption, box, [this, i] { inspect(i); });
        entry->set_font_size(19);
        entry->set_tooltip_text("点击单独试听本段，并高亮显示导通路径");
        // Alignment and selection are members of PlainButton, so another kind of button just goes
        // without them. The selection is read from inspected at build time, and a later change
        // needs a rebuild to show.
        if (auto* plain = dynamic_cast<PlainButton*>(entry)) {
            plain->align_left = true;
            plain->selected = inspected == i;
        }
    }
    Overload::Analysis analysis = Overload::analyse(state->routes);
    char lanes[96];
    std::snprintf(lanes, sizeof lanes, "内圈 A：%d / 3   内圈 B：%d / 3", analysis.loads[0], analysis.loads[1]);
    txt(lanes, Rect2(850, 569, 355, 34), 19);
    Button* undo = nav("撤销转动", Rect2(64, 560, 170, 51), [this] { undo_routes(); });
    // Whether undo is enabled and how the reset button is captioned are both settled at build
    // time, from route_history and reset_pending.
    undo->set_disabled(route_history.empty());
    nav(reset_pending ? "确认复原" : "复原刻线", Rect2(642, 560, 180, 51), [this] { reset_routes(); });
    nav("试听刻录", Rect2(344, 641, 265, 53), [this] { audition(); });
    nav("开始重新刻录", Rect2(909, 641, 302, 53), [this] { record_routes(); });
}

void OverloadChapter::change_junction(int junction)
{
    RainChapter* c = live();
    if (!c || !accepting() || state->stage != "routing" || junction < 0 || junction >= Overload::SOURCES)
        return;
    char line[128];
    std::snprintf(line, sizeof line, "%02d %s，切换连线去向", junction + 1,
                  std::string(Overload::NAMES[junction]).c_str());
    c->model.remember_event(log_source(), line, "action");
    // The snapshot is taken before the turn, so undo brings back the routes as they were before
    // this press.
    route_history.push_back(state->routes);
    // Past the limit the oldest snapshot is dropped and the newest stay.
    if (route_history.size() > ROUTE_HISTORY_MAX)
        route_history.erase(route_history.begin());
    state->turn_route(junction);
    inspected = junction;
    probe = true;
    seam_clock = 0.0;
    reset_pending = false;
    if (audio)
        audio->silence();
    // Clearing the flag and the age together restarts the idle countdown, so run_routing() can
    // give its hint again after the next quiet spell.
    auto_hint = false;
    feedback_age = 0.0;
    // Read after turn_route(), so this is the new destination; the clamp keeps the table index in
    // range. A target of 2 is announced as 03.
    int target = Overload::NEXT[junction][std::clamp(state->routes[junction], 0, Overload::SETTINGS - 1)];
    std::string where = target == Overload::NEEDLE ? std::string("唱针中心") : numbered("%02d 号接点", target);
    char text[192];
    std::snprintf(text, sizeof text, "%02d 已改接至 %s\n点击右侧记忆可单独查看路径", junction + 1, where.c_str());
    hint = text;
    commit();
}

// Restores a whole snapshot rather than turning one junction back, so a reset is undone the same
// way as a single change. There is no redo: the routes being replaced are not kept.
void OverloadChapter::undo_routes()
{
    if (!live() || !accepting() || route_history.empty())
        return;
    // Copied before pop_back(), which destroys the element that back() refers to.
    state->routes = route_history.back();
    route_history.pop_back();
    inspected = -1;
    probe = false;
    reset_pending = false;
    if (audio)
        audio->silence();
    auto_hint = false;
    feedback_age = 0.0;
    hint = "已撤销上一次接点调整";
    commit();
}

// The first press only arms the reset and rebuilds to show the new caption; the second clears the
// routes. Turning a junction, undoing, inspecting or auditioning in between disarms it, and the
// next press asks again.
void OverloadChapter::reset_routes()
{
    if (!live() || !accepting())
        return;
    auto_hint = false;
    feedback_age = 0.0;
    if (!reset_pending) {
        reset_pending = true;
        hint = "再次点击“确认复原”将重置所有连线，可撤销";
        rebuild();
        return;
    }
    reset_pending = false;
    // The reset goes into the history too, which is what lets undo take it back.
    route_history.push_back(state->routes);
    if (route_history.size() > ROUTE_HISTORY_MAX)
        route_history.erase(route_history.begin());
    state->routes.fill(0);
    inspected = -1;
    probe = false;
    if (audio)
        audio->silence();
    hint = "连线已重置为初始状态，可点击撤销恢复";
    commit();
}

void OverloadChapter::inspect(int source)
{
    if (!live() || !accepting() || source < 0 || source >= Overload::SOURCES)
        return;
    inspected = source;
    probe = true;
    // The clock must restart with the preview: run_routing() silences a single stem once
    // seam_clock reaches SINGLE_PREVIEW_S, so an old value would cut this one short.
    seam_clock = 0.0;
    reset_pending = false;
    auto_hint = false;
    feedback_age = 0.0;
    play_stem(source, SINGLE_PREVIEW_DB, "route_single");
    Overload::Analysis analysis = Overload::analyse(state->routes);
    std::vector<int> path = shown_path(analysis, state->routes, source);
    bool loops = std::find(analysis.loops.begin(), analysis.loops.end(), source) != analysis.loops.end();
    std::string text;
    // Joins the labels with arrows: 0, 3 and the needle read "01 → 04 → 针".
    for (std::size_t k = 0; k < path.size(); ++k)
        text += (k ? " → " : "") + node_label(path[k]);
    if (loops) {
        // For a loop, shown_path() ends on the junction come back to, so the last element is the
        // one to name.
        int back = path.empty() ? 0 : path.back();
        char line[160];
        std::snprintf(line, sizeof line, "检测到死循环（绕回 %02d 号），请调整该循环上的接点", back + 1);
        text += "\n" + std::string(line);
    } else {
        text += "\n本段路线正常，已顺利连接至唱针中心";
    }
    hint = text;
    rebuild();
}

// Starts no stem itself: it marks the audio as "routing" and run_routing() plays the sources in
// turn. The verdict on the routes is shown at once, without waiting for the sound.
void OverloadChapter::audition()
{
    if (!live() || !accepting())
        return;
    probe = true;
    seam_clock = 0.0;
    inspected = -1;
    // No source equals -1, so the next frame starts source 0 even if that was the last one heard.
    last_preview = -1;
    reset_pending = false;
    auto_hint = false;
    feedback_age = 0.0;
    if (audio) {
        audio->silence();
        audio->active = "routing";
    }
    Overload::Analysis analysis = Overload::analyse(state->routes);
    char text[192];
    // Loops are reported before an overfull lane, so the lane message appears only when no source
    // circles.
    if (analysis.ok) {
        hint = "六段路线均已连通且分配均衡（各 3 段），可开始刻录";
    } else if (!analysis.loops.empty()) {
        std::snprintf(text, sizeof text, "存在 %d 段未连通至唱针（闭环循环）\n请点击右侧记忆排查绕回的节点",
                      static_cast<int>(analysis.loops.size()));
        hint = text;
    } else {
        // Loads of 4 and 2 name A with 4, loads of 2 and 4 name B with 4: the larger load belongs
        // to the lane named.
        bool a_over = analysis.loads[0] > Overload::LANE_CAPACITY;
        std::snprintf(text, sizeof text, "内圈 %s 承载超额\n（当前 %d 段，上限 3 段）\n请调整接点分流到另一条内圈",
                      a_over ? "A" : "B", std::max(analysis.loads[0], analysis.loads[1]));
        hint = text;
    }
    rebuild();
}

void OverloadChapter::record_routes()
{
    act([this] { return state->test_routes(); });
}

// Silences whatever plays, then starts one source's layer from its beginning. The active tag tells
// run_routing() which time limit applies: "routing" for the audition, "route_single" for one stem.
void OverloadChapter::play_stem(int source, double volume_db, const std::string& active)
{
    if (!audio || source < 0 || source >= Overload::SOURCES)
        return;
    audio->silence();
    audio->active = active;
    // Noted before the layer is checked, so a source without a stream passes as a silent step
    // instead of being tried again every frame.
    last_preview = source;
    AudioPlayer* layer = audio->layers[static_cast<std::size_t>(SOURCE_STEMS[source])].get();
    if (!layer || !layer->has_stream())
        return;
    // The swell leaves its rising pitch on the layers: a stem is heard as it was recorded.
    layer->set_pitch_scale(1.0);
    layer->set_volume_db(volume_db);
    layer->play(0.0);
}

// ---- every frame ------------------------------------------------------------------------------------

void OverloadChapter::run_routing()
{
    if (audio && audio->active == "routing") {
        if (seam_clock >= AUDITION_S) {
            audio->silence();
        } else {
            // Source 0 lasts until AUDITION_STEP_S, source 1 until twice that, and so on; the min
            // holds the last source until AUDITION_S ends the audition.
            int source = std::min(Overload::SOURCES - 1, static_cast<int>(std::floor(seam_clock / AUDITION_STEP_S)));
            // A stem starts only when the source changes; otherwise it would restart on every
            // frame.
            if (source != last_preview)
                play_stem(source, AUDITION_DB, "routing");
        }
    } else if (audio && audio->active == "route_single" && seam_clock >= SINGLE_PREVIEW_S) {
        audio->silence();
    }
    // auto_hint keeps this to one hint per quiet spell, until a routing action clears it.
    if (feedback_age > IDLE_HINT_S && !auto_hint) {
        auto_hint = true;
        show_feedback(std::string(IDLE_HINT));
        if (RainChapter* c = live())
            c->model.remember_event(log_source(), std::string(IDLE_HINT), "hint");
    }
}

} // namespace qm
