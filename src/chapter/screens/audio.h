// Audio: the sound node of the late-chapter screens. It plays the swell's twelve stems, the
// heartbeat, three copies of the knock cycle for the climax's alignment preview and one-shot
// recording previews, one kind at a time (`active`), on the host's sound device under the
// master mute. A file that is missing leaves its player silent; nothing waits for a sound.
#pragma once

#include "engine/audio/audio_player.h"
#include "engine/audio/audio_stream.h"
#include "engine/core/handle.h"
#include "engine/scene/control.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

class AudioDevice;
class SoundSystem;

class Audio : public Control {
public:
    static constexpr std::array<std::string_view, 12> STEMS = {
        "air", "street", "steps", "bell", "cups", "piano", "strings", "knocks", "static", "voice0", "voice1", "voice2",
    };
    static constexpr int PREVIEWS = 5;          // "sample0.wav" … "sample4.wav"
    static constexpr double HEART_DB = -6.0;    // the heartbeat player
    static constexpr double AUDITION_DB = -5.0; // recording previews
    static constexpr double CUE_DB = -15.0;     // each knock cue
    // The swell: a layer enters every LAYER_STEP_S, fades in over LAYER_FADE_S to
    // LAYER_PEAK, every layer rises in pitch from RISE_FROM_S to RISE_TO_S up to
    // PITCH_PEAK, detuned by LAYER_DETUNE per layer, and all fade out from FADE_FROM_S over
    // FADE_S to the floor FADE_FLOOR (−60 dB relative).
    static constexpr double LAYER_STEP_S = 1.7;
    static constexpr double LAYER_FADE_S = 2.0;
    static constexpr double LAYER_PEAK = 0.17;
    static constexpr double RISE_FROM_S = 5.0;
    static constexpr double RISE_TO_S = 26.0;
    static constexpr double PITCH_PEAK = 1.75;
    static constexpr double LAYER_DETUNE = 0.004;
    static constexpr double FADE_FROM_S = 25.0;
    static constexpr double FADE_S = 1.5;
    static constexpr double FADE_FLOOR = 0.001;
    // The knock file: a cycle of CUE_TICKS ticks of CUE_TICK_S seconds.
    static constexpr int CUE_TICKS = 8;
    static constexpr double CUE_TICK_S = 0.5;

    // Plays on the sound system's device, under its master bus; the players advance on its
    // `mixed` signal, after the device has mixed the frame. Should the sound system go
    // first, the players fall silent and nothing here touches its device again.
    explicit Audio(SoundSystem& sound);
    // Plays on `device`, which the caller keeps alive longer (null: no sound and no
    // streams); the node advances its players in its own process step.
    explicit Audio(AudioDevice* device);
    ~Audio() override;

    // Made at set-up, in STEMS order: every stem player repeats over its whole file.
    std::array<std::unique_ptr<AudioPlayer>, 12> layers;
    std::unique_ptr<AudioPlayer> heart;
    std::unique_ptr<AudioPlayer> audition;
    std::array<std::unique_ptr<AudioPlayer>, 3> cues;
    // What plays: empty, "preview", "align", "overload" or "heart" (the overload screen
    // adds "routing" and "route_single").
    std::string active;

    // Makes the players and asks the device for every stream (each file is decoded once,
    // by the device's cache, on the first screen that asks). Runs when the node enters the
    // tree; later calls do nothing.
    void set_up();
    bool is_set_up() const { return set_up_; }

    // Stops every player; `active` empties.
    void silence();
    // Recording `id` (0..4) once from its start on the audition player; other ids, or a
    // missing file, play nothing.
    void preview(int id);
    // The three knock cues in one mixing step: track i lags by ((BASE[i] + shifts[i]) mod 8)
    // ticks, so cue i starts (4 s − lag) into the repeating cycle.
    void alignment(const std::array<int, 3>& shifts);
    // The swell's mix at `t` seconds since it began; its pitch and gain changes reach the
    // mixer in one batch.
    void overload(double t);
    // Starts the repeating heartbeat unless it already plays.
    void heartbeat();
    // Pauses or resumes every player where it stands, all in one mixing step.
    void set_paused(bool value);

    // Where cue i starts in the knock cycle for the given shifts, in seconds.
    static double cue_start_s(int track, const std::array<int, 3>& shifts);
    // The swell's pitch scale and linear amplitude of layer `i` at `t`; the amplitude is 0
    // before the layer enters.
    static double layer_pitch(int i, double t);
    static double layer_amplitude(int i, double t);

    // Every player, layers first, then the heart, the audition player and the cues.
    std::array<AudioPlayer*, 17> players() const;
    // Moves every player by the frame's seconds (after the device's update).
    void advance(double dt);

    void notification(Notification what) override;
    void process(double dt) override;

private:
    AudioStream stream_of(std::string_view file) const;
    // The device while it lives (null once the sound system has gone).
    AudioDevice* device() const;

    AudioDevice* device_ = nullptr;
    Handle<SoundSystem> mixer_;
    bool mixed_ = false; // advanced by the sound system
    std::array<AudioStream, PREVIEWS> samples_;
    bool set_up_ = false;
};

} // namespace qm
