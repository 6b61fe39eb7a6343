// The late chapters' sound node: the swell's layers, pitch and fade; the knock cues' starts;
// the heartbeat started once; previews; pausing in place; positions on the game clock; a
// missing file; and the gains heard, measured on a loopback device against the files.
#include "chapter/screens/audio.h"

#include "engine/audio/audio_device.h"
#include "engine/audio/decibels.h"
#include "engine/core/log.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "services/sound_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace qm {
namespace {

constexpr double FRAME_S = 1.0 / 60.0;

// An Audio node in a tree of its own on the game's generated sounds.
class AudioNode : public testing::Test {
protected:
    void SetUp() override
    {
        DataRoot::set_folder(QM_TEST_DATA_DIR);
        device = AudioDevice::open_loopback(48000);
        ASSERT_EQ(device->kind(), AudioDevice::Kind::Loopback);
        audio = tree.root().add<Audio>(device.get());
        ASSERT_TRUE(audio->is_set_up());
    }
    void TearDown() override
    {
        if (audio)
            audio->queue_free();
        tree.advance(0.0);
        DataRoot::set_folder("");
    }
    // The node's own process step advances its players, as without a sound system.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(FRAME_S);
    }

    SceneTree tree;
    std::unique_ptr<AudioDevice> device;
    Audio* audio = nullptr;
};

TEST_F(AudioNode, EveryStemFileGivesAPlayerThatRepeatsOverTheWholeFile)
{
    for (std::size_t i = 0; i < Audio::STEMS.size(); ++i) {
        SCOPED_TRACE(std::string(Audio::STEMS[i]));
        const AudioPlayer& layer = *audio->layers[i];
        ASSERT_TRUE(layer.has_stream());
        EXPECT_TRUE(layer.is_looping());
        EXPECT_EQ(layer.stream().loop_begin(), 0);
        EXPECT_EQ(layer.stream().loop_end(), layer.stream().frame_count());
    }
    EXPECT_TRUE(audio->heart->is_looping());
    EXPECT_DOUBLE_EQ(audio->heart->volume_db(), -6.0);
    EXPECT_DOUBLE_EQ(audio->audition->volume_db(), -5.0);
    for (const auto& cue : audio->cues) {
        EXPECT_TRUE(cue->is_looping());
        EXPECT_DOUBLE_EQ(cue->volume_db(), -15.0);
        EXPECT_TRUE(cue->stream().same_as(audio->layers[7]->stream())) << "one decoded knock file for all";
    }
    EXPECT_NEAR(audio->cues[0]->length(), 4.0, 1e-3) << "the knock cycle is four seconds";
}

TEST_F(AudioNode, CuesStartAtTheirTracksLagsInOneStep)
{
    struct Case {
        std::array<int, 3> shifts;
        std::array<double, 3> starts;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0.0, 3.0, 1.5}},
        {{0, 6, 3}, {0.0, 0.0, 0.0}},
        {{0, 7, 3}, {0.0, 3.5, 0.0}},
    };
    for (const Case& c : cases) {
        audio->alignment(c.shifts);
        EXPECT_EQ(audio->active, "align");
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(audio->cues[i]->is_playing());
            EXPECT_DOUBLE_EQ(audio->cues[i]->position(), c.starts[i]) << "cue " << i;
            EXPECT_DOUBLE_EQ(Audio::cue_start_s(i, c.shifts), c.starts[i]);
        }
    }
    // The positions follow the game clock and wrap round the cycle.
    audio->alignment({0, 0, 0});
    frames(90);
    EXPECT_NEAR(audio->cues[0]->position(), 1.5, 1e-9);
    EXPECT_NEAR(audio->cues[1]->position(), 0.5, 1e-9);
    EXPECT_NEAR(audio->cues[2]->position(), 3.0, 1e-9);
}

TEST_F(AudioNode, TheSwellEntersLayerByLayerRisesAndFades)
{
    audio->preview(0);
    audio->overload(1.0);
    EXPECT_EQ(audio->active, "overload");
    EXPECT_FALSE(audio->audition->is_playing()) << "the swell silences the rest first";
    EXPECT_TRUE(audio->layers[0]->is_playing());
    EXPECT_NEAR(audio->layers[0]->volume_db(), Decibels::from_gain(0.085), 1e-9);
    for (std::size_t i = 1; i < 12; ++i)
        EXPECT_FALSE(audio->layers[i]->is_playing()) << i;

    audio->overload(17.0);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(audio->layers[i]->is_playing(), i <= 10) << i;

    audio->overload(26.0);
    EXPECT_NEAR(audio->layers[0]->pitch_scale(), 1.75, 1e-9);
    EXPECT_NEAR(audio->layers[11]->pitch_scale(), 1.75 * 1.044, 1e-9);
    EXPECT_NEAR(Audio::layer_pitch(3, 5.0), 1.012, 1e-12) << "no rise before 5 s";

    // Full layers at 0.17 (about −15.4 dB) until 25 s, then down to −60 dB relative.
    EXPECT_NEAR(Decibels::from_gain(Audio::layer_amplitude(0, 24.0)), -15.39, 0.01);
    EXPECT_NEAR(Audio::layer_amplitude(0, 25.75), 0.17 * 0.5, 1e-12);
    EXPECT_NEAR(Decibels::from_gain(Audio::layer_amplitude(0, 26.5) / 0.17), -60.0, 1e-9);
    EXPECT_DOUBLE_EQ(Audio::layer_amplitude(11, 18.69), 0.0);
}

TEST_F(AudioNode, LayersKeepPlayingAcrossCallsAndFollowTheClock)
{
    int entered = -1; // the frame in which layer 1 came in
    for (int i = 0; i < 120; ++i) {
        double t = i * FRAME_S;
        audio->overload(t);
        if (entered < 0 && t - Audio::LAYER_STEP_S >= 0.0)
            entered = i;
        frames(1);
    }
    // Layer 0 started in the first frame at pitch 1 and was never restarted; layer 1 came in
    // at 1.7 s, detuned by 0.4 %.
    EXPECT_NEAR(audio->layers[0]->position(), 120 * FRAME_S, 1e-9);
    ASSERT_GE(entered, 101);
    ASSERT_LE(entered, 103);
    EXPECT_NEAR(audio->layers[1]->position(), (120 - entered) * FRAME_S * 1.004, 1e-9);

    audio->set_paused(true);
    double held = audio->layers[0]->position();
    frames(30);
    EXPECT_DOUBLE_EQ(audio->layers[0]->position(), held) << "paused in place";
    audio->set_paused(false);
    frames(6);
    EXPECT_NEAR(audio->layers[0]->position(), held + 6 * FRAME_S, 1e-9) << "resumed from where it stood";
}

TEST_F(AudioNode, HeartbeatStartsOnceAndAnotherKindStopsIt)
{
    for (int i = 0; i < 60; ++i) {
        audio->heartbeat();
        frames(1);
    }
    EXPECT_EQ(audio->active, "heart");
    EXPECT_NEAR(audio->heart->position(), 1.0, 1e-9) << "started once, never restarted";
    audio->preview(2);
    EXPECT_EQ(audio->active, "preview");
    EXPECT_FALSE(audio->heart->is_playing());
    EXPECT_TRUE(audio->audition->is_playing());
    EXPECT_FALSE(audio->audition->is_looping());
    EXPECT_EQ(audio->audition->stream().path().filename(), "sample2.wav");
    frames(4 * 60 + 5);
    EXPECT_FALSE(audio->audition->is_playing()) << "a preview plays once";
    audio->silence();
    EXPECT_TRUE(audio->active.empty());
}

TEST_F(AudioNode, AnIdOutsideThePreviewsPlaysNothing)
{
    for (int id : {-1, 5, 99}) {
        audio->preview(id);
        EXPECT_FALSE(audio->audition->is_playing()) << id;
    }
}

// The swell's players on a device with none of the files: silent players, one line each.
TEST(AudioWithoutFiles, MissingStemsLeaveSilentPlayersAndTheMixIntact)
{
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "qm-no-climax-sounds";
    std::filesystem::create_directories(empty / "assets/audio/climax");
    DataRoot::set_folder(empty.string());
    std::vector<std::string> lines;
    Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    {
        auto device = AudioDevice::open_loopback(48000);
        SceneTree tree;
        Audio* audio = tree.root().add<Audio>(device.get());
        for (double t : {0.0, 5.0, 20.0})
            audio->overload(t);
        audio->heartbeat();
        audio->alignment({0, 0, 0});
        audio->preview(1);
        for (AudioPlayer* p : audio->players())
            EXPECT_FALSE(p->is_playing());
    }
    Log::set_sink({});
    DataRoot::set_folder("");
    // Twelve stems (the cues share the knocks), the heart and five previews: one line a file.
    EXPECT_EQ(lines.size(), 12u + 1u + 5u);
}

// Without OpenAL at all the node runs the same, on the clock alone.
TEST(AudioWithoutOpenAL, EverythingRunsOnTheClock)
{
    DataRoot::set_folder(QM_TEST_DATA_DIR);
    auto device = AudioDevice::open_loopback(7); // a rate nothing mixes: no OpenAL device
    ASSERT_EQ(device->kind(), AudioDevice::Kind::None);
    {
        SceneTree tree;
        Audio* audio = tree.root().add<Audio>(device.get());
        ASSERT_TRUE(audio->layers[0]->has_stream());
        audio->overload(0.5);
        tree.advance(0.5);
        EXPECT_NEAR(audio->layers[0]->position(), 0.5, 1e-9);
        audio->set_paused(true);
        tree.advance(1.0);
        EXPECT_NEAR(audio->layers[0]->position(), 0.5, 1e-9);
        audio->set_paused(false);
        audio->alignment({0, 0, 0});
        EXPECT_DOUBLE_EQ(audio->cues[1]->position(), 3.0);
    }
    DataRoot::set_folder("");
}

// ---- levels, mixed on a loopback device ----------------------------------------------------------

double rms_db(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

std::vector<float> render(AudioDevice& device, double seconds)
{
    std::vector<float> out(static_cast<std::size_t>(seconds * device.sample_rate()) * 2);
    device.render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// The level of `file` played plainly at 0 dB for `seconds` from its start.
double plain_level(AudioDevice& device, const std::string& file, double seconds)
{
    AudioPlayer plain(&device);
    plain.set_stream(device.stream(SoundSystem::sound_path("climax/" + file)));
    plain.set_looping(true);
    plain.play(0.0);
    double level = rms_db(render(device, seconds));
    plain.stop();
    render(device, 0.01);
    return level;
}

TEST_F(AudioNode, GainsHeardMatchTheirDecibels)
{
    const double heart_plain = plain_level(*device, "heart", 2.0);
    audio->heartbeat();
    EXPECT_NEAR(rms_db(render(*device, 2.0)) - heart_plain, -6.0, 0.1);
    audio->silence();
    render(*device, 0.01);

    const double sample_plain = plain_level(*device, "sample1", 3.0);
    audio->preview(1);
    EXPECT_NEAR(rms_db(render(*device, 3.0)) - sample_plain, -5.0, 0.1);
    audio->silence();
    render(*device, 0.01);

    // One knock cue alone (the other two muted for the measure).
    const double knocks_plain = plain_level(*device, "knocks", 4.0);
    audio->alignment({0, 6, 3});
    audio->cues[1]->set_volume_db(-INFINITY);
    audio->cues[2]->set_volume_db(-INFINITY);
    EXPECT_NEAR(rms_db(render(*device, 4.0)) - knocks_plain, -15.0, 0.1);
    audio->silence();
    render(*device, 0.01);

    // A full swell layer at pitch 1 (the layer that entered after it muted for the measure).
    const double air_plain = plain_level(*device, "air", 2.0);
    audio->overload(3.0);
    audio->layers[1]->set_volume_db(-INFINITY);
    EXPECT_NEAR(rms_db(render(*device, 2.0)) - air_plain, -15.39, 0.1);
    audio->silence();
    render(*device, 0.01);

    // Everything sits under the master volume: 0.65 is −3.74 dB more.
    device->bus().set_volume_db(Decibels::from_gain(0.65));
    audio->heartbeat();
    EXPECT_NEAR(rms_db(render(*device, 2.0)) - heart_plain, -6.0 - 3.74, 0.1);
}

} // namespace
} // namespace qm
