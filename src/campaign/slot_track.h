// SlotTrack: one of the lab's two sampler slot players. It plays a source's loop ("A", "B" or
// "C") over and over at −20 dB on the sound system's device, and names what it plays in its
// metadata "source" ("" for nothing). It draws nothing and ignores the pointer.
#pragma once

#include "engine/scene/control.h"

#include <memory>
#include <string>

namespace qm {

class AudioDevice;
class AudioPlayer;

class SlotTrack : public Control {
public:
    static constexpr double VOLUME_DB = -20.0;

    // `device` may be null (no sound system): the track then stays silent.
    explicit SlotTrack(AudioDevice* device);
    ~SlotTrack() override;

    // What it plays: "A", "B", "C", or "" for nothing.
    std::string source() const;
    // Starts `letter`'s loop from its beginning, repeating over the whole file.
    void play_source(const std::string& letter);
    // Stops and empties the player; it then plays nothing.
    void silence();
    bool is_playing() const;
    const AudioPlayer& player() const { return *player_; }

    // The file a source's loop is read from: "assets/audio/lab_source_" + the lower-case letter.
    static std::string source_sound(const std::string& letter);

    void process(double dt) override;

private:
    AudioDevice* device_ = nullptr;
    std::unique_ptr<AudioPlayer> player_;
};

} // namespace qm
