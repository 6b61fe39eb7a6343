// The journal on a headless host with a fixed-step clock: its tabs and their lists (empty,
// full, wrapped), links clicked through the tree that open their views with the state their
// note implies and come back to where the journal was opened, history links and their gates,
// the hint ladder at each objective, across a change of objective and a resume, a list that
// stays true after a hint at the log's caps, recordings heard again from the journal, and
// the wheel and a finger that scroll it.
#include "chapter/rain_chapter.h"

#include "chapter/chapter_copy.h"
#include "chapter/rain_notes_fixture.h"
#include "engine/app/touch_emulation.h"
#include "engine/audio/audio_player.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "engine/widgets/check_button.h"
#include "engine/widgets/label.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/scroll_box.h"
#include "host/main.h"
#include "models/chapter/rain_state.h"
#include "services/sound_system.h"
#include "support/lesson_progress.h"
#include "ui/action_button.h"
#include "ui/carry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

// One step of the fixed clock, so frames(60) runs one second of chapter time.
constexpr double STEP_S = 1.0 / 60.0;
// Must equal, character for character, what report_text holds once a recording has been heard to
// its end.
constexpr const char* HEARD_LINE = "听完了，这一段已记进调查记录";

// Builds one half of a click or wheel notch; callers send the press and the release as two events.
// Only a left press sets the held-button mask: a release or a wheel notch carries 0.
InputEvent mouse(Vec2 at, MouseButton button, bool down)
{
    InputEvent e;
    e.kind = InputKind::MouseButton;
    e.button = button;
    e.position = at;
    e.pressed = down;
    e.button_mask = down && button == MouseButton::Left ? MOUSE_MASK_LEFT : 0;
    return e;
}

// The lines of a text, a last empty one included.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    // The loop has no condition because the last line is the one without a newline after it. "a\n"
    // gives "a" and "", and an empty text gives one empty line, so the result is never empty.
    for (std::size_t start = 0;;) {
        std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return out;
        start = end + 1;
    }
}

// Fixture for the whole suite. The tree is given the Main it hosts, and `host` is a plain pointer
// to it that nothing here deletes. The chapter hangs on the host, so a test can replace it to
// start over.
struct Journal : testing::Test {
    SceneTree tree;
    Main* host = nullptr;

    void SetUp() override
    {
        // The rectangles and positions the tests expect are for this size, so it is set before the
        // host is built.
        tree.set_viewport_size({1280, 720});
        host = tree.root().add<Main>(nullptr);
        host->start_up();
        host->show_title();
        // The chapter is made but not started here; fresh() starts it, so a test may mark its own
        // flags first.
        host->rain = std::make_unique<RainChapter>(*host);
        frames(1);
    }

    // Looks the chapter up on each call, so these two stay right after a test puts a new
    // RainChapter on the host. A reference or widget pointer kept from before such a swap must not
    // be used.
    RainChapter& rain() { return *host->rain; }
    RainState& model() { return rain().model; }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            tree.advance(STEP_S);
    }
    // Until the door's page transition has played.
    void settle()
    {
        // Ends at the first idle step and gives up after 120 steps, two seconds of clock, so a
        // transition that never ends fails the check below and does not hang the run.
        for (int i = 0; i < 120 && host->carry->busy; ++i)
            frames(1);
        // A failed ASSERT leaves this helper but not the test that called it; the failure is
        // recorded and the test runs on.
        ASSERT_FALSE(host->carry->busy);
    }

    // A fresh chapter in its room with `flags` marked (without notes), its lessons done: a
    // lesson card would log its hint and hold back the views the journal's links open.
    void fresh(const std::vector<const char*>& flags = {})
    {
        // true begins a new chapter; the relaunch in the ladder test passes false to go on from
        // the save.
        ASSERT_TRUE(rain().start(true));
        testing_support::finish_lessons(rain());
        frames(2);
        ASSERT_EQ(rain().view, "room");
        for (const char* f : flags)
            model().mark(f);
    }
    // The journal on `tab`, opened from `from`.
    void open_journal(const char* tab, const std::string& from = "room")
    {
        // The view shown just before the journal becomes its return view, which the back button
        // goes to and under which hints are logged. A gated view may show the room in its place,
        // so a test that depends on `from` marks the flags it needs.
        if (rain().view != from)
            rain().show(from);
        // The tab is read when the journal is shown, so it has to be set before show().
        rain().notes_tab = tab;
        rain().show("notes");
        frames(2);
        ASSERT_EQ(rain().view, "notes");
        ASSERT_NE(rain().notes_list(), nullptr);
    }

    // Asks for the list anew each time, so it reads the one on display even after the journal was
    // shown again.
    std::string list_text() { return rain().notes_list()->plain_text(); }
    std::vector<std::string> list_lines() { return lines_of(list_text()); }

    template <class T>
    T* find(const std::string& text)
    {
        // Looks at the overlay's direct children only and wants the whole text to match. Controls
        // queued for freeing are skipped: after a new show, one with the same caption may still be
        // waiting there. Returns null when there is none, which the replay button test relies on.
        for (const auto& child : host->overlay->children())
            if (auto* t = dynamic_cast<T*>(child.get()); t && !child->is_queued_for_free() && t->text() == text)
                return t;
        return nullptr;
    }
    ActionButton* button(const std::string& caption) { return find<ActionButton>(caption); }

    // Goes through the tree's input like a real click, so whatever lies at that point receives it.
    // Press and release come with no step between them.
    void press_at(Vec2 at)
    {
        tree.handle_input(mouse(at, MouseButton::Left, true));
        tree.handle_input(mouse(at, MouseButton::Left, false));
    }
    void press(Control* c)
    {
        // A caption that is not on the page arrives here as null and is reported before it is
        // dereferenced.
        ASSERT_NE(c, nullptr);
        press_at(c->to_viewport(c->local_rect().center()));
        // The click may have replaced the page, so `c` is not touched after it.
        settle();
    }
    // Scrolls link `index` of the list into view; its centre in viewport pixels.
    Vec2 link_point(std::size_t index)
    {
        RichText* list = rain().notes_list();
        ScrollBox* scroll = rain().notes_scroll();
        // Links are named by their place in the list shown, from "0", not by note or log entry.
        std::optional<Rect2> box = list->link_rect(std::to_string(index));
        EXPECT_TRUE(box.has_value()) << "no link " << index;
        // ASSERT cannot be used in a function that returns a value, so a missing link is reported
        // by EXPECT and the function leaves by hand with the zero point.
        if (!box)
            return {};
        // Keeps 40 units of list above the link, so that it does not sit against the top edge of
        // the box.
        scroll->set_scroll_offset(box->y() - 40);
        frames(1);
        // Converted after the scroll and its step; taken earlier, the point would belong to the
        // link's former place.
        return list->to_viewport(box->center());
    }
    // A real click on link `index` of the list shown.
    void click_link(std::size_t index)
    {
        press_at(link_point(index));
        settle();
    }

    // Counts the log itself, whatever tab is shown; each comparison adds 0 or 1.
    int hint_entries() const
    {
        int n = 0;
        for (const auto& e : host->rain->model.event_log)
            n += e.kind == "hint";
        return n;
    }
    // Loads the save file into a second state, so a check on it proves what was written and not
    // what the running chapter holds in memory.
    RainState on_disk()
    {
        RainState saved;
        saved.path = model().path;
        EXPECT_TRUE(saved.load_save());
        return saved;
    }
};

// ---- the tabs and their lists ---------------------------------------------------------------

TEST_F(Journal, EmptyListsSayWhatIsMissing)
{
    fresh();
    struct Case {
        const char* tab;
        const char* expected;
    };
    const Case cases[] = {
        {"clues", "已经记下的事\n\n柜台下面露出一角湿纸。"},
        {"actions", "操作回看\n\n还没有记录"},
        {"hints", "提示回看\n\n还没有记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        open_journal(c.tab);
        EXPECT_EQ(list_text(), c.expected);
        EXPECT_FALSE(rain().notes_scroll()->is_bar_visible());
    }
    // A log of actions alone has nothing for the hints tab.
    model().remember_event("box", "向右转");
    open_journal("hints");
    EXPECT_EQ(list_text(), "提示回看\n\n还没有记录");
    open_journal("actions");
    // An entry is its place, its text and a newline, with a blank line between entries, so a list
    // with entries ends in a newline while the empty lists above do not.
    EXPECT_EQ(list_text(), "操作回看\n\n木盒\n向右转\n");
}

// Presses the tabs in order and ends on the hints, which the later checks count on: the layout is
// measured there, and the tab kept after leaving is "hints".
TEST_F(Journal, TabsControlsAndPlaces)
{
    fresh();
    open_journal("clues");
    struct Tab {
        const char* caption;
        const char* id;
        Rect2 rect;
    };
    // Each tab is 113 wide and starts 122 after the one before, which leaves gaps of 9: 753 + 113
    // = 866, and the next begins at 875.
    const Tab tabs[] = {
        {"线索", "clues", Rect2(753, 187, 113, 48)},
        {"操作", "actions", Rect2(875, 187, 113, 48)},
        {"提示", "hints", Rect2(997, 187, 113, 48)},
    };
    for (const Tab& t : tabs) {
        SCOPED_TRACE(t.caption);
        // Found again on each turn, since pressing a tab shows the journal anew and a button from
        // the last turn may be gone.
        ActionButton* b = button(t.caption);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->rect(), t.rect);
        long long page = host->page_serial;
        press(b);
        EXPECT_EQ(rain().notes_tab, t.id);
        EXPECT_GT(host->page_serial, page) << "the journal is shown again";
        // One side is made a std::string so that the ids are compared by their characters; two
        // plain char pointers would compare addresses.
        for (const Tab& other : tabs)
            EXPECT_EQ(button(other.caption)->selected, other.id == std::string(t.id)) << other.caption;
    }
    EXPECT_TRUE(model().event_log.empty()) << "nothing done inside the journal is logged";

    ScrollBox* scroll = rain().notes_scroll();
    EXPECT_EQ(scroll->rect(), Rect2(97, 189, 597, 417));
    // The list is 33 units narrower than its box of 597.
    EXPECT_FLOAT_EQ(rain().notes_list()->size().x, 564.0f);
    Label* help = find<Label>("点记录标题，可以回到对应场景");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->position(), Vec2(747, 260));
    ASSERT_NE(button("给我一点提示"), nullptr);
    EXPECT_EQ(button("给我一点提示")->rect(), Rect2(753, 339, 363, 48));
    ASSERT_NE(find<CheckButton>("声音辅助"), nullptr);

    // The open tab is kept for the run: left and opened again, the journal shows it.
    rain().show("box");
    rain().show("notes");
    EXPECT_EQ(rain().notes_tab, "hints");
    EXPECT_TRUE(button("提示")->selected);
    rain().notes_tab = "attic"; // not a tab: the clues
    rain().show("notes");
    EXPECT_EQ(rain().notes_tab, "clues");
    EXPECT_TRUE(button("线索")->selected);
}

// The first button comes with the parcel, and the second is there once the pieces are repaired and
// joined as well. Both checks run in each case, so a button shown too early fails too.
TEST_F(Journal, ReplayButtonsFollowTheirFlags)
{
    struct Case {
        std::vector<const char*> flags;
        bool first, route;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"parcel"}, true, false},
        {{"parcel", "repaired", "joined"}, true, true},
    };
    for (const Case& c : cases) {
        // A new chapter for each case, so that nothing marked in the one before carries over.
        host->rain = std::make_unique<RainChapter>(*host);
        fresh(c.flags);
        open_journal("clues");
        ActionButton* first = button("重听第一张");
        ActionButton* route = button("重听脚步");
        EXPECT_EQ(first != nullptr, c.first);
        EXPECT_EQ(route != nullptr, c.route);
        if (first) {
            EXPECT_EQ(first->rect(), Rect2(753, 439, 363, 48));
        }
        if (route) {
            EXPECT_EQ(route->rect(), Rect2(753, 507, 363, 48));
        }
    }
}

// Walks the list line by line against the model's notes, so a missing, extra, reordered or
// differently wrapped line fails at the entry where it occurs.
TEST_F(Journal, CluesListEveryNoteInOrderWrappedAtTheirWidth)
{
    fresh();
    notes_fixture::write_every_note(model());
    open_journal("clues");
    std::vector<std::string> lines = list_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "已经记下的事");
    EXPECT_EQ(lines[1], "");

    // Each entry: its title, its text wrapped at 540 at size 20, a blank line.
    const Font& font = *host->ui_font();
    // Starts past the heading and the blank line checked above, and from here counts the lines
    // consumed.
    std::size_t at = 2;
    for (const RainState::NoteEntry& e : model().entered_notes()) {
        SCOPED_TRACE(e.id);
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], e.title);
        std::vector<std::string> wrapped = lines_of(ChapterCopy::wrap(e.text, font, 20, 540, true));
        for (const std::string& w : wrapped) {
            // Each index is checked before use, so a list that is too short fails here and is not
            // read past its end.
            ASSERT_LT(at, lines.size());
            EXPECT_EQ(lines[at++], w);
            EXPECT_LE(font.measure(w, 20), 540.0f);
        }
        ASSERT_LT(at, lines.size());
        // After the last entry this is the empty line that lines_of() gives for the closing
        // newline, which is why the count below comes out exact.
        EXPECT_EQ(lines[at++], "");
    }
    EXPECT_EQ(at, lines.size());
    EXPECT_TRUE(rain().notes_scroll()->is_bar_visible());
    // The wrapped lines fit the list: it breaks none of them again.
    EXPECT_EQ(rain().notes_list()->line_count(), static_cast<int>(lines.size()));
}

// Four entries, two of each kind, in mixed order: the actions tab lists all four and the hints tab
// just the second and fourth. A view without a display name, "attic" here, is listed under its raw
// name.
TEST_F(Journal, ActionAndHintTabsListTheLogOldestFirst)
{
    fresh();
    model().remember_event("box", "向右转");
    model().remember_event("room", "先到唱机上听完第一张。", "hint");
    model().remember_event("attic", "旧货");
    model().remember_event("overload", "封好母盒", "hint");
    open_journal("actions");
    EXPECT_EQ(list_text(), "操作回看\n\n"
                           "木盒\n向右转\n\n"
                           "唱片店，提示\n先到唱机上听完第一张。\n\n"
                           "attic\n旧货\n\n"
                           "过载，提示\n封好母盒\n");
    open_journal("hints");
    EXPECT_EQ(list_text(), "提示回看\n\n"
                           "唱片店，提示\n先到唱机上听完第一张。\n\n"
                           "过载，提示\n封好母盒\n");
}

// ---- links ------------------------------------------------------------------------------------

TEST_F(Journal, ClueLinksOpenTheirViewAsTheNoteImpliesAndBackReturnsToWhereItWasOpened)
{
    struct Case {
        const char* id;
        const char* title;
        const char* view;
        int record;
        bool photo_back;
        bool tag_back;
    };
    // Some notes share a view and differ in its state: both photo notes open the photo but only
    // one turns it over, and the two records open the player with record 2 or 1 selected.
    const Case cases[] = {
        {"photo_back", "照片背面", "photo", 0, true, false},
        {"photo_hand", "照片，扶门的手", "photo", 0, false, false},
        {"low", "第二张，深色侧", "player", 2, false, false},
        {"melody", "第一张唱片", "player", 1, false, false},
        {"score", "旧柜里的谱纸", "cabinet", 0, false, false},
        {"next_hint", "取件签背面，三号柜", "ending", 0, false, true},
        {"memory_gap", "回忆，留出的门缝", "memory", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        host->rain = std::make_unique<RainChapter>(*host);
        fresh({"lifted", "repaired"});
        // Marked with a text, unlike the flags above, so it is a note too. The case's own note
        // then stands after it, and the click has to find a link other than the first.
        model().mark("parcel", "包裹里有一张唱片。");
        if (std::string(c.view) == "memory") {
            // A door remembered: the sides were joined and the walk was made.
            model().mark("joined");
            model().mark("door");
        }
        model().mark(c.id, "一条记录。");
        // Shelf, then box, then the journal: two views of history, so the two presses of back
        // below can tell the return view from what came before it.
        rain().show("shelf");
        open_journal("clues", "box");
        std::vector<RainState::NoteEntry> notes = model().entered_notes();
        // The case's note was marked last and the list keeps the order of entry, so it is the last
        // link. The title check guards that before the click.
        std::size_t index = notes.size() - 1;
        ASSERT_EQ(notes[index].title, c.title);
        click_link(index);
        EXPECT_EQ(rain().view, c.view);
        if (std::string(c.view) == "player") {
            EXPECT_EQ(rain().selected_record, c.record);
        }
        EXPECT_EQ(rain().photo_back, c.photo_back);
        EXPECT_EQ(rain().tag_back, c.tag_back);
        EXPECT_TRUE(model().event_log.empty()) << "a link is not logged";

        press(button("返回"));
        EXPECT_EQ(rain().view, "box") << "back reaches the journal's return view";
        press(button("返回"));
        EXPECT_EQ(rain().view, "shelf") << "and the history before it is kept";
    }
}

// An id the chapter has no title for still gets a heading, made from the id itself, and a link
// that leads to the room.
TEST_F(Journal, AnUnknownNoteReadsAsAShopRecordAndOpensTheRoom)
{
    fresh();
    model().mark("xyz", "柜台边的一张便条。");
    open_journal("clues", "box");
    EXPECT_EQ(list_text(), "已经记下的事\n\n店内记录，xyz\n柜台边的一张便条。\n");
    click_link(0);
    EXPECT_EQ(rain().view, "room");
    EXPECT_EQ(host->page, "rain_room");
}

TEST_F(Journal, ActionAndHintLinksOpenTheirEntrysView)
{
    fresh({"lifted", "parcel"});
    model().remember_event("box", "向右转");
    model().remember_event("shelf", "交换两本书");
    model().remember_event("player", "两段录音里都有三下敲击。", "hint");
    model().remember_event("cabinet", "用钥匙打开");

    // No entry in the log names the letter, so arriving there after back can only come from the
    // journal's return view.
    open_journal("actions", "letter");
    click_link(1);
    EXPECT_EQ(rain().view, "shelf");
    press(button("返回"));
    EXPECT_EQ(rain().view, "letter");

    open_journal("hints", "letter");
    click_link(0); // the hints tab's first link is the log's third entry
    EXPECT_EQ(rain().view, "player");
    press(button("返回"));
    EXPECT_EQ(rain().view, "letter");
}

TEST_F(Journal, HistoryLinksToTheLateChaptersPassTheirGatesAndUnknownViewsDoNothing)
{
    struct Case {
        const char* entry_view;
        std::vector<const char*> flags;
        const char* shown; // null: nothing happens
    };
    // A late view opens when its flag is marked and gives the room when it is not. An entry for
    // "file" leads to the climax, and a view the chapter does not know leaves the journal as it
    // is.
    const Case cases[] = {
        {"climax", {"tag"}, "climax"}, {"climax", {}, "room"},      {"overload", {"filed"}, "overload"},
        {"overload", {}, "room"},      {"file", {"tag"}, "climax"}, {"attic", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry_view);
        host->rain = std::make_unique<RainChapter>(*host);
        fresh(c.flags);
        model().event_log.push_back({c.entry_view, "一条记录", "action"});
        open_journal("actions", "box");
        // The view name alone could not tell a dead link from a journal shown again; an unchanged
        // serial can.
        long long page = host->page_serial;
        click_link(0);
        if (c.shown) {
            EXPECT_EQ(rain().view, c.shown);
        } else {
            EXPECT_EQ(rain().view, "notes");
            EXPECT_EQ(host->page_serial, page);
        }
    }
}

TEST_F(Journal, OpenHistoryEntryIgnoresIndicesOutsideTheLog)
{
    fresh();
    model().mark("lifted");
    model().mark("parcel"); // the box shows the room until the parcel is open
    model().remember_event("box", "向右转");
    open_journal("actions");
    // The log holds one entry, so 0 is the sole valid index: -1 lies before it, 1 is the first
    // past the end, and 1000 is far outside.
    for (int index : {-1, 1, 1000}) {
        long long page = host->page_serial;
        rain().open_history_entry(index);
        EXPECT_EQ(rain().view, "notes") << index;
        EXPECT_EQ(host->page_serial, page) << index;
    }
    rain().open_history_entry(0);
    EXPECT_EQ(rain().view, "box");
}

TEST_F(Journal, AStaleLinkOpensNothingAndTheListCatchesUp)
{
    fresh();
    model().remember_event("box", "向右转");
    model().remember_event("shelf", "交换两本书");
    open_journal("actions");
    // The log changes under the list without the journal knowing (as a lesson card may).
    model().event_log.erase(model().event_log.begin());
    // The list still shows the box entry as link 0 while the log's entry 0 is now the shelf's.
    // Opening by index alone would go to the shelf; the click must open nothing and refill the
    // list, after which the same link is right.
    click_link(0);
    EXPECT_EQ(rain().view, "notes");
    EXPECT_EQ(list_text(), "操作回看\n\n书架\n交换两本书\n");
    click_link(0);
    EXPECT_EQ(rain().view, "shelf");
}

// ---- the hint ladder ----------------------------------------------------------------------------

TEST_F(Journal, FourRequestsClimbToTheThirdHintAndStay)
{
    fresh({"lifted", "parcel"});
    open_journal("hints");
    const auto& row = RainState::HINTS[0];
    // Kept across the presses because a hint refills the list without showing the journal again.
    // After the relaunch below the button has to be found anew.
    ActionButton* ask = button("给我一点提示");
    std::vector<std::string> said;
    for (int i = 0; i < 4; ++i) {
        press(ask);
        said.push_back(rain().report_text);
        // The feedback label may be absent, so it is compared only when it is there.
        if (Label* feedback = rain().feedback.get()) {
            EXPECT_EQ(feedback->text(), rain().report_text);
        }
    }
    // The level goes 1, 2, 3 and stays at 3, so the fourth answer repeats the third.
    EXPECT_EQ(said, (std::vector<std::string>{row.hints[0], row.hints[1], row.hints[2], row.hints[2]}));
    ASSERT_EQ(model().event_log.size(), 3u) << "the fourth equals the last entry and is not logged again";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(model().event_log[i], (RainState::Event{"room", row.hints[i], "hint"}));
    }
    RainState saved = on_disk();
    EXPECT_EQ(saved.hint_level, 3);
    EXPECT_EQ(saved.event_log, model().event_log);
    EXPECT_EQ(list_text(), std::string("提示回看\n\n") + "唱片店，提示\n" +
                               ChapterCopy::wrap(row.hints[0], *host->ui_font(), 20, 540, true) + "\n\n" +
                               "唱片店，提示\n" + ChapterCopy::wrap(row.hints[1], *host->ui_font(), 20, 540, true) +
                               "\n\n" + "唱片店，提示\n" +
                               ChapterCopy::wrap(row.hints[2], *host->ui_font(), 20, 540, true) + "\n");

    // After something else was logged, the third is logged again.
    model().remember_event("box", "向右转");
    // A repeated hint is left out only while it equals the last entry. With the box entry in
    // between it is logged a second time.
    press(ask);
    EXPECT_EQ(rain().report_text, row.hints[2]);
    EXPECT_EQ(model().event_log.back(), (RainState::Event{"room", row.hints[2], "hint"}));

    // A relaunch forgets the objective the ladder counted for: the first hint again.
    host->rain = std::make_unique<RainChapter>(*host);
    ASSERT_TRUE(rain().start(false));
    frames(2);
    // The saved level comes back as 3, yet the next request starts at the first hint and saves 1,
    // because the objective it was counted for is not kept with it.
    EXPECT_EQ(model().hint_level, 3);
    open_journal("hints");
    press(button("给我一点提示"));
    EXPECT_EQ(rain().report_text, row.hints[0]);
    EXPECT_EQ(on_disk().hint_level, 1);
}

TEST_F(Journal, TheLadderAtEachObjective)
{
    // The story's flags in the order play sets them; each case stands after the flag it names.
    const std::vector<const char*> story = {"lifted",   "parcel",          "box",      "score", "shelf",  "second",
                                            "loosened", "repaired",        "low",      "high",  "joined", "route_heard",
                                            "door",     "memory_exchange", "returned", "tag"};
    struct Case {
        const char* after; // null: a fresh chapter
        int row;           // -1: no row, the objective itself
    };
    // Rows of HINTS by stage. Several stages can share one: "repaired" and "high" both give row 4,
    // which lasts until "joined" moves the ladder to row 5.
    const Case cases[] = {
        {nullptr, -1}, {"lifted", -1}, {"parcel", 0},           {"box", -1},      {"score", 1},
        {"shelf", -1}, {"second", 2},  {"loosened", 3},         {"repaired", 4},  {"high", 4},
        {"joined", 5}, {"door", 6},    {"memory_exchange", -1}, {"returned", -1}, {"tag", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after ? c.after : "fresh");
        host->rain = std::make_unique<RainChapter>(*host);
        fresh();
        // Marks the story up to and including the named flag: "second" marks six, from "lifted"
        // on. A null `after` marks none.
        for (std::size_t i = 0; c.after && i < story.size(); ++i) {
            model().mark(story[i]);
            if (story[i] == std::string(c.after))
                break;
        }
        open_journal("clues", "room"); // a view that never redirects, at every stage
        // Read before the hints are asked for; it is the expected text at stages that have no row.
        std::string objective = model().objective();
        for (int level = 0; level < 3; ++level) {
            rain().reveal_hint();
            std::string expected = c.row < 0 ? objective : RainState::HINTS[c.row].hints[level];
            EXPECT_EQ(rain().report_text, expected) << "level " << level + 1;
            // The level climbs even where the text stays the same, so it cannot be worked out from
            // the number of hints logged.
            EXPECT_EQ(model().hint_level, level + 1);
            EXPECT_EQ(model().event_log.back(), (RainState::Event{"room", expected, "hint"}));
        }
        // Without a row the three rungs say the same, which is logged once.
        EXPECT_EQ(hint_entries(), c.row < 0 ? 1 : 3);
    }
}

TEST_F(Journal, EveryHintFitsTheGuideCardsFeedbackLine)
{
    // The guide card wraps its feedback at 296 units in the label's size 18.
    const Font& font = *host->ui_font();
    for (const RainState::HintRow& row : RainState::HINTS)
        for (const char* hint : row.hints)
            EXPECT_LE(lines_of(ChapterCopy::wrap(hint, font, 18, 296)).size(), 3u) << hint;
}

TEST_F(Journal, ProgressThatChangesTheObjectiveStartsTheLadderAgain)
{
    fresh({"lifted", "parcel"});
    open_journal("hints");
    rain().reveal_hint();
    rain().reveal_hint();
    EXPECT_EQ(model().hint_level, 2);
    // Two hints were given for row 0; these marks move the objective to row 1. Without a restart
    // the next request would make the level 3 and say that row's third hint.
    model().mark("box");
    model().mark("score");
    rain().reveal_hint();
    EXPECT_EQ(model().hint_level, 1);
    EXPECT_EQ(rain().report_text, RainState::HINTS[1].hints[0]);
    EXPECT_EQ(rain().hint_stage, model().objective());
    // On to an objective without a row: the ladder starts again there too.
    model().flags["shelf"] = true;
    rain().reveal_hint();
    EXPECT_EQ(model().hint_level, 1);
    EXPECT_EQ(rain().report_text, model().objective());
}

TEST_F(Journal, HintsAreLoggedUnderTheReturnViewAndListedAtOnceWhereTheListStood)
{
    fresh({"lifted", "parcel"});
    // The log at its cap of actions: a hint now drops the oldest action.
    const char* views[] = {"box", "shelf", "cabinet"};
    // Views go round in threes: action 0 is the box's, 1 the shelf's, 2 the cabinet's. Once action
    // 0 is dropped, the first link must open the shelf and the second the cabinet.
    for (std::size_t i = 0; i < RainState::ACTION_LOG_CAP; ++i)
        model().event_log.push_back({views[i % 3], "动作 " + std::to_string(i), "action"});
    model().save();
    // None of the logged actions is the photo's, so the hint's entry shows that it took the return
    // view.
    open_journal("actions", "photo");
    ScrollBox* scroll = rain().notes_scroll();
    RichText* list = rain().notes_list();
    ASSERT_TRUE(scroll->is_bar_visible());
    scroll->set_scroll_offset(3000);
    frames(1);
    // A playing record tells a refill from a new show, because showing the journal again stops it.
    rain().listen("first");
    ASSERT_TRUE(rain().listening);
    long long page = host->page_serial;

    press(button("给我一点提示"));
    const std::string hint = RainState::HINTS[0].hints[0];
    EXPECT_EQ(host->page_serial, page) << "no new show";
    EXPECT_EQ(rain().notes_list(), list) << "the same list, filled again";
    EXPECT_EQ(rain().report_text, hint) << "the hint stays said";
    EXPECT_TRUE(rain().listening) << "the recording plays on";
    EXPECT_FLOAT_EQ(scroll->scroll_offset(), 3000.0f) << "the scroll place is kept";
    ASSERT_EQ(model().event_log.size(), RainState::ACTION_LOG_CAP);
    EXPECT_EQ(model().event_log.front().text, "动作 1");
    EXPECT_EQ(model().event_log.back(), (RainState::Event{"photo", hint, "hint"}));

    std::vector<std::string> lines = list_lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "书架") << "the oldest action is gone from the list";
    EXPECT_EQ(lines[3], "动作 1");
    // If the entry is missing, rfind gives npos and substr throws, which also fails the test.
    std::string tail = list_text().substr(list_text().rfind("旧照片，提示"));
    EXPECT_EQ(tail.substr(0, tail.find('\n')), "旧照片，提示");

    // Each link opens its own entry, not the one after it.
    click_link(0);
    EXPECT_EQ(rain().view, "shelf");
    // Following a link logs nothing, so the log is the same when the journal is opened for the
    // next click.
    open_journal("actions", "photo");
    click_link(1);
    EXPECT_EQ(rain().view, "cabinet");
    open_journal("hints", "photo");
    EXPECT_EQ(list_text(),
              "提示回看\n\n旧照片，提示\n" + ChapterCopy::wrap(hint, *host->ui_font(), 20, 540, true) + "\n");
    click_link(0);
    EXPECT_EQ(rain().view, "photo");
}

TEST_F(Journal, HintsFillTheLogToItsLargestAndTheListFollows)
{
    fresh({"lifted", "parcel"});
    notes_fixture::fill_full_log(model());
    model().save();
    open_journal("hints");
    std::string before = list_text();
    rain().reveal_hint();
    EXPECT_EQ(model().event_log.size(), RainState::EVENT_LOG_MAX) << "a hint at 1,200 drops the oldest action";
    EXPECT_EQ(model().event_log.back().kind, "hint");
    std::string after = list_text();
    auto hints_listed = [](const std::string& text) {
        int n = 0;
        // The heading has no comma before 提示, so only entry titles of hints are counted.
        for (std::size_t at = text.find("，提示"); at != std::string::npos; at = text.find("，提示", at + 1))
            ++n;
        return n;
    };
    // Exactly one more, because the entry dropped to make room was an action and no earlier hint
    // was lost.
    EXPECT_EQ(hints_listed(after), hints_listed(before) + 1);
    std::string last = "唱片店，提示\n" +
                       ChapterCopy::wrap(RainState::HINTS[0].hints[0], *host->ui_font(), 20, 540, true) + "\n";
    EXPECT_EQ(after.substr(after.size() - last.size()), last);
    EXPECT_EQ(on_disk().event_log, model().event_log);
}

// ---- recordings heard again -------------------------------------------------------------------------

TEST_F(Journal, ARecordingHeardToItsEndFromTheJournalRecordsItsClue)
{
    struct Case {
        const char* button;
        std::vector<const char*> flags;
        const char* note;
        const char* title;
    };
    const Case cases[] = {
        {"重听第一张", {"lifted", "parcel"}, "melody", "第一张唱片"},
        {"重听脚步", {"lifted", "parcel", "repaired", "joined"}, "route_heard", "脚步录音"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        host->rain = std::make_unique<RainChapter>(*host);
        fresh(c.flags);
        open_journal("clues", "box");
        press(button(c.button));
        ASSERT_TRUE(rain().listening);
        // Read while the record is on the player, as the length belongs to what is being played.
        double length = host->audio->record_player().length();
        // Rounds up so that the steps cover the whole recording, then adds two for the end to be
        // noticed: 2.5 seconds would take 150 + 2 steps.
        frames(static_cast<int>(std::ceil(length / STEP_S)) + 2);
        EXPECT_FALSE(rain().listening);
        EXPECT_TRUE(model().has(c.note));
        EXPECT_TRUE(on_disk().has(c.note));
        EXPECT_EQ(rain().view, "notes");
        EXPECT_EQ(rain().report_text, HEARD_LINE);
        EXPECT_NE(list_text().find(c.title), std::string::npos) << "listed at once";
        EXPECT_TRUE(model().event_log.empty());
    }
}

TEST_F(Journal, ARecordingCutShortRecordsNothing)
{
    fresh({"lifted", "parcel"});
    open_journal("clues");
    press(button("重听第一张"));
    frames(60);
    press(button("操作")); // a tab shows the journal again, which stops the record
    // Ten more seconds of clock, in which the stopped record must not mark its clue.
    frames(600);
    EXPECT_FALSE(model().has("melody"));
}

// ---- scrolling -----------------------------------------------------------------------------------------

TEST_F(Journal, TheWheelAndAFingerScrollTheListAndADragOnALinkOpensNothing)
{
    fresh({"lifted", "parcel"});
    notes_fixture::fill_full_log(model());
    open_journal("actions", "box");
    ScrollBox* scroll = rain().notes_scroll();
    ASSERT_TRUE(scroll->is_bar_visible());

    Vec2 over_list = scroll->to_viewport(Vec2(200, 200));
    tree.handle_input(mouse(over_list, MouseButton::WheelDown, true));
    // The offset is checked after the release too, so a notch that scrolled on both events would
    // fail.
    tree.handle_input(mouse(over_list, MouseButton::WheelDown, false));
    EXPECT_FLOAT_EQ(scroll->scroll_offset(), ScrollBox::WHEEL_STEP);
    tree.handle_input(mouse(over_list, MouseButton::WheelUp, true));
    tree.handle_input(mouse(over_list, MouseButton::WheelUp, false));
    EXPECT_FLOAT_EQ(scroll->scroll_offset(), 0.0f);

    // A finger that lands on a link and drags scrolls the list; the link does not open.
    Vec2 on_link = link_point(3);
    // Read after link_point(), which has scrolled the list itself; the drag is measured from here.
    float before = scroll->scroll_offset();
    TouchEmulation touch;
    auto finger = [&](InputKind kind, Vec2 at, bool down, Vec2 relative = {}) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.relative = relative;
        e.pressed = down;
        std::vector<InputEvent> out;
        // One finger event may become several pointer events or none; those produced are sent on
        // in order.
        touch.convert(e, out);
        for (const InputEvent& each : out)
            tree.handle_input(each);
    };
    finger(InputKind::ScreenTouch, on_link, true);
    // Six moves of 12 units upwards, 72 in all. The position is absolute and the relative part is
    // the single move, so the two must agree.
    for (int i = 1; i <= 6; ++i)
        finger(InputKind::ScreenDrag, on_link - Vec2(0, 12.0f * i), true, Vec2(0, -12));
    finger(InputKind::ScreenTouch, on_link - Vec2(0, 72), false);
    settle();
    EXPECT_FLOAT_EQ(scroll->scroll_offset(), before + 72.0f);
    EXPECT_EQ(rain().view, "notes");

    // A tap on a link opens it.
    Vec2 tap = link_point(3);
    finger(InputKind::ScreenTouch, tap, true);
    finger(InputKind::ScreenTouch, tap, false);
    settle();
    // The actions tab lists the whole log, so link 3 is entry 3; on the hints tab the two numbers
    // could differ.
    EXPECT_EQ(rain().view, model().event_log[3].view);
}

} // namespace
} // namespace qm
