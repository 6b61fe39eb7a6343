// The "go back" rule as a table: each situation, asked by the cancel key and by the
// system's back request.
#include "host/back_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

using O = BackOutcome;

// One situation with two expected answers. They are kept side by side because the sources often
// agree on what to do and differ only in whether it goes through the door.
struct Row {
    const char* what;
    BackSituation situation;
    BackOutcome cancel;
    BackOutcome back;
};

// Names only the page. The other fields keep their defaults, so each table row spells out just
// what sets it apart.
BackSituation on(const char* page) { return BackSituation{.page = page}; }

// The page need not belong to the chapter: the table also uses this for the options page opened
// while a chapter is active.
BackSituation chapter(const char* page, bool busy = false)
{
    BackSituation s = on(page);
    s.chapter_active = true;
    s.chapter_busy = busy;
    return s;
}

// Takes the situation by value, lets `change` edit that copy and returns it. It can therefore wrap
// on() or chapter() inside the table, where a row has to be a single expression.
template <typename F>
BackSituation with(BackSituation s, F change)
{
    change(s);
    return s;
}

TEST(BackRule, EachSituationAnswersBothSources)
{
    // A running transition silences the cancel key in each row that sets it. The system's back
    // request still reaches a film, an open balloon, an open list or the lab, but not an ordinary
    // page. A busy chapter silences both sources even with a list open, and only the film's pause
    // gets past it. A locked animation silences both as well.
    const Row rows[] = {
        // The splash and the film.
        {"splash", on("splash"), O::Ignore, O::Ignore},
        {"film", with(chapter("rain_intro"), [](auto& s) { s.film_present = true; }), O::Ignore, O::FilmPause},
        {"film during a transition",
         with(chapter("rain_intro", true), [](auto& s) { s.film_present = s.transition_running = true; }), O::Ignore,
         O::FilmPause},
        {"intro without its film", chapter("rain_intro"), O::Ignore, O::ChapterBackThroughDoor},
        // The title and its balloon.
        {"title", on("title"), O::OptionsThroughDoor, O::OptionsDirect},
        {"title, balloon open", with(on("title"), [](auto& s) { s.balloon_open = true; }), O::CloseBalloon,
         O::CloseBalloon},
        {"balloon during a transition",
         with(on("title"), [](auto& s) { s.balloon_open = s.transition_running = true; }), O::Ignore, O::CloseBalloon},
        // The options page and its list.
        {"options", on("settings"), O::ClosePageThroughDoor, O::ClosePageDirect},
        {"options, list open", with(on("settings"), [](auto& s) { s.list_open = true; }), O::CloseList, O::CloseList},
        {"list during a transition", with(on("settings"), [](auto& s) { s.list_open = s.transition_running = true; }),
         O::Ignore, O::CloseList},
        {"list over a busy chapter", with(chapter("settings", true), [](auto& s) { s.list_open = true; }), O::Ignore,
         O::Ignore},
        // The lab.
        {"lab", with(on("mechanism"), [](auto& s) { s.lab_open = true; }), O::LabBack, O::LabBack},
        {"lab during a transition", with(on("mechanism"), [](auto& s) { s.lab_open = s.transition_running = true; }),
         O::Ignore, O::LabBack},
        {"lab page without the lab", on("mechanism"), O::ClosePageThroughDoor, O::ClosePageDirect},
        // The campaign.
        {"campaign room", on("room"), O::OptionsThroughDoor, O::OptionsDirect},
        {"campaign page", on("journal"), O::ClosePageThroughDoor, O::ClosePageDirect},
        {"campaign page in a transition", with(on("journal"), [](auto& s) { s.transition_running = true; }), O::Ignore,
         O::Ignore},
        {"core installing", with(on("musicbox"), [](auto& s) { s.locked_animation = true; }), O::Ignore, O::Ignore},
        {"record filing", with(on("room"), [](auto& s) { s.locked_animation = true; }), O::Ignore, O::Ignore},
        // The chapter.
        {"chapter room", chapter("rain_room"), O::OptionsThroughDoor, O::OptionsDirect},
        {"chapter view", chapter("rain_shelf"), O::ChapterBackThroughDoor, O::ChapterBackThroughDoor},
        {"busy chapter view", chapter("rain_shelf", true), O::Ignore, O::Ignore},
        {"busy chapter room", chapter("rain_room", true), O::Ignore, O::Ignore},
        {"chapter view in a transition", with(chapter("rain_box"), [](auto& s) { s.transition_running = true; }),
         O::Ignore, O::Ignore},
        {"options over the chapter", chapter("settings"), O::ClosePageThroughDoor, O::ClosePageDirect},
        {"a chapter page after the chapter ended", on("rain_shelf"), O::ClosePageThroughDoor, O::ClosePageDirect},
    };
    // The checks do not stop at a failure, so one run shows all the rows that a change to the rule
    // has moved. The message gives the row's name and the answer received, since the loop alone
    // would not tell which situation failed.
    for (const Row& r : rows) {
        EXPECT_EQ(decide_back(r.situation, BackSource::CancelKey), r.cancel)
            << r.what << ": cancel gave " << to_string(decide_back(r.situation, BackSource::CancelKey));
        EXPECT_EQ(decide_back(r.situation, BackSource::SystemBack), r.back)
            << r.what << ": back gave " << to_string(decide_back(r.situation, BackSource::SystemBack));
    }
}

// Only the page a flag belongs to reads it: a list left marked open on another page, or a
// lab on the title, changes nothing.
TEST(BackRule, AFlagCountsOnlyOnItsOwnPage)
{
    BackSituation s = on("room");
    s.balloon_open = s.list_open = s.lab_open = true;
    // The same two answers as the plain "campaign room" row, with three foreign flags set. A rule
    // that looked at a flag before the page would close a balloon, a list or the lab here.
    EXPECT_EQ(decide_back(s, BackSource::CancelKey), O::OptionsThroughDoor);
    EXPECT_EQ(decide_back(s, BackSource::SystemBack), O::OptionsDirect);
    // Starts again from defaults, so the three flags from above are gone and `film_present` is the
    // only one tested on this page.
    s = on("journal");
    s.film_present = true;
    EXPECT_EQ(decide_back(s, BackSource::SystemBack), O::ClosePageDirect);
}

} // namespace
} // namespace qm
