// One OpenAL source with the player's own clock for positions that follow the game time.
#include "engine/audio/audio_player.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/decibels.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {

namespace {
// Drives one OpenAL source and, beside it, a position in seconds counted from game time. play runs
// prepare, which stops the old sound, fixes the starting offset and binds the buffer, and then
// starts the source if one is ready. uses_clock decides who counts: position and advance work on
// clock_position_ when it is true, and on the source's offset and state when it is false.
// set_follow_clock carries the position across when that answer changes during a sound. advance
// leads to end and its callback, while stop clears the run silently.
constexpr float SOURCE_MAX_GAIN = 16.0f; // the mixer's ceiling, +24 dB
}

AudioPlayer::AudioPlayer(AudioDevice* device) : device_(device)
{
    if (!device_) {
        return;
    }
    // Registered before the early returns below, because the destructor detaches whenever device_
    // is set, even when no source was created.
    device_->attach(this);
    follow_clock_ = device_->follows_clock();
    if (!device_->has_context()) {
        return;
    }
    device_->make_current();
    // Clears an error left by earlier calls, so the check after alGenSources sees only its own
    // result.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return;
    }
    source_ = source;
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    // OpenAL's limit starts at 1.0 and would flatten volumes above 0 dB; the 24 dB maximum is a
    // gain of about 15.85, just under 16.
    alSourcef(source_, AL_MAX_GAIN, SOURCE_MAX_GAIN);
}

AudioPlayer::~AudioPlayer()
{
    if (device_) {
        if (source_ != 0) {
            device_->make_current();
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            ALuint source = source_;
            alDeleteSources(1, &source);
        }
        device_->detach(this);
    }
}

// Afterwards source_ is 0 and device_ is null, so uses_clock holds and the destructor skips its
// cleanup; a sound playing at 3.2 s goes on from 3.2 at the next advance.
void AudioPlayer::detach_device()
{
    if (source_ != 0) {
        device_->make_current();
        if (active_ && !paused_ && !uses_clock()) {
            // Keep the position the source had reached, now counted by the clock.
            clock_position_ = al_position();
        }
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        ALuint source = source_;
        alDeleteSources(1, &source);
        source_ = 0;
    }
    buffer_bound_ = false;
    device_ = nullptr;
    follow_clock_ = true;
}

bool AudioPlayer::uses_clock() const
{
    return follow_clock_ || source_ == 0 || stream_.data_ == nullptr || stream_.data_->buffer == 0;
}

bool AudioPlayer::follows_clock() const { return uses_clock(); }

void AudioPlayer::set_follow_clock(bool follow)
{
    if (follow == follow_clock_) {
        return;
    }
    // Must run before follow_clock_ changes, since uses_clock still has to answer for the old mode
    // here.
    if (active_ && !uses_clock()) {
        clock_position_ = al_position();
    }
    follow_clock_ = follow;
    if (active_ && !end_pending_ && !uses_clock()) {
        // From now on OpenAL counts: it starts where the clock had got to.
        device_->make_current();
        const auto last = static_cast<double>(stream_.frame_count() - 1);
        // OpenAL rejects an offset past the buffer, hence the limit: 2.0 s at 44100 Hz in an
        // 88200-frame stream gives 88200, lowered to 88199.
        const double frame = std::min(std::floor(clock_position_ * stream_.sample_rate()), last);
        alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    }
}

void AudioPlayer::set_stream(AudioStream stream)
{
    // A playing or paused source refuses a new buffer, so the stop has to precede the unbinding
    // below.
    stop();
    if (stream.is_valid() && device_ && stream.data_->device != device_) {
        // A stream decoded for another device: take this device's own copy.
        stream = device_->stream(stream.path(), {stream.loop_begin(), stream.loop_end()});
    }
    stream_ = std::move(stream);
    if (source_ != 0) {
        device_->make_current();
        alSourcei(source_, AL_BUFFER, 0);
    }
    buffer_bound_ = false;
}

void AudioPlayer::clear_stream() { set_stream(AudioStream()); }

void AudioPlayer::bind_stream()
{
    if (buffer_bound_ || source_ == 0 || !stream_.data_ || stream_.data_->buffer == 0) {
        return;
    }
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(stream_.data_->buffer));
    buffer_bound_ = true;
}

double AudioPlayer::wrap(double position) const
{
    const double begin = stream_.loop_begin_seconds();
    const double end = stream_.loop_end_seconds();
    if (position < end || end <= begin) {
        return position;
    }
    // With a region from 1 s to 4 s, 9.5 becomes 1 + fmod(8.5, 3) = 3.5 and 4 becomes 1; an empty
    // region has already returned, as fmod by 0 is NaN.
    return begin + std::fmod(position - begin, end - begin);
}

// The result says only whether a source is ready to start. It is also false for a valid stream
// without a bound buffer, though active_ is then set and advance moves the position.
bool AudioPlayer::prepare(double from_s)
{
    stop();
    if (!stream_.is_valid()) {
        return false;
    }
    if (!(from_s > 0.0)) {
        from_s = 0.0; // negative and NaN offsets start at the beginning
    }
    if (looping_) {
        from_s = wrap(from_s);
    } else if (from_s >= length()) {
        clock_position_ = length();
        active_ = true;
        end_pending_ = true;
        return false;
    }
    clock_position_ = from_s;
    active_ = true;
    if (source_ != 0) {
        device_->make_current();
        bind_stream();
        if (buffer_bound_) {
            const auto last = static_cast<double>(stream_.frame_count() - 1);
            const double frame = std::min(std::floor(from_s * stream_.sample_rate()), last);
            alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
        }
    }
    return buffer_bound_;
}

void AudioPlayer::start_source()
{
    device_->make_current();
    alSourcePlay(source_);
}

void AudioPlayer::play(double from_s)
{
    if (prepare(from_s)) {
        start_source();
    }
}

void AudioPlayer::play_together(std::span<AudioPlayer* const> players, std::span<const double> from_s)
{
    std::vector<ALuint> sources;
    AudioDevice* shared = nullptr;
    bool one_device = true;
    std::vector<AudioPlayer*> ready;
    for (std::size_t i = 0; i < players.size(); ++i) {
        AudioPlayer* player = players[i];
        if (!player) {
            continue;
        }
        const double from = i < from_s.size() ? from_s[i] : 0.0;
        if (player->prepare(from)) {
            ready.push_back(player);
            sources.push_back(player->source_);
            if (shared && shared != player->device_) {
                one_device = false;
            }
            shared = player->device_;
        }
    }
    if (ready.empty()) {
        return;
    }
    // One alSourcePlayv call works in one context, so sources on different devices are started one
    // after another.
    if (one_device) {
        shared->make_current();
        alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
        return;
    }
    for (AudioPlayer* player : ready) {
        player->start_source();
    }
}

void AudioPlayer::stop_source()
{
    if (source_ != 0) {
        device_->make_current();
        alSourceStop(source_);
        alSourceRewind(source_);
    }
}

// Looping, pitch, volume and the bound buffer survive; only the state of the current run is
// cleared, ended_ included, so position reads 0.
void AudioPlayer::stop()
{
    stop_source();
    active_ = false;
    paused_ = false;
    finished_ = false;
    ended_ = false;
    end_pending_ = false;
    clock_position_ = 0.0;
}

void AudioPlayer::set_paused(bool paused)
{
    AudioPlayer* self[] = {this};
    set_paused_together(self, paused);
}

void AudioPlayer::set_paused_together(std::span<AudioPlayer* const> players, bool paused)
{
    std::vector<ALuint> sources;
    std::vector<AudioPlayer*> moving;
    AudioDevice* shared = nullptr;
    bool one_device = true;
    for (AudioPlayer* player : players) {
        if (!player || player->paused_ == paused) {
            continue;
        }
        // Set even when no source can move: for a clock-driven player this flag alone holds the
        // position, because advance returns on it.
        player->paused_ = paused;
        if (!player->active_ || player->end_pending_ || player->source_ == 0 || !player->buffer_bound_) {
            continue;
        }
        // Only a source in the state the change leaves moves (one that stopped by itself
        // is noticed by the next advance).
        player->device_->make_current();
        ALint state = AL_STOPPED;
        alGetSourcei(player->source_, AL_SOURCE_STATE, &state);
        // Playing a stopped source would restart it from the beginning, so a resume accepts only a
        // paused one.
        if (state != (paused ? AL_PLAYING : AL_PAUSED)) {
            continue;
        }
        moving.push_back(player);
        sources.push_back(player->source_);
        if (shared && shared != player->device_) {
            one_device = false;
        }
        shared = player->device_;
    }
    if (moving.empty()) {
        return;
    }
    if (one_device) {
        shared->make_current();
        if (paused) {
            alSourcePausev(static_cast<ALsizei>(sources.size()), sources.data());
        } else {
            alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
        }
        return;
    }
    for (AudioPlayer* player : moving) {
        player->device_->make_current();
        if (paused) {
            alSourcePause(player->source_);
        } else {
            alSourcePlay(player->source_);
        }
    }
}

void AudioPlayer::set_looping(bool looping)
{
    looping_ = looping;
    if (source_ != 0) {
        device_->make_current();
        alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
}

void AudioPlayer::set_pitch_scale(double pitch)
{
    // std::clamp lets NaN through, so it is replaced first; 0 becomes 0.01 and 20 becomes 16.
    pitch_ = std::isnan(pitch) ? 1.0 : std::clamp(pitch, MIN_PITCH, MAX_PITCH);
    if (source_ != 0) {
        device_->make_current();
        alSourcef(source_, AL_PITCH, static_cast<float>(pitch_));
    }
}

void AudioPlayer::set_volume_db(double db)
{
    volume_db_ = std::isnan(db) ? -INFINITY : std::min(db, Decibels::MAX_DB);
    if (source_ != 0) {
        device_->make_current();
        alSourcef(source_, AL_GAIN, static_cast<float>(Decibels::to_gain(volume_db_)));
    }
}

double AudioPlayer::al_position() const
{
    device_->make_current();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL) {
        // A stopped source reports offset 0, so a sound that ran out reads as its full length
        // until advance calls end.
        return active_ ? length() : 0.0;
    }
    ALint frame = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &frame);
    return static_cast<double>(frame) / stream_.sample_rate();
}

double AudioPlayer::position() const
{
    if (!active_) {
        return ended_ ? length() : 0.0;
    }
    if (uses_clock() || end_pending_) {
        return clock_position_;
    }
    return al_position();
}

void AudioPlayer::end()
{
    stop_source();
    active_ = false;
    paused_ = false;
    end_pending_ = false;
    ended_ = true;
    finished_ = true;
    clock_position_ = length();
    // The callback may play again, or free this player: nothing is touched after it.
    if (on_finished) {
        // The copy keeps the function alive while it runs, even if it replaces on_finished or
        // destroys the player.
        auto callback = on_finished;
        callback();
    }
}

void AudioPlayer::advance(double dt)
{
    if (!active_) {
        return;
    }
    // Checked ahead of the pause, so a sound played from beyond its end finishes even when paused.
    if (end_pending_) {
        end();
        return;
    }
    if (paused_) {
        return;
    }
    if (!uses_clock()) {
        device_->make_current();
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            end();
        }
        return;
    }
    // Negated so that NaN is dropped along with zero and negative steps.
    if (!(dt > 0.0)) {
        return;
    }
    // At pitch 2 a step of 0.016 s moves the position by 0.032 s; looping wraps before the end
    // test, so it never ends here.
    const double moved = clock_position_ + pitch_ * dt;
    if (looping_) {
        clock_position_ = wrap(moved);
        return;
    }
    if (moved >= length()) {
        end();
        return;
    }
    clock_position_ = moved;
}

} // namespace qm
