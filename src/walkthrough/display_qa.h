// DisplayQa: the three display walks, through the real options page. "--display-qa" (`run`:
// the size list, window sizes, fullscreen, the saved file, the reset, ten window shapes with
// pointer hits on the options page and in a lab mechanism, and the phone layout),
// "--fullscreen-qa" (`run_fullscreen`: fullscreen at four render sizes) and "--sharpness-qa"
// (`run_sharpness`: the UI font's rasterisation, fullscreen and seven exact window sizes).
// Every check is counted and fails the run at once through the driver.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/rect2.h"
#include "engine/geom/transform2d.h"

#include <memory>
#include <string>
#include <utility>

namespace qm {

class App;
class CampaignQa;
class Main;
class WalkDriver;

class DisplayQa : public Object {
public:
    using Size = std::pair<int, int>;

    // The UI font the game ships (our stand-in for HarmonyOS Sans, whose licence we do not
    // hold): the sharpness walk checks the family it really draws with.
    static constexpr const char* UI_FONT_FAMILY = "Noto Sans CJK SC";
    static constexpr double SPLASH_WAIT_S = 4.3;
    // Game-time deadlines (about twice a walk's own length).
    static constexpr double RUN_DEADLINE_S = 600.0;
    static constexpr double FULLSCREEN_DEADLINE_S = 120.0;
    static constexpr double SHARPNESS_DEADLINE_S = 240.0;
    static constexpr const char* CAPSULE_TOOLTIP = "选择分辨率";

    // How the render buffer reaches the screen: `stretch` (buffer pixels to window pixels,
    // without its offset), `presented` (design units to window pixels: the stretch after the
    // design root) and `coverage` (the visible design area, `content_bounds`, in window pixels).
    struct Presentation {
        Transform2D stretch;
        Transform2D presented;
        Rect2 coverage;
    };
    static Presentation presentation(const Transform2D& window_stretch, const Transform2D& root,
                                     const Rect2& content_bounds);
    // Equal horizontal and vertical scale: circles stay circles.
    static bool uniform(const Transform2D& t);
    // Fullscreen as the player sees it, not as the mode flag says: the window system has the
    // window's client area at its screen's origin with the screen's size, and the toolkit's
    // window size and the GL drawable are that size too.
    static bool fullscreen_obtained(const App& app);

    DisplayQa(Main& host, WalkDriver& driver);
    ~DisplayQa() override;

    Main& h;
    WalkDriver& driver;
    int checks = 0;
    // The walk these steps serve (its deadline names the step it waits in).
    std::string walk_name = "--display-qa";

    // Counts the check and hands it to the driver: false fails the run with "QA FAILED: ".
    bool check(bool value, const std::string& caption);
    // Opens the size list, finds the entry "W×H" ("Requested resolution is in the
    // dropdown"), scrolls it into view, traces "PICK_RECT: ", takes the shot
    // "pick-resolution" and clicks it.
    TaskHandle select_resolution(Size size);
    // Fullscreen at 3840×2160, 2560×1600, 2560×1440 and 2048×1536: the mapping, four checks,
    // a click in screen coordinates and the buffer and presented pictures of each.
    TaskHandle verify_fullscreen();
    // The campaign walks' screenshot (`shot_with_host` of CampaignQa): nothing without a
    // capture folder; the pointer parked at design point (30, 700), 0.3 s and a drawn frame,
    // then the presented frame as name.png.
    TaskHandle shot(std::string name);

    // ---- the walks -------------------------------------------------------------------------
    Task run();
    Task run_fullscreen();
    Task run_sharpness();

private:
    Task select_task(Size size);
    Task verify_task();
    Task window_shape(Size size);
    Task phone_layout();
    void step(const std::string& name);
    bool list_open() const;
    void close_list();
    // The screen's native size (the screen the window is on).
    Size native() const;
    Size window_size() const;
    Size render_size() const;

    // The campaign walks' harness, for its screenshot routine.
    std::unique_ptr<CampaignQa> shots_;
};

} // namespace qm
