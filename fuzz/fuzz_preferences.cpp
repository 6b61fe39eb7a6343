// Fuzzes the preferences file's reader: ConfigFile's parse, its text round trip, and the
// preferences read from whatever parses, which must stay within the ranges the game applies
// and read back to the same settings from the file they would write.
#include "services/preferences.h"

#include "engine/io/config_file.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_preferences: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using qm::ConfigFile;
    using qm::Preferences;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ConfigFile cfg;
    if (!cfg.parse(text)) {
        require(!cfg.error().empty(), "a refused file gave no reason");
        require(cfg.to_text().empty(), "a refused file left content behind");
        return 0;
    }
    const std::string written = cfg.to_text();
    ConfigFile again;
    require(again.parse(written), "a file's own text does not parse");
    require(again.to_text() == written, "a file's text does not read back the same");

    Preferences prefs; // no window: the native size is the fallback 1920x1080
    prefs.read_settings(cfg);
    const auto [w, h] = prefs.resolution_size;
    require(w >= 960 && w <= 7680 && h >= 540 && h <= 4320, "render size out of range");
    require(prefs.resolution >= -1 && prefs.resolution < static_cast<int>(Preferences::RESOLUTIONS.size()),
            "resolution index out of range");
    require(prefs.resolution == -1 ||
                Preferences::RESOLUTIONS[static_cast<std::size_t>(prefs.resolution)] == prefs.resolution_size,
            "resolution index and size disagree");
    require(prefs.quality >= 0 && prefs.quality <= 2, "quality out of range");
    require(prefs.safe_margin >= 0 && prefs.safe_margin <= 100, "safe margin out of range");
    require(prefs.antialiasing >= 0 && prefs.antialiasing <= 2, "antialiasing out of range");
    require(std::isfinite(prefs.volume) && prefs.volume >= 0.0f && prefs.volume <= 1.0f, "volume out of range");
    (void)prefs.resolution_choices();
    (void)prefs.effects_density();

    const std::string saved = prefs.settings_file().to_text();
    ConfigFile reread;
    require(reread.parse(saved), "the file the settings would write does not parse");
    Preferences back;
    back.read_settings(reread);
    require(!back.migrated, "a file of this layout reads as an older one");
    require(back.settings_file().to_text() == saved, "the settings did not read back the same");
    return 0;
}
