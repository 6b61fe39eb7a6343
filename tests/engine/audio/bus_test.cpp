// The master bus: volume in dB and mute over every player, heard through a loopback
// device; mute silences without pausing anything.
#include "engine/audio/bus.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/decibels.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qm {
namespace {

// Plays a stereo ramp through a loopback device and compares rendered samples with the product of
// the ramp value, the player's gain and the bus gain. Each table row changes the bus, renders,
// then checks gain, sample and play position, so the rows share one running player and depend on
// its frame count. A second test exercises the bus arithmetic on a device whose kind is None.
constexpr int RATE = 8000;

// The left sample, in 16-bit units, after one settling chunk.
double settled_sample(AudioDevice& device)
{
    std::vector<float> out(2 * (AudioDevice::RENDER_CHUNK_FRAMES + 1));
    device.render(out.data(), AudioDevice::RENDER_CHUNK_FRAMES + 1);
    // Output is interleaved stereo, so this index is the left sample of the last frame, the first
    // one past a whole chunk.
    return out[2 * AudioDevice::RENDER_CHUNK_FRAMES] * 32768.0;
}

TEST(Bus, VolumeAndMuteScaleEveryPlayer)
{
    auto device = AudioDevice::open_loopback(RATE);
    const auto path = test::write_ramp("bus.wav", 8000);
    AudioPlayer player(device.get());
    player.set_follow_clock(false);
    player.set_looping(true);
    player.set_stream(device->stream(path));
    player.set_volume_db(-6.0);
    player.play(0.0);
    Bus& bus = device->bus();

    struct Case {
        double volume_db;
        bool muted;
        double gain;
    };
    const Case cases[] = {
        {0.0, false, 1.0},          {-20.0, false, 0.1}, {-20.0, true, 0.0},
        {0.0, true, 0.0},           {0.0, false, 1.0},   {-std::numeric_limits<double>::infinity(), false, 0.0},
        {std::nan(""), false, 0.0},
    };
    // Never wrapped at the ramp's 8000 frames, although the player loops: all seven renders
    // together must fit in the ramp, or the expected positions and samples no longer hold.
    std::int64_t frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume_db);
        SCOPED_TRACE(c.muted);
        bus.set_volume_db(c.volume_db);
        bus.set_mute(c.muted);
        EXPECT_EQ(bus.is_muted(), c.muted);
        EXPECT_FALSE(std::isnan(bus.volume_db()));
        EXPECT_DOUBLE_EQ(bus.gain(), c.gain);
        const double sample = settled_sample(*device);
        frame += AudioDevice::RENDER_CHUNK_FRAMES + 1;
        // Gains multiply: at -20 dB on the bus, a ramp value of 4000 should come out near 4000 ×
        // 0.501 × 0.1 = 200.5.
        const double expected = test::ramp_value(frame - 1, 0) * Decibels::to_gain(-6.0) * c.gain;
        EXPECT_NEAR(sample, expected, 1e-3);
        // Muted or not, the player goes on: the device is never paused.
        EXPECT_TRUE(player.is_playing());
        EXPECT_DOUBLE_EQ(player.position(), static_cast<double>(frame) / RATE);
    }
}

TEST(Bus, WorksWithoutOpenAL)
{
    auto device = AudioDevice::open_loopback(-1);
    ASSERT_EQ(device->kind(), AudioDevice::Kind::None);
    device->bus().set_volume_db(-12.0);
    device->bus().set_mute(true);
    EXPECT_DOUBLE_EQ(device->bus().gain(), 0.0);
    // Mute leaves the stored volume alone, so unmuting brings back about 0.251 without setting it
    // again.
    device->bus().set_mute(false);
    EXPECT_NEAR(device->bus().gain(), Decibels::to_gain(-12.0), 1e-12);
}

} // namespace
} // namespace qm
