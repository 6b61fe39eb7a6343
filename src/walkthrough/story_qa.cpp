// StoryQa: the late-campaign fixture, the window size and the fifteen steps of the story walk.
#include "walkthrough/story_qa.h"

#include "campaign/memory_fragments.h"
#include "campaign/shop_campaign.h"
#include "engine/app/app.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "host/main.h"
#include "models/campaign/state_model.h"
#include "services/launch_options.h"
#include "services/preferences.h"
#include "services/sound_system.h"
#include "walkthrough/campaign_qa.h"
#include "walkthrough/walk_driver.h"

#include <cstdio>
#include <iostream>

namespace qm {
namespace {

// Depth first: a label's own text comes before its children's. The newline after each text keeps
// two neighbouring labels from forming a word that neither shows: "A" and "B" give "A\nB\n".
void join_label_texts(const Control* node, std::string& out)
{
    // Returning here drops the whole subtree, so labels under a hidden page, or one waiting to be
    // freed, do not count as shown.
    if (!node || node->is_queued_for_free() || !node->is_visible())
        return;
    if (auto* label = dynamic_cast<const Label*>(node))
        out += label->text() + "\n";
    for (const auto& child : node->children())
        join_label_texts(child.get(), out);
}

} // namespace

StoryQa::StoryQa(Main& host, WalkDriver& d) : h(&host), driver(d), camera_(std::make_unique<CampaignQa>(host, d))
{
    // CampaignQa is used here for its shots; it gets the same walk name that step() hands to the
    // driver.
    camera_->walk_name = WALK_NAME;
}

// The destructor body runs before the members are destroyed, so camera_ still exists while
// end_life() does its work.
StoryQa::~StoryQa() { end_life(); }

// The first argument that starts with the option decides; a second one is not looked at, even when
// the first is malformed.
std::pair<int, int> StoryQa::window_size(const std::vector<std::string>& args)
{
    const std::string option = SIZE_OPTION;
    for (const std::string& arg : args) {
        if (!arg.starts_with(option))
            continue;
        // "--story-size=1280x720" leaves "1280x720" to parse.
        std::string value = arg.substr(option.size());
        if (auto size = LaunchOptions::parse_size(value))
            return *size;
        std::cerr << "STORY_QA: malformed " << option << value << " (want WIDTHxHEIGHT from 960x540 to 7680x4320); "
                  << "using " << DEFAULT_WIDTH << "x" << DEFAULT_HEIGHT << std::endl;
        break;
    }
    return {DEFAULT_WIDTH, DEFAULT_HEIGHT};
}

bool StoryQa::check(bool ok, const std::string& message)
{
    // Counted before the result is known, so a failing check is in the total as well.
    ++checks;
    return driver.qa_check(ok, message);
}

void StoryQa::step(const std::string& name) { driver.set_step(WALK_NAME, name); }

// A host without audio counts as silent. Only the record player is asked, not other sounds.
bool StoryQa::record_silent() const { return !h->audio || !h->audio->record_player().is_playing(); }

TaskHandle StoryQa::click(std::string text) { return driver.click_ui(std::move(text)); }

TaskHandle StoryQa::shot(std::string name) { return camera_->shot_with_host(*h, std::move(name)); }

// The order matters: records, evidence and mechanisms are built up in the sequence of the story.
// The first refusal stops the build and leaves the state half made, so the caller must end the
// walk.
bool StoryQa::build_fixture()
{
    StateModel& s = *h->state;
    // Each rule must take: a refusal means the fixture no longer matches the campaign's rules.
    auto rule = [this](bool ok, const char* what) {
        // Goes straight to the driver and not through check(), so fixture rules are not in the
        // total of the closing line.
        return driver.qa_check(ok, std::string("Story fixture: ") + what);
    };
    for (const char* flag : {"parcel", "needle_box", "sleeve"})
        s.mark(flag);
    for (int i = 0; i < 3; ++i)
        if (!rule(s.complete_puzzle(i), "a first mechanism completes"))
            return false;
    // Speed and needle are set before the fragment is saved. save_fragment() is not asked for a
    // result; the flag it leaves behind shows whether the repair was accepted. The fragments "b"
    // and "compare" below follow the same pattern.
    s.rpm = 33;
    s.needle = 1;
    s.save_fragment("a", StateModel::PASSAGE_S);
    if (!rule(s.has("a_repaired"), "the first record is repaired"))
        return false;
    if (!rule(s.match_musicbox(1), "the music box matches"))
        return false;
    if (!rule(s.close_day(), "the day closes"))
        return false;
    s.environment = true;
    s.save_fragment("b", StateModel::PASSAGE_S);
    if (!rule(s.has("knock_found"), "the second record's knock is found"))
        return false;
    s.offset = 1;
    s.save_fragment("compare", StateModel::PASSAGE_S);
    if (!rule(s.has("aligned"), "the two records align"))
        return false;
    if (!rule(s.complete_puzzle(3), "the drawer's mechanism completes"))
        return false;
    if (!rule(s.link_evidence("photo", "musicbox"), "the photo links to the music box"))
        return false;
    // Mechanisms 0 to 2 came first and 3 after the records aligned; 4 and 5 complete the six
    // before the core goes in.
    for (int i = 4; i < 6; ++i)
        if (!rule(s.complete_puzzle(i), "a back room mechanism completes"))
            return false;
    if (!rule(s.install_core(), "the core is installed"))
        return false;
    // Mute is set in the model, which is saved below, and in the running sound system, if there is
    // one.
    s.muted = true;
    if (h->audio)
        h->audio->set_mute(true);
    h->location = "archive";
    s.last_room = "archive";
    // Saving comes after the last change, so the file holds the whole fixture; the room is then
    // refreshed from that same state.
    s.save_game();
    h->refresh_room();
    return true;
}

// Each failed check ends the coroutine at once, so finish_walk() at the bottom is reached only
// when everything before it held.
Task StoryQa::run()
{
    const std::string name = WALK_NAME;
    step("splash");
    co_await wait(SPLASH_WAIT_S);
    co_await h->await_idle();

    step("window");
    h->new_game();
    auto [width, height] = window_size(h->options.args);
    h->preferences->fullscreen = false;
    h->preferences->set_resolution({width, height});
    h->preferences->apply(true);
    // The new size may not be in force when apply() returns. Fitting before the wait could lay the
    // interface out for the old window.
    co_await driver.await_window_size(width, height);
    h->fit();

    step("fixture");
    if (!build_fixture())
        co_return;
    co_await h->await_idle();
    StateModel* s = h->state.get();

    step("memory");
    co_await click("音乐盒");
    co_await click("转动发条");
    if (!check(h->page == "memory" && record_silent(), "Silent memory begins from the restored object"))
        co_return;
    co_await click("查看那只手");
    if (!check(s->has("memory_hand") && !s->memory_complete(), "Physical hand target records one detail"))
        co_return;
    co_await shot("memory-hand-4x3");

    step("leaving the memory");
    co_await click("返回");
    if (!check(h->page == "room" && !s->finished, "Leaving an incomplete memory does not force story advancement"))
        co_return;

    step("memory again");
    co_await click("音乐盒");
    co_await click("转动发条");
    co_await h->await_idle();
    // Null when there is no shop or its memory art is of another type; the check below then fails
    // instead of dereferencing it.
    auto* photo = h->shop ? dynamic_cast<MemoryFragments*>(h->shop->memory_art.get()) : nullptr;
    Button* onward = WalkDriver::find_button(h->root, "回到雨夜");
    // One observation, the hand, must have survived leaving the page. The onward button must exist
    // but stay disabled, since the bench and the keys are still to be seen.
    if (!check(photo && photo->seen.size() == 1 && onward && onward->is_disabled(),
               "Re-entering retains observations without granting an ending"))
        co_return;

    step("label targets");
    co_await click("琴凳");
    co_await click("琴键");
    co_await h->await_idle();
    // Looked up again, because the clicks may have rebuilt the page and the earlier pointer may no
    // longer be valid.
    onward = WalkDriver::find_button(h->root, "回到雨夜");
    if (!check(s->memory_complete() && onward && !onward->is_disabled(), "Large labels are usable touch targets too"))
        co_return;
    co_await shot("memory-complete-4x3");

    step("keepsake note");
    co_await click("回到雨夜");
    co_await click("先记作「空拍」");
    // Choosing the label stores the name but must not finish the chapter; that is left to the
    // filing step.
    if (!check(s->record_name() == "空拍" && !s->finished, "Neutral label is a valid choice"))
        co_return;
    co_await shot("record-note-4x3");

    step("filing");
    co_await click("把唱片放回封套");
    // A fixed pause comes first, then the wait for idle, so the result is read after the filing
    // has played out.
    co_await wait(FILING_SETTLE_S);
    co_await h->await_idle();
    if (!check(s->finished && h->page == "ending" && s->has("record_filed"),
               "Only physical filing finishes the new chapter"))
        co_return;
    // Collected while the ending is on screen and the ledger unread, so finding the word on a
    // visible label means it was revealed early.
    std::string texts;
    join_label_texts(h->root, texts);
    if (!check(texts.find("已故") == std::string::npos, "Ending does not reveal the optional ledger before it is read"))
        co_return;
    co_await shot("ending-4x3");

    step("third sleeve");
    co_await click("翻到第三张封套");
    co_await click("翻开最后一折");
    co_await h->await_idle();
    if (!check(s->has("third_note") && record_silent(), "Hook follows voluntary fold opening without automatic sound"))
        co_return;
    co_await shot("third-note-4x3");

    step("after the chapter");
    co_await click("留在店里");
    co_await h->await_idle();
    // The fixture put the player in "archive"; staying in the shop must lead to "counter" with the
    // chapter still finished.
    if (!check(h->page == "room" && h->location == "counter" && s->finished,
               "Post-chapter exploration remains available"))
        co_return;
    co_await click("无名包裹");
    co_await click("看看第三张封套");
    co_await h->await_idle();
    if (!check(h->page == "next_record" && WalkDriver::find_button(h->root, "回到第一张唱片") != nullptr,
               "Hook remains accessible from the parcel and remembers its opened fold"))
        co_return;

    step("final save");
    co_await click("回到第一张唱片");
    co_await click("保存并返回标题");
    co_await click("继续游戏");
    co_await h->await_idle();
    // Fetched again: passing through the title may have put a new StateModel in the host, which
    // would leave the old pointer dangling.
    s = h->state.get();
    if (!check(s->record_name() == "空拍" && s->has("third_note") && s->finished,
               "Final save retains neutral choice and next sleeve"))
        co_return;

    char closing[256];
    // A full pass makes 12 calls to check(), so at the default size this begins "STORY_UI_QA_OK:
    // 12 checks, silent (1440, 1080)". The size is the one requested at the start.
    std::snprintf(closing, sizeof closing,
                  "STORY_UI_QA_OK: %d checks, silent (%d, %d), physical and label targets, optional clues, "
                  "reflection, filing and replay",
                  checks, width, height);
    driver.finish_walk(name, closing);
}

} // namespace qm
