// Test helper: a real host, headless, in a started campaign brought to a stage of the story,
// with presses through real mouse or key events and readers of the page being shown.
#pragma once

#include "../models/campaign/campaign_progress.h"
#include "campaign/puzzle_lab.h"
#include "campaign/shop_campaign.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "screens/world/page_art.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <string>
#include <vector>

namespace qm::testing_campaign {

class ShopPagesFixture : public testing_support::HostFixture {
protected:
    void SetUp() override
    {
        open({"--ui-qa"}, true);
        host->show_title();
        step();
        host->new_game();
        step();
    }

    ShopCampaign& shop() { return *host->shop; }
    StateModel& model() { return *host->state; }

    // The campaign at `stage`, in `room`, as a return to the room leaves it.
    void play(Stage stage, const std::string& room = "counter")
    {
        // An open lab is left, and the reading of a bench is let go before the story moves.
        if (auto* lab = dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()))
            lab->exit_requested.emit();
        step();
        host->shop->stop_playback();
        std::string path = host->state->save_path;
        *host->state = reach(stage);
        host->state->save_path = path;
        host->heard_reads.clear();
        host->location = room;
        host->close_page();
        step();
    }

    template <class T>
    static T* find_in(Control* node, const std::string& text)
    {
        if (!node)
            return nullptr;
        for (const auto& owned : node->children()) {
            Control* c = owned.get();
            if (auto* t = dynamic_cast<T*>(c); t && t->text() == text)
                return t;
            if (T* deeper = find_in<T>(c, text))
                return deeper;
        }
        return nullptr;
    }
    template <class T>
    static void all_of(Control* node, std::vector<T*>& out)
    {
        for (const auto& owned : node->children()) {
            if (auto* t = dynamic_cast<T*>(owned.get()))
                out.push_back(t);
            all_of<T>(owned.get(), out);
        }
    }

    ActionButton* button(const std::string& text) const { return find_in<ActionButton>(host->overlay, text); }
    Label* text(const std::string& value) const { return find_in<Label>(host->overlay, value); }
    std::vector<std::string> buttons() const
    {
        std::vector<ActionButton*> found;
        all_of<ActionButton>(host->overlay, found);
        std::vector<std::string> out;
        for (ActionButton* b : found)
            if (b->text() != "返回")
                out.push_back(b->text());
        return out;
    }
    Label* guide() const { return dynamic_cast<Label*>(host->overlay->find_child("PageGuide", false)); }
    Label* title() const
    {
        for (const auto& owned : host->overlay->children())
            if (auto* l = dynamic_cast<Label*>(owned.get()); l && l->font_size() == 32)
                return l;
        return nullptr;
    }
    PageArt* art() const { return dynamic_cast<PageArt*>(host->page_art.get()); }
    std::string remark() const { return host->message_label ? host->message_label->text() : "<none>"; }

    static InputEvent mouse(Vec2 p, bool down)
    {
        InputEvent e;
        e.kind = InputKind::MouseButton;
        e.button = MouseButton::Left;
        e.position = p;
        e.pressed = down;
        e.button_mask = down ? MOUSE_MASK_LEFT : 0;
        return e;
    }
    static InputEvent key(Key k)
    {
        InputEvent e;
        e.kind = InputKind::Key;
        e.key = k;
        e.pressed = true;
        return e;
    }
    // A click in the middle of the button, through the tree and the door.
    void press(ActionButton* b)
    {
        ASSERT_NE(b, nullptr);
        Vec2 at = b->to_viewport(b->size() * 0.5f);
        app->push_input(mouse(at, true));
        app->push_input(mouse(at, false));
        step();
    }
    void press(const std::string& caption)
    {
        ActionButton* b = button(caption);
        ASSERT_NE(b, nullptr) << caption;
        press(b);
    }
    // The button taken with the keyboard: focused, then Enter.
    void press_by_key(const std::string& caption)
    {
        ActionButton* b = button(caption);
        ASSERT_NE(b, nullptr) << caption;
        b->grab_focus();
        app->push_input(key(Key::Enter));
        step();
    }

    // A room hotspot pressed at its centre, through the door.
    void press_spot(const std::string& caption)
    {
        ObjectHit* found = nullptr;
        for (const auto& owned : host->spots->children())
            if (auto* hit = dynamic_cast<ObjectHit*>(owned.get()); hit && hit->caption == caption)
                found = hit;
        ASSERT_NE(found, nullptr) << caption;
        Vec2 at = found->to_viewport(found->center_point());
        app->push_input(mouse(at, true));
        app->push_input(mouse(at, false));
        step();
    }

    StateModel saved() const
    {
        StateModel s;
        s.save_path = host->state->save_path;
        EXPECT_TRUE(s.load_game());
        return s;
    }
};

} // namespace qm::testing_campaign
