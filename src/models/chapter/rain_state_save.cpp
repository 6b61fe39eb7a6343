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

bool whole_between(const Json* v, std::int64_t lo, std::int64_t hi)
{
    return v && json::whole_in(*v, lo, hi).has_value();
}

// An absent key passes; a present one must be a whole number in range.
bool optional_whole(const Json& d, std::string_view key, std::int64_t lo, std::int64_t hi)
{
    const Json* v = json::member(d, key);
    return !v || whole_between(v, lo, hi);
}

template <std::size_t N>
bool one_of(const Json* v, const std::array<const char*, N>& names)
{
    if (!v || !v->is_string())
        return false;
    const std::string& s = v->get_ref<const std::string&>();
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == n; });
}

bool bool_array(const Json* v, std::size_t size)
{
    if (!v || !v->is_array() || v->size() != size)
        return false;
    return std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_boolean(); });
}

bool whole_array(const Json* v)
{
    if (!v || !v->is_array())
        return false;
    return std::all_of(v->begin(), v->end(), [](const Json& e) { return json::is_whole(e); });
}

bool all_between(const Json& array, std::int64_t lo, std::int64_t hi)
{
    return std::all_of(array.begin(), array.end(), [&](const Json& e) { return whole_between(&e, lo, hi); });
}

bool text_fits(const std::string& text, std::size_t max_code_points)
{
    // No text has more code points than bytes: only long ones need counting.
    return text.size() <= max_code_points || json::utf8_length(text) <= max_code_points;
}

bool text_within(const Json& v, std::size_t max_code_points)
{
    return v.is_string() && text_fits(v.get_ref<const std::string&>(), max_code_points);
}

// The fields added by version 2, each with its check; a version-1 file uses such a key only
// when it passes the same check.
struct V2Field {
    const char* key;
    bool required;
    bool (*check)(const Json*);
};

const std::array<V2Field, 9> V2_FIELDS{{
    {"parcel_step", true, [](const Json* v) { return whole_between(v, 0, 3); }},
    {"record_offset", true, [](const Json* v) { return whole_between(v, 0, 3); }},
    {"npc_trust", true, [](const Json* v) { return whole_between(v, 0, RainState::NPC_LEVEL_MAX); }},
    {"npc_pressure", true, [](const Json* v) { return whole_between(v, 0, RainState::NPC_LEVEL_MAX); }},
    {"npc_turns", true, [](const Json* v) { return whole_between(v, 0, RainState::NPC_TURNS_MAX); }},
    {"book_flips", true, [](const Json* v) { return bool_array(v, 5); }},
    {"clean_seams", false, [](const Json* v) { return bool_array(v, 6); }},
    {"npc_last", true, [](const Json* v) { return one_of(v, RainState::NPC_RESPONSES); }},
    {"npc_history", true,
     [](const Json* v) {
         if (!v || !v->is_array() || v->size() > RainState::NPC_HISTORY_MAX)
             return false;
         return std::all_of(v->begin(), v->end(), [](const Json& e) { return one_of(&e, RainState::NPC_ACTIONS); });
     }},
}};

bool v2_field_ok(const Json& d, std::string_view key)
{
    for (const V2Field& f : V2_FIELDS)
        if (key == f.key)
            return f.check(json::member(d, key));
    return false;
}

// A version-2 key of the file when it passes its check, else nullptr (derive instead).
const Json* checked_v2(const Json& d, std::string_view key)
{
    const Json* v = json::member(d, key);
    return v && v2_field_ok(d, key) ? v : nullptr;
}

int as_int(const Json& v) { return static_cast<int>(*json::whole_number(v)); }

} // namespace

std::string_view RainState::rejection(const Json& d)
{
    using json::member;
    // 1
    if (!d.is_object())
        return "not an object";
    // 2
    if (const Json* c = member(d, "climax"); c && !Climax::valid(*c))
        return "climax";
    if (const Json* o = member(d, "overload"); o && !Overload::valid(*o))
        return "overload";
    // 3
    if (!optional_whole(d, "opening_beat", 0, 4))
        return "opening_beat";
    // 4
    if (const Json* t = member(d, "tutorials")) {
        if (!t->is_object() || t->size() > TUTORIALS_MAX)
            return "tutorials";
        for (auto it = t->begin(); it != t->end(); ++it)
            if (!text_fits(it.key(), TUTORIAL_KEY_MAX) || !whole_between(&it.value(), 0, TUTORIAL_STEP_MAX))
                return "tutorials";
    }
    // 5
    const Json* version = member(d, "version");
    if (!version || !whole_between(version, 1, 2))
        return "version";
    const bool v2 = json::whole_number(*version) == 2.0;
    // 6
    const Json* flags = member(d, "flags");
    const Json* notes = member(d, "notes");
    if (!flags || !flags->is_object() || !notes || !notes->is_object())
        return "flags and notes";
    // 7
    if (const Json* log = member(d, "event_log")) {
        if (!log->is_array() || log->size() > EVENT_LOG_MAX)
            return "event_log";
        for (const Json& e : *log) {
            if (!e.is_object())
                return "event_log";
            const Json* v = member(e, "view");
            const Json* t = member(e, "text");
            const Json* k = member(e, "kind");
            if (!v || !t || !k || !text_within(*v, EVENT_VIEW_MAX) || !text_within(*t, EVENT_TEXT_MAX) || !k->is_string())
                return "event_log";
            const std::string& kind = k->get_ref<const std::string&>();
            if (kind != "action" && kind != "hint")
                return "event_log";
        }
    }
    // 8
    for (const Json& f : *flags)
        if (!f.is_boolean())
            return "flag values";
    for (const Json& n : *notes)
        if (!n.is_string())
            return "note values";
    // 9
    const Json* knock = member(d, "knock");
    const Json* books = member(d, "books");
    const Json* pieces = member(d, "pieces");
    const Json* rotations = member(d, "rotations");
    if (!whole_array(knock) || !whole_array(books) || !whole_array(pieces) || !whole_array(rotations) ||
        knock->size() > KNOCK_MAX || books->size() != 5 || pieces->size() != 6 || rotations->size() != 6)
        return "puzzle lists";
    // 10
    {
        std::array<bool, 5> seen{};
        for (const Json& b : *books) {
            auto id = json::int_in(b, 0, 4);
            if (!id || seen[static_cast<std::size_t>(*id)])
                return "books";
            seen[static_cast<std::size_t>(*id)] = true;
        }
    }
    // 11
    if (!all_between(*knock, 0, 5))
        return "knock";
    // 12
    if (!all_between(*rotations, 0, 2))
        return "rotations";
    {
        std::array<bool, 6> placed{};
        for (const Json& p : *pieces) {
            auto id = json::int_in(p, -1, 5);
            if (!id)
                return "pieces";
            if (*id < 0)
                continue;
            if (placed[static_cast<std::size_t>(*id)])
                return "pieces";
            placed[static_cast<std::size_t>(*id)] = true;
        }
    }
    // 13
    const Json* route = member(d, "route_step");
    const Json* speed = member(d, "speed");
    const Json* hint = member(d, "hint_level");
    if (!route || !speed || !hint || !json::number(*route) || !json::number(*speed) || !json::number(*hint))
        return "numbers";
    if (!whole_between(route, 0, 3))
        return "route_step";
    if (double s = *json::number(*speed); s < 0.0 || s > SPEED_MAX)
        return "speed";
    if (double h = *json::number(*hint); h < 0.0 || h > 3.0)
        return "hint_level";
    // 14
    const Json* assist = member(d, "assist");
    const Json* muted = member(d, "muted");
    if (!assist || !assist->is_boolean() || !muted || !muted->is_boolean())
        return "assist and muted";
    // 15
    if (!one_of(member(d, "view"), VIEWS))
        return "view";
    // 16
    if (!optional_whole(d, "prologue_step", 0, 3))
        return "prologue_step";
    // 17
    if (v2) {
        for (const V2Field& f : V2_FIELDS) {
            const Json* v = member(d, f.key);
            if (!v && !f.required)
                continue;
            if (!f.check(v))
                return f.key;
        }
    }
    return {};
}

bool RainState::valid(const Json& d) { return rejection(d).empty(); }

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

bool RainState::save()
{
    std::filesystem::path target = file();
    Json d = data();
    if (std::string_view broken = rejection(d); !broken.empty()) {
        Log::error("chapter save refused: the state breaks the save's own rule (" + std::string(broken) + "); " +
                   target.string() + " is left as it was");
        return false;
    }
    std::string error_line;
    if (target.empty() || !UserDir::ensure(&error_line)) {
        Log::error("chapter save failed: no data folder (" + error_line + ")");
        return false;
    }
    std::string bytes = json::dump(d);

    SafeFile::Options options;
    options.temp_suffix = TEMP_SUFFIX;
    options.backup = target;
    options.backup += BACKUP_SUFFIX;
    options.backup_if = [&](std::string_view previous) {
        if (known_good_file_ == target && previous == known_good_)
            return true;
        auto parsed = json::parse(previous);
        return parsed && valid(*parsed);
    };
    SafeFile::Result result = SafeFile::write(target, bytes, options);
    if (!result.ok) {
        Log::error("chapter save failed: " + result.error);
        return false;
    }
    known_good_ = std::move(bytes);
    known_good_file_ = target;
    return true;
}

bool RainState::load_save()
{
    std::filesystem::path target = file();
    if (target.empty())
        return false;
    std::filesystem::path backup = target;
    backup += BACKUP_SUFFIX;
    for (const std::filesystem::path& candidate : {target, backup}) {
        std::string bytes;
        if (!SafeFile::read(candidate, bytes))
            continue;
        auto parsed = json::parse(bytes);
        if (!parsed || !valid(*parsed)) {
            Log::warning("chapter save " + candidate.string() + " is damaged or foreign; left as it is");
            continue;
        }
        fill(*parsed, true);
        if (candidate == target) {
            known_good_ = std::move(bytes);
            known_good_file_ = target;
        } else {
            known_good_.clear();
            known_good_file_.clear();
        }
        return true;
    }
    return false;
}

bool RainState::load_data(const Json& d)
{
    if (!valid(d))
        return false;
    fill(d, false);
    return true;
}

void RainState::fill(const Json& d, bool parsed_text)
{
    using json::member;
    // Text from the parser is valid UTF-8 already; a value built in memory may not be.
    auto text = [parsed_text](const std::string& s) { return parsed_text ? s : clean_text(s); };
    RainState next;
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
    next.hint_level = static_cast<int>(std::floor(*json::number(d["hint_level"])));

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
    if (const Json* v = checked_v2(d, "book_flips")) {
        for (std::size_t i = 0; i < next.book_flips.size(); ++i)
            next.book_flips[i] = (*v)[i].get<bool>();
    } else if (next.has("shelf")) {
        next.book_flips = {true, false, false, true, false};
    }
    if (const Json* v = checked_v2(d, "record_offset"))
        next.record_offset = as_int(*v);
    else
        next.record_offset = next.has("joined") ? 2 : 0;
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
    if (const Json* v = checked_v2(d, "clean_seams")) {
        for (std::size_t i = 0; i < next.clean_seams.size(); ++i)
            next.clean_seams[i] = (*v)[i].get<bool>();
    } else if (next.has("loosened")) {
        next.clean_seams.fill(true);
    }

    if (const Json* c = member(d, "climax"))
        next.climax.restore(*c);
    if (const Json* o = member(d, "overload"))
        next.overload.restore(*o);

    // Repairs of the story state.
    if (next.has("returned"))
        next.flags["memory_exchange"] = true;
    if (next.view == "intro" && next.prologue_step == 3)
        next.view = "room";
    if (next.view == "file" && next.has("filed"))
        next.view = "ending";
    if (next.has("melody"))
        next.notes["melody"] = MELODY_NOTE_LOADED;

    *this = std::move(next);
}

} // namespace qm
