// The object pages drawn by a real host through GL: each page in each of its states at three
// window shapes, captured (with QM_CAPTURE_DIR set), with every text and button inside the
// window, clear of each other and of the page's still life.
#include "campaign/shop_campaign.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/paper_block.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"
#include "ui/carry.h"

#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;

InputEvent motion(Vec2 at)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    return e;
}

// The texts and buttons of the page (those on a paper block count as the block).
void collect(Control* node, std::vector<Control*>& out)
{
    for (const auto& owned : node->children()) {
        Control* c = owned.get();
        if (!c->is_visible())
            continue;
        if (dynamic_cast<PaperBlock*>(c) || dynamic_cast<ActionButton*>(c)) {
            out.push_back(c);
            continue;
        }
        if (auto* l = dynamic_cast<Label*>(c)) {
            if (!l->text().empty())
                out.push_back(c);
            continue;
        }
        collect(c, out);
    }
}

// Where the text of a label really is (its wrapped lines), else the control's box.
Rect2 drawn_box(Control* c)
{
    Rect2 box = c->global_rect();
    if (auto* l = dynamic_cast<Label*>(c)) {
        float w = l->text_width() * c->global_transform().a;
        box.size.x = std::min(box.size.x, w);
        box.size.y = l->text_height() * c->global_transform().d;
    }
    return box;
}

struct PageCase {
    const char* name;
    Stage stage;
    std::function<void(ShopCampaign&, StateModel&)> open;
    std::vector<Rect2> art; // the still life's place, design units: no text over it
};

class PageFrames : public HostFixture {
protected:
    void enter(int width, int height)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->preferences->reduced_motion = true;
        host->show_title();
        step();
        host->new_game();
        step();
    }

    void show(const PageCase& c)
    {
        std::string path = host->state->save_path;
        *host->state = reach(c.stage);
        host->state->save_path = path;
        host->location = "counter";
        host->close_page();
        step();
        c.open(*host->shop, *host->state);
        app->push_input(motion(host->root->to_viewport(Vec2(640, 40))));
        step(3);
    }

    // Every text and button lies inside the window and clear of the others and of the art.
    void expect_laid_out(const PageCase& c)
    {
        std::vector<Control*> parts;
        collect(host->overlay, parts);
        Vec2 viewport = host->viewport_size();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            Rect2 a = drawn_box(parts[i]);
            std::string what = parts[i]->name();
            if (auto* l = dynamic_cast<Label*>(parts[i]))
                what = l->text();
            else if (auto* b = dynamic_cast<ActionButton*>(parts[i]))
                what = b->text();
            EXPECT_GE(a.left(), -0.5f) << what;
            EXPECT_GE(a.top(), -0.5f) << what;
            EXPECT_LE(a.right(), viewport.x + 0.5f) << what;
            EXPECT_LE(a.bottom(), viewport.y + 0.5f) << what;
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                Rect2 b = drawn_box(parts[j]);
                EXPECT_FALSE(a.grown(-1).intersects(b.grown(-1))) << what << " / " << parts[j]->name();
            }
            if (dynamic_cast<PaperBlock*>(parts[i]))
                continue;
            for (Rect2 art : c.art) {
                Rect2 on_screen(host->root->to_viewport(art.position), art.size * host->root->scale());
                EXPECT_FALSE(a.intersects(on_screen)) << what << " lies over the still life";
            }
        }
    }
};

const std::vector<PageCase>& page_cases()
{
    static const std::vector<PageCase> cases = {
        {"parcel-closed", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_parcel(); }, {{260, 250, 650, 310}}},
        {"parcel-open", Stage::Parcel, [](ShopCampaign& s, StateModel&) { s.show_parcel(); }, {{260, 250, 650, 310}}},
        {"parcel-lock-open",
         Stage::SleeveLock,
         [](ShopCampaign& s, StateModel&) { s.show_parcel(); },
         {{260, 250, 650, 310}}},
        {"parcel-finished",
         Stage::Finished,
         [](ShopCampaign& s, StateModel&) { s.show_parcel(); },
         {{260, 250, 650, 310}}},
        {"letter-caught", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_letter(); }, {}},
        {"letter-read", Stage::Parcel, [](ShopCampaign& s, StateModel&) { s.show_letter(); }, {}},
        {"letter-day-two", Stage::DayTwo, [](ShopCampaign& s, StateModel&) { s.show_letter(); }, {}},
        {"customer-choices", Stage::Parcel, [](ShopCampaign& s, StateModel&) { s.show_customer(); }, {}},
        {"customer-needle-changed", Stage::NeedleBox, [](ShopCampaign& s, StateModel&) { s.show_customer(); }, {}},
        {"customer-collected", Stage::DayTwo, [](ShopCampaign& s, StateModel&) { s.show_customer(); }, {}},
        {"sleeve", Stage::SleeveLock, [](ShopCampaign& s, StateModel&) { s.show_sleeve(); }, {}},
        {"needles-worn", Stage::Parcel, [](ShopCampaign& s, StateModel&) { s.show_needles(); }, {{300, 230, 680, 290}}},
        {"needles-fine",
         Stage::NeedleBox,
         [](ShopCampaign& s, StateModel&) { s.show_needles(); },
         {{300, 230, 680, 290}}},
        {"musicbox-audition",
         Stage::FirstRecord,
         [](ShopCampaign& s, StateModel&) { s.show_musicbox(); },
         {{200, 150, 670, 402}}},
        {"musicbox-matched",
         Stage::BoxMatched,
         [](ShopCampaign& s, StateModel&) { s.show_musicbox(); },
         {{200, 150, 670, 402}}},
        {"musicbox-core-back",
         Stage::Lift,
         [](ShopCampaign& s, StateModel&) { s.show_musicbox(); },
         {{200, 150, 670, 402}}},
        {"musicbox-installed",
         Stage::CoreInstalled,
         [](ShopCampaign& s, StateModel&) { s.show_musicbox(); },
         {{200, 150, 670, 402}}},
        {"drawer", Stage::Drawer, [](ShopCampaign& s, StateModel&) { s.show_drawer(); }, {}},
        {"memory-lead", Stage::Drawer, [](ShopCampaign& s, StateModel&) { s.memory_lead(); }, {{140, 190, 600, 350}}},
        {"photo", Stage::Drawer, [](ShopCampaign& s, StateModel&) { s.show_photo(); }, {{140, 190, 600, 350}}},
        {"photo-linked", Stage::Linked, [](ShopCampaign& s, StateModel&) { s.show_photo(); }, {{140, 190, 600, 350}}},
        {"ledger-0", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_ledger(0); }, {}},
        {"ledger-1", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_ledger(1); }, {}},
        {"ledger-2", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_ledger(2); }, {}},
    };
    return cases;
}

TEST_F(PageFrames, EveryPageInEveryStateAtThreeWindowShapes)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
        enter(w, h);
        for (const PageCase& c : page_cases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            show(c);
            capture("page-" + std::string(c.name) + "-" + std::to_string(w) + "x" + std::to_string(h));
            expect_laid_out(c);
        }
        TearDown();
    }
}

// A page that builds itself again after a rule keeps its id and plays no transition; a press
// that opens another page plays one.
TEST_F(PageFrames, ARebuildInPlacePlaysNoTransitionAndAnotherPageDoes)
{
    enter(1280, 720);
    host->preferences->reduced_motion = false;
    show({"customer", Stage::Parcel, [](ShopCampaign& s, StateModel&) { s.show_customer(); }, {}});
    auto click = [&](const std::string& caption) {
        ActionButton* b = nullptr;
        std::vector<Control*> parts;
        collect(host->overlay, parts);
        for (Control* c : parts)
            if (auto* found = dynamic_cast<ActionButton*>(c); found && found->text() == caption)
                b = found;
        ASSERT_NE(b, nullptr) << caption;
        Vec2 at = b->to_viewport(b->size() * 0.5f);
        for (bool down : {true, false}) {
            InputEvent e;
            e.kind = InputKind::MouseButton;
            e.button = MouseButton::Left;
            e.position = at;
            e.pressed = down;
            e.button_mask = down ? MOUSE_MASK_LEFT : 0;
            app->push_input(e);
        }
        step();
    };
    click("检查并更换唱针");
    EXPECT_EQ(host->page, "customer");
    EXPECT_TRUE(host->state->has("needle_box"));
    EXPECT_FALSE(host->carry->busy) << "the same page, built again in place";
    click("回到工作台");
    EXPECT_EQ(host->page, "room");
    EXPECT_TRUE(host->carry->busy) << "a room change plays its transition";
}

} // namespace
} // namespace qm
