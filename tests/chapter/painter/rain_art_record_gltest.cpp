// The record views through the real host and GL renderer: the repair bench's glue, tray,
// drag, loupe and trial spin, the turntable's records, tonearm, scale and knocks, and the
// filing and ending with the record, the kept memory and the tag; probes of what each state
// puts on its hotspot, one motion per view through the real perform, and captures.
#include "chapter/painter/record_shapes.h"
#include "record_scene_fixture.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_support::near;
using testing_support::RecordScene;
using testing_support::Rgb;
using testing_support::TO_JOINED;
using testing_support::TO_SECOND;
using testing_support::TO_TAG;
using RS = RecordShapes;

const std::vector<const char*> LOOSENED = {"loosened"};
const std::vector<const char*> REPAIRED = {"loosened", "repaired"};
const std::vector<const char*> HEARD = {"loosened", "repaired", "low", "high"};
const std::vector<const char*> FILED = {"filed"};

class RecordViews : public RecordScene {
protected:
    const RainArt& painter() { return *static_cast<const RainArt*>(rain().art.get()); }
    int count(const std::string& value)
    {
        int n = 0;
        for (const PixelCaption& c : painter().pixel_captions)
            n += c.value == value;
        return n;
    }
    bool queued(const std::string& value) { return count(value) > 0; }
    void glue_stage()
    {
        flags({&TO_SECOND});
        model().clean_seams.fill(false);
    }
    void assembly_stage()
    {
        flags({&TO_SECOND, &LOOSENED});
        model().clean_seams.fill(true);
        model().pieces.fill(-1);
    }
    void file_stage(int choice)
    {
        flags({&TO_SECOND, &TO_JOINED, &TO_TAG});
        model().climax.stage = "resolved";
        model().climax.choice = choice;
    }
};

// ---- the repair bench ---------------------------------------------------------------------------

TEST_F(RecordViews, AScrapedSpanTakesTheGlueOffUnderTheStrokeOnly)
{
    open_chapter();
    glue_stage();
    show("repair");
    Image fresh = capture("probe-repair-fresh");
    rain().clean_trace[1] = {60.0, 120.0};
    step(1);
    Image scraped = capture("probe-repair-scraped");
    const float a = static_cast<float>(RainGeometry::seam_angle(1));
    auto on_seam = [a](float r) { return RS::RECORD_CENTER + Vec2(std::cos(a), std::sin(a)) * r; };
    // The glue between 60 and 120 is gone; from 42 to 60 and 120 to 166 it stays.
    for (float r : {75.0f, 90.0f, 105.0f})
        EXPECT_FALSE(near(pixel(fresh, on_seam(r)), pixel(scraped, on_seam(r)), 20)) << r;
    for (float r : {48.0f, 54.0f, 130.0f, 150.0f, 160.0f})
        EXPECT_TRUE(near(pixel(fresh, on_seam(r)), pixel(scraped, on_seam(r)), 6)) << r;
    // A clean seam shows no glue at all.
    model().clean_seams[1] = true;
    step(1);
    Image clean = capture("probe-repair-clean");
    EXPECT_FALSE(near(pixel(fresh, on_seam(150)), pixel(clean, on_seam(150)), 20));
}

TEST_F(RecordViews, TheScraperRestsInItsHotspotFollowsTheHandAndCirclesDuringGlue)
{
    open_chapter();
    glue_stage();
    show("repair");
    Image rest_shot = capture("probe-scraper-rest");
    const Rect2 hotspot(825, 421, 186, 100);
    rain().cleaning = true;
    rain().dragging = true;
    rain().drag_position = Vec2(300, 250);
    step(1);
    Image held = capture("probe-scraper-held");
    EXPECT_GT(changed(rest_shot, held, hotspot), 40);                 // it left its rest
    EXPECT_GT(changed(rest_shot, held, Rect2(300, 220, 90, 30)), 20); // and is under the hand
    rain().cleaning = false;
    rain().dragging = false;
    hold_motion("glue", 0.25); // a quarter turn: straight below the centre
    Image circling = capture("probe-scraper-glue");
    rest();
    const Vec2 tip = RS::RECORD_CENTER + Vec2(0, RS::SCRAPER_CIRCLE);
    EXPECT_GT(changed(rest_shot, circling, Rect2(tip.x + 20, tip.y - 22, 60, 24)), 12);
}

TEST_F(RecordViews, TheTrayShowsSixWedgesAndLeavesOutTheDraggedOneWhichKeepsItsGrab)
{
    open_chapter();
    assembly_stage();
    show("repair");
    Image tray = capture("probe-tray");
    rain().dragging = true;
    rain().held_piece = 2;
    rain().held_from = RainGeometry::tray_center(2) + Vec2(20, 0); // picked 20 right of its centre
    rain().drag_position = Vec2(560, 200);
    step(1);
    Image dragging = capture("probe-tray-drag");
    // The piece is gone from the tray, and drawn 20 units left of the pointer: its centre
    // point (the wedge's tip) lies there. Each probe is a point off the wedge's middle,
    // clear of its cue's marker.
    const float probe_angle = static_cast<float>(RS::piece_start(2, model().rotations[2])) +
                              std::numbers::pi_v<float> / 6 + 0.25f;
    const Vec2 in_tray = RainGeometry::tray_center(2) + Vec2::from_angle(probe_angle) * 64.0f;
    EXPECT_FALSE(near(pixel(tray, in_tray), pixel(dragging, in_tray), 12));
    const Vec2 dragged_tip = Vec2(540, 200);
    const Vec2 inside = dragged_tip + Vec2::from_angle(probe_angle) * 64.0f;
    EXPECT_FALSE(near(pixel(tray, inside), pixel(dragging, inside), 12));
    EXPECT_EQ(RS::drag_grab(2, false, rain().held_from), Vec2(20, 0));
    // Every other tray piece stays.
    for (int i : {0, 1, 3, 4, 5}) {
        const Vec2 p = RainGeometry::tray_center(i) +
                       Vec2::from_angle(static_cast<float>(RS::piece_start(i, model().rotations[i])) + 0.5f) * 50.0f;
        EXPECT_TRUE(near(pixel(tray, p), pixel(dragging, p), 6)) << i;
    }
}

TEST_F(RecordViews, AJamStopsTheStylusAtItsSeamAndLeavesItsRing)
{
    open_chapter();
    assembly_stage();
    fitted_record();
    model().rotations[3] = 1; // seams 3 and 4 break
    show("repair");
    Image before = capture("probe-jam-before");
    rain().trial_seam = 3;
    rain().inspected_seam = 3;
    hold_motion("record_jam", 1.0);
    Image jammed = capture("probe-jam-end");
    rest();
    // The stylus stands at the bottom (half a turn) and the ring marks seam 3.
    const Vec2 tip = RS::stylus_tip("record_jam", 1.0, 3);
    EXPECT_NEAR(tip.x, 420.0f, 0.01f);
    EXPECT_NEAR(tip.y, 389.0f + 115.0f, 0.01f);
    EXPECT_GT(changed(before, jammed, Rect2(tip.x + 8, tip.y - 24, 24, 16), 12, 2), 3);
    const Vec2 ring = RS::RECORD_CENTER + Vec2::from_angle(static_cast<float>(RainGeometry::seam_angle(3))) * 137.0f;
    EXPECT_GT(changed(before, jammed, Rect2(ring.x - 12, ring.y - 12, 24, 24), 12, 2), 4);
}

TEST_F(RecordViews, OnceRepairedTheRecordShowsWholeWithoutTrayOrLoupe)
{
    open_chapter();
    assembly_stage();
    show("repair");
    Image assembly = capture("probe-assembly");
    flags({&TO_SECOND, &REPAIRED});
    fitted_record();
    show("repair");
    Image repaired = capture("probe-repaired");
    // No loupe panel, no tray pieces.
    EXPECT_GT(changed(assembly, repaired, RS::LOUPE.grown(-6)), 30);
    EXPECT_GT(changed(assembly, repaired, Rect2(780, 220, 60, 60)), 20);
    // A save that calls the record repaired with a slot empty: that slot is a ghost, on the
    // bench and on the turntable, and nothing reads a rotation for it.
    model().pieces[2] = -1;
    step(1);
    Image gap = capture("probe-repaired-gap");
    const Vec2 in_slot_2 = RS::RECORD_CENTER +
                           Vec2::from_angle(static_cast<float>(RainGeometry::seam_angle(2)) + 0.5f) * 100.0f;
    EXPECT_FALSE(near(pixel(repaired, in_slot_2), pixel(gap, in_slot_2), 10));
    rain().selected_record = 2;
    show("player");
    capture("probe-player-gap");
    // Nothing held, a selection of none while "rotate" runs, a held id out of range.
    show("repair");
    rain().selected_piece = -1;
    rain().held_piece = 9;
    rain().dragging = true;
    hold_motion("rotate", 0.5);
    rest();
    rain().dragging = false;
    rain().held_piece = -1;
}

// One motion of the bench through the real controller: the trial spin of a fitting record
// runs one turn and commits with the record repaired.
TEST_F(RecordViews, ATrialSpinOfAFittingRecordRunsOneTurnThroughPerform)
{
    open_chapter();
    assembly_stage();
    fitted_record();
    host->preferences->reduced_motion = false;
    show("repair");
    Image still = capture("probe-spin-before");
    rain().perform(
        "test_record", [] {}, RainChapter::TEST_RECORD_S);
    step(static_cast<int>(RainChapter::TEST_RECORD_S * 60 / 2));
    ASSERT_EQ(rain().motion, "test_record");
    const double phase = rain().phase;
    Image mid = capture("probe-spin-mid");
    const Vec2 tip = RS::stylus_tip("test_record", phase, -1);
    EXPECT_GT(changed(still, mid, Rect2(tip.x - 5, tip.y - 5, 10, 10), 12, 2), 2);
    run_for(1.0);
    EXPECT_TRUE(rain().motion.empty());
}

// ---- the turntable ---------------------------------------------------------------------------------

TEST_F(RecordViews, TheFirstRecordTurnsOnlyWhilePlayingAndTheArmMovesOnIt)
{
    open_chapter();
    flags({&TO_SECOND});
    host->preferences->reduced_motion = false;
    show("player");
    rain().selected_record = 1;
    step(1);
    Image a = capture("probe-player-rest-a");
    step(30);
    Image b = capture("probe-player-rest-b");
    const Rect2 label(380, 362, 52, 52);
    EXPECT_EQ(changed(a, b, label, 6, 2), 0); // resting: it does not turn
    rain().listening = true;
    step(1);
    Image c = capture("probe-player-play-a");
    step(30);
    Image d = capture("probe-player-play-b");
    rain().listening = false;
    EXPECT_GT(changed(c, d, label, 12, 2), 4); // playing: the square mark turns
    // The tonearm's head: beside the record at rest, on it while playing.
    EXPECT_GT(changed(a, c, Rect2(520, 420, 30, 30), 12, 2), 4);
}

TEST_F(RecordViews, TheKnocksLineUpAtSixtyFiveWithOffsetTwo)
{
    open_chapter();
    flags({&TO_SECOND, &HEARD});
    fitted_record();
    model().speed = 65;
    model().record_offset = 2;
    show("player");
    rain().selected_record = 2;
    step(1);
    Image aligned = capture("probe-knocks-65-2");
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(RS::copper_tick_x(k, 65, 2), RS::dark_tick_x(k));
        // The copper tick is painted right under its dark one.
        Rgb copper = pixel(aligned, Vec2(RS::dark_tick_x(k), 526));
        EXPECT_GT(copper.r, copper.b + 30) << k;
    }
    // The slider stands at 65 on the scale.
    Rgb slider = pixel(aligned, Vec2(RS::slider_x(65) - 3, 506));
    EXPECT_GT(slider.r, 170);
    model().speed = 60;
    step(1);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(RS::copper_tick_x(k, 60, 2) - RS::dark_tick_x(k), 1.6f * static_cast<float>(k), 1e-4f);
}

TEST_F(RecordViews, TheRecordLiftsThroughARealRecordMotion)
{
    open_chapter();
    flags({&TO_SECOND});
    host->preferences->reduced_motion = false;
    show("player");
    rain().selected_record = 1;
    step(1);
    Image rest_shot = capture("probe-lift-rest");
    rain().perform(
        "record", [] {}, 0.6);
    step(18); // half-way
    ASSERT_EQ(rain().motion, "record");
    Image lifted = capture("probe-lift-mid");
    // Lifted up and to the right: the record covers deck that was bare.
    EXPECT_GT(changed(rest_shot, lifted, Rect2(560, 200, 60, 40)), 10);
    run_for(1.0);
}

// ---- the filing and the ending ------------------------------------------------------------------------

TEST_F(RecordViews, TheRecordSlidesBehindTheSleeveFrontAndTheTagWordsFollowTheChoice)
{
    open_chapter();
    file_stage(1);
    host->preferences->reduced_motion = false;
    show("file");
    Image standing = capture("probe-file-standing");
    // Through the real motion: the record goes down behind the front.
    rain().perform(
        "file", [] {}, RainChapter::FILE_S);
    run_for(RainChapter::FILE_S / 2);
    Image mid = capture("probe-file-mid");
    EXPECT_GT(changed(standing, mid, Rect2(400, 130, 160, 60)), 20); // the top of the record moved down
    run_for(1.0);
    // Filed, on the ending: the seal, the kept picture and the front of the tag.
    flags({&TO_SECOND, &TO_JOINED, &TO_TAG, &FILED});
    rain().tag_back = false;
    show("ending");
    EXPECT_GT(changed(standing, capture("probe-ending-front"), Rect2(436, 438, 54, 32)), 10);
    EXPECT_TRUE(queued("随唱片留下的记忆"));
    EXPECT_TRUE(queued("我进门后，他把热水放在"));
    EXPECT_TRUE(queued("我够得着的地方。"));
    // The back: the cabinet's number pressed into the paper, light and dark.
    rain().tag_back = true;
    step(1);
    capture("probe-ending-back");
    EXPECT_EQ(count("三号柜"), 2);
    EXPECT_FALSE(queued("随唱片留下的记忆"));
    // Mid-turn the tag is too narrow for words.
    hold_motion("tag_flip", 0.45);
    EXPECT_EQ(count("三号柜"), 0);
    rest();
    // A kept memory out of the climax's table reads as none.
    model().climax.choice = 7;
    rain().tag_back = false;
    step(1);
    EXPECT_TRUE(queued("末尾空了一拍"));
    EXPECT_TRUE(queued("原样保留"));
    EXPECT_FALSE(queued("随唱片留下的记忆"));
    // On the filing the tag stays blank whichever side is up: its words are the view's own.
    file_stage(0);
    rain().tag_back = true;
    show("file");
    for (const char* word : {"三号柜", "随唱片留下的记忆", "末尾空了一拍"})
        EXPECT_FALSE(queued(word)) << word;
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// Captures of every state of the record views to look at, at 1280×720 and 1920×1080.
TEST_F(RecordViews, CapturesOfTheRecordViewsInEachState)
{
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        open_chapter(w, h);
        const std::string tag = "-" + size_tag();
        // The bench: the glue stage.
        glue_stage();
        show("repair");
        capture("repair-fresh" + tag);
        model().clean_seams = {true, true, true, false, false, false};
        rain().clean_trace[3] = {60.0, 120.0};
        rain().clean_trace[4] = {90.0, 150.0};
        step(1);
        capture("repair-half-scraped" + tag);
        rain().cleaning = true;
        rain().dragging = true;
        rain().drag_position = Vec2(470, 300);
        step(1);
        capture("repair-tool-held" + tag);
        rain().cleaning = false;
        rain().dragging = false;
        hold_motion("glue", 0.4);
        capture("repair-glue-mid" + tag);
        rest();
        // The assembly.
        assembly_stage();
        model().pieces[0] = 0;
        model().rotations[0] = 0;
        show("repair");
        capture("repair-tray" + tag);
        rain().selected_piece = 3;
        rain().dragging = true;
        rain().held_piece = 3;
        rain().held_from = RainGeometry::tray_center(3) + Vec2(20, 6);
        rain().drag_position = Vec2(530, 330);
        step(1);
        capture("repair-dragging" + tag);
        rain().dragging = false;
        rain().held_piece = -1;
        hold_motion("rotate", 0.5);
        capture("repair-mid-rotate" + tag);
        rest();
        rain().selected_piece = -1;
        fitted_record();
        model().rotations[3] = 1;
        rain().trial_seam = 3;
        rain().inspected_seam = 3;
        show("repair");
        hold_motion("record_jam", 1.0);
        capture("repair-jammed" + tag);
        rest();
        step(1);
        capture("repair-jam-ring" + tag);
        model().rotations[3] = 0;
        rain().trial_seam = -1;
        rain().inspected_seam = 2;
        show("repair");
        capture("repair-fitted-loupe" + tag);
        hold_motion("test_record", 0.6);
        capture("repair-mid-trial" + tag);
        rest();
        flags({&TO_SECOND, &REPAIRED});
        show("repair");
        capture("repair-repaired" + tag);

        // The turntable.
        flags({&TO_SECOND});
        show("player");
        rain().selected_record = 1;
        step(1);
        capture("player-first-resting" + tag);
        rain().listening = true;
        step(1);
        capture("player-first-playing" + tag);
        rain().listening = false;
        hold_motion("record", 0.5);
        capture("player-mid-record" + tag);
        rest();
        flags({&TO_SECOND, &HEARD});
        fitted_record();
        model().speed = 65;
        model().record_offset = 2;
        show("player");
        rain().selected_record = 2;
        step(1);
        capture("player-second-65-2" + tag);
        model().speed = 40;
        model().record_offset = 0;
        step(1);
        capture("player-second-40-0" + tag);
        rain().selected_record = 1;
        step(1);
        capture("player-repaired-first" + tag);

        // The filing and the ending, with each memory and none.
        file_stage(0);
        show("file");
        capture("file-standing" + tag);
        rain().dragging = true;
        rain().held_from = Vec2(484, 260);
        rain().drag_position = Vec2(500, 330);
        step(1);
        capture("file-dragging" + tag);
        rain().dragging = false;
        hold_motion("file", 0.5);
        capture("file-mid" + tag);
        rest();
        for (int choice : {-1, 0, 1, 2}) {
            file_stage(choice);
            model().flags["filed"] = true;
            rain().tag_back = false;
            show("ending");
            capture("ending-front-memory" + std::to_string(choice) + tag);
        }
        rain().tag_back = true;
        step(1);
        capture("ending-back" + tag);
        rain().tag_previous_back = true;
        hold_motion("tag_flip", 0.3);
        capture("ending-tag-flip-30" + tag);
        hold_motion("tag_flip", 0.7);
        capture("ending-tag-flip-70" + tag);
        rest();
        TearDown();
    }
}

} // namespace
} // namespace qm
