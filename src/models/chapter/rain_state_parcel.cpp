// The parcel's unwrapping rules: three steps in order, each saved at once, the last of
// which opens the parcel.
#include "models/chapter/rain_state.h"

namespace qm {

const char* const RainState::PARCEL_NOTE = "湿纸包裹里有一张唱片、一只六面的木盒和一张旧照片，最底下还压着一张纸条。";

bool RainState::accepts_parcel_step(int step) const
{
    return has("lifted") && !has("parcel") && step == parcel_step && step >= 0 && step < PARCEL_STEPS;
}

bool RainState::manipulate_parcel(int step)
{
    if (!accepts_parcel_step(step))
        return false;
    parcel_step = step + 1;
    if (parcel_step == PARCEL_STEPS)
        return open_parcel();
    save();
    return true;
}

bool RainState::open_parcel()
{
    if (!has("lifted") || parcel_step != PARCEL_STEPS)
        return false;
    mark("parcel", PARCEL_NOTE);
    return true;
}

} // namespace qm
