// Opening OpenAL Soft (a sound card, its null driver, or a loopback device we mix
// ourselves), the master bus as the listener gain, and WAV decoding by libsndfile into
// static buffers cached by path.
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_player.h"
#include "engine/core/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace qm {

namespace {

// Set by the first OpenAL call of the process: from then on OpenAL has chosen its
// drivers, and ALSOFT_DRIVERS is no longer read.
bool openal_started = false;
// Whether OpenAL's null driver is the one it chose: ALSOFT_DRIVERS as it was at that first
// call names it first (OpenAL takes the first driver of the list that starts, and the
// null driver always starts).
bool null_driver_chosen = false;
// The context made current last; OpenAL's current context is process-wide.
const void* current_context = nullptr;

// Silent and fallback loopback devices mix this format; nobody hears it.
constexpr int PUMPED_RATE_HZ = 22050;
// Both limits apply to the rate of a sound file and to the rate asked of a loopback device;
// anything outside is refused before OpenAL sees it.
constexpr int MIN_RATE_HZ = 1000;
constexpr int MAX_RATE_HZ = 192000;
constexpr int PUMPED_CHUNK_FRAMES = 512;
// At most this much is mixed by one update (a long hitch does not stall the next frame).
constexpr double MAX_UPDATE_S = 1.0;

// A `last` of '\0' accepts any ending. With "pcmC" and 'p', the ALSA node pcmC0D0p (playback)
// matches and pcmC0D0c (capture) does not. A folder that cannot be opened counts as having no
// match.
bool has_entry_starting(const std::filesystem::path& folder, std::string_view prefix, char last)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) {
        return false;
    }
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && (last == '\0' || name.back() == last)) {
            return true;
        }
    }
    return false;
}

// Takes the `error_code` overload, so a path that cannot be examined counts as absent instead of
// throwing.
bool path_exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Whether any backend OpenAL Soft tries first could find a device here.
bool sound_device_present()
{
    // A server named here counts as a device without being contacted: it may be on another
    // machine, with no local socket or sound card to find.
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) {
        return true;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path folder(runtime);
        if (path_exists(folder / "pulse" / "native") || path_exists(folder / "pipewire-0")) {
            return true;
        }
    }
    return has_entry_starting("/dev/snd", "pcmC", 'p') || path_exists("/dev/dsp");
}

// Returns the first entry of a comma-separated list without its surrounding blanks: " null , alsa"
// gives "null", while ",alsa" gives an empty view. The result points into `list`, so it must not
// outlive that text.
std::string_view first_driver(std::string_view list)
{
    std::string_view first = list.substr(0, list.find(','));
    const auto begin = first.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    first.remove_prefix(begin);
    return first.substr(0, first.find_last_not_of(" \t") + 1);
}

// Has to run before the first OpenAL call, since a later change to the environment has no effect
// on the drivers. Both ways of opening a device call it and then set `openal_started`, so the
// choice is made once and `null_driver_chosen` keeps describing it.
void choose_driver_before_first_call()
{
    if (openal_started) {
        return;
    }
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if ((!drivers || !*drivers) && !sound_device_present()) {
        // The last argument makes setenv overwrite: the variable may exist but be empty, which the
        // test above treats as unset.
        setenv("ALSOFT_DRIVERS", "null", 1);
        drivers = "null";
    }
    null_driver_chosen = drivers && first_driver(drivers) == "null";
}

// This and the next two look up entry points of the loopback extension by name. Each gives null
// where OpenAL lacks it, which `make_loopback` checks before using any of them.
LPALCLOOPBACKOPENDEVICESOFT loopback_open()
{
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCISRENDERFORMATSUPPORTEDSOFT loopback_format_supported()
{
    return reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
}

LPALCRENDERSAMPLESSOFT loopback_render()
{
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// The loop region is part of the key because loop points belong to an OpenAL buffer, so two
// regions of one file need two buffers. Region 0 to 100 of "a.wav" gives "a.wav", a newline, then
// "0:100".
std::string stream_key(const std::filesystem::path& path, std::int64_t begin, std::int64_t end)
{
    return path.string() + '\n' + std::to_string(begin) + ':' + std::to_string(end);
}

// `samples` is interleaved and `frames` counts one sample per channel: 100 stereo frames are 200
// shorts.
struct Decoded {
    int sample_rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::vector<short> samples;
};

// Reads the whole file; false with a reason when it is not a usable 16-bit PCM WAV.
bool decode(const std::filesystem::path& path, Decoded& out, std::string& reason)
{
    if (!path_exists(path)) {
        reason = "no such file";
        return false;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        reason = sf_strerror(nullptr);
        return false;
    }
    // libsndfile packs container and sample encoding into one number, so they are masked apart and
    // tested separately. WAVEX is the extensible WAV header, which can hold the same 16-bit PCM.
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    bool ok = false;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX) {
        reason = "not a WAV file";
    } else if (subtype != SF_FORMAT_PCM_16) {
        reason = "not 16-bit PCM";
    } else if (info.channels != 1 && info.channels != 2) {
        reason = std::to_string(info.channels) + " channels (mono or stereo only)";
    } else if (info.samplerate < MIN_RATE_HZ || info.samplerate > MAX_RATE_HZ) {
        reason = "sample rate " + std::to_string(info.samplerate) + " Hz out of range";
    } else if (info.frames <= 0) {
        reason = "no sample frames";
    } else if (info.frames > (std::int64_t{1} << 29)) { // the stereo buffer must fit in 2 GiB
        reason = "too long";
    } else {
        out.sample_rate = info.samplerate;
        out.channels = info.channels;
        out.frames = info.frames;
        out.samples.assign(static_cast<std::size_t>(info.frames * info.channels), 0);
        // Counts in frames, not single shorts, so the result compares directly with `info.frames`.
        // A short read fails the whole file rather than leaving zeroed samples at its end.
        const sf_count_t read = sf_readf_short(file, out.samples.data(), info.frames);
        if (read != info.frames) {
            reason = "truncated: " + std::to_string(read) + " of " + std::to_string(info.frames) + " frames";
        } else {
            ok = true;
        }
    }
    sf_close(file);
    return ok;
}

} // namespace

// Each failure leads to `open_fallback`, so the caller gets an object in every case and can tell
// from `kind()` what it is.
std::unique_ptr<AudioDevice> AudioDevice::open(const Options& options)
{
    if (options.silent) {
        return open_fallback(true);
    }
    choose_driver_before_first_call();
    openal_started = true;
    ALCdevice* device = alcOpenDevice(options.device_name.empty() ? nullptr : options.device_name.c_str());
    if (!device) {
        Log::warning("audio: no sound device could be opened; sound is silent");
        return open_fallback(true);
    }
    std::unique_ptr<AudioDevice> result(new AudioDevice());
    result->device_ = device;
    result->kind_ = Kind::Output;
    result->null_driver_ = null_driver_chosen;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) {
        result->name_ = name;
    }
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    result->sample_rate_ = rate;
    result->channels_ = 2;
    const ALCint attributes[] = {ALC_MONO_SOURCES,
                                 MONO_SOURCES,
                                 ALC_STEREO_SOURCES,
                                 STEREO_SOURCES,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 AUXILIARY_SENDS,
                                 0};
    // On failure `result` still owns the opened device. Its destructor finds no context and only
    // closes the device, so it leaves the fallback's context current even though that one was made
    // before `result` goes away.
    if (!result->create_context(attributes)) {
        Log::warning("audio: the sound device '" + result->name_ + "' gave no context; sound is silent");
        return open_fallback(true);
    }
    return result;
}

std::unique_ptr<AudioDevice> AudioDevice::open_loopback(int sample_rate)
{
    auto device = make_loopback(sample_rate, false);
    if (!device) {
        device.reset(new AudioDevice());
    }
    return device;
}

// The last resort is a default-built object: Kind::None, no context and no channels. Every OpenAL
// step in this class checks for a context or a device first, so it can be used like any other.
std::unique_ptr<AudioDevice> AudioDevice::open_fallback(bool pumped)
{
    auto device = make_loopback(PUMPED_RATE_HZ, pumped);
    if (!device) {
        Log::warning("audio: no loopback device either; players run on the game clock only");
        device.reset(new AudioDevice());
    }
    return device;
}

std::unique_ptr<AudioDevice> AudioDevice::make_loopback(int sample_rate, bool pumped)
{
    choose_driver_before_first_call();
    openal_started = true;
    if (sample_rate < MIN_RATE_HZ || sample_rate > MAX_RATE_HZ) {
        return nullptr;
    }
    const auto open_device = loopback_open();
    // All three entry points are required here, which is why `update` and `render` can call the
    // render function without a null check: they mix only devices made by this function.
    if (!open_device || !loopback_render() || !loopback_format_supported()) {
        return nullptr;
    }
    ALCdevice* device = open_device(nullptr);
    if (!device) {
        return nullptr;
    }
    const ALCint layout = ALC_STEREO_SOFT;
    // Asked before any context is made. No AudioDevice owns the raw handle yet, so it must be
    // closed by hand on this path; after the next lines the destructor does it.
    if (!loopback_format_supported()(device, sample_rate, layout, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> result(new AudioDevice());
    result->device_ = device;
    result->kind_ = Kind::Loopback;
    result->name_ = "loopback";
    result->sample_rate_ = sample_rate;
    result->channels_ = 2;
    result->pumped_ = pumped;
    // The list holds name and value pairs and ends with 0. HRTF and the output limiter are off so
    // that neither alters the mixed samples.
    const ALCint attributes[] = {
        ALC_FREQUENCY,
        sample_rate,
        ALC_FORMAT_CHANNELS_SOFT,
        layout,
        ALC_FORMAT_TYPE_SOFT,
        ALC_FLOAT_SOFT,
        ALC_HRTF_SOFT,
        ALC_FALSE,
        ALC_OUTPUT_LIMITER_SOFT,
        ALC_FALSE,
        ALC_MONO_SOURCES,
        MONO_SOURCES,
        ALC_STEREO_SOURCES,
        STEREO_SOURCES,
        ALC_MAX_AUXILIARY_SENDS,
        AUXILIARY_SENDS,
        0,
    };
    if (!result->create_context(attributes)) {
        return nullptr;
    }
    return result;
}

// The context must be current before the bus gain is set and the extension is queried, as both act
// on the current context. Without deferred updates the two pointers stay null, and a Batch then
// only counts its depth.
bool AudioDevice::create_context(const int* attributes)
{
    ALCcontext* context = alcCreateContext(static_cast<ALCdevice*>(device_), attributes);
    if (!context) {
        return false;
    }
    context_ = context;
    make_current();
    apply_bus();
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        defer_updates_ = alGetProcAddress("alDeferUpdatesSOFT");
        process_updates_ = alGetProcAddress("alProcessUpdatesSOFT");
    }
    return true;
}

// The depth goes up even without a context, so `in_batch` holds there too. With two nested batches
// it runs 0, 1, 2, 1, 0: updates are deferred on the first step up and processed on the last step
// down.
AudioDevice::Batch::Batch(AudioDevice* device) : device_(device)
{
    if (!device_) {
        return;
    }
    if (device_->batch_depth_++ == 0 && device_->context_ && device_->defer_updates_) {
        device_->make_current();
        reinterpret_cast<LPALDEFERUPDATESSOFT>(device_->defer_updates_)();
    }
}

AudioDevice::Batch::~Batch()
{
    if (!device_) {
        return;
    }
    if (--device_->batch_depth_ == 0 && device_->context_ && device_->process_updates_) {
        device_->make_current();
        reinterpret_cast<LPALPROCESSUPDATESSOFT>(device_->process_updates_)();
    }
}

AudioDevice::~AudioDevice()
{
    // Players outliving the device fall back to the game clock.
    const std::vector<AudioPlayer*> players = players_;
    // Walks a copy, so a player that takes itself off `players_` meanwhile cannot upset the loop.
    // Players are told first, while the context and its buffers still exist.
    for (AudioPlayer* player : players) {
        player->detach_device();
    }
    players_.clear();
    if (context_) {
        make_current();
        for (auto& [key, data] : streams_) {
            // One Data can sit under two keys, as asked and as clamped. Zeroing `buffer` keeps the
            // second visit from deleting it again, and clearing `device` matters because streams
            // held elsewhere share this Data.
            if (data->buffer != 0) {
                ALuint buffer = data->buffer;
                alDeleteBuffers(1, &buffer);
                data->buffer = 0;
            }
            data->device = nullptr;
        }
        // A context must not be current when it is destroyed. Resetting `current_context` as well
        // makes the next `make_current` of another device really switch.
        alcMakeContextCurrent(nullptr);
        current_context = nullptr;
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    } else {
        for (auto& [key, data] : streams_) {
            data->device = nullptr;
        }
    }
    if (device_) {
        alcCloseDevice(static_cast<ALCdevice*>(device_));
    }
}

bool AudioDevice::is_audible() const { return kind_ == Kind::Output && !null_driver_; }

void AudioDevice::keep_clock(bool on)
{
    clock_kept_ = on;
    if (!on)
        return;
    for (AudioPlayer* player : players_)
        player->set_follow_clock(true);
}

// Skips the OpenAL call when this context is already current. That holds only while
// `current_context` matches OpenAL's own state, so code that switches contexts must update both.
void AudioDevice::make_current() const
{
    if (context_ && current_context != context_) {
        alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
        current_context = context_;
    }
}

void AudioDevice::apply_bus()
{
    if (!context_) {
        return;
    }
    make_current();
    alListenerf(AL_GAIN, static_cast<float>(bus_.gain()));
}

void AudioDevice::attach(AudioPlayer* player) { players_.push_back(player); }

void AudioDevice::detach(AudioPlayer* player) { std::erase(players_, player); }

AudioStream AudioDevice::stream(const std::filesystem::path& path) { return stream(path, AudioStream::LoopRegion{}); }

AudioStream AudioDevice::stream(const std::filesystem::path& path, AudioStream::LoopRegion loop)
{
    const std::string path_key = path.string();
    // A failure is remembered for the path, not the region: once a file fails, every region of it
    // gives an empty stream for the life of this device, without reading the file again.
    if (failed_paths_.contains(path_key)) {
        return {};
    }
    // A region asked for by the caller is looked up as given and as clamped.
    const std::string asked_key = stream_key(path, loop.begin, loop.end);
    if (auto found = streams_.find(asked_key); found != streams_.end()) {
        return AudioStream(found->second);
    }
    Decoded decoded;
    std::string reason;
    if (!decode(path, decoded, reason)) {
        failed_paths_[path_key] = true;
        Log::error("audio: cannot play sound file '" + path_key + "': " + reason);
        return {};
    }
    // For a file of 1000 frames, a region of 200 to 5000 becomes 200 to 1000, and -5 to 600
    // becomes 0 to 600. 900 to 300 is empty once clamped, so it becomes the whole file, 0 to 1000.
    std::int64_t end = loop.end <= 0 || loop.end > decoded.frames ? decoded.frames : loop.end;
    std::int64_t begin = std::clamp<std::int64_t>(loop.begin, 0, decoded.frames);
    if (begin >= end) {
        begin = 0;
        end = decoded.frames;
    }
    const std::string key = stream_key(path, begin, end);
    // Different requests can clamp to one region. The new spelling is stored as a second key to
    // the same Data, so no second buffer is made and the next such request skips decoding.
    if (auto found = streams_.find(key); found != streams_.end()) {
        streams_[asked_key] = found->second;
        return AudioStream(found->second);
    }

    auto data = std::make_shared<AudioStream::Data>();
    data->path = path;
    data->sample_rate = decoded.sample_rate;
    // This is the file's own channel count; the OpenAL buffer below is stereo either way.
    data->channels = decoded.channels;
    data->frames = decoded.frames;
    data->loop_begin = begin;
    data->loop_end = end;
    data->device = this;
    // Without a context the stream gets no buffer but still carries its rate, length and loop
    // region.
    if (context_) {
        make_current();
        // Clears any error left by earlier calls, so the check after the upload reports only what
        // happened in between.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // Mono files go in as two equal channels: played on direct channels they reach
        // both speakers at the file's own level, where OpenAL would pan a mono source
        // about 4.5 dB quieter.
        std::vector<short> stereo;
        if (decoded.channels == 1) {
            stereo.resize(decoded.samples.size() * 2);
            for (std::size_t i = 0; i < decoded.samples.size(); ++i) {
                stereo[2 * i] = stereo[2 * i + 1] = decoded.samples[i];
            }
        }
        const std::vector<short>& samples = decoded.channels == 1 ? stereo : decoded.samples;
        alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(short)),
                     decoded.sample_rate);
        // Loop points are in sample frames, so widening mono to stereo does not change them. A
        // region covering the whole file needs none, as OpenAL loops the full buffer by default.
        if (begin != 0 || end != decoded.frames) {
            const ALint points[2] = {static_cast<ALint>(begin), static_cast<ALint>(end)};
            alBufferiv(buffer, AL_LOOP_POINTS_SOFT, points);
        }
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            Log::error("audio: cannot load sound file '" + path_key + "' into the sound device");
            failed_paths_[path_key] = true;
            return {};
        }
        data->buffer = buffer;
    }
    streams_[key] = data;
    // Counted apart from `streams_`, whose size would count a sound once per key.
    ++distinct_streams_;
    if (asked_key != key) {
        streams_[asked_key] = data;
    }
    return AudioStream(data);
}

void AudioDevice::update(double dt)
{
    // Written as a negation so that a NaN `dt` is turned away along with zero and negative ones.
    if (!pumped_ || !context_ || !(dt > 0.0)) {
        return;
    }
    // The fraction of a frame is carried over, so no time is lost to rounding. At 22050 Hz a `dt`
    // of 1/60 s is 367.5 frames: 367 are mixed now and the 0.5 left makes the next update mix 368.
    pending_frames_ += std::min(dt, MAX_UPDATE_S) * sample_rate_;
    const auto frames = static_cast<int>(std::floor(pending_frames_));
    pending_frames_ -= frames;
    scratch_.resize(static_cast<std::size_t>(PUMPED_CHUNK_FRAMES * channels_));
    const auto render_samples = loopback_render();
    // The samples are thrown away, each chunk overwriting the last; mixing them is what moves the
    // sources forward. 2205 frames take four chunks of 512 and one of 157.
    for (int done = 0; done < frames; done += PUMPED_CHUNK_FRAMES) {
        render_samples(static_cast<ALCdevice*>(device_), scratch_.data(), std::min(PUMPED_CHUNK_FRAMES, frames - done));
    }
}

// A null `out` is accepted only for zero frames. The offset into `out` is in floats, hence the
// factor `channels_`: 100 stereo frames go as 64 at offset 0 and 36 at offset 128.
bool AudioDevice::render(float* out, int frames)
{
    if (kind_ != Kind::Loopback || !context_ || frames < 0 || (!out && frames > 0)) {
        return false;
    }
    const auto render_samples = loopback_render();
    for (int done = 0; done < frames; done += RENDER_CHUNK_FRAMES) {
        render_samples(static_cast<ALCdevice*>(device_), out + static_cast<std::ptrdiff_t>(done) * channels_,
                       std::min(RENDER_CHUNK_FRAMES, frames - done));
    }
    return true;
}

} // namespace qm
