// The chapter save file: assembling, strict checking, writing through a temporary file with
// a backup of the last good save, reading back (falling back to the backup) and migrating
// version-1 files.
#include "models/chapter/rain_state.h"

#include "engine/core/log.h"
#include "engine/io/safe_file.h"
#include "engine/io/user_dir.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

using json::member;

// The kinds an event may carry; an entry with another kind makes event_log_rule refuse the whole
// save, so a new kind has to be added here before it is logged.
constexpr std::array<const char*, 2> EVENT_KINDS = {"action", "hint"};

// The fields added by version 2, each with its check; a version-1 file uses such a key only
// when it passes the same check.
struct V2Field {
    const char* key;
    // Says whether a version-2 file must hold the key. An optional one may be absent, but when
    // present it still has to pass its check.
    bool required;
    bool (*check)(const Json&);
};

// Both version_2_fields_rule and checked_v2 read this table. fill unwraps the values without
// testing them again, so a check must be at least as strict as the conversion fill makes:
// book_flips is tested as five booleans and then read as five.
const std::array<V2Field, 9> V2_FIELDS{{
    {"parcel_step", true, [](const Json& v) { return json::int_in(v, 0, 3).has_value(); }},
    {"record_offset", true, [](const Json& v) { return json::int_in(v, 0, 3).has_value(); }},
    {"npc_trust", true, [](const Json& v) { return json::int_in(v, 0, RainState::NPC_LEVEL_MAX).has_value(); }},
    {"npc_pressure", true, [](const Json& v) { return json::int_in(v, 0, RainState::NPC_LEVEL_MAX).has_value(); }},
    {"npc_turns", true, [](const Json& v) { return json::int_in(v, 0, RainState::NPC_TURNS_MAX).has_value(); }},
    {"book_flips", true, [](const Json& v) { return json::bool_array<5>(v).has_value(); }},
    {"clean_seams", false, [](const Json& v) { return json::bool_array<6>(v).has_value(); }},
    {"npc_last", true, [](const Json& v) { return json::one_of(v, RainState::NPC_RESPONSES).has_value(); }},
    {"npc_history", true,
     [](const Json& v) {
         return v.size() <= RainState::NPC_HISTORY_MAX &&
                json::array_of(v, [](const Json& e) { return json::one_of(e, RainState::NPC_ACTIONS).has_value(); });
     }},
}};

// A version-2 key of the file when it passes its check, else nullptr (derive instead).
const Json* checked_v2(const Json& d, std::string_view key)
{
    const Json* v = member(d, key);
    if (!v)
        return nullptr;
    for (const V2Field& f : V2_FIELDS)
        if (key == f.key)
            return f.check(*v) ? v : nullptr;
    // A key without a row in V2_FIELDS ends here and counts as not in the file, so a new version-2
    // field needs its row before fill can read it.
    return nullptr;
}

// Unwraps the optional without a test, so the value must already have passed a whole-number check;
// the range checks made before keep the cast to int within bounds.
int as_int(const Json& v) { return static_cast<int>(*json::whole_number(v)); }

// The rules of a valid save, in the order they are checked. Each answers the name of what
// the save breaks, or nothing when it passes; a rule may rely on the ones before it.
using Rule = std::string_view (*)(const Json& d);

// Both sections may be absent, in which case fill leaves them as a new RainState has them. Their
// contents are judged by the valid functions of Climax and Overload.
std::string_view late_chapter_rule(const Json& d)
{
    if (const Json* c = member(d, "climax"); c && !Climax::valid(*c))
        return "climax";
    if (const Json* o = member(d, "overload"); o && !Overload::valid(*o))
        return "overload";
    return {};
}

// The upper bound is 4 here but 3 for prologue_step: the two count different things, and fill
// turns one into the other through a table when this key is absent.
std::string_view opening_beat_rule(const Json& d)
{
    if (!json::optional_int_in(d, "opening_beat", 0, 4))
        return "opening_beat";
    return {};
}

std::string_view tutorials_rule(const Json& d)
{
    const Json* t = member(d, "tutorials");
    if (!t)
        return {};
    // The object test has to come first, because it.key() in the loop below throws on an iterator
    // that does not belong to an object.
    if (!t->is_object() || t->size() > RainState::TUTORIALS_MAX)
        return "tutorials";
    for (auto it = t->begin(); it != t->end(); ++it)
        if (!json::utf8_fits(it.key(), RainState::TUTORIAL_KEY_MAX) ||
            !json::int_in(it.value(), 0, RainState::TUTORIAL_STEP_MAX))
            return "tutorials";
    return {};
}

// Version 1 is accepted as well as 2, and data() writes VERSION, so a loaded older file is brought
// up to date by the next successful save. Passing here also lets version_2_fields_rule dereference
// the key without a null test.
std::string_view version_rule(const Json& d)
{
    const Json* version = member(d, "version");
    if (!version || !json::int_in(*version, 1, 2))
        return "version";
    return {};
}

// Checks the two containers alone; their values are checked by flag_and_note_values_rule, which
// dereferences both members and so has to run after this one.
std::string_view flags_and_notes_rule(const Json& d)
{
    const Json* flags = member(d, "flags");
    const Json* notes = member(d, "notes");
    if (!flags || !flags->is_object() || !notes || !notes->is_object())
        return "flags and notes";
    return {};
}

std::string_view event_log_rule(const Json& d)
{
    const Json* log = member(d, "event_log");
    if (!log)
        return {};
    if (!log->is_array() || log->size() > RainState::EVENT_LOG_MAX)
        return "event_log";
    for (const Json& e : *log) {
        // Tested before the members are looked up, so that an entry such as a bare string or
        // number is refused here. One bad entry refuses the save, not just that entry.
        if (!e.is_object())
            return "event_log";
        const Json* v = member(e, "view");
        const Json* t = member(e, "text");
        const Json* k = member(e, "kind");
        if (!v || !t || !k || !json::is_text_within(*v, RainState::EVENT_VIEW_MAX) ||
            !json::is_text_within(*t, RainState::EVENT_TEXT_MAX) || !json::one_of(*k, EVENT_KINDS))
            return "event_log";
    }
    return {};
}

std::string_view flag_and_note_values_rule(const Json& d)
{
    if (!json::object_of(*member(d, "flags"), [](const Json& f) { return f.is_boolean(); }))
        return "flag values";
    if (!json::object_of(*member(d, "notes"), [](const Json& n) { return n.is_string(); }))
        return "note values";
    return {};
}

std::string_view puzzle_lists_rule(const Json& d)
{
    const Json* knock = member(d, "knock");
    const Json* books = member(d, "books");
    const Json* pieces = member(d, "pieces");
    const Json* rotations = member(d, "rotations");
    for (const Json* list : {knock, books, pieces, rotations})
        if (!list || !json::array_of(*list, json::is_whole))
            return "puzzle lists";
    // The fixed sizes are those fill indexes by: five books, six pieces and six rotations. The
    // knock list may have any length from empty to KNOCK_MAX, since a phrase can be saved half
    // entered.
    if (knock->size() > RainState::KNOCK_MAX || books->size() != 5 || pieces->size() != 6 || rotations->size() != 6)
        return "puzzle lists";
    return {};
}

// Every book once on the shelf; knocks are box faces; each placed piece in one place only.
std::string_view puzzle_values_rule(const Json& d)
{
    // With the size of five settled by puzzle_lists_rule, distinct ids from 0 to 4 make the list a
    // full ordering: 3,0,4,1,2 passes, while 3,0,4,1,1 fails.
    if (!json::unique_ids(*member(d, "books"), 0, 4))
        return "books";
    auto face = [](const Json& k) { return json::int_in(k, 0, 5).has_value(); };
    if (!json::array_of(*member(d, "knock"), face))
        return "knock";
    auto rotation = [](const Json& r) { return json::int_in(r, 0, 2).has_value(); };
    if (!json::array_of(*member(d, "rotations"), rotation))
        return "rotations";
    // The last argument exempts -1, the mark of an empty sector, from the uniqueness test:
    // -1,-1,2,0,5,1 passes with two gaps, while 2,2,0,1,3,4 fails because piece 2 lies in two
    // sectors.
    if (!json::unique_ids(*member(d, "pieces"), -1, 5, -1))
        return "pieces";
    return {};
}

// Presence and type are settled for all three numbers before any range, so a missing speed is
// reported as "numbers" and one out of range as "speed".
std::string_view numbers_rule(const Json& d)
{
    const Json* route = member(d, "route_step");
    const Json* speed = member(d, "speed");
    const Json* hint = member(d, "hint_level");
    if (!route || !speed || !hint || !json::number(*route) || !json::number(*speed) || !json::number(*hint))
        return "numbers";
    if (!json::int_in(*route, 0, 3))
        return "route_step";
    if (!json::number_in(*speed, 0.0, RainState::SPEED_MAX))
        return "speed";
    // The hint level is checked as a number, not as a whole one, so 1.5 passes here and fill
    // rounds it down to 1.
    if (!json::number_in(*hint, 0.0, 3.0))
        return "hint_level";
    return {};
}

std::string_view switches_rule(const Json& d)
{
    if (!json::get_bool(d, "assist") || !json::get_bool(d, "muted"))
        return "assist and muted";
    return {};
}

std::string_view view_rule(const Json& d)
{
    if (!json::get_one_of(d, "view", RainState::VIEWS))
        return "view";
    return {};
}

std::string_view prologue_step_rule(const Json& d)
{
    if (!json::optional_int_in(d, "prologue_step", 0, 3))
        return "prologue_step";
    return {};
}

// A version-1 file may hold any of the later fields or none: only version 2 requires them.
std::string_view version_2_fields_rule(const Json& d)
{
    // The dereference relies on version_rule having run. A version-1 file leaves here even when a
    // later field is malformed; checked_v2 then ignores that field and fill derives it or keeps
    // the default.
    if (json::whole_number(*member(d, "version")) != 2.0)
        return {};
    for (const V2Field& f : V2_FIELDS) {
        const Json* v = member(d, f.key);
        if (!v && !f.required)
            continue;
        // Reached with a null value just for a required key. The key itself is the answer, so the
        // log names the field that broke the save.
        if (!v || !f.check(*v))
            return f.key;
    }
    return {};
}

// The order matters: version_rule must precede version_2_fields_rule, flags_and_notes_rule must
// precede flag_and_note_values_rule, and puzzle_lists_rule must precede puzzle_values_rule,
// because the later one of each pair dereferences members the earlier one proved present. Add a
// rule after those it relies on.
constexpr Rule RULES[] = {
    late_chapter_rule,
    opening_beat_rule,
    tutorials_rule,
    version_rule,
    flags_and_notes_rule,
    event_log_rule,
    flag_and_note_values_rule,
    puzzle_lists_rule,
    puzzle_values_rule,
    numbers_rule,
    switches_rule,
    view_rule,
    prologue_step_rule,
    version_2_fields_rule,
};

} // namespace

// Stops at the first broken rule and gives its name, or an empty view for a valid save. The names
// are string literals, so the view stays usable after d is gone. The object test comes first
// because the rules look up members in d.
std::string_view RainState::rejection(const Json& d)
{
    if (!d.is_object())
        return "not an object";
    for (Rule rule : RULES)
        if (std::string_view broken = rule(d); !broken.empty())
            return broken;
    return {};
}

bool RainState::valid(const Json& d) { return rejection(d).empty(); }

// Builds the document that save checks and writes. Free text and ids go through clean_text, keys
// included; should two ids clean to the same key, the later one overwrites the earlier.
Json RainState::data() const
{
    Json d = Json::object();
    d["version"] = VERSION;
    Json f = Json::object();
    for (const auto& [id, value] : flags)
        f[clean_text(id)] = value;
    d["flags"] = std::move(f);
    d["knock"] = knock;
    d["books"] = books;
    d["pieces"] = pieces;
    d["rotations"] = rotations;
    d["route_step"] = route_step;
    d["speed"] = speed;
    d["assist"] = assist;
    d["muted"] = muted;
    d["view"] = clean_text(view);
    d["prologue_step"] = prologue_step;
    d["opening_beat"] = opening_beat;
    Json n = Json::object();
    for (const auto& [id, text] : notes)
        n[clean_text(id)] = clean_text(text);
    d["notes"] = std::move(n);
    // The log is most of the file: its entries are built without key lookups.
    Json log(Json::value_t::array);
    auto& entries = log.get_ref<Json::array_t&>();
    entries.reserve(event_log.size());
    for (const Event& e : event_log) {
        Json entry(Json::value_t::object);
        // Filling the underlying container directly skips the search for an existing key that
        // operator[] would make. That is sound because the three names differ; a repeated name
        // would be stored twice.
        auto& fields = entry.get_ref<Json::object_t&>();
        fields.reserve(3);
        fields.emplace_back("view", clean_text(e.view));
        fields.emplace_back("text", clean_text(e.text));
        fields.emplace_back("kind", clean_text(e.kind));
        entries.push_back(std::move(entry));
    }
    d["event_log"] = std::move(log);
    d["hint_level"] = hint_level;
    d["parcel_step"] = parcel_step;
    d["book_flips"] = book_flips;
    d["record_offset"] = record_offset;
    d["npc_trust"] = npc_trust;
    d["npc_pressure"] = npc_pressure;
    d["npc_turns"] = npc_turns;
    d["npc_last"] = clean_text(npc_last);
    Json history = Json::array();
    for (const std::string& h : npc_history)
        history.push_back(clean_text(h));
    d["npc_history"] = std::move(history);
    d["clean_seams"] = clean_seams;
    Json t = Json::object();
    for (const auto& [id, step] : tutorials)
        t[clean_text(id)] = step;
    d["tutorials"] = std::move(t);
    d["climax"] = climax.data();
    d["overload"] = overload.data();
    return d;
}

// Writes the current state and answers whether it reached the file. On failure the state in memory
// is kept, so a later call can try again.
bool RainState::save()
{
    Json d = data();
    // The state passes the same rules as a file being loaded, so a state that load_save would turn
    // down does not replace the last good file.
    if (std::string_view broken = rejection(d); !broken.empty()) {
        Log::error("chapter save refused: the state breaks the save's own rule (" + std::string(broken) + "); " +
                   file().string() + " is left as it was");
        return false;
    }
    std::string error_line;
    if (!UserDir::ensure(&error_line)) {
        Log::error("chapter save failed: " + error_line);
        return false;
    }
    std::filesystem::path target = file();
    std::string bytes = json::dump(d);

    SafeFile::Options options;
    options.temp_suffix = TEMP_SUFFIX;
    options.backup = target;
    options.backup += BACKUP_SUFFIX;
    // Decides whether the file about to be replaced may become the backup. A damaged one is
    // refused, so the older good backup stays in place.
    options.backup_if = [&](std::string_view previous) {
        // Saves are frequent, so bytes equal to those last written or loaded skip parsing. The
        // path is compared too, because the remembered bytes vouch for one file alone; after a
        // change of path the previous file is parsed.
        if (known_good_file_ == target && previous == known_good_)
            return true;
        auto parsed = json::parse(previous);
        return parsed && valid(*parsed);
    };
    options.set_aside_suffix = UNREADABLE_SUFFIX;
    options.max_previous_bytes = MAX_BYTES;
    SafeFile::Result result = SafeFile::write(target, bytes, options);
    // Reported before the result is tested, so that the player's old file can be traced even when
    // the write after it failed.
    if (!result.set_aside.empty())
        Log::warning("chapter save " + target.string() + " could not be read (" + result.set_aside_reason +
                     "): kept as " + result.set_aside.string());
    if (!result.ok) {
        Log::error("chapter save failed: " + result.error);
        return false;
    }
    // The backup only guards the previous state; the new one is written whole all the same.
    // Saves come several to an action: the line is given once.
    if (!result.backup_error.empty())
        Log::once("chapter-backup:" + options.backup.string(), LogLevel::Warning,
                  "chapter save written without its backup: " + result.backup_error);
    // Remembered after the write has succeeded, so a failed save leaves the earlier bytes as the
    // reference. The bytes are moved, so nothing below may use them.
    known_good_ = std::move(bytes);
    known_good_file_ = target;
    return true;
}

// Tries the save and then its backup, and takes the first that can be read, parsed and validated.
// When neither will do it returns false and the current state is untouched.
bool RainState::load_save()
{
    std::filesystem::path target = file();
    if (target.empty())
        return false;
    std::filesystem::path backup = target;
    backup += BACKUP_SUFFIX;
    bool target_missing = false;
    for (const std::filesystem::path& candidate : {target, backup}) {
        const bool is_backup = candidate == backup;
        const std::string what = (is_backup ? "chapter backup " : "chapter save ") + candidate.string();
        std::string bytes;
        SafeFile::ReadResult read = SafeFile::read(candidate, bytes, MAX_BYTES);
        if (!read) {
            // A missing file is the ordinary first run, or a save not written yet. A file that
            // is there but cannot be read is kept: the next save moves it aside.
            if (read.status == SafeFile::ReadStatus::Missing) {
                // The save is tried first, so the flag is settled by the time the backup is
                // reached. A missing backup clears it, which has no effect as the loop ends there.
                target_missing = !is_backup;
            } else {
                const bool set_aside = !is_backup && read.status != SafeFile::ReadStatus::NotRegular;
                Log::warning(what + " could not be read (" + read.reason + "); left as it is" +
                             (set_aside ? ", and moved aside before the next save" : ""));
            }
            continue;
        }
        auto parsed = json::parse(bytes);
        if (!parsed || !valid(*parsed)) {
            Log::warning(what + " is damaged or foreign; left as it is");
            continue;
        }
        // Has to come before the known-good members are set below, because fill carries the old
        // values of both into the new state.
        fill(*parsed, true);
        if (is_backup) {
            if (target_missing)
                Log::warning("chapter save " + target.string() + " is missing; resumed from its backup");
            // The backup was loaded, so nothing vouches for the file at the target path. With the
            // memory cleared, the next save has to parse that file before it may replace the
            // backup just used.
            known_good_.clear();
            known_good_file_.clear();
        } else {
            known_good_ = std::move(bytes);
            known_good_file_ = target;
        }
        return true;
    }
    return false;
}

// Takes a document from memory instead of a file. An invalid one changes nothing, and the
// known-good bytes stay, since no file was read or written.
bool RainState::load_data(const Json& d)
{
    if (!valid(d))
        return false;
    // The false makes fill clean the text, which the parser has not vouched for here.
    fill(d, false);
    return true;
}

// Requires a document that passed valid: lookups and conversions below are not tested again.
// Everything is gathered in a fresh RainState and moved over the current one at the end, so an
// exception on the way leaves the current state whole, and values absent from the document fall
// back to defaults instead of lingering from the old state.
void RainState::fill(const Json& d, bool parsed_text)
{
    using json::member;
    // Text from the parser is valid UTF-8 already; a value built in memory may not be.
    auto text = [parsed_text](const std::string& s) { return parsed_text ? s : clean_text(s); };
    RainState next;
    // These four members are not part of the save document, so they are carried over by hand;
    // without that the final move would reset them.
    next.path = path;
    next.error = error;
    next.known_good_ = known_good_;
    next.known_good_file_ = known_good_file_;

    for (auto it = d["flags"].begin(); it != d["flags"].end(); ++it)
        next.flags[text(it.key())] = it.value().get<bool>();
    for (auto it = d["notes"].begin(); it != d["notes"].end(); ++it)
        next.notes[text(it.key())] = text(it.value().get_ref<const std::string&>());
    for (const Json& k : d["knock"])
        next.knock.push_back(as_int(k));
    for (std::size_t i = 0; i < next.books.size(); ++i)
        next.books[i] = as_int(d["books"][i]);
    for (std::size_t i = 0; i < next.pieces.size(); ++i) {
        next.pieces[i] = as_int(d["pieces"][i]);
        next.rotations[i] = as_int(d["rotations"][i]);
    }

    next.route_step = as_int(d["route_step"]);
    next.speed = *json::number(d["speed"]);
    next.assist = d["assist"].get<bool>();
    next.muted = d["muted"].get<bool>();
    // Not cleaned, since view_rule has already matched it against the fixed list of views; the
    // same holds for an event's kind.
    next.view = d["view"].get<std::string>();
    if (const Json* p = member(d, "prologue_step"))
        next.prologue_step = as_int(*p);
    if (const Json* log = member(d, "event_log")) {
        next.event_log.reserve(log->size());
        for (const Json& e : *log)
            next.event_log.push_back(Event{text(e["view"].get_ref<const std::string&>()),
                                           text(e["text"].get_ref<const std::string&>()),
                                           e["kind"].get<std::string>()});
    }
    // Rounds a fractional level down, 2.7 to 2. The accepted range of 0 to 3 keeps the result
    // within 0 to 3.
    next.hint_level = static_cast<int>(std::floor(*json::number(d["hint_level"])));

    // Follows prologue_step because the fallback uses it as an index; its checked range is 0 to 3.
    if (const Json* beat = member(d, "opening_beat"))
        next.opening_beat = as_int(*beat);
    else
        next.opening_beat = OPENING_BEAT_OF_PROLOGUE[static_cast<std::size_t>(next.prologue_step)];

    if (const Json* t = member(d, "tutorials"))
        for (auto it = t->begin(); it != t->end(); ++it)
            next.tutorials[text(it.key())] = as_int(it.value());

    // Fields added by version 2: from the file when it holds them well formed, else derived
    // from the story flags.
    if (const Json* v = checked_v2(d, "parcel_step"))
        next.parcel_step = as_int(*v);
    else
        next.parcel_step = next.has("parcel") ? 3 : 0;
    // Three outcomes: the file's own flips, the flips at positions 0 and 3 when the shelf is
    // already solved, or the defaults. The flags must be filled before this, as next.has asks the
    // new state.
    if (const Json* v = checked_v2(d, "book_flips"))
        next.book_flips = *json::bool_array<5>(*v);
    else if (next.has("shelf"))
        next.book_flips = {true, false, false, true, false};
    if (const Json* v = checked_v2(d, "record_offset"))
        next.record_offset = as_int(*v);
    else
        next.record_offset = next.has("joined") ? 2 : 0;
    // The npc fields have no story flag to be derived from, so without a usable value they keep
    // the defaults of a new state.
    if (const Json* v = checked_v2(d, "npc_trust"))
        next.npc_trust = as_int(*v);
    if (const Json* v = checked_v2(d, "npc_pressure"))
        next.npc_pressure = as_int(*v);
    if (const Json* v = checked_v2(d, "npc_turns"))
        next.npc_turns = as_int(*v);
    if (const Json* v = checked_v2(d, "npc_last"))
        next.npc_last = v->get<std::string>();
    if (const Json* v = checked_v2(d, "npc_history"))
        for (const Json& h : *v)
            next.npc_history.push_back(h.get<std::string>());
    // The "loosened" flag is set when all six seams are clean, so a file with the flag but no
    // usable seams gets all six marked clean.
    if (const Json* v = checked_v2(d, "clean_seams"))
        next.clean_seams = *json::bool_array<6>(*v);
    else if (next.has("loosened"))
        next.clean_seams.fill(true);

    if (const Json* c = member(d, "climax"))
        next.climax.restore(*c);
    if (const Json* o = member(d, "overload"))
        next.overload.restore(*o);

    // Repairs of the story state.
    if (next.has("returned"))
        next.flags["memory_exchange"] = true;
    // These view repairs need the prologue step and flags already in place. A finished prologue
    // cannot resume in "intro", nor a filed record in "file".
    if (next.view == "intro" && next.prologue_step == 3)
        next.view = "room";
    if (next.view == "file" && next.has("filed"))
        next.view = "ending";
    // Replaces whatever text the file held for this note, and creates the note if the flag is set
    // without one.
    if (next.has("melody"))
        next.notes["melody"] = MELODY_NOTE_LOADED;

    *this = std::move(next);
}

} // namespace qm
