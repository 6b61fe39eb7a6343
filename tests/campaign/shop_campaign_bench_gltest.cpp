// The repair bench drawn by a real host through GL: the bench idle, mid-pass, paused, with a
// pass complete, with its finding recorded and at 45 rpm, in each of its three modes, at
// three window shapes (captured with QM_CAPTURE_DIR set); the beat strip probed pixel by
// pixel; every text and button inside the window and clear of the turntable.
#include "campaign/shop_campaign.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/audition_meter.h"
#include "campaign/record_view.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"

#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;
using testing_support::Rgb;

// The position is in viewport coordinates, so callers convert from the root's layout coordinates
// first, as bench() does with to_viewport.
InputEvent motion(Vec2 at)
{
    InputEvent e;
    e.kind = InputKind::MouseMotion;
    e.position = at;
    return e;
}

// Walks the tree depth first and appends what it finds to `out`. A button or a meter is taken as
// one part and its children are not visited. A label counts when it has text; an empty one falls
// through to the recursion, so anything nested in it is still found.
void controls_of(Control* node, std::vector<Control*>& out)
{
    for (const auto& owned : node->children()) {
        Control* c = owned.get();
        if (dynamic_cast<ActionButton*>(c) || dynamic_cast<AuditionMeter*>(c)) {
            out.push_back(c);
            continue;
        }
        if (auto* l = dynamic_cast<Label*>(c); l && !l->text().empty()) {
            out.push_back(c);
            continue;
        }
        // The turntable is left out together with its subtree: expect_laid_out() tests the parts
        // against its rectangle, and a part from inside it would always report an overlap.
        if (!dynamic_cast<RecordView*>(c))
            controls_of(c, out);
    }
}

class BenchFrames : public HostFixture {
protected:
    // Opens a host at the given window size and goes through the title to a new game, with a step
    // after each so that the page is there before the next call. Reduced motion is switched on
    // before the first page is shown.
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
    ShopCampaign& shop() { return *host->shop; }
    void at_stage(Stage stage)
    {
        // The assignment below replaces the whole model, save path included, so the path is put
        // aside and restored; otherwise later saves would go where the prepared state points.
        std::string path = host->state->save_path;
        *host->state = reach(stage);
        host->state->save_path = path;
        // The heard progress lives in the host and not in the model, so it outlasts the swap. Left
        // in place, a reading with the same key would open with the seconds of an earlier stage.
        host->heard_reads.clear();
        host->location = "workbench";
        host->close_page();
        step();
    }
    void bench(const std::string& mode)
    {
        shop().show_repair(mode);
        // The pointer is parked at one point of the layout, converted for the current window, so
        // that it rests over the same spot at each size before the capture.
        app->push_input(motion(host->root->to_viewport(Vec2(640, 40))));
        step(3);
    }
    RecordView* view() { return shop().record_view.get(); }

    // Texts, buttons and the meter lie inside the window, clear of each other and of the turntable.
    void expect_laid_out()
    {
        std::vector<Control*> parts;
        controls_of(host->overlay, parts);
        Rect2 turntable = view()->global_rect();
        Vec2 viewport = host->viewport_size();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A label's box can be larger than its words, so it is cut down to the text. The width
            // is the smaller of box and text; the height is the text's own, so lines running out
            // below the box are still measured. Text sizes are in layout units and need the root's
            // scale to match global_rect().
            Rect2 a = parts[i]->global_rect();
            if (auto* l = dynamic_cast<Label*>(parts[i])) {
                a.size.x = std::min(a.size.x, l->text_width() * host->root->scale().x);
                a.size.y = l->text_height() * host->root->scale().y;
            }
            std::string what = parts[i]->name();
            if (auto* l = dynamic_cast<Label*>(parts[i]))
                what = l->text();
            else if (auto* b = dynamic_cast<ActionButton*>(parts[i]))
                what = b->text();
            EXPECT_TRUE(a.left() >= -0.5f && a.top() >= -0.5f && a.right() <= viewport.x + 0.5f &&
                        a.bottom() <= viewport.y + 0.5f)
                << what;
            EXPECT_FALSE(a.intersects(turntable)) << what << " over the turntable";
            // Starting at i + 1 compares each pair once and no part with itself.
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                Rect2 b = parts[j]->global_rect();
                if (auto* l = dynamic_cast<Label*>(parts[j])) {
                    b.size.x = std::min(b.size.x, l->text_width() * host->root->scale().x);
                    b.size.y = l->text_height() * host->root->scale().y;
                }
                // Both rectangles are shrunk by one first, so neighbours that share an edge or
                // overlap by rounding still pass.
                EXPECT_FALSE(a.grown(-1).intersects(b.grown(-1))) << what << " / " << parts[j]->name();
            }
        }
    }
    Rgb strip_pixel(const Image& shot, int row, int beat)
    {
        // The cell is in the view's own coordinates, and at() takes the view to find the matching
        // pixel of the capture.
        Rect2 cell = view()->cell(row, beat);
        return at(shot, view(), cell.center() + Vec2(0, 7));
    }
};

TEST_F(BenchFrames, TheBenchInEveryStateAtThreeWindowShapes)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
        enter(w, h);
        std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);

        at_stage(Stage::NeedleBox);
        // With the sleeve marked, 33 rpm and the fine needle below give the clean reading.
        host->state->mark("sleeve");
        bench("a");
        capture("bench-idle-45rpm-" + size);
        expect_laid_out();
        // The settings are written straight into the model, so the bench is opened again to take
        // them up.
        host->state->rpm = 33;
        host->state->needle = 1;
        bench("a");
        capture("bench-idle-" + size);
        shop().toggle_playback();
        run_for(2.0, 0.1);
        capture("bench-mid-pass-" + size);
        expect_laid_out();
        shop().toggle_playback();
        step();
        capture("bench-paused-" + size);
        // Resumes the paused pass: 2.0 s + 4.2 s goes past the 6 s it lasts, so this capture shows
        // it complete.
        shop().toggle_playback();
        run_for(4.2, 0.1);
        capture("bench-complete-" + size);
        expect_laid_out();
        shop().commit_fragment();
        step();
        capture("bench-recorded-" + size);

        at_stage(Stage::DayTwo);
        host->state->environment = true;
        bench("b");
        shop().toggle_playback();
        // Stops short of the 6 s pass, before the knock would record itself.
        run_for(2.6, 0.1);
        capture("bench-second-record-" + size);
        expect_laid_out();

        at_stage(Stage::Knock);
        host->state->offset = 1;
        bench("compare");
        shop().toggle_playback();
        run_for(3.5, 0.1);
        capture("bench-compare-" + size);
        expect_laid_out();
        // Closes this host so that the next enter() can open one of another size. Google Test
        // calls TearDown once more after the body, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(BenchFrames, TheStripShowsThePauseTheKnocksAndWhereThePassageStands)
{
    enter(1280, 720);
    at_stage(Stage::Knock);
    host->state->rpm = 33;
    host->state->needle = 1;
    host->state->offset = 1;
    bench("compare");
    Image shot = capture("bench-strip-compare");
    ASSERT_TRUE(view()->stable);
    // The melody's cells are light blue, its pause (beats 4 and 5) dark.
    Rgb sung = strip_pixel(shot, 0, 1), rest = strip_pixel(shot, 0, 4);
    EXPECT_GT(sung.b, 150);
    EXPECT_LT(rest.b, 80);
    EXPECT_LT(strip_pixel(shot, 0, 5).b, 80);
    // At offset 1 the three knock marks (two short, one long) stand gold over beats 4 and 5
    // of the second row; the other cells of the row stay dark.
    float x0 = RecordView::STRIP_X + RecordView::BEAT_STEP * 4;
    // Measured from the left edge of beat 4: one probe for each of the two short marks and one for
    // the long.
    for (float x : {x0 + 3.5f, x0 + 27.0f, x0 + 56.0f}) {
        Rgb knock = at(shot, view(), Vec2(x, 435));
        // Gold is told by red well above blue, not by brightness, since the light blue of a sung
        // cell would pass a brightness test too.
        EXPECT_GT(knock.r, knock.b + 40) << "gold at " << x;
    }
    Rgb between = at(shot, view(), Vec2(x0 + 17, 435));
    EXPECT_LT(between.r, 150) << "a gap between the short knocks";
    Rgb quiet = strip_pixel(shot, 1, 1);
    EXPECT_LT(quiet.r, 60);
    // The progress line moves with the passage.
    auto line_x = [&](const Image& image) {
        // The samples are taken at y - 3, one unit above STRIP_Y. The scan goes in half units from
        // just before the strip to just after it, so a line standing at either end is still met.
        float y = RecordView::STRIP_Y + 2;
        int best = -1, best_light = 0;
        for (float x = RecordView::STRIP_X - 2; x < RecordView::STRIP_X + RecordView::STRIP_WIDTH + 2; x += 0.5f) {
            Rgb c = at(image, view(), Vec2(x, y - 3));
            int light = c.r + c.g + c.b;
            // Strictly greater keeps the leftmost of equally bright samples. If nothing is lit,
            // the result stays -1 and the comparison fails.
            if (light > best_light)
                best_light = light, best = static_cast<int>(x);
        }
        return best;
    };
    EXPECT_NEAR(line_x(shot), RecordView::STRIP_X, 3);
    shop().toggle_playback();
    run_for(3.0, 0.1);
    Image later = capture("bench-strip-compare-3s");
    // The comparison plays at pitch 1.0, so 3.0 s of a 6 s pass puts the line at half the strip's
    // width.
    EXPECT_NEAR(line_x(later), RecordView::STRIP_X + RecordView::STRIP_WIDTH / 2, 4);
}

} // namespace
} // namespace qm
