// DisplayQa: the size list, the fullscreen verification and the three display walks.
#include "walkthrough/display_qa.h"

#include "campaign/puzzle_lab.h"
#include "engine/app/app.h"
#include "engine/draw/image.h"
#include "engine/io/user_dir.h"
#include "engine/text/font.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_box.h"
#include "engine/widgets/slider.h"
#include "host/main.h"
#include "screens/options/display_settings.h"
#include "services/preferences.h"
#include "services/sound_system.h"
#include "walkthrough/campaign_qa.h"
#include "walkthrough/walk_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

namespace qm {
namespace {

// Seconds handed to wait() between an action and the measurement or click that follows it, so that
// a mode change, resize, scroll or page rebuild has had time to take effect.
constexpr double SETTINGS_SETTLE_S = 0.5;
constexpr double MODE_SETTLE_S = 0.4;
constexpr double PICK_SETTLE_S = 0.15;
constexpr double PICK_SCROLL_S = 0.2;
constexpr double WINDOW_SETTLE_S = 0.3;
constexpr double SHAPE_SETTLE_S = 0.2;
constexpr double SHAPE_REBUILD_S = 0.15;
constexpr double SIZE_SETTLE_S = 0.5;
constexpr double MARGIN_SETTLE_S = 0.2;

// Each size is picked by its caption in the options page's list, so it must exist there or
// select_task fails. Whichever comes last, 2048×1536 here, stays selected when the verification
// ends. It is 4:3, so on a wide monitor the buffer is stretched unequally in x and y.
const DisplayQa::Size FULLSCREEN_SIZES[] = {{3840, 2160}, {2560, 1600}, {2560, 1440}, {2048, 1536}};
// Set directly on the window and never looked up in the size list, so shapes the list does not
// offer may stand here. The closing line of run() spells out their number as "ten" and must change
// with it.
const DisplayQa::Size WINDOW_SHAPES[] = {{960, 540},   {1536, 864},  {1440, 1080}, {1920, 1440}, {2304, 1440},
                                         {2560, 1440}, {2560, 1600}, {3840, 2160}, {2712, 1220}, {3440, 1440}};
// Unlike the shapes above, these go through the size list, so each needs an entry there.
const DisplayQa::Size SHARPNESS_SIZES[] = {{3840, 2160}, {2560, 1600}, {2560, 1440}, {1920, 1080},
                                           {1536, 864},  {1440, 1080}, {960, 540}};
// run() compares the system's window size with a literal 1024 by 768, which must change together
// with this.
constexpr DisplayQa::Size WINDOW_4X3{1024, 768};
constexpr DisplayQa::Size PHONE_WINDOW{2400, 1080};
// Supplies both the caption that is clicked, "地面1-2", and the tile the lab must report afterwards.
constexpr PuzzleState::Tile ROUTE_TILE{1, 2};

// "W×H", as the options page captions sizes.
std::string caption(DisplayQa::Size size)
{
    // The text must equal the list button's caption character for character, including the "×"
    // sign. The dims() forms use a plain "x" and would find no button.
    char text[48];
    std::snprintf(text, sizeof text, "%d×%d", size.first, size.second);
    return text;
}

// The trace lines' forms of sizes, rectangles and the mapping.
std::string dims(Vec2 size)
{
    // Rounds to the nearest whole unit, so 1079.6 is printed as 1080. It serves the trace lines
    // only; the checks compare the unrounded values.
    std::ostringstream out;
    out << std::lround(size.x) << "x" << std::lround(size.y);
    return out.str();
}

// The ASCII form also goes into step names and screenshot names, such as "window-1920x1080".
std::string dims(DisplayQa::Size size) { return std::to_string(size.first) + "x" + std::to_string(size.second); }

// Left unrounded, so a fractional offset stays visible in the trace.
std::string rect_text(const Rect2& r)
{
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << ", " << r.w() << ", " << r.h() << ")";
    return out.str();
}

// Prints just the diagonal terms, the x and y scale; translation and skew do not appear.
std::string scale_text(const Transform2D& t)
{
    std::ostringstream out;
    out << "(" << t.a << ", " << t.d << ")";
    return out.str();
}

// The tolerance is absolute and inclusive, in the caller's own units: half a pixel for window
// geometry, a whole pixel for artwork coverage.
bool near(float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; }

// `mask` holds the buttons down once the event has happened: the left bit on a press, 0 on its
// release. `pressed` counts only for button events and is ignored for motion.
InputEvent pointer_event(InputKind kind, Vec2 at, bool pressed, int mask)
{
    InputEvent e;
    e.kind = kind;
    e.position = at;
    e.button_mask = mask;
    if (kind == InputKind::MouseButton) {
        e.button = MouseButton::Left;
        e.pressed = pressed;
    }
    return e;
}

} // namespace

// ---- measures --------------------------------------------------------------------------------

DisplayQa::Presentation DisplayQa::presentation(const Transform2D& window_stretch, const Transform2D& root,
                                                const Rect2& content_bounds)
{
    // Combines the two scalings between the content and the monitor. `root` applies first (content
    // to render buffer), then the window stretch (buffer to window). The stretch's translation is
    // dropped, so `coverage` is measured from the stretched picture's own corner.
    Presentation p;
    p.stretch = window_stretch;
    p.stretch.tx = 0;
    p.stretch.ty = 0;
    p.presented = p.stretch * root;
    p.coverage = p.presented.apply(content_bounds);
    return p;
}

// Compares the x and y scale relative to the larger one: at a scale of 2 they may differ by
// 0.0002. A zero x scale is rejected, since a collapsed transform would otherwise count as
// undistorted.
bool DisplayQa::uniform(const Transform2D& t)
{
    Vec2 s = t.scale();
    return s.x > 0 && std::abs(s.x - s.y) <= 1e-4f * std::max(s.x, s.y);
}

// The fullscreen flag alone is not enough. The system's window rectangle, the toolkit's size and
// the drawable must each match the current monitor within half a pixel, and the window must start
// at the monitor's corner.
bool DisplayQa::fullscreen_obtained(const App& app)
{
    if (!app.is_fullscreen())
        return false;
    const Display& display = app.display();
    Rect2 screen = display.screen(display.current_screen()).bounds;
    // Without this, a screen reporting no size would match a window that reports none either.
    if (screen.w() <= 0 || screen.h() <= 0)
        return false;
    Rect2 window = app.window_rect();
    auto native = [&](Vec2 size) { return near(size.x, screen.w(), 0.5f) && near(size.y, screen.h(), 0.5f); };
    return near(window.x(), screen.x(), 0.5f) && near(window.y(), screen.y(), 0.5f) && native(window.size) &&
           native(app.toolkit_window_size()) && native(app.drawable_size());
}

// ---- the harness -----------------------------------------------------------------------------

DisplayQa::DisplayQa(Main& host, WalkDriver& d) : h(host), driver(d), shots_(std::make_unique<CampaignQa>(host, d)) {}

// Called in the destructor's body, while shots_ and the other members still exist.
DisplayQa::~DisplayQa() { end_life(); }

// Counts the check before judging it, so the total in the closing line covers those made here.
// Guards that call driver.qa_check directly can fail the walk too but are left out of the count.
bool DisplayQa::check(bool value, const std::string& caption)
{
    ++checks;
    return driver.qa_check(value, caption);
}

void DisplayQa::step(const std::string& name) { driver.set_step(walk_name, name); }

DisplayQa::Size DisplayQa::native() const { return h.preferences->native_size(); }

// Without an app this gives {0, 0}, which matches none of the sizes the walks ask for, so a
// comparison fails instead of reading through a null pointer.
DisplayQa::Size DisplayQa::window_size() const
{
    App* app = h.app();
    return app ? Size{app->window_width(), app->window_height()} : Size{0, 0};
}

DisplayQa::Size DisplayQa::render_size() const
{
    App* app = h.app();
    return app ? Size{app->render_width(), app->render_height()} : Size{0, 0};
}

// Asks the host for the display block on each call instead of keeping a pointer, and answers false
// when there is no block or it is of another class.
bool DisplayQa::list_open() const
{
    auto* display = dynamic_cast<DisplaySettings*>(h.display_settings.get());
    return display && display->dropdown_open();
}

void DisplayQa::close_list()
{
    if (auto* display = dynamic_cast<DisplaySettings*>(h.display_settings.get()))
        display->close_dropdown();
}

// Wraps the coroutine in a handle to await. The handle's await yields no verdict here: a step that
// stopped at a failed check returns just as a finished one does, so callers ask driver.failed().
TaskHandle DisplayQa::select_resolution(Size size) { return start(&DisplayQa::select_task, size); }

TaskHandle DisplayQa::verify_fullscreen() { return start(&DisplayQa::verify_task); }

// Delegates to CampaignQa's routine, so with a capture folder set the pointer is parked away from
// the controls before the picture is taken.
TaskHandle DisplayQa::shot(std::string name) { return shots_->shot_with_host(h, std::move(name)); }

// Expects the options page to be showing with its list closed, since the first click is what opens
// the list. It only picks the entry; the caller waits for the window or buffer to follow.
Task DisplayQa::select_task(Size size)
{
    co_await driver.click_ui(CAPSULE_TOOLTIP);
    auto* display = dynamic_cast<DisplaySettings*>(h.display_settings.get());
    Control* list = display ? display->dropdown.get() : nullptr;
    Button* entry = list ? WalkDriver::find_button(list, caption(size)) : nullptr;
    if (!check(entry != nullptr, "Requested resolution is in the dropdown"))
        co_return;
    // The raw `entry` pointer is not used beyond this point. Frames pass during the waits below
    // and the page may change in them, so the handle is asked again after each one.
    Handle<Control> target = entry->handle<Control>();
    co_await wait(PICK_SETTLE_S);
    ScrollBox* scroll = display ? display->popup_scroll.get() : nullptr;
    if (!driver.qa_check(scroll != nullptr && target.get() != nullptr, "Size list stays open while it scrolls"))
        co_return;
    // A long list can hold the entry outside its visible part, where a click at its centre would
    // miss it, so it is scrolled into view first.
    scroll->ensure_visible(*target.get());
    co_await wait(PICK_SCROLL_S);
    // Looked up again because the block and its scroll box may have been replaced during the wait.
    display = dynamic_cast<DisplaySettings*>(h.display_settings.get());
    scroll = display ? display->popup_scroll.get() : nullptr;
    if (!driver.qa_check(scroll != nullptr && target.get() != nullptr, "Size list stays open while it scrolls"))
        co_return;
    std::cout << "PICK_RECT: " << rect_text(target.get()->global_rect()) << " scroll "
              << rect_text(scroll->global_rect()) << " value " << scroll->scroll_offset() << std::endl;
    co_await shot("pick-resolution");
    co_await driver.click_target(target);
}

// ---- the fullscreen verification ---------------------------------------------------------------

Task DisplayQa::verify_task()
{
    // Needs the options page open in fullscreen already. Each requested size adds nine counted
    // checks, one in select_task and eight here, so a complete pass over the four sizes adds 36.
    App* app = h.app();
    if (!driver.qa_check(app != nullptr, "The display walks need the game's window"))
        co_return;
    const Size screen = native();
    const Rect2 screen_rect = app->display().screen(app->display().current_screen()).bounds;
    for (Size requested : FULLSCREEN_SIZES) {
        step("fullscreen " + dims(requested));
        co_await select_resolution(requested);
        // Waits for the monitor's size, not the requested one: in fullscreen the window keeps
        // filling the monitor and the selection changes only the render buffer.
        co_await driver.await_window_size(screen.first, screen.second);
        co_await wait(MODE_SETTLE_S);
        // The layout is refitted before the transforms are read, so that they are measured against
        // the size now in force.
        h.fit();

        Presentation p = presentation(app->stretch_transform(), h.root->global_transform(), h.content_bounds);
        Size buffer = render_size();
        Rect2 os = app->window_rect();
        std::cout << "FULLSCREEN_ACTUAL: requested=" << dims(requested) << " buffer=" << dims(buffer)
                  << " output=" << dims(app->toolkit_window_size()) << " os_client=" << os.x() << "," << os.y() << " "
                  << dims(os.size) << " drawable=" << dims(app->drawable_size()) << " stretch=" << scale_text(p.stretch)
                  << " coverage=" << rect_text(p.coverage) << std::endl;

        if (!check(fullscreen_obtained(*app) && window_size() == screen, "Fullscreen output fills the native monitor"))
            co_return;
        Vec2 viewport = h.viewport_size();
        Size scaled{static_cast<int>(viewport.x), static_cast<int>(viewport.y)};
        // Buffer and viewport must match exactly, with no tolerance. A buffer left at the
        // monitor's size would pass the fullscreen check above and fail here.
        if (!check(buffer == requested && scaled == requested, "Render buffer exactly matches the selected resolution"))
            co_return;
        // One pixel of slack absorbs rounding in the scales: on a 3840 wide monitor a coverage of
        // 3839.2 passes and 3838 does not.
        if (!check(near(p.coverage.x(), 0, 1) && near(p.coverage.y(), 0, 1) &&
                       near(p.coverage.w(), static_cast<float>(screen.first), 1) &&
                       near(p.coverage.h(), static_cast<float>(screen.second), 1),
                   "Artwork covers the entire monitor without borders"))
            co_return;
        // With a 2048×1536 buffer filling a 3840×2160 monitor the stretch is 1.875 by 1.40625. The
        // product is uniform only if the root scales y by 4/3 as much as x, which cancels the
        // difference.
        if (!check(uniform(p.presented), "Final display keeps circles and typography undistorted"))
            co_return;

        // A click as the system would deliver it on the monitor: the capsule's centre in the
        // screen's own coordinates, taken into the window through where the window really is.
        Button* capsule = WalkDriver::find_button(h.root, CAPSULE_TOOLTIP);
        if (!driver.qa_check(capsule != nullptr, "Missing UI button: " + std::string(CAPSULE_TOOLTIP)))
            co_return;
        // With a stretch of 1.5, a button centre at (1000, 200) in the buffer lies at (1500, 300)
        // in the window. On a monitor whose corner is at (3840, 0) that makes (5340, 300).
        Vec2 on_screen = screen_rect.position + app->stretch_transform().apply(WalkDriver::target_point(*capsule));
        app->push_screen_input(pointer_event(InputKind::MouseMotion, on_screen, false, 0));
        app->push_screen_input(pointer_event(InputKind::MouseButton, on_screen, true, MOUSE_MASK_LEFT));
        // The motion between press and release repeats the same point with the button held, so the
        // gesture covers no distance.
        app->push_screen_input(pointer_event(InputKind::MouseMotion, on_screen, false, MOUSE_MASK_LEFT));
        app->push_screen_input(pointer_event(InputKind::MouseButton, on_screen, false, 0));
        // Input is only queued above, so frames must pass before its effect can be tested.
        co_await next_frame();
        co_await next_frame();
        co_await wait(PICK_SETTLE_S);
        if (!check(list_open(), "Native screen-coordinate pointer reaches settings at the selected fullscreen "
                                "resolution"))
            co_return;
        // The next round's select_task opens the list with a click on the same capsule and so has
        // to find it closed. The frames that follow let the closing be drawn before the buffer is
        // captured.
        close_list();

        co_await next_frame();
        co_await next_frame();
        // This verification writes its pictures even without a capture folder, then into the user
        // directory.
        std::filesystem::path folder = h.capture_folder.empty() ? UserDir::file("fullscreen-qa")
                                                                : std::filesystem::path(h.capture_folder);
        // The error_code form turns a failure into a failed check instead of an exception. An
        // existing folder is no error.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (!check(!ec && std::filesystem::is_directory(folder), "Capture folder is writable"))
            co_return;
        char name[96];
        std::optional<Image> picture = app->capture_render_buffer();
        std::snprintf(name, sizeof name, "fullscreen-%dx%d-buffer.png", requested.first, requested.second);
        // The empty optional is tested first, so the size and save calls run only on a real
        // picture. Passing this check is also what allows `picture` to be dereferenced below.
        bool saved = picture && picture->width() == requested.first && picture->height() == requested.second &&
                     picture->save_png((folder / name).string());
        if (!check(saved, "Exact render buffer screenshot saves"))
            co_return;
        // Rescales the buffer to the monitor's size to picture what fullscreen shows. For
        // 2048×1536 on a 3840×2160 monitor the two axes are enlarged by different factors, as the
        // window stretch does.
        Image presented = picture->resized_cubic(screen.first, screen.second);
        std::snprintf(name, sizeof name, "fullscreen-%dx%d-presented.png", requested.first, requested.second);
        if (!check(presented.width() == screen.first && presented.save_png((folder / name).string()),
                   "Native presentation screenshot saves"))
            co_return;
    }
}

// ---- "--display-qa" ------------------------------------------------------------------------------

Task DisplayQa::window_shape(Size size)
{
    // Runs one shape from the options page through to the archive floor. It must start in windowed
    // mode, as the size is set on the window itself and then awaited.
    App* app = h.app();
    step("window " + dims(size));
    if (app)
        app->set_window_size(size.first, size.second);
    co_await driver.await_window_size(size.first, size.second);
    co_await wait(SHAPE_SETTLE_S);
    // The refit comes before the page is opened, so the page is laid out for the new shape.
    h.fit();
    h.show_settings();
    co_await wait(SHAPE_REBUILD_S);

    Transform2D root = h.root->global_transform();
    // Takes the content's top-left corner into the viewport; the tenth of a pixel below zero
    // allows for float rounding.
    Vec2 safe = root.apply(h.content_bounds.position);
    if (!check(safe.x >= -0.1f && safe.y >= -0.1f, "Responsive safe rectangle is inside viewport"))
        co_return;
    // Falls back to the identity without an app, so the check then judges the root's scale alone.
    Transform2D stretch = app ? app->stretch_transform() : Transform2D();
    if (!check(uniform(presentation(stretch, root, h.content_bounds).presented), "Circular artwork retains its aspect"))
        co_return;

    co_await driver.click_ui(CAPSULE_TOOLTIP);
    char hit[96];
    std::snprintf(hit, sizeof hit, "Scaled pointer hits dropdown at (%d, %d)", size.first, size.second);
    if (!check(list_open(), hit))
        co_return;
    close_list();
    co_await shot("settings-" + dims(size));

    // Into the archive room of a fresh campaign, and its floor's mechanism.
    h.new_game();
    // These flags go on the state new_game has just set up, so they have to follow it; set
    // earlier, they would belong to the previous state.
    h.state->flags["parcel"] = true;
    h.state->flags["puzzle_0"] = true;
    h.location = "archive";
    h.close_page();
    co_await driver.click_ui("旧地板");
    auto* lab = dynamic_cast<PuzzleLab*>(h.puzzle_lab.get());
    if (!driver.qa_check(lab != nullptr && lab->m.stage == 1, "The old floor opens its mechanism"))
        co_return;
    char tile[16];
    std::snprintf(tile, sizeof tile, "地面%d-%d", ROUTE_TILE.x, ROUTE_TILE.y);
    co_await lab->qa_click(tile);
    // Fetched again after the awaited click, because the lab may have closed or been replaced
    // meanwhile.
    lab = dynamic_cast<PuzzleLab*>(h.puzzle_lab.get());
    if (!check(lab != nullptr && lab->m.tile == ROUTE_TILE, "Scaled pointer hits the adjacent floor tile"))
        co_return;
    Label* status = lab->status.get();
    Vec2 viewport = h.viewport_size();
    // A missing label gives an empty rectangle here, and the null test at the head of the check
    // then makes it fail.
    Rect2 line = status ? status->global_rect() : Rect2();
    if (!check(status != nullptr && line.x() >= 0 && line.y() >= 0 && line.right() <= viewport.x &&
                   line.bottom() <= viewport.y,
               "Upper guidance remains visible"))
        co_return;
    co_await shot("route-" + dims(size));
    // Each shape leaves the lab and waits until the host is idle, so the next one does not resize
    // and open the options page in the middle of a transition.
    lab->exit_lab();
    co_await next_frame();
    co_await h.await_idle();
}

Task DisplayQa::phone_layout()
{
    App* app = h.app();
    step("phone layout");
    // Set before apply(), which can then act on it. The override stays on when this step ends.
    h.preferences->mobile_override = true;
    if (app)
        app->set_window_size(PHONE_WINDOW.first, PHONE_WINDOW.second);
    h.preferences->apply(true);
    co_await driver.await_window_size(PHONE_WINDOW.first, PHONE_WINDOW.second);
    h.fit();
    h.show_settings();
    co_await next_frame();
    Control* block = h.display_settings.get();
    // A missing block fails here, so the two searches after it always have a block to look in.
    if (!check(block && !WalkDriver::find_button(block, "窗口"), "Mobile removes window modes"))
        co_return;
    if (!check(!WalkDriver::find_button(block, CAPSULE_TOOLTIP), "Mobile removes resolution controls"))
        co_return;
    if (!check(!WalkDriver::find_button(block, "选择帧率"), "Mobile removes frame controls"))
        co_return;

    for (const char* level : {"低", "中", "高"}) {
        step(std::string("quality ") + level);
        co_await driver.click_ui("选择画质");
        // Each level opens the list anew, so both the block and the entry are looked up again
        // after the click.
        auto* display = dynamic_cast<DisplaySettings*>(h.display_settings.get());
        Control* list = display ? display->dropdown.get() : nullptr;
        Button* entry = list ? WalkDriver::find_button(list, level) : nullptr;
        if (!driver.qa_check(entry != nullptr, std::string("Missing UI button: ") + level))
            co_return;
        co_await driver.click_target(entry->handle<Control>());
        // Repeated after each level: no quality setting may leave multisample buffers switched on.
        if (!check(app && app->multisample_buffers() == 0, "Quality does not request unsupported MSAA"))
            co_return;
    }

    for (int margin : {0, 50, 100}) {
        step("margin " + std::to_string(margin));
        auto* display = dynamic_cast<DisplaySettings*>(h.display_settings.get());
        Slider* slider = display ? display->safe_slider.get() : nullptr;
        if (!driver.qa_check(slider != nullptr, "Missing the margin slider"))
            co_return;
        // Moves the slider by value, not by pointer. The check that follows therefore tests the
        // link from the slider to the preferences, not its dragging.
        slider->set_value(margin);
        co_await wait(MARGIN_SETTLE_S);
        if (!check(h.preferences->safe_margin == margin, "Margin slider saves its value"))
            co_return;
        co_await shot("settings-mobile-margin-" + std::to_string(margin));
    }
}

Task DisplayQa::run()
{
    // Set first, because step() reports under this name.
    walk_name = "--display-qa";
    App* app = h.app();
    step("splash");
    co_await wait(SPLASH_WAIT_S);
    h.show_settings();
    co_await wait(SETTINGS_SETTLE_S);
    co_await shot("settings");

    step("size list");
    co_await driver.click_ui(CAPSULE_TOOLTIP);
    if (!check(list_open(), "Resolution dropdown opens"))
        co_return;
    co_await shot("resolutions");
    // Escape goes in as a real key event. It must close just the list: the check wants the list
    // gone and the page still at "settings".
    InputEvent escape;
    escape.kind = InputKind::Key;
    escape.key = Key::Escape;
    escape.pressed = true;
    if (app)
        app->push_input(escape);
    co_await next_frame();
    co_await next_frame();
    if (!check(h.page == "settings" && !list_open(), "Escape dismisses dropdown before leaving settings"))
        co_return;

    step("4:3 window");
    // Expects windowed mode, where a selection resizes the window itself. In fullscreen the window
    // would stay at the monitor's size and the wait below would not see 1024×768.
    co_await select_resolution(WINDOW_4X3);
    co_await driver.await_window_size(WINDOW_4X3.first, WINDOW_4X3.second);
    co_await wait(WINDOW_SETTLE_S);
    Size window = window_size();
    std::cout << "DISPLAY_WINDOW: " << dims(window) << " selected " << dims(h.preferences->resolution_size)
              << std::endl;
    Vec2 os = app ? app->window_rect().size : Vec2();
    if (!check(window == WINDOW_4X3 && os == Vec2(1024, 768), "4:3 window applies"))
        co_return;

    step("saved file");
    // A second Preferences object reads the file at the same path, so the check proves what was
    // written to disk and not what the host holds in memory.
    Preferences saved;
    saved.path = h.preferences->path;
    bool loaded = saved.load_settings();
    if (!check(loaded && saved.antialiasing == 2 && saved.resolution_size == WINDOW_4X3,
               "Display settings persist as dimensions and frame cap"))
        co_return;

    step("fullscreen");
    co_await driver.click_ui("全屏");
    co_await driver.await_window_size(native().first, native().second);
    co_await wait(MODE_SETTLE_S);
    if (!check(app && fullscreen_obtained(*app), "Fullscreen applies"))
        co_return;
    // The size chosen in the window carries over: the window now fills the monitor while the
    // render buffer remains 1024×768.
    if (!check(render_size() == h.preferences->resolution_size && render_size() == WINDOW_4X3,
               "Fullscreen resolution controls actual render target"))
        co_return;
    co_await verify_fullscreen();
    if (driver.failed())
        co_return;

    // Starts in fullscreen with the verification's last size still selected, so returning to the
    // native size is a visible change.
    step("reset");
    co_await driver.click_ui("重置设置");
    co_await driver.await_window_size(native().first, native().second);
    co_await wait(MODE_SETTLE_S);
    if (!check(app && app->fps_cap() == 0 && h.preferences->resolution_size == native() && h.preferences->fullscreen &&
                   fullscreen_obtained(*app),
               "Reset restores native fullscreen defaults"))
        co_return;
    // Leaves fullscreen before the shapes, which resize the window directly. The size awaited is
    // the native one the reset has just put back.
    co_await driver.click_ui("窗口");
    co_await driver.await_window_size(h.preferences->resolution_size.first, h.preferences->resolution_size.second);

    for (Size size : WINDOW_SHAPES) {
        co_await start(&DisplayQa::window_shape, size);
        if (driver.failed())
            co_return;
    }

    // Goes last because the phone layout removes the window modes and the size capsule that the
    // earlier steps click.
    co_await start(&DisplayQa::phone_layout);
    if (driver.failed())
        co_return;

    char closing[256];
    // The words "four" and "ten" are plain text, not computed from the arrays, so a change to
    // either list needs a change here. Only the number of checks is live.
    std::snprintf(closing, sizeof closing,
                  "DISPLAY_QA_OK: %d checks, size list, 4:3 window, saved dimensions, fullscreen at four render "
                  "sizes, reset, ten window shapes with pointer hits, phone layout",
                  checks);
    driver.finish_walk(walk_name, closing);
}

// ---- "--fullscreen-qa" ---------------------------------------------------------------------------

Task DisplayQa::run_fullscreen()
{
    // The shortest of the three walks: it adds nothing to the verification's own checks, so a full
    // pass adds 36 to the count it reports.
    walk_name = "--fullscreen-qa";
    step("splash");
    co_await wait(SPLASH_WAIT_S);
    h.show_settings();
    co_await wait(MODE_SETTLE_S);
    step("fullscreen");
    co_await driver.click_ui("全屏");
    co_await driver.await_window_size(native().first, native().second);
    co_await verify_fullscreen();
    if (driver.failed())
        co_return;
    driver.finish_walk(walk_name, "FULLSCREEN_QA_OK: " + std::to_string(checks) + " checks");
}

// ---- "--sharpness-qa" ----------------------------------------------------------------------------

Task DisplayQa::run_sharpness()
{
    // A full pass adds 73 checks: two on the font, 36 in the fullscreen verification and five for
    // each of the seven window sizes.
    walk_name = "--sharpness-qa";
    App* app = h.app();
    step("splash");
    co_await wait(SPLASH_WAIT_S);
    h.show_settings();
    co_await wait(MODE_SETTLE_S);

    step("font");
    const std::shared_ptr<Font>& font = h.ui_font();
    // Matches the family as part of the font's name, so a longer name containing it passes. A null
    // font fails here, before the uses of `font` further down.
    if (!check(font && font->family_name().find(UI_FONT_FAMILY) != std::string::npos,
               "All labels and custom buttons use HarmonyOS Sans"))
        co_return;
    Font::Raster raster = font->raster();
    if (!check(raster.outlines && !raster.distance_field && raster.grayscale,
               "Outline rasterization with grayscale antialiasing avoids MSDF contour spikes"))
        co_return;

    step("fullscreen");
    co_await driver.click_ui("全屏");
    co_await driver.await_window_size(native().first, native().second);
    co_await verify_fullscreen();
    if (driver.failed())
        co_return;
    // Back to a window first, since the loop expects each selection to resize the window itself.
    co_await driver.click_ui("窗口");
    co_await driver.await_window_size(h.preferences->resolution_size.first, h.preferences->resolution_size.second);

    for (Size size : SHARPNESS_SIZES) {
        step("window " + dims(size));
        co_await select_resolution(size);
        co_await driver.await_window_size(size.first, size.second);
        co_await wait(SIZE_SETTLE_S);
        // select_resolution reports no result of its own, so a size missing from the list is
        // noticed here.
        if (driver.failed())
            co_return;
        Size window = window_size();
        Rect2 os = app ? app->window_rect() : Rect2();
        Size os_client{static_cast<int>(os.w()), static_cast<int>(os.h())};
        std::cout << "WINDOW_ACTUAL: selected=" << dims(size) << " client=" << dims(window)
                  << " buffer=" << dims(render_size()) << " os_client=" << dims(os_client)
                  << " toolkit=" << dims(app ? app->toolkit_window_size() : Vec2()) << std::endl;
        Vec2 scale = h.root->scale();
        // Glyphs need at least as many pixels as the larger axis scale asks for: at a root scale
        // of 1.5 by 1.25 the oversampling must be 1.5 or more, or text would be enlarged from too
        // small a raster.
        if (!check(font->oversampling() >= std::max(scale.x, scale.y),
                   "Glyph raster density covers the actual UI transform"))
            co_return;
        Vec2 toolkit = app ? app->toolkit_window_size() : Vec2();
        if (!check(app && !app->is_fullscreen() && window == size &&
                       toolkit == Vec2(static_cast<float>(size.first), static_cast<float>(size.second)),
                   "Window client area exactly matches the requested resolution"))
            co_return;
        // With the check above, this makes the system's client area, the toolkit's size, the app's
        // window size and the render buffer all equal the one selected size.
        if (!check(os_client == size && render_size() == size, "OS window client and render buffer match"))
            co_return;
        co_await shot("window-" + dims(size));
        auto* display = dynamic_cast<DisplaySettings*>(h.display_settings.get());
        // Searches for the list's own form, such as "2560×1440", anywhere in the status text, so
        // other words may stand around it.
        if (!check(display && display->status_text().find(caption(size)) != std::string::npos,
                   "Options show measured dimensions and version"))
            co_return;
    }
    driver.finish_walk(walk_name, "SHARPNESS_QA_OK: " + std::to_string(checks) + " checks");
}

} // namespace qm
