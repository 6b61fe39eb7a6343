// Rules, routing analysis, saved form and validation of the overload chapter.
#include "models/late/overload.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

constexpr std::string_view ROPE_PINNED = "这根绳被压住了，先看哪根绳头露在最上面";
constexpr std::string_view PULL_FURTHER = "请顺着绳头方向向外拉长，绳圈尚未完全解开";
constexpr std::string_view PHOTO_FIRST = "请先点击翻看照片背面，对照上面的凹槽线索";
constexpr std::string_view RINGS_CLOSED = "铜环凹槽尚未完全连通，请从顶部入口沿凹槽对齐到中心";
constexpr std::string_view NEEDLE_FIRST = "请先点击拿起铜盒里的黑唱针，再安装到唱头卡口";
constexpr std::string_view ROUTE_LOOPS = "存在原地循环路线，请点击循环路径上的接点切换方向";
// The limit is written into the text and does not follow LANE_CAPACITY.
constexpr std::string_view LANE_FULL = "单条内圈承载超过 3 条路线，请调整接点分流到另一条内圈";

constexpr int CENTRE_PORT = 7; // the centre clasp, the last port of the ring chain
// A route that enters the needle from this junction loads lane 0; from any other junction it loads
// lane 1.
constexpr int LANE_A_JUNCTION = 4;

// Must keep the order of Overload::STAGES: read_saved casts the index found there to this number,
// and restore uses it to look the name up again. fits_stage also compares stages by order.
enum Stage {
    ARRIVAL,
    UNWRAP,
    CONTENTS,
    RINGS_STAGE,
    NEEDLE_STAGE,
    LAKE,
    AWAKENING,
    SURGE,
    THRESHOLD,
    RETREAT,
    HEARTBEAT,
    DEVELOP,
    ROUTING,
    ETCH,
    SEAL,
    WAITING
};

bool in_range(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Non-negative remainder of a + b modulo m, for any int b (no overflow).
int wrap_add(int a, int b, int m)
{
    // Each operand is reduced before adding, which keeps the sum small for any b. A negative
    // remainder is lifted by m: 0 + -1 modulo 4 gives -1, then 3.
    int r = (a % m + b % m) % m;
    return r < 0 ? r + m : r;
}

// Everything a valid saved form holds, read once by valid and by restore.
struct Saved {
    // Holds no trace of the last message, so restoring leaves error alone.
    int stage = 0;
    int beat = 0, knot = 0, taps = 0, pressed_beats = 0, seal_step = 0;
    bool photo_seen = false, needle_taken = false, tried_stop = false;
    std::array<int, Overload::RINGS> rings{};
    std::array<int, Overload::SOURCES> routes{};
};

// Whether the fields can stand together in the stage: everything the earlier stages
// finish is finished, nothing of the later ones has begun, and the stage can still be left.
bool fits_stage(const Saved& s)
{
    // Relies on values already range-checked by read_saved. Each counter gets up to three tests:
    // finished after its stage, unfinished during it and zero before it. A new counter needs the
    // same set.
    const int at = s.stage;
    if (at > UNWRAP && s.knot != Overload::ROPES)
        return false;
    if (at == UNWRAP && s.knot >= Overload::ROPES) // nothing left to pull
        return false;
    if (at < UNWRAP && s.knot != 0)
        return false;
    // open_box is the way out of "contents" and demands the photo, so every later stage implies it
    // was seen.
    if (at > CONTENTS && !s.photo_seen)
        return false;
    // turn_ring works in "rings" alone, so the solved position must still be there in all later
    // stages.
    if (at > RINGS_STAGE && !Overload::rings_open(s.rings))
        return false;
    if (at > NEEDLE_STAGE && !s.needle_taken)
        return false;
    if (at >= DEVELOP && s.taps != Overload::TAPS_NEEDED)
        return false;
    if (at < HEARTBEAT && s.taps != 0)
        return false;
    // The last tap leaves the stage in the same call, so a full count cannot belong here.
    if (at == HEARTBEAT && s.taps >= Overload::TAPS_NEEDED)
        return false;
    // Routes are frozen once test_routes accepts them, so the same analysis must still succeed.
    if (at >= ETCH && !Overload::analyse(s.routes).ok)
        return false;
    if (at >= SEAL && s.pressed_beats != Overload::BEATS_NEEDED)
        return false;
    if (at == ETCH && s.pressed_beats >= Overload::BEATS_NEEDED) // nothing left to engrave
        return false;
    if (at < ETCH && s.pressed_beats != 0)
        return false;
    if (at == WAITING && s.seal_step != Overload::SEAL_STEPS)
        return false;
    if (at == SEAL && s.seal_step >= Overload::SEAL_STEPS) // no step left to take
        return false;
    if (at < SEAL && s.seal_step != 0)
        return false;
    // Only the two story stages count beats, and advance_story resets the count when leaving
    // either.
    if (at != ARRIVAL && at != AWAKENING && s.beat != 0)
        return false;
    // The range check in read_saved uses the limit of "awakening", so "arrival" needs its own.
    if (at == ARRIVAL && s.beat >= Overload::ARRIVAL_BEATS)
        return false;
    return true;
}

// Ranges are checked before fits_stage runs.
bool read_saved(const Json& d, Saved& s)
{
    // An object with a known stage.
    auto stage = json::get_one_of(d, "stage", Overload::STAGES);
    if (!stage)
        return false;
    s.stage = static_cast<int>(*stage);
    // Counters.
    if (!json::read_int(d, "beat", 0, Overload::AWAKENING_BEATS - 1, s.beat) ||
        !json::read_int(d, "knot", 0, Overload::ROPES, s.knot) ||
        !json::read_int(d, "taps", 0, Overload::TAPS_NEEDED, s.taps) ||
        !json::read_int(d, "pressed_beats", 0, Overload::BEATS_NEEDED, s.pressed_beats) ||
        !json::read_int(d, "seal_step", 0, Overload::SEAL_STEPS, s.seal_step))
        return false;
    // Switches.
    if (!json::read_bool(d, "photo_seen", s.photo_seen) || !json::read_bool(d, "needle_taken", s.needle_taken) ||
        !json::read_bool(d, "tried_stop", s.tried_stop))
        return false;
    // Rings and routes.
    if (!json::read_ints(d, "rings", 0, Overload::RING_STEPS - 1, s.rings) ||
        !json::read_ints(d, "routes", 0, Overload::SETTINGS - 1, s.routes))
        return false;
    return fits_stage(s);
}

} // namespace

// Serves both story stages with one counter. The call that reaches the needed number moves on and
// resets it, so with three beats the stored values are 0, 1 and 2, and the third call changes the
// stage.
bool Overload::advance_story()
{
    error.clear();
    int needed;
    const char* next;
    if (stage == "arrival") {
        needed = ARRIVAL_BEATS;
        next = "unwrap";
    } else if (stage == "awakening") {
        needed = AWAKENING_BEATS;
        next = "surge";
    } else {
        return false;
    }
    beat = std::max(beat, 0) + 1;
    if (beat >= needed) {
        stage = next;
        beat = 0;
    }
    return true;
}

// The knot range is checked first because knot indexes KNOT_ORDER below. A refused pull changes
// nothing but error, so the same rope can be tried again.
bool Overload::pull(int id, Vec2 movement)
{
    error.clear();
    if (stage != "unwrap" || !in_range(knot, 0, ROPES - 1) || !in_range(id, 0, ROPES - 1))
        return false;
    // Ropes come loose in a fixed order; knot counts those already pulled and so points at the
    // next one.
    if (id != KNOT_ORDER[knot]) {
        error = ROPE_PINNED;
        return false;
    }
    // Splits the movement into its length along the rope's direction (dot product) and its
    // sideways drift (cross product). For direction (1, 0) and movement (30, 4), along is 30 and
    // across is 4. Pulling backwards makes along negative, while drift counts the same to either
    // side.
    const Vec2 dir = KNOT_DIR[id].normalized();
    const double along = double(movement.x) * dir.x + double(movement.y) * dir.y;
    const double across = std::fabs(double(movement.x) * dir.y - double(movement.y) * dir.x);
    // Written so that a NaN movement fails the test.
    if (!(along >= PULL_MIN_ALONG && across <= PULL_MAX_ACROSS)) {
        error = PULL_FURTHER;
        return false;
    }
    ++knot;
    if (knot >= ROPES)
        stage = "contents";
    return true;
}

// Outside "contents" this only clears error.
void Overload::inspect_photo()
{
    error.clear();
    if (stage == "contents")
        photo_seen = true;
}

bool Overload::open_box()
{
    error.clear();
    if (stage != "contents")
        return false;
    if (!photo_seen) {
        error = PHOTO_FIRST;
        return false;
    }
    stage = "rings";
    return true;
}

// Follows the groove from ring to ring: each value must equal the port where the previous ring
// ended. The first must be 0, and if its span were 3, the second must be 3. Static, so that
// fits_stage can test saved values without an object.
bool Overload::rings_open(const std::array<int, RINGS>& values)
{
    int port = 0; // the top entry
    for (int i = 0; i < RINGS; ++i) {
        if (values[i] != port)
            return false;
        port = (port + RING_SPANS[i]) % RING_STEPS;
    }
    // Once every ring has matched, this depends on RING_SPANS alone: their sum modulo RING_STEPS
    // must be the centre port, or no setting can open the lid.
    return port == CENTRE_PORT;
}

void Overload::turn_ring(int id, int amount)
{
    error.clear();
    if (stage != "rings" || !in_range(id, 0, RINGS - 1))
        return;
    // Wrapping keeps the value within the range that read_saved accepts.
    rings[id] = wrap_add(rings[id], amount, RING_STEPS);
}

bool Overload::release_lid()
{
    error.clear();
    if (stage != "rings")
        return false;
    if (!rings_open(rings)) {
        error = RINGS_CLOSED;
        return false;
    }
    stage = "needle";
    return true;
}

// Stays in "needle": mount is the separate step that moves on, and it requires the flag set here.
bool Overload::take_needle()
{
    error.clear();
    if (stage != "needle")
        return false;
    needle_taken = true;
    return true;
}

bool Overload::mount()
{
    error.clear();
    if (stage != "needle" || !needle_taken) {
        error = NEEDLE_FIRST;
        return false;
    }
    stage = "lake";
    return true;
}

// No beat reset is needed here, since advance_story left the count at 0 on leaving "arrival".
bool Overload::lower()
{
    error.clear();
    if (stage != "lake")
        return false;
    stage = "awakening";
    return true;
}

void Overload::surge_finished()
{
    error.clear();
    if (stage == "surge")
        stage = "threshold";
}

// Together with return_to_choice this forms a loop between "threshold" and "retreat" that can be
// repeated. Only continue_record leads out of it, from either stage. tried_stop stays set after
// going back.
bool Overload::stop_turntable()
{
    error.clear();
    if (stage != "threshold")
        return false;
    tried_stop = true;
    stage = "retreat";
    return true;
}

bool Overload::continue_record()
{
    error.clear();
    if (stage != "threshold" && stage != "retreat")
        return false;
    stage = "heartbeat";
    return true;
}

bool Overload::return_to_choice()
{
    error.clear();
    if (stage != "retreat")
        return false;
    stage = "threshold";
    return true;
}

// The count starts from at least zero and stops at TAPS_NEEDED; reaching it changes the stage at
// once, as fits_stage expects.
bool Overload::tap()
{
    error.clear();
    if (stage != "heartbeat")
        return false;
    taps = std::min(TAPS_NEEDED, std::max(taps, 0) + 1);
    if (taps >= TAPS_NEEDED)
        stage = "develop";
    return true;
}

void Overload::developed()
{
    error.clear();
    if (stage == "develop")
        stage = "routing";
}

// Traces every source along NEXT, using each junction's setting, until it meets the needle or a
// junction already on its path. It changes no state, so test_routes and the validation of saves
// share it.
Overload::Analysis Overload::analyse(const std::array<int, SOURCES>& values)
{
    Analysis result;
    for (int source = 0; source < SOURCES; ++source) {
        std::vector<int>& path = result.paths[source];
        path.reserve(SOURCES + 1);
        int current = source;
        bool stuck = false;
        // No junction can enter the path twice, which guarantees an end. With 0 leading to 1, 1 to
        // 2 and 2 back to 1, the walk stops with path {0, 1, 2}.
        while (current != NEEDLE && std::find(path.begin(), path.end(), current) == path.end()) {
            path.push_back(current);
            const int setting = values[current];
            // An invalid setting would index outside NEXT, so the walk stops and the source is
            // reported with the loops.
            if (!in_range(setting, 0, SETTINGS - 1)) {
                stuck = true;
                break;
            }
            current = NEXT[current][setting];
        }
        // A source that merely runs into a circle is listed too, even if it lies outside it. Its
        // path is kept without the needle at the end.
        if (stuck || current != NEEDLE) {
            result.loops.push_back(source);
            continue;
        }
        // Read before the needle is appended, as the lane depends on the last junction passed.
        const int last = path.back();
        path.push_back(NEEDLE);
        ++result.loads[last == LANE_A_JUNCTION ? 0 : 1];
    }
    // Looping sources add no load, so the loads alone could look acceptable; the loops must be
    // empty as well.
    result.ok = result.loops.empty() && result.loads[0] <= LANE_CAPACITY && result.loads[1] <= LANE_CAPACITY;
    return result;
}

void Overload::turn_route(int id, int amount)
{
    error.clear();
    if (stage != "routing" || !in_range(id, 0, SOURCES - 1))
        return;
    routes[id] = wrap_add(routes[id], amount, SETTINGS);
}

bool Overload::test_routes()
{
    error.clear();
    if (stage != "routing")
        return false;
    const Analysis result = analyse(routes);
    // Loops are reported first. With none left, a failed result can only mean an overfull lane,
    // which is why the next test needs no further detail.
    if (!result.loops.empty()) {
        error = ROUTE_LOOPS;
        return false;
    }
    if (!result.ok) {
        error = LANE_FULL;
        return false;
    }
    stage = "etch";
    return true;
}

bool Overload::press_beat()
{
    error.clear();
    if (stage != "etch")
        return false;
    // Counts like tap: the beat that completes the number also moves on to "seal".
    pressed_beats = std::min(BEATS_NEEDED, std::max(pressed_beats, 0) + 1);
    if (pressed_beats >= BEATS_NEEDED)
        stage = "seal";
    return true;
}

// Steps must come in order: the action has to equal the number of steps already done, so 0 first,
// then 1. A wrong action is refused without a message and loses no progress.
bool Overload::seal(int action)
{
    error.clear();
    if (stage != "seal" || !in_range(seal_step, 0, SEAL_STEPS - 1) || action != seal_step)
        return false;
    ++seal_step;
    if (seal_step >= SEAL_STEPS)
        stage = "waiting";
    return true;
}

Json Overload::data() const
{
    Json d = Json::object();
    // Saved as a name, which read_saved looks up in STAGES again.
    d["stage"] = stage;
    d["beat"] = beat;
    d["knot"] = knot;
    d["photo_seen"] = photo_seen;
    d["rings"] = rings;
    d["needle_taken"] = needle_taken;
    d["taps"] = taps;
    d["routes"] = routes;
    d["pressed_beats"] = pressed_beats;
    d["seal_step"] = seal_step;
    d["tried_stop"] = tried_stop;
    return d;
}

bool Overload::valid(const Json& d)
{
    // The values read are thrown away; only the verdict counts, and it is the same one restore
    // acts on.
    Saved s;
    return read_saved(d, s);
}

bool Overload::restore(const Json& d)
{
    // Fields are copied only after the whole form has passed, so a refused form never leaves a
    // half-loaded chapter.
    Saved s;
    if (!read_saved(d, s))
        return false;
    stage = STAGES[s.stage];
    beat = s.beat;
    knot = s.knot;
    photo_seen = s.photo_seen;
    rings = s.rings;
    needle_taken = s.needle_taken;
    taps = s.taps;
    routes = s.routes;
    pressed_beats = s.pressed_beats;
    seal_step = s.seal_step;
    tried_stop = s.tried_stop;
    return true;
}

} // namespace qm
