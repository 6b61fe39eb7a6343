// A host in a headless tree with the game's generated sounds and a chapter made the way new
// game makes it, brought on by the model's own flags; real mouse and touch events at design
// points through the tree, the lesson events `teach` sends, and lookups of the view's
// controls by caption. A fixture that tests a view's own rules sets `lessons_done`.
#pragma once

#include "chapter/rain_chapter.h"
#include "engine/app/touch_emulation.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "support/lesson_progress.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qm::testing_support {

struct HeadlessChapter : testing::Test {
    static constexpr double STEP_S = 1.0 / 60.0;

    SceneTree tree;
    Main* host = nullptr;
    std::vector<std::string> lessons; // every lesson event, in order
    TouchEmulation touch;
    // Every lesson marked done as the chapter starts: no lesson card on any view.
    bool lessons_done = false;

    void SetUp() override { open_host(); }

    void open_host()
    {
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        new_controller();
        frames(1);
    }

    // A new controller in the host, its lesson events watched.
    void new_controller()
    {
        host->rain = std::make_unique<RainChapter>(*host);
        host->rain->lesson_listener = [this](const std::string& event) { lessons.push_back(event); };
    }

    RainChapter& rain() { return *host->rain; }
    RainState& model() { return rain().model; }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    void seconds(double s) { frames(static_cast<int>(s / STEP_S + 0.5)); }
    // Until the running transition has committed.
    void settle()
    {
        for (int i = 0; i < 600 && rain().busy; ++i)
            frames(1);
        ASSERT_FALSE(rain().busy);
    }

    // A fresh chapter in its room, then `flags` marked as the puzzles before would have.
    void fresh(const std::vector<const char*>& flags)
    {
        ASSERT_TRUE(rain().start(true));
        if (lessons_done)
            finish_lessons(rain());
        frames(2);
        ASSERT_EQ(rain().view, "room");
        for (const char* f : flags)
            model().mark(f);
    }
    void open_view(const std::string& view, const std::vector<const char*>& flags)
    {
        fresh(flags);
        rain().show(view);
        ASSERT_EQ(rain().view, view);
    }

    // ---- the view's controls ----------------------------------------------------------
    template <class T>
    std::vector<T*> all_of(const std::string& text = "")
    {
        std::vector<T*> out;
        for (const auto& child : host->overlay->children()) {
            auto* t = dynamic_cast<T*>(child.get());
            if (!t || child->is_queued_for_free())
                continue;
            if constexpr (requires { t->text(); }) {
                if (!text.empty() && t->text() != text)
                    continue;
            }
            out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* find(const std::string& text = "")
    {
        auto found = all_of<T>(text);
        return found.empty() ? nullptr : found.front();
    }
    ObjectHit* spot(const std::string& caption) { return find<ObjectHit>(caption); }
    // The title of the lesson card shown, empty when none is.
    std::string card() { return lesson_card(rain()); }
    ActionButton* button(const std::string& caption) { return find<ActionButton>(caption); }
    Label* label(const std::string& text) { return find<Label>(text); }

    // ---- real pointer events at design points -------------------------------------------
    Vec2 viewport(Vec2 design) const { return host->overlay->to_viewport(design); }

    static InputEvent mouse_button(Vec2 at, MouseButton button, bool down, int mask)
    {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = button;
        e.position = at;
        e.pressed = down;
        e.button_mask = mask;
        return e;
    }
    // True when some control took the event.
    bool send(const InputEvent& e)
    {
        tree.handle_input(e);
        return tree.router().was_taken();
    }
    bool left(Vec2 design, bool down)
    {
        return send(mouse_button(viewport(design), MouseButton::Left, down, down ? MOUSE_MASK_LEFT : 0));
    }
    bool right(Vec2 design, bool down)
    {
        return send(mouse_button(viewport(design), MouseButton::Right, down, down ? MOUSE_MASK_RIGHT : 0));
    }
    // One notch: the press and the release the platform makes of it; whether the press was taken.
    bool wheel(Vec2 design, MouseButton notch = MouseButton::WheelUp)
    {
        bool taken = send(mouse_button(viewport(design), notch, true, 0));
        send(mouse_button(viewport(design), notch, false, 0));
        return taken;
    }
    bool move(Vec2 design, bool held = true)
    {
        InputEvent e;
        e.kind = InputKind::MouseMotion;
        e.position = viewport(design);
        e.button_mask = held ? MOUSE_MASK_LEFT : 0;
        return send(e);
    }
    // A press at `from`, motion in a few steps, the release at `to`.
    void drag(Vec2 from, Vec2 to, int steps = 4)
    {
        left(from, true);
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        left(to, false);
    }
    void tap(Vec2 design) { drag(design, design, 0); }
    // A real press and release at the centre of a control.
    void press(Control* c)
    {
        ASSERT_NE(c, nullptr);
        Vec2 at = c->to_viewport(c->local_rect().center());
        tree.handle_input(mouse_button(at, MouseButton::Left, true, MOUSE_MASK_LEFT));
        tree.handle_input(mouse_button(at, MouseButton::Left, false, 0));
    }
    // A finger, turned into mouse events by the engine's one emulation.
    void finger(InputKind kind, Vec2 design, bool down)
    {
        InputEvent e;
        e.kind = kind;
        e.position = viewport(design);
        e.pressed = down;
        std::vector<InputEvent> out;
        touch.convert(e, out);
        for (const InputEvent& each : out)
            tree.handle_input(each);
    }

    bool logged(const std::string& text) const
    {
        for (const auto& e : host->rain->model.event_log)
            if (e.text == text)
                return true;
        return false;
    }

    RainState on_disk()
    {
        RainState saved;
        saved.path = model().path;
        EXPECT_TRUE(saved.load_save());
        return saved;
    }
};

} // namespace qm::testing_support
