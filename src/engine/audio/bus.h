// The master bus of an AudioDevice: one volume in dB and a mute over every player. Mute
// sets the master gain to 0; it never pauses the device, so players keep their time.
#pragma once

namespace qm {

class AudioDevice;

class Bus {
public:
    explicit Bus(AudioDevice& device) : device_(device) {}
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    // Volume in dB (0 = unchanged); −∞ silences, NaN reads as −∞, above Decibels::MAX_DB clamps.
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }

    void set_mute(bool muted);
    bool is_muted() const { return muted_; }

    // The linear gain applied to everything: 0 when muted, else the volume as a gain.
    double gain() const;

private:
    AudioDevice& device_;
    double volume_db_ = 0.0;
    bool muted_ = false;
};

} // namespace qm
