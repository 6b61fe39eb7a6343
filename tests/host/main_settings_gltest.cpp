// The options page, its open size list and the credits page drawn by a real host through
// GL at 1280×720: the capsules, switches and licence text land where they should. With
// QM_CAPTURE_DIR set, each frame is also saved there as a PNG to look at.
#include "support/host_fixture.h"

#include "engine/widgets/scroll_box.h"
#include "ui/choice.h"
#include "screens/options/display_settings.h"
#include "host/main.h"
#include "screens/options/settings_preferences.h"
#include "ui/switch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;
using testing_support::near;
using testing_support::Rgb;

class SettingsFrames : public HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"});
        run_for(4.5); // past the splash
    }
    Image frame_image(const std::string& name) { return capture(name); }
    DisplaySettings* display() { return dynamic_cast<DisplaySettings*>(host->display_settings.get()); }
};

TEST_F(SettingsFrames, OptionsPageCapsulesAndSwitchesShowTheirValues)
{
    ASSERT_TRUE(app->has_display());
    host->preferences->fullscreen = false;
    host->preferences->vsync = true;
    host->preferences->reduced_motion = false;
    host->dispatch([this] { host->show_settings(); });
    run_for(1.0);
    Image shot = frame_image("options-page");
    auto* window = dynamic_cast<Choice*>(display()->find_child("WindowSegment"));
    auto* full = dynamic_cast<Choice*>(display()->find_child("FullscreenSegment"));
    auto* size = dynamic_cast<Choice*>(display()->find_child("ResolutionChoice"));
    ASSERT_TRUE(window && full && size);
    const Rgb light{0xec, 0xeb, 0xe7};
    EXPECT_TRUE(near(at(shot, window, Vec2(6, 6)), light, 12)) << "the active segment has the light plate";
    EXPECT_FALSE(near(at(shot, full, Vec2(6, 6)), light, 40)) << "the inactive one has none";
    EXPECT_TRUE(near(at(shot, size, Vec2(6, 6)), light, 12));

    auto* prefs = dynamic_cast<SettingsPreferences*>(host->settings_preferences.get());
    ASSERT_TRUE(prefs);
    for (const auto& h : prefs->switches) {
        Switch* s = h.get();
        Rect2 track = s->track_rect();
        // The track beside the knob: gold when on, grey when off.
        Vec2 probe = s->is_on() ? Vec2(track.x() + 5, track.y() + track.h() / 2)
                                : Vec2(track.x() + track.w() - 5, track.y() + track.h() / 2);
        Rgb want = s->is_on() ? Rgb{0xd3, 0xad, 0x73} : Rgb{0x5d, 0x6a, 0x68};
        EXPECT_TRUE(near(at(shot, s, probe), want, 14)) << s->text();
    }
}

TEST_F(SettingsFrames, OpenSizeListDrawsAboveThePage)
{
    host->preferences->set_resolution({1280, 720});
    host->dispatch([this] { host->show_settings(); });
    run_for(1.0);
    auto* size = dynamic_cast<Choice*>(display()->find_child("ResolutionChoice"));
    size->activate();
    run_for(0.2);
    Image shot = frame_image("options-size-list");
    Control* panel = display()->dropdown->find_child("ListPanel");
    ASSERT_TRUE(panel);
    // The opened capsule turns dark; the list's active entry is dark on the light panel.
    EXPECT_TRUE(near(at(shot, size, Vec2(6, 6)), Rgb{0x68, 0x6e, 0x6b}, 12));
    Choice* active = nullptr;
    for (const auto& c : display()->popup_scroll->content().children())
        if (auto* e = dynamic_cast<Choice*>(c.get()); e && e->active)
            active = e;
    ASSERT_TRUE(active);
    EXPECT_TRUE(near(at(shot, active, Vec2(6, 25)), Rgb{0x51, 0x56, 0x54}, 12));
    EXPECT_TRUE(near(at(shot, panel, Vec2(2, 2)), Rgb{0xec, 0xeb, 0xe7}, 12));
}

TEST_F(SettingsFrames, PhoneLayoutShowsQualityMarginAndTwoColumns)
{
    host->preferences->mobile_override = true;
    host->preferences->safe_margin = 40;
    host->dispatch([this] { host->show_settings(); });
    run_for(1.0);
    Image shot = frame_image("options-phone");
    auto* quality = dynamic_cast<Choice*>(display()->find_child("QualityChoice"));
    ASSERT_TRUE(quality);
    EXPECT_TRUE(near(at(shot, quality, Vec2(6, 6)), Rgb{0xec, 0xeb, 0xe7}, 12));
    auto* prefs = dynamic_cast<SettingsPreferences*>(host->settings_preferences.get());
    ASSERT_EQ(prefs->switches.size(), 4u);
    EXPECT_GT(prefs->switches[1]->position().x, 500);
}

TEST_F(SettingsFrames, WideWindowPinsTheRowControlsToTheRightEdge)
{
    app->set_window_size(2560, 1080);
    app->set_render_size(2560, 1080);
    run_for(0.1);
    host->dispatch([this] { host->show_settings(); });
    run_for(1.0);
    Image shot = frame_image("options-wide");
    auto* size = dynamic_cast<Choice*>(display()->find_child("ResolutionChoice"));
    ASSERT_TRUE(size);
    // The capsule ends 126 units (18 + 108) before the visible right edge.
    Rect2 on_screen = size->global_rect();
    float unit = host->root->global_transform().scale().x;
    EXPECT_NEAR(float(shot.width()) - (on_screen.x() + on_screen.w()), 126 * unit, 2);
    EXPECT_TRUE(near(at(shot, size, Vec2(size->size().x - 40, 6)), Rgb{0xec, 0xeb, 0xe7}, 12));
}

// Every tooltip of the options page shows its text, at 1280×720 and at 1920×1080. The
// capsules draw their own captions and hide the button's (transparent caption colours);
// the tooltip keeps its own look.
TEST_F(SettingsFrames, EveryTooltipShowsItsText)
{
    for (Vec2 size : {Vec2(1280, 720), Vec2(1920, 1080)}) {
        run.reset();
        open({"--ui-qa"}, false, static_cast<int>(size.x), static_cast<int>(size.y));
        host->show_settings(); // over the splash, which the page clears
        run_for(0.5);
        const std::string at = std::to_string(static_cast<int>(size.x));
        for (const char* name :
             {"FullscreenSegment", "WindowSegment", "ResolutionChoice", "AntialiasChoice", "VolumeSlider"}) {
            Control* control = host->overlay->find_child(name);
            ASSERT_TRUE(control) << name;
            ASSERT_FALSE(control->tooltip_text().empty()) << name;
            // Away first, so each tooltip starts its own delay.
            InputEvent away;
            away.kind = InputKind::MouseMotion;
            away.position = Vec2(2, 2);
            app->push_input(away);
            step(2);
            int text = tooltip_text_pixels(control, std::string("tooltip-options-") + name + "-" + at);
            EXPECT_GT(text, 100) << name << " at " << at;
        }
    }
}

TEST_F(SettingsFrames, CreditsPageShowsItsText)
{
    host->dispatch([this] { host->show_credits(); });
    run_for(1.0);
    Image shot = frame_image("credits-page");
    Control* text = host->overlay->find_child("CreditsText");
    ASSERT_TRUE(text);
    // Some light glyph pixels in the first lines of the text.
    int lit = 0;
    for (int y = 0; y < 60; y += 2)
        for (int x = 0; x < 600; x += 2) {
            Rgb c = at(shot, text, Vec2(float(x), float(y)));
            lit += (c.r + c.g + c.b) > 450;
        }
    EXPECT_GT(lit, 50);
}

} // namespace
} // namespace qm
