// Main: the options page (display and preferences blocks, the footer, the reset) and the
// credits page with the licence texts.
#include "host/main.h"

#include "models/campaign/state_model.h"
#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/io/data_root.h"
#include "engine/io/safe_file.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/scroll_box.h"
#include "ui/action_button.h"
#include "screens/options/display_settings.h"
#include "screens/options/settings_preferences.h"
#include "services/sound_system.h"

#include <algorithm>
#include <string>

namespace qm {
namespace {

constexpr const char* ENGINE_NAME = "Velunder Engine";
constexpr const char* ENGINE_VERSION = "1.0";
constexpr const char* ENGINE_LICENSE_FILE = "licenses/ENGINE-LICENSE.txt";
constexpr const char* FONT_LICENSE_FILE = "licenses/NotoSansCJK-OFL.txt";
constexpr float FOOTER_Y = 594.0f;
constexpr float FOOTER_W = 260.0f;
constexpr float FOOTER_H = 55.0f;
constexpr float CREDITS_BODY_SIZE = 20.0f;

// A packaged licence text without NUL characters; empty when it cannot be read.
std::string licence_text(const char* relative)
{
    std::string text;
    if (!SafeFile::read(DataRoot::path(relative), text))
        return {};
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

} // namespace

void Main::show_settings()
{
    // The chapter goes on under the options page: Escape, the back request and a rebuild
    // after a display change come here, and only the chapter's own "选项设置" button
    // persists and stops it first.
    Control* page_root = begin_page("settings", "游戏选项");

    auto display = std::make_unique<DisplaySettings>(*this);
    display->mobile_override = preferences->mobile_override;
    display_settings = page_root->add_child(std::move(display))->handle<Control>();
    settings_preferences = page_root->add_child(std::make_unique<SettingsPreferences>(*this))->handle<Control>();

    struct Footer {
        std::string caption;
        Action action;
    };
    const Footer footer[] = {
        {started ? "保存并返回标题" : "返回主界面",
         [this] {
             if (started)
                 save_progress();
             show_title();
         }},
        {"重置设置", [this] { reset_settings(); }},
        {"制作与许可", [this] { show_credits(); }},
        {"退出游戏",
         [this] {
             if (started)
                 save_progress();
             if (app_)
                 app_->quit(0);
         }},
    };
    const float xs[] = {108, 376, 644, 912};
    for (int i = 0; i < 4; ++i) {
        ActionButton* b = button(page_root, footer[i].caption, Rect2(xs[i], FOOTER_Y, FOOTER_W, FOOTER_H),
                                 footer[i].action);
        b->set_meta("settings_footer", true);
    }
    update_layout();
}

void Main::reset_settings()
{
    // A fresh record in the same place: the room's hidden hotspots and other readers keep
    // a pointer to it across the options page.
    Preferences fresh;
    fresh.path = preferences->path;
    fresh.port = preferences->port;
    *preferences = std::move(fresh);
    preferences->set_resolution(preferences->native_size());
    preferences->fullscreen = true;
    state->muted = false;
    if (audio)
        audio->set_mute(false);
    if (started)
        save_progress();
    preferences->apply(true);
    preferences->save_settings();
    show_settings();
}

void Main::show_credits()
{
    display_settings.reset();
    settings_preferences.reset();
    std::string subtitle = std::string("Quillmarrow / ") + ENGINE_NAME + " " + ENGINE_VERSION + " / " + VERSION;
    Control* page_root = begin_page("credits", "制作与许可", subtitle);

    auto* scroll = page_root->add<ScrollBox>();
    scroll->set_name("CreditsScroll");
    scroll->set_rect(Rect2(114, 166, 1052, 458));
    auto* text = scroll->content().add<RichText>();
    text->set_name("CreditsText");
    text->set_fit_content(true);
    text->set_font_size_override("normal_font_size", CREDITS_BODY_SIZE);
    text->set_mouse_filter(MouseFilter::Ignore);
    text->set_size(Vec2(1004, 40));

    const std::string lines[] = {
        "试玩版场景与声音由项目脚本原创生成。故事与谜题为本次原型创作。",
        "",
        "本游戏使用 Noto Sans CJK SC 字体",
        "Copyright 2014-2021 Adobe (http://www.adobe.com/), with Reserved Font Name 'Source'.",
        "SIL Open Font License 1.1",
        std::string("引擎：") + ENGINE_NAME + " " + ENGINE_VERSION + " / MIT License",
        "引擎所用的其他开源库（SDL2、FreeType、HarfBuzz、libunibreak、OpenAL Soft、libsndfile、curl、stb）"
        "的许可随各库的发行包一同发布。",
        "",
        licence_text(ENGINE_LICENSE_FILE),
        "",
        licence_text(FONT_LICENSE_FILE),
        "",
    };
    bool first = true;
    for (const auto& line : lines) {
        if (!first)
            text->add_paragraph();
        first = false;
        text->add_text(line);
    }
    update_layout();
}

} // namespace qm
