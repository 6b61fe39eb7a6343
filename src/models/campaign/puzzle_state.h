// PuzzleState: the rules and the state of the lab's six sound mechanisms, one entered per
// visit. Never saved: only a completion reaches the campaign, through the lab. Rule methods
// answer true on success (the knock answers its line) and leave refused input without effect.
#pragma once

#include "engine/geom/vec2.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class PuzzleState {
public:
    static constexpr int MECHANISM_COUNT = 6;

    // ---- mechanism 0: the counter's boards --------------------------------------------------
    static constexpr int BOARD_COUNT = 6;
    static constexpr int HOLLOW_BOARD = 4; // the middle board of the lower row
    static constexpr std::string_view KNOCK_PRIED = "撬开了，里面藏着一台录音机";
    static constexpr std::string_view KNOCK_NO_SEAM = "这里好像没缝，先敲敲听听";
    static constexpr std::string_view KNOCK_HOLLOW = "咚，尾音比别处长，下沿还有道细缝";
    static constexpr std::string_view KNOCK_SOLID = "笃，声音很短，背后应该是实心的";

    // ---- mechanism 1: the floor walked by ear -----------------------------------------------
    enum class Material { Start, Wood, Metal, Water, Glass };
    // A floor tile: column x 0-4, row y 0-3.
    struct Tile {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const Tile&) const = default;
    };
    static constexpr int FLOOR_COLUMNS = 5;
    static constexpr int FLOOR_ROWS = 4;
    static constexpr Tile DOOR_TILE{0, 2};
    static constexpr Tile ROUTE_END{3, 0};
    // FLOOR[y][x].
    static constexpr std::array<std::array<Material, FLOOR_COLUMNS>, FLOOR_ROWS> FLOOR = {{
        {Material::Glass, Material::Metal, Material::Water, Material::Wood, Material::Metal},
        {Material::Metal, Material::Wood, Material::Metal, Material::Glass, Material::Water},
        {Material::Start, Material::Wood, Material::Wood, Material::Metal, Material::Wood},
        {Material::Water, Material::Metal, Material::Glass, Material::Wood, Material::Water},
    }};
    // The five footsteps of the route's recording, in order.
    static constexpr std::array<Material, 5> ROUTE = {Material::Wood, Material::Wood, Material::Metal, Material::Water,
                                                      Material::Wood};
    // "start", "wood", "metal", "water" or "glass": the sound a tile makes is "lab_" + this.
    static std::string_view material_name(Material material);
    static bool on_floor(Tile tile);

    // ---- mechanism 2: the discs ---------------------------------------------------------------
    static constexpr int RING_STEPS = 8; // a ring turns in eighths
    // The aligned rotation of the outer, middle and inner ring.
    static constexpr std::array<int, 3> DISC_TARGET = {2, 5, 1};
    enum Symbol { CIRCLE = 0, SQUARE = 1, TRIANGLE = 2 };
    // What the aligned rings read, left to right: square, circle, triangle.
    static constexpr std::array<int, 3> DISC_READING = {SQUARE, CIRCLE, TRIANGLE};

    // ---- mechanism 3: the re-enactment ------------------------------------------------------
    // The four actions of the scene's recording, in order.
    static constexpr std::array<std::string_view, 4> REPLAY = {"cup", "half", "bell", "full"};
    static bool is_action(std::string_view action);

    // ---- mechanism 4: the bell left behind ----------------------------------------------------
    static constexpr double SAMPLE_S = 2.0;         // seconds of bell a sample holds
    static constexpr Vec2 RECEIVER{375, 365};       // design units
    static constexpr float RECEIVER_RANGE = 185.0f; // a distance strictly below counts
    static constexpr Vec2 MACHINE_START{858, 465};  // the recorder's centre on entry
    static bool in_range(Vec2 machine);

    // ---- mechanism 5: the sampler slots -------------------------------------------------------
    static constexpr int SLOT_COUNT = 2;
    enum Zone { OUTSIDE = 0, LOWER = 1, UPSTAIRS = 2 };
    static constexpr std::string_view PLATFORM_SANK = "支撑平台的声音停了，平台缓缓落回下层";
    static bool is_source(std::string_view source);

    // ---- state --------------------------------------------------------------------------------
    int stage = 0;                                 // the mechanism entered, 0-5
    std::array<bool, MECHANISM_COUNT> solved = {}; // set by finish; never cleared by enter
    bool muted = false;                            // the lab's mute, copied to and from the campaign

    // mechanism 0
    bool tool = false;          // the thin metal strip was taken
    bool tool_selected = false; // the strip is in use
    bool hollow_heard = false;  // the hollow board was knocked by hand
    bool recorder = false;      // the recorder was pried out
    // mechanism 1
    Tile tile = DOOR_TILE;
    std::vector<Material> steps;             // materials stepped on since the door
    std::vector<Tile> visited = {DOOR_TILE}; // tiles walked, the door tile first
    // mechanism 2
    std::array<int, 3> rotations = {0, 0, 0}; // outer, middle, inner ring, in eighths
    std::vector<int> symbols;                 // symbols entered so far
    // mechanism 3
    std::vector<std::string> sequence; // actions performed
    int drawer = 0;                    // 0 closed, 1 half open, 2 fully open
    // mechanism 4
    bool ringing = false;      // the hand bell is held down
    bool armed = false;        // the recorder waits to capture the bell
    double capture_time = 0.0; // seconds of bell captured, 0-2
    bool sample = false;       // a two-second sample exists
    bool loop_on = false;      // the recorder plays the sample over and over
    Vec2 machine_pos = MACHINE_START;
    // mechanism 5
    std::array<std::string, SLOT_COUNT> slots = {"", ""}; // "A", "B", "C" or ""
    std::array<bool, SLOT_COUNT> enabled = {true, true};
    int slot = 0; // the selected slot, where the next sample goes
    int zone = OUTSIDE;
    bool latched = false;
    bool core = false;
    std::string feedback; // the last platform message

    // Enters mechanism `index` (clamped to 0-5) with every mechanism member at its default;
    // `solved` and `muted` stay.
    void enter(int index);
    // Marks the current mechanism solved.
    void finish();

    // Mechanism 0: the line a knock on board `index` (0-5) answers; "" for no such board.
    std::string knock(int index);

    // Mechanism 1.
    bool walk(Tile next);
    bool lift_floor();
    // Back on the door tile with no steps, as a fresh walk starts.
    void back_to_door();

    // Mechanism 2.
    bool discs_aligned() const;
    bool symbol_input(int symbol);

    // Mechanism 3: "cup", "half", "bell" or "full".
    bool act(std::string_view action);

    // Mechanism 4.
    bool tick(double delta);
    bool gate_open() const;
    bool cross_gate();

    // Mechanism 5.
    bool active(std::string_view source) const;
    bool record_source(std::string_view source);
    void check_platform();
    bool move_inside();
    bool latch();
    bool ascend();
    bool open_cabinet();
    bool leave();
    // The lab's slot controls: false, changing nothing, for a slot other than 0 or 1.
    bool select_slot(int index);
    bool set_slot_enabled(int index, bool on);
    bool clear_slot(int index);
};

} // namespace qm
