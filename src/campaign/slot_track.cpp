// SlotTrack: a source's loop on the sound device.
#include "campaign/slot_track.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "services/sound_system.h"

#include <cctype>

namespace qm {

// Plays one source's loop through an audio player that the track owns. Starting a source first
// silences the last one, then names the new one in the metadata and hands its stream to the
// player; `process` must keep running to advance playback.
SlotTrack::SlotTrack(AudioDevice* device) : device_(device), player_(std::make_unique<AudioPlayer>(device))
{
    set_name("SlotTrack");
    set_mouse_filter(MouseFilter::Ignore);
    set_meta("source", std::string());
    player_->set_volume_db(VOLUME_DB);
}

// Runs while `player_` still exists, since members are destroyed after this body.
SlotTrack::~SlotTrack() { end_life(); }

std::string SlotTrack::source() const
{
    auto value = meta_as<std::string>("source");
    return value ? *value : std::string();
}

std::string SlotTrack::source_sound(const std::string& letter)
{
    std::string lower;
    for (char c : letter)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "lab_source_" + lower;
}

void SlotTrack::play_source(const std::string& letter)
{
    silence();
    if (letter.empty())
        return;
    // Set before the device check, so `source` names the letter even when there is no device to
    // play it.
    set_meta("source", letter);
    if (!device_)
        return;
    // The whole file is the loop: it repeats from its last frame straight back to its first.
    AudioStream stream = device_->stream(SoundSystem::sound_path(source_sound(letter)));
    player_->set_stream(stream);
    player_->set_looping(true);
    player_->set_volume_db(VOLUME_DB);
    player_->play(0.0);
}

void SlotTrack::silence()
{
    player_->stop();
    player_->clear_stream();
    set_meta("source", std::string());
}

bool SlotTrack::is_playing() const { return player_->is_playing(); }

void SlotTrack::process(double dt) { player_->advance(dt); }

} // namespace qm
