// RainChapter: the journal. Three tabs list the clues the chapter has noted, the event log
// and its hints, each entry a link back to its view; a button climbs the hint ladder of the
// current objective, and the first record and the footsteps can be heard again from here.
#include "chapter/rain_chapter.h"

#include "chapter/chapter_copy.h"
#include "engine/scene/style_box.h"
#include "engine/widgets/rich_text.h"
#include "engine/widgets/scroll_box.h"
#include "ui/action_button.h"
#include "ui/game_host.h"

#include <charconv>

namespace qm {

namespace {

constexpr const char* NOTES_VIEW = "notes";
constexpr const char* CLUES_TAB = "clues";
constexpr const char* HINTS_TAB = "hints";
constexpr const char* HINT_KIND = "hint";

struct NotesTab {
    const char* id;
    const char* caption;
    float x;
};
constexpr std::array<NotesTab, 3> NOTES_TABS{{
    {"clues", "线索", 753},
    {"actions", "操作", 875},
    {"hints", "提示", 997},
}};
constexpr float TAB_Y = 187.0f, TAB_WIDTH = 113.0f;
constexpr float SIDE_X = 753.0f, SIDE_WIDTH = 363.0f; // the hint and replay buttons

// The list's look on the desk: body text and accent links, lines a little apart, and a
// bar in the desk's own tones.
constexpr float LINE_SPACING = 4.0f; // design units between lines
constexpr Color BAR_TRACK = ChapterDesign::RULE.with_alpha(0.45f);
constexpr Color BAR_GRABBER = ChapterDesign::ACCENT.with_alpha(0.85f);

constexpr const char* CLUES_HEADING = "已经记下的事";
constexpr const char* ACTIONS_HEADING = "操作回看";
constexpr const char* HINTS_HEADING = "提示回看";
constexpr const char* NO_CLUES = "柜台下面露出一角湿纸。";
constexpr const char* NO_ENTRIES = "还没有记录";
constexpr const char* HINT_SUFFIX = "，提示";

} // namespace

ScrollBox* RainChapter::notes_scroll() const { return view == NOTES_VIEW ? notes_scroll_.get() : nullptr; }

RichText* RainChapter::notes_list() const { return view == NOTES_VIEW ? notes_list_.get() : nullptr; }

void RainChapter::notes_ui()
{
    add_notes_tabs();
    add_notes_list();
    label("点记录标题，可以回到对应场景", 747, 260, SIDE_WIDTH, 20);
    button("给我一点提示", SIDE_X, 339, SIDE_WIDTH, [this] { reveal_hint(); });
    if (model.has("parcel"))
        button("重听第一张", SIDE_X, 439, SIDE_WIDTH, [this] { listen("first"); });
    if (model.has("joined"))
        button("重听脚步", SIDE_X, 507, SIDE_WIDTH, [this] { listen("route"); });
}

void RainChapter::add_notes_tabs()
{
    bool known = std::any_of(NOTES_TABS.begin(), NOTES_TABS.end(),
                             [this](const NotesTab& t) { return notes_tab == t.id; });
    if (!known)
        notes_tab = CLUES_TAB;
    for (const NotesTab& tab : NOTES_TABS) {
        std::string id = tab.id;
        ActionButton* b = button(tab.caption, tab.x, TAB_Y, TAB_WIDTH, [this, id] {
            notes_tab = id;
            show(NOTES_VIEW);
        });
        b->selected = notes_tab == id;
    }
}

void RainChapter::add_notes_list()
{
    auto* scroll = host.overlay->add<ScrollBox>();
    scroll->set_name("NotesScroll");
    scroll->set_rect(NOTES_AREA);
    scroll->set_style_override("scroll", StyleBox::flat(BAR_TRACK, ScrollBox::BAR_WIDTH * 0.5f));
    scroll->set_style_override("grabber", StyleBox::flat(BAR_GRABBER, ScrollBox::BAR_WIDTH * 0.5f));

    auto* list = scroll->content().add<RichText>();
    list->set_name("NotesList");
    list->set_fit_content(true);
    list->set_font_override("normal_font", host.ui_font());
    list->set_font_size_override("normal_font_size", NOTES_FONT_SIZE);
    list->set_color_override("default_color", ChapterDesign::TEXT);
    list->set_color_override("link_color", ChapterDesign::ACCENT);
    list->set_constant_override("line_spacing", LINE_SPACING);
    list->set_size(Vec2(NOTES_TEXT_WIDTH, 0));
    list->link_clicked.connect(*this, [this](const std::string& payload) { open_notes_link(payload); });

    notes_scroll_ = scroll->handle<ScrollBox>();
    notes_list_ = list->handle<RichText>();
    fill_notes_list();
}

void RainChapter::fill_notes_list()
{
    RichText* list = notes_list_.get();
    if (!list)
        return;
    list->clear_text();
    notes_links_.clear();
    const Font& font = *host.ui_font();
    auto line = [list](const std::string& text, std::optional<Color> color = std::nullopt) {
        list->add_paragraph();
        list->add_text(text, color);
    };
    auto blank = [list] { list->add_paragraph(); };
    // A linked title, its text wrapped below it and a blank line; the link is the entry's
    // place in the list, never text from the save.
    auto entry = [&](const std::string& title, const std::string& text, NotesLink link) {
        list->add_paragraph();
        list->add_link(title, std::to_string(notes_links_.size()));
        notes_links_.push_back(std::move(link));
        line(ChapterCopy::wrap(text, font, NOTES_FONT_SIZE, NOTES_WRAP_WIDTH, true));
        blank();
    };

    if (notes_tab == CLUES_TAB) {
        line(CLUES_HEADING, ChapterDesign::PAPER);
        blank();
        std::vector<RainState::NoteEntry> clues = model.entered_notes();
        for (RainState::NoteEntry& clue : clues)
            entry(clue.title, clue.text, NotesLink{clue.id, clue.view, -1, {}});
        if (clues.empty())
            line(NO_CLUES, ChapterDesign::MUTED);
        return;
    }

    bool hints_only = notes_tab == HINTS_TAB;
    line(hints_only ? HINTS_HEADING : ACTIONS_HEADING, ChapterDesign::PAPER);
    blank();
    bool listed = false;
    for (std::size_t i = 0; i < model.event_log.size(); ++i) {
        const RainState::Event& e = model.event_log[i];
        bool hint = e.kind == HINT_KIND;
        if (hints_only && !hint)
            continue;
        std::string title = is_view(e.view) ? title_of(e.view) : e.view;
        if (hint)
            title += HINT_SUFFIX;
        entry(title, e.text, NotesLink{{}, e.view, static_cast<int>(i), e});
        listed = true;
    }
    if (!listed)
        line(NO_ENTRIES, ChapterDesign::MUTED);
}

void RainChapter::refresh_notes_list()
{
    ScrollBox* scroll = notes_scroll();
    RichText* list = notes_list();
    if (!scroll || !list)
        return;
    float offset = scroll->scroll_offset();
    fill_notes_list();
    list->content_height(); // lays the list out and sizes it before the scroll place is set
    scroll->set_scroll_offset(offset);
}

void RainChapter::open_notes_link(const std::string& payload)
{
    std::size_t at = 0;
    auto [end, failed] = std::from_chars(payload.data(), payload.data() + payload.size(), at);
    if (failed != std::errc() || end != payload.data() + payload.size() || at >= notes_links_.size())
        return;
    NotesLink link = notes_links_[at];
    auto self = handle<RainChapter>();
    host.dispatch([self, link] {
        RainChapter* c = self.get();
        if (!c || c->busy || c->view != NOTES_VIEW)
            return;
        if (link.log_index < 0) {
            c->open_source(link.id, link.view);
            return;
        }
        // The log changed under a list that was not filled again (a lesson card logs its
        // hint wherever it shows): the entry is looked for where it stood, else the list
        // is brought up to date and nothing opens.
        auto index = static_cast<std::size_t>(link.log_index);
        if (index < c->model.event_log.size() && c->model.event_log[index] == link.event)
            c->open_history_entry(link.log_index);
        else
            c->refresh_notes_list();
    });
}

void RainChapter::open_history_entry(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= model.event_log.size())
        return;
    std::string target = model.event_log[static_cast<std::size_t>(index)].view;
    if (!is_view(target))
        return;
    // An entry of the journal itself shows the journal again; it is no place to come back to.
    if (target == NOTES_VIEW && view == NOTES_VIEW) {
        show(NOTES_VIEW);
        return;
    }
    remember_record_return(target);
    show(target);
}

void RainChapter::reveal_hint()
{
    std::string stage = model.objective();
    bool restart = hint_stage != stage;
    hint_stage = stage;
    speak(model.climb_hint(restart, return_view));
    refresh_notes_list();
}

} // namespace qm
