// ConfigFile: malformed lines fail the load, wrong-typed values read as absent, round trips.
#include "engine/io/config_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qm {
namespace {

TEST(ConfigFile, ParsesTypedValuesInSections)
{
    ConfigFile cfg;
    // One text covers a comment, a blank line, spaces around the equals sign, a negative number, a
    // WxH pair and a quoted string with escaped quotes and non-ASCII letters.
    ASSERT_TRUE(cfg.parse("# comment\n[display]\nresolution=-1\nresolution_size = 2712x1220\nfullscreen=false\n"
                          "\n[audio]\nvolume=0.65\nname=\"雨 \\\"夜\\\"\"\n"));
    EXPECT_EQ(cfg.get_int("display", "resolution"), -1);
    EXPECT_EQ(cfg.get_pair("display", "resolution_size"), (ConfigFile::Pair{2712, 1220}));
    EXPECT_EQ(cfg.get_bool("display", "fullscreen"), false);
    EXPECT_DOUBLE_EQ(*cfg.get_real("audio", "volume"), 0.65);
    EXPECT_EQ(cfg.get_string("audio", "name"), "雨 \"夜\"");
}

TEST(ConfigFile, MalformedLinesFailTheWholeLoad)
{
    const char* bad[] = {
        "[display\nresolution=1\n",   // unclosed header
        "resolution=1\n",             // value before any section
        "[display]\nresolution\n",    // no '='
        "[display]\nresolution=1x\n", // broken pair
        "[display]\nvolume=0.6.5\n",  // broken real
        "[display]\nname=\"open\n",   // unterminated string
        "[display]\n=3\n",            // empty key
        "[display]\nfull screen=true\n",
        "[display]\nfullscreen=yes\n",
    };
    for (const char* text : bad) {
        // A new object for each text, so no value or error can be left over from the one before.
        ConfigFile cfg;
        EXPECT_FALSE(cfg.parse(text)) << text;
        EXPECT_FALSE(cfg.error().empty()) << text;
        // Some texts name this key. After a failed parse it must be absent, so a caller cannot go
        // on with half a file.
        EXPECT_FALSE(cfg.has("display", "resolution")) << text;
    }
}

TEST(ConfigFile, WrongTypeReadsAsAbsent)
{
    ConfigFile cfg;
    ASSERT_TRUE(cfg.parse("[display]\nfullscreen=1\nquality=true\nsize=3\nvolume=2\n"));
    // The getters return optionals, so this checks that no value came back. A stored false would
    // count as true here.
    EXPECT_FALSE(cfg.get_bool("display", "fullscreen"));
    EXPECT_FALSE(cfg.get_int("display", "quality"));
    EXPECT_FALSE(cfg.get_pair("display", "size"));
    EXPECT_EQ(cfg.get_real("display", "volume"), 2.0); // a whole number is a fine real
    EXPECT_FALSE(cfg.get_int("display", "missing"));
}

TEST(ConfigFile, RoundTripsExactlyIncludingBadReals)
{
    ConfigFile cfg;
    cfg.set_int("display", "resolution", 1);
    cfg.set_pair("display", "resolution_size", 1280, 720);
    cfg.set_bool("display", "fullscreen", true);
    // The sum is 0.30000000000000004 as a double and needs 17 digits. Written with fewer it would
    // read back as another number and fail the exact comparison below.
    cfg.set_real("audio", "volume", 0.1 + 0.2);
    cfg.set_real("audio", "whole", 1.0);
    cfg.set_real("audio", "bad", std::nan(""));
    // A raw line break would end the entry, so it has to be written escaped, and the backslash
    // with it.
    cfg.set_string("misc", "text", "a\nb\\c");
    std::string text = cfg.to_text();

    ConfigFile again;
    ASSERT_TRUE(again.parse(text)) << again.error();
    // Equal text after a second pass shows that the order of sections and keys survives too.
    EXPECT_EQ(again.to_text(), text);
    EXPECT_EQ(*again.get_real("audio", "volume"), 0.1 + 0.2);
    // NaN is not equal to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(*again.get_real("audio", "bad")));
    EXPECT_EQ(again.get_string("misc", "text"), "a\nb\\c");
    EXPECT_EQ(text.find("[display]"), 0u);
}

TEST(ConfigFile, LoadRefusesJunkAndHugeFiles)
{
    std::filesystem::path folder = std::getenv("XDG_DATA_HOME");
    auto junk = folder / "junk.cfg";
    {
        std::ofstream out(junk, std::ios::binary);
        // The length is given because the data contains a zero byte; built from the pointer alone
        // the string would end after four characters.
        out << std::string("\x89PNG\0\x01\x02", 7);
    }
    ConfigFile cfg;
    EXPECT_FALSE(cfg.load(junk.string()));
    auto huge = folder / "huge.cfg";
    {
        std::ofstream out(huge);
        out << "[display]\n";
        // The comment alone exceeds the limit. The content is a valid header and a comment line,
        // so the size is the only thing that can fail it.
        out << "# " << std::string(ConfigFile::MAX_BYTES, 'x') << "\n";
    }
    EXPECT_FALSE(cfg.load(huge.string()));
    EXPECT_FALSE(cfg.load((folder / "missing.cfg").string()));
    // The error text belongs to the latest load and names the file that could not be read.
    EXPECT_NE(cfg.error().find("missing.cfg"), std::string::npos);
}

} // namespace
} // namespace qm
