// The second half of the chapter's rules: the remembered walk to the door, what is seen
// there, the way back to the shop, the bell's ribbon and the filing of the record.
#include "models/chapter/rain_state.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace qm {

namespace {

constexpr const char* DOOR_NOTE = "草地、木板、门槛，三段脚步都和录音对上了。回忆停在一扇开着的门前。";
constexpr const char* RETURNED_NOTE = "有人一直扶着那扇门等着，等我抬脚跨过高高的门槛。那只风铃，就挂在店里的门边。";
constexpr const char* TAG_NOTE =
    "风铃的布带里夹着一张旧取件签，写着“给小满：下雨就晚一点，东西给你留着。”签的背后还夹着三格胶片。";

// What each detail at the door shows, kept as its journal note.
constexpr std::array<std::pair<std::string_view, const char*>, 4> OBSERVATIONS{{
    {"hand", "那只手一直勾着门边，没有把门的重量放开。"},
    {"gap", "门缝留得正好够一个孩子走过，雨一点也没有落进来。"},
    {"step", "门槛很高，照片里的孩子要抬起脚才跨得过去。"},
    {"bell", "铃舌被那条浅色布带裹住了，所以录音里的铃只响了一半。"},
}};

const char* observation(std::string_view id)
{
    for (const auto& [detail, note] : OBSERVATIONS)
        if (detail == id)
            return note;
    return nullptr;
}

} // namespace

bool RainState::walk(const std::string& material)
{
    error.clear();
    if (!has("joined") || route_step < 0 || route_step >= ROUTE_STEPS)
        return false;
    if (material != ROUTE[static_cast<std::size_t>(route_step)]) {
        error = WRONG_STEP;
        return false;
    }
    ++route_step;
    if (route_step == ROUTE_STEPS)
        mark("door", DOOR_NOTE);
    else
        save();
    return true;
}

bool RainState::inspect_memory(const std::string& id)
{
    error.clear();
    const char* note = observation(id);
    if (!has("door") || !note)
        return false;
    mark("memory_" + id, note);
    return true;
}

bool RainState::return_shop()
{
    error.clear();
    if (!has("door") || !has("memory_exchange"))
        return false;
    mark("returned", RETURNED_NOTE);
    return true;
}

bool RainState::untie()
{
    error.clear();
    if (!has("returned"))
        return false;
    mark("tag", TAG_NOTE);
    return true;
}

std::string RainState::kept_memory() const
{
    if (climax.choice < 0 || climax.choice >= Climax::MEMORY_COUNT)
        return {};
    return std::string(Climax::MEMORIES[static_cast<std::size_t>(climax.choice)]);
}

bool RainState::finish()
{
    error.clear();
    if (!has("tag") || has("filed"))
        return false;
    if (climax.stage != "resolved") {
        error = UNRESOLVED_FILING;
        return false;
    }
    std::string kept = kept_memory();
    mark("filed", FILED_NOTE_PREFIX + (kept.empty() ? std::string(NO_KEPT_MEMORY) : kept));
    return true;
}

} // namespace qm
