// ShopCampaign: the reward toast. Its tween belongs to its own pane, so a toast's fade and
// free can only ever touch that toast, and dismissing it stops everything it would still do.
#include "campaign/shop_campaign.h"

#include "campaign/found_object.h"
#include "campaign/hud_trim.h"
#include "engine/anim/tween.h"
#include "engine/widgets/label.h"
#include "models/campaign/story.h"
#include "services/preferences.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

namespace qm {
namespace {

// Shows a mechanism's reward as a toast, one at a time. Outside the "room" page a reward is only
// noted in `pending_reward`; in the room the toast on show is dismissed before the next is built.
// The pane's own tween then runs the toast's whole life: entrance, hold, fade-out and free.
// `reward_pane` and `reward_tween` are handles to the current toast, and dismissal works through
// them.
constexpr float NAME_SIZE = 23;
constexpr float NOTE_SIZE = 17;
constexpr Rect2 FOUND_RECT{25, 100, 290, 113};
constexpr Rect2 LOOK_BUTTON{170, 174, 145, 40};
constexpr float LOOK_FONT_SIZE = 20;

// The two rewards whose toast also carries a picture and a button: 3 for the photo, 5 for the
// core. The card's height, its content and its hold time all follow this test.
bool tall(int index) { return index == 3 || index == 5; }

} // namespace

void ShopCampaign::reward(int index)
{
    if (index < 0 || index >= static_cast<int>(MECHANISMS.size()))
        return;
    // There is one waiting slot, so a second reward off the room page replaces the first.
    if (host.page != "room") {
        pending_reward = index;
        return;
    }
    dismiss_reward();
    build_toast(index);
}

void ShopCampaign::dismiss_reward()
{
    // The tween may already be gone, in which case the handle gives null. A live one is killed
    // before the layer is cleared, so none of its steps runs on a toast being removed.
    if (Tween* running = reward_tween.get())
        running->kill();
    reward_tween.reset();
    reward_pane.reset();
    if (host.reward_layer)
        host.clear(host.reward_layer);
}

void ShopCampaign::build_toast(int index)
{
    Rect2 rect = TOAST_RECT;
    if (tall(index))
        rect.size.y = TOAST_TALL_HEIGHT;

    // The pane keeps its pinned place; the card inside it slides.
    auto* pane = host.reward_layer->add<Control>();
    pane->set_name("RewardToast");
    pane->set_rect(rect);
    pane->set_mouse_filter(MouseFilter::Ignore);
    pane->set_meta("guide_anchor", true); // pinned with the HUD's top-right pane
    auto* card = pane->add<HudTrim>(HudTrim::Kind::Card);
    card->set_name("RewardCard");
    card->set_size(rect.size);
    card->accent = Rect2(14, 20, 3, 26);

    const auto& mechanism = MECHANISMS[static_cast<std::size_t>(index)];
    host.label(card, std::string(mechanism.reward_name), Vec2(28, 14), 290, NAME_SIZE, GameHost::GOLD);
    host.label(card, std::string(Story::reward_note(index)), Vec2(28, 52), 300, NOTE_SIZE, GameHost::DIM);
    if (tall(index)) {
        auto* found = card->add<FoundObject>();
        found->kind = index == 3 ? "photo" : "core";
        found->set_rect(FOUND_RECT);
        ActionButton* look = index == 3 ? host.button(card, "查看旧照片", LOOK_BUTTON, [this] { show_photo(); })
                                        : host.button(card, "查看音乐盒", LOOK_BUTTON, [this] { show_musicbox(); });
        look->set_font_size(LOOK_FONT_SIZE);
    }
    reward_pane = pane->handle<Control>();
    host.update_layout();

    const double hold = tall(index) ? TOAST_TALL_HOLD_S : TOAST_HOLD_S;
    Tween& t = pane->create_tween();
    // The tween's callbacks keep handles, not pointers, and look the control up at each step, so a
    // step that finds it gone does nothing.
    Handle<Control> self = pane->handle<Control>();
    Handle<Control> slider = card->handle<Control>();
    auto set_alpha = [self](float a) {
        if (Control* p = self.get())
            p->set_modulate(Color(1, 1, 1, a));
    };
    // Reduced motion drops the entrance only; the hold and the fade-out stay.
    if (host.preferences->reduced_motion) {
        t.tween_interval(hold);
    } else {
        // The start values are set at once, so the toast isn't seen in its final place before the
        // tween's first step.
        pane->set_modulate(Color(1, 1, 1, 0));
        card->set_position(Vec2(TOAST_SLIDE, 0));
        t.tween_method<float>(*pane, set_alpha, 0.0f, 1.0f, TOAST_FADE_IN_S).with(Transition::Quint, Ease::Out);
        t.parallel()
            .tween_method<float>(
                *pane,
                [slider](float x) {
                    if (Control* c = slider.get())
                        c->set_position(Vec2(x, 0));
                },
                TOAST_SLIDE, 0.0f, TOAST_SLIDE_S)
            .with(Transition::Quint, Ease::Out);
        // The slide's time comes out of the hold, so `hold` counts from the start of the slide,
        // not from its end.
        t.chain().tween_interval(hold - TOAST_SLIDE_S);
    }
    t.tween_method<float>(*pane, set_alpha, 1.0f, 0.0f, TOAST_FADE_OUT_S);
    t.tween_callback(*pane, [self] {
        if (Control* p = self.get())
            p->queue_free();
    });
    reward_tween = t.handle<Tween>();
}

} // namespace qm
