// The player's display, audio and accessibility settings, their file "preferences.cfg"
// in the per-user data folder, its migration from older layouts, and how the settings
// reach the window, the frame pacing and the master volume.
#pragma once

#include "engine/geom/rect2.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class ConfigFile;

// What the preferences need from the window and the sound bus. The host hands over an
// adapter of the real App; tests hand over a fake screen.
class PreferencesPort {
public:
    virtual ~PreferencesPort() = default;
    // Pixel size of a screen; -1 means the screen that shows the game window.
    virtual std::pair<int, int> screen_size(int screen) const = 0;
    // The screen area without task bars of the screen the window is on.
    virtual Rect2 usable_rect() const = 0;
    virtual std::pair<int, int> window_size() const = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual void set_window_size(int width, int height) = 0;
    virtual void set_window_position(int x, int y) = 0;
    // The fixed-size buffer the frame is rendered into, stretched over the window.
    virtual void set_render_size(int width, int height) = 0;
    virtual void set_vsync(bool on) = 0;
    virtual void set_max_fps(int fps) = 0; // 0: no cap
    virtual void set_msaa(bool on) = 0;
    virtual void set_master_volume_db(double db) = 0;
};

class Preferences {
public:
    using Size = std::pair<int, int>;

    static constexpr std::array<Size, 18> RESOLUTIONS = {{
        {960, 540},
        {1280, 720},
        {1600, 900},
        {1920, 1080},
        {1024, 768},
        {1280, 960},
        {1440, 1080},
        {1600, 1200},
        {1920, 1440},
        {2048, 1536},
        {1920, 1200},
        {2304, 1440},
        {2560, 1440},
        {2560, 1600},
        {3200, 1800},
        {3840, 2160},
        {1536, 864},
        {2400, 1080},
    }};
    static constexpr int LAYOUT_VERSION = 3;
    static constexpr const char* DEFAULT_FILE = "preferences.cfg";

    int resolution = 1;
    Size resolution_size = {1280, 720};
    bool fullscreen = true;
    bool migrated = false;
    bool vsync = true;
    int quality = 2;
    int safe_margin = 0;
    int antialiasing = 2;
    bool mobile_override = false;
    float volume = 0.65f;
    bool reduced_motion = false;
    bool custom_cursor = true;
    bool pixel_scene = false;
    bool interaction_hints = true;
    // A bare file name lives in the per-user data folder; an absolute path is used as is.
    std::string path = DEFAULT_FILE;

    // The window and bus the settings apply to; none means native_size falls back to
    // 1920×1080 and apply does nothing.
    PreferencesPort* port = nullptr;

    Size native_size(int screen = -1) const;
    void set_resolution(Size size);
    std::vector<Size> resolution_choices(int screen = -1) const;
    // False when the file was missing or unreadable (the fallbacks are then in place).
    bool load_settings();
    // Writes every key; false when the write failed (callers may ignore it).
    bool save_settings() const;
    // The two halves of the file apart from the disk: the members read from a parsed file
    // (what load_settings does once the file is read), and the file save_settings writes.
    void read_settings(const ConfigFile& cfg);
    ConfigFile settings_file() const;
    void apply(bool display = true) const;
    bool is_mobile() const;
    Rect2 safe_rect(Size screen, Rect2 detected) const;
    float effects_density() const;

    // The file's full path.
    std::string file_path() const;
    // The build's "mobile" feature tag.
    static bool mobile_build();
};

} // namespace qm
