// Master volume and mute, applied as the OpenAL listener's gain of the owning device.
#include "engine/audio/bus.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/decibels.h"

#include <cmath>
#include <limits>

namespace qm {

void Bus::set_volume_db(double db)
{
    if (std::isnan(db)) {
        db = -std::numeric_limits<double>::infinity();
    }
    volume_db_ = db > Decibels::MAX_DB ? Decibels::MAX_DB : db;
    device_.apply_bus();
}

void Bus::set_mute(bool muted)
{
    muted_ = muted;
    device_.apply_bus();
}

double Bus::gain() const { return muted_ ? 0.0 : Decibels::to_gain(volume_db_); }

} // namespace qm
