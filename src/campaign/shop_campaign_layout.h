// The object pages' and the bench's places (design units) and the few text builders they
// share: a heading, a passage from the page texts, text on a paper block, a button found by
// its caption. Internal to the campaign's page sources.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/widgets/label.h"
#include "models/campaign/page_texts.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <string>
#include <string_view>

namespace qm::page_layout {

// A column of text and buttons beside a page's still life.
struct Column {
    float x;
    float top;
    float width;
    Vec2 at(float dy) const { return Vec2(x, top + dy); }
    Rect2 button(float dy, float w) const { return Rect2(x, top + dy, w, 52); }
};

// Beside the parcel's box, the music box, the photograph card, and the papers on the left.
inline constexpr Column PARCEL_COLUMN{932, 182, 280};
inline constexpr Column MUSICBOX_COLUMN{904, 182, 316};
inline constexpr Column PHOTO_COLUMN{790, 200, 400};
inline constexpr Column RIGHT_COLUMN{800, 214, 390};

// The papers.
inline constexpr Rect2 CAUGHT_NOTE{210, 214, 470, 300};
inline constexpr Rect2 NOTE_BLOCK{168, 176, 560, 392};
inline constexpr Rect2 SLIP_BLOCK{168, 196, 560, 320};
inline constexpr Rect2 SLEEVE_BLOCK{168, 170, 540, 400};
inline constexpr Rect2 DRAWER_BLOCK{168, 186, 580, 330};
inline constexpr float SLIP_LINE_SPACING = 8; // the slip's lines sit on its rules

// Under the needle case.
inline constexpr Vec2 NEEDLE_TEXT{300, 540};
inline constexpr float NEEDLE_TEXT_WIDTH = 540;
inline constexpr Rect2 NEEDLE_BUTTON{860, 548, 220, 52};

// The ledger's sheet (the backdrop draws it) and what is written on it.
inline constexpr Rect2 LEDGER_SHEET{171, 192, 927, 368};
inline constexpr float LEDGER_TEXT_X = 276; // right of the red margin
inline constexpr float LEDGER_RULE = 42;    // the sheet's ruled lines
inline constexpr Color LEDGER_INK = Color::hex("#3e4840");
inline constexpr Color LEDGER_FOOTNOTE = Color::hex("#677164");
inline constexpr Vec2 LEDGER_TABS{171, 146};

inline constexpr float PASSAGE_SIZE = 19;
inline constexpr float PASSAGE_SPACING = 7;
inline constexpr float HEADING_SIZE = 26;

inline Label* heading(GameHost& host, Control* parent, const std::string& text, Vec2 at)
{
    return host.label(parent, text, at, 400, HEADING_SIZE, GameHost::INK);
}

// A passage of the page texts, line by line as written.
inline Label* passage(GameHost& host, Control* parent, std::string_view id, Vec2 at, float width,
                      float size = PASSAGE_SIZE, Color color = GameHost::INK, float spacing = PASSAGE_SPACING)
{
    Label* l = host.label(parent, std::string(PageTexts::passage(id)), at, width, size, color);
    l->set_line_spacing(spacing);
    l->set_name(std::string(id));
    return l;
}

// Text written on a paper block, in its ink.
inline Label* on_paper(GameHost& host, Control* paper, const std::string& text, Vec2 at, float width, float size,
                       Color ink = Color::hex("#3b3128"), float spacing = PASSAGE_SPACING)
{
    Label* l = host.label(paper, text, at, width, size, ink);
    l->set_line_spacing(spacing);
    return l;
}

// Texts and buttons one under another down a column, each placed below what came before.
struct Flow {
    GameHost& host;
    Control* parent;
    Column column;
    float y = column.top;

    Label* place(Label* l, float after)
    {
        y += l->text_height() + after;
        return l;
    }
    Label* heading(const std::string& text, float after = 14)
    {
        return place(host.label(parent, text, Vec2(column.x, y), column.width, HEADING_SIZE, GameHost::INK), after);
    }
    Label* passage(std::string_view id, float size = PASSAGE_SIZE, Color color = GameHost::INK, float after = 22)
    {
        return place(page_layout::passage(host, parent, id, Vec2(column.x, y), column.width, size, color), after);
    }
    Label* line(const std::string& text, float size, Color color, float after = 18)
    {
        return place(host.label(parent, text, Vec2(column.x, y), column.width, size, color), after);
    }
    ActionButton* button(const std::string& text, float width, GameHost::Action action, float height = 52,
                         float after = 10)
    {
        ActionButton* b = host.button(parent, text, Rect2(column.x, y, width, height), std::move(action));
        y += height + after;
        return b;
    }
    void gap(float by) { y += by; }
};

// The first button under `node` whose caption is `text`.
inline ActionButton* find_button(Control* node, const std::string& text)
{
    if (!node)
        return nullptr;
    for (const auto& owned : node->children()) {
        Control* c = owned.get();
        if (auto* b = dynamic_cast<ActionButton*>(c); b && b->text() == text)
            return b;
        if (ActionButton* deeper = find_button(c, text))
            return deeper;
    }
    return nullptr;
}

} // namespace qm::page_layout
