// Preferences: the file's round trip, migration, fallbacks, clamps and the window rules.
#include "services/preferences.h"

#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/io/config_file.h"
#include "engine/io/safe_file.h"
#include "engine/io/user_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qm {
namespace {

// A fake monitor and window that record what the preferences asked of them.
class FakePort : public PreferencesPort {
public:
    // The usable area starts 40 pixels down and is 1520 high, so it ends at 1560 of 1600. Centring
    // in the whole screen would therefore show up as a wrong y.
    std::pair<int, int> native{2560, 1600};
    Rect2 usable{0, 40, 2560, 1520};
    std::pair<int, int> window{1280, 720};
    // The start values of vsync, msaa, max_fps, render, position and volume_db differ from what
    // the windowed apply() test expects, so a setter that is not called leaves a visible trace.
    bool fullscreen = false, vsync = false, msaa = true;
    int max_fps = -1;
    std::pair<int, int> render{0, 0}, position{-1, -1};
    double volume_db = 1;

    // The screen index is ignored: whichever screen is asked for reports the same native size.
    std::pair<int, int> screen_size(int) const override { return native; }
    Rect2 usable_rect() const override { return usable; }
    std::pair<int, int> window_size() const override { return window; }
    void set_fullscreen(bool on) override { fullscreen = on; }
    void set_window_size(int w, int h) override { window = {w, h}; }
    void set_window_position(int x, int y) override { position = {x, y}; }
    void set_render_size(int w, int h) override { render = {w, h}; }
    void set_vsync(bool on) override { vsync = on; }
    void set_max_fps(int fps) override { max_fps = fps; }
    void set_msaa(bool on) override { msaa = on; }
    void set_master_volume_db(double db) override { volume_db = db; }
};

class PreferencesTest : public testing::Test {
protected:
    // The user folder must exist before a test writes to file_path(). A failed assertion here
    // makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(UserDir::ensure());
        prefs.port = &port;
    }
    // The phone flag is static and outlives the fixture, so it is cleared here, where it also runs
    // after a test that stopped at a failed ASSERT.
    void TearDown() override { Os::set_mobile_for_tests(false); }

    // Replaces the whole file. Binary mode keeps the bytes as given, and the stream closes on
    // return, so a load that follows sees the complete text.
    void write_file(const std::string& text)
    {
        std::ofstream out(prefs.file_path(), std::ios::binary);
        out << text;
    }

    // prefs holds a plain pointer to port. Members are destroyed in reverse order, so port is
    // declared first and outlives prefs.
    FakePort port;
    Preferences prefs;
};

TEST_F(PreferencesTest, MissingFileGivesNativeFullscreenAndMigrated)
{
    // Starting from false proves that the failed load itself turned fullscreen on.
    prefs.fullscreen = false;
    EXPECT_FALSE(prefs.load_settings());
    EXPECT_EQ(prefs.resolution_size, (Preferences::Size{2560, 1600}));
    // 13 is the preset index of 2560x1600. A size that is no preset gives -1 instead, as the
    // round-trip test shows.
    EXPECT_EQ(prefs.resolution, 13);
    EXPECT_TRUE(prefs.fullscreen);
    EXPECT_TRUE(prefs.migrated);
    // Saving after the migration stamps the current layout version, so the next load does not
    // count as migrated again.
    ASSERT_TRUE(prefs.save_settings());
    ConfigFile cfg;
    ASSERT_TRUE(cfg.load(prefs.file_path()));
    EXPECT_EQ(cfg.get_int("display", "layout_version"), 3);
}

TEST_F(PreferencesTest, UnreadableFilesFallBackLikeAMissingOne)
{
    // The explicit length of 10 keeps the bytes after the leading NUL, where a plain C string
    // would end at once. In the second text the valid resolution=3 is dropped together with the
    // broken line after it: the size comes out native, so a file is refused as a whole.
    const std::string junk[] = {
        std::string("\x00\x01\x02garbage", 10),
        "[display]\nresolution=3\nresol",                         // truncated mid-line
        "[display\n", "[display]\n" + std::string(2u << 20, '#'), // over 1 MiB
    };
    for (const auto& text : junk) {
        write_file(text);
        // A new object for each text keeps the result of one failed load from hiding that of the
        // next.
        Preferences p;
        p.port = &port;
        p.fullscreen = false;
        // 0.2 is not the default of 0.65, so a load that reset the volume on failure would be
        // noticed.
        p.volume = 0.2f;
        EXPECT_FALSE(p.load_settings());
        EXPECT_TRUE(p.migrated);
        EXPECT_TRUE(p.fullscreen);
        EXPECT_EQ(p.resolution_size, (Preferences::Size{2560, 1600}));
        EXPECT_FLOAT_EQ(p.volume, 0.2f); // every other member keeps its value
    }
}

TEST_F(PreferencesTest, RoundTripKeepsEveryMember)
{
    // 2712x1220 is not a preset, so no index can stand for it. The size itself has to survive in
    // the file, and resolution reads back as -1.
    prefs.set_resolution({2712, 1220});
    prefs.fullscreen = false;
    prefs.vsync = false;
    prefs.quality = 1;
    prefs.safe_margin = 37;
    prefs.antialiasing = 0;
    prefs.volume = 0.3f;
    prefs.reduced_motion = true;
    prefs.custom_cursor = false;
    prefs.pixel_scene = true;
    prefs.interaction_hints = false;
    ASSERT_TRUE(prefs.save_settings());

    Preferences back;
    back.port = &port;
    ASSERT_TRUE(back.load_settings());
    EXPECT_FALSE(back.migrated);
    EXPECT_EQ(back.resolution, -1);
    EXPECT_EQ(back.resolution_size, (Preferences::Size{2712, 1220}));
    EXPECT_FALSE(back.fullscreen);
    EXPECT_FALSE(back.vsync);
    EXPECT_EQ(back.quality, 1);
    EXPECT_EQ(back.safe_margin, 37);
    EXPECT_EQ(back.antialiasing, 0);
    EXPECT_FLOAT_EQ(back.volume, 0.3f);
    EXPECT_TRUE(back.reduced_motion);
    EXPECT_FALSE(back.custom_cursor);
    EXPECT_TRUE(back.pixel_scene);
    EXPECT_FALSE(back.interaction_hints);
}

// A link planted at the temporary name, save after save, is never written through nor
// renamed over the file; a cut write leaves no temporary file.
TEST_F(PreferencesTest, LinkAtTheTemporaryNameIsNeverWrittenThrough)
{
    namespace fs = std::filesystem;
    const fs::path file = prefs.file_path();
    // += appends to the file name without a separator, where / would have made .tmp an entry below
    // the file.
    const fs::path temp = fs::path(file) += ".tmp";
    // The target sits three levels above the settings file, and the process id in its name keeps
    // parallel test runs from sharing it.
    const fs::path outside = file.parent_path().parent_path().parent_path() /
                             ("qm-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    // Removes the outside folder when the test ends, including when an ASSERT returns early.
    struct Remove {
        fs::path p;
        ~Remove() { fs::remove_all(p); }
    } cleanup{outside};
    {
        std::ofstream(outside / "victim") << "outside";
    }
    // Odd rounds link to the existing victim, and even rounds to a name that does not exist yet. A
    // save that followed the link would overwrite the first kind and create a new file through the
    // second, so both are needed.
    for (int i = 0; i < 60; ++i) {
        // create_symlink fails if the name is taken, so any leftover goes first. remove deletes a
        // link and not its target, and does not mind a missing name.
        fs::remove(temp);
        fs::create_symlink(i % 2 ? outside / "victim" : outside / ("new " + std::to_string(i)), temp);
        // A new margin each round ties the value read back to this very save and not to an earlier
        // one.
        prefs.safe_margin = i;
        ASSERT_TRUE(prefs.save_settings()) << i;
        EXPECT_FALSE(fs::is_symlink(file));
        Preferences back;
        ASSERT_TRUE(back.load_settings());
        EXPECT_EQ(back.safe_margin, i);
    }
    std::ifstream victim(outside / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "outside");
    // One entry means that just the victim is there. Writing through a dangling link would have
    // added a "new" file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);

    Log::reset_once();
    Log::set_sink([](LogLevel, std::string_view) {});
    // The hook answers false at SyncTemp, which cuts the save at that step. Hook and sink are
    // static, so both are cleared below. The check between uses EXPECT and not ASSERT because an
    // early return would leave them set for later tests.
    SafeFile::set_cut_hook([](SafeFile::Step step) { return step != SafeFile::Step::SyncTemp; });
    EXPECT_FALSE(prefs.save_settings());
    SafeFile::set_cut_hook({});
    Log::set_sink({});
    EXPECT_FALSE(fs::exists(temp));
}

// Without a data folder the line names why (an unset HOME, a relative XDG_DATA_HOME).
TEST_F(PreferencesTest, NoDataFolderNamesTheCause)
{
    const std::string xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. From
    // here on the home pointer serves just to tell an unset HOME from an empty one.
    const std::string saved_home = home ? home : "";
    std::vector<std::string> lines;
    Log::reset_once();
    Log::set_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    setenv("XDG_DATA_HOME", "data", 1);
    unsetenv("HOME");
    EXPECT_FALSE(prefs.save_settings());
    // The environment and the sink are put back before the first ASSERT, so a failure below cannot
    // carry a broken data folder into other tests.
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    if (home)
        setenv("HOME", saved_home.c_str(), 1);
    Log::set_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("XDG_DATA_HOME is a relative path and HOME is unset"), std::string::npos) << lines[0];
}

// The file's two halves apart from the disk agree: what settings_file holds reads back into
// the same members.
TEST_F(PreferencesTest, SettingsFileReadsBackIntoTheSameMembers)
{
    prefs.set_resolution({3840, 2160});
    prefs.fullscreen = false;
    prefs.quality = 0;
    prefs.volume = 0.05f;
    prefs.interaction_hints = false;
    ConfigFile cfg;
    // The settings pass through text in memory and no port is set, so neither the disk nor a
    // screen takes part in the comparison.
    ASSERT_TRUE(cfg.parse(prefs.settings_file().to_text()));
    Preferences back;
    back.read_settings(cfg);
    // Comparing the texts covers each key the file holds at once, and it also requires a number
    // such as 0.05 to print the same after being read back.
    EXPECT_EQ(back.settings_file().to_text(), prefs.settings_file().to_text());
    EXPECT_FALSE(back.migrated);
}

// lines may hold more than one key, separated by line breaks. The lambdas capture nothing, so they
// convert to the plain function pointer.
struct BadValueCase {
    const char* lines;
    void (*check)(const Preferences&);
};

TEST_F(PreferencesTest, SingleBadValuesAreClampedOrDefaulted)
{
    // A number out of range moves to the nearest limit, as volume 1.7 becomes 1.0 and quality 5
    // becomes 2. A value of the wrong type or one that is not finite gives the default: true is
    // not read as volume 1, nor 1 as a fullscreen flag.
    const BadValueCase cases[] = {
        {"volume=1.7", [](const Preferences& p) { EXPECT_FLOAT_EQ(p.volume, 1.0f); }},
        {"volume=nan", [](const Preferences& p) { EXPECT_FLOAT_EQ(p.volume, 0.65f); }},
        {"volume=-inf", [](const Preferences& p) { EXPECT_FLOAT_EQ(p.volume, 0.65f); }},
        {"volume=true", [](const Preferences& p) { EXPECT_FLOAT_EQ(p.volume, 0.65f); }},
        {"quality=5", [](const Preferences& p) { EXPECT_EQ(p.quality, 2); }},
        {"safe_margin=-4", [](const Preferences& p) { EXPECT_EQ(p.safe_margin, 0); }},
        {"antialiasing=\"high\"", [](const Preferences& p) { EXPECT_EQ(p.antialiasing, 2); }},
        {"fullscreen=1", [](const Preferences& p) { EXPECT_TRUE(p.fullscreen); }},
        {"resolution=99\nresolution_size=800x600",
         [](const Preferences& p) {
             // The stored size is not accepted, so the index decides. 99 is clamped to the last
             // preset, 17, which is 2400x1080.
             EXPECT_EQ(p.resolution_size, (Preferences::Size{2400, 1080}));
         }},
        {"resolution=-5\nresolution_size=1.5",
         [](const Preferences& p) {
             // 1.5 is no width and height pair, and index -5 is clamped to 0, the 960x540 preset.
             EXPECT_EQ(p.resolution_size, (Preferences::Size{960, 540}));
         }},
        {"resolution_size=8000x1000",
         [](const Preferences& p) {
             // With the size refused and no index in the file, the default of 1280x720 remains.
             EXPECT_EQ(p.resolution_size, (Preferences::Size{1280, 720}));
         }},
    };
    for (const auto& c : cases) {
        // The section of each key: volume lives in [audio], the rest in [display].
        std::string key = c.lines;
        // key holds the whole line, such as "volume=1.7", so this tests for a prefix and not for
        // an equal name.
        bool audio = key.rfind("volume", 0) == 0;
        // Version 3 keeps migration out of these cases. The accessibility section comes after the
        // bad line, so its value shows that reading went on past it.
        write_file(std::string(audio ? "[display]\nlayout_version=3\nfullscreen=false\n[audio]\n"
                                     : "[display]\nlayout_version=3\n") +
                   c.lines + "\n[accessibility]\nreduced_motion=true\n");
        Preferences p;
        p.port = &port;
        // One bad value does not fail the load, unlike a file that cannot be parsed.
        ASSERT_TRUE(p.load_settings()) << c.lines;
        c.check(p);
        EXPECT_TRUE(p.reduced_motion) << c.lines; // the rest is kept
        EXPECT_FALSE(p.migrated) << c.lines;
    }
}

TEST_F(PreferencesTest, OldLayoutWithLargeWindowTurnsFullscreen)
{
    // In the old layout 2560x1440 forces fullscreen although the file says false, while 1920x1080
    // below keeps the stored choice. Both loads count as migrated.
    write_file("[display]\nlayout_version=2\nfullscreen=false\nresolution_size=2560x1440\n");
    ASSERT_TRUE(prefs.load_settings());
    EXPECT_TRUE(prefs.migrated);
    EXPECT_TRUE(prefs.fullscreen);

    // The first load left fullscreen true on the same object, so the false expected now must come
    // from this file.
    write_file("[display]\nlayout_version=2\nfullscreen=false\nresolution_size=1920x1080\n");
    ASSERT_TRUE(prefs.load_settings());
    EXPECT_TRUE(prefs.migrated);
    EXPECT_FALSE(prefs.fullscreen);
}

TEST_F(PreferencesTest, PhoneBuildWithoutStoredSizeTakesNativeSize)
{
    Os::set_mobile_for_tests(true);
    port.native = {2400, 1080};
    // The file has an index but no resolution_size. On a phone the native size then wins over
    // index 3, and resolution moves to 17, the preset of that size.
    write_file("[display]\nlayout_version=3\nresolution=3\n");
    ASSERT_TRUE(prefs.load_settings());
    EXPECT_EQ(prefs.resolution_size, (Preferences::Size{2400, 1080}));
    EXPECT_EQ(prefs.resolution, 17);
}

TEST_F(PreferencesTest, ThePhoneTagHasOneSourceThatTheOverrideJoins)
{
    EXPECT_FALSE(prefs.is_mobile());
    prefs.mobile_override = true;
    EXPECT_TRUE(prefs.is_mobile());
    EXPECT_FALSE(Os::has_feature("mobile")); // the override is the player's, not the build's
    // With the override off again, the true results below can come from the build flag alone.
    prefs.mobile_override = false;
    Os::set_mobile_for_tests(true);
    EXPECT_TRUE(Os::has_feature("mobile"));
    EXPECT_TRUE(Preferences::mobile_build());
    EXPECT_TRUE(prefs.is_mobile());
}

TEST_F(PreferencesTest, ResolutionChoicesAreDedupedAndSortedByPixels)
{
    port.native = {1920, 1080}; // a preset: not added twice
    prefs.set_resolution({2712, 1220});
    auto choices = prefs.resolution_choices();
    // 18 presets plus the custom 2712x1220 make 19. A native size added a second time would make
    // 20.
    EXPECT_EQ(choices.size(), 19u);
    // Equal pixel counts may stand side by side, so the order is checked with >= and not >.
    for (std::size_t i = 1; i < choices.size(); ++i)
        EXPECT_GE(choices[i - 1].first * choices[i - 1].second, choices[i].first * choices[i].second);
    auto it = std::find(choices.begin(), choices.end(), Preferences::Size{2712, 1220});
    ASSERT_NE(it, choices.end());
    EXPECT_EQ(*(it - 1), (Preferences::Size{2304, 1440})); // 3.318 Mpx just above its 3.309
    // 2048x1536 has 3,145,728 pixels, the next lower count after the 3,308,640 of the custom size.
    EXPECT_EQ(*(it + 1), (Preferences::Size{2048, 1536}));
    EXPECT_EQ(choices.front(), (Preferences::Size{3840, 2160}));
}

TEST_F(PreferencesTest, NativeSizeFallsBackWithoutAScreen)
{
    // One side of zero is enough to refuse the reported size, even though 900 is usable. The
    // second object has no port at all and gets the same fallback.
    port.native = {0, 900};
    EXPECT_EQ(prefs.native_size(), (Preferences::Size{1920, 1080}));
    Preferences lonely;
    EXPECT_EQ(lonely.native_size(), (Preferences::Size{1920, 1080}));
}

TEST_F(PreferencesTest, ApplyCentresTheWindowInTheUsableArea)
{
    prefs.fullscreen = false;
    // Odd sides show how halves are handled: (2560 - 1281) / 2 = 639.5 becomes 639, and (1520 -
    // 721) / 2 = 399.5 becomes 399, to which the 40 of the usable area's top is added.
    prefs.set_resolution({1281, 721});
    prefs.volume = 0;
    prefs.apply();
    EXPECT_FALSE(port.fullscreen);
    EXPECT_EQ(port.window, (std::pair<int, int>{1281, 721}));
    EXPECT_EQ(port.position, (std::pair<int, int>{639, 40 + 399}));
    EXPECT_EQ(port.render, (std::pair<int, int>{1281, 721}));
    // Zero volume has no finite level in decibels, so a floor of -80 stands in for silence. Full
    // volume gives 0 dB below.
    EXPECT_DOUBLE_EQ(port.volume_db, -80.0);
    EXPECT_EQ(port.max_fps, 0);
    EXPECT_FALSE(port.msaa);
    EXPECT_TRUE(port.vsync);

    // Without the display part only the bus and pacing change.
    FakePort other;
    // This port still has its start values, so a render size of 0x0 and a position of -1, -1 prove
    // that those setters were not called.
    prefs.port = &other;
    prefs.volume = 1;
    prefs.apply(false);
    EXPECT_DOUBLE_EQ(other.volume_db, 0.0);
    EXPECT_EQ(other.render, (std::pair<int, int>{0, 0}));
    EXPECT_EQ(other.position, (std::pair<int, int>{-1, -1}));
}

// A windowed size larger than the screen would put most of the canvas off screen: the
// client then takes the largest size of the same aspect in the usable area, while the render
// buffer and the stored choice stay what the player picked. A size that fits the screen is
// the client size even where the usable area is smaller (a title bar may overhang).
TEST_F(PreferencesTest, ApplyKeepsAWindowLargerThanTheScreenOnIt)
{
    struct Case {
        Preferences::Size chosen, client;
    };
    // The scale is the smaller of the two side ratios, and fractions are cut. For 3840x2160 that
    // is 1040 / 2160, giving 1848.9 and so 1848x1040. For 2048x1080 it is 1920 / 2048, giving
    // 1920x1012.5 and so 1012. 1920x1080 fits the screen and stays whole although the usable
    // height is 1040.
    const Case cases[] = {
        {{3840, 2160}, {1848, 1040}}, {{2560, 1080}, {1920, 810}}, {{1920, 1200}, {1664, 1040}},
        {{1920, 1080}, {1920, 1080}}, {{1280, 720}, {1280, 720}},  {{2048, 1080}, {1920, 1012}},
    };
    port.native = {1920, 1080};
    port.usable = Rect2(0, 40, 1920, 1040);
    for (const auto& c : cases) {
        prefs.fullscreen = false;
        prefs.set_resolution(c.chosen);
        prefs.apply();
        EXPECT_EQ(port.window, c.client) << c.chosen.first << "x" << c.chosen.second;
        EXPECT_EQ(port.render, c.chosen);
        EXPECT_EQ(prefs.resolution_size, c.chosen);
        // Centred in the usable area, never above or left of it.
        EXPECT_EQ(port.position.first, std::max(0, (1920 - c.client.first) / 2));
        // For a 1080 high client (1040 - 1080) / 2 is -20. The limit at 0 keeps the top edge at 40
        // and lets the overhang go to the bottom.
        EXPECT_EQ(port.position.second, 40 + std::max(0, (1040 - c.client.second) / 2));
    }
}

// left and right are the widths taken off each side of the screen, not coordinates.
struct SafeCase {
    bool mobile;
    int margin;
    Rect2 detected;
    float left, right;
};

TEST_F(PreferencesTest, SafeRectTable)
{
    const Preferences::Size screen{2400, 1080};
    // On this 2400 wide screen a margin of 100 takes 132 pixels, or 5.5 %, and 50 takes half of
    // that. In the fourth row the cut-out of 240 is limited to 192 and replaces the 132 on its
    // side instead of adding to it. A margin of 0 switches the inset off even where a cut-out is
    // detected, and so does not being on a phone.
    const SafeCase cases[] = {
        {false, 100, Rect2(0, 0, 2400, 1080), 0, 0},
        {true, 0, Rect2(100, 0, 2200, 1080), 0, 0},
        {true, 100, Rect2(0, 0, 2400, 1080), 132, 132},
        {true, 100, Rect2(240, 0, 2160, 1080), 192, 132}, // a 10 % cut-out is limited to 8 %
        {true, 50, Rect2(0, 0, 2400, 1080), 66, 66},
        {true, 100, Rect2(0, 0, 0, 0), 132, 132}, // no detected area: the whole screen
    };
    for (const auto& c : cases) {
        prefs.mobile_override = c.mobile;
        prefs.safe_margin = c.margin;
        Rect2 r = prefs.safe_rect(screen, c.detected);
        EXPECT_NEAR(r.x(), c.left, 1e-3);
        EXPECT_NEAR(r.w(), 2400 - c.left - c.right, 1e-3);
        EXPECT_EQ(r.y(), 0);
        EXPECT_EQ(r.h(), 1080);
    }
}

TEST_F(PreferencesTest, EffectsDensityOnlyOnPhones)
{
    // quality is the index into this table. Off the phone each of the three levels gives full
    // density.
    const float phone[] = {0.3f, 0.65f, 1.0f};
    for (int q = 0; q < 3; ++q) {
        prefs.quality = q;
        prefs.mobile_override = false;
        EXPECT_EQ(prefs.effects_density(), 1.0f);
        prefs.mobile_override = true;
        EXPECT_EQ(prefs.effects_density(), phone[q]);
    }
}

} // namespace
} // namespace qm
