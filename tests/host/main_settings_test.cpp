// The options and credits pages, headless: rows, lists, cancel, touch scrolling, the
// preferences block, the footer, the reset, the phone layout, relayout and the credits.
#include "support/host_fixture.h"

#include "models/campaign/state_model.h"
#include "chapter/rain_chapter.h"
#include "engine/app/display.h"
#include "engine/io/data_root.h"
#include "engine/io/user_dir.h"
#include "engine/widgets/label.h"
#include "engine/widgets/panel.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/scroll_box.h"
#include "engine/widgets/slider.h"
#include "ui/action_button.h"
#include "ui/choice.h"
#include "screens/options/display_settings.h"
#include "screens/options/settings_preferences.h"
#include "services/sound_system.h"
#include "ui/switch.h"

#include <filesystem>

namespace qm {
namespace {

using testing_support::HostFixture;

// One 2560×1440 screen.
class WideDisplay : public Display {
public:
    int screen_count() const override { return 1; }
    ScreenInfo screen(int) const override
    {
        // The usable area equals the full bounds, so nothing is taken off for a task bar, and the
        // native size these tests meet is exactly 2560×1440.
        ScreenInfo s;
        s.bounds = Rect2(0, 0, 2560, 1440);
        s.usable = s.bounds;
        return s;
    }
    int current_screen() const override { return 0; }
    Rect2 safe_area() const override { return Rect2(0, 0, 2560, 1440); }
};

// The helpers look controls up through the host on each call. Changing the mode, picking a size or
// resetting rebuilds the page, so a pointer taken before such a step may only be compared by
// address afterwards, not used.
class SettingsTest : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        // The display is swapped in after open(), so it serves the pages built from here on, not
        // the start-up itself.
        app->set_display(std::make_unique<WideDisplay>());
    }

    void open_settings()
    {
        host->show_settings();
        step();
    }
    DisplaySettings* display() { return dynamic_cast<DisplaySettings*>(host->display_settings.get()); }
    SettingsPreferences* prefs_block() { return dynamic_cast<SettingsPreferences*>(host->settings_preferences.get()); }
    // A missing name and a control of another type both give null, which lets the phone test use
    // the same lookup to prove that a control is absent.
    template <class T>
    T* named(const char* name)
    {
        return dynamic_cast<T*>(host->overlay->find_child(name));
    }
    // Buttons are picked by their meta mark, which leaves out other overlay buttons such as 返回.
    // The tests index the result in child order: 0 leaves for the title, 1 resets, 2 opens the
    // credits, 3 quits.
    std::vector<ActionButton*> footer()
    {
        std::vector<ActionButton*> out;
        for (const auto& c : host->overlay->children())
            if (c->has_meta("settings_footer"))
                out.push_back(dynamic_cast<ActionButton*>(c.get()));
        return out;
    }
    // Null means that no switch has this caption. The phone test relies on that, while other
    // callers use the result unchecked and so must pass a caption that the current layout shows.
    Switch* switch_named(const char* caption)
    {
        for (const auto& h : prefs_block()->switches)
            if (h && h->text() == caption)
                return h.get();
        return nullptr;
    }
    // Gives an empty vector while no list is open. The pointers are borrowed from the list, so
    // they must not be used once it has closed.
    std::vector<Choice*> entries()
    {
        std::vector<Choice*> out;
        if (ScrollBox* s = display()->popup_scroll.get())
            for (const auto& c : s->content().children())
                out.push_back(dynamic_cast<Choice*>(c.get()));
        return out;
    }
    // Press and release are both queued before the single step, so one call is one complete key
    // stroke.
    void key(Key k)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        app->push_input(e);
        e.pressed = false;
        app->push_input(e);
        step();
    }
    void touch(InputKind kind, Vec2 at, bool pressed = false)
    {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.pressed = pressed;
        // Every event uses finger 0, so a press, its drags and its release count as one gesture
        // over several calls.
        e.finger = 0;
        app->push_input(e);
        step();
    }
    Preferences reloaded()
    {
        Preferences p;
        // The path has to be set before loading, because it names the file to read. Reading into a
        // fresh object shows what reached the disk, not what the host holds in memory.
        p.path = host->preferences->path;
        p.load_settings();
        return p;
    }
};

TEST_F(SettingsTest, PageHoldsBothBlocksAndTheFooterInOrder)
{
    struct Row {
        bool started;
        const char* first;
    };
    for (const Row& r : {Row{false, "返回主界面"}, Row{true, "保存并返回标题"}}) {
        // The flag is set before the page is opened, since the first footer caption depends on it
        // when the page is built.
        host->started = r.started;
        open_settings();
        EXPECT_EQ(host->page, "settings");
        ASSERT_TRUE(display());
        ASSERT_TRUE(prefs_block());
        EXPECT_EQ(display()->rect(), Rect2(108, 166, 1064, 250));
        EXPECT_EQ(prefs_block()->rect(), Rect2(108, 428, 1064, 148));
        auto buttons = footer();
        ASSERT_EQ(buttons.size(), 4u);
        const char* captions[] = {r.first, "重置设置", "制作与许可", "退出游戏"};
        // Buttons are 260 wide with gaps of 8, so each x is 268 after the last. The fourth ends at
        // 912 + 260 = 1172, the same right edge as the blocks above: 108 + 1064.
        const float xs[] = {108, 376, 644, 912};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->text(), captions[i]);
            EXPECT_EQ(buttons[i]->rect(), Rect2(xs[i], 594, 260, 55)) << captions[i];
        }
    }
}

TEST_F(SettingsTest, DesktopRowsShowTheCurrentValues)
{
    struct Row {
        bool fullscreen;
        Preferences::Size size;
        const char* caption;
    };
    const Row rows[] = {
        {true, {1920, 1080}, "1920×1080"}, {false, {1024, 768}, "1024×768"}, {false, {2712, 1220}, "2712×1220"}};
    for (const Row& r : rows) {
        host->preferences->fullscreen = r.fullscreen;
        host->preferences->set_resolution(r.size);
        // The status line tells the window's mode as obtained, so the window takes it.
        host->preferences->apply();
        open_settings();
        EXPECT_EQ(named<Choice>("FullscreenSegment")->active, r.fullscreen);
        EXPECT_EQ(named<Choice>("WindowSegment")->active, !r.fullscreen);
        Choice* size = named<Choice>("ResolutionChoice");
        EXPECT_EQ(size->text(), r.caption);
        EXPECT_EQ(size->tooltip_text(), "选择分辨率");
        EXPECT_EQ(size->kind, "dropdown");
        EXPECT_TRUE(named<Choice>("AntialiasChoice")->is_disabled());
        EXPECT_EQ(named<Choice>("AntialiasChoice")->text(), "像素硬边，文字平滑");
        std::string status = display()->actual_label->text();
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test: the version comes first, and the rest of the line varies with the window.
        EXPECT_EQ(status.rfind(std::string("v") + Main::VERSION + "，实际画面 ", 0), 0u) << status;
        EXPECT_NE(status.find(r.fullscreen ? "屏幕输出" : "窗口内容"), std::string::npos) << status;
    }
}

TEST_F(SettingsTest, ModeSegmentsApplySaveAndRebuildOnlyWhenInactive)
{
    host->preferences->fullscreen = true;
    open_settings();
    Control* before = display();
    // The serial and the block's address are both compared, so a rebuild would show even if the
    // new page looked the same.
    long long serial = host->page_serial;
    named<Choice>("FullscreenSegment")->activate(); // the active one does nothing
    EXPECT_EQ(display(), before);
    EXPECT_EQ(host->page_serial, serial);

    named<Choice>("WindowSegment")->activate();
    step();
    EXPECT_FALSE(host->preferences->fullscreen);
    EXPECT_NE(display(), before) << "the page was rebuilt";
    EXPECT_EQ(host->page, "settings");
    EXPECT_TRUE(named<Choice>("WindowSegment")->active);
    // Checked against the file, because the switch to a window must be saved at once and not only
    // when the page is left.
    EXPECT_FALSE(reloaded().fullscreen);
}

TEST_F(SettingsTest, TheSizeCapsuleOpensAndClosesItsList)
{
    open_settings();
    Choice* size = named<Choice>("ResolutionChoice");
    size->activate();
    ASSERT_TRUE(display()->dropdown);
    EXPECT_TRUE(size->opened);
    EXPECT_EQ(display()->dropdown->parent(), host->overlay) << "above the page, not inside the block";
    EXPECT_EQ(display()->dropdown->z_index(), 20);
    // The capsule is a toggle: activating it while its list is open closes the list. The step
    // comes before the checks so that the closing and the return of focus are complete.
    size->activate();
    step();
    EXPECT_FALSE(display()->dropdown);
    EXPECT_FALSE(size->opened);
    EXPECT_TRUE(size->has_focus()) << "the trigger gets the focus back";

    size->activate();
    // The shield is a button covering the whole content area, so activating it stands for a press
    // beside the list. It must close the list and leave the page open.
    auto* shield = dynamic_cast<Button*>(display()->dropdown->find_child("ListShield"));
    ASSERT_TRUE(shield);
    // content_bounds is given in the root's own coordinates, so it goes through the root's
    // transform before it is compared with a global rectangle.
    EXPECT_EQ(shield->global_rect(), host->root->global_transform().apply(host->content_bounds));
    shield->activate();
    step();
    EXPECT_FALSE(display()->dropdown);
    EXPECT_EQ(host->page, "settings");
}

TEST_F(SettingsTest, CancelClosesTheListFirstThenThePage)
{
    open_settings();
    named<Choice>("ResolutionChoice")->activate();
    ASSERT_TRUE(display()->dropdown);
    // One cancel may undo one layer only. If the key reached both the list and the page, the first
    // press would already end on the title.
    key(Key::Escape);
    EXPECT_EQ(host->page, "settings");
    ASSERT_TRUE(display());
    EXPECT_FALSE(display()->dropdown);
    key(Key::Escape);
    EXPECT_EQ(host->page, "title");
}

TEST_F(SettingsTest, BackRequestClosesTheListFirstThenThePage)
{
    open_settings();
    named<Choice>("ResolutionChoice")->activate();
    // The system's back request does not come in as a key event, so it needs its own check of the
    // same order. Unlike key(), the notification does not step by itself.
    host->tree()->notify_system(SystemEvent::GoBack);
    step();
    EXPECT_EQ(host->page, "settings");
    EXPECT_FALSE(display()->dropdown);
    host->tree()->notify_system(SystemEvent::GoBack);
    step();
    EXPECT_EQ(host->page, "title");
}

TEST_F(SettingsTest, LongListShowsFiveEntriesScrolledToTheCurrentSize)
{
    struct Row {
        Preferences::Size current;
        std::size_t count;
    };
    // The presets, the native 2560×1440 (a preset) and a current size outside them.
    const Row rows[] = {{{3840, 2160}, 18}, {{960, 540}, 18}, {{2712, 1220}, 19}, {{1024, 768}, 18}};
    for (const Row& r : rows) {
        host->preferences->set_resolution(r.current);
        open_settings();
        named<Choice>("ResolutionChoice")->activate();
        step();
        auto list = entries();
        ASSERT_EQ(list.size(), r.count);
        auto* panel = dynamic_cast<Panel*>(display()->dropdown->find_child("ListPanel"));
        // The height stays at 5 × 50 + 8 = 258 although 18 or 19 entries exist, so the rest can be
        // reached only by scrolling.
        EXPECT_EQ(panel->size(), Vec2(392, 5 * 50 + 8));
        EXPECT_EQ(panel->position().y, 72 + 8 + 48 + 5);
        ScrollBox* scroll = display()->popup_scroll.get();
        int active = -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->active)
                active = static_cast<int>(i);
        // The index stays at -1 when no entry is active, and the assertion ends the test before it
        // could be used as a subscript.
        ASSERT_GE(active, 0);
        char caption[32];
        std::snprintf(caption, sizeof caption, "%d×%d", r.current.first, r.current.second);
        EXPECT_EQ(list[active]->text(), caption);
        // Subtracting the scroll offset turns the entry's place in the content into its place in
        // the visible part. An entry at 500 with an offset of 300 shows at 200 and ends at 250.
        // Both edges must lie inside, so a half-hidden current size fails.
        float top = list[active]->position().y - scroll->scroll_offset();
        EXPECT_GE(top, 0) << caption;
        EXPECT_LE(top + 50, scroll->size().y) << caption;
        // Order goes by pixel count, read back from the caption. 2712×1220 gives 3,308,640 and so
        // must come after 2560×1440 with 3,686,400. The strict comparison below also rules out a
        // size listed twice.
        auto pixels = [](const std::string& caption) {
            int w = 0, h = 0;
            std::sscanf(caption.c_str(), "%d×%d", &w, &h);
            return static_cast<long>(w) * h;
        };
        for (std::size_t i = 1; i < list.size(); ++i) // largest first
            EXPECT_GT(pixels(list[i - 1]->text()), pixels(list[i]->text()));
        EXPECT_GE(list[0]->size().x, 360);
    }
}

TEST_F(SettingsTest, PickingASizeAppliesSavesAndRebuilds)
{
    // Window mode is set first because the last check expects the status line to give the window's
    // content size.
    host->preferences->fullscreen = false;
    open_settings();
    named<Choice>("ResolutionChoice")->activate();
    for (Choice* e : entries())
        if (e->text() == "1024×768") {
            e->activate();
            // The pick closes the list and rebuilds the page, so the remaining pointers from
            // entries() must not be read. Leaving the loop at once ensures that.
            break;
        }
    step(3);
    EXPECT_EQ(host->preferences->resolution_size, (Preferences::Size{1024, 768}));
    // The preferences keep a number beside the size pair, and the two must move together: 4 goes
    // with 1024×768, as 12 goes with 2560×1440 after a reset.
    EXPECT_EQ(host->preferences->resolution, 4);
    EXPECT_EQ(reloaded().resolution_size, (Preferences::Size{1024, 768}));
    EXPECT_FALSE(display()->dropdown);
    EXPECT_EQ(named<Choice>("ResolutionChoice")->text(), "1024×768");
    std::string status = display()->actual_label->text();
    EXPECT_NE(status.find("实际画面 1024×768"), std::string::npos) << status;
    EXPECT_NE(status.find("窗口内容 1024×768"), std::string::npos) << status;
}

TEST_F(SettingsTest, TouchDragScrollsTheListAndPicksNothing)
{
    host->preferences->set_resolution({3840, 2160}); // first entry, list at the top
    open_settings();
    named<Choice>("ResolutionChoice")->activate();
    step();
    ScrollBox* scroll = display()->popup_scroll.get();
    ASSERT_EQ(scroll->scroll_offset(), 0);
    // Input events carry viewport positions, so the point inside the list is converted first. With
    // the raw local point, the press could land outside the list when the window is scaled or
    // shifted.
    Vec2 start = scroll->to_viewport(Vec2(100, 200));
    touch(InputKind::ScreenTouch, start, true);
    touch(InputKind::ScreenDrag, start + Vec2(0, -6));
    EXPECT_EQ(scroll->scroll_offset(), 0) << "not past the threshold yet";
    // The position is measured from the start, not from the previous drag. The whole 60 counts
    // towards scrolling, including the first 6 that moved nothing.
    touch(InputKind::ScreenDrag, start + Vec2(0, -60));
    EXPECT_TRUE(display()->touch_scroll_dragging);
    float scale = scroll->global_transform().scale().y;
    // The finger moves in viewport pixels and the list scrolls in its own units, hence the
    // division: at a scale of 0.5, 60 pixels would scroll by 120. The tolerance of one unit allows
    // for rounding.
    EXPECT_NEAR(scroll->scroll_offset(), std::round(60 / scale), 1.0f);
    // The release happens over an entry. Since the gesture has become a drag, it must not count as
    // a press on that entry, and the list has to stay open.
    touch(InputKind::ScreenTouch, start + Vec2(0, -60), false);
    step();
    EXPECT_EQ(host->preferences->resolution_size, (Preferences::Size{3840, 2160})) << "the release picked nothing";
    EXPECT_TRUE(display()->dropdown);

    // A short tap picks the entry under it.
    Choice* target = entries()[4];
    // The caption is copied before the tap, because picking the entry rebuilds the page and the
    // target must not be read after that.
    std::string caption = target->text();
    Vec2 at = target->to_viewport(target->size() * 0.5f);
    touch(InputKind::ScreenTouch, at, true);
    // A movement of 3 stays below the threshold that 6 did not pass either, so a slightly unsteady
    // finger still taps instead of scrolling.
    touch(InputKind::ScreenDrag, at + Vec2(0, 3));
    touch(InputKind::ScreenTouch, at + Vec2(0, 3), false);
    step();
    char expected[32];
    std::snprintf(expected, sizeof expected, "%d×%d", host->preferences->resolution_size.first,
                  host->preferences->resolution_size.second);
    EXPECT_EQ(caption, expected);
}

TEST_F(SettingsTest, PhoneLayoutHasQualityMarginAndTwoColumns)
{
    // The override has to be set before the page is opened, as the layout is chosen while the page
    // is built.
    host->preferences->mobile_override = true;
    host->preferences->quality = 1;
    host->preferences->safe_margin = 30;
    open_settings();
    // The phone layout leaves out window mode and resolution altogether instead of disabling them,
    // so the lookups must find nothing.
    EXPECT_FALSE(named<Choice>("FullscreenSegment"));
    EXPECT_FALSE(named<Choice>("WindowSegment"));
    EXPECT_FALSE(named<Choice>("ResolutionChoice"));
    Choice* quality = named<Choice>("QualityChoice");
    ASSERT_TRUE(quality);
    EXPECT_EQ(quality->text(), "中");
    EXPECT_EQ(display()->actual_label->text(), "0 无边框，数值越大，界面越远离两侧");
    Choice* aa = named<Choice>("AntialiasChoice");
    EXPECT_TRUE(aa->active && aa->is_disabled());
    EXPECT_EQ(aa->kind, "segment");

    quality->activate();
    auto list = entries();
    ASSERT_EQ(list.size(), 3u);
    // The list runs from high to low while the stored number rises with quality, so the entry
    // index is 2 minus the value. Quality 1 marks entry 1, and picking entry 2 stores 0.
    EXPECT_EQ(list[0]->text(), "高");
    EXPECT_EQ(list[1]->text(), "中");
    EXPECT_EQ(list[2]->text(), "低");
    EXPECT_TRUE(list[1]->active);
    // A list shorter than five entries shrinks to fit: 3 × 50 + 8 = 158.
    EXPECT_EQ(display()->dropdown->find_child("ListPanel")->size().y, 3 * 50 + 8);
    list[2]->activate();
    step();
    EXPECT_EQ(host->preferences->quality, 0);
    EXPECT_EQ(reloaded().quality, 0);
    EXPECT_EQ(named<Choice>("QualityChoice")->text(), "低");

    // The margin saves on every step and refits without a rebuild.
    Control* before = display();
    Slider* margin = display()->safe_slider.get();
    EXPECT_EQ(margin->value(), 30);
    for (int v : {31, 32, 77}) {
        margin->set_value(v);
        EXPECT_EQ(host->preferences->safe_margin, v);
        EXPECT_EQ(reloaded().safe_margin, v);
        EXPECT_EQ(display()->safe_value->text(), std::to_string(v));
    }
    // The address is compared only after a step, so a rebuild put off to the next frame would be
    // caught as well. Replacing the page during a drag would take the slider from under the
    // finger.
    step();
    EXPECT_EQ(display(), before);

    auto& switches = prefs_block()->switches;
    ASSERT_EQ(switches.size(), 4u);
    EXPECT_FALSE(switch_named("自定义指针"));
    // Two columns with a gap of 12 give (1064 - 12) / 2 = 526 each. The second starts at 538 and
    // ends at 1064, the block's full width.
    float c = (1064 - 12) / 2.0f;
    const Vec2 places[] = {{0, 60}, {c + 12, 60}, {0, 104}, {c + 12, 104}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(switches[i]->rect(), Rect2(places[i], Vec2(c, 38))) << i;
}

TEST_F(SettingsTest, VolumeSliderAppliesSavesAndLabels)
{
    // The preference is a fraction and the slider works in whole percent, so 0.65 must show as 65,
    // and 30 must be stored as 0.3.
    host->preferences->volume = 0.65f;
    open_settings();
    Slider* volume = prefs_block()->volume_slider.get();
    EXPECT_EQ(volume->value(), 65);
    EXPECT_EQ(prefs_block()->volume_value->text(), "65%");
    Control* before = display();
    // Both ends are included, so silence and full volume are stored as exact values and not lost
    // as a missing setting or an out-of-range one.
    for (int v : {0, 30, 100}) {
        volume->set_value(v);
        EXPECT_FLOAT_EQ(host->preferences->volume, v / 100.0f);
        EXPECT_NEAR(reloaded().volume, v / 100.0f, 1e-4);
        EXPECT_EQ(prefs_block()->volume_value->text(), std::to_string(v) + "%");
    }
    EXPECT_EQ(display(), before) << "no rebuild";
}

TEST_F(SettingsTest, SwitchesShowAndSaveTheirValues)
{
    struct Row {
        const char* caption;
        // A pointer to member lets one loop read and check each flag. Mute is absent from the
        // table because it lives in the sound system and the campaign state, not in the
        // preferences; it has its own test.
        bool Preferences::*member;
    };
    const Row rows[] = {{"垂直同步", &Preferences::vsync},
                        {"减少动态", &Preferences::reduced_motion},
                        {"自定义指针", &Preferences::custom_cursor},
                        {"可交互物件提示", &Preferences::interaction_hints}};
    open_settings();
    auto& switches = prefs_block()->switches;
    ASSERT_EQ(switches.size(), 5u);
    const char* order[] = {"垂直同步", "静音模式", "减少动态", "自定义指针", "可交互物件提示"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(switches[i]->text(), order[i]);
    // Three columns with two gaps of 12 give (1064 - 24) / 3, about 346.67. The fifth switch falls
    // in the second row and second column, at x of about 358.67 and y 104.
    float c = (1064 - 2 * 12) / 3.0f;
    EXPECT_EQ(switches[4]->rect(), Rect2(c + 12, 104, c, 38));
    for (const Row& r : rows) {
        Switch* s = switch_named(r.caption);
        // The value is read before the switch is flipped, so the test holds for either default.
        bool was = (*host->preferences).*r.member;
        EXPECT_EQ(s->is_on(), was) << r.caption;
        s->activate();
        EXPECT_EQ((*host->preferences).*r.member, !was) << r.caption;
        EXPECT_EQ(reloaded().*r.member, !was) << r.caption;
    }
}

TEST_F(SettingsTest, MuteSwitchMutesAndSavesProgressOnlyOnceStarted)
{
    namespace fs = std::filesystem;
    for (bool started : {false, true}) {
        // The save file is removed in each round, so finding one later proves that this round's
        // mute wrote it. Otherwise a file left by an earlier save could answer for it.
        fs::remove(UserDir::file(host->state->save_path));
        host->started = started;
        host->audio->set_mute(false);
        open_settings();
        Switch* mute = switch_named("静音模式");
        EXPECT_FALSE(mute->is_on());
        mute->activate();
        EXPECT_TRUE(host->audio->muted);
        EXPECT_TRUE(host->state->muted);
        // Before a campaign has started there is no progress to save, and a file written here
        // would look like one. So the file must exist exactly when started is true.
        EXPECT_EQ(fs::exists(UserDir::file(host->state->save_path)), started);
        mute->activate();
        EXPECT_FALSE(host->audio->muted);
        EXPECT_FALSE(host->state->muted);
    }
}

TEST_F(SettingsTest, RelayoutWidensRowsMovesControlsAndDropsTheFooter)
{
    open_settings();
    Rect2 caption_base = host->overlay->find_child("StatusLine")->rect();
    struct Row {
        Vec2 viewport;
        Rect2 bounds;
    };
    // The bounds follow from fitting 1280×720 into the window. For 2560×1080 the scale is 1.5, so
    // the width is 1706.667 and the extra 426.667 is split into 213.333 on each side. For 1024×768
    // it is 0.8, so the height is 960 with 120 above and below. The last row returns to the base
    // size and shows that shifts do not add up.
    const Row rows[] = {{{2560, 1080}, {-213.333f, 0, 1706.667f, 720}},
                        {{1024, 768}, {0, -120, 1280, 960}},
                        {{1280, 720}, {0, 0, 1280, 720}}};
    for (const Row& r : rows) {
        app->set_window_size(static_cast<int>(r.viewport.x), static_cast<int>(r.viewport.y));
        app->set_render_size(static_cast<int>(r.viewport.x), static_cast<int>(r.viewport.y));
        step();
        // The extra width is 426.667 in the first row and 0 in the others, where only the height
        // or nothing changes.
        float e = r.bounds.w() - 1280;
        DisplaySettings* d = display();
        EXPECT_NEAR(d->position().x, 108 + r.bounds.x(), 0.01);
        EXPECT_NEAR(d->position().y, 166 + r.bounds.y(), 0.01);
        EXPECT_NEAR(d->size().x, 1064 + e, 0.01);
        for (const auto& child : d->children()) {
            // Each child of the block must carry its original rectangle. Relayout is checked
            // against that base, not against the current position, so repeated resizing cannot
            // drift.
            auto base = child->meta_as<Rect2>("display_base");
            ASSERT_TRUE(base);
            if (child->has_meta("display_row")) {
                EXPECT_NEAR(child->size().x, 1064 + e, 0.01);
                EXPECT_EQ(child->position(), base->position);
            } else if (base->x() >= 654) {
                EXPECT_NEAR(child->position().x, base->x() + e, 0.01) << child->name();
            } else {
                EXPECT_EQ(child->rect(), *base) << child->name();
            }
        }
        EXPECT_EQ(host->overlay->find_child("StatusLine")->rect().position, caption_base.position);
        SettingsPreferences* p = prefs_block();
        float w = 1064 + e;
        EXPECT_NEAR(p->size().x, w, 0.01);
        // At the base width the slider measures 1064 - 370 = 694. In the wide window w is
        // 1490.667, so it grows to 1120.667 and the percentage moves to 1392.667.
        EXPECT_NEAR(p->volume_slider->size().x, w - 370, 0.01);
        EXPECT_NEAR(p->volume_value->position().x, w - 98, 0.01);
        // The sign is the reverse of the block's: at 1024×768 the block rises by 120 to y 46,
        // while the footer drops by 120 to 714.
        for (ActionButton* b : footer())
            EXPECT_NEAR(b->position().y, 594 - r.bounds.y(), 0.01) << b->text();
    }
}

TEST_F(SettingsTest, AnyFitClosesAnOpenList)
{
    open_settings();
    named<Choice>("ResolutionChoice")->activate();
    ASSERT_TRUE(display()->dropdown);
    // No step follows, so the list has to be closed within fit() itself.
    host->fit();
    EXPECT_FALSE(display()->dropdown);
    EXPECT_FALSE(named<Choice>("ResolutionChoice")->opened);
}

TEST_F(SettingsTest, ResetRestoresDefaultsAtNativeFullscreenAndUnmutes)
{
    Preferences& p = *host->preferences;
    p.fullscreen = false;
    p.set_resolution({1024, 768});
    p.volume = 0.2f;
    p.reduced_motion = true;
    p.mobile_override = false;
    host->audio->set_mute(true);
    host->state->muted = true;
    // The path is copied and the preferences are fetched again after the reset, so the checks hold
    // even if the host replaces the object that p refers to.
    std::string path = p.path;
    open_settings();
    Control* before = display();
    footer()[1]->activate();
    step();
    Preferences& fresh = *host->preferences;
    EXPECT_EQ(fresh.path, path);
    EXPECT_TRUE(fresh.fullscreen);
    // The size comes from the display installed in SetUp, so a reset picks the screen's native
    // size and not a fixed one.
    EXPECT_EQ(fresh.resolution_size, (Preferences::Size{2560, 1440}));
    EXPECT_EQ(fresh.resolution, 12);
    EXPECT_FLOAT_EQ(fresh.volume, 0.65f);
    EXPECT_FALSE(fresh.reduced_motion);
    // Mute is held in two places, the sound system and the campaign state. Both must be cleared,
    // or the switch and the sound could disagree.
    EXPECT_FALSE(host->audio->muted);
    EXPECT_FALSE(host->state->muted);
    EXPECT_NE(display(), before);
    EXPECT_TRUE(named<Choice>("FullscreenSegment")->active);
    EXPECT_EQ(named<Choice>("ResolutionChoice")->text(), "2560×1440");
    EXPECT_FALSE(switch_named("静音模式")->is_on());
    Preferences saved = reloaded();
    EXPECT_TRUE(saved.fullscreen);
    EXPECT_EQ(saved.resolution_size, (Preferences::Size{2560, 1440}));
}

TEST_F(SettingsTest, FooterLeavesForTheTitleSavingOnlyOnceStarted)
{
    namespace fs = std::filesystem;
    for (bool started : {false, true}) {
        fs::remove(UserDir::file(host->state->save_path));
        host->started = started;
        open_settings();
        footer()[0]->activate();
        step();
        EXPECT_EQ(host->page, "title");
        EXPECT_EQ(fs::exists(UserDir::file(host->state->save_path)), started);
    }
}

TEST_F(SettingsTest, QuitEndsWithCodeZero)
{
    open_settings();
    footer()[3]->activate();
    EXPECT_TRUE(app->quit_requested());
    EXPECT_EQ(app->exit_code(), 0);
}

TEST_F(SettingsTest, CreditsShowNoticeFontEngineAndBothLicences)
{
    open_settings();
    footer()[2]->activate();
    step();
    EXPECT_EQ(host->page, "credits");
    Label* guide = named<Label>("PageGuide");
    EXPECT_EQ(guide->text(), std::string("Quillmarrow / Velunder Engine 1.0 / ") + Main::VERSION);
    auto* scroll = named<ScrollBox>("CreditsScroll");
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->rect(), Rect2(114, 166, 1052, 458));
    auto* text = named<RichText>("CreditsText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size().x, 1004);
    std::string all = text->plain_text();
    const char* pieces[] = {"试玩版场景与声音由项目脚本原创生成。故事与谜题为本次原型创作。",
                            "本游戏使用 Noto Sans CJK SC 字体",
                            "SIL Open Font License 1.1",
                            "引擎：Velunder Engine 1.0 / MIT License",
                            "Copyright (c) 2026 Velunder",
                            "Permission is hereby granted",
                            "SIL OPEN FONT LICENSE Version 1.1"};
    // Each piece must be found no earlier than the one before. The search minds upper and lower
    // case, so the short mention of the font licence and the capital heading of its full text are
    // matched separately.
    std::size_t last = 0;
    for (const char* piece : pieces) {
        std::size_t at = all.find(piece);
        ASSERT_NE(at, std::string::npos) << piece;
        EXPECT_GE(at, last) << piece << " out of order";
        last = at;
    }
    EXPECT_EQ(all.find('\0'), std::string::npos);
    // The text gets another frame before its height is measured.
    step();
    EXPECT_GT(text->size().y, 458) << "grows with its text, so the area scrolls";
    EXPECT_GT(scroll->max_scroll(), 0);

    // Back leaves for the title, not for the options page.
    ActionButton* back = nullptr;
    for (const auto& c : host->overlay->children())
        if (auto* b = dynamic_cast<ActionButton*>(c.get()); b && b->text() == "返回")
            back = b;
    ASSERT_TRUE(back);
    back->activate();
    step();
    EXPECT_EQ(host->page, "title");
}

TEST_F(SettingsTest, MissingLicenceFilesLeaveTheirTextEmpty)
{
    namespace fs = std::filesystem;
    fs::path empty = fs::temp_directory_path() / "qm_no_licences";
    fs::create_directories(empty);
    // The empty folder is in place only while the page is built, and the real one is restored
    // before the first check, so later tests find their data.
    DataRoot::set_folder(empty.string() + "/");
    host->show_credits();
    DataRoot::set_folder(QM_TEST_DATA_DIR);
    step();
    EXPECT_EQ(host->page, "credits");
    std::string all = named<RichText>("CreditsText")->plain_text();
    // The page's own wording must survive, so missing files cost only the licence texts.
    EXPECT_NE(all.find("引擎："), std::string::npos);
    EXPECT_EQ(all.find("Permission is hereby granted"), std::string::npos);
    EXPECT_EQ(all.find("SIL OPEN FONT LICENSE"), std::string::npos);
}

TEST_F(SettingsTest, BackLeavesForTheRoomOnceACampaignRuns)
{
    host->new_game();
    step();
    ASSERT_TRUE(host->started);
    ASSERT_FALSE(host->rain_active);
    struct Row {
        void (Main::*open)();
        const char* page;
    };
    for (const Row& r : {Row{&Main::show_settings, "settings"}, Row{&Main::show_credits, "credits"}}) {
        Main* h = host;
        void (Main::*open)() = r.open;
        // The page and host pointers are captured by value, so the call does not depend on loop
        // variables whenever it runs.
        host->dispatch([h, open] { (h->*open)(); });
        step();
        EXPECT_EQ(host->page, r.page);
        if (std::string(r.page) == "settings") {
            EXPECT_EQ(footer()[0]->text(), "保存并返回标题");
        }
        ActionButton* back = nullptr;
        for (const auto& c : host->overlay->children())
            if (auto* b = dynamic_cast<ActionButton*>(c.get()); b && b->text() == "返回")
                back = b;
        ASSERT_TRUE(back);
        back->activate();
        step();
        // With a campaign running, back leads to the room from both pages, whereas without one the
        // credits return to the title.
        EXPECT_EQ(host->page, "room") << r.page;
    }
}

// Finds a standard button by caption anywhere under `root` (depth first).
ActionButton* button_named(Control* root, const std::string& caption)
{
    for (const auto& c : root->children()) {
        // A hidden button is passed over, but its children are still searched. A match is returned
        // before its own descendants are looked at.
        if (auto* b = dynamic_cast<ActionButton*>(c.get()); b && b->text() == caption && b->is_visible())
            return b;
        if (ActionButton* inner = button_named(c.get(), caption))
            return inner;
    }
    return nullptr;
}

TEST_F(SettingsTest, FromTheChapterBackReturnsToItsViewAndTheFooterToTheTitle)
{
    host->rain = std::make_unique<RainChapter>(*host);
    host->rain->start(true);
    host->rain->show("shelf");
    step();
    ASSERT_TRUE(host->rain_active);
    struct Row {
        const char* leave_by;
        const char* page;
        bool chapter_after;
    };
    // The order matters: 返回 keeps the chapter running and its view offers the options button again
    // for the second round. The footer button ends the chapter, so it has to come last.
    const Row rows[] = {{"返回", "rain_shelf", true}, {"保存并返回标题", "title", false}};
    for (const Row& r : rows) {
        ActionButton* options = button_named(host->overlay, "选项设置");
        ASSERT_TRUE(options);
        options->activate();
        step();
        ASSERT_EQ(host->page, "settings");
        EXPECT_TRUE(host->rain_active) << "the chapter stays the running game";
        EXPECT_EQ(footer()[0]->text(), "保存并返回标题");
        ActionButton* leave = button_named(host->overlay, r.leave_by);
        ASSERT_TRUE(leave);
        leave->activate();
        step();
        EXPECT_EQ(host->page, r.page) << r.leave_by;
        EXPECT_EQ(host->rain_active, r.chapter_after) << r.leave_by;
    }
}

} // namespace
} // namespace qm
