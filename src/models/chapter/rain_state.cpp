// The chapter model's flags, notes, event log, lesson progress and guide line.
#include "models/chapter/rain_state.h"

#include "engine/core/log.h"
#include "engine/io/user_dir.h"

#include <algorithm>

namespace qm {

// The choice is made at compile time and becomes the initial value of `path`, so the two builds do
// not write over each other's save by default.
std::string RainState::default_path()
{
#ifdef QM_FEATURE_REBUILD_PREVIEW
    return PREVIEW_PATH;
#else
    return PATH;
#endif
}

std::filesystem::path RainState::file() const { return UserDir::file(path); }

std::string RainState::clean_text(std::string_view text)
{
    if (json::is_valid_utf8(text))
        return std::string(text);
    return json::utf8_sanitize(text);
}

bool RainState::has(std::string_view id) const
{
    // Looking up with find keeps this const and adds no entry for an unknown id; a flag stored as
    // false reads the same as a missing one.
    auto it = flags.find(std::string(id));
    return it != flags.end() && it->second;
}

void RainState::mark(const std::string& id, const std::string& note)
{
    std::string key = clean_text(id);
    flags[key] = true;
    // An empty note leaves any earlier note under this id in place. Flag and note are both set
    // before the single save, so the file gets them together.
    if (!note.empty())
        notes[key] = clean_text(note);
    save();
}

void RainState::remember_event(const std::string& source_view, const std::string& description, const std::string& kind)
{
    if (append_event(source_view, description, kind))
        save();
}

bool RainState::append_event(const std::string& source_view, const std::string& description, const std::string& kind)
{
    if (description.empty())
        return false;
    if (kind != "action" && kind != "hint") {
        Log::once("rain_event_kind", LogLevel::Warning,
                  "chapter event log: ignored an entry of unknown kind \"" + clean_text(kind) + "\"");
        return false;
    }
    // Cleaning comes before truncation, so the caps count code points of the text that is really
    // stored.
    Event entry{json::utf8_truncate(clean_text(source_view), EVENT_VIEW_MAX),
                json::utf8_truncate(clean_text(description), EVENT_TEXT_MAX), kind};
    // Asking for the same hint twice in a row logs it once. The comparison uses the cleaned,
    // shortened entry, the form the log holds; repeated actions are all kept.
    if (kind == "hint" && !event_log.empty() && event_log.back() == entry)
        return false;
    event_log.push_back(std::move(entry));
    apply_event_caps();
    return true;
}

void RainState::apply_event_caps()
{
    // Past 600 entries the oldest action goes first, so hints outlast actions. With no action
    // left, hints may pile up to 1200, and then the oldest entry goes: a 1201st hint drops the
    // first. Removing one entry is enough because this runs after every append.
    if (event_log.size() <= ACTION_LOG_CAP)
        return;
    auto action = std::find_if(event_log.begin(), event_log.end(), [](const Event& e) { return e.kind == "action"; });
    if (action != event_log.end())
        event_log.erase(action);
    else if (event_log.size() > EVENT_LOG_MAX)
        event_log.erase(event_log.begin());
}

void RainState::set_tutorial(const std::string& id, int step)
{
    // tutorial() cleans and shortens its id the same way, so a long id still finds its entry.
    std::string key = json::utf8_truncate(clean_text(id), TUTORIAL_KEY_MAX);
    // A step of 150 is stored as 99 and -3 as 0, which leaves -1 free to mean that nothing is
    // stored.
    int value = std::clamp(step, 0, TUTORIAL_STEP_MAX);
    auto it = tutorials.find(key);
    // Known lessons are updated before the size check, so a full map still accepts progress for
    // the lessons it holds.
    if (it != tutorials.end()) {
        it->second = value;
        return;
    }
    if (tutorials.size() >= TUTORIALS_MAX) {
        // An edited save filled the map: the lesson still moves on (a skip still closes its
        // card), only the save cannot hold it.
        Log::once("rain_tutorials_full", LogLevel::Warning,
                  "chapter lesson progress is full; \"" + key + "\" is kept for this run only");
        unsaved_tutorials[key] = value;
        return;
    }
    tutorials[key] = value;
}

int RainState::tutorial(std::string_view id) const
{
    std::string key = json::utf8_truncate(clean_text(id), TUTORIAL_KEY_MAX);
    if (auto it = tutorials.find(key); it != tutorials.end())
        return it->second;
    if (auto it = unsaved_tutorials.find(key); it != unsaved_tutorials.end())
        return it->second;
    return -1;
}

std::string RainState::objective() const
{
    // Flags set earlier in the story stay set, so the latest is tested first; with "parcel" at the
    // top, its line would hide all that follow it.
    if (has("filed")) {
        if (overload.stage == "waiting")
            return "母盒已寄出，新的包裹还没有送来";
        if (overload.stage != "arrival")
            return "新的母盒还在柜台，回到后段继续整理记忆";
        return "第一章已归档，柜台上又来了一个没有署名的包裹";
    }
    if (has("tag")) {
        if (climax.stage == "resolved")
            return "把唱片和选中的记忆放回封套";
        return "回到柜台，把取件签旁的声音与照片接起来";
    }
    if (has("returned"))
        return "调查门边风铃上系的布带";
    if (has("door"))
        return "门边站着人，观察对方并尝试互动";
    if (has("joined"))
        return "根据脚步录音的声音类型，选择对应路面前进";
    if (has("repaired"))
        return "前往唱机，调整两段录音的转速与起点使其重合";
    if (has("second"))
        return has("loosened") ? "旋转并拼合碎片，使表面沟槽完整对齐" : "使用工具刮除接缝处的 6 条旧胶";
    if (has("shelf"))
        return "书脊线条已贯通，拉开书架背板";
    if (has("score"))
        return "对照谱纸的端点，调整书架上书本的顺序与朝向";
    if (has("box"))
        return "使用木盒里的钥匙打开右侧旧柜";
    if (has("parcel"))
        return "对照第一张唱片的旋律，在木盒上敲出相同音符";
    if (has("lifted")) {
        // Only the unwrapping steps between "lifted" and "parcel" get here: step 0 asks for the
        // cord end, 1 for the loop, 2 for the paper.
        if (parcel_step <= 0)
            return "拉开包裹右侧露出的短绳头";
        if (parcel_step == 1)
            return "向下拉下右侧松开的绳圈";
        return "向上掀开顶层的包装纸";
    }
    return "柜台下方有一个浸湿的包裹，点击拿取";
}

} // namespace qm
