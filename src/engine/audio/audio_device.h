// The sound output: OpenAL Soft on the machine's default device, or, where there is no
// sound card, a silent device that still runs every player. Owns the master Bus and the
// cache of decoded sounds (by path). Players and streams may outlive it: when it closes
// they fall silent but keep working on the game clock.
//
// Per frame the owner (the App's frame loop) calls `update(dt)` once, with the frame's
// game-clock seconds; every AudioPlayer's owner calls `advance(dt)` on it after that.
// Changes to many players that must be heard together go inside one `Batch`.
#pragma once

#include "engine/audio/audio_stream.h"
#include "engine/audio/bus.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qm {

class AudioPlayer;

class AudioDevice {
public:
    enum class Kind {
        Output,   // a device opened through the system: a sound card, or OpenAL's null driver
        Loopback, // mixed by us: by `render` in tests, or by `update` when silent
        None,     // no OpenAL at all: players run on the game clock only
    };

    struct Options {
        // Silent mode (--headless): no system device is touched; a loopback device mixed
        // by `update` stands in, so positions and the end of sounds still work.
        bool silent = false;
        // Device to open; empty: the default device.
        std::string device_name;
    };

    // Opens the output. Before the first OpenAL call of the process, when no sound device
    // can be found (no ALSA card, no PulseAudio or PipeWire socket, no OSS device) and
    // ALSOFT_DRIVERS is unset, it selects OpenAL's null driver. When the open still fails,
    // it falls back in the same process to a loopback device mixed by `update`, and
    // logs one warning. Never returns null.
    static std::unique_ptr<AudioDevice> open(const Options& options);
    static std::unique_ptr<AudioDevice> open() { return open(Options{}); }

    // A loopback device for tests: nothing is mixed until `render` asks for frames, and
    // what it renders is the same on every run. Stereo float samples. A rate OpenAL
    // cannot mix gives a device of Kind::None.
    static std::unique_ptr<AudioDevice> open_loopback(int sample_rate = 48000);

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Kind kind() const { return kind_; }
    // The device's name as OpenAL gives it, or "loopback", or "none".
    const std::string& name() const { return name_; }
    // True only when sound can reach a speaker (not the null driver, loopback or none).
    bool is_audible() const;
    // Whether new players follow the game clock (positions advance by pitch × dt): true
    // unless the device is audible, so waiting for a sound's end is deterministic.
    bool follows_clock() const { return clock_kept_ || !is_audible(); }
    // Runs that step the game clock faster or slower than real time (the unattended walks)
    // keep every player of the device on the game clock, audible or not: the players it
    // has now switch over where they stand, and new ones start on it. Off again, players
    // made later follow the device as before (the ones it switched stay on the clock).
    void keep_clock(bool on);
    bool keeps_clock() const { return clock_kept_; }
    int sample_rate() const { return sample_rate_; }
    // Output channels: 2 (mono files play at full level on both), 0 without OpenAL.
    int channels() const { return channels_; }

    Bus& bus() { return bus_; }
    const Bus& bus() const { return bus_; }

    // Holds back what the device's players are told while it lives (gain, pitch, play,
    // pause, stop) and hands it all to the mixer when it ends, so the changes take effect
    // in one mixing step (OpenAL Soft's deferred updates). Batches nest: the outermost one
    // sends. A null device, or one without OpenAL, makes an empty batch. Positions read
    // from OpenAL inside a batch may not show its changes yet.
    class Batch {
    public:
        explicit Batch(AudioDevice* device);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        AudioDevice* device_;
    };
    // True while a batch is open on this device.
    bool in_batch() const { return batch_depth_ > 0; }

    // The sound in `path`, decoded on this first request and cached by path; later calls
    // return the same stream. A missing or broken file gives an empty stream and one
    // error line naming the file (once per path). `loop` selects another loop region of
    // the same file, with a buffer of its own (cached too); out-of-range regions clamp.
    // Decoding a long file takes a while (about 13 ms for 30 s of 44.1 kHz stereo):
    // a screen may ask for its sounds when it opens rather than on the first play.
    AudioStream stream(const std::filesystem::path& path);
    AudioStream stream(const std::filesystem::path& path, AudioStream::LoopRegion loop);
    // Number of distinct decoded sounds and loop regions in the cache.
    std::size_t cached_streams() const { return distinct_streams_; }

    // Once per frame: a silent or fallback loopback device mixes `dt` seconds, so sources
    // advance as they would on a sound card. Other devices ignore it.
    void update(double dt);

    // Loopback devices only: mixes `frames` frames into `out` (interleaved floats,
    // frames × channels values). Mixing goes in chunks of RENDER_CHUNK_FRAMES frames;
    // OpenAL ramps a source's start and every gain change over one chunk.
    static constexpr int RENDER_CHUNK_FRAMES = 64;
    bool render(float* out, int frames);

    // What a context is asked for: the game plays at most twenty sources at once (the
    // sound system's three and a late-chapter screen's seventeen), so 32 (24 meant for mono
    // and 8 for stereo files; either kind plays on any of them), and no auxiliary sends (it
    // uses no effects). Newer OpenAL Soft sets aside mixing room by these counts; 1.19
    // still makes room for 256 voices, less their sends.
    static constexpr int MONO_SOURCES = 24, STEREO_SOURCES = 8, AUXILIARY_SENDS = 0;

private:
    friend class AudioPlayer;
    friend class Bus;

    AudioDevice() : bus_(*this) {}
    bool create_context(const int* attributes);
    void make_current() const;
    bool has_context() const { return context_ != nullptr; }
    void apply_bus();
    void attach(AudioPlayer* player);
    void detach(AudioPlayer* player);
    static std::unique_ptr<AudioDevice> open_fallback(bool pumped);
    static std::unique_ptr<AudioDevice> make_loopback(int sample_rate, bool pumped);

    Kind kind_ = Kind::None;
    std::string name_ = "none";
    int sample_rate_ = 0;
    int channels_ = 0;
    bool pumped_ = false; // loopback mixed by update()
    int batch_depth_ = 0;
    void* defer_updates_ = nullptr;   // alDeferUpdatesSOFT, when the context offers it
    void* process_updates_ = nullptr; // alProcessUpdatesSOFT
    bool null_driver_ = false;
    bool clock_kept_ = false;
    std::size_t distinct_streams_ = 0;
    double pending_frames_ = 0.0;
    std::vector<float> scratch_;
    void* device_ = nullptr;  // ALCdevice
    void* context_ = nullptr; // ALCcontext
    Bus bus_;
    std::map<std::string, std::shared_ptr<AudioStream::Data>> streams_;
    std::map<std::string, bool> failed_paths_;
    std::vector<AudioPlayer*> players_;
};

} // namespace qm
