// PuzzleRewind: the field tables, capturing, moving and the review log.
#include "chapter/puzzle_rewind.h"

#include "chapter/rain_chapter.h"
#include "engine/core/log.h"
#include "ui/carry.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace qm {

namespace {

// ---- values to and from JSON, by type ------------------------------------------------------
// Maps keep their order and become objects; lists and arrays become arrays; scalars stay
// scalars. `load` refuses a value of the wrong shape and writes nothing then.

template <class T>
concept KeyedMap = requires
{
    typename T::mapped_type;
};
// Strings and maps also have std::begin, so both are excluded here; otherwise a string would be
// stored as an array of characters.
template <class T>
concept List = !std::is_same_v<T, std::string> && !KeyedMap<T> && requires(const T& v)
{
    std::begin(v);
};

// Recurses through nested containers. Starting from an explicit object or array makes an empty
// container come out as {} or [] and not as null, which load would refuse.
template <class T>
Json to_value(const T& value)
{
    if constexpr (KeyedMap<T>) {
        Json out = Json::object();
        for (const auto& [key, item] : value)
            out[key] = to_value(item);
        return out;
    } else if constexpr (List<T>) {
        Json out = Json::array();
        for (const auto& item : value)
            out.push_back(to_value(item));
        return out;
    } else {
        return Json(value);
    }
}

// Compares a live value with its stored form without building JSON for it. The branches mirror
// to_value and load, so a type handled in one needs the same handling in the others.
template <class T>
bool same_value(const T& value, const Json& stored)
{
    if constexpr (KeyedMap<T>) {
        if (!stored.is_object() || stored.size() != value.size())
            return false;
        auto it = stored.begin();
        for (const auto& [key, item] : value) {
            // Entries are compared in step, so the same keys in another order count as a
            // difference.
            if (it.key() != key || !same_value(item, it.value()))
                return false;
            ++it;
        }
        return true;
    } else if constexpr (List<T>) {
        if (!stored.is_array() || stored.size() != std::size(value))
            return false;
        std::size_t i = 0;
        for (const auto& item : value)
            if (!same_value(item, stored[i++]))
                return false;
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        // get_ref reads the stored string in place, which avoids a copy for each comparison.
        return stored.is_string() && stored.template get_ref<const std::string&>() == value;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Tested before the integral branch because bool is itself an integral type, while JSON
        // true and false are not numbers.
        return stored.is_boolean() && stored.template get<bool>() == value;
    } else if constexpr (std::is_integral_v<T>) {
        return stored.is_number_integer() && stored.template get<long long>() == static_cast<long long>(value);
    } else {
        return stored.is_number() && stored.template get<double>() == static_cast<double>(value);
    }
}

// Containers are filled in a scratch value and moved to `out` only at the end, so a bad item deep
// inside leaves the live field as it was.
template <class T>
bool load(const Json& stored, T& out)
{
    if constexpr (KeyedMap<T>) {
        if (!stored.is_object())
            return false;
        T scratch;
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            typename T::mapped_type item{};
            if (!load(it.value(), item))
                return false;
            scratch[it.key()] = std::move(item);
        }
        out = std::move(scratch);
        return true;
    } else if constexpr (List<T>) {
        if (!stored.is_array())
            return false;
        T scratch{};
        // A container with push_back takes any length. A fixed-size array lands in the other
        // branch and must match its size exactly, so five stored values are refused for six
        // places.
        if constexpr (requires { scratch.push_back(scratch[0]); }) {
            for (const Json& item : stored) {
                typename T::value_type one{};
                if (!load(item, one))
                    return false;
                scratch.push_back(std::move(one));
            }
        } else {
            if (stored.size() != scratch.size())
                return false;
            for (std::size_t i = 0; i < scratch.size(); ++i)
                if (!load(stored[i], scratch[i]))
                    return false;
        }
        out = std::move(scratch);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!stored.is_string())
            return false;
        out = stored.template get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!stored.is_boolean())
            return false;
        out = stored.template get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (!stored.is_number_integer())
            return false;
        out = stored.template get<T>();
        return true;
    } else {
        if (!stored.is_number())
            return false;
        out = stored.template get<T>();
        return true;
    }
}

// A trial load into a throwaway value, which lets restorable test each field before anything in
// the chapter changes.
template <class T>
bool fits(const Json& stored)
{
    T scratch{};
    return load(stored, scratch);
}

// A field of the chapter model or of the controller, by member pointer.
template <auto Member>
constexpr PuzzleRewind::Field model_field(const char* name)
{
    using T = std::remove_cvref_t<decltype(std::declval<RainState&>().*Member)>;
    // The member is a template argument, so the lambdas capture nothing. The write entry drops
    // load's result: move runs restorable, and with it `fits`, before apply writes.
    return {name, [](const RainChapter& c) { return to_value(c.model.*Member); },
            [](RainChapter& c, const Json& j) { load(j, c.model.*Member); },
            [](const RainChapter& c, const Json& j) { return same_value(c.model.*Member, j); }, &fits<T>};
}

template <auto Member>
constexpr PuzzleRewind::Field local_field(const char* name)
{
    using T = std::remove_cvref_t<decltype(std::declval<RainChapter&>().*Member)>;
    return {name, [](const RainChapter& c) { return to_value(c.*Member); },
            [](RainChapter& c, const Json& j) { load(j, c.*Member); },
            [](const RainChapter& c, const Json& j) { return same_value(c.*Member, j); }, &fits<T>};
}

// A host without a carry counts as having no transition.
bool transition_running(const RainChapter& c) { return c.host.carry && c.host.carry->busy; }

using Progress = std::vector<std::pair<std::string, int>>;

Progress progress_of(const RainState::TutorialMap& map) { return Progress(map.begin(), map.end()); }

// The sizes are compared first because this form of std::equal would otherwise read past the end
// of a shorter map.
bool same_progress(const Progress& kept, const RainState::TutorialMap& map)
{
    return kept.size() == map.size() &&
           std::equal(kept.begin(), kept.end(), map.begin(),
                      [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
}

// Json objects here keep insertion order in a vector, so an entry can be reached by position
// without a key search. The index is not checked; callers compare sizes first or rely on
// restorable having done so.
const Json& nth_value(const Json& object, std::size_t index)
{
    const auto& entries = static_cast<const Json::object_t::Container&>(object.get_ref<const Json::object_t&>());
    return entries[index].second;
}

} // namespace

// The order is part of the snapshot's layout: snapshot inserts by it, while unchanged and apply
// read by index. Names must be distinct, since a repeated key would merge two entries and shift
// those after it. They also serve as keys into the model's saved form in restorable.
const std::array<PuzzleRewind::Field, 17> PuzzleRewind::MODEL_FIELDS = {
    model_field<&RainState::flags>("flags"),
    model_field<&RainState::notes>("notes"),
    model_field<&RainState::knock>("knock"),
    model_field<&RainState::books>("books"),
    model_field<&RainState::pieces>("pieces"),
    model_field<&RainState::rotations>("rotations"),
    model_field<&RainState::route_step>("route_step"),
    model_field<&RainState::speed>("speed"),
    model_field<&RainState::parcel_step>("parcel_step"),
    model_field<&RainState::book_flips>("book_flips"),
    model_field<&RainState::record_offset>("record_offset"),
    model_field<&RainState::npc_trust>("npc_trust"),
    model_field<&RainState::npc_pressure>("npc_pressure"),
    model_field<&RainState::npc_turns>("npc_turns"),
    model_field<&RainState::npc_last>("npc_last"),
    model_field<&RainState::npc_history>("npc_history"),
    model_field<&RainState::clean_seams>("clean_seams"),
};

// These fields live on the controller and not in the model, so restorable checks their shape but
// leaves them out of the save it assembles. The same rules of order and distinct names apply.
const std::array<PuzzleRewind::Field, 10> PuzzleRewind::LOCAL_FIELDS = {
    local_field<&RainChapter::face>("face"),
    local_field<&RainChapter::selected_book>("selected_book"),
    local_field<&RainChapter::selected_piece>("selected_piece"),
    local_field<&RainChapter::cleaning>("cleaning"),
    local_field<&RainChapter::clean_trace>("clean_trace"),
    local_field<&RainChapter::photo_back>("photo_back"),
    local_field<&RainChapter::photo_detail>("photo_detail"),
    local_field<&RainChapter::tag_back>("tag_back"),
    local_field<&RainChapter::selected_record>("selected_record"),
    local_field<&RainChapter::route_preview>("route_preview"),
};

// ---- snapshots ------------------------------------------------------------------------------

PuzzleRewind::Snapshot PuzzleRewind::snapshot(const RainChapter& c)
{
    Snapshot snap;
    for (const Field& field : MODEL_FIELDS)
        snap.model[field.name] = field.read(c);
    // The two sub-models go in after the table, at positions 17 and 18, where unchanged,
    // restorable and apply look for them.
    snap.model[CLIMAX] = c.model.climax.data();
    snap.model[OVERLOAD] = c.model.overload.data();
    for (const Field& field : LOCAL_FIELDS)
        snap.local[field.name] = field.read(c);
    // The notes view is replaced by the view it returns to, so a move never lands in the notes.
    snap.view = c.view == "notes" ? c.return_view : c.view;
    snap.tutorials = progress_of(c.model.tutorials);
    return snap;
}

// The view and the lesson progress are not compared; capture refreshes them in place. The size
// check must come first because the comparisons below index without one.
bool PuzzleRewind::unchanged(const RainChapter& c, const Snapshot& snap)
{
    // The stored parts are in table order: compare by position, without building anything
    // but the two sub-models' small saved forms.
    if (snap.model.size() != MODEL_FIELDS.size() + 2 || snap.local.size() != LOCAL_FIELDS.size())
        return false;
    for (std::size_t i = 0; i < MODEL_FIELDS.size(); ++i)
        if (!MODEL_FIELDS[i].same(c, nth_value(snap.model, i)))
            return false;
    for (std::size_t i = 0; i < LOCAL_FIELDS.size(); ++i)
        if (!LOCAL_FIELDS[i].same(c, nth_value(snap.local, i)))
            return false;
    return c.model.climax.data() == nth_value(snap.model, MODEL_FIELDS.size()) &&
           c.model.overload.data() == nth_value(snap.model, MODEL_FIELDS.size() + 1);
}

// Starts a new history with the present state as its base, so there is nothing to undo until a
// later capture finds a change.
void PuzzleRewind::reset(const RainChapter& c)
{
    past.clear();
    future.clear();
    readings.clear();
    restoring = false;
    current = snapshot(c);
}

// Moves the base to the present state without adding a step, so changes made since the last
// capture can no longer be undone on their own. Both stacks stay as they are.
void PuzzleRewind::retake(const RainChapter& c) { current = snapshot(c); }

// `current` holds the last captured state and is what a new step saves. With past [A], current B
// and a live state C, the result is past [A, B], current C and an empty future. Returns true only
// when a step was added.
bool PuzzleRewind::capture(const RainChapter& c)
{
    if (restoring || c.view == "intro" || c.view == "notes" || c.busy)
        return false;
    // The first capture only sets the base, as there is no earlier state to go back to.
    if (!current) {
        current = snapshot(c);
        return false;
    }
    if (unchanged(c, *current)) {
        // Moving between views or advancing a lesson makes no step.
        current->view = c.view;
        if (!same_progress(current->tutorials, c.model.tutorials))
            current->tutorials = progress_of(c.model.tutorials);
        return false;
    }
    past.push_back(std::move(*current));
    current = snapshot(c);
    // A new change starts another branch, so the states kept for redo no longer follow from it.
    future.clear();
    while (past.size() > PAST_MAX)
        past.pop_front();
    return true;
}

// Looks only at the stacks, so a change counts here once capture has pushed it.
bool PuzzleRewind::can_move(const RainChapter& c, bool redo) const
{
    if (c.busy || transition_running(c))
        return false;
    return redo ? !future.empty() : !past.empty();
}

// Checks a move without touching the chapter. It assembles the save the move would lead to and
// hands it to the model's own check, which can catch values that fit their types but do not agree
// with each other.
bool PuzzleRewind::restorable(const RainChapter& c, const Snapshot& target)
{
    if (target.model.size() != MODEL_FIELDS.size() + 2 || target.local.size() != LOCAL_FIELDS.size())
        return false;
    // The chapter state the move would make, in the save's own form: the model as it is,
    // with the snapshot's fields, sub-models, lesson progress and view.
    Json d = c.model.data();
    for (const Field& field : MODEL_FIELDS) {
        auto it = target.model.find(field.name);
        if (it == target.model.end() || !field.fits(*it))
            return false;
        d[field.name] = *it;
    }
    for (const Field& field : LOCAL_FIELDS) {
        auto it = target.local.find(field.name);
        if (it == target.local.end() || !field.fits(*it))
            return false;
    }
    // Read by position, which the size check at the top makes possible.
    const Json& climax = nth_value(target.model, MODEL_FIELDS.size());
    const Json& overload = nth_value(target.model, MODEL_FIELDS.size() + 1);
    if (!Climax::valid(climax) || !Overload::valid(overload))
        return false;
    d[CLIMAX] = climax;
    d[OVERLOAD] = overload;
    Json tutorials = Json::object();
    for (const auto& [id, step] : target.tutorials)
        tutorials[id] = step;
    d["tutorials"] = std::move(tutorials);
    d["view"] = target.view;
    return RainState::valid(d);
}

// Expects a target that restorable has accepted: entries are read by index and a value that does
// not load is skipped silently.
void PuzzleRewind::apply(RainChapter& c, const Snapshot& target)
{
    for (std::size_t i = 0; i < MODEL_FIELDS.size(); ++i)
        MODEL_FIELDS[i].write(c, nth_value(target.model, i));
    c.model.climax.restore(nth_value(target.model, MODEL_FIELDS.size()));
    c.model.overload.restore(nth_value(target.model, MODEL_FIELDS.size() + 1));
    RainState::TutorialMap progress;
    for (const auto& [id, step] : target.tutorials)
        progress[id] = step;
    c.model.tutorials = std::move(progress);
    for (std::size_t i = 0; i < LOCAL_FIELDS.size(); ++i)
        LOCAL_FIELDS[i].write(c, nth_value(target.local, i));
    // Nothing is held in the hand after a move.
    c.dragging = false;
    // -1 is no valid piece id, so it stands for an empty hand.
    c.held_piece = -1;
    c.parcel_pull = 0.0;
}

// Swaps the present state with the top of one stack and pushes it onto the other. With past [A, B]
// and current C, undo brings back B and leaves past [A] and future [C]; redo then reverses that.
// Each refusal comes before either stack is popped.
bool PuzzleRewind::move(RainChapter& c, bool redo)
{
    if (c.busy || transition_running(c))
        return false;
    // A change not yet captured becomes a step of its own.
    capture(c);
    // Tested after the capture because that may change both stacks: a fresh change gives undo
    // something to return to and empties the redo side.
    if (redo ? future.empty() : past.empty())
        return false;
    // capture returns early in the intro and notes views, so `current` may still be empty, and it
    // is dereferenced below.
    if (!current)
        current = snapshot(c);
    const Snapshot& target = redo ? future.back() : past.back();
    if (!restorable(c, target)) {
        Log::error(std::string(redo ? "redo" : "undo") +
                   " refused: the chapter state it would bring back does not pass the save's check; nothing changed");
        return false;
    }
    // `target` refers to an element that is about to be popped, so the snapshot is moved out first
    // and only `taken` is used from here on.
    Snapshot taken;
    if (redo) {
        taken = std::move(future.back());
        future.pop_back();
        past.push_back(std::move(*current));
    } else {
        taken = std::move(past.back());
        past.pop_back();
        future.push_back(std::move(*current));
    }
    current.reset();

    // While this is set, capture and read_text return at once, so showing the view adds neither a
    // step nor a log entry.
    restoring = true;
    c.stop();
    apply(c, taken);
    // The target's view comes back as a back step: the back history starts afresh and the
    // show pushes nothing onto it. Its show saves the chapter.
    c.history.clear();
    c.navigating_back = true;
    c.back_transition = true;
    c.show(taken.view);
    c.navigating_back = false;
    c.back_transition = true;
    // Taken again after the show, so whatever the show changed belongs to the new base and does
    // not appear as a step at the next capture.
    current = snapshot(c);
    restoring = false;
    return true;
}

// ---- the review log ------------------------------------------------------------------------

void PuzzleRewind::read_text(const std::string& source, const std::string& value)
{
    if (restoring)
        return;
    // isspace is undefined for negative values, which bytes of UTF-8 text can be where char is
    // signed, hence the cast. An empty value also counts as blank.
    bool blank = std::all_of(value.begin(), value.end(),
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (blank)
        return;
    Reading entry{source, value};
    // Only the latest entry is compared, so reading A, B and A again keeps all three.
    if (!readings.empty() && readings.back() == entry)
        return;
    readings.push_back(std::move(entry));
    // The oldest entries sit at the front and are dropped first.
    if (readings.size() > READINGS_MAX)
        readings.erase(readings.begin(),
                       readings.begin() + static_cast<std::ptrdiff_t>(readings.size() - READINGS_MAX));
}

} // namespace qm
