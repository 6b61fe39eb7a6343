// The pictures and fonts of the read-only game data folder, each loaded once and shared by
// path: through the App's resource cache while an App runs, else through a cache of its own.
#pragma once

#include <memory>
#include <string>

namespace qm {

class Font;
class Texture;

class GameData {
public:
    // The UI font, relative to the game's data folder (Noto Sans CJK SC Bold, subset).
    static constexpr const char* UI_FONT = "assets/fonts/NotoSansCJKsc-Bold.otf";

    // Points the data folder elsewhere (tests and benches without a window).
    static void set_root(std::string folder);

    // A picture under the data folder; an empty texture (and one error line) when it is
    // missing or broken. Never null.
    static std::shared_ptr<Texture> texture(const std::string& relative);
    // The UI font.
    static std::shared_ptr<Font> ui_font();
    // Forgets what was loaded without an App (a test that changes the folder).
    static void forget();
};

} // namespace qm
