// One voice: plays an AudioStream from an offset, pauses and resumes in place, loops over
// the stream's loop region, with a pitch scale and a volume in dB, and reports its end.
// Several players may share one stream, each with its own looping, pitch and volume.
//
// Positions either follow the game clock (the default on devices nobody hears: the
// position advances by pitch × dt given to `advance`, wraps on loop, holds while paused
// and ends at the stream's end) or are read from OpenAL. Either way the owner calls
// `advance(dt)` once per frame, after AudioDevice::update; that is where the end of a
// sound is noticed and `on_finished` runs. A player without a stream (a missing file)
// is silent and never playing; nothing it does fails.
#pragma once

#include "engine/audio/audio_stream.h"

#include <functional>
#include <span>

namespace qm {

class AudioDevice;

class AudioPlayer {
public:
    // Pitch scales are clamped into this range (OpenAL takes no 0 and no negative pitch).
    static constexpr double MIN_PITCH = 0.01;
    static constexpr double MAX_PITCH = 16.0;

    // `device` may be null: the player then runs on the game clock alone, silently.
    explicit AudioPlayer(AudioDevice* device);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Replaces the stream; stops what was playing (without `on_finished`).
    void set_stream(AudioStream stream);
    // Stops and drops the stream: the player holds no sound afterwards.
    void clear_stream();
    const AudioStream& stream() const { return stream_; }
    bool has_stream() const { return stream_.is_valid(); }

    // Plays from `from_s` seconds (clamped at 0; beyond the end a looping player wraps
    // into its loop region and another one ends on the next `advance`). Clears the pause.
    void play(double from_s = 0.0);
    // Stops and rewinds to 0; clears the pause; `on_finished` is not called.
    void stop();
    // Pausing holds the position; resuming continues from it.
    void set_paused(bool paused);
    bool is_paused() const { return paused_; }
    // Started, not yet ended or stopped, and not paused.
    bool is_playing() const { return active_ && !paused_; }

    void set_looping(bool looping);
    bool is_looping() const { return looping_; }
    void set_pitch_scale(double pitch);
    double pitch_scale() const { return pitch_; }
    // Volume in dB (0 = the stream as recorded). −∞ is silence; never NaN.
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }

    // Seconds into the stream: 0 when stopped, the stream's length after it ended.
    double position() const;
    // The stream's length in seconds (0 without a stream).
    double length() const { return stream_.length(); }

    void set_follow_clock(bool follow);
    bool follows_clock() const;

    // Once per frame with the game clock's seconds: moves a clock-following position,
    // notices the end of the sound and then calls `on_finished` (once per natural end).
    void advance(double dt);
    // True after the sound ended by itself, until the next play or stop.
    bool has_finished() const { return finished_; }
    std::function<void()> on_finished;

    // Starts several players in the same mixing step (one alSourcePlayv when they share
    // a device), each from its own offset in seconds; `from_s` is as long as `players`
    // (a missing offset is 0). Null entries are skipped.
    static void play_together(std::span<AudioPlayer* const> players, std::span<const double> from_s);
    // Pauses or resumes several players in the same mixing step (one alSourcePausev or
    // alSourcePlayv when they share a device), each where it stands, so players that ran
    // in step stay in step. Players already in that state, and null entries, are skipped.
    static void set_paused_together(std::span<AudioPlayer* const> players, bool paused);

private:
    friend class AudioDevice;

    bool uses_clock() const;
    bool prepare(double from_s); // everything play() does except starting the source
    void start_source();
    void stop_source();
    void end();
    void detach_device(); // the device is closing
    void bind_stream();   // attach the stream's buffer to the source
    double wrap(double position) const;
    double al_position() const;

    AudioDevice* device_ = nullptr;
    unsigned source_ = 0;
    AudioStream stream_;
    bool buffer_bound_ = false;
    bool active_ = false;
    bool paused_ = false;
    bool finished_ = false;
    bool ended_ = false;       // position reads the length
    bool end_pending_ = false; // played from beyond the end: ends on the next advance
    bool looping_ = false;
    bool follow_clock_ = true;
    double pitch_ = 1.0;
    double volume_db_ = 0.0;
    double clock_position_ = 0.0;
};

} // namespace qm
