// AudioDevice: which output opens where there is no sound card, the fallback after a
// failed open in the same process, the silent device mixed by update, and the cache.
#include "engine/audio/audio_device.h"

#include "engine/audio/audio_player.h"
#include "wav_fixture.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable. run_child copies it as the base of the
// child's environment.
extern char** environ;

namespace qm {
namespace {

// Runs this test program again with `filter`, in an environment of its own, and returns
// its exit status: each child starts OpenAL afresh, before any AL call of this process.
int run_child(const std::string& filter, const std::vector<std::string>& set, const std::vector<std::string>& unset)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // GoogleTest reads its settings from GTEST_ variables too. Dropping them keeps a filter,
        // shard or report file meant for the parent from changing what the child runs or writes.
        bool drop = entry.starts_with("GTEST_");
        for (const std::string& name : unset) {
            // The "=" makes the whole name match, so unsetting ALSOFT_DRIVERS leaves a longer name
            // that merely begins the same way.
            drop = drop || entry.starts_with(name + "=");
        }
        for (const std::string& assignment : set) {
            // The prefix is cut just after the "=": "ALSOFT_DRIVERS=wave" becomes
            // "ALSOFT_DRIVERS=". The inherited value goes, and the child does not see the name
            // twice.
            drop = drop || entry.starts_with(assignment.substr(0, assignment.find('=') + 1));
        }
        if (!drop) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), set.begin(), set.end());
    env.push_back("QM_AUDIO_CHILD=1");
    // These pointers look into the strings of env, so env must be complete before this loop. A
    // later push_back could move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (std::string& e : env) {
        envp.push_back(e.data());
    }
    // Both the environment and argv are C arrays whose end is marked by a null pointer.
    envp.push_back(nullptr);
    // This link names the running executable, so the child is the same test binary whatever the
    // working directory is.
    std::string program = "/proc/self/exe";
    std::string filter_arg = "--gtest_filter=" + filter;
    char* argv[] = {program.data(), filter_arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status and gives -1, as a failed spawn does. Callers
    // compare with 0, so a crash counts as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tells a child started by run_child from an ordinary run of the whole program. The flag has to
// reach the child: without it the AudioDeviceChild tests would skip themselves, and a skipped test
// still exits with 0.
bool in_child()
{
    const char* flag = std::getenv("QM_AUDIO_CHILD");
    return flag && std::string(flag) == "1";
}

// A short sound that a player started on `device` must reach the end of, driven only
// by the frame loop's calls.
void expect_sound_ends(AudioDevice& device, bool follow_clock)
{
    // 800 frames at 8000 Hz last 0.1 s, about six frames of the loop below. Its limit of 30
    // frames, half a second, leaves room for the mixer to run late but still stops a sound that
    // never ends.
    const auto path = test::write_ramp("short.wav", 800);
    AudioPlayer player(&device);
    player.set_follow_clock(follow_clock);
    player.set_stream(device.stream(path));
    ASSERT_TRUE(player.has_stream());
    int finished = 0;
    player.on_finished = [&] { ++finished; };
    player.play(0.0);
    for (int frame = 0; frame < 30 && finished == 0; ++frame) {
        // update comes first because it mixes a silent device; advance then looks at how far the
        // sound has come and reports the end. With follow_clock true, advance also moves the
        // position itself.
        device.update(1.0 / 60.0);
        player.advance(1.0 / 60.0);
    }
    EXPECT_EQ(finished, 1);
}

TEST(AudioDeviceChild, FailedOpenFallsBackInTheSameProcess)
{
    if (!in_child()) {
        GTEST_SKIP() << "runs in a child process";
    }
    // The capture must exist before open, which is where the warning is logged.
    test::LogCapture log;
    auto device = AudioDevice::open();
    ASSERT_EQ(device->kind(), AudioDevice::Kind::Loopback);
    EXPECT_FALSE(device->is_audible());
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    // The fallback has to work both ways: first with the position counted by the mixer, then with
    // the game clock moving it.
    expect_sound_ends(*device, false);
    expect_sound_ends(*device, true);
}

TEST(AudioDeviceChild, NoSoundCardChoosesTheNullDriverFirst)
{
    if (!in_child()) {
        GTEST_SKIP() << "runs in a child process";
    }
    auto device = AudioDevice::open();
    // run_child removed this variable from the child's environment. A value of "null" found after
    // open was therefore set inside this process, and it tells which of the two outcomes to
    // expect.
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (drivers && std::string(drivers) == "null") {
        ASSERT_EQ(device->kind(), AudioDevice::Kind::Output);
        EXPECT_FALSE(device->is_audible());
    } else {
        // This machine has a sound device: OpenAL keeps its own choice.
        EXPECT_NE(device->kind(), AudioDevice::Kind::None);
    }
    expect_sound_ends(*device, true);
}

TEST(AudioDevice, OpensInAFreshProcessWithOrWithoutADevice)
{
    struct Case {
        const char* test;
        std::vector<std::string> set;
        std::vector<std::string> unset;
    };
    // The wave-file driver with no file configured fails to open on every machine.
    const Case cases[] = {
        {"AudioDeviceChild.FailedOpenFallsBackInTheSameProcess", {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=/dev/null"}, {}},
        {"AudioDeviceChild.NoSoundCardChoosesTheNullDriverFirst", {}, {"ALSOFT_DRIVERS"}},
    };
    // Each name must match a TEST above exactly, since it becomes the child's filter. The parent
    // sees nothing but the exit status; the child's own output tells which expectation failed.
    for (const Case& c : cases) {
        EXPECT_EQ(run_child(c.test, c.set, c.unset), 0) << c.test;
    }
}

TEST(AudioDevice, KindsOfDevice)
{
    struct Case {
        const char* name;
        AudioDevice::Options options;
        AudioDevice::Kind kind;
        std::size_t warnings;
    };
    // The test environment names OpenAL's null driver, as CI and headless runs do.
    const Case cases[] = {
        {"default", {}, AudioDevice::Kind::Output, 0},
        {"silent", {.silent = true, .device_name = {}}, AudioDevice::Kind::Loopback, 0},
        {"a device that is not there",
         {.silent = false, .device_name = "no such device"},
         AudioDevice::Kind::Loopback,
         1},
    };
    // Asking for silence is a choice and logs nothing, while a named device that cannot be opened
    // ends in the same loopback with one warning. In each case the device is inaudible and follows
    // the clock, the null driver's Output included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        auto device = AudioDevice::open(c.options);
        EXPECT_EQ(device->kind(), c.kind);
        EXPECT_FALSE(device->is_audible());
        EXPECT_TRUE(device->follows_clock());
        EXPECT_EQ(log.count(LogLevel::Warning), c.warnings);
    }
}

TEST(AudioDevice, SilentDeviceMixesOnUpdate)
{
    auto device = AudioDevice::open({.silent = true, .device_name = {}});
    // With false the player does not count game time, so the sound can end only if update really
    // mixes it.
    expect_sound_ends(*device, false);
}

TEST(AudioDevice, LoopbackRejectsFormatsItCannotMix)
{
    // A rate of 0 cannot be mixed. The result is still a device object, of kind None, on which
    // render returns false.
    auto device = AudioDevice::open_loopback(0);
    EXPECT_EQ(device->kind(), AudioDevice::Kind::None);
    std::vector<float> out(64);
    EXPECT_FALSE(device->render(out.data(), 16));
    // Without OpenAL the device still decodes, and players still run on the clock.
    const auto path = test::write_ramp("none.wav", 800);
    AudioPlayer player(device.get());
    player.set_stream(device->stream(path));
    // 800 frames / 8000 Hz = 0.1 s, read from the decoded file with no mixer behind it.
    EXPECT_DOUBLE_EQ(player.length(), 0.1);
    player.play(0.0);
    player.advance(0.05);
    EXPECT_DOUBLE_EQ(player.position(), 0.05);
}

TEST(AudioDevice, StreamsAreDecodedOnFirstUseAndCachedByPath)
{
    auto device = AudioDevice::open_loopback(8000);
    EXPECT_EQ(device->cached_streams(), 0u);
    // The file appears only after the device opened: nothing was read at start-up.
    const auto path = test::write_ramp("late.wav", 2000, 1);
    // The first request decodes the file and fills the cache, which held nothing until now. 2000
    // frames at 8000 Hz make 0.25 s.
    const AudioStream first = device->stream(path);
    ASSERT_TRUE(first.is_valid());
    EXPECT_EQ(first.channels(), 1);
    EXPECT_EQ(first.sample_rate(), 8000);
    EXPECT_EQ(first.frame_count(), 2000);
    EXPECT_DOUBLE_EQ(first.length(), 0.25);
    EXPECT_EQ(device->cached_streams(), 1u);
    // Rewriting the file changes nothing: the cache answers.
    test::write_ramp("late.wav", 100, 2);
    const AudioStream second = device->stream(path);
    // The file on disk now has 100 stereo frames, so a second decode would show up in frame_count
    // as well as in the identity.
    EXPECT_TRUE(second.same_as(first));
    EXPECT_EQ(second.frame_count(), 2000);
}

TEST(AudioDevice, LoopRegionsClampIntoTheFile)
{
    auto device = AudioDevice::open_loopback(8000);
    const auto path = test::write_ramp("region.wav", 1000);
    struct Case {
        AudioStream::LoopRegion asked;
        std::int64_t begin;
        std::int64_t end;
    };
    // The end is exclusive and the file has 1000 frames. {-5, 200} is cut to 0..200 and {100,
    // 1500} to 100..1000. A region with nothing in it, such as {0, 0}, {600, 300} or {1000, 1000},
    // stands for the whole file.
    const Case cases[] = {
        {{0, 0}, 0, 1000},        {{100, 500}, 100, 500}, {{-5, 200}, 0, 200},
        {{100, 1500}, 100, 1000}, {{600, 300}, 0, 1000},  {{1000, 1000}, 0, 1000},
    };
    for (const Case& c : cases) {
        const AudioStream stream = device->stream(path, c.asked);
        ASSERT_TRUE(stream.is_valid());
        EXPECT_EQ(stream.loop_begin(), c.begin) << c.asked.begin << ".." << c.asked.end;
        EXPECT_EQ(stream.loop_end(), c.end) << c.asked.begin << ".." << c.asked.end;
    }
    // Requests that come down to the whole file share one stream, however they were written. A
    // real region gives a stream of its own although the path is the same.
    EXPECT_TRUE(device->stream(path, {0, 0}).same_as(device->stream(path)));
    EXPECT_TRUE(device->stream(path, {600, 300}).same_as(device->stream(path)));
    EXPECT_FALSE(device->stream(path, {100, 500}).same_as(device->stream(path)));
}

TEST(AudioDevice, MissingOrBrokenFilesGiveOneErrorLineAndASilentPlayer)
{
    const std::string ramp = test::pcm16({0, 100, 200, 300, 400, 500, 600, 700});
    struct Case {
        const char* name;
        bool create;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing.wav", false, ""},
        {"empty.wav", true, ""},
        {"text.wav", true, "this is not a sound\n"},
        {"cut-header.wav", true, test::wav_bytes({}, ramp).substr(0, 20)},
        {"eight-bit.wav", true, test::wav_bytes({8000, 1, 8, 1}, std::string(64, '\x40'))},
        {"float.wav", true, test::wav_bytes({8000, 1, 32, 3}, std::string(64, '\0'))},
        {"three-channels.wav", true, test::wav_bytes({8000, 3, 16, 1}, std::string(96, '\0'))},
        {"no-frames.wav", true, test::wav_bytes({}, "")},
    };
    auto device = AudioDevice::open_loopback(8000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file gets a path in the same folder but is not written. The others are
        // written before the log capture starts, so the capture holds what loading says and
        // nothing else.
        const auto path = c.create ? test::write_file(c.name, c.bytes) : test::temp_folder() / c.name;
        test::LogCapture log;
        const AudioStream stream = device->stream(path);
        EXPECT_FALSE(stream.is_valid());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Error);
        // The message has to name the path, and it may hold no line break, so that one failure
        // stays one line in the log.
        EXPECT_NE(log.lines[0].text.find(path.string()), std::string::npos) << log.lines[0].text;
        EXPECT_TRUE(log.lines[0].text.find('\n') == std::string::npos);

        // Asking again says nothing more; the player stays silent and works.
        AudioPlayer player(device.get());
        player.set_stream(device->stream(path));
        EXPECT_EQ(log.lines.size(), 1u);
        int finished = 0;
        player.on_finished = [&] { ++finished; };
        player.play(0.5);
        // One second would run past the end of a short sound. With no stream there is no end to
        // reach, so on_finished stays silent and the position stays at 0.
        player.advance(1.0);
        EXPECT_FALSE(player.has_stream());
        EXPECT_FALSE(player.is_playing());
        EXPECT_DOUBLE_EQ(player.position(), 0.0);
        EXPECT_DOUBLE_EQ(player.length(), 0.0);
        EXPECT_EQ(finished, 0);
    }
}

TEST(AudioDevice, AcceptsMonoAndStereo16BitFiles)
{
    auto device = AudioDevice::open_loopback(8000);
    struct Case {
        int channels;
        int rate;
        int frames;
    };
    // Two of the files have a rate other than the device's 8000 Hz. The stream keeps the file's
    // own rate, so the lengths are 800 / 8000 = 0.1, 4410 / 44100 = 0.1 and 11025 / 22050 = 0.5 s.
    for (const Case c : {Case{1, 8000, 800}, Case{2, 44100, 4410}, Case{1, 22050, 11025}}) {
        // Channels and rate go into the name because streams are cached by path: a shared name
        // would return the first file again.
        const auto path = test::write_ramp("ok-" + std::to_string(c.channels) + "-" + std::to_string(c.rate) + ".wav",
                                           c.frames, c.channels, c.rate);
        const AudioStream stream = device->stream(path);
        ASSERT_TRUE(stream.is_valid());
        EXPECT_EQ(stream.channels(), c.channels);
        EXPECT_EQ(stream.sample_rate(), c.rate);
        EXPECT_DOUBLE_EQ(stream.length(), static_cast<double>(c.frames) / c.rate);
    }
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(AudioDeviceBatch, ChangesWaitForTheEndOfTheOutermostBatch)
{
    auto device = AudioDevice::open_loopback(8000);
    ASSERT_EQ(device->kind(), AudioDevice::Kind::Loopback);
    const AudioStream ramp = device->stream(test::write_ramp("batch.wav", 8000));
    AudioPlayer player(device.get());
    player.set_follow_clock(false);
    player.set_stream(ramp);
    // Looping keeps the sound going through all the renders below, so silence can come from the
    // volume alone.
    player.set_looping(true);
    player.play(0.0);
    std::vector<float> out(2 * 256);
    // Mixes 256 more frames and returns the left sample of frame 200; the samples are interleaved
    // in pairs, hence 2 * 200. Every call moves the sound on.
    auto level = [&] {
        device->render(out.data(), 256);
        return std::abs(out[2 * 200]);
    };
    // This result is dropped, as is the one after the batch: the first block after a change may
    // still be moving from the old gain to the new one.
    level();
    EXPECT_GT(level(), 0.0f);
    {
        AudioDevice::Batch outer(device.get());
        EXPECT_TRUE(device->in_batch());
        {
            AudioDevice::Batch inner(device.get());
            // Minus infinity decibels is a gain of 0. The end of the inner batch must not send it,
            // because the outer one is still open.
            player.set_volume_db(-INFINITY);
        }
        EXPECT_TRUE(device->in_batch());
        EXPECT_GT(level(), 0.0f) << "held back while a batch is open";
    }
    EXPECT_FALSE(device->in_batch());
    level();
    EXPECT_EQ(level(), 0.0f) << "sent when the outermost batch ends";

    // Without a device a batch is empty.
    AudioDevice::Batch none(nullptr);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// A run that keeps the game clock: a player the mixer counted switches over where it stands
// and from then on moves with the game clock alone; players made later start on it.
TEST(AudioDeviceClock, KeptClockPutsEveryPlayerOnTheGameClock)
{
    auto device = AudioDevice::open_loopback(8000);
    ASSERT_EQ(device->kind(), AudioDevice::Kind::Loopback);
    const AudioStream ramp = device->stream(test::write_ramp("kept_clock.wav", 8000));
    AudioPlayer counted(device.get());
    counted.set_follow_clock(false);
    counted.set_stream(ramp);
    counted.play(0.0);
    ASSERT_FALSE(counted.follows_clock());
    // 800 frames of two channels, a tenth of a second at 8000 Hz.
    std::vector<float> out(2 * 800);
    device->render(out.data(), 800);
    const double mixed = counted.position();
    EXPECT_NEAR(mixed, 0.1, 0.02) << "the mixer counted a tenth of a second";

    // This overrides the set_follow_clock(false) made above on a player that is already playing.
    // Its position must be taken over from the mixer at this moment, or it would jump.
    device->keep_clock(true);
    EXPECT_TRUE(device->keeps_clock());
    EXPECT_TRUE(device->follows_clock());
    EXPECT_TRUE(counted.follows_clock());
    EXPECT_NEAR(counted.position(), mixed, 1e-3) << "it goes on from where the mixer had it";
    // Another tenth of a second is mixed. Were the mixer still counting, the position would be
    // near 0.2.
    device->render(out.data(), 800);
    EXPECT_NEAR(counted.position(), mixed, 1e-3) << "mixing no longer moves it";
    counted.advance(0.25);
    EXPECT_NEAR(counted.position(), mixed + 0.25, 1e-3) << "the game clock does";

    AudioPlayer later(device.get());
    later.set_stream(ramp);
    later.play(0.0);
    // This player never chose a clock for itself.
    EXPECT_TRUE(later.follows_clock());
}

} // namespace
} // namespace qm
