// A sound decoded whole from a 16-bit PCM WAV file (mono or stereo) into a static buffer
// of one AudioDevice, with its loop region. Streams are cheap shared handles: the device
// caches them by path (and loop region), so every player of a file shares one buffer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qm {

class AudioDevice;

class AudioStream {
public:
    // Loop region in sample frames: playback that loops runs from the start to `end`, then
    // jumps back to `begin`. The default region is the whole file.
    struct LoopRegion {
        std::int64_t begin = 0;
        std::int64_t end = 0; // exclusive; 0 means the last frame of the file
    };

    // An empty stream: no sound, length 0. A player given one stays silent.
    AudioStream() = default;

    bool is_valid() const { return data_ != nullptr; }
    explicit operator bool() const { return is_valid(); }

    const std::filesystem::path& path() const;
    int sample_rate() const { return data_ ? data_->sample_rate : 0; }
    int channels() const { return data_ ? data_->channels : 0; }
    std::int64_t frame_count() const { return data_ ? data_->frames : 0; }
    // Length in seconds (frames / sample rate); 0 for an empty stream.
    double length() const;
    std::int64_t loop_begin() const { return data_ ? data_->loop_begin : 0; }
    std::int64_t loop_end() const { return data_ ? data_->loop_end : 0; }
    double loop_begin_seconds() const;
    double loop_end_seconds() const;

    // Both handles name the same decoded sound with the same loop region.
    bool same_as(const AudioStream& other) const { return data_ == other.data_; }

private:
    friend class AudioDevice;
    friend class AudioPlayer;

    struct Data {
        std::filesystem::path path;
        int sample_rate = 0;
        int channels = 0;
        std::int64_t frames = 0;
        std::int64_t loop_begin = 0;
        std::int64_t loop_end = 0;
        unsigned buffer = 0;                 // AL buffer name; 0 without a device or after it closed
        const AudioDevice* device = nullptr; // the device whose buffer this is
    };

    explicit AudioStream(std::shared_ptr<Data> data) : data_(std::move(data)) {}

    std::shared_ptr<Data> data_;
};

} // namespace qm
