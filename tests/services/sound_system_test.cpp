// The sound system on a silent device: play_record's gains, loop rule, pitch and start;
// positions that follow the game clock (pitch × dt, wrapping, holding while paused, ending
// at the stream's end); effects cutting each other; mute; shutdown and reuse; missing files.
#include "services/sound_system.h"

#include "engine/audio/audio_device.h"
#include "engine/io/data_root.h"
#include "engine/audio/wav_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace qm {
namespace {

// One game frame. Positions in these tests move by this step through process(), so no test has to
// wait in real time.
constexpr double FRAME_S = 1.0 / 60;
// Samples per second of the test files, so a file of RATE frames lasts one second.
constexpr int RATE = 8000;

class SoundSystemTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The data folder has to be set before a sound is looked up, and the files are in place
        // before the sound system is created.
        root_ = test::temp_folder() / "data";
        std::filesystem::create_directories(root_ / "assets/audio");
        DataRoot::set_folder(root_.string());
        // Lengths name the files: one second, a quarter and half a second.
        for (const char* name : {"song", "memory", "a_noise"})
            sound(name, RATE);
        // 4000 frames at 8000 per second last 0.5 s, and the 2000 of the knock 0.25 s. The
        // different lengths let a test tell which of the two is loaded.
        sound("click", RATE / 2);
        sound("knock", RATE / 4);
        audio = std::make_unique<SoundSystem>(true);
    }
    void TearDown() override
    {
        // The sound system goes before the data folder is reset, so it never runs against another
        // root.
        audio.reset();
        DataRoot::set_folder("");
    }
    // write_ramp chooses where it writes, so the file is then moved to the folder where the sound
    // system looks for it.
    void sound(const std::string& name, int frames)
    {
        std::filesystem::path written = test::write_ramp(name + ".wav", frames, 1, RATE);
        std::filesystem::rename(written, root_ / "assets/audio" / (name + ".wav"));
    }
    // Runs the sound system for `seconds` of game time in 60 Hz frames.
    void run(double seconds)
    {
        // The cast cuts off fractions, so 0.5 is added first. Otherwise a quotient of 14.999 for a
        // quarter second would run 14 frames and not 15.
        int frames = static_cast<int>(seconds / FRAME_S + 0.5);
        for (int i = 0; i < frames; ++i)
            audio->process(FRAME_S);
    }

    std::filesystem::path root_;
    std::unique_ptr<SoundSystem> audio;
};

TEST_F(SoundSystemTest, PlayRecordSetsGainLoopPitchAndStart)
{
    struct Case {
        const char* name;
        double pitch;
        // loop is what the caller asks for and looping what the player ends up with. They differ
        // for "memory".
        bool loop;
        double start;
        bool looping;
        double volume_db;
    };
    const Case cases[] = {
        {"song", 1.0, true, 0.0, true, -2.0},
        {"song", 1.36, false, 0.25, false, -2.0},
        {"memory", 1.0, true, 0.0, false, -2.0}, // "memory" never loops
        {"a_noise", 0.8, true, 0.5, true, -7.0}, // five dB below the other records
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run on one player without a stop between them, so each call has to replace the
        // gain, loop, pitch and position left by the one before.
        audio->play_record(c.name, c.pitch, c.loop, c.start);
        AudioPlayer& p = audio->record_player();
        EXPECT_TRUE(p.has_stream());
        EXPECT_TRUE(p.is_playing());
        EXPECT_FALSE(p.is_paused());
        EXPECT_EQ(p.is_looping(), c.looping);
        EXPECT_DOUBLE_EQ(p.pitch_scale(), c.pitch);
        EXPECT_DOUBLE_EQ(p.volume_db(), c.volume_db);
        EXPECT_NEAR(p.position(), c.start, 1e-6);
        EXPECT_NEAR(p.length(), 1.0, 1e-6);
    }
}

TEST_F(SoundSystemTest, PositionsFollowTheClockByPitch)
{
    struct Case {
        const char* what;
        const char* name;
        bool loop;
        double run_s;
        double position;
        bool playing;
    };
    // Positions are run time times pitch on a one-second sound: 0.5 x 1.36 = 0.68, and 1.0 x 1.36
    // = 1.36, which wraps to 0.36 when looping and stops at 1.0 when not.
    const Case cases[] = {
        {"half a second at 1.36", "song", true, 0.5, 0.68, true},
        {"past the end, looping: wraps", "song", true, 1.0, 0.36, true},
        {"past the end, not looping: ends there", "song", false, 1.0, 1.0, false},
        {"memory ends even when asked to loop", "memory", true, 1.0, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio->play_record(c.name, 1.36, c.loop);
        // The expected positions hold just for a player moved by process(), so the case is given
        // up if this one is not.
        ASSERT_TRUE(audio->record_player().follows_clock());
        run(c.run_s);
        EXPECT_NEAR(audio->record_player().position(), c.position, 1e-3);
        EXPECT_EQ(audio->record_player().is_playing(), c.playing);
    }
}

TEST_F(SoundSystemTest, PauseAndResumeKeepThePosition)
{
    audio->play_record("song", 1.36);
    run(0.25);
    audio->pause_record();
    double held = audio->record_player().position();
    EXPECT_NEAR(held, 0.34, 1e-3);
    EXPECT_TRUE(audio->record_player().is_paused());
    EXPECT_FALSE(audio->record_player().is_playing());
    run(0.5);
    // Exact equality is right here because a paused player is not advanced at all. The next
    // quarter second adds another 0.34 to reach 0.68.
    EXPECT_DOUBLE_EQ(audio->record_player().position(), held);
    audio->resume_record();
    EXPECT_TRUE(audio->record_player().is_playing());
    run(0.25);
    EXPECT_NEAR(audio->record_player().position(), 0.68, 1e-3);

    audio->pause_record();
    audio->play_record("song"); // a new record clears the pause
    EXPECT_FALSE(audio->record_player().is_paused());
    EXPECT_TRUE(audio->record_player().is_playing());

    audio->pause_record();
    audio->stop_record(); // stopping clears the pause
    EXPECT_FALSE(audio->record_player().is_paused());
    EXPECT_FALSE(audio->record_player().is_playing());
    // Stopping returns to the start, where pausing keeps the position.
    EXPECT_EQ(audio->record_player().position(), 0.0);
}

TEST_F(SoundSystemTest, ANewEffectCutsOffThePreviousOne)
{
    audio->effect("click");
    EXPECT_DOUBLE_EQ(audio->fx().volume_db(), -5.0);
    // Moves the click off zero, so the position of 0 checked below shows that the knock began
    // afresh.
    run(0.1);
    audio->effect("knock", -12.0);
    AudioPlayer& fx = audio->fx();
    EXPECT_NEAR(fx.length(), 0.25, 1e-6); // the knock, not the click
    EXPECT_NEAR(fx.position(), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(fx.volume_db(), -12.0);
    EXPECT_FALSE(fx.is_looping());
    // 0.3 s outlasts the knock but not the click, which would have been at 0.4 of its 0.5 s. A
    // click that had merely been covered would still be playing.
    run(0.3);
    EXPECT_FALSE(fx.is_playing()); // played once, and the click did not come back
    // The record player is another voice: an effect leaves it alone.
    audio->play_record("song");
    audio->effect("click");
    EXPECT_TRUE(audio->record_player().is_playing());
}

TEST_F(SoundSystemTest, MuteIsTheMasterGainAndPlayersKeepTheirTime)
{
    audio->play_record("song");
    audio->set_mute(true);
    EXPECT_TRUE(audio->muted);
    EXPECT_TRUE(audio->device()->bus().is_muted());
    EXPECT_EQ(audio->device()->bus().gain(), 0.0);
    // Muting acts on the bus and not on the players, so half a second of game time still moves the
    // record by 0.5.
    run(0.5);
    EXPECT_NEAR(audio->record_player().position(), 0.5, 1e-3);
    EXPECT_TRUE(audio->record_player().is_playing());
    audio->set_mute(false);
    EXPECT_FALSE(audio->muted);
    EXPECT_GT(audio->device()->bus().gain(), 0.0);
}

TEST_F(SoundSystemTest, ShutdownSilencesEveryPlayerAndTheyPlayAgainAfterwards)
{
    audio->play_record("song");
    audio->effect("click");
    audio->shutdown();
    // The ambience was never started, yet shutdown has to leave it in the same empty state as the
    // two that were.
    for (AudioPlayer* p : {&audio->record_player(), &audio->fx(), &audio->ambience()}) {
        EXPECT_FALSE(p->is_playing());
        EXPECT_FALSE(p->has_stream());
    }
    // Shutdown dropped the stream, so this play has to fetch it again. Starting at 0.5 and running
    // 0.25 s gives 0.75, which shows that the start offset and the clock both work again.
    audio->play_record("song", 1.0, true, 0.5);
    EXPECT_TRUE(audio->record_player().is_playing());
    run(0.25);
    EXPECT_NEAR(audio->record_player().position(), 0.75, 1e-3);
    audio->effect("knock");
    EXPECT_TRUE(audio->fx().is_playing());
}

TEST_F(SoundSystemTest, TheAmbienceStaysSilentAndNothingIsDecodedBeforeItsFirstPlay)
{
    EXPECT_FALSE(audio->ambience().has_stream());
    EXPECT_FALSE(audio->ambience().is_playing());
    EXPECT_EQ(audio->device()->cached_streams(), 0u);
    audio->play_record("song");
    audio->play_record("song");
    // Two plays of one file leave one cached stream, so the second play reuses the first one's.
    EXPECT_EQ(audio->device()->cached_streams(), 1u);
    run(1.0);
    EXPECT_FALSE(audio->ambience().has_stream());
}

TEST_F(SoundSystemTest, AMissingSoundLeavesItsPlayerSilentWithOneErrorLine)
{
    test::LogCapture log;
    // A good record goes first, so the missing one has to clear a loaded stream and not just leave
    // an empty player empty.
    audio->play_record("song");
    audio->play_record("no_such_record");
    EXPECT_FALSE(audio->record_player().has_stream());
    EXPECT_FALSE(audio->record_player().is_playing());
    audio->play_record("no_such_record");
    audio->effect("no_such_effect");
    EXPECT_FALSE(audio->fx().is_playing());
    run(0.5); // the game goes on
    EXPECT_EQ(audio->record_player().position(), 0.0);
    std::size_t errors = log.count(LogLevel::Error);
    // Three plays failed, but they name two files.
    EXPECT_EQ(errors, 2u); // one line per missing file, not per play
    audio->play_record("song");
    EXPECT_TRUE(audio->record_player().is_playing());
}

TEST_F(SoundSystemTest, MixedIsEmittedAfterTheFrameHasMixedWithItsSeconds)
{
    // This player shares the device but does not belong to the sound system, so process() does not
    // move it. The mixed handler has to advance it with the seconds it is given.
    AudioPlayer other(audio->device());
    other.set_stream(audio->device()->stream(SoundSystem::sound_path("song")));
    other.play(0.0);
    std::vector<double> steps;
    // -1 is no position a player reports, so it would show that the handler never ran. A reading
    // of 0 would mean that the signal came before the record had moved.
    double record_at_emit = -1;
    audio->play_record("song");
    audio->mixed.connect([&](double dt) {
        steps.push_back(dt);
        record_at_emit = audio->record_player().position();
        other.advance(dt);
    });
    audio->process(0.25);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_DOUBLE_EQ(steps[0], 0.25);
    EXPECT_DOUBLE_EQ(record_at_emit, 0.25) << "the system's own players have moved already";
    EXPECT_DOUBLE_EQ(other.position(), 0.25);
}

} // namespace
} // namespace qm
