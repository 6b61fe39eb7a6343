// The melody box and the cabinet drawn through GL at 1280×720 and 1920×1080: the box
// mid-phrase on its high Do with sound assist on, the open drawer, and the cabinet locked
// and open; each frame captured, in few draw calls, the view's own controls between the
// heading band and the bottom bar.
#include "support/host_fixture.h"
#include "support/opening_pass.h"

#include "chapter/rain_chapter.h"
#include "engine/widgets/label.h"
#include "ui/action_button.h"
#include "ui/object_hit.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

constexpr float HEADING_BAND_END = 140.0f; // design units: heading, breadcrumb, guide above
constexpr float BAR_TOP = 630.0f;          // the rule over the bottom bar

class BoxView : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void open_view(const std::string& view, const std::vector<const char*>& flags)
    {
        auto [w, h] = GetParam();
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        testing_support::pass_opening(*host->rain, [this] { step(); });
        for (const char* f : flags)
            rain().model.mark(f);
        rain().show(view);
        step(3);
    }
    RainChapter& rain() { return *host->rain; }
    std::string size_tag() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }

    void few_draw_calls() { EXPECT_LE(app->last_stats().gl_draw_calls, 100); }

    // The view's own buttons and hotspots (not the bar, the back button or the toolbar)
    // lie between the heading band and the bar.
    void controls_clear_of_the_bands()
    {
        int checked = 0;
        for (const auto& child : host->overlay->children()) {
            auto* b = dynamic_cast<Button*>(child.get());
            if (!b || child->is_queued_for_free() || b->rect().y() >= RainChapter::BAR_Y || b->text() == "返回")
                continue;
            ++checked;
            EXPECT_GE(b->rect().top(), HEADING_BAND_END) << b->text();
            EXPECT_LE(b->rect().bottom(), BAR_TOP) << b->text();
            EXPECT_LE(b->rect().right(), 1280.0f) << b->text();
        }
        EXPECT_GT(checked, 0);
    }
};

TEST_P(BoxView, MidPhraseOnTheHighDoWithAssist)
{
    open_view("box", {"lifted", "parcel", "melody"});
    rain().model.assist = true;
    rain().model.knock = {0, 1, 0, 3};
    rain().model.save();
    rain().face = 5;
    rain().show("box");
    step(3);
    capture("box-mid-phrase-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(BoxView, TheOpenDrawer)
{
    open_view("box", {"lifted", "parcel", "melody", "box"});
    capture("box-drawer-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(BoxView, TheCabinetLocked)
{
    open_view("cabinet", {"lifted", "parcel", "melody", "box"});
    capture("cabinet-locked-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

TEST_P(BoxView, TheCabinetOpen)
{
    open_view("cabinet", {"lifted", "parcel", "melody", "box", "score"});
    capture("cabinet-open-" + size_tag());
    few_draw_calls();
    controls_clear_of_the_bands();
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoxView, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
