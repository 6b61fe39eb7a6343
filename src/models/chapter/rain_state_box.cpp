// The melody box's rules (knocks kept in order, the latch trial) and the cabinet's lock.
#include "models/chapter/rain_state.h"

#include <algorithm>
#include <string_view>

namespace qm {

namespace {

// Texts shown to the player: tap-phrase fallback, refusals of try_box, and the notes mark stores
// with the "box" and "score" flags.
constexpr const char* NO_NOTES = "还没有敲入声音";
constexpr const char* WRONG_COUNT = "旋律共需 7 个音符，当前只输入了 %d 个";
constexpr const char* MELODY_UNHEARD = "请先在唱机完整听完第一张唱片的旋律";
constexpr const char* WRONG_ORDER = "旋律顺序不正确，请重新听唱片核对";
constexpr const char* BOX_NOTE =
    "整段旋律敲对以后，木盒的底抽屉弹了出来，里面躺着一把齿口磨得发亮、常被使用的柜门钥匙。";
constexpr const char* SCORE_NOTE = "旧柜的暗格里留着一张折起的谱纸，左下角的墨痕和书脊上那些断开的线条是同一种。";

bool is_face(int face) { return face >= 0 && face < static_cast<int>(RainState::NOTE_NAMES.size()); }

// The line must contain "%d": without it find gives npos and replace throws std::out_of_range.
// Three knocks turn WRONG_COUNT's "%d" into "3".
std::string with_count(std::string_view line, std::size_t count)
{
    std::string text(line);
    text.replace(text.find("%d"), 2, std::to_string(count));
    return text;
}

} // namespace

std::string RainState::short_name(int face)
{
    if (!is_face(face))
        return {};
    std::string_view name = NOTE_NAMES[static_cast<std::size_t>(face)];
    // A name without " / " comes back whole, since find then gives npos and substr takes
    // everything.
    return std::string(name.substr(0, name.find(" / ")));
}

void RainState::tap(int face)
{
    // Once "box" is set the knocks are frozen, here and in undo_note, so recorded_phrase keeps
    // giving the phrase that opened it.
    if (!has("parcel") || !is_face(face) || has("box"))
        return;
    if (knock.size() >= KNOCK_MAX)
        return;
    knock.push_back(face);
    save();
}

void RainState::undo_note(bool clear_all)
{
    if (has("box"))
        return;
    if (clear_all)
        knock.clear();
    else if (!knock.empty())
        knock.pop_back();
    save();
}

bool RainState::try_box()
{
    error.clear();
    if (!has("parcel") || has("box"))
        return false;
    // The count is tested first, so a short phrase gets the count message even when the melody is
    // still unheard.
    if (knock.size() != MELODY.size()) {
        error = with_count(WRONG_COUNT, knock.size());
        return false;
    }
    if (!has("melody")) {
        error = MELODY_UNHEARD;
        return false;
    }
    if (!std::equal(knock.begin(), knock.end(), MELODY.begin(), MELODY.end())) {
        error = WRONG_ORDER;
        return false;
    }
    mark("box", BOX_NOTE);
    return true;
}

bool RainState::unlock()
{
    error.clear();
    // The key comes from try_box, so the cabinet stays shut until "box" is set; this refusal
    // leaves error empty.
    if (!has("box"))
        return false;
    mark("score", SCORE_NOTE);
    return true;
}

std::string RainState::recorded_phrase() const
{
    std::string phrase;
    for (int face : knock) {
        if (!is_face(face))
            continue;
        if (!phrase.empty())
            phrase += " → ";
        phrase += short_name(face);
    }
    return phrase.empty() ? NO_NOTES : phrase;
}

} // namespace qm
