// SoundSystem: the one place the game plays its recorded sounds. A record player for
// records, recordings and replays, an effects player whose new effect cuts off the last,
// a silent ambience player nothing starts, and the master mute. Sounds are files named
// by id: "assets/audio/" + id + ".wav" in the game's data.
#pragma once

#include "engine/audio/audio_player.h"
#include "engine/scene/control.h"

#include <memory>
#include <string>

namespace qm {

class AudioDevice;

class SoundSystem : public Control {
public:
    // `silent` opens no system device (headless runs); positions still follow the clock.
    explicit SoundSystem(bool silent = false);
    ~SoundSystem() override;

    AudioPlayer& record_player() { return *record_; }
    AudioPlayer& fx() { return *fx_; }
    AudioPlayer& ambience() { return *ambience_; }
    bool muted = false;

    void set_mute(bool value);
    void play_record(const std::string& name, double pitch = 1.0, bool loop = true, double start = 0.0);
    void pause_record();
    void resume_record();
    void stop_record();
    void effect(const std::string& name, double gain_db = -5.0);
    void shutdown();

    // The master bus volume in dB (the preferences set it).
    void set_master_volume_db(double db);
    // The device every player of the game plays on (never null once made); players made
    // on it are under the master bus and its mute.
    AudioDevice* device() { return device_.get(); }
    // Emitted every frame with the frame's seconds once the device has mixed it and the
    // three players have advanced: players owned elsewhere (the late chapters' layers)
    // advance here, after AudioDevice::update as the players ask.
    Signal<double> mixed;
    // The file a sound id names.
    static std::string sound_path(const std::string& name);

    void process(double dt) override;

private:
    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<AudioPlayer> record_, fx_, ambience_;
};

} // namespace qm
