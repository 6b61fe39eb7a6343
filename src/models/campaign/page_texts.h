// The campaign's object pages' story passages, beside the story tables: one table of every
// passage a page shows (keyed by the page and the state it is in), each with the number of
// lines it is written in, and the three sheets of the ledger.
#pragma once

#include <array>
#include <string_view>

namespace qm {

class PageTexts {
public:
    struct Passage {
        std::string_view id;
        std::string_view text; // lines apart by "\n"
        int lines;             // as many lines as the text is written in
    };

    struct LedgerSheet {
        std::string_view tab;
        std::string_view heading;
        std::string_view passage; // lines apart by "\n"
        int lines;
        std::string_view footnote;
    };

    static const std::array<Passage, 22> PASSAGES;
    static const std::array<LedgerSheet, 3> LEDGER;

    // The passage of `id`; empty for an id the table lacks.
    static std::string_view passage(std::string_view id);
    // Sheet 0..2 of the ledger; nullptr outside.
    static const LedgerSheet* ledger(int sheet);
};

} // namespace qm
