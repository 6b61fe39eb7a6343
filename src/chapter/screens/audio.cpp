// The late chapters' sound node: its players, the swell's mix and the knock cues.
#include "chapter/screens/audio.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/decibels.h"
#include "models/late/climax.h"
#include "services/sound_system.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace qm {

namespace {

// A late-chapter sound file by its name without ".wav".
std::string climax_file(std::string_view name) { return SoundSystem::sound_path("climax/" + std::string(name)); }

} // namespace

// Built on the sound system, the node is advanced by that system's `mixed` signal; built on a bare
// device, by its own `process`.
Audio::Audio(SoundSystem& sound) : Audio(sound.device())
{
    mixer_ = sound.handle<SoundSystem>();
    mixed_ = true;
}

Audio::Audio(AudioDevice* device) : device_(device)
{
    set_name("Audio");
    set_mouse_filter(MouseFilter::Ignore);
}

AudioDevice* Audio::device() const
{
    // `device_` came from the mixer, so it is handed out only while the mixer's handle still
    // holds; after that callers get null.
    if (mixed_)
        return mixer_ ? device_ : nullptr;
    return device_;
}

Audio::~Audio()
{
    end_life();
    // The players stop before they go, so nothing plays on after the screen.
    silence();
}

AudioStream Audio::stream_of(std::string_view file) const
{
    AudioDevice* on = device();
    if (!on)
        return {};
    return on->stream(climax_file(file));
}

void Audio::set_up()
{
    // Runs once, since a second pass would replace the players and connect `mixed` twice,
    // advancing them at double speed.
    if (set_up_)
        return;
    set_up_ = true;
    AudioDevice* on = device();
    auto repeating = [this, on](std::string_view stem, double volume_db) {
        auto player = std::make_unique<AudioPlayer>(on);
        player->set_stream(stream_of(stem));
        player->set_looping(true);
        player->set_volume_db(volume_db);
        return player;
    };
    for (std::size_t i = 0; i < STEMS.size(); ++i)
        layers[i] = repeating(STEMS[i], -INFINITY);
    heart = repeating("heart", HEART_DB);
    for (auto& cue : cues)
        cue = repeating("knocks", CUE_DB);
    audition = std::make_unique<AudioPlayer>(on);
    audition->set_volume_db(AUDITION_DB);
    // The previews are decoded now too, so the first one plays without a wait.
    for (int i = 0; i < PREVIEWS; ++i)
        samples_[i] = stream_of("sample" + std::to_string(i));
    if (SoundSystem* sound = mixer_.get())
        sound->mixed.connect(*this, [this](double dt) { advance(dt); });
}

void Audio::notification(Notification what)
{
    if (what == Notification::EnterTree)
        set_up();
}

std::array<AudioPlayer*, 17> Audio::players() const
{
    // The 17 slots must match the layers, the heart, the audition player and the cues together.
    // Resizing either array without this number would write past the end or leave null slots.
    std::array<AudioPlayer*, 17> all{};
    std::size_t n = 0;
    for (const auto& layer : layers)
        all[n++] = layer.get();
    all[n++] = heart.get();
    all[n++] = audition.get();
    for (const auto& cue : cues)
        all[n++] = cue.get();
    return all;
}

void Audio::advance(double dt)
{
    // The players are null until `set_up` has run, which happens on entering the tree.
    for (AudioPlayer* player : players())
        if (player)
            player->advance(dt);
}

void Audio::process(double dt)
{
    // Skipped when mixed, because the signal already advances the players and they would run twice
    // as fast.
    if (!mixed_)
        advance(dt);
}

void Audio::silence()
{
    // Clearing `active` lets the next `heartbeat` or `overload` start afresh instead of taking its
    // sound as already running.
    active.clear();
    AudioDevice::Batch batch(device());
    for (AudioPlayer* player : players())
        if (player)
            player->stop();
}

void Audio::preview(int id)
{
    silence();
    active = "preview";
    // An unknown id or a missing sample still stops the former sound; the check comes after
    // `silence` on purpose of that order.
    if (!audition || id < 0 || id >= PREVIEWS || !samples_[id])
        return;
    audition->set_stream(samples_[id]);
    audition->set_looping(false);
    audition->play(0.0);
}

double Audio::cue_start_s(int track, const std::array<int, 3>& shifts)
{
    if (track < 0 || track >= 3)
        return 0.0;
    // The double remainder brings negative shifts into range: a sum of -1 becomes CUE_TICKS - 1.
    int ticks = ((Climax::BASE[track] + shifts[track]) % CUE_TICKS + CUE_TICKS) % CUE_TICKS;
    double cycle = CUE_TICKS * CUE_TICK_S;
    // A track shifted by 2 ticks starts 2 ticks before the end of the cycle, so its loop begins
    // anew 2 ticks later. At 0 ticks the difference is a full cycle, which `fmod` turns into 0.
    return std::fmod(cycle - ticks * CUE_TICK_S, cycle);
}

void Audio::alignment(const std::array<int, 3>& shifts)
{
    silence();
    active = "align";
    std::array<AudioPlayer*, 3> players{};
    std::array<double, 3> from{};
    for (int i = 0; i < 3; ++i) {
        players[i] = cues[i].get();
        from[i] = cue_start_s(i, shifts);
    }
    // All start points are worked out first and the three cues start in one call, since their
    // offsets only mean something against a common start.
    AudioPlayer::play_together(players, from);
}

double Audio::layer_pitch(int i, double t)
{
    double rise = std::clamp((t - RISE_FROM_S) / (RISE_TO_S - RISE_FROM_S), 0.0, 1.0);
    // The rise takes the factor from 1 to PITCH_PEAK and holds it there; the detune grows with the
    // index, so layer 0 has none.
    return (1.0 + (PITCH_PEAK - 1.0) * rise) * (1.0 + LAYER_DETUNE * i);
}

double Audio::layer_amplitude(int i, double t)
{
    double local = t - LAYER_STEP_S * i;
    if (local < 0.0)
        return 0.0;
    double amplitude = LAYER_PEAK * std::clamp(local / LAYER_FADE_S, 0.0, 1.0);
    // Halfway through the fade the factor is 0.5, unless FADE_FLOOR is higher; it does not sink
    // below that floor.
    if (t > FADE_FROM_S)
        amplitude *= std::max(FADE_FLOOR, 1.0 - (t - FADE_FROM_S) / FADE_S);
    return amplitude;
}

void Audio::overload(double t)
{
    // Meant to be called repeatedly with the running time: only the first call stops other sounds,
    // later ones adjust the layers.
    if (active != "overload") {
        silence();
        active = "overload";
    }
    AudioDevice::Batch batch(device());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        AudioPlayer* layer = layers[i].get();
        int index = static_cast<int>(i);
        if (!layer || !layer->has_stream() || t - LAYER_STEP_S * index < 0.0)
            continue;
        layer->set_pitch_scale(layer_pitch(index, t));
        layer->set_volume_db(Decibels::from_gain(layer_amplitude(index, t)));
        // Pitch and volume are set before the start, so a layer enters with its own values. A
        // paused layer is not started again.
        if (!layer->is_playing() && !layer->is_paused())
            layer->play(0.0);
    }
}

void Audio::heartbeat()
{
    // Repeated calls leave the running beat alone instead of restarting it.
    if (active == "heart")
        return;
    silence();
    active = "heart";
    if (heart)
        heart->play(0.0);
}

void Audio::set_paused(bool value)
{
    auto all = players();
    // `active` is not touched, so a `heartbeat` call during the pause does not restart the sound.
    AudioPlayer::set_paused_together(all, value);
}

} // namespace qm
