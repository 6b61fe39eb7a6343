// Accessors of a decoded sound; decoding and the buffers live in AudioDevice.
#include "engine/audio/audio_stream.h"

namespace qm {

// Turns frame counts into seconds and answers for an empty handle with 0 or an empty path, which
// is static because a reference to it is returned.
const std::filesystem::path& AudioStream::path() const
{
    static const std::filesystem::path none;
    return data_ ? data_->path : none;
}

double AudioStream::length() const
{
    if (!data_ || data_->sample_rate <= 0) {
        return 0.0;
    }
    // The cast keeps the fraction: 66150 frames at 44100 Hz give 1.5, not 1.
    return static_cast<double>(data_->frames) / data_->sample_rate;
}

double AudioStream::loop_begin_seconds() const
{
    if (!data_ || data_->sample_rate <= 0) {
        return 0.0;
    }
    return static_cast<double>(data_->loop_begin) / data_->sample_rate;
}

double AudioStream::loop_end_seconds() const
{
    if (!data_ || data_->sample_rate <= 0) {
        return 0.0;
    }
    return static_cast<double>(data_->loop_end) / data_->sample_rate;
}

} // namespace qm
