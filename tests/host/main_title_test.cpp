// The host's splash hand-over, title, menu choice, new game and continue, on a real host
// without a display: the first-run rule by which files exist, the restart question over
// any save or backup, what "继续游戏" offers and which save it resumes.
#include "support/host_fixture.h"

#include "models/campaign/state_model.h"
#include "chapter/rain_chapter.h"
#include "chapter/screens/opening_sequence.h"
#include "models/chapter/rain_state.h"
#include "engine/io/user_dir.h"
#include "engine/widgets/label.h"
#include "screens/title/restart_balloon_v10.h"
#include "screens/splash.h"
#include "screens/title/vinyl_menu.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace qm {
namespace {

using testing_support::HostFixture;

// The four save files a profile has, as bits of a row.
enum SaveFile : unsigned { CHAPTER = 1, CHAPTER_BAK = 2, CAMPAIGN = 4, CAMPAIGN_BAK = 8 };

// The main save names only; the helpers below form each backup's name by adding ".bak", as in
// "chapter_demo.json.bak".
struct Profile {
    const char* chapter;
    const char* campaign;
};
constexpr Profile NORMAL{"rain_chapter_v1.json", "chapter_demo.json"};
// The names in use when the host runs with "--ui-qa". The two profiles share no file name, so a
// test has to make its files under the profile it then opens the host with, or the host sees no
// save.
constexpr Profile WALKTHROUGH{"qa_rain_chapter.json", "qa_campaign.json"};

std::filesystem::path user_file(const std::string& name) { return UserDir::file(name); }

// Makes the parent directory first, because the tests delete the whole user directory and an
// ofstream creates no directories. The stream is a temporary: it is flushed and closed by the end
// of its statement, so the text is on disk before a host starts.
void write_text(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Leaves only the named files (with junk inside: only their existence counts).
void make_files(unsigned files, const Profile& p)
{
    // Each bit is tested by itself, so a row may name several files: CHAPTER | CAMPAIGN is 5 and
    // writes the two main saves, while 0 writes nothing. Files are only added here; the looping
    // tests empty the user directory beforehand.
    if (files & CHAPTER)
        write_text(user_file(p.chapter), "x");
    if (files & CHAPTER_BAK)
        write_text(user_file(std::string(p.chapter) + ".bak"), "x");
    if (files & CAMPAIGN)
        write_text(user_file(p.campaign), "x");
    if (files & CAMPAIGN_BAK)
        write_text(user_file(std::string(p.campaign) + ".bak"), "x");
}

// Saves through the model itself, so the file has whatever form the game writes. The view matters
// to callers: a continue from this save opens the page "rain_parcel". A failed ASSERT leaves only
// this helper, not the calling test, and it requires the helper to return void.
void write_valid_chapter(const std::string& name)
{
    RainState model;
    model.path = name;
    model.view = "parcel";
    ASSERT_TRUE(model.save());
}

// The campaign's counterpart, also written by its own model. The room set here is what
// host->location shows after a continue.
void write_valid_campaign(const std::string& name)
{
    StateModel model;
    model.save_path = name;
    model.last_room = "workbench";
    ASSERT_TRUE(model.save_game());
}

// Tests that go through a table open one host per row and call TearDown() themselves at the end of
// the row, so the next row starts with a new host. The framework calls TearDown() once more after
// the test body, so it has to stand a second call with nothing open.
class MainTitleTest : public HostFixture {
protected:
    void open_host(bool walkthrough)
    {
        // The vector types are spelled out because a bare braced list can't be an operand of the
        // conditional operator.
        open(walkthrough ? std::vector<std::string>{"--ui-qa"} : std::vector<std::string>{}, true);
    }
    // Null when the host has no menu or one of another type, so a null check also answers whether
    // the title's menu is up.
    VinylMenu* title_menu() { return dynamic_cast<VinylMenu*>(host->menu.get()); }
};

// Files are put in place before the host starts, and the splash then runs its full time. The rows
// differ only in which files exist and in the profile; the junk in the files shows that the rule
// doesn't depend on a save that loads.
TEST_F(MainTitleTest, AfterTheSplashTheFirstRunRuleHandsOver)
{
    struct Case {
        unsigned files;
        bool walkthrough;
        bool new_game; // else the title behind the curtain
    };
    const Case cases[] = {
        {0, false, true},
        {CHAPTER, false, false},
        {CHAPTER_BAK, false, false}, // a backup alone is enough for the title
        {CAMPAIGN, false, false},
        {CAMPAIGN_BAK, false, false},
        {CHAPTER | CAMPAIGN, false, false},
        {0, true, false}, // the walkthrough profile always shows the title
        {CHAPTER_BAK, true, false},
        {CAMPAIGN | CAMPAIGN_BAK, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "files " << c.files << (c.walkthrough ? " walkthrough" : ""));
        // A directory that doesn't exist is no error for remove_all, so the first row needs no
        // special case.
        std::filesystem::remove_all(*UserDir::path());
        make_files(c.files, c.walkthrough ? WALKTHROUGH : NORMAL);
        open_host(c.walkthrough);
        EXPECT_EQ(host->page, "splash");
        bool splash_shown = false;
        for (const auto& child : host->overlay->children())
            splash_shown |= dynamic_cast<Splash*>(child.get()) != nullptr;
        EXPECT_TRUE(splash_shown);
        // The two runs bracket the end of the splash: at 3.9 s it still shows, and at 4.2 s the
        // hand-over has happened. A change to the splash's length has to move these numbers, and
        // the 4.1, 4.2 and 4.8 s waits in the later tests.
        run_for(3.9);
        EXPECT_EQ(host->page, "splash");
        run_for(0.3);
        if (c.new_game) {
            EXPECT_TRUE(host->rain_active);
            // The new game opens with the film at its first shot, from black.
            ASSERT_NE(host->rain, nullptr);
            EXPECT_EQ(host->page, "rain_intro");
            auto* film = dynamic_cast<OpeningSequence*>(host->rain->opening.get());
            ASSERT_NE(film, nullptr);
            EXPECT_EQ(film->beat(), 0);
            EXPECT_FALSE(host->rain->model.has("intro_seen"));
            EXPECT_EQ(host->find_child("TitleCurtain", false), nullptr);
        } else {
            EXPECT_FALSE(host->rain_active);
            EXPECT_EQ(host->page, "title");
            Control* curtain = host->find_child("TitleCurtain", false);
            ASSERT_NE(curtain, nullptr);
            EXPECT_EQ(curtain->z_index(), 120);
            EXPECT_EQ(curtain->mouse_filter(), MouseFilter::Stop);
            // By now 4.8 s have passed since the start, enough for the curtain to have faded and
            // left the tree.
            run_for(0.6);
            EXPECT_EQ(host->find_child("TitleCurtain", false), nullptr);
            // The controller made to learn the save path was only a probe: it wrote nothing.
            if (c.files == 0) {
                // Among the rows without files only the walkthrough one gets to the title, so its
                // chapter name is the one to look for.
                EXPECT_FALSE(std::filesystem::exists(user_file(WALKTHROUGH.chapter)));
            }
        }
        TearDown();
    }
}

// Leaves the title while the curtain is still fading, once by each way into a game, and checks
// that the curtain can't take a click meant for the room.
TEST_F(MainTitleTest, LeavingTheFirstTitleForAGameLiftsItsCurtainAtOnce)
{
    for (bool by_continue : {false, true}) {
        SCOPED_TRACE(by_continue ? "continue" : "new game");
        std::filesystem::remove_all(*UserDir::path());
        if (by_continue)
            write_valid_campaign(WALKTHROUGH.campaign);
        open_host(true);
        // Just past the splash's end and well before the curtain has gone; a longer wait would
        // leave nothing to test.
        run_for(4.1);
        ASSERT_EQ(host->page, "title");
        Control* curtain = host->find_child("TitleCurtain", false);
        ASSERT_NE(curtain, nullptr);
        ASSERT_EQ(tree->control_at(Vec2(640, 360)), curtain) << "it takes the pointer while it fades";
        if (by_continue)
            host->continue_game();
        else
            host->new_game();
        EXPECT_EQ(host->page, "room");
        // Asked before any step has run: the curtain must give up the pointer within the call that
        // starts the game, while its removal from the tree is only expected after the next step.
        EXPECT_NE(tree->control_at(Vec2(640, 360)), curtain) << "the room's first click is the room's";
        step();
        EXPECT_EQ(host->find_child("TitleCurtain", false), nullptr);
        TearDown();
    }
}

TEST_F(MainTitleTest, TheTitleShowsBothTitlesAndTheMenuWithoutRaisingThePageSerial)
{
    open_host(false);
    // Puts the host inside the chapter by hand, without playing through the splash and the film,
    // so that show_title() has a chapter to leave.
    host->rain = std::make_unique<RainChapter>(*host);
    host->rain_active = true;
    // Read after the set-up, so the comparison below covers show_title() and the one step alone.
    long long serial = host->page_serial;
    host->show_title();
    step();
    EXPECT_EQ(host->page, "title");
    EXPECT_EQ(host->page_serial, serial);
    EXPECT_FALSE(host->rain_active);
    EXPECT_NE(host->rain, nullptr); // the controller stays
    EXPECT_FALSE(host->started);
    std::vector<std::string> texts;
    for (const auto& child : host->overlay->children())
        if (auto* l = dynamic_cast<Label*>(child.get()))
            texts.push_back(l->text());
    // Comparing the whole list also fixes the order of the two labels and rules out a third one
    // directly in the overlay.
    EXPECT_EQ(texts, (std::vector<std::string>{"砚灯纪", "Q U I L L M A R R O W"}));
    ASSERT_NE(title_menu(), nullptr);
    EXPECT_EQ(title_menu()->parent(), host->overlay);
    // Leaving the chapter persisted it, so there is now a save to continue.
    EXPECT_TRUE(std::filesystem::exists(host->rain->model.file()));
    EXPECT_TRUE(title_menu()->can_continue);
}

TEST_F(MainTitleTest, TheTitlesDriftComesToRestExactlyOnceThePageChanges)
{
    open_host(true);
    // The 4.2 s to the title and the 0.6 s of the curtain, so the curtain is no longer there to
    // take the pointer.
    run_for(4.8);
    ASSERT_EQ(host->page, "title");
    // Set here so that the test doesn't hang on the value the host starts with.
    host->preferences->reduced_motion = false;
    InputEvent move;
    move.kind = InputKind::MouseMotion;
    move.position = Vec2(1100, 600);
    app->push_input(move);
    run_for(1.0);
    Vec2 drift = host->scene_layer->position();
    // Without this check the last one would also pass for a scene that had not moved at all.
    EXPECT_GT(drift.x, 1.0f) << "the title drifts with the pointer";
    host->show_settings();
    run_for(4.0);
    // Eased back and then set at rest: no fraction left to move by frame after frame.
    EXPECT_EQ(host->scene_layer->position(), Vec2(0, 0));
}

// The question depends on files existing, not on their loading: the junk that make_files() writes
// is enough to be asked.
TEST_F(MainTitleTest, NewGameAsksFirstWheneverAnySaveOrBackupExists)
{
    struct Case {
        unsigned files;
        bool asks;
    };
    const Case cases[] = {
        {0, false},           {CHAPTER, true},
        {CAMPAIGN, true},     {CHAPTER_BAK, true}, // only a backup left: still the player's progress
        {CAMPAIGN_BAK, true}, {CHAPTER_BAK | CAMPAIGN_BAK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "files " << c.files);
        std::filesystem::remove_all(*UserDir::path());
        open_host(false);
        host->show_title();
        step();
        // Made after the title is already up, so the choice has to look at the disk when it is
        // made; an answer remembered from the time the menu was built would fail every row that
        // asks.
        make_files(c.files, NORMAL);
        host->menu_chosen(0);
        step();
        if (c.asks) {
            ASSERT_NE(title_menu(), nullptr);
            EXPECT_TRUE(title_menu()->is_confirming());
            EXPECT_EQ(host->page, "title");
            EXPECT_FALSE(host->rain_active);
        } else {
            EXPECT_TRUE(host->rain_active);
            // A prefix test: rfind from position 0 can match only at the start, so "rain_intro"
            // gives 0 and "title" gives npos.
            EXPECT_EQ(host->page.rfind("rain_", 0), 0u);
        }
        TearDown();
    }
}

TEST_F(MainTitleTest, TheBalloonCancelsThroughTheHostAndConfirmsANewGame)
{
    open_host(false);
    make_files(CAMPAIGN, NORMAL);
    host->show_title();
    step();
    // False with no balloon open and true when one was closed, which tells a caller whether the
    // request was used up.
    EXPECT_FALSE(host->close_balloon());
    host->menu_chosen(0);
    step();
    EXPECT_TRUE(host->close_balloon());
    EXPECT_FALSE(title_menu()->is_confirming());
    EXPECT_EQ(host->page, "title");

    host->menu_chosen(0);
    step();
    RestartBalloonV10* balloon = title_menu()->confirmation.get();
    ASSERT_NE(balloon, nullptr);
    // Emits the balloon's signal directly in place of a press on its button. The pointer isn't
    // used after this, as the new game leaves the title that owns the balloon.
    balloon->confirmed.emit();
    step();
    EXPECT_TRUE(host->rain_active);
    EXPECT_EQ(host->page.rfind("rain_", 0), 0u);
    // The campaign save is left untouched by a chapter new game.
    EXPECT_TRUE(std::filesystem::exists(user_file(NORMAL.campaign)));
}

// Here a save has to load, unlike for the restart question: a lone broken file makes a new game
// ask first, yet gives nothing to continue.
TEST_F(MainTitleTest, ContinueIsOfferedWhenAnySaveLoads)
{
    enum Kind { NONE, VALID, BROKEN, VALID_BACKUP_ONLY };
    struct Case {
        const char* what;
        Kind chapter;
        Kind campaign;
        bool offered;
    };
    const Case cases[] = {
        {"nothing", NONE, NONE, false},
        {"a broken chapter save", BROKEN, NONE, false},
        {"a broken campaign save", NONE, BROKEN, false},
        {"a chapter save", VALID, NONE, true},
        {"a chapter backup only", VALID_BACKUP_ONLY, NONE, true},
        {"a campaign save", NONE, VALID, true},
        {"a broken chapter beside a campaign save", BROKEN, VALID, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(*UserDir::path());
        if (c.chapter == VALID)
            write_valid_chapter(NORMAL.chapter);
        if (c.chapter == VALID_BACKUP_ONLY) {
            write_valid_chapter(NORMAL.chapter);
            // Renaming a real save leaves a good backup with no main file beside it.
            std::filesystem::rename(user_file(NORMAL.chapter), user_file(std::string(NORMAL.chapter) + ".bak"));
        }
        // The two broken files fail differently: this one is cut off before its closing brace,
        // while the campaign's "[]" is well-formed JSON but an array.
        if (c.chapter == BROKEN)
            write_text(user_file(NORMAL.chapter), "{\"version\": 9");
        if (c.campaign == VALID)
            write_valid_campaign(NORMAL.campaign);
        if (c.campaign == BROKEN)
            write_text(user_file(NORMAL.campaign), "[]");
        open_host(false);
        host->show_title();
        step();
        ASSERT_NE(title_menu(), nullptr);
        EXPECT_EQ(title_menu()->can_continue, c.offered);
        TearDown();
    }
}

TEST_F(MainTitleTest, ContinuePrefersALoadableChapterSaveAndElseTheCampaign)
{
    enum Resumes { CHAPTER_GAME, CAMPAIGN_GAME, NOTHING };
    struct Case {
        const char* what;
        bool walkthrough;
        bool chapter_valid, chapter_backup_valid, chapter_broken, campaign_valid;
        Resumes resumes;
    };
    const Case cases[] = {
        {"both load: the chapter", false, true, false, false, true, CHAPTER_GAME},
        {"a broken chapter save with a good backup", false, false, true, true, true, CHAPTER_GAME},
        {"a broken chapter save: the campaign", false, false, false, true, true, CAMPAIGN_GAME},
        {"neither loads: the title stays", false, false, false, true, false, NOTHING},
        {"the walkthrough profile goes to the campaign", true, true, false, false, true, CAMPAIGN_GAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(*UserDir::path());
        const Profile& p = c.walkthrough ? WALKTHROUGH : NORMAL;
        // The backup comes first because it passes through the main name. In the second row a good
        // save is written, renamed to "rain_chapter_v1.json.bak", and only then does "not a save"
        // take the main name; the other way round, the good save would overwrite the broken one
        // and the rename would leave no main file.
        if (c.chapter_backup_valid) {
            write_valid_chapter(p.chapter);
            std::filesystem::rename(user_file(p.chapter), user_file(std::string(p.chapter) + ".bak"));
        }
        if (c.chapter_valid)
            write_valid_chapter(p.chapter);
        if (c.chapter_broken)
            write_text(user_file(p.chapter), "not a save");
        if (c.campaign_valid)
            write_valid_campaign(p.campaign);
        open_host(c.walkthrough);
        host->show_title();
        step();
        host->continue_game();
        step();
        // Both games set started, so rain_active and the page tell them apart. In the walkthrough
        // row the chapter save is good as well, and the campaign is still the one resumed.
        switch (c.resumes) {
        case CHAPTER_GAME:
            EXPECT_TRUE(host->rain_active);
            EXPECT_TRUE(host->started);
            EXPECT_EQ(host->page.rfind("rain_", 0), 0u) << host->page;
            break;
        case CAMPAIGN_GAME:
            EXPECT_FALSE(host->rain_active);
            EXPECT_TRUE(host->started);
            EXPECT_EQ(host->page, "room");
            EXPECT_EQ(host->location, "workbench");
            break;
        case NOTHING:
            EXPECT_FALSE(host->started);
            EXPECT_EQ(host->page, "title");
            EXPECT_NE(title_menu(), nullptr);
            break;
        }
        TearDown();
    }
}

// The bench's listening progress: a campaign continue takes the saved auditions (a copy the
// bench can change apart from the model), a campaign new game starts from none.
TEST_F(MainTitleTest, TheCampaignsListeningProgressFollowsNewGameAndContinue)
{
    {
        // The model goes out of scope before the host opens, so the file alone carries the two
        // auditions over.
        StateModel saved;
        saved.save_path = WALKTHROUGH.campaign;
        saved.auditions.set("a:33:1:0:0", StateModel::Audition{4.5, 1.25});
        saved.auditions.set("b:45:0:0:1", StateModel::Audition{6.0, 0.0});
        ASSERT_TRUE(saved.save_game());
    }
    open_host(true);
    host->show_title();
    // A stale entry, to show that continue replaces the progress and doesn't merge into it: the
    // size below must be 2, not 3.
    host->heard_reads.set("left over", StateModel::Audition{1, 1});
    host->continue_game();
    step();
    ASSERT_TRUE(host->started);
    EXPECT_EQ(host->heard_reads, host->state->auditions);
    ASSERT_EQ(host->heard_reads.size(), 2u);
    EXPECT_FALSE(host->heard_reads.contains("left over"));
    // Changes the host's entry from 4.5 s to 5 s; the model must still say 4.5.
    host->heard_reads.set("a:33:1:0:0", StateModel::Audition{5, 2});
    EXPECT_DOUBLE_EQ(host->state->auditions.find("a:33:1:0:0")->seconds, 4.5) << "a copy, not the model's own";

    host->show_title();
    host->new_game();
    step();
    EXPECT_TRUE(host->started);
    EXPECT_EQ(host->heard_reads.size(), 0u);
    EXPECT_EQ(host->state->auditions.size(), 0u);
}

// A continue whose campaign save does not load empties the bench's progress and changes
// nothing else: the title stays.
TEST_F(MainTitleTest, AContinueThatFailsLeavesNoListeningProgress)
{
    write_text(user_file(WALKTHROUGH.campaign), "not a save");
    open_host(true);
    host->show_title();
    // Without an entry to clear, the final size of 0 would prove nothing.
    host->heard_reads.set("left over", StateModel::Audition{1, 1});
    host->continue_game();
    step();
    EXPECT_FALSE(host->started);
    EXPECT_EQ(host->page, "title");
    EXPECT_EQ(host->heard_reads.size(), 0u);
}

TEST_F(MainTitleTest, WithASaveTheSplashLeadsToTheTitleAndContinueToTheSavedView)
{
    {
        // The path keeps its default, which therefore has to be the file a host of the normal
        // profile reads; otherwise the splash would lead to the film and not to the title.
        RainState saved;
        saved.view = "shelf";
        ASSERT_TRUE(saved.save());
    }
    open_host(false);
    run_for(4.2);
    ASSERT_EQ(host->page, "title");
    ASSERT_NE(title_menu(), nullptr);
    EXPECT_TRUE(title_menu()->can_continue);
    // Goes through the menu's own selection and activation, where the other tests call
    // continue_game() on the host.
    title_menu()->select(1);
    title_menu()->activate();
    step();
    EXPECT_TRUE(host->rain_active);
    ASSERT_NE(host->rain, nullptr);
    EXPECT_EQ(host->page, "rain_" + host->rain->view);
    EXPECT_EQ(host->rain->view, "shelf");
}

TEST_F(MainTitleTest, TheMenuChoiceGoesThroughTheDoor)
{
    open_host(false);
    host->show_title();
    step();
    title_menu()->select(2);
    title_menu()->activate();
    step();
    EXPECT_EQ(host->page, "settings");
}

// Saves nested 100,000 levels deep (200 KB each) are refused, one line each, and the game
// still reaches the title and plays: continue resumes whatever still loads, and a new game
// starts.
TEST_F(MainTitleTest, DeeplyNestedSavesStillReachTheTitleAndPlay)
{
    // The brackets balance, so the text is well-formed and the depth alone is the reason to refuse
    // it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        bool good_chapter_backup;
        bool good_campaign;
        const char* resumes; // the page continue leads to; "title" when nothing loads
    };
    const Case cases[] = {
        {"every save deep", false, false, "title"},
        {"a deep chapter save beside a good backup", true, false, "rain_parcel"},
        {"a deep chapter save beside a good campaign", false, true, "room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(*UserDir::path());
        // As above, the good backup is made through the main name before the deep file takes that
        // name.
        if (c.good_chapter_backup) {
            write_valid_chapter(NORMAL.chapter);
            std::filesystem::rename(user_file(NORMAL.chapter), user_file(std::string(NORMAL.chapter) + ".bak"));
        } else {
            write_text(user_file(std::string(NORMAL.chapter) + ".bak"), "{\"version\":2,\"flags\":" + deep + "}");
        }
        write_text(user_file(NORMAL.chapter), "{\"version\":2,\"climax\":" + deep + "}");
        if (c.good_campaign)
            write_valid_campaign(NORMAL.campaign);
        else
            write_text(user_file(NORMAL.campaign), "{\"version\":4,\"room\":" + deep + "}");

        open_host(false);
        // Waits out the splash instead of calling show_title(), so the hand-over itself also meets
        // the deep files.
        run_for(4.2);
        ASSERT_EQ(host->page, "title");
        ASSERT_NE(title_menu(), nullptr);
        // Compared as std::string because two char pointers would be compared by address. The menu
        // must offer continue exactly in the rows where something loads.
        EXPECT_EQ(title_menu()->can_continue, std::string(c.resumes) != "title");
        // Called even in the row where the menu doesn't offer it; there the call must leave the
        // title as it is.
        host->continue_game();
        step();
        EXPECT_EQ(host->page, c.resumes);
        if (std::string(c.resumes) == "title") {
            // Starts the game directly on the host, so the restart question that the files would
            // raise from the menu doesn't come up.
            host->new_game();
            step();
            EXPECT_TRUE(host->rain_active);
            EXPECT_EQ(host->page.rfind("rain_", 0), 0u) << host->page;
        }
        TearDown();
    }
}

} // namespace
} // namespace qm
