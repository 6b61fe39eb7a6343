// The journal, notebook, hint, close-of-day, memory, keepsake, ending and third-sleeve pages
// drawn by a real host through GL at three window shapes, captured (with QM_CAPTURE_DIR set),
// with every text and button inside the window; and the memory photograph's and the found
// object's drawing probed at their places.
#include "campaign/shop_campaign.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/found_object.h"
#include "campaign/memory_fragments.h"
#include "engine/widgets/label.h"
#include "engine/widgets/scroll_box.h"
#include "models/campaign/state_model.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"
#include "ui/frost_pane.h"

#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;
using testing_support::near;
using testing_support::Rgb;

// One page in one state. The callback gets the model as well as the shop, so that it can alter the
// state first and build the page from the altered state.
struct PageCase {
    const char* name;
    Stage stage;
    std::function<void(ShopCampaign&, StateModel&)> open;
};

// Gathers, depth first, the texts and buttons a player should be able to see whole. Containers are
// walked through but not gathered, as a pane may well reach past the window on purpose.
void collect(Control* node, std::vector<Control*>& out)
{
    for (const auto& owned : node->children()) {
        Control* c = owned.get();
        // A hidden node hides what is under it, and a scroll box holds rows that lie beyond its
        // view by design, so both are skipped with all their children.
        if (!c->is_visible() || dynamic_cast<ScrollBox*>(c))
            continue;
        // A button is measured as a whole and not entered, so parts nested in it are not reported
        // a second time.
        if (dynamic_cast<ActionButton*>(c)) {
            out.push_back(c);
            continue;
        }
        // A label with no text, or with a single space, shows nothing and may lie anywhere. A
        // label with text is gathered and its children are still visited.
        if (auto* l = dynamic_cast<Label*>(c); l && !l->text().empty() && l->text() != " ")
            out.push_back(c);
        collect(c, out);
    }
}

class EndingFrames : public HostFixture {
protected:
    void enter(int width, int height)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        // Set before the title and the new game, so no page in this fixture is caught in the
        // middle of an animation and two captures of one page can be compared.
        host->preferences->reduced_motion = true;
        host->show_title();
        step();
        host->new_game();
        step();
    }

    // Puts a page up on the host already open. Each call starts from a new state for its stage, so
    // what an earlier case marked or cleared does not reach the next one.
    void show(const PageCase& c)
    {
        // Kept across the assignment of the whole state, which would otherwise replace it.
        std::string path = host->state->save_path;
        *host->state = reach(c.stage);
        host->state->save_path = path;
        host->location = "counter";
        host->close_page();
        step();
        // Runs after the old page has closed and a step has passed, so the overlay holds this
        // page's nodes and not leftovers of the last.
        c.open(*host->shop, *host->state);
        // The pointer goes to the top middle, still and away from the page's buttons, so that no
        // hover colours the capture.
        InputEvent move;
        move.kind = InputKind::MouseMotion;
        move.position = host->root->to_viewport(Vec2(640, 40));
        app->push_input(move);
        step(3);
    }

    void expect_inside_window()
    {
        std::vector<Control*> parts;
        collect(host->overlay, parts);
        Vec2 viewport = host->viewport_size();
        for (Control* part : parts) {
            Rect2 a = part->global_rect();
            // The node's name is a poor guide in a failure, so a label or a button is reported by
            // the text it shows.
            std::string what = part->name();
            if (auto* l = dynamic_cast<Label*>(part))
                what = l->text();
            else if (auto* b = dynamic_cast<ActionButton*>(part))
                what = b->text();
            // Each side has its own check with half a pixel of slack, so a failure tells which
            // edge the text ran over.
            EXPECT_GE(a.left(), -0.5f) << what;
            EXPECT_GE(a.top(), -0.5f) << what;
            EXPECT_LE(a.right(), viewport.x + 0.5f) << what;
            EXPECT_LE(a.bottom(), viewport.y + 0.5f) << what;
        }
    }
};

// The journal is shown before the picks, and the picks are made through the same call the page
// uses, so the page is drawn with both already chosen.
void pick(ShopCampaign& s, const char* a, const char* b)
{
    s.show_journal();
    s.select_evidence(a);
    s.select_evidence(b);
}

// Built once and returned by reference, so the cases stay valid for the whole run. The names
// become part of the capture file names and must differ from one another.
const std::vector<PageCase>& cases()
{
    static const std::vector<PageCase> all = {
        {"journal-two-picked", Stage::Drawer, [](ShopCampaign& s, StateModel&) { pick(s, "photo", "musicbox"); }},
        {"journal-empty", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_journal(); }},
        {"evidence-photo", Stage::Drawer, [](ShopCampaign& s, StateModel&) { s.show_evidence("photo"); }},
        {"evidence-pause", Stage::BoxMatched, [](ShopCampaign& s, StateModel&) { s.show_evidence("pause"); }},
        {"notebook-scrolled", Stage::Finished,
         [](ShopCampaign& s, StateModel&) {
             // Scrolled after the page is built, since the box does not exist before. Rows are 160
             // units apart, so 240 is one and a half rows and leaves a row cut at the top edge of
             // the list.
             s.show_notebook();
             if (auto* box = dynamic_cast<ScrollBox*>(s.host.overlay->find_child("NotebookScroll", true)))
                 box->set_scroll_offset(240);
         }},
        {"notebook-empty", Stage::Fresh,
         [](ShopCampaign& s, StateModel& m) {
             // Cleared before the page is built, which would otherwise list the observations a
             // fresh game starts with.
             m.observations.clear();
             s.show_notebook();
         }},
        {"hint", Stage::FirstRecord, [](ShopCampaign& s, StateModel&) { s.show_hint(); }},
        {"hint-detailed", Stage::NeedleBox, [](ShopCampaign& s, StateModel&) { s.show_hint(true); }},
        {"close-day", Stage::BoxMatched, [](ShopCampaign& s, StateModel&) { s.close_shop(); }},
        {"memory-fresh", Stage::CoreInstalled, [](ShopCampaign& s, StateModel&) { s.start_memory(); }},
        {"memory-all-seen", Stage::MemoryComplete, [](ShopCampaign& s, StateModel&) { s.start_memory(); }},
        {"keepsake-unnamed", Stage::MemoryComplete, [](ShopCampaign& s, StateModel&) { s.show_keepsake(); }},
        {"keepsake-named", Stage::Named, [](ShopCampaign& s, StateModel&) { s.show_keepsake(); }},
        {"ending", Stage::Finished, [](ShopCampaign& s, StateModel&) { s.show_ending(); }},
        {"ending-ledger", Stage::Finished,
         [](ShopCampaign& s, StateModel& m) {
             // The mark must be there before the ending is shown: its text is chosen from the
             // state as the page is built.
             m.mark("ledger_1");
             s.show_ending();
         }},
        {"third-sleeve", Stage::Finished, [](ShopCampaign& s, StateModel&) { s.show_next_record(); }},
        {"third-sleeve-open", Stage::Finished,
         [](ShopCampaign& s, StateModel& m) {
             m.mark("third_note");
             s.show_next_record();
         }},
    };
    return all;
}

TEST_F(EndingFrames, EveryPageInItsStatesAtThreeWindowShapes)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
        // One host serves all the cases of a window shape; opening a new one for each page would
        // only add time.
        enter(w, h);
        for (const PageCase& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            show(c);
            capture("ending-" + std::string(c.name) + "-" + std::to_string(w) + "x" + std::to_string(h));
            expect_inside_window();
        }
        TearDown();
    }
}

// The memory photograph at its frame: the mat around it, the gold dot of a seen detail and the
// grey-green ring of one not seen, the key held down, and the legs short of the floor line.
TEST_F(EndingFrames, TheMemoryPhotographDrawsItsDetails)
{
    enter(1280, 720);
    show({"memory", Stage::CoreInstalled, [](ShopCampaign& s, StateModel&) { s.start_memory(); }});
    auto* photo = dynamic_cast<MemoryFragments*>(host->shop->memory_art.get());
    ASSERT_NE(photo, nullptr);
    Image fresh = capture("memory-probe-fresh");
    // Six units to the left of the frame, so on the mat and not in the picture.
    Rgb mat = at(fresh, photo, Vec2(MemoryFragments::FRAME.left() - 6, 400));
    EXPECT_LT(mat.r + mat.g + mat.b, 60) << "the dark mat";
    // Read before any detail is observed. The same point is read again after the keys are seen,
    // and the difference between the two is the test.
    Rgb key = at(fresh, photo, Vec2(632, 430));
    host->shop->observe_memory("keys");
    host->shop->observe_memory("stool");
    step(2);
    Image seen = capture("memory-probe-seen");
    Rgb pressed = at(seen, photo, Vec2(632, 430));
    EXPECT_NE(pressed.r, key.r) << "the key held down changes its colour";
    // The marker sits 12 units left of and 7 above its caption's position. The same offset serves
    // the unseen detail below, so the two probes differ in the detail's state alone.
    Vec2 dot = MemoryFragments::region("keys")->label_pos + Vec2(-12, -7);
    Rgb gold = at(seen, photo, dot);
    EXPECT_TRUE(gold.r > 150 && gold.r > gold.b + 40) << gold.r << "," << gold.g << "," << gold.b;
    Vec2 ring = MemoryFragments::region("hand")->label_pos + Vec2(-12, -7);
    // The hand is left unobserved on purpose: keys and stool are seen, the hand is not. The middle
    // of a ring is open, so gold here would mean a filled dot was drawn.
    Rgb centre = at(seen, photo, ring);
    EXPECT_FALSE(centre.r > 150 && centre.r > centre.b + 40) << "the hand is not seen: a ring, not a gold dot";
    // Between the feet (at 563 under reduced motion) and the floor line at 611 the floor shows.
    Rgb leg = at(seen, photo, Vec2(663, 555));
    // Both probes share x = 663: 555 is just above the feet at 563, and 590 is between the feet
    // and the floor line at 611. A leg drawn down to the floor would give the two nearly the same
    // colour.
    Rgb gap = at(seen, photo, Vec2(663, 590));
    EXPECT_FALSE(near(leg, gap, 12)) << "a leg hangs above the floor";
}

// The page's frosted glass is not shaded under the photograph's opaque mat: the frame is the
// same, pixel for pixel, as the frame with the glass shaded whole, at each window shape (the
// clips around the hole round to pixels at 1.5× and beside the letterbox), fresh and with
// every detail seen.
TEST_F(EndingFrames, TheMemoryGlassLeftUnshadedUnderTheMatChangesNoPixel)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2560, 1080}}) {
        enter(w, h);
        for (Stage stage : {Stage::CoreInstalled, Stage::MemoryComplete}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) +
                         (stage == Stage::CoreInstalled ? " fresh" : " all seen"));
            show({"memory", stage, [](ShopCampaign& s, StateModel&) { s.start_memory(); }});
            FrostPane* glass = nullptr;
            // Direct children of the overlay are searched and the last frosted pane wins.
            for (const auto& owned : host->overlay->children())
                if (auto* pane = dynamic_cast<FrostPane*>(owned.get()))
                    glass = pane;
            ASSERT_NE(glass, nullptr);
            // Without a covered area the two captures would show the same glass and the comparison
            // would pass without testing anything.
            ASSERT_TRUE(glass->covered.has_area()) << "the memory page leaves the glass under the mat unshaded";
            Image holed = capture("memory-glass-holed");
            // An empty rectangle leaves nothing out, so the glass is shaded whole from here. The
            // steps after it let the change be drawn before the second capture.
            glass->covered = Rect2();
            step(2);
            Image whole = capture("memory-glass-whole");
            // The loop takes its bounds from one image and reads both, so equal sizes are asserted
            // before it and not merely expected.
            ASSERT_EQ(holed.width(), whole.width());
            ASSERT_EQ(holed.height(), whole.height());
            // Differences are counted and checked once, so a failure gives one number instead of a
            // message for each pixel.
            int differing = 0;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x)
                    differing += holed.pixel(x, y) != whole.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
        TearDown();
    }
}

// The found object drawn to each of its sizes: the card's paper and the photograph inside
// it, or the brass gears on the dark panel.
TEST_F(EndingFrames, TheFoundObjectDrawsToItsSize)
{
    enter(1280, 720);
    // An empty journal serves as the background, as a page has to be open for the overlay to be in
    // use.
    show({"blank", Stage::Fresh, [](ShopCampaign& s, StateModel&) { s.show_journal(); }});
    struct Case {
        const char* kind;
        Rect2 box;
    };
    // Position and size in design units, placed so that no box overlaps another. Each kind comes
    // once small and once large, in the same window.
    const Case sizes[] = {{"photo", {40, 150, 290, 113}},
                          {"core", {40, 300, 348, 183}},
                          {"photo", {420, 150, 570, 320}},
                          {"core", {420, 480, 290, 113}}};
    std::vector<FoundObject*> drawn;
    for (const Case& c : sizes) {
        // The overlay owns the object; the pointer kept in the list is good as long as this page
        // stays open, which is to the end of the test.
        auto* f = host->overlay->add<FoundObject>();
        f->kind = c.kind;
        f->set_rect(c.box);
        drawn.push_back(f);
    }
    step(2);
    Image shot = capture("found-object-sizes");
    for (FoundObject* f : drawn) {
        SCOPED_TRACE(f->kind + " " + std::to_string(int(f->size().x)) + "x" + std::to_string(int(f->size().y)));
        Vec2 s = f->size();
        if (f->kind == "photo") {
            // The photograph begins no nearer than 15 units from the left, as checked below, so 11
            // units in is still the card's paper.
            Rgb paper = at(shot, f, Vec2(11, s.y * 0.5f));
            EXPECT_GT(paper.r, 180) << "the card's paper edge";
            // The argument is the source picture's size. Whatever the box, the result must keep
            // 16:9: the photograph is fitted into the card, not stretched over it.
            Rect2 inside = f->photo_rect(Vec2(1280, 720));
            EXPECT_NEAR(inside.w() / inside.h(), 16.0f / 9.0f, 0.02f) << "the photograph keeps its shape";
            EXPECT_GE(inside.left(), 15 - 0.01f);
            EXPECT_GE(inside.top(), 13 - 0.01f);
        } else {
            // The large gear's centre moves with the box: for 348x183 it is about (125, 95), for
            // 290x113 about (104, 59).
            Vec2 centre(s.x * 0.36f, s.y * 0.52f);
            // The offset of 33 units is the same for both boxes, so at either size it has to land
            // on the gear's brass, clear of the light hub.
            Rgb body = at(shot, f, centre + Vec2(33, 0));
            EXPECT_GT(body.r, body.b + 30) << "the large gear's brass rim";
            Rgb hub = at(shot, f, centre);
            EXPECT_GT(hub.r, 200) << "the light hub";
            Rgb panel = at(shot, f, Vec2(14, 12));
            EXPECT_LT(panel.r, 60) << "the dark panel";
        }
    }
}

} // namespace
} // namespace qm
