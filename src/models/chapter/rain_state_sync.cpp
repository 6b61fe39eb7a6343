// The chapter model's turntable rules: what hearing a recording to its end records, the
// speed step and the light side's start, and the repair clip's word on the two sides.
#include "models/chapter/rain_state.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Journal notes of the recordings (the melody's is a table of its own: a load rewrites it).
constexpr const char* ROUTE_NOTE = "脚步录音里先是一阵摩擦声，接着一下短敲，又一下带余响的敲声，最后是半声铃响。";
constexpr const char* LOW_NOTE = "第二张的深色侧录着渐远的脚步声，还有三下敲击。";
constexpr const char* HIGH_NOTE = "第二张的浅色侧录着门铃，三下敲击却从另一处开始。";
constexpr const char* JOINED_NOTE = "两侧的三下敲击终于重合，脚步声和半声铃响落在了同一段路上。";

// On the repair clip the light side's knock spacing changes by this much per unit of
// speed away from 65, and its first knock moves by this much per start position (design
// units); a spacing within the tolerance reads as even.
constexpr double INTERVAL_PER_SPEED = 0.32;
constexpr double OFFSET_SHIFT = 16.0;
constexpr double INTERVAL_TOLERANCE = 0.8;

} // namespace

int RainState::speed_step() const
{
    // A hand-edited save may hold anything the loader lets through; NaN never does, but a
    // field set in code might.
    if (!std::isfinite(speed))
        return 0;
    double step = std::round(speed / SPEED_STEP);
    return static_cast<int>(std::clamp(step, 0.0, static_cast<double>(SPEED_STEP_MAX)));
}

bool RainState::hear(const std::string& mode)
{
    if (mode == "first") {
        if (!has("parcel"))
            return false;
        mark("melody", MELODY_NOTE);
        return true;
    }
    if (mode == "route") {
        if (!has("joined"))
            return false;
        mark("route_heard", ROUTE_NOTE);
        return true;
    }
    if (!has("repaired"))
        return false;
    if (mode == "low") {
        mark("low", LOW_NOTE);
        return true;
    }
    if (mode == "high") {
        mark("high", HIGH_NOTE);
        return true;
    }
    if (mode == "middle") {
        if (has("low") && has("high") && aligned())
            mark("joined", JOINED_NOTE);
        return true;
    }
    return false;
}

bool RainState::aligned() const { return speed_step() == ALIGNED_STEP && record_offset == ALIGNED_OFFSET; }

void RainState::set_offset(int value)
{
    record_offset = ((value % OFFSETS) + OFFSETS) % OFFSETS;
    save();
}

std::string RainState::sync_feedback() const
{
    if (!has("low") || !has("high"))
        return "请先分别完整试听深色侧和浅色侧的录音";
    // The clip compares what the turntable plays: the whole speed step, as `aligned` does,
    // so a saved speed between two steps reads as the step it plays.
    double interval = (ALIGNED_STEP * SPEED_STEP - shown_speed()) * INTERVAL_PER_SPEED;
    double offset = (record_offset - ALIGNED_OFFSET) * OFFSET_SHIFT;
    if (std::abs(interval) > INTERVAL_TOLERANCE) {
        if (interval > 0)
            return "敲击间隔不一致：浅色侧节奏偏慢，间隔偏长，需要加速";
        return "敲击间隔不一致：浅色侧节奏偏快，间隔偏短，需要减速";
    }
    if (offset != 0.0) {
        if (offset < 0)
            return "敲击节奏已一致，但浅色侧提前开始了，需要向后调整起点";
        return "敲击节奏已一致，但浅色侧开始偏晚，需要向前调整起点";
    }
    return "敲击节奏与起点已都合上，可以合起来听完整段了！";
}

} // namespace qm
