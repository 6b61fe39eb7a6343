// CampaignQa: the screenshot routine, the campaign walk through the shop from the title to the
// third sleeve (two trips through saving, the title and continuing), and the title and options
// walk (splash timing, the record menu's pointer, wheel and keys, the window options and their
// file).
#include "walkthrough/campaign_qa.h"

#include "campaign/puzzle_lab.h"
#include "campaign/shop_campaign.h"
#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/input_event.h"
#include "engine/widgets/button.h"
#include "engine/widgets/scroll_box.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "screens/options/display_settings.h"
#include "screens/pointer/game_cursor.h"
#include "screens/title/vinyl_menu.h"
#include "services/preferences.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "walkthrough/display_qa.h"
#include "walkthrough/walk_driver.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace qm {
namespace {

// The title's record menu: a drag along its ring from one point to the other, then a wheel
// notch at the first (design units).
constexpr Vec2 VINYL_DRAG_FROM{1190, 382};
constexpr Vec2 VINYL_DRAG_TO{1110, 551};
// The interface walk's splash timing, seconds after its start.
constexpr double SPLASH_LOGO_S = 0.55;
// These are waits that follow one another, not marks on one clock: together they come to 0.55 +
// 1.7 + 1.95 = 4.2 s, plus whatever the screenshots between them take.
constexpr double SPLASH_TITLE_S = 1.7;
constexpr double SPLASH_END_S = 1.95;

// The text is looked up among the dropdown's buttons, so it needs the multiplication sign, not the
// letter x. That sign takes two bytes in UTF-8; even two ints of 11 characters each fit in the 32
// bytes.
std::string size_caption(int width, int height)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d×%d", width, height);
    return text;
}

// Depth-first search that returns the first match in child order. A node queued for freeing is
// skipped with its whole subtree, so a page on its way out cannot supply the button.
Button* find_evidence_button(Control* node, const std::string& id)
{
    if (!node || node->is_queued_for_free())
        return nullptr;
    if (auto* button = dynamic_cast<Button*>(node))
        if (auto value = button->meta_as<std::string>("evidence_id"); value && *value == id)
            return button;
    for (const auto& child : node->children())
        if (Button* found = find_evidence_button(child.get(), id))
            return found;
    return nullptr;
}

InputEvent pointer_event(InputKind kind, Vec2 at)
{
    InputEvent e;
    e.kind = kind;
    e.position = at;
    return e;
}

} // namespace

CampaignQa::CampaignQa(Main& host, WalkDriver& d) : h(&host), driver(d)
{
    // The default solver has the lab solve its current mechanism. solve_task goes through this
    // member, so replacing it changes how mechanisms are solved without touching the walk.
    solver = [](PuzzleLab& lab) { return lab.qa_solve_current(); };
}

CampaignQa::~CampaignQa() { end_life(); }

bool CampaignQa::check(bool ok, const std::string& message) { return driver.qa_check(ok, message); }

void CampaignQa::step(const std::string& name) { driver.set_step(walk_name, name); }

// A host without audio counts as silent, so the checks built on this also hold there. Only the
// record player is asked, not the ambience.
bool CampaignQa::record_silent() const { return !h->audio || !h->audio->record_player().is_playing(); }

// ---- shared steps ----------------------------------------------------------------------------

TaskHandle CampaignQa::shot_with_host(Main& host, std::string name)
{
    // The new host stays in place after this shot: later steps use it too.
    h = &host;
    return shot(std::move(name));
}

TaskHandle CampaignQa::shot(std::string name) { return start(&CampaignQa::shot_task, std::move(name)); }

TaskHandle CampaignQa::click(std::string text) { return driver.click_ui(std::move(text)); }

TaskHandle CampaignQa::solve(int index, std::string caption)
{
    return start(&CampaignQa::solve_task, index, std::move(caption));
}

TaskHandle CampaignQa::choose_resolution(int width, int height)
{
    return start(&CampaignQa::choose_resolution_task, width, height);
}

TaskHandle CampaignQa::click_evidence(std::string id) { return start(&CampaignQa::click_evidence_task, std::move(id)); }

TaskHandle CampaignQa::save_and_continue() { return start(&CampaignQa::save_and_continue_task); }

// The name is taken by value because a coroutine keeps its parameters in its own frame; a
// reference could dangle after the first suspension. An empty capture folder makes the shot a
// no-op, without even the settling wait, so walks can call it unconditionally.
Task CampaignQa::shot_task(std::string name)
{
    const std::string folder = h->capture_folder;
    if (folder.empty())
        co_return;
    co_await h->await_idle();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The directory is tested afterwards because create_directories returns false for a folder
    // that already exists, which is no failure here. The error_code overload reports trouble
    // through ec instead of throwing.
    if (!check(!ec && std::filesystem::is_directory(folder), "Capture folder made: " + folder))
        co_return;
    App* app = h->app();
    Vec2 park = h->root->to_viewport(SHOT_POINTER);
    if (app && app->has_display())
        app->warp_pointer(park);
    // The motion event is fed even without a display, so hover state follows the parked pointer in
    // both cases; only the real pointer needs a display to be moved.
    driver.feed(pointer_event(InputKind::MouseMotion, park));
    co_await wait(SHOT_SETTLE_S);
    if (!app || !app->has_display())
        co_return; // nothing is drawn without a display
    app->request_present();
    co_await next_frame();
    co_await next_frame();
    std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    check(app->save_capture(path), "Screenshot saved: " + path);
}

// Goes from a room into a mechanism and back to the room. A failed check ends just this task with
// co_return, and control then returns to whoever awaited it.
Task CampaignQa::solve_task(int index, std::string caption)
{
    co_await click(caption);
    // Read only after the click, since the click is what opens the mechanism. The cast gives null
    // for an empty slot or another type, and the check then stops before lab is used.
    auto* lab = dynamic_cast<PuzzleLab*>(h->puzzle_lab.get());
    if (!check(h->page == "mechanism" && lab != nullptr, "Physical hotspot enters mechanism"))
        co_return;
    lab->snapshot_dir = h->capture_folder;
    co_await solver(*lab);
    char flag[16];
    std::snprintf(flag, sizeof flag, "puzzle_%d", index);
    // The flag is looked up in the campaign state, not in the lab: index 3 asks for "puzzle_3".
    // This shows that the result reached the model that gets saved.
    if (!check(h->state->has(flag), "Mechanism reward persists into campaign"))
        co_return;
    co_await click("带回店内");
    if (!check(h->page == "room" && h->started, "Return to same campaign"))
        co_return;
    check(record_silent(), "No loop leaks into store");
}

Task CampaignQa::choose_resolution_task(int width, int height)
{
    co_await click("选择分辨率");
    auto* display = dynamic_cast<DisplaySettings*>(h->display_settings.get());
    Control* list = display ? display->dropdown.get() : nullptr;
    Button* entry = WalkDriver::find_button(list, size_caption(width, height));
    if (!check(entry != nullptr, "Resolution exists in dropdown"))
        co_return;
    // A handle, not the raw pointer, is carried across the waits, and it is tested again before
    // scrolling because the entry may be gone by then.
    Handle<Control> target = entry->handle<Control>();
    co_await wait(LIST_SETTLE_S);
    // The entry can lie outside the visible part of the list, so it is scrolled into view and
    // given time to settle before the pointer goes to it.
    if (ScrollBox* scroll = display->popup_scroll.get(); scroll && target.get())
        scroll->ensure_visible(*target.get());
    co_await wait(SCROLL_SETTLE_S);
    co_await driver.click_target(target);
}

Task CampaignQa::click_evidence_task(std::string id)
{
    co_await h->await_idle();
    Button* button = find_evidence_button(h->root, id);
    if (!check(button != nullptr, "Missing evidence button: " + id))
        co_return;
    co_await driver.click_target(button->handle<Control>());
}

// Leaves for the title and comes back through continue, so checks made after it look at restored
// state. The caller must be on a page that offers the settings button, and should await idle
// before reading the page.
Task CampaignQa::save_and_continue_task()
{
    co_await click("设置");
    co_await click("保存并返回标题");
    co_await click("继续游戏");
}

// ---- the campaign walk -----------------------------------------------------------------------

Task CampaignQa::run_campaign()
{
    // Set before the first step call, because step passes this name to the driver each time.
    walk_name = "--campaign-qa";
    const bool silent = h->options.has("--silent");
    // New game replaces the campaign model; every step reads the one the host holds now.
    auto s = [this] { return h->state.get(); };

    step("splash");
    co_await wait(SPLASH_WAIT_S);
    co_await h->await_idle();
    if (!check(h->page == "title", "Four-second splash finishes"))
        co_return;
    // Stricter than silence: the ambience player must not even have a stream loaded. Without audio
    // the check passes.
    if (!check(!h->audio || (!h->audio->ambience().is_playing() && !h->audio->ambience().has_stream()),
               "No automatic ambience"))
        co_return;
    co_await shot("00-menu");
    // The title's black curtain takes the pointer until its fade (0.55 s after the splash)
    // has ended; the first click waits for the title to take input, as a player's would land.
    while (h->find_child("TitleCurtain", false))
        co_await next_frame();

    step("new game");
    co_await click("开始游戏");
    co_await h->await_idle();
    // A walkthrough save from an earlier run opens the restart confirmation first.
    if (WalkDriver::find_button(h->root, "从头重玩"))
        co_await click("从头重玩");
    // Silent mode is switched on through the settings page, as a player would do it, and not by
    // setting a flag. The check after filing relies on it still being on at the ending.
    if (silent) {
        step("silent mode");
        co_await click("设置");
        co_await click("静音模式");
        co_await click("返回");
    }
    co_await h->await_idle();
    if (!check(h->page == "room", "Campaign entry"))
        co_return;

    step("parcel");
    co_await click("无名包裹");
    co_await click("拆开包裹");
    co_await shot("parcel");
    co_await click("返回");

    step("first mechanisms");
    co_await solve(0, "柜台木板");
    co_await click("档案角");
    co_await solve(1, "旧地板");

    step("midgame resume");
    co_await save_and_continue();
    co_await h->await_idle();
    // Both halves matter: the flag shows that progress came back, the location that the player
    // returns to the archive where the save was made and not to a default room.
    if (!check(h->location == "archive" && s()->has("puzzle_1"), "Midgame save and room restoration"))
        co_return;

    step("disc lock");
    co_await click("修复工作台");
    co_await solve(2, "圆片锁扣");

    step("customer's deduction");
    co_await click("柜台");
    co_await click("柜台委托");
    // The wrong answer is picked on purpose. It must leave needle_box unset, and the next click,
    // on the right answer, must still be possible.
    co_await click("先调整转速");
    if (!check(!s()->has("needle_box"), "Wrong deduction is recoverable"))
        co_return;
    co_await click("检查并更换唱针");
    co_await click("回到工作台");

    step("needles and sleeve");
    co_await click("唱针盒");
    co_await shot("needles");
    co_await click("返回");
    co_await click("封套残页");
    co_await click("返回唱机");

    step("first record");
    co_await click("33⅓ 转");
    co_await click("细针");
    co_await shot("repair");
    co_await click("落下唱针 / 暂停");
    // The record has to play for a while before the fragment is kept. This first finding is kept
    // by a click; the two later ones must be recorded without one.
    co_await wait(LISTEN_S);
    co_await click("记录片段");
    if (!check(s()->has("a_repaired"), "First record requires first three mechanisms"))
        co_return;

    step("music box match");
    co_await click("返回");
    co_await click("档案角");
    co_await click("音乐盒");
    co_await shot("musicbox-first");
    co_await click("停在同一个地方");
    co_await click("返回");

    step("second day");
    co_await click("收店");
    co_await click("次日开店");
    co_await click("柜台委托");
    if (!check(s()->has("customer_returned"), "Next-day customer is an optional changed story scene"))
        co_return;
    co_await shot("customer-day2");
    co_await click("返回");

    step("second record");
    co_await click("修复工作台");
    co_await click("唱机");
    co_await click("02，雨中的敲击");
    co_await click("环境声");
    co_await click("落下唱针 / 暂停");
    co_await wait(LISTEN_S);
    co_await h->await_idle();
    // The bench's record button (its caption turns to "已记入观察" once the finding is kept).
    auto record_disabled = [this] {
        // The button is fetched anew at each call, and a missing one yields false, so the check
        // fails instead of reading a null pointer.
        Button* record = h->shop->commit_button.get();
        return record && record->is_disabled();
    };
    if (!check(record_disabled(), "Environment observation is recorded automatically"))
        co_return;
    // The disabled button shows only what the page displays; this flag shows that the finding
    // reached the campaign state. The alignment step checks the same pair.
    if (!check(s()->has("knock_found"), "Second record"))
        co_return;

    step("alignment");
    co_await click("两盘比较");
    co_await click("后移一拍");
    co_await click("落下唱针 / 暂停");
    co_await wait(LISTEN_S);
    co_await h->await_idle();
    if (!check(record_disabled(), "Alignment observation is recorded automatically"))
        co_return;
    if (!check(s()->has("aligned"), "Aligned evidence"))
        co_return;

    step("drawer");
    co_await click("返回");
    co_await click("档案角");
    co_await solve(3, "旧抽屉");

    step("photo and journal");
    co_await click("旧照片");
    co_await shot("photo");
    co_await click("放进证据册比较");
    co_await click_evidence("musicbox");
    co_await click_evidence("photo");
    // A reference to the shop's own list, so it shows what is selected at the time of the check.
    // Membership is tested without regard to order, and further selected items would not fail it.
    const auto& picked = h->shop->selected;
    auto picked_has = [&picked](const char* id) { return std::find(picked.begin(), picked.end(), id) != picked.end(); };
    if (!check(picked_has("musicbox") && picked_has("photo"), "Photo/box association"))
        co_return;
    co_await shot("journal");

    step("memory lead");
    co_await click("尝试关联");
    co_await h->await_idle();
    // The association is accepted and opens its page, yet remembering must stay locked: mechanisms
    // 4 and 5 and the core are still to come.
    if (!check(h->page == "memory_lead" && !s()->can_remember(), "Memory cannot bypass final two mechanisms"))
        co_return;

    step("ledger");
    co_await click("回到档案角");
    co_await click("账本");
    // A silent run opens a different ledger entry from an audible one, so covering both takes two
    // runs, one with --silent and one without.
    co_await click(silent ? "后室架签" : "寄存单");
    co_await shot("ledger");
    co_await click("返回");

    step("back room mechanisms");
    co_await solve(4, "后室声控门");
    co_await shot("archive");
    co_await solve(5, "后室升降机");
    // Asked again with all six mechanisms solved, so that the change to true after the core is
    // installed can be credited to the installation alone.
    if (!check(!s()->can_remember(), "All six mechanisms still require installing the core"))
        co_return;

    step("music box before");
    co_await click("旧照片");
    co_await click("沿着旋律想起");
    co_await h->await_idle();
    if (!check(h->page == "musicbox" && !s()->can_remember(), "Photo leads to uninstalled musicbox"))
        co_return;
    co_await shot("musicbox-before");

    step("core");
    co_await click("装回旧机芯");
    co_await wait(CORE_SETTLE_S);
    co_await h->await_idle();
    if (!check(s()->can_remember(), "Physical installation enables memory"))
        co_return;
    co_await shot("musicbox-restored");

    step("memory");
    co_await click("转动发条");
    co_await h->await_idle();
    if (!check(h->page == "memory" && record_silent(), "Memory is silent"))
        co_return;
    co_await shot("memory");
    Button* onward = WalkDriver::find_button(h->root, "回到雨夜");
    // The button must exist and be disabled. A missing button fails the check as well, so a page
    // that failed to build is not taken for a locked one.
    if (!check(onward && onward->is_disabled(), "Unobserved memory cannot be skipped to an ending"))
        co_return;

    step("partial recollection");
    co_await click("查看琴凳");
    co_await click("返回");
    co_await save_and_continue();
    co_await h->await_idle();
    // Only the stool has been looked at before saving. Requiring memory_keys to be absent shows
    // that resuming brings back exactly the partial state and does not mark the whole memory as
    // seen.
    if (!check(h->page == "memory" && s()->has("memory_stool") && !s()->has("memory_keys"),
               "Partial recollection resumes without losing its observations"))
        co_return;

    step("whole recollection");
    co_await click("查看琴键");
    co_await click("查看那只手");
    co_await shot("memory-complete");
    co_await click("回到雨夜");
    co_await h->await_idle();
    if (!check(h->page == "archive_record" && !s()->finished,
               "Recollection still requires a deliberate archive action"))
        co_return;

    step("keepsake note");
    // One note is written and then replaced, so the name checked after resuming must be the second
    // choice. The record is still unfiled at that point, hence finished has to be false.
    co_await click("先记作「空拍」");
    co_await click("重新写这张便笺");
    co_await click("写下「等一等」");
    co_await click("返回");
    co_await save_and_continue();
    co_await h->await_idle();
    if (!check(h->page == "archive_record" && s()->record_name() == "等一等" && !s()->finished,
               "Chosen note survives leaving and resuming before filing"))
        co_return;
    co_await shot("record-note");

    step("filing");
    co_await click("把唱片放回封套");
    co_await wait(FILING_SETTLE_S);
    co_await h->await_idle();
    if (!check(s()->finished && h->page == "ending", "Campaign completed"))
        co_return;
    if (silent) {
        // Mute is checked at three levels: the campaign state, the sound system and the device's
        // bus. In a silent run a missing audio system or device leaves bus_muted false, and the
        // check fails.
        bool bus_muted = h->audio && h->audio->device() && h->audio->device()->bus().is_muted();
        if (!check(s()->muted && h->audio && h->audio->muted && bus_muted,
                   "Silent mode remains enabled through every mechanism and the ending"))
            co_return;
    }

    step("third sleeve");
    co_await shot("ending");
    co_await click("翻到第三张封套");
    co_await click("翻开最后一折");
    co_await h->await_idle();
    if (!check(s()->has("third_note") && h->page == "next_record" && record_silent(),
               "Next sleeve is an optional silent chapter hook"))
        co_return;
    co_await shot("third-note");
    co_await click("回到第一张唱片");

    step("saved campaign");
    co_await h->await_idle();
    // A separate model reads the file at the host's save path, so the check rests on what was
    // written to disk and not on what the running campaign holds in memory.
    StateModel fresh;
    fresh.save_path = s()->save_path;
    bool loaded = fresh.load_game();
    if (!check(loaded && fresh.finished && fresh.all_puzzles_complete(), "Completed campaign save"))
        co_return;

    step("keep progress");
    co_await click("保存并返回标题");
    co_await click("开始游戏");
    co_await click("保留进度");
    co_await h->await_idle();
    // Declining the restart must leave the player on the title with no campaign started. The
    // continue step after it then shows that the finished save is still there.
    if (!check(h->page == "title" && !h->started, "Cancel new game preserves save"))
        co_return;

    step("continue ending");
    co_await click("继续游戏");
    co_await h->await_idle();
    if (!check(s()->finished, "Continue ending"))
        co_return;
    // Reached only when none of the checks in this function has returned early.
    driver.finish_walk(walk_name, CAMPAIGN_CLOSING);
}

// ---- the title and options walk ------------------------------------------------------------

Task CampaignQa::run_ui()
{
    walk_name = "--ui-qa";
    App* app = h->app();

    step("splash");
    co_await wait(SPLASH_LOGO_S);
    if (!check(h->page == "splash", "Startup starts with branding"))
        co_return;
    co_await shot("splash-velunder");
    co_await wait(SPLASH_TITLE_S);
    // This shot and the next wait run on from the previous step, so time spent on capturing is
    // added to the splash timing.
    co_await shot("splash-title");
    co_await wait(SPLASH_END_S);
    if (!check(h->page == "title", "Startup finishes after four seconds"))
        co_return;
    co_await shot("menu");

    step("title sounds");
    bool quiet = !h->audio || (!h->audio->ambience().is_playing() && !h->audio->record_player().is_playing());
    if (!check(quiet, "Title has no BGM"))
        co_return;
    if (!check(WalkDriver::find_button(h->root, "进入声学工坊") == nullptr, "No separate puzzle entry"))
        co_return;

    step("record menu");
    co_await h->await_idle();
    auto* vinyl = dynamic_cast<VinylMenu*>(h->menu.get());
    if (!check(vinyl != nullptr, "Title shows its record menu"))
        co_return;
    Vec2 from = h->root->to_viewport(VINYL_DRAG_FROM);
    Vec2 to = h->root->to_viewport(VINYL_DRAG_TO);
    // The drag is one motion along the ring, as a quick hand makes it.
    driver.feed(pointer_event(InputKind::MouseMotion, from));
    // Press, drag and release are fed with no wait between them, so no frame passes in mid-drag.
    // The motion carries the left-button mask and its relative distance, which set it apart from
    // plain hovering.
    InputEvent press = pointer_event(InputKind::MouseButton, from);
    press.button = MouseButton::Left;
    press.pressed = true;
    press.button_mask = MOUSE_MASK_LEFT;
    driver.feed(press);
    InputEvent drag = pointer_event(InputKind::MouseMotion, to);
    drag.relative = to - from;
    drag.button_mask = MOUSE_MASK_LEFT;
    driver.feed(drag);
    InputEvent release = pointer_event(InputKind::MouseButton, to);
    release.button = MouseButton::Left;
    driver.feed(release);
    if (!check(vinyl->selection == 1, "Vinyl drag changes selection"))
        co_return;
    // A wheel notch is a button press followed by its release, both at the same point. The frame
    // after it gives the menu time to react before its selection is read.
    InputEvent wheel = pointer_event(InputKind::MouseButton, from);
    wheel.button = MouseButton::WheelDown;
    wheel.pressed = true;
    driver.feed(wheel);
    wheel.pressed = false;
    driver.feed(wheel);
    co_await next_frame();
    if (!check(vinyl->selection == 2, "Vinyl wheel changes selection"))
        co_return;
    InputEvent enter;
    enter.kind = InputKind::Key;
    enter.key = Key::Enter;
    enter.pressed = true;
    driver.feed(enter);
    enter.pressed = false;
    driver.feed(enter);
    co_await next_frame();
    // Enter acts on the selection left by the wheel, so this also confirms that entry 2 is the one
    // that opens the settings.
    if (!check(h->page == "settings", "Enter activates selected option"))
        co_return;
    co_await shot("options");

    step("resolution");
    co_await choose_resolution(960, 540);
    co_await driver.await_window_size(960, 540);
    co_await wait(WINDOW_SETTLE_S);
    Rect2 usable = app ? app->display().screen(app->display().current_screen()).usable : Rect2();
    // Printed before the check, so a failure can be read against the screen's usable area. Without
    // an app the sizes are printed as zeros.
    std::cout << "WINDOW_ACTUAL: " << (app ? app->window_width() : 0) << "x" << (app ? app->window_height() : 0)
              << " preference " << h->preferences->resolution << " usable " << usable.position.x << ","
              << usable.position.y << " " << usable.size.x << "x" << usable.size.y << std::endl;
    if (!check(app && app->window_width() == 960 && app->window_height() == 540, "Actual window resolution changes"))
        co_return;
    co_await shot("options-960");

    step("fullscreen");
    co_await click("全屏");
    // Full screen is awaited at the screen's full bounds, whereas the line printed earlier uses
    // the usable area. The screen is looked up again here because the window may have changed
    // screens.
    Rect2 screen = app ? app->display().screen(app->display().current_screen()).bounds : Rect2();
    co_await driver.await_window_size(static_cast<int>(screen.size.x), static_cast<int>(screen.size.y));
    co_await wait(WINDOW_SETTLE_S);
    if (!check(app && DisplayQa::fullscreen_obtained(*app), "Fullscreen works"))
        co_return;
    co_await click("窗口");
    // Leaving full screen must bring back the size chosen before it, 960 by 540, and not the
    // design size.
    co_await driver.await_window_size(960, 540);
    co_await choose_resolution(1280, 720);
    co_await driver.await_window_size(1280, 720);
    co_await click("减少动态");
    co_await click("自定义指针");

    step("saved preferences");
    co_await h->await_idle();
    Preferences saved;
    saved.path = h->preferences->path;
    bool loaded = saved.load_settings();
    // Loaded from the file into a separate object. The two switches are flipped, not set, so the
    // expected values presume a start with reduced motion off and the custom pointer on;
    // resolution 1 is the 1280×720 entry just chosen.
    if (!check(loaded && saved.resolution == 1 && !saved.fullscreen && saved.reduced_motion && !saved.custom_cursor,
               "Preferences persist"))
        co_return;
    if (!check(!h->game_cursor || !h->game_cursor->is_visible(), "Native cursor option disables custom cursor"))
        co_return;

    step("back to the title");
    // A second click on each switch undoes the earlier one, returning both preferences to where
    // the walk found them. The resolution stays at 1280×720.
    co_await click("减少动态");
    co_await click("自定义指针");
    co_await click("返回主界面");
    co_await shot("menu-final");
    driver.finish_walk(walk_name, UI_CLOSING);
}

} // namespace qm
