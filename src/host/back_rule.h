// The one rule for "go back": what the cancel key (Escape, or the platform's cancel action
// when no control took it) and the system's back request do in a given situation. Both
// answer from here; the host reads the situation, asks, and acts.
//
// The two sources differ on purpose: the back request reaches the opening film and the lab
// before any guard, closes the title's balloon and the options list even while a page
// transition runs, and opens the options page or closes a page directly, without the door,
// so no transition plays.
#pragma once

#include <string_view>

namespace qm {

enum class BackSource { CancelKey, SystemBack };

enum class BackOutcome {
    Ignore,
    CloseBalloon,           // the title's restart balloon
    CloseList,              // the options page's open choice list
    LabBack,                // the lab's `handle_back`
    FilmPause,              // the opening film's `toggle_pause`
    ChapterBackThroughDoor, // the chapter's `back`, passed to the door
    OptionsThroughDoor,     // `show_settings`, passed to the door
    ClosePageThroughDoor,   // `close_page`, passed to the door
    OptionsDirect,          // `show_settings` at once
    ClosePageDirect,        // `close_page` at once
};

struct BackSituation {
    std::string_view page;
    bool balloon_open = false;       // the title's restart balloon
    bool list_open = false;          // a choice list of the options page
    bool lab_open = false;           // the mechanism lab on its page
    bool film_present = false;       // the opening film exists
    bool transition_running = false; // the page transition (`carry.busy`)
    bool chapter_active = false;
    bool chapter_busy = false;
    bool locked_animation = false; // the campaign's `installing_core` or `filing_record`
};

BackOutcome decide_back(const BackSituation& situation, BackSource source);

// A chapter page other than the chapter's room, while the chapter runs: back steps back one
// view there.
bool is_chapter_view(const BackSituation& situation);

const char* to_string(BackOutcome outcome);

} // namespace qm
