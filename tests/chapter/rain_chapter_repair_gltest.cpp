// The repair bench drawn through GL at 1280×720 and 1920×1080: without the tool, with the
// tool and two seams clean, the assembly after a jam (the magnifier on the stopped seam),
// and the repaired record; each frame captured, in few draw calls, the
// view's own controls between the heading band and the bar, none over another.
#include "support/host_fixture.h"
#include "support/lesson_progress.h"
#include "support/view_layout_checks.h"

#include "chapter/rain_chapter.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

const std::vector<const char*> SECOND = {"lifted", "parcel", "melody", "box", "score", "shelf", "second"};

class RepairView : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void open_bench(const std::vector<const char*>& extra = {})
    {
        auto [w, h] = GetParam();
        open({"--ui-qa"}, false, w, h);
        ASSERT_TRUE(host->has_display());
        host->show_title();
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        // The view as it is drawn, without a lesson card's dimming over it.
        testing_support::finish_lessons(rain());
        step(3);
        for (const char* f : SECOND)
            rain().model.mark(f);
        for (const char* f : extra)
            rain().model.mark(f);
    }
    void show_bench()
    {
        rain().show("repair");
        step(3);
    }
    RainChapter& rain() { return *host->rain; }
    std::string size_tag() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
    void checked(const std::string& name)
    {
        capture(name + "-" + size_tag());
        EXPECT_LE(app->last_stats().gl_draw_calls, 100);
        testing_support::controls_clear_of_the_bands(*host->overlay);
        testing_support::nothing_overlaps(*host->overlay);
    }
};

TEST_P(RepairView, WithoutTheTool)
{
    open_bench();
    show_bench();
    checked("repair-without-tool");
}

TEST_P(RepairView, WithTheToolTwoSeamsClean)
{
    open_bench();
    rain().model.clean_seams = {true, false, false, true, false, false};
    rain().model.save();
    rain().cleaning = true;
    show_bench();
    checked("repair-with-tool");
}

TEST_P(RepairView, AfterAJam)
{
    open_bench({"loosened"});
    rain().model.pieces = {0, 1, 2, 3, 4, 5};
    rain().model.rotations = {0, 0, 0, 0, 1, 0};
    rain().model.save();
    show_bench();
    Button* trial = nullptr;
    for (const auto& child : host->overlay->children())
        if (auto* b = dynamic_cast<Button*>(child.get());
            b && !child->is_queued_for_free() && b->text() == "轻推唱片试转")
            trial = b;
    ASSERT_NE(trial, nullptr);
    trial->pressed.emit();
    run_for(1.0);
    ASSERT_FALSE(rain().busy);
    EXPECT_EQ(rain().trial_seam, 4);
    checked("repair-after-jam");
}

TEST_P(RepairView, Repaired)
{
    open_bench({"loosened", "repaired"});
    rain().model.pieces = {0, 1, 2, 3, 4, 5};
    rain().model.rotations = {0, 0, 0, 0, 0, 0};
    rain().model.save();
    show_bench();
    checked("repair-repaired");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RepairView, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
