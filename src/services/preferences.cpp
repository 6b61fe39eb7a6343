// Preferences: the file, its migration and how the settings are applied.
#include "services/preferences.h"

#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/io/config_file.h"
#include "engine/io/user_dir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qm {
namespace {

// Clamps in 64 bits before narrowing, so an oversized stored number ends at the limit instead of
// wrapping: 5000000000 in the range 0 to 2 gives 2.
int clamp_int(std::int64_t v, int lo, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, lo, hi)); }

// The client size of a window for the chosen render size: the chosen size itself while it
// fits the screen (a title bar may then overhang), else the largest size of the same aspect
// inside the screen's usable area, so the whole canvas stays on the screen.
Preferences::Size windowed_client_size(Preferences::Size chosen, Preferences::Size screen, Rect2 usable)
{
    // A screen size of zero or less counts as unknown, and the chosen size then passes as fitting.
    bool fits = screen.first <= 0 || screen.second <= 0 ||
                (chosen.first <= screen.first && chosen.second <= screen.second);
    // Besides the fitting case, this keeps zero and negative sizes out of the divisions below.
    if (fits || usable.w() < 1 || usable.h() < 1 || chosen.first <= 0 || chosen.second <= 0)
        return chosen;
    // The smaller ratio satisfies both sides. For 2560x1440 on a 1920x1080 screen with 1920x990
    // usable, the ratios are 0.75 and 0.6875, so the window becomes 1760x990.
    double scale = std::min(static_cast<double>(usable.w()) / chosen.first,
                            static_cast<double>(usable.h()) / chosen.second);
    return {std::max(1, static_cast<int>(std::floor(chosen.first * scale))),
            std::max(1, static_cast<int>(std::floor(chosen.second * scale)))};
}

} // namespace

bool Preferences::mobile_build() { return Os::has_feature("mobile"); }

std::string Preferences::file_path() const
{
    // The empty test must come first, because front() on an empty string is undefined.
    if (!path.empty() && path.front() == '/')
        return path;
    return UserDir::file(path).string();
}

Preferences::Size Preferences::native_size(int screen) const
{
    Size size = port ? port->screen_size(screen) : Size{0, 0};
    // A port that reports a size of zero or less is treated like no port at all.
    if (size.first <= 0 || size.second <= 0)
        return {1920, 1080};
    return size;
}

void Preferences::set_resolution(Size size)
{
    resolution_size = size;
    auto it = std::find(RESOLUTIONS.begin(), RESOLUTIONS.end(), size);
    // -1 marks a size outside the table, such as 1366x768; resolution_size then holds the only
    // usable value.
    resolution = it == RESOLUTIONS.end() ? -1 : static_cast<int>(it - RESOLUTIONS.begin());
}

std::vector<Preferences::Size> Preferences::resolution_choices(int screen) const
{
    std::vector<Size> choices(RESOLUTIONS.begin(), RESOLUTIONS.end());
    // Each extra is checked against the growing list, so a native size that is also the current
    // one is added once.
    for (Size extra : {native_size(screen), resolution_size})
        if (std::find(choices.begin(), choices.end(), extra) == choices.end())
            choices.push_back(extra);
    // Largest pixel area first, with equal areas left in the order built above. The products are
    // taken in long long so that large sizes cannot overflow an int.
    std::stable_sort(choices.begin(), choices.end(), [](Size a, Size b) {
        return static_cast<long long>(a.first) * a.second > static_cast<long long>(b.first) * b.second;
    });
    return choices;
}

bool Preferences::load_settings()
{
    // Cleared first so that a second load does not inherit the flag from an earlier one.
    migrated = false;
    ConfigFile cfg;
    std::string file = file_path();
    if (file.empty() || !cfg.load(file)) {
        // A missing file is the ordinary first run; anything else is worth a line.
        std::error_code ec;
        if (!file.empty() && std::filesystem::exists(file, ec))
            Log::error("preferences: " + cfg.error() + "; using defaults");
        // Only the display size, fullscreen and the migrated flag are set here; the other members
        // keep the values they had before the call.
        set_resolution(native_size());
        fullscreen = true;
        migrated = true;
        return false;
    }

    read_settings(cfg);
    return true;
}

void Preferences::read_settings(const ConfigFile& cfg)
{
    // The table index is the fallback for files without a usable size pair. A missing index gives
    // 1, which is 1280x720, and the clamp to 0..17 keeps the subscript inside the 18 entries.
    int legacy = clamp_int(cfg.get_int("display", "resolution").value_or(1), 0, 17);
    Size preset = RESOLUTIONS[static_cast<std::size_t>(legacy)];
    // The pair counts only when both numbers are in range, which also makes the narrowing casts
    // lossless. One bad number discards the pair and the preset is used.
    if (auto stored = cfg.get_pair("display", "resolution_size");
        stored && stored->first >= 960 && stored->first <= 7680 && stored->second >= 540 && stored->second <= 4320)
        set_resolution({static_cast<int>(stored->first), static_cast<int>(stored->second)});
    else
        set_resolution(preset);
    // On a mobile build a file that has only the index takes the screen's own size instead of the
    // preset.
    if (mobile_build() && !cfg.has("display", "resolution_size"))
        set_resolution(native_size());

    fullscreen = cfg.get_bool("display", "fullscreen").value_or(true);
    // A file without a layout version reads as 0 and is migrated. Large windowed sizes then turn
    // fullscreen: 1920x1440 qualifies by its height alone, while 1920x1080 stays windowed. Files
    // at the current version keep their windowed choice whatever the size.
    if (cfg.get_int("display", "layout_version").value_or(0) < LAYOUT_VERSION) {
        migrated = true;
        if (!fullscreen && (resolution_size.first >= 2560 || resolution_size.second >= 1440))
            fullscreen = true;
    }

    vsync = cfg.get_bool("display", "vsync").value_or(true);
    quality = clamp_int(cfg.get_int("display", "quality").value_or(2), 0, 2);
    safe_margin = clamp_int(cfg.get_int("display", "safe_margin").value_or(0), 0, 100);
    antialiasing = clamp_int(cfg.get_int("display", "antialiasing").value_or(2), 0, 2);
    double stored_volume = cfg.get_real("audio", "volume").value_or(0.65);
    // std::clamp would let NaN through, so finiteness is tested first; an infinite value also
    // becomes 0.65 rather than a limit.
    volume = std::isfinite(stored_volume) ? static_cast<float>(std::clamp(stored_volume, 0.0, 1.0)) : 0.65f;
    reduced_motion = cfg.get_bool("accessibility", "reduced_motion").value_or(false);
    custom_cursor = cfg.get_bool("accessibility", "custom_cursor").value_or(true);
    interaction_hints = cfg.get_bool("accessibility", "interaction_hints").value_or(true);
    pixel_scene = cfg.get_bool("display", "pixel_scene").value_or(false);
}

ConfigFile Preferences::settings_file() const
{
    // A setting added to read_settings needs its line here under the same section and key, or it
    // is lost on saving. path, migrated and mobile_override are not stored.
    ConfigFile cfg;
    cfg.set_int("display", "resolution", resolution);
    cfg.set_pair("display", "resolution_size", resolution_size.first, resolution_size.second);
    // Stamping the current version is what stops the next load from migrating again.
    cfg.set_int("display", "layout_version", LAYOUT_VERSION);
    cfg.set_bool("display", "fullscreen", fullscreen);
    cfg.set_bool("display", "vsync", vsync);
    cfg.set_int("display", "quality", quality);
    cfg.set_int("display", "safe_margin", safe_margin);
    cfg.set_int("display", "antialiasing", antialiasing);
    cfg.set_bool("display", "pixel_scene", pixel_scene);
    cfg.set_real("audio", "volume", volume);
    cfg.set_bool("accessibility", "reduced_motion", reduced_motion);
    cfg.set_bool("accessibility", "custom_cursor", custom_cursor);
    cfg.set_bool("accessibility", "interaction_hints", interaction_hints);
    return cfg;
}

bool Preferences::save_settings() const
{
    ConfigFile cfg = settings_file();
    std::string error;
    if (path.empty()) {
        Log::once("preferences-folder", LogLevel::Error, "preferences: cannot save: no file named");
        return false;
    }
    // The per-user folder is ensured only for relative names; an absolute path does not involve
    // it.
    if (path.front() != '/' && !UserDir::ensure(&error)) {
        Log::once("preferences-folder", LogLevel::Error, "preferences: cannot save: " + error);
        return false;
    }
    std::string file = file_path();
    if (!cfg.save(file)) {
        Log::once("preferences-save", LogLevel::Error, "preferences: cannot save: " + cfg.error());
        return false;
    }
    return true;
}

void Preferences::apply(bool display) const
{
    if (!port)
        return;
    // The floor of 0.0001 keeps log10 away from zero: volume 0 gives -80 dB, 0.5 about -6 dB and 1
    // gives 0 dB. A volume that is not finite is treated as silence.
    double linear = std::isfinite(volume) ? std::max(0.0001, static_cast<double>(volume)) : 0.0001;
    port->set_master_volume_db(20.0 * std::log10(linear));
    port->set_max_fps(0);
    port->set_msaa(false);
    // With display false only the volume, frame cap and multisampling reach the port, and the
    // window is left as it is.
    if (!display)
        return;
    if (!is_mobile()) {
        port->set_fullscreen(fullscreen);
        if (!fullscreen) {
            Rect2 usable = port->usable_rect();
            Size client = windowed_client_size(resolution_size, port->screen_size(-1), usable);
            port->set_window_size(client.first, client.second);
            // The size is read back rather than reused, so the centring follows what the window
            // reports, not what was requested.
            auto [w, h] = port->window_size();
            // Half the spare space goes on each side: 1920 usable and a 1280 window give 320. A
            // window larger than the area gets 0 and starts at its corner.
            int dx = std::max(0, static_cast<int>(std::floor((usable.w() - static_cast<float>(w)) / 2)));
            int dy = std::max(0, static_cast<int>(std::floor((usable.h() - static_cast<float>(h)) / 2)));
            port->set_window_position(static_cast<int>(usable.x()) + dx, static_cast<int>(usable.y()) + dy);
        }
        // The chosen size is rendered even when the window had to be made smaller.
        port->set_render_size(resolution_size.first, resolution_size.second);
    } else {
        // On mobile the render size follows the window, and resolution_size is not used.
        auto [w, h] = port->window_size();
        port->set_render_size(w, h);
    }
    port->set_vsync(vsync);
}

bool Preferences::is_mobile() const { return mobile_build() || mobile_override; }

Rect2 Preferences::safe_rect(Size screen, Rect2 detected) const
{
    float w = static_cast<float>(screen.first), h = static_cast<float>(screen.second);
    if (!is_mobile() || safe_margin == 0)
        return Rect2(0, 0, w, h);
    // An empty detected area counts as the whole screen, which leaves the 5.5% minimum inset
    // below.
    if (detected.w() <= 0 || detected.h() <= 0)
        detected = Rect2(0, 0, w, h);
    float a = static_cast<float>(safe_margin) / 100.0f;
    // Each inset is at least 5.5% and at most 8% of the width, then scaled by safe_margin as a
    // percentage. At width 2400 a detected inset of 100 becomes 132, and one of 300 becomes 192; a
    // margin of 50 halves these to 66 and 96.
    float left = std::clamp(std::max(0.055f * w, detected.left()), 0.0f, 0.08f * w) * a;
    float right = std::clamp(std::max(0.055f * w, w - detected.right()), 0.0f, 0.08f * w) * a;
    return Rect2(left, 0, w - left - right, h);
}

float Preferences::effects_density() const
{
    if (!is_mobile())
        return 1.0f;
    static constexpr float DENSITY[3] = {0.3f, 0.65f, 1.0f};
    // Clamped again because quality is a public member that can be set without going through
    // read_settings.
    return DENSITY[std::clamp(quality, 0, 2)];
}

} // namespace qm
