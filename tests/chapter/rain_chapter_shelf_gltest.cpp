// The book shelf drawn through GL at 1280×720 and 1920×1080: before the score, with the
// score mid-puzzle (a book selected, three joined), and solved; each frame captured, in few
// draw calls, the view's own controls between the heading band and the bar, none over
// another.
#include "support/host_fixture.h"
#include "support/lesson_progress.h"
#include "support/view_layout_checks.h"

#include "chapter/rain_chapter.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::HostFixture;

const std::vector<const char*> SCORE = {"lifted", "parcel", "melody", "box", "score"};

class ShelfView : public HostFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void open_chapter(const std::vector<const char*>& flags)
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
        for (const char* f : flags)
            rain().model.mark(f);
    }
    void show_shelf()
    {
        rain().show("shelf");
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

TEST_P(ShelfView, BeforeTheScore)
{
    open_chapter({"lifted", "parcel", "melody", "box"});
    show_shelf();
    checked("shelf-before-score");
}

TEST_P(ShelfView, WithTheScoreABookSelected)
{
    open_chapter(SCORE);
    rain().model.books = {2, 0, 4, 3, 1};
    rain().model.book_flips = {true, false, false, false, false};
    rain().model.save();
    rain().selected_book = 3;
    show_shelf();
    EXPECT_EQ(rain().model.connected_books(), 3);
    checked("shelf-with-score");
}

TEST_P(ShelfView, Solved)
{
    open_chapter(SCORE);
    rain().model.books = RainState::BOOK_ORDER;
    rain().model.book_flips = {true, false, false, true, false};
    rain().model.mark("shelf");
    show_shelf();
    checked("shelf-solved");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShelfView, ::testing::Values(std::make_pair(1280, 720), std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
} // namespace qm
