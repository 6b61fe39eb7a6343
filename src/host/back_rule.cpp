// The "go back" rule: two orders of the same checks, one for each source.
#include "host/back_rule.h"

namespace qm {
namespace {

// Picks one outcome for a back request from a snapshot of the situation, changing nothing itself.
// `decide_back` chooses between two ladders of checks, one for each source, and the first match
// wins, so the order of the lines is the rule. Both ladders test `is_chapter_view` before the room
// pages and end in closing the page.
bool is_page(std::string_view page, std::initializer_list<std::string_view> pages)
{
    for (std::string_view p : pages)
        if (page == p)
            return true;
    return false;
}

BackOutcome cancel_key(const BackSituation& s)
{
    // Nothing steps back while the film, the splash, a transition, a busy chapter or one of
    // the campaign's locked animations holds the screen.
    if (is_page(s.page, {"rain_intro", "splash"}) || s.transition_running || (s.chapter_active && s.chapter_busy) ||
        s.locked_animation)
        return BackOutcome::Ignore;
    if (s.page == "title" && s.balloon_open)
        return BackOutcome::CloseBalloon;
    if (s.page == "settings" && s.list_open)
        return BackOutcome::CloseList;
    if (s.page == "mechanism" && s.lab_open)
        return BackOutcome::LabBack;
    if (is_chapter_view(s))
        return BackOutcome::ChapterBackThroughDoor;
    if (is_page(s.page, {"room", "rain_room", "title"}))
        return BackOutcome::OptionsThroughDoor;
    return BackOutcome::ClosePageThroughDoor;
}

BackOutcome system_back(const BackSituation& s)
{
    // Without a film this page falls through to the checks below: with an idle chapter and no
    // other lock it counts as a chapter view and steps back.
    if (s.page == "rain_intro" && s.film_present)
        return BackOutcome::FilmPause;
    if (s.page == "mechanism" && s.lab_open)
        return BackOutcome::LabBack;
    if (s.page == "title" && s.balloon_open)
        return BackOutcome::CloseBalloon;
    // Placed between the two: a busy chapter blocks closing the list but not the balloon above.
    if (s.chapter_active && s.chapter_busy)
        return BackOutcome::Ignore;
    if (s.page == "settings" && s.list_open)
        return BackOutcome::CloseList;
    if (s.page == "splash" || s.locked_animation || s.transition_running)
        return BackOutcome::Ignore;
    if (is_chapter_view(s))
        return BackOutcome::ChapterBackThroughDoor;
    if (is_page(s.page, {"room", "rain_room", "title"}))
        return BackOutcome::OptionsDirect;
    return BackOutcome::ClosePageDirect;
}

} // namespace

bool is_chapter_view(const BackSituation& s)
{
    // `substr` from 0 accepts names shorter than five characters, so "room" simply fails to match.
    // "rain_room" is left out so that it reaches the options outcome.
    return s.chapter_active && s.page.substr(0, 5) == "rain_" && s.page != "rain_room";
}

BackOutcome decide_back(const BackSituation& situation, BackSource source)
{
    return source == BackSource::CancelKey ? cancel_key(situation) : system_back(situation);
}

const char* to_string(BackOutcome outcome)
{
    switch (outcome) {
    case BackOutcome::Ignore: return "ignore";
    case BackOutcome::CloseBalloon: return "close balloon";
    case BackOutcome::CloseList: return "close list";
    case BackOutcome::LabBack: return "lab back";
    case BackOutcome::FilmPause: return "film pause";
    case BackOutcome::ChapterBackThroughDoor: return "chapter back (door)";
    case BackOutcome::OptionsThroughDoor: return "options (door)";
    case BackOutcome::ClosePageThroughDoor: return "close page (door)";
    case BackOutcome::OptionsDirect: return "options (direct)";
    case BackOutcome::ClosePageDirect: return "close page (direct)";
    }
    // Reached only by a value outside the enum; each named outcome returns above.
    return "?";
}

} // namespace qm
