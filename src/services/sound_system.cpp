// SoundSystem: the three players and the master bus.
#include "services/sound_system.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/bus.h"
#include "engine/io/data_root.h"

namespace qm {

// The device is opened before the players because each one is built on a raw pointer to it. That
// pointer has to outlive them, which fixes the order of release in the destructor.
SoundSystem::SoundSystem(bool silent)
{
    set_name("SoundSystem");
    set_mouse_filter(MouseFilter::Ignore);
    AudioDevice::Options options;
    options.silent = silent;
    device_ = AudioDevice::open(options);
    record_ = std::make_unique<AudioPlayer>(device_.get());
    fx_ = std::make_unique<AudioPlayer>(device_.get());
    ambience_ = std::make_unique<AudioPlayer>(device_.get());
}

SoundSystem::~SoundSystem()
{
    end_life();
    // Players go before the device they play on.
    record_.reset();
    fx_.reset();
    ambience_.reset();
    device_.reset();
}

std::string SoundSystem::sound_path(const std::string& name) { return DataRoot::path("assets/audio/" + name + ".wav"); }

void SoundSystem::set_mute(bool value)
{
    // The member only mirrors the bus; assigning muted directly does not silence anything.
    muted = value;
    device_->bus().set_mute(value);
}

void SoundSystem::set_master_volume_db(double db) { device_->bus().set_volume_db(db); }

void SoundSystem::play_record(const std::string& name, double pitch, bool loop, double start)
{
    record_->stop();
    record_->set_stream(device_->stream(sound_path(name)));
    // "memory" plays once even when the caller asks for a loop, which is also the default.
    record_->set_looping(loop && name != "memory");
    record_->set_pitch_scale(pitch);
    // "a_noise" plays 5 dB below the other records. Volume, pitch and looping are set on each
    // call, so nothing carries over from the previous record.
    record_->set_volume_db(name == "a_noise" ? -7.0 : -2.0);
    record_->play(start);
}

void SoundSystem::pause_record() { record_->set_paused(true); }

void SoundSystem::resume_record() { record_->set_paused(false); }

void SoundSystem::stop_record() { record_->stop(); }

void SoundSystem::effect(const std::string& name, double gain_db)
{
    fx_->stop();
    fx_->set_stream(device_->stream(sound_path(name)));
    fx_->set_looping(false);
    fx_->set_volume_db(gain_db);
    fx_->play(0.0);
}

void SoundSystem::shutdown()
{
    // Only the streams are dropped; the players and the device remain until the destructor.
    for (AudioPlayer* p : {record_.get(), fx_.get(), ambience_.get()})
        p->clear_stream();
}

void SoundSystem::process(double dt)
{
    // The order matters: the device updates, the three players advance, and then listeners of
    // mixed run with the same dt.
    device_->update(dt);
    for (AudioPlayer* p : {record_.get(), fx_.get(), ambience_.get()})
        p->advance(dt);
    mixed.emit(dt);
}

} // namespace qm
