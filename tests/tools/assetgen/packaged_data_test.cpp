// The build's data folder holds what the game loads by name: the logos, the painter's pictures
// and the sound files the chapter, the late chapters and the campaign play.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks existence and size only; nothing is decoded. A plain PCM WAV header takes 44 bytes, so a
// sound file with a header and no samples counts as absent.
bool present(const std::string& relative)
{
    std::error_code ec;
    auto p = std::filesystem::path(QM_TEST_DATA_DIR) / relative;
    // The type check must come first: on an error `file_size` returns the largest possible value,
    // which would pass the comparison.
    return std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) > 44;
}

} // namespace

TEST(PackagedData, PicturesArePresent)
{
    for (const char* name :
         {"branding/velunder.png", "branding/quillmarrow.png", "art/memory.png", "art/native/room.png",
          "art/native/memory.png", "art/native/bench.png", "art/native/archive-photo.png", "art/native/door-body.png",
          "art/native/door-timber.png", "art/native/parcel-paper.png", "art/native/bell-free.png",
          "art/native/bell-tied.png", "art/native/ledger-stand.png"})
        EXPECT_TRUE(present(std::string("assets/") + name)) << name;
}

TEST(PackagedData, SoundsArePresent)
{
    std::vector<std::string> names = {"rain_melody",  "rain_side_dark", "rain_side_light", "rain_route", "rain_bell",
                                      "rain_grass",   "rain_wood",      "rain_threshold",  "a_clean",    "a_noise",
                                      "b_rain",       "b_original",     "memory",          "discover",   "lab_bell",
                                      "lab_source_a", "lab_source_b",   "lab_source_c"};
    for (int f = 0; f < 6; ++f)
        names.push_back("rain_note_" + std::to_string(f));
    // 21 steps times 4 offsets make 84 names. The step is padded to two digits and the offset is
    // not, so step 3 with offset 1 is `rain_sync_03_1`.
    for (int step = 0; step <= 20; ++step)
        for (int offset = 0; offset <= 3; ++offset) {
            char name[32];
            std::snprintf(name, sizeof name, "rain_sync_%02d_%d", step, offset);
            names.push_back(name);
        }
    // Negative offsets keep their sign in the name and positive ones get no plus: `combo_-2` up to
    // `combo_2`.
    for (int offset = -2; offset <= 2; ++offset)
        names.push_back("combo_" + std::to_string(offset));
    for (const char* lab : {"wood", "hollow", "metal", "glass", "success", "water", "cup", "half", "full"})
        names.push_back(std::string("lab_") + lab);
    // These stems live in a subfolder of the audio folder, so the slash is part of the name.
    for (const char* stem : {"air", "street", "steps", "bell", "cups", "piano", "strings", "knocks", "static", "voice0",
                             "voice1", "voice2", "heart"})
        names.push_back(std::string("climax/") + stem);
    for (int i = 0; i < 5; ++i)
        names.push_back("climax/sample" + std::to_string(i));
    // EXPECT rather than ASSERT lets one run list each missing file by name.
    for (const std::string& n : names)
        EXPECT_TRUE(present("assets/audio/" + n + ".wav")) << n;
}
