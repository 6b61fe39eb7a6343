// The campaign's fixed story texts (evidence, memory details, reward notes) and the two
// rules that choose between them: the room remark line and the evidence page's body.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qm {

class StateModel;

class Story {
public:
    struct EvidenceText {
        std::string_view id;
        std::string_view title;
        std::string_view source;
        std::string_view body; // two lines
    };

    struct MemoryText {
        std::string_view id;
        std::string_view title;
        std::string_view body; // four or five short lines
    };

    // Remark lines of one ladder step for the three rooms.
    struct RoomLines {
        std::string_view counter;
        std::string_view workbench;
        std::string_view archive;
    };

    static const std::array<EvidenceText, 6> EVIDENCE;
    static const std::array<MemoryText, 3> MEMORY;
    // One note per lab mechanism 0 to 5.
    static const std::array<std::string_view, 6> REWARD_NOTES;

    // What the journal and the evidence page show for an id that the table lacks.
    static constexpr std::string_view UNKNOWN_TITLE = "旧线索";
    static constexpr std::string_view UNKNOWN_SOURCE = "旧版调查记录";
    static constexpr std::string_view UNKNOWN_BODY = "这页暂时没有更多内容";

    // nullptr for an id the tables lack.
    static const EvidenceText* evidence(std::string_view id);
    static const MemoryText* memory(std::string_view id);
    // Empty outside 0..5.
    static std::string_view reward_note(int index);

    // The room HUD's remark line for "counter", "workbench" or "archive" (any other id reads
    // as the counter).
    static std::string room_line(const StateModel& s, std::string_view room);
    static std::string evidence_body(const StateModel& s, std::string_view key);

    // The ladder behind room_line, exposed for the checks of the texts' lengths.
    static const RoomLines FINISHED_LINES;
    static const std::string_view MEMORY_RETURNED_LINE; // every room
    static const std::string_view CORE_INSTALLED_LINE;  // every room
    static const RoomLines MEMORY_UNLOCKED_LINES;
    static const RoomLines DAY_TWO_LINES;
    static const std::string_view A_REPAIRED_LINE; // every room
    static const RoomLines OPENING_LINES;
    // The memory evidence once all three details are remembered.
    static const std::string_view MEMORY_RECOLLECTION;
};

} // namespace qm
