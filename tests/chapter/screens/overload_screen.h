// The overload screen on a real headless host with the fixed-step clock, for the puzzle
// input, the routing tools and the timers: a chapter save with "filed" and the overload
// brought to a stage by the model's rules, at any window size or on the phone layout, with
// pointer gestures at design points sent as the mouse or as a finger.
#pragma once

#include "support/host_fixture.h"

#include "chapter/rain_chapter.h"
#include "chapter/screens/audio.h"
#include "chapter/screens/fit_label.h"
#include "chapter/screens/overload_chapter.h"
#include "chapter/screens/overload_saves.h"
#include "chapter/screens/plain_button.h"
#include "engine/audio/audio_player.h"
#include "models/chapter/rain_state.h"
#include "services/preferences.h"
#include "ui/carry.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm::test {

// The window a case runs in: 1280×720, 1920×1080, or a phone's wide screen with a safe margin.
struct Screen {
    const char* name;
    int width, height;
    bool phone;
};
inline constexpr Screen DESKTOP{"1280x720", 1280, 720, false};
inline constexpr Screen FULL_HD{"1920x1080", 1920, 1080, false};
inline constexpr Screen PHONE{"phone", 2400, 1080, true};

class OverloadInput : public testing_support::HostFixture {
protected:
    bool headless = true; // the drawing tests open a real display
    void open_at(const std::string& stage, int progress = 0, Screen where = DESKTOP, bool lessons_done = true)
    {
        open({"--ui-qa"}, headless, where.width, where.height);
        if (where.phone) {
            host->preferences->mobile_override = true;
            host->preferences->safe_margin = 40;
        }
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        RainState& model = host->rain->model;
        model.flags["filed"] = true;
        model.overload = overload_at(stage, progress);
        ASSERT_EQ(model.overload.stage, stage);
        if (lessons_done)
            for (const char* lesson : {"unwrap", "rings", "routing", "etch"})
                model.set_tutorial(std::string("overload_") + lesson, 1);
        model.view = "overload";
        ASSERT_TRUE(model.save());
        ASSERT_TRUE(host->rain->start(false));
        step(2);
        ASSERT_EQ(host->page, "rain_overload");
        ASSERT_NE(screen(), nullptr);
        // The room's own arrival under the door's transition is over.
        run_for(0.5);
        ASSERT_FALSE(host->carry->busy);
    }
    RainChapter& rain() { return *host->rain; }
    Overload& model() { return rain().model.overload; }
    OverloadChapter* screen() { return dynamic_cast<OverloadChapter*>(rain().overload_screen.get()); }

    // A timed stage opens paused: "继续这段记忆" lets it run.
    void resume()
    {
        ASSERT_TRUE(screen()->paused);
        click("继续这段记忆");
        ASSERT_FALSE(screen()->paused);
    }

    PlainButton* button(const std::string& caption)
    {
        if (screen() && screen()->ui)
            for (const auto& c : screen()->ui->children())
                if (auto* b = dynamic_cast<PlainButton*>(c.get()); b && b->text() == caption)
                    return b;
        return nullptr;
    }
    Button* junction(int i)
    {
        for (Handle<Button>& h : screen()->controls)
            if (Button* b = h.get(); b && b->meta_as<std::string>("accessible_name").value_or("") ==
                                              std::string(Overload::NAMES[static_cast<std::size_t>(i)]))
                return b;
        return nullptr;
    }

    // ---- the pointer, at design points ---------------------------------------------------------
    Vec2 viewport(Vec2 design) { return screen()->to_viewport(design); }
    void send(InputKind kind, Vec2 design, bool down, bool touch)
    {
        InputEvent e;
        e.position = viewport(design);
        if (touch) {
            e.kind = kind == InputKind::MouseMotion ? InputKind::ScreenDrag : InputKind::ScreenTouch;
            e.pressed = down;
        } else {
            e.kind = kind;
            e.button = MouseButton::Left;
            e.pressed = down;
            e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        }
        app->push_input(e);
    }
    void press(Vec2 at, bool touch = false)
    {
        if (!touch)
            send(InputKind::MouseMotion, at, false, false);
        send(InputKind::MouseButton, at, true, touch);
        step();
    }
    void move(Vec2 at, bool touch = false)
    {
        send(InputKind::MouseMotion, at, true, touch);
        step();
    }
    void release(Vec2 at, bool touch = false)
    {
        send(InputKind::MouseButton, at, false, touch);
        step();
    }
    // A press, a drag in `steps` movements along a straight line, and the release.
    void drag(Vec2 from, Vec2 to, bool touch = false, int steps = 6)
    {
        press(from, touch);
        for (int k = 1; k <= steps; ++k)
            move(from + (to - from) * (static_cast<float>(k) / steps), touch);
        release(to, touch);
    }
    void tap(Vec2 at, bool touch = false)
    {
        press(at, touch);
        release(at, touch);
    }
    void click(Control* c, bool touch = false)
    {
        ASSERT_NE(c, nullptr);
        tap(screen()->to_local(c->to_viewport(c->local_rect().center())), touch);
    }
    void click(const std::string& caption, bool touch = false)
    {
        SCOPED_TRACE(caption);
        click(button(caption), touch);
    }
    void key(Key k, bool down, bool echo = false)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = down;
        e.echo = echo;
        app->push_input(e);
        step();
    }
    // A point on the circle about `centre` at `angle` (radians, clockwise on screen from +x).
    static Vec2 on_circle(Vec2 centre, float radius, double angle)
    {
        return centre + Vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))) * radius;
    }

    std::string feedback()
    {
        Label* l = screen()->hint_label.get();
        if (!l)
            return {};
        std::string text = l->text();
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        return text;
    }
    bool shows(const std::string& text)
    {
        for (const auto& c : screen()->ui->children())
            if (auto* l = dynamic_cast<FitLabel*>(c.get()); l && l->is_visible() && flat(l->text()) == flat(text))
                return true;
        return false;
    }
    static std::string flat(std::string text)
    {
        text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
        return text;
    }
    int events_with(const std::string& text, const std::string& kind = "")
    {
        int n = 0;
        for (const auto& e : rain().model.event_log)
            n += e.text == text && (kind.empty() || e.kind == kind);
        return n;
    }
    RainState saved()
    {
        RainState on_disk;
        on_disk.path = rain().model.path;
        EXPECT_TRUE(on_disk.load_save());
        return on_disk;
    }
    // The layers of the screen's sound that play now.
    std::vector<int> playing_layers()
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < screen()->audio->layers.size(); ++i)
            if (AudioPlayer* p = screen()->audio->layers[i].get(); p && p->is_playing())
                out.push_back(static_cast<int>(i));
        return out;
    }
};

} // namespace qm::test
