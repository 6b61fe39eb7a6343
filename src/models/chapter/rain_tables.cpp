// The rain chapter's constant tables: the flags, the box melody, the shelf, the route, the note names,
// the journal's titles and views, and the vocabularies the save accepts.
#include "models/chapter/rain_state.h"

namespace qm {

// The array size is part of the type: an extra entry fails to compile, while a missing one leaves
// a null name at the end. The names are the strings that has and mark are called with, so renaming
// one means changing those calls and the note tables below.
const std::array<RainState::FlagInfo, 32> RainState::FLAGS{{
    {"lifted", false},
    {"intro_seen", false},
    {"parcel", true},
    {"letter", true},
    {"ledger", true},
    {"photo_back", true},
    {"photo_hand", true},
    {"photo_ribbon", true},
    {"photo_threshold", true},
    {"melody", true},
    {"box", true},
    {"score", true},
    {"shelf", true},
    {"second", true},
    {"loosened", false},
    {"repaired", true},
    {"low", true},
    {"high", true},
    {"joined", true},
    {"route_heard", true},
    {"door", true},
    {"memory_hand", true},
    {"memory_gap", true},
    {"memory_step", true},
    {"memory_bell", true},
    {"memory_exchange", true},
    {"returned", true},
    {"tag", true},
    {"next_hint", true},
    {"filed", true},
    {"climax_done", false},
    {"overload_recorded", true},
}};

// Seven values, the number of notes that MELODY_NOTE speaks of, with 0 and 3 repeated.
const std::array<int, 7> RainState::MELODY{0, 1, 0, 3, 4, 3, 0};
// With BOOK_PORTS this order forms one line: book 2 runs 0 to 2, book 0 turned 2 to 3, book 4 3 to
// 1, book 1 1 to 4, book 3 turned 4 to 5.
const std::array<int, 5> RainState::BOOK_ORDER{2, 0, 4, 1, 3};
// Left and right line height of each unturned book, by book id; book_ports swaps the pair for a
// turned one. Heights 1 to 4 each occur on two books and 0 and 5 on one, so only one order joins 0
// to 5.
const std::array<std::array<int, 2>, 5> RainState::BOOK_PORTS{{{3, 2}, {1, 4}, {0, 2}, {5, 4}, {3, 1}}};
const std::array<const char*, 3> RainState::ROUTE{"grass", "wood", "threshold"};
// The index is not the scale degree: index 3 is Sol and index 5 the high Do.
const std::array<const char*, 6> RainState::NOTE_NAMES{
    "Do / 1", "Re / 2", "Mi / 3", "Sol / 5", "La / 6", "高音 Do / 1↑",
};

// Keys are names from FLAGS. NOTE_VIEWS has the same keys in the same order, so add or move an
// entry in both.
const std::array<std::pair<const char*, const char*>, 21> RainState::NOTE_TITLES{{
    {"parcel", "湿纸包裹"},
    {"letter", "纸条正面"},
    {"photo_back", "照片背面"},
    {"photo_hand", "照片，扶门的手"},
    {"photo_ribbon", "照片，风铃布带"},
    {"photo_threshold", "照片，孩子脚下"},
    {"melody", "第一张唱片"},
    {"box", "木盒底抽屉"},
    {"score", "旧柜里的谱纸"},
    {"shelf", "书脊连线"},
    {"second", "中空书里的唱片"},
    {"repaired", "唱片修复记录"},
    {"low", "第二张，深色侧"},
    {"high", "第二张，浅色侧"},
    {"joined", "第二张，两侧合听"},
    {"route_heard", "脚步录音"},
    {"memory_exchange", "门边的回忆"},
    {"returned", "回到唱片店"},
    {"tag", "风铃取件签"},
    {"ledger", "寄存单"},
    {"filed", "今天的归档"},
}};

// Several notes may share a view, and each view named here is also in VIEWS.
const std::array<std::pair<const char*, const char*>, 21> RainState::NOTE_VIEWS{{
    {"parcel", "parcel"},
    {"letter", "letter"},
    {"photo_back", "photo"},
    {"photo_hand", "photo"},
    {"photo_ribbon", "photo"},
    {"photo_threshold", "photo"},
    {"melody", "player"},
    {"box", "box"},
    {"score", "cabinet"},
    {"shelf", "shelf"},
    {"second", "repair"},
    {"repaired", "repair"},
    {"low", "player"},
    {"high", "player"},
    {"joined", "player"},
    {"route_heard", "memory"},
    {"memory_exchange", "memory"},
    {"returned", "bell"},
    {"tag", "bell"},
    {"ledger", "ledger"},
    {"filed", "ending"},
}};

const std::array<const char*, 18> RainState::VIEWS{
    "intro", "room", "parcel", "box",   "cabinet", "shelf",  "repair", "player", "memory",
    "bell",  "file", "ending", "photo", "letter",  "ledger", "notes",  "climax", "overload",
};

const std::array<const char*, 4> RainState::NPC_RESPONSES{"hold", "guard", "invite", "yield"};
const std::array<const char*, 4> RainState::NPC_ACTIONS{"wait", "back", "support", "step"};
// Prologue beats 2 and 3 both map to 4, so the mapping cannot be reversed.
const std::array<int, 4> RainState::OPENING_BEAT_OF_PROLOGUE{0, 3, 4, 4};

// Hearing the first record to its end writes the first; a loaded save carries the second,
// the same line without "会".
const char* const RainState::MELODY_NOTE = "第一张唱片是一段七个音的旋律，有几个音会重复出现，末尾停着一拍空白。";
const char* const RainState::MELODY_NOTE_LOADED = "第一张唱片是一段七个音的旋律，有几个音重复出现，末尾停着一拍空白。";

} // namespace qm
