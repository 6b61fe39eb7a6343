// The read-only game data folder (data/ beside the executable) and the pictures and fonts
// loaded from it, each loaded once per process and shared by path.
#pragma once

#include <memory>
#include <string>

namespace qm {

class Font;
class Texture;

class GameData {
public:
    // The data folder: the App's while one runs; otherwise "data" beside the executable
    // unless set (tests without a window point it at the build's).
    static const std::string& root();
    static void set_root(std::string folder);
    static std::string path(const std::string& relative);

    // A picture under the data folder; an empty texture (and one error line) when it is
    // missing or broken. Never null.
    static std::shared_ptr<Texture> texture(const std::string& relative);
    // The UI font (the chapter's FONT): the bold CJK subset.
    static std::shared_ptr<Font> ui_font();
    // Forgets what was loaded without an App (a test that changes the root).
    static void forget();
};

} // namespace qm
