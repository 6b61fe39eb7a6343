// CampaignQa: the shop campaign walk ("--campaign-qa", with "--silent" its muted variant) and
// the title and options walk ("--ui-qa"). Both drive the real interface through the walk
// driver's clicks by caption, tooltip and "evidence_id", and stop at the first failed check.
// Its screenshot routine (`shot`, `shot_with_host`) is the one the story, feedback and display
// walks take their pictures with.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "engine/geom/vec2.h"

#include <functional>
#include <string>

namespace qm {

class Main;
class PuzzleLab;
class WalkDriver;

class CampaignQa : public Object {
public:
    // Where every screenshot parks the pointer first (design units), and the settle after it.
    static constexpr Vec2 SHOT_POINTER{30, 700};
    static constexpr double SHOT_SETTLE_S = 0.3;
    static constexpr double SPLASH_WAIT_S = 4.5;
    static constexpr double LISTEN_S = 6.25;
    static constexpr double CORE_SETTLE_S = 1.4;
    static constexpr double FILING_SETTLE_S = 1.2;
    static constexpr double LIST_SETTLE_S = 0.15;
    static constexpr double SCROLL_SETTLE_S = 0.2;
    static constexpr double WINDOW_SETTLE_S = 0.3;
    // Game-time deadlines (about twice a walk's normal length).
    static constexpr double CAMPAIGN_DEADLINE_S = 900.0;
    static constexpr double UI_DEADLINE_S = 120.0;
    static constexpr const char* CAMPAIGN_CLOSING = "CAMPAIGN_QA_OK: six mechanisms, changing customer, evidence, "
                                                    "optional ledger, three memory details, named archival, next "
                                                    "sleeve and resume";
    static constexpr const char* UI_CLOSING = "UI_QA_OK: two logos, vinyl drag/wheel/keyboard, resolution, "
                                              "fullscreen, saved preferences, no BGM";

    CampaignQa(Main& host, WalkDriver& driver);
    ~CampaignQa() override;

    Main* h;
    WalkDriver& driver;
    // The walk whose steps these are (a missed deadline names the step it waited in).
    std::string walk_name = "--campaign-qa";
    // Solves the mechanism open in the lab through its real controls: the lab's own
    // self-solver. Tests may put a solver of their own here.
    std::function<TaskHandle(PuzzleLab&)> solver;

    // ---- shared steps ----------------------------------------------------------------------
    // Remembers `host` and takes the screenshot `name`.
    TaskHandle shot_with_host(Main& host, std::string name);
    // Nothing without a capture folder; else waits until idle, makes the folder, parks the
    // pointer at SHOT_POINTER (the real one with a display, a synthetic motion always),
    // waits 0.3 s and a drawn frame and saves the presented frame as `name`.png.
    TaskHandle shot(std::string name);
    // The driver's click by caption or tooltip.
    TaskHandle click(std::string text);
    // Enters mechanism `index` by its room hotspot, solves it in the lab and brings it home.
    TaskHandle solve(int index, std::string caption);
    // Picks `width`×`height` in the options page's resolution list, scrolled into view.
    TaskHandle choose_resolution(int width, int height);

    // ---- the walks -----------------------------------------------------------------------------
    Task run_campaign();
    Task run_ui();

private:
    Task shot_task(std::string name);
    Task solve_task(int index, std::string caption);
    Task choose_resolution_task(int width, int height);
    Task lab_solver_stand_in();
    bool check(bool ok, const std::string& message);
    void step(const std::string& name);
    // The player's silence of the record player (nothing plays on it).
    bool record_silent() const;
    // Clicks the first button under the page whose "evidence_id" is `id`.
    TaskHandle click_evidence(std::string id);
    Task click_evidence_task(std::string id);
    // Saves, shows the title and continues, as the player does through the options page.
    TaskHandle save_and_continue();
    Task save_and_continue_task();
};

} // namespace qm
