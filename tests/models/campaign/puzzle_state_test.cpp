// The six mechanisms' rules by table: entering and clamping, each mechanism solved the way its
// last hint tells, the edge cases of each rule, and refused input leaving the model as it was.
#include "models/campaign/puzzle_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace qm {
namespace {

using Tile = PuzzleState::Tile;
using Material = PuzzleState::Material;

// Drives the puzzle model through tables of cases, one group for each mechanism. A test usually
// starts from at(), sets the public fields its case needs, makes the call and checks the answer
// together with the state left behind. For refused calls it copies the model first and hands both
// to expect_same, so a side effect on a compared field shows up. Setting fields directly lets a
// case begin in the middle of a mechanism without playing up to it.
PuzzleState at(int stage)
{
    PuzzleState m;
    m.enter(stage);
    return m;
}

// Every member that a refused call must leave alone, compared field by field.
void expect_same(const PuzzleState& a, const PuzzleState& b)
{
    // These checks do not stop at the first difference, so one run lists all fields that changed.
    // A field added to the model is covered by the refusal tests once it is compared here too.
    EXPECT_EQ(a.stage, b.stage);
    EXPECT_EQ(a.solved, b.solved);
    EXPECT_EQ(a.muted, b.muted);
    EXPECT_EQ(a.tool, b.tool);
    EXPECT_EQ(a.tool_selected, b.tool_selected);
    EXPECT_EQ(a.hollow_heard, b.hollow_heard);
    EXPECT_EQ(a.recorder, b.recorder);
    EXPECT_EQ(a.tile, b.tile);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.visited, b.visited);
    EXPECT_EQ(a.rotations, b.rotations);
    EXPECT_EQ(a.symbols, b.symbols);
    EXPECT_EQ(a.sequence, b.sequence);
    EXPECT_EQ(a.drawer, b.drawer);
    EXPECT_EQ(a.ringing, b.ringing);
    EXPECT_EQ(a.armed, b.armed);
    EXPECT_EQ(a.capture_time, b.capture_time);
    EXPECT_EQ(a.sample, b.sample);
    EXPECT_EQ(a.loop_on, b.loop_on);
    EXPECT_EQ(a.machine_pos, b.machine_pos);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.slot, b.slot);
    EXPECT_EQ(a.zone, b.zone);
    EXPECT_EQ(a.latched, b.latched);
    EXPECT_EQ(a.core, b.core);
    EXPECT_EQ(a.feedback, b.feedback);
}

// ---- entering ------------------------------------------------------------------------------------

TEST(PuzzleState, DefaultsAreTheFreshMechanism)
{
    PuzzleState m;
    EXPECT_EQ(m.stage, 0);
    EXPECT_EQ(m.solved, (std::array<bool, 6>{}));
    EXPECT_FALSE(m.muted);
    EXPECT_EQ(m.tile, (Tile{0, 2}));
    EXPECT_TRUE(m.steps.empty());
    // The start tile counts as visited although no step has been taken, so visited is one longer
    // than steps.
    EXPECT_EQ(m.visited, (std::vector<Tile>{{0, 2}}));
    EXPECT_EQ(m.rotations, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(m.drawer, 0);
    EXPECT_EQ(m.capture_time, 0.0);
    EXPECT_EQ(m.machine_pos, Vec2(858, 465));
    EXPECT_EQ(m.slots, (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(m.enabled, (std::array<bool, 2>{true, true}));
    EXPECT_EQ(m.slot, 0);
    EXPECT_EQ(m.zone, PuzzleState::OUTSIDE);
    EXPECT_TRUE(m.feedback.empty());
    EXPECT_EQ(PuzzleState::FLOOR[2][0], Material::Start);
    EXPECT_EQ(PuzzleState::RECEIVER, Vec2(375, 365));
}

TEST(PuzzleState, EnterClampsTheIndexAndResetsAllButSolvedAndMute)
{
    // Indices below 0 become 0 and those above 5 become 5, so both 7 and 1 << 30 enter the last
    // mechanism.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {3, 3}, {5, 5}, {7, 5}, {-1000, 0}, {1 << 30, 5}};
    for (auto [index, stage] : cases) {
        SCOPED_TRACE(index);
        // The model is filled with values that differ from the defaults, so that a field enter()
        // forgets to reset is seen in the comparison.
        PuzzleState m = at(2);
        m.solved[1] = true;
        m.muted = true;
        m.tool = m.tool_selected = m.hollow_heard = m.recorder = true;
        m.walk({1, 2});
        // The discs are set before the symbol is entered, because an entry is not stored while
        // they are misaligned.
        m.rotations = {2, 5, 1};
        m.symbol_input(1);
        m.act("cup");
        m.ringing = m.armed = m.sample = m.loop_on = true;
        m.capture_time = 1.0;
        m.machine_pos = Vec2(1, 1);
        m.slots = {"A", "B"};
        m.enabled = {false, false};
        m.slot = 1;
        m.zone = 2;
        m.latched = m.core = true;
        m.feedback = "x";

        m.enter(index);
        // The expected model is a new one plus the three things that may differ after entering:
        // the clamped stage, the solved flag and the mute.
        PuzzleState fresh;
        fresh.stage = stage;
        fresh.solved[1] = true;
        fresh.muted = true;
        expect_same(m, fresh);
    }
}

TEST(PuzzleState, FinishMarksOnlyTheCurrentMechanism)
{
    // finish() takes its index from the current stage, so at stage 3 the flag at index 3 is set
    // and the other five stay false.
    PuzzleState m = at(3);
    m.finish();
    EXPECT_EQ(m.solved, (std::array<bool, 6>{false, false, false, true, false, false}));
    m.enter(0);
    EXPECT_TRUE(m.solved[3]) << "solved survives enter";
}

// ---- each mechanism solved as its last hint says ---------------------------------------------------

TEST(PuzzleState, EachMechanismSolvesTheWayItsLastHintSays)
{
    struct Case {
        int stage;
        const char* hint;
        std::function<bool(PuzzleState&)> solve; // answers the winning call's answer
    };
    const Case cases[] = {
        {0, "敲下排中间的木板，再拿右侧金属片撬开细缝",
         [](PuzzleState& m) {
             // The first knock is made by hand to hear the cavity; with the strip in use before
             // that, board 4 would answer that there is no seam.
             EXPECT_EQ(m.knock(4), PuzzleState::KNOCK_HOLLOW);
             m.tool = true;
             m.tool_selected = true;
             return m.knock(4) == PuzzleState::KNOCK_PRIED && m.recorder;
         }},
        {1, "从门口往右、上、右、上、右，走到最后掀起地板",
         [](PuzzleState& m) {
             // y grows downwards, so going up lowers it: from the door at (0, 2) right to (1, 2),
             // up to (1, 1), right to (2, 1), up to (2, 0), right to (3, 0).
             for (Tile t : {Tile{1, 2}, Tile{1, 1}, Tile{2, 1}, Tile{2, 0}, Tile{3, 0}})
                 EXPECT_TRUE(m.walk(t));
             EXPECT_EQ(m.steps, std::vector<Material>(PuzzleState::ROUTE.begin(), PuzzleState::ROUTE.end()));
             return m.lift_floor();
         }},
        {2, "外圈 2 格，中圈 5 格，内圈 1 格，沿亮线读出方、圆、三角",
         [](PuzzleState& m) {
             m.rotations = {2, 5, 1};
             EXPECT_TRUE(m.discs_aligned());
             // The first two symbols answer false even though they are right; the answer turns
             // true with the third, which completes the triple.
             EXPECT_FALSE(m.symbol_input(PuzzleState::SQUARE));
             EXPECT_FALSE(m.symbol_input(PuzzleState::CIRCLE));
             return m.symbol_input(PuzzleState::TRIANGLE);
         }},
        {3, "先碰杯沿，把抽屉拉到一半，再摇铃，最后完全拉开抽屉",
         [](PuzzleState& m) {
             // Correct actions also answer false until the fourth. The drawer follows along: half
             // puts it at 1 and full at 2.
             EXPECT_FALSE(m.act("cup"));
             EXPECT_FALSE(m.act("half"));
             EXPECT_EQ(m.drawer, 1);
             EXPECT_FALSE(m.act("bell"));
             // The answer is kept so that the drawer can be checked after the winning action,
             // which leaves it open.
             bool won = m.act("full");
             EXPECT_EQ(m.drawer, 2);
             return won;
         }},
        {4, "开始采样后按住铃两秒，循环播放，再把录音机拖进接收范围",
         [](PuzzleState& m) {
             m.armed = true;
             m.ringing = true;
             // Adding up the answers shows that tick reports completion once, not on each later
             // frame. The 120 frames of 1/60 second make the two seconds; 1/60 has no exact binary
             // form, so the sum also has to complete the capture despite rounding.
             int answered = 0;
             for (int frame = 0; frame < 120; ++frame)
                 answered += m.tick(1.0 / 60.0);
             EXPECT_EQ(answered, 1);
             EXPECT_TRUE(m.sample);
             // The bell is released first because a held bell opens the gate by itself and also
             // keeps cross_gate from succeeding.
             m.ringing = false;
             m.loop_on = true;
             EXPECT_FALSE(m.gate_open()) << "the recorder still at its start";
             // The receiver is at (375, 365), so this is 105 across and 75 down, about 129 away
             // and within range. The starting place is about 493 away.
             m.machine_pos = Vec2(480, 440);
             return m.cross_gate();
         }},
        {5, "先留 A、B，进门固定门闩 / 上楼用 C 替换 A，留下 B、C",
         [](PuzzleState& m) {
             EXPECT_TRUE(m.record_source("A"));
             EXPECT_TRUE(m.select_slot(1));
             EXPECT_TRUE(m.record_source("B"));
             EXPECT_TRUE(m.move_inside());
             // The latch is set while A still plays. Once C takes A's slot, the latch is what
             // allows leaving.
             EXPECT_TRUE(m.latch());
             EXPECT_TRUE(m.ascend());
             // C goes into slot 0, over A. Recorded into slot 1 it would replace B, and the
             // platform would sink.
             EXPECT_TRUE(m.select_slot(0));
             EXPECT_TRUE(m.record_source("C"));
             EXPECT_TRUE(m.active("B") && m.active("C") && !m.active("A"));
             EXPECT_EQ(m.zone, PuzzleState::UPSTAIRS) << "B still carries the platform";
             EXPECT_TRUE(m.open_cabinet());
             EXPECT_TRUE(m.core);
             m.zone = PuzzleState::LOWER; // "返回下层"
             EXPECT_FALSE(m.solved[5]);
             return m.leave();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        PuzzleState m = at(c.stage);
        EXPECT_TRUE(c.solve(m));
        // Comparing the whole array shows that the win set its own flag and left the other five
        // alone.
        std::array<bool, 6> only{};
        only[static_cast<std::size_t>(c.stage)] = true;
        EXPECT_EQ(m.solved, only);
    }
}

// ---- mechanism 0 ------------------------------------------------------------------------------------

TEST(PuzzleState, KnocksAnswerByBoardAndStrip)
{
    // The first three fields are the situation before the knock, the rest what it must answer and
    // leave behind.
    struct Case {
        bool heard_first;
        bool strip;
        int board;
        std::string_view answer;
        bool hollow_after;
        bool recorder_after;
    };
    const Case cases[] = {
        {false, false, 0, PuzzleState::KNOCK_SOLID, false, false},
        {false, false, 5, PuzzleState::KNOCK_SOLID, false, false},
        {false, false, 4, PuzzleState::KNOCK_HOLLOW, true, false},
        // with the strip before the cavity was heard: no seam, and it stays unheard
        {false, true, 4, PuzzleState::KNOCK_NO_SEAM, false, false},
        {true, true, 1, PuzzleState::KNOCK_NO_SEAM, true, false},
        {true, true, 4, PuzzleState::KNOCK_PRIED, true, true},
        // the strip taken but not in use knocks by hand
        {true, false, 4, PuzzleState::KNOCK_HOLLOW, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " board " + std::to_string(c.board));
        PuzzleState m = at(0);
        m.hollow_heard = c.heard_first;
        // The strip is taken in every row, so the strip column decides only whether it is in use.
        m.tool = true;
        m.tool_selected = c.strip;
        EXPECT_EQ(m.knock(c.board), c.answer);
        EXPECT_EQ(m.hollow_heard, c.hollow_after);
        EXPECT_EQ(m.recorder, c.recorder_after);
        // Finding the recorder is what solves this mechanism, so one column serves for both
        // checks.
        EXPECT_EQ(m.solved[0], c.recorder_after);
    }
}

TEST(PuzzleState, TheStripSelectedButNotTakenKnocksByHand)
{
    // The cavity has not been heard here, so a strip in use would answer KNOCK_NO_SEAM. The hollow
    // answer proves that the hand was used.
    PuzzleState m = at(0);
    m.tool_selected = true;
    EXPECT_EQ(m.knock(4), PuzzleState::KNOCK_HOLLOW);
    EXPECT_FALSE(m.recorder);
}

// ---- mechanism 1 ------------------------------------------------------------------------------------

TEST(PuzzleState, AWalkTakesOneOrthogonalStepOnTheFloor)
{
    struct Case {
        Tile from;
        Tile to;
        bool taken;
    };
    // The last four rows step off each side of the floor, which has x from 0 to 4 and y from 0 to
    // 3.
    const Case cases[] = {
        {{0, 2}, {1, 2}, true},   {{0, 2}, {0, 1}, true},  {{0, 2}, {0, 3}, true},   {{2, 1}, {2, 0}, true},
        {{0, 2}, {0, 2}, false}, // staying put
        {{0, 2}, {1, 1}, false}, // diagonal
        {{0, 2}, {2, 2}, false}, // two tiles
        {{0, 2}, {-1, 2}, false}, {{4, 0}, {5, 0}, false}, {{2, 0}, {2, -1}, false}, {{1, 3}, {1, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        PuzzleState m = at(1);
        // The start is put in place directly, so visited still holds the door tile and steps is
        // empty whatever tile the case begins on.
        m.tile = c.from;
        PuzzleState before = m;
        EXPECT_EQ(m.walk(c.to), c.taken);
        if (!c.taken) {
            expect_same(m, before);
            continue;
        }
        EXPECT_EQ(m.tile, c.to);
        // FLOOR is indexed by row and then column, so y comes first. The material recorded is that
        // of the tile stepped onto, not the one left.
        EXPECT_EQ(m.steps.back(),
                  PuzzleState::FLOOR[static_cast<std::size_t>(c.to.y)][static_cast<std::size_t>(c.to.x)]);
        EXPECT_EQ(m.visited.back(), c.to);
    }
}

TEST(PuzzleState, TheFloorLiftsOnlyAtTheEndOfTheExactRoute)
{
    struct Case {
        const char* name;
        std::vector<Tile> walk;
        bool lifts;
    };
    // The whole walk since the door is compared, not its end: the back-and-forth walk and the one
    // through (1, 3) both finish with the five tiles of the route, yet two steps before them make
    // seven and the floor stays shut.
    const Case cases[] = {
        {"the route", {{1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}}, true},
        {"a step back and forth first", {{1, 2}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}}, false},
        // The rule hears materials, not tiles: another path with the same five sounds lifts too.
        {"the same sounds through (2, 2)", {{1, 2}, {2, 2}, {2, 1}, {2, 0}, {3, 0}}, true},
        {"other sounds through (1, 3)", {{0, 3}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}}, false},
        {"short of the end", {{1, 2}, {1, 1}, {2, 1}, {2, 0}}, false},
        {"past the end and back", {{1, 2}, {1, 1}, {2, 1}, {2, 0}, {3, 0}, {4, 0}, {3, 0}}, false},
        {"nowhere", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleState m = at(1);
        // A refused step ends the test here, since the lift would otherwise be judged on a
        // different walk from the one in the table.
        for (Tile t : c.walk)
            ASSERT_TRUE(m.walk(t));
        EXPECT_EQ(m.lift_floor(), c.lifts);
        EXPECT_EQ(m.solved[1], c.lifts);
    }
}

TEST(PuzzleState, BackToTheDoorStartsTheWalkAgain)
{
    PuzzleState m = at(1);
    for (Tile t : {Tile{1, 2}, Tile{2, 2}, Tile{2, 1}})
        m.walk(t);
    m.back_to_door();
    EXPECT_EQ(m.tile, PuzzleState::DOOR_TILE);
    EXPECT_TRUE(m.steps.empty());
    EXPECT_EQ(m.visited, (std::vector<Tile>{PuzzleState::DOOR_TILE}));
    // The full route is walked again to show that nothing of the three earlier steps is left; they
    // would make the list eight long and the lift would fail.
    for (Tile t : {Tile{1, 2}, Tile{1, 1}, Tile{2, 1}, Tile{2, 0}, Tile{3, 0}})
        m.walk(t);
    EXPECT_TRUE(m.lift_floor());
}

// ---- mechanism 2 ------------------------------------------------------------------------------------

TEST(PuzzleState, SymbolsNeedAlignedDiscsAndAWrongTripleClears)
{
    PuzzleState m = at(2);
    // The rows are no turn at all, the inner disc wrong, the outer disc one too far, and an inner
    // value of 9, which is not accepted in place of 1.
    for (auto rotations : {std::array<int, 3>{0, 0, 0}, {2, 5, 0}, {3, 5, 1}, {2, 5, 9}}) {
        m.rotations = rotations;
        EXPECT_FALSE(m.discs_aligned());
        EXPECT_FALSE(m.symbol_input(PuzzleState::SQUARE));
        EXPECT_TRUE(m.symbols.empty()) << "nothing stored while misaligned";
    }
    m.rotations = {2, 5, 1};
    // These are the right three symbols with the first two exchanged. The mistake is not reported
    // early: both stay stored until the third arrives.
    EXPECT_FALSE(m.symbol_input(PuzzleState::CIRCLE));
    EXPECT_FALSE(m.symbol_input(PuzzleState::SQUARE));
    EXPECT_EQ(m.symbols.size(), 2u);
    EXPECT_FALSE(m.symbol_input(PuzzleState::TRIANGLE));
    EXPECT_TRUE(m.symbols.empty()) << "a wrong triple clears the entry";
    EXPECT_FALSE(m.solved[2]);
    // The entry was cleared, so the right triple can follow at once without another reset.
    EXPECT_FALSE(m.symbol_input(PuzzleState::SQUARE));
    EXPECT_FALSE(m.symbol_input(PuzzleState::CIRCLE));
    EXPECT_TRUE(m.symbol_input(PuzzleState::TRIANGLE));
    // A correct triple empties the entry as well.
    EXPECT_TRUE(m.symbols.empty());
}

TEST(PuzzleState, SymbolsOutsideTheThreeAreRefused)
{
    for (int symbol : {-1, 3, 99, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(symbol);
        PuzzleState m = at(2);
        m.rotations = {2, 5, 1};
        // One valid symbol is stored first, so that a refusal which clears the entry would be
        // noticed as well as one which adds to it.
        m.symbol_input(PuzzleState::SQUARE);
        PuzzleState before = m;
        EXPECT_FALSE(m.symbol_input(symbol));
        expect_same(m, before);
    }
}

// ---- mechanism 3 ------------------------------------------------------------------------------------

TEST(PuzzleState, AWrongReenactmentFailsOnlyAtTheFourthActionAndClosesTheDrawer)
{
    PuzzleState m = at(3);
    // Each pair is an action and the drawer position after it. Pulling the drawer fully open
    // second is already wrong, but the position follows and the answer is the same false as for a
    // correct action.
    const std::pair<const char*, int> order[] = {{"cup", 0}, {"full", 2}, {"bell", 2}};
    for (auto [action, drawer] : order) {
        EXPECT_FALSE(m.act(action));
        EXPECT_EQ(m.drawer, drawer);
    }
    EXPECT_EQ(m.sequence.size(), 3u) << "not detected before the fourth";
    // The fourth action triggers the check. The drawer ends at 0 and not at the 1 that half gives,
    // so closing it comes last.
    EXPECT_FALSE(m.act("half"));
    EXPECT_TRUE(m.sequence.empty());
    EXPECT_EQ(m.drawer, 0);
    EXPECT_FALSE(m.solved[3]);
}

TEST(PuzzleState, UnknownActionsAreRefused)
{
    // Names must match exactly: a capital letter, a trailing space or a line break is enough for
    // refusal.
    for (const char* action : {"", "Cup", "door", "bell ", "half\n"}) {
        SCOPED_TRACE(action);
        PuzzleState m = at(3);
        // A first valid action leaves something in the sequence that a refused one could wrongly
        // clear.
        m.act("cup");
        PuzzleState before = m;
        EXPECT_FALSE(m.act(action));
        expect_same(m, before);
    }
}

// ---- mechanism 4 ------------------------------------------------------------------------------------

TEST(PuzzleState, TheCaptureAdvancesOnlyWhileArmedAndRinging)
{
    struct Case {
        bool armed;
        bool ringing;
        double after;
    };
    // The answer is false in the advancing row too, because half a second does not complete the
    // capture. 0.5 is exact in binary, so the times can be compared for equality.
    for (const Case& c : {Case{true, true, 0.5}, Case{true, false, 0.0}, Case{false, true, 0.0}}) {
        PuzzleState m = at(4);
        m.armed = c.armed;
        m.ringing = c.ringing;
        EXPECT_FALSE(m.tick(0.5));
        EXPECT_EQ(m.capture_time, c.after);
    }
}

TEST(PuzzleState, ACaptureInterruptedNeedsAFullTwoSecondsMore)
{
    PuzzleState m = at(4);
    m.armed = m.ringing = true;
    // Nineteen ticks of 0.1 stop just short of two seconds. The sum carries rounding errors, hence
    // the tolerance in the next check.
    for (int i = 0; i < 19; ++i)
        EXPECT_FALSE(m.tick(0.1));
    EXPECT_NEAR(m.capture_time, 1.9, 1e-9);
    // The lab's release of the bell restarts an armed capture from nothing.
    m.ringing = false;
    // The test clears the time itself, because ringing is a plain field and setting it to false
    // runs no code.
    m.capture_time = 0.0;
    m.ringing = true;
    // Had the earlier 1.9 seconds been kept, this tick would already complete the capture; from
    // zero it takes the further 0.1.
    EXPECT_FALSE(m.tick(1.9));
    EXPECT_TRUE(m.tick(0.1));
    EXPECT_EQ(m.capture_time, 2.0);
    // Completion disarms the capture, so a bell that is still ringing does not begin another one.
    EXPECT_FALSE(m.armed);
    EXPECT_TRUE(m.sample);
    EXPECT_FALSE(m.tick(0.1)) << "once the sample exists tick answers false";
    EXPECT_EQ(m.capture_time, 2.0);
}

TEST(PuzzleState, AnOvershootingTickStopsAtTwoSeconds)
{
    PuzzleState m = at(4);
    m.armed = m.ringing = true;
    // The time is cut to the length of the capture: a tick of 5 seconds leaves 2.0, and the rest
    // is dropped.
    EXPECT_TRUE(m.tick(5.0));
    EXPECT_EQ(m.capture_time, 2.0);
}

TEST(PuzzleState, NegativeOrNonFiniteTicksAreRefused)
{
    // NaN answers false to every ordering comparison, so a test for negative values alone would
    // let it through. Infinity is refused and not cut to two seconds like a long finite tick.
    for (double delta : {-0.1, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(delta);
        PuzzleState m = at(4);
        m.armed = m.ringing = true;
        // Half a second is captured first, so that a refusal which resets the time would differ
        // from one which leaves it.
        m.tick(0.5);
        PuzzleState before = m;
        EXPECT_FALSE(m.tick(delta));
        expect_same(m, before);
    }
}

TEST(PuzzleState, TheGateOpensForTheHeldBellOrARepeatingSampleInRange)
{
    // open and crosses are separate because a held bell opens the gate but cannot be used to go
    // through it.
    struct Case {
        const char* name;
        bool ringing, sample, loop_on;
        Vec2 machine;
        bool open;
        bool crosses;
    };
    const float r = PuzzleState::RECEIVER_RANGE;
    // The range excludes its edge: at exactly r from the receiver the gate is shut, and 0.01
    // nearer it opens. A NaN position gives a distance that no comparison accepts as near, so the
    // gate stays shut there too.
    const Case cases[] = {
        {"bell held", true, false, false, Vec2(858, 465), true, false},
        {"sample at its start", false, true, true, Vec2(858, 465), false, false},
        {"sample near", false, true, true, Vec2(480, 440), true, true},
        {"exactly at the range", false, true, true, Vec2(375 + r, 365), false, false},
        {"just inside", false, true, true, Vec2(375 + r - 0.01f, 365), true, true},
        {"near but not repeating", false, true, false, Vec2(400, 365), false, false},
        {"near, repeating nothing", false, false, true, Vec2(400, 365), false, false},
        {"near with the bell held too", true, true, true, Vec2(400, 365), true, false},
        {"nowhere", false, true, true, Vec2(NAN, NAN), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleState m = at(4);
        m.ringing = c.ringing;
        m.sample = c.sample;
        m.loop_on = c.loop_on;
        m.machine_pos = c.machine;
        EXPECT_EQ(m.gate_open(), c.open);
        EXPECT_EQ(m.cross_gate(), c.crosses);
        EXPECT_EQ(m.solved[4], c.crosses);
    }
}

// ---- mechanism 5 ------------------------------------------------------------------------------------

TEST(PuzzleState, SourcesAreRecordedOnlyWhereTheyCanBeReached)
{
    struct Case {
        int zone;
        const char* source;
        bool recorded;
    };
    // From outside A and B can be reached, on the lower level B, and upstairs C.
    const Case cases[] = {
        {0, "A", true},
        {0, "B", true},
        {0, "C", false},
        {1, "A", false},
        {1, "B", true},
        {1, "C", false},
        {2, "A", false},
        {2, "B", false},
        {2, "C", true},
        // anything but the three letters
        {0, "", false},
        {0, "a", false},
        {0, "D", false},
        {2, "CC", false},
        {1, "B ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + " " + c.source);
        PuzzleState m = at(5);
        m.zone = c.zone;
        m.slots = {"", "B"}; // upstairs stays up while B plays in slot 2
        m.slot = 0;
        // The slot to be recorded into starts switched off, so the check below shows that a
        // recording switches it on.
        m.enabled = {false, true};
        // A successful recording clears this text; a refused one must leave it standing.
        m.feedback = "earlier";
        PuzzleState before = m;
        EXPECT_EQ(m.record_source(c.source), c.recorded);
        if (!c.recorded) {
            expect_same(m, before);
            continue;
        }
        EXPECT_EQ(m.slots[0], c.source);
        EXPECT_TRUE(m.enabled[0]);
        EXPECT_TRUE(m.feedback.empty());
    }
}

TEST(PuzzleState, ASlotOtherThanTheTwoIsRefused)
{
    for (int index : {-1, 2, 7}) {
        SCOPED_TRACE(index);
        PuzzleState m = at(5);
        m.slots = {"A", "B"};
        PuzzleState before = m;
        EXPECT_FALSE(m.select_slot(index));
        EXPECT_FALSE(m.set_slot_enabled(index, false));
        EXPECT_FALSE(m.clear_slot(index));
        expect_same(m, before);
        // A slot written out of range by hand: recording refuses instead of writing past the slots.
        m.slot = index;
        // The copy is taken again because slot has just been changed on purpose; the old one would
        // differ for that reason alone.
        before = m;
        EXPECT_FALSE(m.record_source("A"));
        expect_same(m, before);
    }
}

TEST(PuzzleState, ASourceWorksOnlyInAnEnabledSlot)
{
    PuzzleState m = at(5);
    EXPECT_FALSE(m.active("A"));
    // Both slots are empty and enabled here, so a plain comparison of names would find a match for
    // the empty name.
    EXPECT_FALSE(m.active("")) << "an empty slot plays nothing";
    m.slots = {"A", "B"};
    EXPECT_TRUE(m.active("A"));
    EXPECT_TRUE(m.active("B"));
    m.enabled = {false, true};
    EXPECT_FALSE(m.active("A"));
    EXPECT_TRUE(m.active("B"));
    // With the same source in both slots, one enabled slot is enough for it to work.
    m.slots = {"B", "B"};
    m.enabled = {true, false};
    EXPECT_TRUE(m.active("B"));
}

TEST(PuzzleState, ThePlatformSinksWhenBStopsUpstairs)
{
    struct Case {
        const char* name;
        std::function<void(PuzzleState&)> change;
        bool sinks;
    };
    // Losing B by any of three ways, recording over it, stopping it or clearing its slot, brings
    // the platform down at once. The same changes to A's slot do not.
    const Case cases[] = {
        {"C recorded over B",
         [](PuzzleState& m) {
             m.select_slot(1);
             m.record_source("C");
         },
         true},
        {"C recorded over A",
         [](PuzzleState& m) {
             m.select_slot(0);
             m.record_source("C");
         },
         false},
        {"B stopped", [](PuzzleState& m) { m.set_slot_enabled(1, false); }, true},
        {"A stopped", [](PuzzleState& m) { m.set_slot_enabled(0, false); }, false},
        {"B cleared", [](PuzzleState& m) { m.clear_slot(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entering leaves both slots enabled, so A and B both play before the change is made.
        PuzzleState m = at(5);
        m.slots = {"A", "B"};
        m.zone = PuzzleState::UPSTAIRS;
        c.change(m);
        EXPECT_EQ(m.zone, c.sinks ? PuzzleState::LOWER : PuzzleState::UPSTAIRS);
        EXPECT_EQ(m.feedback, c.sinks ? PuzzleState::PLATFORM_SANK : "");
    }
    // B does not play here either, but the zone is already the lower one, so a direct check
    // changes nothing and gives no message.
    PuzzleState below = at(5);
    below.zone = PuzzleState::LOWER;
    below.check_platform();
    EXPECT_EQ(below.zone, PuzzleState::LOWER);
    EXPECT_TRUE(below.feedback.empty()) << "only upstairs the platform can sink";
}

TEST(PuzzleState, TheBackRoomsPlacesOpenOnlyOnTheirConditions)
{
    struct Case {
        const char* name;
        int zone;
        std::array<std::string, 2> slots;
        bool latched;
        // The table stores pointers to member functions; std::function calls them on the model it
        // is given.
        std::function<bool(PuzzleState&)> call;
        bool done;
        int zone_after;
    };
    // Getting in or out takes A playing or the latch set, and going up takes B. Each also depends
    // on the zone, so several rows meet the sound condition from the wrong place and are refused.
    const Case cases[] = {
        {"in with A", 0, {"A", ""}, false, &PuzzleState::move_inside, true, 1},
        {"in with the latch", 0, {"", ""}, true, &PuzzleState::move_inside, true, 1},
        {"in with nothing", 0, {"B", ""}, false, &PuzzleState::move_inside, false, 0},
        {"in from inside", 1, {"A", ""}, false, &PuzzleState::move_inside, false, 1},
        {"latch outside", 0, {"A", ""}, false, &PuzzleState::latch, false, 0},
        {"latch inside", 1, {"", ""}, false, &PuzzleState::latch, true, 1},
        {"up with B", 1, {"", "B"}, false, &PuzzleState::ascend, true, 2},
        {"up without B", 1, {"A", "C"}, false, &PuzzleState::ascend, false, 1},
        {"up from outside", 0, {"A", "B"}, false, &PuzzleState::ascend, false, 0},
        {"cabinet with B and C", 2, {"C", "B"}, false, &PuzzleState::open_cabinet, true, 2},
        {"cabinet with C alone", 1, {"C", ""}, false, &PuzzleState::open_cabinet, false, 1},
        {"cabinet from below", 1, {"C", "B"}, false, &PuzzleState::open_cabinet, false, 1},
        {"out with A", 1, {"A", "B"}, false, &PuzzleState::leave, true, 0},
        {"out with the latch", 1, {"C", "B"}, true, &PuzzleState::leave, true, 0},
        {"out with A replaced and no latch", 1, {"C", "B"}, false, &PuzzleState::leave, false, 1},
        {"out from upstairs", 2, {"A", "B"}, true, &PuzzleState::leave, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleState m = at(5);
        m.zone = c.zone;
        m.slots = c.slots;
        m.latched = c.latched;
        EXPECT_EQ(c.call(m), c.done);
        EXPECT_EQ(m.zone, c.zone_after);
        // Rows that do get out change the zone to 0 but leave the mechanism unsolved, because none
        // of them carries the core.
        EXPECT_FALSE(m.solved[5]) << "no core, no win";
    }
}

TEST(PuzzleState, LeavingWithTheCoreWins)
{
    // The slots are empty, so the latch alone lets the player out; with the core in hand the same
    // call now also solves the mechanism.
    PuzzleState m = at(5);
    m.zone = PuzzleState::LOWER;
    m.latched = true;
    m.core = true;
    EXPECT_TRUE(m.leave());
    EXPECT_TRUE(m.solved[5]);
}

TEST(PuzzleState, KnocksOnNoBoardAreRefused)
{
    for (int board : {-1, 6, 100}) {
        SCOPED_TRACE(board);
        PuzzleState m = at(0);
        // Strip and cavity are both ready, the state in which board 4 would be pried open, so the
        // refusal comes from the board number alone. It answers an empty text, unlike a knock on a
        // solid board.
        m.tool = m.tool_selected = m.hollow_heard = true;
        PuzzleState before = m;
        EXPECT_EQ(m.knock(board), "");
        expect_same(m, before);
    }
}

} // namespace
} // namespace qm
