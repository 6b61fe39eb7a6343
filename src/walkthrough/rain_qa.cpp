// RainQa: the harness's input, waits, shots and report, and the three runs it serves.
#include "walkthrough/rain_qa.h"

#include "chapter/rain_chapter.h"
#include "engine/app/app.h"
#include "engine/core/os.h"
#include "engine/io/json.h"
#include "engine/io/user_dir.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/button.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "walkthrough/walk_driver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace qm {
namespace {

constexpr double START_WAIT_S = 0.3;
constexpr double SPLASH_WAIT_S = 4.7;
constexpr int TOUCH_WIDTH = 1440;
constexpr int TOUCH_HEIGHT = 1080;
constexpr int MOBILE_MARGIN = 100;

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder the platform gives the game, computed here as the shipped build would.
std::string platform_data_folder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.local/share";
    else
        return {};
    return base + "/" + UserDir::GAME_FOLDER;
}

std::string slashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

RainQa::RainQa(Main& h, WalkDriver& d) : host(h), driver(d) {}

RainQa::~RainQa() { end_life(); }

// ---- the harness ---------------------------------------------------------------------------

bool RainQa::check(bool ok, const std::string& message)
{
    ++checks;
    if (!ok)
        driver.fail(FAILED_PREFIX + message);
    return ok;
}

void RainQa::step(const std::string& name) { driver.set_step(walk_name, name); }

std::string RainQa::view() const { return chapter ? chapter->view : std::string(); }

void RainQa::reread_chapter() { chapter = host.rain.get(); }

void RainQa::resume()
{
    if (host.rain_active && host.rain)
        host.rain->persist();
    host.show_title();
    host.continue_game();
    reread_chapter();
}

TaskHandle RainQa::click(std::string caption) { return start(&RainQa::click_task, std::move(caption)); }

TaskHandle RainQa::point(Vec2 p, Vec2 release_at) { return start(&RainQa::point_task, p, release_at); }

TaskHandle RainQa::shot(std::string name) { return start(&RainQa::shot_task, std::move(name)); }

TaskHandle RainQa::finish_listening(double recording_s) { return start(&RainQa::listening_task, recording_s); }

Task RainQa::click_task(std::string caption)
{
    co_await host.await_idle();
    co_await next_frame();
    Button* target = WalkDriver::find_button(host.root, caption);
    if (!check(target != nullptr, "Target exists: " + caption))
        co_return;
    Vec2 at = host.root->to_local(WalkDriver::target_point(*target));
    std::cout << "QA_CLICK " << caption << " " << view() << "\n";
    co_await point(at);
}

void RainQa::inject(const InputEvent& event)
{
    if (touch) {
        if (App* app = host.app())
            app->push_input(event);
        driver.fed.push_back(event);
        return;
    }
    driver.feed(event);
}

Task RainQa::point_task(Vec2 p, Vec2 release_at)
{
    co_await host.await_idle();
    Vec2 at = host.root->to_viewport(p);
    InputEvent press;
    if (touch) {
        press.kind = InputKind::ScreenTouch;
        press.finger = 0;
    } else {
        InputEvent motion;
        motion.kind = InputKind::MouseMotion;
        motion.position = at;
        inject(motion);
        press.kind = InputKind::MouseButton;
        press.button = MouseButton::Left;
        press.button_mask = MOUSE_MASK_LEFT;
    }
    press.pressed = true;
    press.position = at;
    inject(press);
    if (release_at.x >= 0) {
        Vec2 previous = at;
        for (int i = 1; i <= DRAG_STEPS; ++i) {
            Vec2 next = host.root->to_viewport(p + (release_at - p) * (static_cast<float>(i) / DRAG_STEPS));
            InputEvent move;
            move.kind = touch ? InputKind::ScreenDrag : InputKind::MouseMotion;
            move.position = next;
            move.relative = next - previous;
            move.button_mask = touch ? 0 : MOUSE_MASK_LEFT;
            inject(move);
            previous = next;
        }
        at = previous;
    }
    InputEvent release = press;
    release.pressed = false;
    release.position = at;
    release.button_mask = 0;
    inject(release);
    co_await next_frame();
    co_await next_frame();
    co_await host.await_idle();
}

Task RainQa::shot_task(std::string name)
{
    App* app = host.app();
    if (captures.empty() || !app || !app->has_display())
        co_return;
    co_await host.await_idle();
    co_await wait(SHOT_SETTLE_S);
    co_await next_frame();
    co_await next_frame();
    std::string path = (std::filesystem::path(captures) / (name + ".png")).string();
    check(app->save_capture(path), "Shot saved: " + path);
}

Task RainQa::listening_task(double recording_s)
{
    co_await wait(recording_s + LISTEN_TAIL_S);
    co_await host.await_idle();
}

bool RainQa::write_report()
{
    if (captures.empty())
        return true;
    Json report = Json::object();
    report["checks"] = checks;
    report["touch_emulation"] = touch;
    Json tutorials = Json::object();
    if (chapter)
        for (const auto& [id, progress] : chapter->model.tutorials)
            tutorials[id] = progress;
    report["tutorials"] = tutorials;
    report["complete"] = chapter && chapter->model.has("filed");
    std::string path = (std::filesystem::path(captures) / REPORT_FILE).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json::dump(report, 2) << "\n";
    out.close();
    return check(out.good(), "Report written: " + path);
}

// ---- the chapter walk ------------------------------------------------------------------------

Task RainQa::run()
{
    step("start");
    touch = host.options.has("--touch");
    host.state->save_game();
    legacy_before = read_file(StateModel::resolve(host.state->save_path));
    co_await wait(START_WAIT_S);
    captures = host.capture_folder;
    if (!captures.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(captures, ec);
        if (!check(!ec && std::filesystem::is_directory(captures), "Capture folder made: " + captures))
            co_return;
    }
    App* app = host.app();
    if (touch && app) {
        step("touch window");
        host.preferences->fullscreen = false;
        host.preferences->set_resolution({TOUCH_WIDTH, TOUCH_HEIGHT});
        host.preferences->apply(true);
        co_await driver.await_window_size(TOUCH_WIDTH, TOUCH_HEIGHT);
        host.fit();
    }

    step("new game");
    host.show_title();
    host.new_game();
    reread_chapter();
    if (!check(view() == "intro", "Fresh game enters story prologue"))
        co_return;
    co_await shot("00-prologue");

    // The chapter's opening film steps by one shot and saves it; the controller still shows
    // a stand-in that hands over to the room at once, with no shots to step through.
    step("opening film");
    check(false, "Opening progresses and saves the shot: the opening film (a shot to step and save) is not built yet");
    co_return;
}

// ---- the export smokes ---------------------------------------------------------------------

Task RainQa::run_release()
{
    walk_name = "--release-smoke";
    step("build");
    if (!check(!Os::has_feature("rebuild_preview"), "Official export excludes independent preview feature"))
        co_return;
    if (!check(std::string(Main::VERSION) == "0.7.2", "Exported game identifies the current release"))
        co_return;
    auto shipped = UserDir::shipped_path();
    std::string computed = platform_data_folder();
    if (!check(shipped && !computed.empty() && slashes(shipped->string()) == slashes(computed) &&
                   computed.ends_with(UserDir::GAME_FOLDER),
               "Official export retains shipped save directory"))
        co_return;
    co_await wait(SPLASH_WAIT_S);
    App* app = host.app();
    if (!check(app && app->title() == "砚灯纪 Quillmarrow v0.7.2", "Window title uses spaces"))
        co_return;
    if (!check(host.preferences->path == "preferences.cfg", "Official preferences path"))
        co_return;
    if (!check(host.state->save_path == "chapter_demo.json", "Official legacy save path"))
        co_return;
    step("new game");
    host.show_title();
    host.new_game();
    reread_chapter();
    if (!check(chapter && chapter->model.path == "rain_chapter_v1.json", "Official chapter save path"))
        co_return;
    step("opening film");
    check(false, "Official embedded scenes and actual input work: the opening film's skip is not built yet");
}

Task RainQa::run_preview()
{
    walk_name = "--preview-smoke";
    step("build");
    if (!check(Os::has_feature("rebuild_preview"), "Export contains independent preview feature"))
        co_return;
    co_await wait(SPLASH_WAIT_S);
    App* app = host.app();
    if (!check(app && app->title().find("主线重构预览") != std::string::npos, "Window identifies preview"))
        co_return;
    if (!check(host.preferences->path == "rebuild_preview_preferences.cfg", "Separate settings"))
        co_return;
    if (!check(host.state->save_path == "rebuild_preview_campaign.json", "Separate legacy save"))
        co_return;
    step("new game");
    host.new_game();
    reread_chapter();
    if (!check(chapter && chapter->model.path == "rain_rebuild_preview.json", "Separate chapter save"))
        co_return;
    step("opening film");
    check(false, "Embedded assets and physical manipulation work: the opening film's skip is not built yet");
}

} // namespace qm
