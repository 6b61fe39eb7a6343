// ShopCampaign: the music box (its kept audition, the matching of its pause, the old
// movement put back while the page waits) and the old ledger with its three sheets.
#include "campaign/shop_campaign.h"

#include "campaign/shop_campaign_layout.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "models/campaign/page_texts.h"
#include "models/campaign/state_model.h"
#include "screens/world/page_art.h"
#include "services/sound_system.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <memory>
#include <utility>

namespace qm {

using namespace page_layout;

namespace {

// Lets go of the core's lock however its tween ends: finished, killed, or dropped with
// whatever owned it. The shop's life says whether the host is still there to hear it.
struct CoreLock {
    CoreLock(std::shared_ptr<LifeToken> shop_life, GameHost& owner) : shop(std::move(shop_life)), host(&owner) {}
    CoreLock(const CoreLock&) = delete;
    CoreLock& operator=(const CoreLock&) = delete;
    std::shared_ptr<LifeToken> shop;
    GameHost* host;
    ~CoreLock()
    {
        if (shop && shop->alive)
            host->installing_core = false;
    }
};

void disable_buttons(Control* node)
{
    for (const auto& owned : node->children()) {
        if (auto* b = dynamic_cast<ActionButton*>(owned.get()))
            b->set_disabled(true);
        disable_buttons(owned.get());
    }
}

} // namespace

void ShopCampaign::show_musicbox()
{
    const StateModel& s = state();
    if (s.has("memory_returned") && !s.finished) {
        show_keepsake();
        return;
    }
    bool installed = s.has("core_installed");
    Control* page = host.begin_page("musicbox", "旧音乐盒",
                                    installed ? "旧机芯回到了原位，齿轮又开始转了" : "盒底的刻痕还在，里面却空了一处");
    if (PageArt* art = page_art())
        art->core_progress = installed ? 1.0f : 0.0f;
    Flow flow{host, page, MUSICBOX_COLUMN};
    if (s.has("puzzle_5")) {
        if (installed) {
            flow.heading("严丝合缝");
            flow.passage("musicbox_fits", 18, GameHost::INK, 30);
            flow.button("转动发条", 200, [this] { start_memory(); });
        } else {
            flow.heading("是同一枚机芯");
            flow.passage("musicbox_same", 18, GameHost::INK, 30);
            flow.button("装回旧机芯", 200, [this] { install_musicbox(); });
        }
        return;
    }
    flow.heading("M，J");
    flow.passage("musicbox_audition", 18, GameHost::INK, 20);
    flow.button(
        "听留存的试听", 220,
        [this] {
            // The audition plays once through, at its own speed.
            if (host.audio)
                host.audio->play_record("a_clean", 1.0, false);
        },
        48, 20);
    if (s.has("box_matched")) {
        flow.passage("musicbox_matched", 18, GameHost::GOLD);
        return;
    }
    flow.button(
        "旋律速度相同", 220, [this] { say_page("转速一改，速度就变了，再听听别的地方"); }, 44, 8);
    flow.button(
        "停在同一个地方", 220,
        [this] {
            if (!state().match_musicbox(1)) {
                say_page("先修好唱片，记下它的停顿，再来比较");
                return;
            }
            state().save_game();
            if (host.audio)
                host.audio->effect("discover");
            rebuild([this] { show_musicbox(); });
        },
        44, 8);
    flow.button(
        "来自相同年份", 220, [this] { say_page("盒底没写日期，还判断不了年份"); }, 44, 8);
}

void ShopCampaign::install_musicbox()
{
    if (host.installing_core || !state().install_core())
        return;
    state().save_game();
    host.installing_core = true;
    disable_buttons(host.overlay);

    double duration = host.preferences->reduced_motion ? CORE_DROP_REDUCED_S : CORE_DROP_S;
    auto lock = std::make_shared<CoreLock>(life(), host);
    Handle<Control> art = host.page_art;
    // The tween is the shop's, not the backdrop's: a page change that frees the backdrop
    // leaves the drop to finish (writing nowhere) and the lock to be let go.
    Tween& t = create_tween();
    t.tween_method<float>(
         [art, lock](float p) {
             if (auto* a = dynamic_cast<PageArt*>(art.get()))
                 a->core_progress = p;
         },
         0.0f, 1.0f, duration)
        .with(Transition::Cubic, Ease::InOut);
    t.tween_callback([this, lock] {
        host.installing_core = false;
        if (host.page == "musicbox")
            rebuild([this] { show_musicbox(); });
    });
    core_tween = t.handle<Tween>();
}

// ---- the ledger ------------------------------------------------------------------------------------

void ShopCampaign::show_ledger(int sheet)
{
    const PageTexts::LedgerSheet* shown = PageTexts::ledger(sheet);
    if (!shown) {
        Log::warning("ledger: no sheet " + std::to_string(sheet));
        return;
    }
    state().mark("ledger_" + std::to_string(sheet));
    state().save_game();
    Control* page = host.begin_page("ledger", "旧账本", "不是每一件留在店里的东西，都有人再来取");

    // The three tabs above the sheet, kept together as one row.
    auto* tabs = page->add<Control>();
    tabs->set_name("LedgerTabs");
    tabs->set_rect(Rect2(LEDGER_TABS, Vec2(420, 42)));
    tabs->set_mouse_filter(MouseFilter::Ignore);
    for (int i = 0; i < static_cast<int>(PageTexts::LEDGER.size()); ++i) {
        const auto& tab = PageTexts::LEDGER[static_cast<std::size_t>(i)];
        ActionButton* b = host.button(tabs, std::string(tab.tab), Rect2(138.0f * static_cast<float>(i), 0, 130, 40),
                                      [this, i] { rebuild([this, i] { show_ledger(i); }); });
        b->treatment = "nav";
        b->selected = i == sheet;
    }

    // Written on the sheet's rules, right of its red margin.
    auto rule = [](int n) { return LEDGER_SHEET.top() + LEDGER_RULE * static_cast<float>(n); };
    Label* head = host.label(page, std::string(shown->heading), Vec2(LEDGER_TEXT_X, rule(1) - 33), 600, 26, LEDGER_INK);
    head->set_name("LedgerHeading");
    Label* body = host.label(page, std::string(shown->passage), Vec2(LEDGER_TEXT_X, rule(2) - 29), 640, 20, LEDGER_INK);
    body->set_line_spacing(LEDGER_RULE - 29);
    body->set_name("LedgerPassage");
    Label* foot = host.label(page, std::string(shown->footnote), Vec2(LEDGER_TEXT_X, rule(7) - 24), 600, 17,
                             LEDGER_FOOTNOTE);
    foot->set_name("LedgerFootnote");
}

} // namespace qm
