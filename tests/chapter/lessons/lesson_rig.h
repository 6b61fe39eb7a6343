// A headless host with a chapter on a fixed-step clock, and the fifteen lesson scenarios
// (the view each lesson lives on and the flags set beforehand), for the lesson tests.
#pragma once

#include "chapter/lessons/lessons.h"
#include "chapter/lessons/puzzle_tutorial.h"
#include "chapter/rain_chapter.h"
#include "engine/io/data_root.h"
#include "engine/scene/scene_tree.h"
#include "host/main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::lesson_rig {

constexpr double STEP_S = 1.0 / 60.0;

struct Scenario {
    const char* lesson;
    const char* view;
    std::vector<const char*> flags;
};

inline const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        {"explore", "room", {}},
        {"parcel", "parcel", {"lifted"}},
        {"photo", "photo", {"lifted", "parcel"}},
        {"melody", "box", {"lifted", "parcel"}},
        {"cabinet", "cabinet", {"parcel", "box"}},
        {"books", "shelf", {"parcel", "box", "score"}},
        {"clean", "repair", {"second"}},
        {"assemble", "repair", {"second", "loosened"}},
        {"listen", "player", {"parcel"}},
        {"sync", "player", {"parcel", "repaired"}},
        {"steps", "memory", {"joined"}},
        {"door", "memory", {"joined", "door"}},
        {"bell", "bell", {"returned"}},
        {"archive", "file", {"tag"}},
        {"tag", "ending", {"filed"}},
    };
    return all;
}

inline InputEvent mouse_button(Vec2 at, bool down, MouseButton button = MouseButton::Left)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = button;
    e.position = at;
    e.pressed = down;
    e.button_mask = down && button == MouseButton::Left ? MOUSE_MASK_LEFT : 0;
    return e;
}

inline InputEvent key_press(Key key, bool shift = false, bool ctrl = false)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = key;
    e.pressed = true;
    e.shift = shift;
    e.ctrl = ctrl;
    return e;
}

// A control that remembers the pointer events it was given.
class Recorder : public Control {
public:
    std::vector<InputEvent> events;
    bool gui_input(const InputEvent& event, Vec2) override
    {
        events.push_back(event);
        return true;
    }
    int count(InputKind kind, bool pressed) const
    {
        int n = 0;
        for (const InputEvent& e : events)
            if (e.kind == kind && e.pressed == pressed && e.button != MouseButton::WheelUp &&
                e.button != MouseButton::WheelDown)
                ++n;
        return n;
    }
};

struct ChapterRig : testing::Test {
    SceneTree tree;
    Main* host = nullptr;

    void SetUp() override
    {
        DataRoot::set_folder(QM_TEST_DATA_DIR);
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        frames(1);
    }
    void TearDown() override { DataRoot::set_folder(""); }

    RainChapter& rain() { return *host->rain; }
    PuzzleTutorial* overlay() { return dynamic_cast<PuzzleTutorial*>(rain().tutorial.get()); }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    void seconds(double s) { frames(static_cast<int>(s / STEP_S + 0.5)); }

    // A fresh chapter in its room (the opening's stand-in hands over at once).
    void fresh_room()
    {
        ASSERT_TRUE(rain().start(true));
        frames(3);
        ASSERT_EQ(rain().view, "room");
    }
    // The scenario's flags on a fresh chapter, its record chosen, its view shown and the
    // overlay mounted.
    void open_scenario(const Scenario& s)
    {
        fresh_room();
        for (const char* f : s.flags)
            rain().model.flags[f] = true;
        rain().selected_record = std::string(s.lesson) == "sync" ? 2 : 1;
        if (std::string(s.lesson) == "archive") {
            // The climax resolved with the first memory kept: the filing view is open.
            rain().model.climax.stage = "resolved";
            rain().model.climax.choice = 0;
        }
        reshow(s.view);
    }
    void reshow(const std::string& view)
    {
        rain().show(view);
        frames(2);
    }
    int progress(const std::string& id) { return Lessons::progress(rain(), id); }

    void send(const InputEvent& e) { tree.handle_input(e); }
    Vec2 viewport(Vec2 design) { return host->overlay->to_viewport(design); }
    void click_at(Vec2 design)
    {
        send(mouse_button(viewport(design), true));
        send(mouse_button(viewport(design), false));
    }
    void press(Control* c)
    {
        Vec2 at = c->to_viewport(c->local_rect().center());
        send(mouse_button(at, true));
        send(mouse_button(at, false));
    }
    // A recording control over `rect` (design units), added above the view.
    Recorder* recorder(Rect2 rect)
    {
        Recorder* r = host->overlay->add<Recorder>();
        r->set_rect(rect);
        host->overlay->move_child(r, static_cast<int>(overlay() ? overlay()->index_in_parent() : -1));
        return r;
    }
};

} // namespace qm::lesson_rig
