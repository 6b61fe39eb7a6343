// The mechanism lab's frame on a real host, headless and on the fixed-step clock: its children
// and members, each mechanism's texts and boxes, the hint ladder, mute and its save, completion
// once per solution, the reset, the pause overlay (with the bell of mechanism 4 and the slot
// tracks of mechanism 5), suspension, leaving, the builders, the pinning and the input paths.
#include "campaign/puzzle_lab.h"

#include "../models/campaign/campaign_progress.h"
#include "campaign/backdrop.h"
#include "campaign/found_object.h"
#include "campaign/shop_campaign.h"
#include "campaign/slot_track.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player.h"
#include "engine/audio/bus.h"
#include "engine/draw/canvas.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/color_rect.h"
#include "engine/widgets/label.h"
#include "models/campaign/state_model.h"
#include "pixel/scene_antialias.h"
#include "screens/world/scene_geometry.h"
#include "services/sound_system.h"
#include "support/host_fixture.h"
#include "ui/action_button.h"
#include "ui/adaptive_frame.h"
#include "ui/carry.h"
#include "ui/frost_pane.h"
#include "ui/object_hit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

using testing_campaign::reach;
using testing_campaign::Stage;
using testing_support::HostFixture;

// Where each mechanism becomes available, as a player reaches it.
constexpr Stage OPENS_AT[6] = {Stage::Parcel,  Stage::Boards, Stage::Floor,
                               Stage::Aligned, Stage::Linked, Stage::BackDoor};

// Depth-first search below node, which is not tested itself. A child is checked before its own
// descendants, so with equal texts the first in that order wins. A null node gives null, which
// lets callers pass on a missing parent.
template <class T>
T* find_in(Control* node, const std::string& text)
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

// Looks at direct children only, in child order, unlike find_in. Controls nested deeper are left
// out, so the counts asserted on the result are counts for that one layer.
template <class T>
std::vector<T*> all_of(Control* node)
{
    std::vector<T*> out;
    for (const auto& owned : node->children())
        if (auto* t = dynamic_cast<T*>(owned.get()))
            out.push_back(t);
    return out;
}

// button_mask describes the buttons held after the event: left while pressing, none on the
// release.
InputEvent mouse(Vec2 p, bool down)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = MouseButton::Left;
    e.position = p;
    e.pressed = down;
    e.button_mask = down ? MOUSE_MASK_LEFT : 0;
    return e;
}

// Touch events carry no button and no mask, so a control that answers them does so through the
// touch path and not as a mouse click.
InputEvent touch(Vec2 p, bool down)
{
    InputEvent e;
    e.kind = InputKind::ScreenTouch;
    e.position = p;
    e.pressed = down;
    return e;
}

// Builds a press without a release. Two calls in a row are two separate presses, which is how the
// tests open and close the pause with Escape.
InputEvent key(Key k)
{
    InputEvent e;
    e.kind = InputKind::Key;
    e.key = k;
    e.pressed = true;
    return e;
}

// Each test gets a host with a new game, and open_lab then moves it to the stage a mechanism
// needs. The lookups search the lab's layer by caption each time instead of keeping pointers,
// because a build replaces the controls on that layer.
class LabTest : public HostFixture {
protected:
    // At this size the boxes written in the tests apply unshifted. The pinning test measures its
    // offsets from the same 1280 by 720.
    void SetUp() override { start(1280, 720); }

    void start(int width, int height)
    {
        open({"--ui-qa"}, true, width, height);
        host->show_title();
        step();
        host->new_game();
        step();
    }

    // Opens mechanism `index` from its room as a player reaches it.
    void open_lab(int index, bool saved_muted = false)
    {
        // The staged state brings its own save path with the assignment. The host's path is put
        // back before save_game, so saved() later reads the file this test writes.
        std::string path = host->state->save_path;
        *host->state = reach(OPENS_AT[index]);
        host->state->save_path = path;
        // Set before the save, so the file and the state in memory agree when the lab opens.
        host->state->muted = saved_muted;
        host->state->save_game();
        host->close_page();
        step();
        host->open_puzzle(index);
        // A failed ASSERT leaves this helper only, not the calling test, which goes on and can
        // still meet a null lab.
        ASSERT_NE(lab(), nullptr);
        step();
    }

    PuzzleLab* lab() const { return dynamic_cast<PuzzleLab*>(host->puzzle_lab.get()); }
    ActionButton* button(const std::string& text) const
    {
        return lab() ? find_in<ActionButton>(lab()->ui, text) : nullptr;
    }
    Label* label(const std::string& text) const { return lab() ? find_in<Label>(lab()->ui, text) : nullptr; }
    // Null both when there is no lab and when the lab is not paused, so a test that wants the
    // second meaning should know the lab is open.
    ColorRect* shield() const
    {
        return lab() ? dynamic_cast<ColorRect*>(lab()->ui->find_child("pause_shield", false)) : nullptr;
    }

    // Press and release are queued together and handled within one frame. Work the handler
    // schedules for the frame's idle step has also run when this returns.
    void tap(Vec2 at, bool by_touch = false)
    {
        app->push_input(by_touch ? touch(at, true) : mouse(at, true));
        app->push_input(by_touch ? touch(at, false) : mouse(at, false));
        step();
    }
    // Presses through the input path and not by calling the handler, so anything lying over the
    // control, such as the pause shield, takes the press instead.
    void press(Control* control, bool by_touch = false)
    {
        ASSERT_NE(control, nullptr);
        Vec2 local = control->size() * 0.5f;
        // An ObjectHit is pressed inside an outline that need not fill its rectangle, so it names
        // its own point. The middle of the rectangle serves the other controls.
        if (auto* hit = dynamic_cast<ObjectHit*>(control))
            local = hit->center_point();
        tap(control->to_viewport(local), by_touch);
    }
    void press_key(Key k)
    {
        app->push_input(key(k));
        step();
    }

    // Loads the file into a fresh model, so a check on the result concerns what was written to
    // disk and not what the host holds in memory.
    StateModel saved() const
    {
        StateModel s;
        s.save_path = host->state->save_path;
        EXPECT_TRUE(s.load_game());
        return s;
    }
    AudioPlayer& record() { return host->audio->record_player(); }
    // The file name without folder or extension, which is the name given to play_record.
    std::string record_name() { return record().stream().path().stem().string(); }
};

// ---- opening -------------------------------------------------------------------------------------

TEST_F(LabTest, ItsChildrenComeInOrderAndItsMembersStartAtTheirDefaults)
{
    open_lab(0);
    PuzzleLab* l = lab();
    // The order is fixed: the antialiasing node, the layer "ui", then the two slot tracks at 2 and
    // 3. Later children draw above earlier ones.
    ASSERT_EQ(l->child_count(), 4u);
    EXPECT_NE(dynamic_cast<SceneAntialias*>(l->child(0)), nullptr);
    EXPECT_EQ(l->child(1), l->ui);
    EXPECT_EQ(l->ui->name(), "ui");
    EXPECT_EQ(l->ui->mouse_filter(), MouseFilter::Ignore);
    EXPECT_EQ(l->ui->size(), Vec2(1280, 720));
    for (int i = 0; i < 2; ++i) {
        auto* track = dynamic_cast<SlotTrack*>(l->child(static_cast<std::size_t>(2 + i)));
        ASSERT_NE(track, nullptr);
        EXPECT_EQ(track, l->tracks[static_cast<std::size_t>(i)]);
        EXPECT_EQ(track->player().volume_db(), -20.0);
        EXPECT_EQ(track->source(), "");
        EXPECT_FALSE(track->is_playing());
    }
    EXPECT_EQ(l->size(), Vec2(1280, 720));
    EXPECT_EQ(l->h, static_cast<GameHost*>(host));
    EXPECT_EQ(l->qa, host->test_mode);
    EXPECT_TRUE(l->snapshot_dir.empty());
    EXPECT_TRUE(l->message.empty());
    EXPECT_FALSE(l->complete_here);
    EXPECT_EQ(l->hint_level, 0);
    EXPECT_FALSE(l->sound_assist);
    EXPECT_FALSE(l->confirm_exit);
    // A value-initialised array is all zeros, so this says that none of the 20 lights is lit at
    // the start.
    EXPECT_EQ(l->route_light, (std::array<float, 20>{}));
    EXPECT_EQ(l->listen_at, -1.0);
    EXPECT_FALSE(l->drag_machine());
    EXPECT_EQ(l->machine_pos(), Vec2(858, 465));
    EXPECT_FALSE(l->ringing());
}

TEST_F(LabTest, EachMechanismShowsItsFrame)
{
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        open_lab(index);
        std::size_t i = static_cast<std::size_t>(index);
        EXPECT_EQ(lab()->stage(), index);
        EXPECT_EQ(host->page, "mechanism");
        struct Text {
            std::string value;
            Vec2 at;
            float width, size;
            Color color;
        };
        // Position, width, font size and colour are compared. The height is left out because it
        // follows from the wrapped text.
        const Text texts[] = {
            {std::string(PuzzleLab::PLACES[i]), {36, 21}, 950, 20, PuzzleLab::CYAN},
            {std::string(PuzzleLab::TITLES[i]), {36, 81}, 680, 34, PuzzleLab::INK},
            {"眼下", {772, 88}, 500, 15, PuzzleLab::CYAN},
            {std::string(PuzzleLab::GOALS[i]), {772, 112}, 432, 19, PuzzleLab::GOLD},
        };
        for (const Text& t : texts) {
            Label* l = label(t.value);
            ASSERT_NE(l, nullptr) << t.value;
            EXPECT_EQ(l->position(), t.at) << t.value;
            EXPECT_EQ(l->size().x, t.width) << t.value;
            EXPECT_EQ(l->font_size(), t.size) << t.value;
            EXPECT_EQ(l->color(), t.color) << t.value;
        }
        Label* status = lab()->status.get();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->rect(), Rect2(772, 171, 432, 64));
        EXPECT_EQ(status->font_size(), 18);
        EXPECT_EQ(status->color(), PuzzleLab::INK);
        EXPECT_TRUE(status->has_meta("guide_anchor"));
        auto panes = all_of<FrostPane>(lab()->ui);
        ASSERT_EQ(panes.size(), 1u);
        EXPECT_EQ(panes[0]->rect(), Rect2(751, 81, 477, 157));
        EXPECT_FLOAT_EQ(panes[0]->strength, 0.35f);
        EXPECT_TRUE(panes[0]->has_meta("guide_anchor"));
        const std::pair<const char*, Rect2> buttons[] = {
            {"返回店内", {1080, 18, 168, 40}},
            {"重置机关", {32, 671, 162, 38}},
            {"想一想", {212, 671, 146, 38}},
            {"静音", {375, 671, 146, 38}},
        };
        for (auto [text, box] : buttons) {
            ActionButton* b = button(text);
            ASSERT_NE(b, nullptr) << text;
            EXPECT_EQ(b->rect(), box) << text;
        }
        // The button for leaving with the find and the pause shield appear only after a solution
        // or a pause, so neither may exist on entry.
        EXPECT_EQ(button("带回店内"), nullptr);
        EXPECT_EQ(shield(), nullptr);
        // Each mechanism is shown on a host of its own. The pass after the last leaves a started
        // host behind for the fixture's teardown.
        TearDown();
        start(1280, 720);
    }
}

// As a new player meets them: from the room's hotspot, with its texts and the window's tint;
// Escape pauses, "返回店内继续调查" goes back to the same room.
TEST_F(LabTest, EachMechanismOpensFromItsHotspotAndLeavesToItsRoom)
{
    struct Case {
        const char* room;
        const char* hotspot;
    };
    // The row number is the mechanism number. It also selects the entry in OPENS_AT, the lab's
    // texts and the window tint, so the rows must not be reordered.
    const Case cases[] = {
        {"counter", "柜台木板"}, {"archive", "旧地板"},     {"workbench", "圆片锁扣"},
        {"archive", "旧抽屉"},   {"archive", "后室声控门"}, {"archive", "后室升降机"},
    };
    auto* backdrop = dynamic_cast<AdaptiveFrame*>(host->find_child("AdaptiveFrame", false));
    ASSERT_NE(backdrop, nullptr);
    for (int index = 0; index < 6; ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.hotspot);
        std::string path = host->state->save_path;
        *host->state = reach(OPENS_AT[index]);
        host->state->save_path = path;
        host->location = c.room;
        host->close_page();
        step();
        // Stays null when the room lacks the hotspot, and press then reports the failure instead
        // of following a null pointer.
        ObjectHit* spot = nullptr;
        for (ObjectHit* hit : all_of<ObjectHit>(host->spots))
            if (hit->caption == c.hotspot)
                spot = hit;
        // The host's own hotspot opens the lab here. open_lab skips this path by calling
        // open_puzzle directly.
        press(spot);
        step(30); // the page transition
        ASSERT_NE(lab(), nullptr);
        EXPECT_EQ(host->page, "mechanism");
        EXPECT_EQ(lab()->stage(), index);
        std::size_t i = static_cast<std::size_t>(index);
        EXPECT_NE(label(std::string(PuzzleLab::PLACES[i])), nullptr);
        EXPECT_NE(label(std::string(PuzzleLab::TITLES[i])), nullptr);
        EXPECT_NE(label(std::string(PuzzleLab::GOALS[i])), nullptr);
        EXPECT_EQ(backdrop->tint(), Backdrop::STAGE_COLORS[i]);
        // The room beneath is hidden while the lab covers it, and back in the leaving frame.
        EXPECT_FALSE(host->scene_layer->is_visible());
        press_key(Key::Escape);
        EXPECT_TRUE(lab()->confirm_exit);
        press(button("返回店内继续调查"));
        EXPECT_TRUE(host->scene_layer->is_visible());
        step(30);
        EXPECT_EQ(host->page, "room");
        EXPECT_EQ(host->location, c.room);
        EXPECT_EQ(lab(), nullptr);
        // Opening and leaving must not count as a solution, so the flag for this mechanism stays
        // unset.
        EXPECT_FALSE(host->state->has("puzzle_" + std::to_string(index))) << "nothing was solved";
    }
}

TEST_F(LabTest, ALabFreedWithoutLeavingShowsTheRoomBeneathAgain)
{
    open_lab(2);
    ASSERT_FALSE(host->scene_layer->is_visible());
    // Removes the lab without its exit signal, so showing the room again cannot depend on that
    // signal being sent. The removal happens at the end of the frame, hence the step before the
    // checks.
    lab()->queue_free();
    step();
    EXPECT_EQ(lab(), nullptr);
    EXPECT_TRUE(host->scene_layer->is_visible());
}

// The art of the mechanisms drawn whole above the goal pane (not split around it) never comes
// near the pane's blur or under the headings, in any state a table of cases reaches; were it
// to, the frame would differ from one drawn straight over the backdrop.
TEST_F(LabTest, ArtDrawnAboveTheGoalPaneStaysClearOfItAndOfTheHeadings)
{
    // Each state is reached by writing the fields directly, without playing up to it, so positions
    // at the far end of a mechanism's range can be drawn at once.
    struct Case {
        int index;
        const char* state;
        std::function<void(PuzzleLab&)> set;
    };
    const Case cases[] = {
        {0, "entry", [](PuzzleLab&) {}},
        {0, "opened and echoing",
         [](PuzzleLab& l) {
             l.m.recorder = l.m.hollow_heard = true;
             l.echo_panel = 2;
             // Dates the echo to the present clock, so it counts as just begun.
             l.echo_at = l.clock;
         }},
        {1, "entry", [](PuzzleLab&) {}},
        {1, "far corner",
         [](PuzzleLab& l) {
             l.m.tile = {4, 0};
             l.complete_here = true;
         }},
        {2, "entry", [](PuzzleLab&) {}},
        {2, "rings turned",
         [](PuzzleLab& l) {
             l.m.rotations = {3, 6, 1};
         }},
        {5, "entry", [](PuzzleLab&) {}},
        {5, "upstairs with the core",
         [](PuzzleLab& l) {
             // Puts the lift at its upper stop with the core taken, so the art is checked where it
             // stands after the whole route.
             l.m.zone = PuzzleState::UPSTAIRS;
             l.m.slots = {"C", "B"};
             l.m.latched = l.m.core = true;
             l.complete_here = true;
         }},
    };
    // The pane enlarged by the clearance, so art that stops just short of the pane still fails
    // when it comes close enough for the blur to pick it up.
    const Rect2 near_pane = PuzzleLab::GOAL_PANE.grown(PuzzleLab::PANE_CLEARANCE);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.state);
        open_lab(c.index);
        PuzzleLab& l = *lab();
        // The table holds only mechanisms that report their art as clear of the pane. Mechanisms 3
        // and 4 are absent from it. A row whose art is split around the pane would stop here.
        ASSERT_FALSE(l.art_reaches_pane());
        c.set(l);
        // The fields set above are targets that the drawing eases towards. 120 calls of 0.05 add
        // up to 6, enough time for the art to settle in the state being tested.
        for (int i = 0; i < 120; ++i)
            l.ease(0.05);
        // Drawing into a canvas of its own collects the mechanism's triangles alone, without the
        // frame's texts and panes.
        Canvas canvas;
        l.draw_mechanism(canvas);
        const DrawList& list = canvas.draw_list();
        ASSERT_FALSE(list.indices.empty());
        // Every three indices form one triangle. The bound i + 2 keeps the last read inside the
        // list.
        for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
            // Started beyond any real coordinate, so the first vertex replaces all four values.
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (std::size_t k = 0; k < 3; ++k) {
                const Vertex& v = list.vertices[list.indices[i + k]];
                left = std::min(left, v.x), right = std::max(right, v.x);
                top = std::min(top, v.y), bottom = std::max(bottom, v.y);
            }
            // Compares the triangle's bounding box, which is at least as large as the triangle. A
            // slanted triangle can therefore be rejected when only its box reaches the area, but
            // none that enters it is missed. Sharing an edge does not count as touching.
            bool touches_pane = right > near_pane.left() && left < near_pane.right() && bottom > near_pane.top() &&
                                top < near_pane.bottom();
            ASSERT_FALSE(touches_pane) << "triangle " << i / 3 << " at " << left << "," << top << " " << right << ","
                                       << bottom;
            ASSERT_GE(top, PuzzleLab::ART_CLEAR_TOP) << "triangle " << i / 3 << " at " << left << "," << top;
        }
    }
}

TEST_F(LabTest, AnIndexOutsideTheSixTakesTheClampedStagesTexts)
{
    // Pairs of the index passed in and the stage expected from it: 7 and 1000 become 5, and -1
    // becomes 0. The texts are looked up with the clamped number, so the arrays are never read out
    // of range.
    for (auto [index, stage] : {std::pair{7, 5}, std::pair{-1, 0}, std::pair{1000, 5}}) {
        SCOPED_TRACE(index);
        // Set up directly on the host's root, because these indices name no mechanism a room could
        // open.
        auto* l = host->root->add<PuzzleLab>();
        l->setup_story(*host, index);
        EXPECT_EQ(l->stage(), stage);
        std::size_t s = static_cast<std::size_t>(stage);
        EXPECT_NE(find_in<Label>(l->ui, std::string(PuzzleLab::PLACES[s])), nullptr);
        EXPECT_NE(find_in<Label>(l->ui, std::string(PuzzleLab::TITLES[s])), nullptr);
        EXPECT_NE(find_in<Label>(l->ui, std::string(PuzzleLab::GOALS[s])), nullptr);
        l->queue_free();
        step();
    }
}

TEST_F(LabTest, GoalsAndHintsWrapInsideTheGoalPane)
{
    open_lab(0);
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        // enter switches the mechanism inside the same lab, so this loop needs no new host for
        // each pass.
        lab()->enter(index);
        Label* goal = label(std::string(PuzzleLab::GOALS[static_cast<std::size_t>(index)]));
        ASSERT_NE(goal, nullptr);
        EXPECT_LE(goal->text_width(), 432.0f);
        // The goal starts at y 112 and the status line at 171, which leaves 59 for the goal's
        // wrapped lines.
        EXPECT_LE(goal->position().y + goal->text_height(), 171.0f) << "the goal stays above the status line";
        // Goes through all four hint levels, because each line must fit the same status box.
        for (int level = 0; level < 4; ++level) {
            lab()->report(lab()->hint_line(level));
            Label* status = lab()->status.get();
            ASSERT_NE(status, nullptr);
            SCOPED_TRACE(status->text());
            EXPECT_LE(status->text_width(), 432.0f);
            EXPECT_LE(status->text_height(), 64.0f) << "never clipped by its box";
            // The box keeps its height whatever the text, so a long line would spill out of it
            // instead of enlarging it. That is why the text's own height is compared above.
            EXPECT_EQ(status->size().y, 64.0f);
        }
    }
    for (std::string_view line : {PuzzleLab::FOUND_GOAL, PuzzleLab::CORE_GOAL, PuzzleLab::SUSPENDED}) {
        lab()->report(std::string(line));
        EXPECT_LE(lab()->status.get()->text_height(), 64.0f) << line;
    }
}

// The laid-out box of each text on the lab's layer: the status line keeps its whole box, the
// others take the size of their set lines.
std::vector<std::pair<std::string, Rect2>> text_boxes(PuzzleLab& lab)
{
    std::vector<std::pair<std::string, Rect2>> out;
    // The status line is listed even while empty, since its space is reserved for the next report.
    // Other labels without text take no room and are skipped.
    for (Label* l : all_of<Label>(lab.ui)) {
        if (l == lab.status.get())
            out.emplace_back("(status)", l->rect());
        else if (!l->text().empty())
            out.emplace_back(l->text(), Rect2(l->position(), Vec2(l->text_width(), l->text_height())));
    }
    return out;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: one ending at y
// 171 and one starting there pass.
bool overlap(const Rect2& a, const Rect2& b)
{
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

// Edges may coincide here, so a box that exactly fills the outer one counts as inside.
bool inside(const Rect2& inner, const Rect2& outer)
{
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y;
}

TEST_F(LabTest, NoTextOverlapsAnotherOrCrossesTheGoalPanesEdge)
{
    open_lab(0);
    // Looks up the pane and the boxes anew on each call, because entering a mechanism or building
    // replaces the controls.
    auto check = [&](const std::string& what) {
        SCOPED_TRACE(what);
        auto panes = all_of<FrostPane>(lab()->ui);
        ASSERT_EQ(panes.size(), 1u);
        Rect2 pane = panes[0]->rect();
        auto boxes = text_boxes(*lab());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const auto& [text, box] = boxes[i];
            // A text may lie wholly within the pane or wholly outside it. What fails is a box that
            // is partly in both.
            EXPECT_TRUE(inside(box, pane) || !overlap(box, pane)) << text << " crosses the goal pane's edge";
            // Starting at i + 1 compares each pair once and never a box with itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(box, boxes[j].second)) << text << " overlaps " << boxes[j].first;
        }
    };
    for (int index = 0; index < 5; ++index) {
        lab()->enter(index);
        check("mechanism " + std::to_string(index));
    }
    lab()->enter(2);
    lab()->m.rotations = PuzzleState::DISC_TARGET;
    // Writing the rotations changes the model alone. The build brings the layer up to date, so
    // that the texts shown for aligned discs are the ones measured.
    lab()->build();
    ASSERT_TRUE(lab()->m.discs_aligned());
    check("the discs aligned");
}

TEST_F(LabTest, ACampaignSavedMutedOpensTheLabMuted)
{
    open_lab(2, true);
    EXPECT_TRUE(lab()->m.muted);
    EXPECT_TRUE(host->audio->muted);
    // The saved flag has to arrive in three places: the lab's model, the sound system and the
    // device's bus. The first two could be set while sound still came out.
    EXPECT_TRUE(host->audio->device()->bus().is_muted());
    EXPECT_NE(button("开启声音"), nullptr);
    EXPECT_EQ(button("静音"), nullptr);
}

// ---- the hint ladder and mute ------------------------------------------------------------------------

TEST_F(LabTest, TheHintButtonCyclesThroughTheThreeLevelsAndCloses)
{
    open_lab(1);
    struct Step {
        const char* caption_before;
        std::string status_after;
    };
    // Each row is one press: the caption the button must have before it and the status line it
    // must leave. The fifth row repeats the first, which shows the ladder starting over after it
    // closes, and so the level ends at 1.
    const Step steps[] = {
        {"想一想", std::string(PuzzleLab::BROAD[1])}, {"再提示", std::string(PuzzleLab::RELATION[1])},
        {"再提示", std::string(PuzzleLab::HINTS[1])}, {"收起提示", std::string(PuzzleLab::HINTS_CLOSED)},
        {"想一想", std::string(PuzzleLab::BROAD[1])},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption_before);
        ActionButton* b = button(s.caption_before);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rect(), Rect2(212, 671, 146, 38));
        // The press changes the caption and the button is rebuilt, so every row finds it again by
        // its new text.
        press(b);
        EXPECT_EQ(lab()->message, s.status_after);
        EXPECT_EQ(lab()->status.get()->text(), s.status_after);
    }
    EXPECT_EQ(lab()->hint_level, 1);
}

TEST_F(LabTest, TheLastHintOfTheSlotsIsTwoLines)
{
    open_lab(5);
    // Starts one step before the last hint, so a single next_hint reaches it.
    lab()->hint_level = 2;
    lab()->next_hint();
    EXPECT_EQ(lab()->message, "先留 A、B，进门固定门闩\n上楼用 C 替换 A，留下 B、C");
    EXPECT_EQ(lab()->status.get()->line_count(), 2);
}

TEST_F(LabTest, TheHintLevelSurvivesASolveAndOnlyAResetClearsIt)
{
    open_lab(0);
    press(button("想一想"));
    press(button("再提示"));
    // A win rebuilds the layer. The level is kept apart from that build, so the button comes back
    // with the caption for level 2.
    lab()->win("好了");
    step();
    EXPECT_EQ(lab()->hint_level, 2);
    EXPECT_NE(button("再提示"), nullptr);
    press(button("重置机关"));
    EXPECT_EQ(lab()->hint_level, 0);
    EXPECT_NE(button("想一想"), nullptr);
}

TEST_F(LabTest, MuteSilencesTheMasterBusAndIsSavedAtOnce)
{
    open_lab(3);
    press(button("静音"));
    EXPECT_TRUE(lab()->m.muted);
    EXPECT_TRUE(host->audio->device()->bus().is_muted());
    // Read from the file straight after the press, with no reset, exit or other saving step in
    // between.
    EXPECT_TRUE(saved().muted);
    EXPECT_NE(button("开启声音"), nullptr);
    press(button("开启声音"));
    EXPECT_FALSE(lab()->m.muted);
    EXPECT_FALSE(host->audio->device()->bus().is_muted());
    EXPECT_FALSE(saved().muted);
    EXPECT_NE(button("静音"), nullptr);
}

// ---- saving ------------------------------------------------------------------------------------

TEST_F(LabTest, TheCampaignIsSavedOnEveryResetCompletionSuspensionAndExit)
{
    struct Case {
        const char* name;
        std::function<void(PuzzleLab&)> act;
    };
    // Each row ends in a save by a different way. The check after it is the same for all, so a new
    // saving action only needs a row here.
    const Case cases[] = {
        {"reset", [](PuzzleLab& l) { l.enter(l.m.stage); }},
        {"completion", [](PuzzleLab& l) { l.win("好了"); }},
        {"suspension", [](PuzzleLab& l) { l.suspend(); }},
        {"exit", [](PuzzleLab& l) { l.exit_lab(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_lab(0);
        // A mute the file has not heard of yet: only a save carries it there.
        lab()->m.muted = true;
        // Confirms that the file still holds the old value. Without this the check after the
        // action could pass on a mute saved earlier.
        EXPECT_FALSE(saved().muted);
        c.act(*lab());
        EXPECT_TRUE(saved().muted);
        // Lets work scheduled by the action run while the lab and host still exist.
        step();
        TearDown();
        start(1280, 720);
    }
}

// ---- completion and reset ------------------------------------------------------------------------

TEST_F(LabTest, ASolutionIsReportedOnceAndAgainAfterAReset)
{
    open_lab(0);
    std::vector<int> reported;
    // Collects the index from each signal, so the test sees both how often a solution is reported
    // and for which mechanism.
    lab()->completed.connect(*lab(), [&](int index) { reported.push_back(index); });
    // finish marks the mechanism solved in the model. win then shows the line, plays the sound and
    // sends the signal, so both calls are needed to stand in for a played solution.
    lab()->m.finish(); // as the winning rule does
    lab()->win("暗格里藏着一台录音机，磁带竟然还能转");
    // The second call must change nothing: the message below is still the first one, and only one
    // index was reported.
    lab()->win("又一次");
    // The layer is rebuilt in the frame's idle step, so the new goal and button can be looked up
    // only after it.
    step();
    EXPECT_EQ(reported, std::vector<int>{0});
    EXPECT_EQ(lab()->message, "暗格里藏着一台录音机，磁带竟然还能转");
    EXPECT_EQ(host->audio->fx().stream().path().stem(), "lab_success");
    EXPECT_EQ(host->audio->fx().volume_db(), -12.0);
    EXPECT_NE(label(std::string(PuzzleLab::FOUND_GOAL)), nullptr);
    ActionButton* take = button("带回店内");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->rect(), Rect2(1000, 666, 220, 44));
    EXPECT_TRUE(all_of<FoundObject>(lab()->ui).empty()) << "mechanism 0 finds no picture";

    press(button("重置机关"));
    EXPECT_FALSE(lab()->complete_here);
    EXPECT_TRUE(lab()->message.empty());
    EXPECT_EQ(button("带回店内"), nullptr);
    EXPECT_NE(label(std::string(PuzzleLab::GOALS[0])), nullptr);
    EXPECT_TRUE(lab()->m.solved[0]) << "the model keeps what was solved";
    // Reported again although solved[0] is still true. What holds back a repeat is complete_here,
    // which the reset cleared, and not the record of what was solved.
    lab()->win("第二次");
    EXPECT_EQ(reported, (std::vector<int>{0, 0}));
}

TEST_F(LabTest, ThePhotoAndTheCoreShowTheFoundObject)
{
    // The two mechanisms whose find has a picture. Mechanism 0 is checked for the opposite in the
    // test above.
    for (int index : {3, 5}) {
        SCOPED_TRACE(index);
        open_lab(index);
        lab()->win("好了");
        step();
        auto found = all_of<FoundObject>(lab()->ui);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->rect(), Rect2(838, 291, 348, 183));
        EXPECT_EQ(found[0]->kind, index == 3 ? "photo" : "core");
        EXPECT_NE(button("带回店内"), nullptr);
        TearDown();
        start(1280, 720);
    }
}

TEST_F(LabTest, TheCoreTakenChangesTheGoalOfTheSlots)
{
    open_lab(5);
    lab()->m.core = true;
    // The goal text is chosen while building, so a changed core flag does not show until the next
    // build.
    lab()->build();
    EXPECT_NE(label(std::string(PuzzleLab::CORE_GOAL)), nullptr);
}

TEST_F(LabTest, AResetStopsWhatRunsAndStartsTheMechanismAfresh)
{
    open_lab(5);
    PuzzleLab* l = lab();
    // Fills state from several places, including fields of other mechanisms, so a reset that
    // clears only part of it is noticed.
    l->m.slots = {"A", "B"};
    l->m.zone = 1;
    l->sound_assist = true;
    l->heard = {"木板"};
    l->listen_at = 2.0;
    l->report("走了几步");
    l->build();
    // A precondition: the silence expected after the reset means something only if the track was
    // playing before it.
    ASSERT_TRUE(l->tracks[0]->is_playing());
    press(button("重置机关"));
    EXPECT_EQ(l->m.slots, (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(l->m.zone, 0);
    EXPECT_FALSE(l->sound_assist);
    EXPECT_TRUE(l->heard.empty());
    EXPECT_EQ(l->listen_at, -1.0);
    EXPECT_TRUE(l->message.empty());
    EXPECT_FALSE(l->tracks[0]->is_playing());
    EXPECT_EQ(l->tracks[0]->source(), "");
}

// ---- the pause overlay ---------------------------------------------------------------------------

TEST_F(LabTest, TheBackRequestOpensAndClosesThePauseAndLeavesOnceSolved)
{
    open_lab(1);
    press_key(Key::Escape);
    ASSERT_TRUE(lab()->confirm_exit);
    ColorRect* s = shield();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->color, Color(0, 0, 0, 0.9f));
    EXPECT_EQ(s->mouse_filter(), MouseFilter::Stop);
    // The shield is as large as the visible content and not the 1280 by 720 frame, so no strip at
    // the side of a wide window stays open to presses.
    EXPECT_EQ(s->rect(), host->content_bounds);
    // A later child lies above an earlier one, both when drawing and when presses are routed, so
    // the shield must come after the frame's buttons.
    EXPECT_GT(s->index_in_parent(), button("静音")->index_in_parent()) << "on top of the frame";
    for (const char* text : {"暂停", "带走的东西都保存了\n还没解开的机关，回来时要重新试"})
        EXPECT_NE(label(text), nullptr) << text;
    EXPECT_EQ(label("暂停")->position(), Vec2(220, 212));
    EXPECT_EQ(label("暂停")->font_size(), 40);
    EXPECT_EQ(button("继续解谜")->rect(), Rect2(220, 418, 280, 62));
    EXPECT_EQ(button("返回店内继续调查")->rect(), Rect2(552, 418, 350, 62));

    // The same request now closes the overlay. It is a toggle as long as the mechanism is
    // unsolved.
    press_key(Key::Escape);
    EXPECT_FALSE(lab()->confirm_exit);
    EXPECT_EQ(shield(), nullptr);

    press(button("返回店内"));
    EXPECT_TRUE(lab()->confirm_exit) << "the header's button is the back step too";
    press(button("继续解谜"));
    EXPECT_FALSE(lab()->confirm_exit);

    // With the mechanism solved there is no attempt left to lose, so the next Escape leaves at
    // once without the overlay.
    lab()->win("好了");
    step();
    press_key(Key::Escape);
    EXPECT_EQ(host->page, "room");
    EXPECT_EQ(lab(), nullptr);
}

TEST_F(LabTest, TheShieldBlocksEveryControlBelowIt)
{
    open_lab(0);
    ActionButton* hint = button("想一想");
    ASSERT_NE(hint, nullptr);
    // Taken before the pause, so the taps land where the button was pressed normally, with the
    // shield now above that point.
    Vec2 at = hint->to_viewport(hint->size() * 0.5f);
    press_key(Key::Escape);
    tap(at);
    tap(at, true);
    EXPECT_EQ(lab()->hint_level, 0);
    EXPECT_TRUE(lab()->confirm_exit);
    // Nor can the keyboard reach them.
    for (ActionButton* b : all_of<ActionButton>(lab()->ui)) {
        // Comparing the two truth values checks both directions: the overlay's buttons can be
        // focused, and every other button on the layer cannot.
        bool overlay = b->text() == "继续解谜" || b->text() == "返回店内继续调查";
        EXPECT_EQ(b->focus_mode() != FocusMode::None, overlay) << b->text();
    }
    // Focus moves to the overlay, so Enter continues the puzzle and does not act on a control
    // under the shield.
    EXPECT_EQ(tree->focus_owner(), button("继续解谜"));
}

TEST_F(LabTest, PausingTheRepeatingBellSilencesItAndContinuingRestartsIt)
{
    open_lab(4);
    PuzzleLab* l = lab();
    l->m.sample = true;
    l->m.loop_on = true;
    // Setting the fields starts no sound, so the bell is started by hand to match a repetition
    // that is switched on.
    host->audio->play_record("lab_bell", 1.0, true);
    press_key(Key::Escape);
    EXPECT_FALSE(record().is_playing());
    press(button("继续解谜"));
    EXPECT_TRUE(record().is_playing());
    EXPECT_EQ(record_name(), "lab_bell");
    // The restarted bell must repeat again. Started without the loop flag it would ring once and
    // fall silent while loop_on still said otherwise.
    EXPECT_TRUE(record().is_looping());
    // The back request closing the overlay restarts it the same way.
    press_key(Key::Escape);
    EXPECT_FALSE(record().is_playing());
    press_key(Key::Escape);
    EXPECT_TRUE(record().is_playing());
}

TEST_F(LabTest, PausingEndsAHoldAndCancelsACapture)
{
    open_lab(4);
    PuzzleLab* l = lab();
    // A bell being held while a capture runs, stopped part way at 1.4. A pause has to drop all
    // three fields, since the release of the button would arrive under the shield.
    l->m.ringing = true;
    l->m.armed = true;
    l->m.capture_time = 1.4;
    host->audio->play_record("lab_bell", 1.0, true);
    press_key(Key::Escape);
    EXPECT_FALSE(l->m.ringing);
    EXPECT_FALSE(l->m.armed);
    EXPECT_EQ(l->m.capture_time, 0.0);
    EXPECT_FALSE(record().is_playing());
    press(button("继续解谜"));
    // The counterpart of the test above: loop_on is false here, so continuing has no bell to
    // restart.
    EXPECT_FALSE(record().is_playing()) << "no repetition was on";
}

TEST_F(LabTest, PausingTheSlotsSilencesBothAndContinuingRestartsExactlyTheEnabledOnes)
{
    struct Case {
        std::array<std::string, 2> slots;
        std::array<bool, 2> enabled;
    };
    // The rows cover both reasons for silence. In the third, slot 0 holds C but is switched off;
    // in the fourth, slot 0 is switched on but empty.
    const Case cases[] = {
        {{"A", "B"}, {true, true}},
        {{"A", "B"}, {true, false}},
        {{"C", "B"}, {false, true}},
        {{"", "C"}, {true, true}},
    };
    open_lab(5);
    PuzzleLab* l = lab();
    // All rows use the same lab, so each build must also stop or replace what the row before it
    // left playing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots[0] + c.slots[1]);
        l->m.slots = c.slots;
        l->m.enabled = c.enabled;
        l->build();
        auto expect_playing = [&] {
            for (std::size_t i = 0; i < 2; ++i) {
                // A slot that is switched off counts as empty. An empty name means that the track
                // is stopped and has no source, and any other name must be playing in a loop.
                std::string wanted = c.enabled[i] ? c.slots[i] : "";
                EXPECT_EQ(l->tracks[i]->source(), wanted) << i;
                EXPECT_EQ(l->tracks[i]->is_playing(), !wanted.empty()) << i;
                if (!wanted.empty()) {
                    EXPECT_EQ(l->tracks[i]->player().stream().path().stem(), SlotTrack::source_sound(wanted));
                    EXPECT_TRUE(l->tracks[i]->player().is_looping());
                    EXPECT_EQ(l->tracks[i]->player().volume_db(), -20.0);
                }
            }
        };
        expect_playing();
        press_key(Key::Escape);
        // A pause clears the source as well as stopping the track. The build after the pause then
        // sees a difference and starts the track again.
        for (SlotTrack* t : l->tracks) {
            EXPECT_FALSE(t->is_playing());
            EXPECT_EQ(t->source(), "");
        }
        press(button("继续解谜"));
        // The same check as before the pause, so continuing may neither lose an enabled slot nor
        // start one that was off.
        expect_playing();
    }
}

TEST_F(LabTest, ATrackAlreadyPlayingItsSourceIsLeftAlone)
{
    open_lab(5);
    PuzzleLab* l = lab();
    l->m.slots = {"B", ""};
    l->build();
    run_for(1.0);
    double position = l->tracks[0]->player().position();
    // Slightly under the 1.0 second that was run, to leave room for the frame in which the track
    // started.
    EXPECT_GT(position, 0.9);
    l->build();
    // No frame runs between the two readings, so the position can differ only if the build
    // restarted the track. Exact equality is therefore the right comparison.
    EXPECT_EQ(l->tracks[0]->player().position(), position) << "not restarted by a build";
    l->m.slots = {"C", ""};
    l->build();
    EXPECT_EQ(l->tracks[0]->source(), "C");
    // A changed source starts its own file from the beginning and does not take over the old
    // position.
    EXPECT_LT(l->tracks[0]->player().position(), 0.1);
    // It repeats over the whole file.
    double length = l->tracks[0]->player().length();
    // Makes sure the file is there and long enough for the wait below to mean a second pass
    // through it.
    ASSERT_GT(length, 1.0);
    run_for(length + 0.5);
    EXPECT_TRUE(l->tracks[0]->is_playing());
}

TEST_F(LabTest, SlotTracksPlayOnlyInTheSlotsMechanism)
{
    open_lab(4);
    // Filled slots alone must not start a track. The tracks follow the slots only while mechanism
    // 5 is the one on screen.
    lab()->m.slots = {"A", "B"};
    lab()->build();
    for (SlotTrack* t : lab()->tracks)
        EXPECT_FALSE(t->is_playing());
}

TEST_F(LabTest, ASuspensionPausesSavesAndSaysSo)
{
    open_lab(5);
    PuzzleLab* l = lab();
    l->m.slots = {"A", ""};
    l->build();
    // Written to the model only, so finding it in the file later shows that the suspension saved.
    l->m.muted = true;
    // The event is queued like input and takes effect in the following step.
    app->push_system(SystemEvent::Pause);
    step();
    EXPECT_TRUE(l->confirm_exit);
    EXPECT_NE(shield(), nullptr);
    EXPECT_EQ(l->message, PuzzleLab::SUSPENDED);
    EXPECT_EQ(l->status.get()->text(), PuzzleLab::SUSPENDED);
    EXPECT_FALSE(l->tracks[0]->is_playing());
    EXPECT_TRUE(saved().muted);
    press(button("继续解谜"));
    EXPECT_TRUE(l->tracks[0]->is_playing());
    // Continuing removes the overlay but is not a report of its own, so the message is left as it
    // was.
    EXPECT_EQ(l->message, PuzzleLab::SUSPENDED) << "the line stays until the next report";
}

TEST_F(LabTest, ACloseRequestSuspendsTheLab)
{
    open_lab(2);
    app->push_system(SystemEvent::CloseRequest);
    step();
    ASSERT_NE(lab(), nullptr) << "the close goes on, quitting at the end of the frame";
    EXPECT_TRUE(lab()->confirm_exit);
    EXPECT_EQ(lab()->message, PuzzleLab::SUSPENDED);
}

// ---- leaving ---------------------------------------------------------------------------------------

TEST_F(LabTest, EveryWayOutLeavesOnceAndTheLabIsFreedAtTheEndOfTheFrame)
{
    struct Case {
        const char* caption;
        bool solved;
        bool paused;
    };
    // One row leaves an unsolved mechanism through the overlay. The other two leave a solved one,
    // where the header's button goes straight out.
    const Case cases[] = {
        {"返回店内继续调查", false, true},
        {"带回店内", true, false},
        {"返回店内", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        open_lab(3);
        int exits = 0;
        // Counts the signal itself, since the page would look the same to the checks below if the
        // lab asked to leave twice.
        lab()->exit_requested.connect(*lab(), [&] { ++exits; });
        if (c.solved) {
            lab()->win("抽屉松开了，里面有一张旧照片");
            step();
        }
        if (c.paused)
            press_key(Key::Escape);
        // Started after the pause, which could otherwise have silenced it already, so the silence
        // checked at the end comes from leaving.
        host->audio->play_record("lab_bell", 1.0, true);
        // The copy turns false when the control is destroyed. Checking it next to the host's own
        // handle tells a freed lab from one the host has merely let go of.
        Handle<Control> kept = host->puzzle_lab;
        press(button(c.caption));
        EXPECT_EQ(exits, 1);
        EXPECT_EQ(host->page, "room");
        EXPECT_FALSE(host->puzzle_lab);
        EXPECT_FALSE(kept) << "freed at the end of the frame it left in";
        EXPECT_FALSE(record().is_playing()) << "nothing of the lab keeps sounding";
        TearDown();
        start(1280, 720);
    }
}

TEST_F(LabTest, ALeavingLabBuildsAndSavesNothingMore)
{
    // A lab of its own, which no host frees: what it does after asking to leave shows.
    auto* l = host->root->add<PuzzleLab>();
    l->setup_story(*host, 5);
    int exits = 0;
    l->exit_requested.connect(*l, [&] { ++exits; });
    l->m.slots = {"A", "B"};
    // Leaves a build waiting for the idle step, so that the exit has something pending to hold
    // back.
    l->rebuild();
    l->exit_lab();
    // The second request must not send the signal again, as the count of 1 below shows.
    l->exit_lab();
    EXPECT_EQ(exits, 1);
    // Serves as a mark: a build replaces the layer's children, so finding the same first child
    // after the step means that none ran.
    Control* first = l->ui->child(0);
    step();
    EXPECT_EQ(l->ui->child(0), first) << "the pending rebuild did not run";
    for (SlotTrack* t : l->tracks)
        EXPECT_FALSE(t->is_playing());
    // Once the lab has asked to leave, the back request, the suspension and the entry of another
    // mechanism all do nothing. The stage stays 5 and no overlay opens.
    l->handle_back();
    l->suspend();
    l->enter(2);
    EXPECT_EQ(l->stage(), 5);
    EXPECT_FALSE(l->confirm_exit);
    l->queue_free();
    step();
}

TEST_F(LabTest, ARebuildScheduledBeforeTheLabIsFreedNeverRuns)
{
    auto* l = host->root->add<PuzzleLab>();
    l->setup_story(*host, 0);
    l->rebuild();
    // Freed at once, before the frame's idle step.
    std::unique_ptr<Control> gone = host->root->remove_child(l);
    // Destroys the lab on the spot, unlike queue_free, which waits for the end of the frame. The
    // scheduled build is still outstanding at this moment.
    gone.reset();
    // Gives the scheduled call its chance to run. If it still reached the destroyed lab, it would
    // fail here.
    step(2);
    SUCCEED();
}

TEST_F(LabTest, HandlersMayRebuildTheScreenThatHoldsTheirOwnButton)
{
    open_lab(4);
    // The order matters: pressing mute changes that button's caption, so the fourth entry exists
    // only after the third was pressed.
    for (const char* caption : {"想一想", "重置机关", "静音", "开启声音"}) {
        SCOPED_TRACE(caption);
        // A handle notices the destruction of its control, where a plain pointer would be left
        // dangling after the press.
        Handle<Control> old = button(caption)->handle<Control>();
        press(button(caption));
        EXPECT_FALSE(old) << "the build replaced it and it was freed at the end of the frame";
    }
    press_key(Key::Escape);
    // The overlay's button is replaced too: its own handler closes the overlay that holds it. The
    // old button has to last until its signal has finished.
    Handle<Control> resume = button("继续解谜")->handle<Control>();
    press(button("继续解谜"));
    EXPECT_FALSE(resume);
    // Several rebuilds in one frame make one build.
    Control* first = lab()->ui->child(0);
    lab()->rebuild();
    lab()->rebuild();
    step();
    EXPECT_NE(lab()->ui->child(0), first);
}

// ---- builders ---------------------------------------------------------------------------------------

TEST_F(LabTest, ZonesTakeTheirOutlinesPointerKindsAndCaptions)
{
    struct Case {
        int stage;
        const char* caption;
        Rect2 box;
        std::vector<Vec2> outline;
        const char* kind;
    };
    // The bell's outline is stored as offsets around its centre, so one shape serves every place
    // where a bell stands.
    auto bell = [](Vec2 c) {
        std::vector<Vec2> out;
        for (Vec2 o : PuzzleLab::BELL_OUTLINE)
            out.push_back(c + o);
        return out;
    };
    // In the rows with the box {0, 0, 10, 10} the outline comes from the caption and the stage,
    // and the box is ignored. The stage counts as well: the same caption lies around x 1030 in
    // stage 3 and around x 219 in stage 5. The last two rows have no outline of their own and take
    // the corners of their box, for example 799 + 182 = 981 and 252 + 62 = 314.
    const Case cases[] = {
        {3, "轻碰杯沿", {0, 0, 10, 10}, {{204, 302}, {309, 302}, {292, 448}, {222, 448}}, "inspect"},
        {0, "取走薄金属片", {0, 0, 10, 10}, {{999, 414}, {1167, 407}, {1168, 420}, {1000, 430}}, "take"},
        {3, "摇铃", {0, 0, 10, 10}, bell({1030, 375}), "inspect"},
        {4, "按住手摇铃", {0, 0, 10, 10}, bell({219, 365}), "record"},
        {5, "摇铃", {0, 0, 10, 10}, bell({219, 365}), "inspect"},
        {5, "取出机芯", {799, 252, 182, 62}, {{799, 252}, {981, 252}, {981, 314}, {799, 314}}, "take"},
        {0, "木板5", {469, 383, 202, 113}, {{469, 383}, {671, 383}, {671, 496}, {469, 496}}, "inspect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " in " + std::to_string(c.stage));
        open_lab(c.stage);
        int presses = 0;
        ObjectHit* hit = lab()->zone(c.caption, c.box, [&] { ++presses; });
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->parent(), lab()->ui);
        // The control's rectangle is the smallest one around the outline. For the cup's rim it
        // starts at (204, 302) and measures 105 by 146.
        Rect2 bounds = SceneGeometry::bounds(c.outline);
        EXPECT_EQ(hit->rect(), bounds);
        // Points are kept relative to the control's corner. The cup's second point (309, 302) is
        // stored as (105, 0), so the outline moves along with the control.
        ASSERT_EQ(hit->outline.size(), c.outline.size());
        for (std::size_t i = 0; i < c.outline.size(); ++i)
            EXPECT_EQ(hit->outline[i], c.outline[i] - bounds.position);
        EXPECT_EQ(hit->kind, c.kind);
        EXPECT_EQ(hit->caption, c.caption);
        EXPECT_EQ(hit->text(), c.caption);
        EXPECT_EQ(hit->tooltip_text(), c.caption);
        // What the drawn pointer reads over it.
        EXPECT_EQ(hit->meta_as<std::string>("cursor_kind"), std::string(c.kind));
        EXPECT_EQ(hit->meta_as<std::string>("cursor_caption"), std::string(c.caption));
        // Both presses go through the router at the point the zone itself names, so the count also
        // shows that this point lies within the outline.
        press(hit);
        EXPECT_EQ(presses, 1) << "by mouse";
        press(hit, true);
        EXPECT_EQ(presses, 2) << "by touch";
        TearDown();
        start(1280, 720);
    }
}

TEST_F(LabTest, ZonesActDirectlyAndButtonsThroughTheDoor)
{
    open_lab(0);
    int zone_presses = 0, button_presses = 0;
    ObjectHit* hit = lab()->zone("木板1", Rect2(250, 250, 202, 113), [&] { ++zone_presses; });
    ActionButton* b = lab()->btn("试一下", Rect2(600, 400, 120, 40), [&] { ++button_presses; });
    // While a page transition runs the door drops every action.
    host->carry->busy = true;
    // Emitting the signal skips the input path, so the difference in the counts comes from how
    // zone and btn connect their handlers and not from input being blocked.
    hit->pressed.emit();
    b->pressed.emit();
    host->carry->busy = false;
    EXPECT_EQ(zone_presses, 1);
    EXPECT_EQ(button_presses, 0);
    // With the transition over, the same button acts. The earlier press was dropped and not kept
    // for later, so the count is 1 and not 2.
    b->pressed.emit();
    EXPECT_EQ(button_presses, 1);
}

TEST_F(LabTest, TextUsesTheLabsDefaults)
{
    open_lab(0);
    Label* l = lab()->text("一行字", 40, 50);
    EXPECT_EQ(l->parent(), lab()->ui);
    EXPECT_EQ(l->position(), Vec2(40, 50));
    EXPECT_EQ(l->size().x, 500);
    EXPECT_EQ(l->font_size(), 20);
    EXPECT_EQ(l->color(), PuzzleLab::INK);
}

TEST_F(LabTest, SoundsPlayAtTheirGains)
{
    open_lab(0);
    // Sounds of touching and of success play at -12, the bell, water, cup and source sounds at -9.
    // The name given to play is the file's name without "lab_".
    const std::pair<const char*, double> cases[] = {
        {"wood", -12}, {"hollow", -12}, {"metal", -12}, {"glass", -12}, {"success", -12}, {"water", -9},
        {"bell", -9},  {"cup", -9},     {"half", -9},   {"full", -9},   {"source_a", -9},
    };
    for (auto [name, db] : cases) {
        SCOPED_TRACE(name);
        lab()->play(name);
        EXPECT_EQ(host->audio->fx().stream().path().stem(), std::string("lab_") + name);
        EXPECT_TRUE(host->audio->fx().is_playing()) << "the file is there";
        EXPECT_EQ(host->audio->fx().volume_db(), db);
    }
}

// ---- layout and input --------------------------------------------------------------------------------

TEST_F(LabTest, ThePinningFollowsTheWindowAndTheShieldCoversItAfterAResize)
{
    open_lab(2);
    press_key(Key::Escape);
    // Sizes wider, squarer and taller than the design, and last one of the same shape, so the
    // offsets are tested in both directions and back again.
    const Vec2 sizes[] = {{2560, 1080}, {1024, 768}, {1080, 1920}, {1920, 1080}};
    for (Vec2 size : sizes) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        // The lab and its overlay stay open while the window changes, so the layout has to be
        // adjusted in place.
        tree->set_viewport_size(size);
        step();
        EXPECT_EQ(shield()->rect(), host->content_bounds);
        // How far the visible content goes beyond the design. Half of it falls on each side, so a
        // control pinned to the right moves by +x/2, to the left by -x/2, to the top by -y/2 and
        // to the bottom by +y/2.
        Vec2 extra = host->content_bounds.size - Vec2(1280, 720);
        ActionButton* back = button("返回店内");
        // The halves are seldom whole numbers, so a small tolerance takes up the rounding.
        EXPECT_NEAR(back->position().x, 1080 + extra.x / 2, 1e-2);
        EXPECT_NEAR(back->position().y, 18 - extra.y / 2, 1e-2);
        Label* status = lab()->status.get();
        EXPECT_NEAR(status->position().x, 772 + extra.x / 2, 1e-2);
        EXPECT_NEAR(status->position().y, 171 - extra.y / 2, 1e-2);
        Label* place = label(std::string(PuzzleLab::PLACES[2]));
        EXPECT_NEAR(place->position().x, 36 - extra.x / 2, 1e-2);
        ActionButton* reset = button("重置机关");
        EXPECT_NEAR(reset->position().y, 671 + extra.y / 2, 1e-2);
        EXPECT_EQ(button("继续解谜")->position(), Vec2(220, 418)) << "the overlay stays centred";
    }
    // Opening the overlay on a wide window covers it at once.
    press_key(Key::Escape);
    // The overlay was closed above, so this resize reaches the lab without a shield. The one
    // opened next must take the current size and not the one it had before.
    tree->set_viewport_size(Vec2(2560, 1080));
    step();
    press_key(Key::Escape);
    EXPECT_EQ(shield()->rect(), host->content_bounds);
}

TEST_F(LabTest, TheKeyboardReachesTheButtonsAndKeepsItsPlaceThroughARebuild)
{
    open_lab(1);
    ActionButton* hint = button("想一想");
    // Focus is given directly, so that the Enter below presses this button without a pointer.
    hint->grab_focus();
    press_key(Key::Enter);
    EXPECT_EQ(lab()->hint_level, 1);
    step();
    ASSERT_NE(tree->focus_owner(), nullptr);
    // The focused button was destroyed by the rebuild. Focus has to pass to the new one in its
    // place, found here by its new caption, or the next Enter would go nowhere.
    EXPECT_EQ(tree->focus_owner(), button("再提示")) << "the rebuilt hint button keeps the focus";
    press_key(Key::Enter);
    EXPECT_EQ(lab()->hint_level, 2);
    press_key(Key::Tab);
    press_key(Key::Enter);
    // Whatever Tab reached and Enter pressed, the keyboard must still have a focused control to go
    // on from.
    EXPECT_NE(tree->focus_owner(), nullptr);
}

TEST_F(LabTest, ButtonsAnswerTouch)
{
    open_lab(0);
    press(button("想一想"), true);
    EXPECT_EQ(lab()->hint_level, 1);
    press(button("静音"), true);
    EXPECT_TRUE(lab()->m.muted);
}

TEST_F(LabTest, TheClockAdvancesEveryFrameEvenWhilePaused)
{
    open_lab(0);
    double before = lab()->clock;
    step(30);
    // Thirty frames of 1/60 second make half a second. The tolerance covers the rounding of thirty
    // additions.
    EXPECT_NEAR(lab()->clock - before, 0.5, 1e-9);
    press_key(Key::Escape);
    // Read again because the key press ran a frame of its own, which would otherwise be counted
    // with the thirty.
    before = lab()->clock;
    step(30);
    EXPECT_NEAR(lab()->clock - before, 0.5, 1e-9);
}

TEST_F(LabTest, PressesOnTheLabItselfAreTakenByTheLab)
{
    open_lab(2);
    // A point on the discs, away from any button. The layer "ui" covers it as well but ignores the
    // pointer, so the hit test has to return the lab itself for the discs to be turned.
    Vec2 at = lab()->to_viewport(Vec2(398, 364));
    EXPECT_EQ(tree->router().hit_test(tree->root(), at), lab());
}

} // namespace
} // namespace qm
