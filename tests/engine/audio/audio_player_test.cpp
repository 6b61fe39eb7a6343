// AudioPlayer through a loopback device (offsets, loop points, pitch and gain read from
// the mixed samples) and on the game clock (positions, wrapping, pausing, the end).
#include "engine/audio/audio_player.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/decibels.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qm {
namespace {

// The device and the ramp files share this rate, so at pitch 1 one mixed frame is one file frame
// and samples can be compared without resampling. One second is 8000 frames.
constexpr int RATE = 8000;
constexpr int FILE_FRAMES = 8000; // one second
// Tests render this many frames and throw them away before they measure, so that a start or a gain
// change still settling does not enter the figures. The sound moves on meanwhile, which is why
// expected frames have SETTLE added.
constexpr int SETTLE = AudioDevice::RENDER_CHUNK_FRAMES;

struct Mix {
    std::vector<float> samples;
    int channels = 2;
    // The mixed sample in 16-bit units, so it compares with the ramp's values.
    double at(int frame, int channel) const
    {
        // Samples are interleaved: frame 3 of channel 1 in stereo is at 3 * 2 + 1 = 7. A
        // full-scale 1.0 corresponds to 32768, so 0.5 reads as 16384.
        return samples[static_cast<std::size_t>(frame * channels + channel)] * 32768.0;
    }
};

// Mixes the next frames of the device. Calls follow on from each other, so two calls of 100 frames
// cover 200 frames of the sound.
Mix render(AudioDevice& device, int frames)
{
    Mix mix;
    mix.channels = device.channels();
    mix.samples.assign(static_cast<std::size_t>(frames * mix.channels), 0.0f);
    EXPECT_TRUE(device.render(mix.samples.data(), frames));
    return mix;
}

class LoopbackPlayer : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use device and ramp
    // without checking them.
    void SetUp() override
    {
        device = AudioDevice::open_loopback(RATE);
        ASSERT_EQ(device->kind(), AudioDevice::Kind::Loopback);
        ramp = device->stream(test::write_ramp("ramp.wav", FILE_FRAMES));
        ASSERT_TRUE(ramp.is_valid());
    }

    // A player read from OpenAL, not from the clock.
    std::unique_ptr<AudioPlayer> make_player(const AudioStream& stream)
    {
        auto player = std::make_unique<AudioPlayer>(device.get());
        // Off the clock, position() comes from what OpenAL has mixed. Rendering is then what moves
        // these players, and advance(0.0) is enough to let them notice an end.
        player->set_follow_clock(false);
        player->set_stream(stream);
        return player;
    }

    // The fixture owns the device, while the players are locals of a test body. They are therefore
    // destroyed before it.
    std::unique_ptr<AudioDevice> device;
    AudioStream ramp;
};

TEST_F(LoopbackPlayer, StartsExactlyAtTheOffset)
{
    // A mono file reaches both channels at its own level.
    const AudioStream mono = device->stream(test::write_ramp("mono.wav", FILE_FRAMES, 1));
    ASSERT_EQ(mono.channels(), 1);
    for (const AudioStream* stream : {static_cast<const AudioStream*>(&ramp), &mono}) {
        // Each offset is a whole number of frames: 0, 2000, 4100 and 7200. The last leaves 800
        // frames of the file, which must hold SETTLE and the 256 measured ones.
        for (double from : {0.0, 0.25, 0.5125, 0.9}) {
            SCOPED_TRACE(from);
            SCOPED_TRACE(stream->channels());
            auto player = make_player(*stream);
            player->play(from);
            render(*device, SETTLE);
            const Mix mix = render(*device, 256);
            const auto first = static_cast<std::int64_t>(from * RATE) + SETTLE;
            // A mono file has channel 0 alone, so the right output is compared with that; a stereo
            // file has its own values on the right.
            const int right = stream->channels() == 1 ? 0 : 1;
            for (int k = 0; k < 256; k += 17) {
                EXPECT_NEAR(mix.at(k, 0), test::ramp_value(first + k, 0), 1e-3) << "frame " << k;
                EXPECT_NEAR(mix.at(k, 1), test::ramp_value(first + k, right), 1e-3) << "frame " << k;
            }
            // The position counts all that was rendered, the dropped frames too: offset, SETTLE
            // and 256.
            EXPECT_DOUBLE_EQ(player->position(), static_cast<double>(first + 256) / RATE);
            EXPECT_TRUE(player->is_playing());
        }
    }
}

TEST_F(LoopbackPlayer, RendersTheSameOnEveryRun)
{
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 2; ++run) {
        // A new device each time, so nothing left in the mixer can differ between the runs. The
        // samples are then compared bit for bit, from the first frame on and with no settling
        // dropped.
        auto fresh = AudioDevice::open_loopback(RATE);
        AudioPlayer player(fresh.get());
        player.set_stream(fresh->stream(ramp.path()));
        player.set_pitch_scale(1.36);
        player.set_volume_db(-7.0);
        player.play(0.3);
        std::vector<float> out(2 * 1000);
        ASSERT_TRUE(fresh->render(out.data(), 1000));
        runs.push_back(out);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Two silent runs would be equal as well. Index 1500 is the left sample of frame 750.
    EXPECT_NE(runs[0][1500], 0.0f);
}

TEST_F(LoopbackPlayer, LoopRegionJumpsBackToItsBeginning)
{
    const AudioStream region = device->stream(ramp.path(), {2000, 4000});
    ASSERT_EQ(region.loop_begin(), 2000);
    ASSERT_EQ(region.loop_end(), 4000);
    auto player = make_player(region);
    player->set_looping(true);
    // The start at frame 3600 is 400 frames before the loop end, and the 2400 frames measured are
    // longer than the 2000 of the region, so at least one jump falls inside them.
    player->play(3600.0 / RATE);
    render(*device, SETTLE);
    const Mix mix = render(*device, 2400);
    for (int k = 0; k < 2400; k += 7) {
        std::int64_t frame = 3600 + SETTLE + k;
        // The end itself is not played: frame 4000 is heard as 2000, and 4100 as 2100.
        while (frame >= 4000) {
            frame -= 2000;
        }
        ASSERT_NEAR(mix.at(k, 0), test::ramp_value(frame, 0), 1e-3) << "frame " << k;
    }
    // No time passes, but this call would report an end if the jump had been taken for one.
    player->advance(0.0);
    EXPECT_TRUE(player->is_playing());
    EXPECT_FALSE(player->has_finished());
}

TEST_F(LoopbackPlayer, PitchScalesTheRateThroughTheFile)
{
    for (double pitch : {0.5, 1.36, 2.0}) {
        SCOPED_TRACE(pitch);
        auto player = make_player(ramp);
        player->set_pitch_scale(pitch);
        player->play(0.1);
        render(*device, SETTLE);
        const Mix mix = render(*device, 512);
        // The ramp rises by RAMP_STEP per file frame. The rise over 511 output frames, divided by
        // 511 and by that step, is the number of file frames per output frame: the pitch.
        const double slope = (mix.at(511, 0) - mix.at(0, 0)) / 511.0 / test::RAMP_STEP;
        // OpenAL steps through the file in 1/16384 frame units.
        EXPECT_NEAR(slope, pitch, 1e-3);
        // Playback starts at frame 0.1 * 8000 = 800 and has passed pitch * SETTLE file frames by
        // now. The tolerance is wide, 80 sample units, because small rounding in the pitch adds up
        // over the settling.
        EXPECT_NEAR(mix.at(0, 0), test::ramp_value(800, 0) + pitch * SETTLE * test::RAMP_STEP, 0.01 * RATE);
    }
}

TEST_F(LoopbackPlayer, VolumeInDecibelsIsTheExactGain)
{
    struct Case {
        double db;
        double gain;
    };
    const Case cases[] = {
        {0.0, 1.0},
        {-6.0, 0.501187233627},
        {-20.0, 0.1},
        {6.0, 1.995262314969},
        {-std::numeric_limits<double>::infinity(), 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
    };
    // The gain is 10^(dB / 20), so -20 dB gives 0.1. NaN is taken as silence and is not handed
    // back by volume_db.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        auto player = make_player(ramp);
        player->set_volume_db(c.db);
        EXPECT_FALSE(std::isnan(player->volume_db()));
        player->play(0.5);
        render(*device, SETTLE);
        const Mix mix = render(*device, 128);
        for (int k = 0; k < 128; k += 31) {
            const double expected = test::ramp_value(4000 + SETTLE + k, 0) * c.gain;
            // The tolerance follows the level of the signal. The fixed 1e-3 covers float rounding
            // on top.
            EXPECT_NEAR(mix.at(k, 0), expected, 1e-5 * std::abs(test::ramp_value(4000, 0)) + 1e-3);
        }
    }
}

TEST_F(LoopbackPlayer, PauseHoldsThePositionAndResumeContinuesFromIt)
{
    auto player = make_player(ramp);
    player->play(0.25);
    render(*device, 640);
    player->set_paused(true);
    EXPECT_TRUE(player->is_paused());
    EXPECT_FALSE(player->is_playing());
    const double held = player->position();
    // 0.25 s is frame 2000, and 640 frames were mixed before the pause: 2640 / 8000 = 0.33 s.
    EXPECT_DOUBLE_EQ(held, (2000.0 + 640.0) / RATE);
    // The first frames after the pause may still carry sound fading out, so silence is checked
    // after them.
    render(*device, SETTLE);
    const Mix silent = render(*device, 800);
    EXPECT_EQ(silent.at(400, 0), 0.0);
    // Neither mixing nor game time may move a paused player.
    player->advance(0.1);
    EXPECT_DOUBLE_EQ(player->position(), held);

    player->set_paused(false);
    EXPECT_TRUE(player->is_playing());
    render(*device, SETTLE);
    const Mix resumed = render(*device, 64);
    // Sound goes on at file frame 2640, where the pause caught it. The 800 silent frames and the
    // settling before them cost nothing of the file.
    EXPECT_NEAR(resumed.at(0, 0), test::ramp_value(2640 + SETTLE, 0), 1e-3);
}

TEST_F(LoopbackPlayer, PlayersSharingAStreamKeepTheirOwnLooping)
{
    // The cache gives both players the same stream. Looping must therefore belong to the player
    // and not to the shared sound data.
    const AudioStream again = device->stream(ramp.path());
    EXPECT_TRUE(again.same_as(ramp));
    auto once = make_player(ramp);
    auto looped = make_player(again);
    looped->set_looping(true);
    int finished = 0;
    once->on_finished = [&] { ++finished; };
    once->play(0.5);
    looped->play(0.5);
    // From frame 4000 the file ends after 4000 frames. The one player stops there, and the looped
    // one goes on for the other 800, to 0.1 s.
    render(*device, 4800);
    // The end was passed while mixing, but on_finished is called from advance, so each player gets
    // one call with no time in it.
    once->advance(0.0);
    looped->advance(0.0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(once->has_finished());
    EXPECT_FALSE(once->is_playing());
    // A finished player stays at the end of the file; it is stop that rewinds.
    EXPECT_DOUBLE_EQ(once->position(), 1.0);
    EXPECT_TRUE(looped->is_playing());
    EXPECT_DOUBLE_EQ(looped->position(), (4000.0 + 4800.0 - FILE_FRAMES) / RATE);
    // The end has been reported and must not be reported again.
    once->advance(0.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(LoopbackPlayer, PlayTogetherStartsEveryPlayerInTheSameMixingStep)
{
    std::vector<std::unique_ptr<AudioPlayer>> owned;
    std::vector<AudioPlayer*> players;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(make_player(ramp));
        owned.back()->set_looping(true);
        players.push_back(owned.back().get());
    }
    const std::vector<double> from = {0.0, 0.5, 0.25};
    // The offsets pair up with the players by index.
    AudioPlayer::play_together(players, from);
    render(*device, 320);
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_TRUE(players[i]->is_playing());
        // 320 frames are 0.04 s. The comparison is exact, so a player that started even one mixing
        // step behind the others would fail.
        EXPECT_DOUBLE_EQ(players[i]->position(), from[i] + 320.0 / RATE) << i;
    }
}

TEST_F(LoopbackPlayer, PausedTogetherTheyHoldAndResumeInTheSameMixingStep)
{
    std::vector<std::unique_ptr<AudioPlayer>> owned;
    std::vector<AudioPlayer*> players;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(make_player(ramp));
        owned.back()->set_looping(true);
        players.push_back(owned.back().get());
    }
    const std::vector<double> from = {0.0, 0.5, 0.25};
    AudioPlayer::play_together(players, from);
    render(*device, 320);
    AudioPlayer::set_paused_together(players, true);
    for (AudioPlayer* p : players)
        EXPECT_TRUE(p->is_paused());
    // These frames and the 64 after them pass while all three are paused. They must not show up in
    // the positions at the end.
    render(*device, 1000);
    const Mix silent = render(*device, 64);
    EXPECT_EQ(silent.at(10, 0), 0.0) << "every source paused";
    // One already resumed by itself is left alone; the others start again with it.
    players[2]->set_paused(false);
    render(*device, 64);
    AudioPlayer::set_paused_together(players, false);
    render(*device, 640);
    for (std::size_t i = 0; i < 2; ++i) {
        // Players 0 and 1 were heard for 320 frames before the pause and 640 after it, 960 / 8000
        // = 0.12 s in all.
        EXPECT_TRUE(players[i]->is_playing());
        EXPECT_DOUBLE_EQ(players[i]->position(), from[i] + (320.0 + 640.0) / RATE) << i;
    }
    // This one ran 64 frames alone before the others came back, so it has 1024 frames, 0.128 s.
    // Starting it a second time would have lost or repeated part of that.
    EXPECT_DOUBLE_EQ(players[2]->position(), from[2] + (320.0 + 64.0 + 640.0) / RATE);
    // Null entries and players without a source do nothing.
    AudioPlayer clockless(nullptr);
    std::vector<AudioPlayer*> odd = {nullptr, &clockless};
    AudioPlayer::set_paused_together(odd, true);
    EXPECT_TRUE(clockless.is_paused());
}

TEST_F(LoopbackPlayer, StopRewindsAndDoesNotReportAnEnd)
{
    auto player = make_player(ramp);
    int finished = 0;
    player->on_finished = [&] { ++finished; };
    player->set_paused(true);
    player->play(0.75);
    // play clears the pause set before it.
    EXPECT_FALSE(player->is_paused());
    render(*device, 256);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->position(), 0.0);
    // 2000 frames were left from 0.75 s, so a source still running would pass its end here. The
    // whole second given to advance would do the same on the clock.
    render(*device, 4000);
    player->advance(1.0);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(player->has_finished());
}

TEST_F(LoopbackPlayer, FinishedCallbackMayPlayAgain)
{
    auto player = make_player(ramp);
    int finished = 0;
    player->on_finished = [&] {
        ++finished;
        // Starts the player again from inside its own advance call. Once the callback returns,
        // advance must leave the new playback alone, or it would be marked finished straight away.
        player->play(0.0);
    };
    player->play(0.9);
    // 800 frames are left from 0.9 s, so 1000 run past the end.
    render(*device, 1000);
    player->advance(0.0);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(player->is_playing());
    EXPECT_FALSE(player->has_finished());
}

TEST_F(LoopbackPlayer, ClearingTheStreamLeavesASilentPlayer)
{
    auto player = make_player(ramp);
    player->play(0.0);
    // The stream is taken away in the middle of playback, which has to silence the source as well.
    // A later play has nothing to start and leaves the player stopped.
    player->clear_stream();
    EXPECT_FALSE(player->has_stream());
    EXPECT_FALSE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->length(), 0.0);
    render(*device, SETTLE);
    const Mix mix = render(*device, 64);
    EXPECT_EQ(mix.at(10, 0), 0.0);
    player->play(0.0);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(LoopbackPlayer, PlaysAStreamLoadedByAnotherDevice)
{
    auto other = AudioDevice::open_loopback(RATE);
    const AudioStream foreign = other->stream(ramp.path(), {1000, 3000});
    auto player = make_player(foreign);
    EXPECT_EQ(player->stream().loop_begin(), 1000);
    // The device that decoded the stream is gone before playback begins, so the samples must live
    // on with the stream and not with that device.
    other.reset();
    player->play(0.5);
    render(*device, SETTLE);
    const Mix mix = render(*device, 64);
    // The player is not looping, so the region 1000..3000 plays no part: frame 4000 lies beyond it
    // and is still heard.
    EXPECT_NEAR(mix.at(0, 0), test::ramp_value(4000 + SETTLE, 0), 1e-3);
}

TEST_F(LoopbackPlayer, SwitchingToOpenALKeepsTheClockPosition)
{
    auto player = make_player(ramp);
    player->set_follow_clock(true);
    player->play(0.1);
    player->advance(0.4);
    // The clock brought the player to 0.1 + 0.4 = 0.5 s while nothing was mixed. The source has to
    // be placed at frame 4000 now, or the sound would start somewhere else than position() says.
    player->set_follow_clock(false);
    EXPECT_DOUBLE_EQ(player->position(), 0.5);
    render(*device, SETTLE);
    const Mix mix = render(*device, 64);
    EXPECT_NEAR(mix.at(0, 0), test::ramp_value(4000 + SETTLE, 0), 1e-3);
}

// Positions that follow the game clock: the same on every kind of device.
struct ClockCase {
    const char* name;
    double pitch;
    bool looping;
    AudioStream::LoopRegion region;
    double from;
    std::vector<double> steps;
    // An index into steps. The default -1 matches no index, so nothing is paused.
    int pause_before = -1;  // pause before this step
    int resume_before = -1; // resume before this step
    double position;
    bool playing;
    bool finished;
};

const double FRAME = 1.0 / 60.0;
std::vector<double> frames(int n, double dt = FRAME) { return std::vector<double>(static_cast<std::size_t>(n), dt); }

// The file lasts 1 s. 45 frames at pitch 1.36 cover 1.02 s, which ends at 1.0 or wraps to 0.02.
// The region 2000..6000 is 0.25..0.75 s: 0.5 + 0.6 = 1.1 goes back by 0.5 to 0.6, and landing
// exactly on 0.75 gives 0.25. Paused before step 5 and resumed before step 15, 15 of 25 steps
// count.
const ClockCase CLOCK_CASES[] = {
    {"pitch 1.36 for ten frames", 1.36, false, {}, 0.0, frames(10), -1, -1, 1.36 * 10 / 60.0, true, false},
    {"pitch 1.36 from an offset", 1.36, false, {}, 0.3, frames(20), -1, -1, 0.3 + 1.36 * 20 / 60.0, true, false},
    {"pitch 1.36 ends at the stream's end", 1.36, false, {}, 0.0, frames(45), -1, -1, 1.0, false, true},
    {"pitch 1.36 looping wraps", 1.36, true, {}, 0.0, frames(45), -1, -1, 1.36 * 45 / 60.0 - 1.0, true, false},
    {"looping inside a region", 1.0, true, {2000, 6000}, 0.5, {0.5, 0.1}, -1, -1, 0.6, true, false},
    {"a region wraps to its beginning", 1.0, true, {2000, 6000}, 0.5, {0.25}, -1, -1, 0.25, true, false},
    {"paused holds", 1.36, false, {}, 0.0, frames(25), 5, -1, 1.36 * 5 / 60.0, false, false},
    {"resumed continues", 1.36, true, {}, 0.0, frames(25), 5, 15, 1.36 * 15 / 60.0, true, false},
    {"beyond the end ends at once", 1.0, false, {}, 2.0, {0.0}, -1, -1, 1.0, false, true},
    {"beyond the end wraps when looping", 1.0, true, {}, 2.3, {}, -1, -1, 0.3, true, false},
    {"negative, zero and NaN steps do nothing",
     2.0,
     false,
     {},
     0.4,
     {-1.0, 0.0, std::nan("")},
     -1,
     -1,
     0.4,
     true,
     false},
    {"a negative offset starts at 0", 1.0, false, {}, -3.0, {0.1}, -1, -1, 0.1, true, false},
};

TEST(AudioPlayerClock, PositionsFollowTheStepsGiven)
{
    const auto path = test::write_ramp("clock.wav", FILE_FRAMES);
    auto loopback = AudioDevice::open_loopback(RATE);
    auto output = AudioDevice::open();
    std::vector<AudioDevice*> devices = {nullptr, loopback.get(), output.get()};
    for (AudioDevice* device : devices) {
        SCOPED_TRACE(device ? device->name() : "no device");
        // A player without a device still needs a decoded stream, so a loopback device is opened
        // just to read the file.
        std::unique_ptr<AudioDevice> decoder = device ? nullptr : AudioDevice::open_loopback(RATE);
        AudioDevice& source = device ? *device : *decoder;
        for (const ClockCase& c : CLOCK_CASES) {
            SCOPED_TRACE(c.name);
            AudioPlayer player(device);
            EXPECT_TRUE(player.follows_clock());
            player.set_stream(source.stream(path, c.region));
            int finished = 0;
            player.on_finished = [&] { ++finished; };
            // Pitch and looping are set before play, because play already uses looping: an offset
            // of 2.3 s wraps to 0.3 without a single step.
            player.set_pitch_scale(c.pitch);
            player.set_looping(c.looping);
            player.play(c.from);
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                // The pause takes effect before the step of the same index, so pausing before step
                // 5 lets steps 0 to 4 count.
                if (static_cast<int>(i) == c.pause_before) {
                    player.set_paused(true);
                }
                if (static_cast<int>(i) == c.resume_before) {
                    player.set_paused(false);
                }
                player.advance(c.steps[i]);
            }
            EXPECT_NEAR(player.position(), c.position, 1e-9);
            EXPECT_EQ(player.is_playing(), c.playing);
            EXPECT_EQ(player.has_finished(), c.finished);
            EXPECT_EQ(finished, c.finished ? 1 : 0);
            // One more step, taken after the position was checked, to see that a finished player
            // keeps quiet.
            player.advance(FRAME);
            EXPECT_EQ(finished, c.finished ? 1 : 0) << "the end is reported once";
        }
    }
}

TEST(AudioPlayerClock, PitchIsClampedToAPlayableRange)
{
    AudioPlayer player(nullptr);
    const std::pair<double, double> cases[] = {
        {0.0, AudioPlayer::MIN_PITCH},
        {-2.0, AudioPlayer::MIN_PITCH},
        {100.0, AudioPlayer::MAX_PITCH},
        {std::nan(""), 1.0},
        {1.36, 1.36},
    };
    // Zero and negative values are raised to the lowest pitch. NaN has no nearest limit and gives
    // normal speed, 1.0.
    for (const auto& [asked, kept] : cases) {
        player.set_pitch_scale(asked);
        EXPECT_DOUBLE_EQ(player.pitch_scale(), kept) << asked;
    }
}

TEST(AudioPlayerClock, PlayersOutliveTheirDeviceOnTheClock)
{
    const auto path = test::write_ramp("outlive.wav", FILE_FRAMES);
    auto device = AudioDevice::open_loopback(RATE);
    auto player = std::make_unique<AudioPlayer>(device.get());
    player->set_follow_clock(false);
    player->set_stream(device->stream(path));
    player->play(0.0);
    std::vector<float> out(2 * 800);
    device->render(out.data(), 800);
    // The device goes away under a playing player. The player keeps the last mixed position, 800 /
    // 8000 = 0.1 s, and moves to the game clock by itself.
    device.reset();
    EXPECT_TRUE(player->follows_clock());
    EXPECT_NEAR(player->position(), 0.1, 1e-9);
    player->advance(0.5);
    EXPECT_NEAR(player->position(), 0.6, 1e-9);
    // 0.6 + 0.5 goes past the end at 1 s, so the clock alone finishes the sound, and it can be
    // played again afterwards.
    player->advance(0.5);
    EXPECT_TRUE(player->has_finished());
    player->play(0.25);
    EXPECT_TRUE(player->is_playing());
}

} // namespace
} // namespace qm
