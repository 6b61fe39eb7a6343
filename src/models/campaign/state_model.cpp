// StateModel: the campaign's rules, its objective ladder and its checked JSON save.
#include "models/campaign/state_model.h"

#include "models/campaign/story.h"
#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/io/safe_file.h"
#include "engine/io/user_dir.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace qm {
namespace {

// Drives the campaign from named flags, a list of evidence and a few settings such as day, rpm,
// needle and offset. Action methods test these, then mark flags and add evidence, which in turn
// opens later actions: the first record leads to the music box, the second day, the comparison,
// the drawer and finally the memory. objective() derives the current hint from the same flags
// instead of storing a stage. save_text() writes the state as JSON, load_text() checks it into a
// fresh model before replacing this one, and save_game() and load_game() add the file handling.
constexpr std::array<std::string_view, 3> MEMORY_PIECES = {"keys", "stool", "hand"};
constexpr std::array<std::string_view, 3> ROOMS = {"counter", "workbench", "archive"};

std::string puzzle_flag(int index) { return "puzzle_" + std::to_string(index); }

// Finiteness is tested before the clamp because NaN has no order to clamp by. Infinity therefore
// becomes 0, not PASSAGE_S.
double sane_seconds(double seconds)
{
    return std::isfinite(seconds) ? std::clamp(seconds, 0.0, StateModel::PASSAGE_S) : 0.0;
}

} // namespace

// A flag stored as false counts the same as an absent one; load_text() can bring in such entries.
bool StateModel::has(std::string_view key) const
{
    auto it = flags.find(std::string(key));
    return it != flags.end() && it->second;
}

// True only when the flag changes. install_core() and observe_memory() pass this on, so repeating
// them answers false.
bool StateModel::mark(std::string_view key)
{
    if (has(key))
        return false;
    flags[std::string(key)] = true;
    return true;
}

// Storing an id again replaces its texts but leaves its place in the order.
void StateModel::observe(std::string_view id, std::string_view title, std::string_view body, std::string_view replay)
{
    observations.set(id, Observation{std::string(title), std::string(body), std::string(replay)});
}

// The puzzles form a chain with two outside conditions: puzzle 3 also waits for the second day and
// the aligned records, and puzzle 4 for the link made in link_evidence().
bool StateModel::puzzle_available(int index) const
{
    switch (index) {
    case 0: return has("parcel");
    case 1: return has("puzzle_0");
    case 2: return has("puzzle_1");
    case 3: return day == 2 && has("aligned") && has("puzzle_2");
    case 4: return has("puzzle_3") && has("memory_unlocked");
    case 5: return has("puzzle_4");
    default: return false;
    }
}

// Completing a puzzle again answers true and changes nothing, since mark() and add_evidence() both
// ignore repeats. Puzzle 3 also opens the drawer and yields the photo that link_evidence() asks
// for.
bool StateModel::complete_puzzle(int index)
{
    if (!puzzle_available(index))
        return false;
    mark(puzzle_flag(index));
    if (index == 3) {
        mark("drawer_open");
        add_evidence("photo");
    }
    return true;
}

bool StateModel::all_puzzles_complete() const
{
    for (int i = 0; i < PUZZLE_COUNT; ++i)
        if (!has(puzzle_flag(i)))
            return false;
    return true;
}

// The gate needs both the linked evidence and all puzzles. load_text() applies it again to decide
// whether a stored core_installed may stand.
bool StateModel::memory_gate_open() const { return has("memory_unlocked") && all_puzzles_complete(); }

bool StateModel::can_remember() const { return memory_gate_open() && has("core_installed"); }

bool StateModel::install_core()
{
    if (!memory_gate_open())
        return false;
    return mark("core_installed");
}

bool StateModel::observe_memory(std::string_view piece)
{
    if (!can_remember())
        return false;
    // Only the listed pieces are accepted, so an unknown name cannot add a stray flag. "stool"
    // sets memory_stool, one of the three that memory_flags_set() looks for.
    if (std::find(MEMORY_PIECES.begin(), MEMORY_PIECES.end(), piece) == MEMORY_PIECES.end())
        return false;
    return mark("memory_" + std::string(piece));
}

bool StateModel::memory_flags_set() const
{
    for (auto piece : MEMORY_PIECES)
        if (!has("memory_" + std::string(piece)))
            return false;
    return true;
}

bool StateModel::memory_complete() const { return can_remember() && memory_flags_set(); }

bool StateModel::remember_as(int choice)
{
    if (!memory_complete() || (choice != 0 && choice != 1) || finished)
        return false;
    // Both names are erased first so that a new choice replaces the old one and exactly one
    // remains. Choosing 0 and later 1 leaves memory_name_space; without the erase record_name()
    // would still find memory_name_wait first. The choice stays open until the chapter is
    // finished.
    flags.erase("memory_name_wait");
    flags.erase("memory_name_space");
    mark(choice == 0 ? "memory_name_wait" : "memory_name_space");
    mark("memory_returned");
    return true;
}

std::string StateModel::record_name() const
{
    if (has("memory_name_wait"))
        return "等一等";
    if (has("memory_name_space"))
        return "空拍";
    return "未命名";
}

bool StateModel::finish_chapter()
{
    // memory_returned is marked by remember_as(), so a name must be chosen before the chapter can
    // close.
    if (finished || !memory_complete() || !has("memory_returned"))
        return false;
    mark("record_filed");
    finished = true;
    return true;
}

// Names the replay stored with an evidence's observation; other keys, such as "photo", get an
// empty one.
std::string_view StateModel::evidence_replay(std::string_view key)
{
    if (key == "pause")
        return "a_clean";
    if (key == "musicbox")
        return "memory";
    if (key == "knock")
        return "b_rain";
    if (key == "response")
        return "combo_1";
    return {};
}

bool StateModel::add_evidence(std::string_view key)
{
    // A key already listed returns early, which also leaves its stored observation untouched.
    if (std::find(evidence.begin(), evidence.end(), key) != evidence.end())
        return false;
    evidence.emplace_back(key);
    // A key without story text is still listed as evidence, just without an observation.
    if (const Story::EvidenceText* text = Story::evidence(key))
        observe(key, text->title, text->body, evidence_replay(key));
    return true;
}

bool StateModel::record_a_ready() const
{
    return has("parcel") && has("puzzle_2") && has("needle_box") && has("sleeve") && rpm == 33 && needle == 1;
}

std::string StateModel::save_fragment(std::string_view record, double listened_seconds)
{
    // Written as a negated comparison so that NaN is refused as well; `listened_seconds <
    // PASSAGE_S` would let it through.
    if (!(listened_seconds >= PASSAGE_S))
        return "再听一会儿，这段还没放完";
    // Each branch tests its conditions in turn and answers with the line for the first one that
    // fails. Saving the same fragment twice gives the success line again but adds nothing.
    if (record == "a") {
        if (!record_a_ready())
            return "还是有杂音，看看封套和唱针盒上的提示";
        mark("a_repaired");
        add_evidence("pause");
        return "已记录：第四拍后空了两拍，曲子才继续";
    }
    if (record == "b") {
        if (day == 1)
            return "先把第一张唱片听明白";
        if (!environment)
            return "雨里好像还有别的声音，换成环境声试试";
        mark("knock_found");
        add_evidence("knock");
        return "已记录：两短一长，有人在敲桌沿";
    }
    if (record != "compare")
        return "这张唱片还读不了";
    if (day == 1 || !has("a_repaired") || !has("knock_found"))
        return "先分别记下两张唱片里的线索，再放在一起听";
    // The knocks fit at an offset of exactly 1, within the -2 to 2 that load_text() admits.
    if (offset != 1)
        return "还没对上，挪一拍再听听";
    mark("aligned");
    add_evidence("response");
    return "已记录：这三下刚好接住空拍，像是在回答谁";
}

bool StateModel::match_musicbox(int choice)
{
    // Choice 1 is the match, and the pause must have been found on the first record before it can
    // be recognised here.
    if (!has("a_repaired") || choice != 1)
        return false;
    mark("box_matched");
    add_evidence("musicbox");
    return true;
}

bool StateModel::can_close() const { return day == 1 && has("a_repaired") && has("box_matched"); }

bool StateModel::close_day()
{
    // can_close() requires day 1, so a second call is refused once the day has moved on.
    if (!can_close())
        return false;
    day = 2;
    mark("day2");
    return true;
}

bool StateModel::link_evidence(std::string_view a, std::string_view b)
{
    // The two pieces may come in either order. Their presence in the evidence list is not tested
    // here: under these rules the drawer opens with puzzle 3, which adds the photo and needs day
    // 2, and close_day() grants that day only after the music box was matched.
    if (!has("drawer_open"))
        return false;
    bool pair = (a == "photo" && b == "musicbox") || (a == "musicbox" && b == "photo");
    if (!pair)
        return false;
    mark("memory_unlocked");
    add_evidence("memory");
    return true;
}

std::string StateModel::objective() const
{
    // The first match wins, so the order of the tests matters: later stages stand before earlier
    // ones whose flags remain set. With box_matched and a_repaired both set on day 1, the closing
    // hint must be tested first or the music box hint would hide it.
    if (finished)
        return "这张唱片先放好，剩下的以后再听";
    if (has("memory_returned"))
        return "回到音乐盒旁，把第一张唱片放回封套";
    if (has("memory_started") && can_remember())
        return "回到音乐盒旁，看看那段回忆里还剩下什么";
    // These pairs ask for a step that is open but not yet done, and come before the record hints.
    // With the parcel opened, puzzles 0 to 2 done and a_repaired set, they all fall through and
    // the music box hint answers.
    if (has("parcel") && !has("puzzle_0"))
        return "柜台后的木板有道缝，敲敲看";
    if (has("puzzle_0") && !has("puzzle_1"))
        return "录音里有脚步声，去档案角看看旧地板";
    if (has("puzzle_1") && !has("puzzle_2"))
        return "拿圆片去工作台，试试封套上的锁扣";
    if (has("aligned") && !has("puzzle_3"))
        return "照着录音里的动作，试着打开旧抽屉";
    if (has("memory_unlocked") && !has("puzzle_4"))
        return "去档案角后室，让铃声替你留住门";
    if (has("puzzle_4") && !has("puzzle_5"))
        return "乘后室的升降机，把上层的旧机芯带回来";
    if (has("puzzle_5") && !has("core_installed"))
        return "机芯带回来了，把它装进档案角的音乐盒";
    if (can_remember())
        return "转动音乐盒的发条，听听接下来的旋律";
    if (has("drawer_open"))
        return "把照片和熟悉的旧物放进证据册比较";
    if (has("aligned"))
        return "照着录音里的动作，试着打开旧抽屉";
    if (day == 2 && has("knock_found"))
        return "把两张唱片放在一起，让敲击落进停顿";
    if (day == 2)
        return "第二张唱片里除了雨，还藏着什么";
    if (has("box_matched"))
        return "今天的线索整理好了，可以收店了";
    if (has("a_repaired"))
        return "档案角的音乐盒，会不会也有这个停顿";
    if (has("needle_box"))
        return "看看封套和唱针盒，找出合适的读法";
    if (has("parcel"))
        return "先看看柜台上的委托，找找合适的工具";
    return "包裹没有寄件人，先打开看看";
}

std::string StateModel::save_text() const
{
    // Keys written here must match those load_text() reads. save_path is left out, being where the
    // save lives and not part of the campaign.
    Json file = Json::object();
    file["version"] = SAVE_VERSION;
    file["day"] = day;
    Json flag_object = Json::object();
    for (const auto& [key, value] : flags)
        flag_object[key] = value;
    file["flags"] = std::move(flag_object);
    file["evidence"] = evidence;
    file["rpm"] = rpm;
    file["needle"] = needle;
    file["offset"] = offset;
    file["environment"] = environment;
    file["hints_used"] = hints_used;
    file["muted"] = muted;
    file["finished"] = finished;
    file["room"] = last_room;
    Json observation_object = Json::object();
    for (const auto& [id, record] : observations)
        observation_object[id] = Json{{"title", record.title}, {"body", record.body}, {"replay", record.replay}};
    file["observations"] = std::move(observation_object);
    Json audition_object = Json::object();
    // Both times are cleaned on the way out, so a non-finite value is written as 0.
    for (const auto& [key, record] : auditions)
        audition_object[key] = Json{{"seconds", sane_seconds(record.seconds)},
                                    {"position", sane_seconds(record.position)}};
    file["auditions"] = std::move(audition_object);
    return json::dump(file);
}

bool StateModel::load_text(std::string_view text)
{
    auto parsed = json::parse_object(text);
    if (!parsed)
        return false;
    const Json& file = *parsed;
    // The version is the one required member, and one outside 1 to SAVE_VERSION refuses the file;
    // the members below may be absent and then keep their defaults.
    const Json* version_value = json::member(file, "version");
    if (!version_value)
        return false;
    auto version = json::int_in(*version_value, 1, SAVE_VERSION);
    if (!version)
        return false;

    // Everything is read into a fresh model; this one is replaced only when all of it passes.
    StateModel next;
    // The path is not in the file, so it is carried over; otherwise the final assignment would
    // reset it.
    next.save_path = save_path;

    // Numbers are lenient: absent keeps the default, any number is truncated and clamped
    // (1e300 is harmless), and only a value that is no number refuses the file.
    if (!json::read_optional_clamped(file, "day", 1, 2, next.day))
        return false;
    if (const Json* value = json::member(file, "flags")) {
        if (!value->is_object())
            return false;
        for (const auto& [key, flag] : value->items()) {
            if (!flag.is_boolean())
                return false;
            next.flags[key] = flag.get<bool>();
        }
    }
    if (const Json* value = json::member(file, "evidence")) {
        if (!value->is_array())
            return false;
        for (const Json& id : *value) {
            if (!id.is_string())
                return false;
            std::string key = id.get<std::string>();
            // Each id is listed once, as add_evidence keeps it.
            if (std::find(next.evidence.begin(), next.evidence.end(), key) == next.evidence.end())
                next.evidence.push_back(std::move(key));
        }
    }
    int rpm_read = next.rpm;
    if (!json::read_optional_clamped(file, "rpm", -1000000000, 1000000000, rpm_read))
        return false;
    // Only 33 and 45 exist as speeds, so any other number snaps to 45. The wide range above lets a
    // value such as 78 arrive unchanged instead of being clamped onto 33.
    next.rpm = rpm_read == 33 ? 33 : 45;
    if (!json::read_optional_clamped(file, "needle", 0, 1, next.needle) ||
        !json::read_optional_clamped(file, "offset", -2, 2, next.offset) ||
        !json::read_optional_bool(file, "environment", next.environment) ||
        !json::read_optional_clamped(file, "hints_used", 0, HINTS_USED_CAP, next.hints_used) ||
        !json::read_optional_bool(file, "muted", next.muted))
        return false;
    // Held apart until the flags are settled, since whether it may stand depends on them.
    bool stored_finished = false;
    if (!json::read_optional_bool(file, "finished", stored_finished))
        return false;
    // An unknown room, or a room that is no text, resumes at the counter.
    if (const Json* value = json::member(file, "room")) {
        auto room = json::one_of(*value, ROOMS);
        next.last_room = room ? std::string(ROOMS[*room]) : "counter";
    }
    if (const Json* value = json::member(file, "observations")) {
        if (!value->is_object())
            return false;
        for (const auto& [id, record] : value->items()) {
            if (!record.is_object())
                return false;
            Observation observation;
            if (!json::read_optional_string(record, "title", observation.title) ||
                !json::read_optional_string(record, "body", observation.body) ||
                !json::read_optional_string(record, "replay", observation.replay))
                return false;
            next.observations.set(id, std::move(observation));
        }
    }
    if (const Json* value = json::member(file, "auditions")) {
        if (!value->is_object())
            return false;
        for (const auto& [key, record] : value->items()) {
            if (!record.is_object())
                return false;
            Audition audition;
            if (!json::read_optional_clamped(record, "seconds", 0.0, PASSAGE_S, audition.seconds) ||
                !json::read_optional_clamped(record, "position", 0.0, PASSAGE_S, audition.position))
                return false;
            next.auditions.set(key, audition);
        }
    }

    // Early saves finished the campaign before the movement had to be put back by hand.
    if (*version <= 2 && stored_finished && next.memory_gate_open())
        next.mark("core_installed");
    // A movement cannot be in place while the gate is shut. This has to run before the next check,
    // because can_remember() reads the same flag.
    if (!next.memory_gate_open())
        next.flags.erase("core_installed");
    // A stored finish counts only if the flags support it: with puzzle_4 missing, finished = true
    // loads as an unfinished campaign.
    next.finished = stored_finished && next.can_remember();
    // Evidence whose observation is absent from the file gets its story text back; observations
    // that were read keep their stored words.
    for (const std::string& key : next.evidence) {
        const Story::EvidenceText* story = Story::evidence(key);
        if (story && !next.observations.contains(key))
            next.observe(key, story->title, story->body, evidence_replay(key));
    }

    *this = std::move(next);
    return true;
}

std::filesystem::path StateModel::resolve(std::string_view name)
{
    // An empty name gives an empty path, which load_game() takes as nothing to load.
    if (name.empty())
        return {};
    // The bytes are taken as UTF-8 through u8string; a plain std::string would be read in the
    // platform's narrow encoding, which can garble non-ASCII names on Windows.
    std::filesystem::path path(std::u8string(name.begin(), name.end()));
    if (path.is_absolute())
        return path;
    return UserDir::file(name);
}

bool StateModel::save_game(std::string_view path) const
{
    std::string_view name = path.empty() ? std::string_view(save_path) : path;
    const bool absolute = std::filesystem::path(std::u8string(name.begin(), name.end())).is_absolute();
    std::string error;
    if (name.empty()) {
        Log::error("campaign save failed: no file named");
        return false;
    }
    // Only a relative name lands in the user directory, so an absolute path does not depend on
    // that directory being available.
    if (!absolute && !UserDir::ensure(&error)) {
        Log::error("campaign save failed: " + error);
        return false;
    }
    std::filesystem::path target = resolve(name);
    SafeFile::Options options;
    options.set_aside_suffix = UNREADABLE_SUFFIX;
    // The same limit load_game() reads with, so loading and saving judge an existing file by one
    // size.
    options.max_previous_bytes = SAVE_MAX_BYTES;
    SafeFile::Result result = SafeFile::write(target, save_text(), options);
    // Reported before the outcome is tested, so a file that was set aside is named in the log even
    // when the write then fails.
    if (!result.set_aside.empty())
        Log::warning("campaign save " + target.string() + " could not be read (" + result.set_aside_reason +
                     "): kept as " + result.set_aside.string());
    if (!result.ok) {
        Log::error("campaign save failed: " + result.error);
        return false;
    }
    return true;
}

// Any failure answers false with the current campaign unchanged, since load_text() replaces the
// model as its last step.
bool StateModel::load_game(std::string_view path)
{
    std::string_view name = path.empty() ? std::string_view(save_path) : path;
    std::filesystem::path source = resolve(name);
    if (source.empty())
        return false;
    std::string text;
    SafeFile::ReadResult read = SafeFile::read(source, text, SAVE_MAX_BYTES);
    if (!read) {
        // A missing save is the ordinary case before the first campaign; one that is there
        // but cannot be read is kept, and moved aside before a save would replace it.
        if (read.status != SafeFile::ReadStatus::Missing)
            Log::warning(
                "campaign save " + source.string() + " could not be read (" + read.reason + "); left as it is" +
                (read.status == SafeFile::ReadStatus::NotRegular ? "" : ", and moved aside before the next save"));
        return false;
    }
    if (!load_text(text)) {
        Log::warning("campaign save " + source.string() + " was not loaded: not a valid campaign save");
        return false;
    }
    return true;
}

} // namespace qm
