// The object pages' passages: every one is there, written in as many lines as the table says,
// with no empty line; the ledger's sheets keep the words the ending reads.
#include "models/campaign/page_texts.h"

#include "engine/io/json.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qm {
namespace {

// Checks the passage table and the ledger sheets against line counts and words written out here.
// Both tests pass their texts through expect_written, which uses line_count and then walks the
// text line by line. The expected values are kept apart from the tables, so a changed text or
// count has to be changed in both places.
int line_count(std::string_view text)
{
    // Counting starts at one because breaks stand between lines: "a\nb" gives 2, and an empty text
    // still gives 1.
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

void expect_written(std::string_view text, int lines, std::size_t max_chars)
{
    EXPECT_TRUE(json::is_valid_utf8(text)) << text;
    EXPECT_EQ(line_count(text), lines) << text;
    std::size_t start = 0;
    // The test is <= so that a text ending in a line break gets one more round with start equal to
    // its size; that round sees the empty last line and reports it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start,
                                            end == std::string_view::npos ? std::string_view::npos : end - start);
        EXPECT_FALSE(line.empty()) << text;
        // The limit is in characters, not bytes: 22 Chinese characters of three bytes each take 66
        // bytes in UTF-8.
        EXPECT_LE(json::utf8_length(line), max_chars) << line;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

TEST(PageTexts, EveryPassageHasItsLinesAndNoneIsEmpty)
{
    struct Case {
        const char* id;
        int lines;
    };
    // The pages' passages, with the line counts their pages are written for.
    const Case cases[] = {
        {"parcel_sleeves", 2},
        {"parcel_sheet", 2},
        {"letter_caught", 2},
        {"letter_heading", 1},
        {"letter_body", 2},
        {"customer_collected", 4},
        {"customer_left", 2},
        {"customer_needle", 2},
        {"sleeve_reading", 2},
        {"sleeve_request", 1},
        {"needles_worn", 2},
        {"needles_fine", 4},
        {"musicbox_audition", 5},
        {"musicbox_matched", 2},
        {"musicbox_same", 4},
        {"musicbox_fits", 5},
        {"drawer", 5},
        {"memory_lead", 6},
        {"photo", 6},
        {"bench_second", 2},
        {"bench_compare", 2},
        {"bench_first", 1},
    };
    // Equal sizes, unique ids and a match for each case together prove that the two tables hold
    // the same ids, with no extra passage.
    ASSERT_EQ(PageTexts::PASSAGES.size(), std::size(cases));
    std::set<std::string_view> ids;
    for (const auto& p : PageTexts::PASSAGES) {
        SCOPED_TRACE(std::string(p.id));
        EXPECT_TRUE(ids.insert(p.id).second) << "one entry per id";
        expect_written(p.text, p.lines, 22);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PageTexts::Passage* found = nullptr;
        for (const auto& p : PageTexts::PASSAGES)
            if (p.id == c.id)
                found = &p;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->lines, c.lines);
        EXPECT_EQ(PageTexts::passage(c.id), found->text);
    }
    EXPECT_TRUE(PageTexts::passage("no_such_page").empty());
}

TEST(PageTexts, TheLedgerHasThreeSheetsWithHeadingPassageAndFootnote)
{
    const char* tabs[] = {"维修单", "寄存单", "后室架签"};
    const char* headings[] = {"音乐盒 / M，J", "旧物暂存", "后室 / 上层架"};
    for (int i = 0; i < 3; ++i) {
        const PageTexts::LedgerSheet* sheet = PageTexts::ledger(i);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->tab, tabs[i]);
        EXPECT_EQ(sheet->heading, headings[i]);
        expect_written(sheet->passage, sheet->lines, 24);
        expect_written(sheet->footnote, 1, 24);
    }
    // The ending reads whether the deposit sheet's "已故" was seen; the deposit names 小满.
    EXPECT_NE(PageTexts::ledger(1)->passage.find("已故"), std::string_view::npos);
    // Sheet 1 can be read without a null check because the loop above has already asserted it.
    EXPECT_NE(PageTexts::ledger(1)->passage.find("小满"), std::string_view::npos);
    // The indices just outside 0 to 2 answer null.
    EXPECT_EQ(PageTexts::ledger(-1), nullptr);
    EXPECT_EQ(PageTexts::ledger(3), nullptr);
}

} // namespace
} // namespace qm
