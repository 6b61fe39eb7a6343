// GuideCard: taking the labels in, the wrap-on-change layout, the slide and the card itself.
#include "chapter/guide_card.h"

#include "chapter/chapter_copy.h"
#include "chapter/rain_chapter.h"
#include "engine/anim/tween.h"
#include "engine/draw/canvas.h"
#include "engine/text/font.h"
#include "engine/widgets/label.h"
#include "ui/chapter_design.h"
#include "ui/game_host.h"

#include <algorithm>

namespace qm {

namespace {

// Sizes a card around two labels that setup moves under it from the chapter. Both process and draw
// run lay_out, where rewrap compares a label's text with the wrapped copy kept in its metadata, so
// an unchanged text costs no new wrapping. The unwrapped source is kept beside it, because the two
// labels are compared without their line breaks.
constexpr const char* SOURCE_KEY = "source_copy";
constexpr const char* WRAPPED_KEY = "wrapped_copy";
constexpr float ACCENT_INSET = 8.0f; // the left accent line stops short of each end

} // namespace

GuideCard::GuideCard()
{
    set_name("GuideCard");
    set_size({WIDTH, 60});
}

GuideCard::~GuideCard() { end_life(); }

void GuideCard::setup(RainChapter& owner)
{
    chapter = owner.handle<RainChapter>();
    set_mouse_filter(MouseFilter::Ignore);
    for (auto [held, at] : {std::pair{owner.guide.get(), GUIDE_AT}, std::pair{owner.feedback.get(), FEEDBACK_AT}}) {
        if (!held)
            continue;
        held->reparent(this);
        // This base belongs to the place under the old parent; the host's layout pass would put
        // the label back to it.
        held->remove_meta("layout_base");
        held->set_position(at);
    }
    lay_out();
    set_meta("layout_base", Rect2(HOME, size()));

    bool reduced = owner.host.preferences && owner.host.preferences->reduced_motion;
    // The card stands at x = 854 + 28 = 882 before the tween's first step, while its layout base
    // is already HOME.
    set_position(HOME + Vec2(SLIDE_FROM, 0));
    Tween& slide = create_tween();
    motion = slide.handle<Tween>();
    slide
        .tween_method<Vec2>(
            *this, [this](Vec2 at) { set_position(at); }, HOME + Vec2(SLIDE_FROM, 0), HOME,
            reduced ? REDUCED_SLIDE_S : ChapterDesign::ENTER)
        .with(Transition::Cubic, Ease::Out);
}

std::string GuideCard::source_of(const Label& label)
{
    return label.meta_as<std::string>(SOURCE_KEY).value_or(std::string());
}

bool GuideCard::rewrap(Label& label)
{
    // A label never wrapped has no entry, which equals no text, so even an empty one goes through
    // once.
    if (label.meta_as<std::string>(WRAPPED_KEY) == label.text())
        return false;
    std::string source = ChapterCopy::clean(label.text());
    label.set_autowrap(false);
    const Font* font = label.font().get();
    std::string wrapped = font ? ChapterCopy::wrap(source, *font, static_cast<int>(label.font_size()), WRAP_WIDTH)
                               : source;
    label.set_meta(SOURCE_KEY, source);
    label.set_meta(WRAPPED_KEY, wrapped);
    label.set_text(wrapped);
    return true;
}

void GuideCard::lay_out()
{
    RainChapter* c = chapter.get();
    Label* guide = c ? c->guide.get() : nullptr;
    Label* feedback = c ? c->feedback.get() : nullptr;
    // Without the guide the feedback is not laid out either, and the card keeps its size.
    if (!guide)
        return;
    rewrap(*guide);
    guide->set_position(GUIDE_AT);
    guide->set_size({LABEL_WIDTH, guide->text_height()});
    float bottom = guide->position().y + guide->size().y;
    if (feedback) {
        rewrap(*feedback);
        std::string said = source_of(*feedback);
        feedback->set_visible(said != source_of(*guide));
        // A guide 20 high ends at 28, and 28 + 8 = 36 gives way to the minimum of 43; one 60 high
        // ends at 68 and puts the feedback at 76.
        feedback->set_position({FEEDBACK_AT.x, std::max(FEEDBACK_TOP_MIN, bottom + FEEDBACK_GAP)});
        feedback->set_size({LABEL_WIDTH, said.empty() ? 0.0f : feedback->text_height()});
        // Hidden or empty feedback adds no height, so the card then ends 12 units below the guide.
        if (feedback->is_visible() && !said.empty())
            bottom = feedback->position().y + feedback->size().y;
    }
    Vec2 next(WIDTH, bottom + BOTTOM_MARGIN);
    if (next == size())
        return;
    set_size(next);
    // The host's layout pass puts a chapter control back to its base, size included.
    set_meta("layout_base", Rect2(HOME, next));
}

void GuideCard::process(double) { lay_out(); }

void GuideCard::draw(Canvas& canvas)
{
    // A text set after this frame's update is wrapped before its first drawing.
    lay_out();
    Vec2 s = size();
    canvas.draw_rect(Rect2(Vec2(), s), ChapterDesign::INK.with_alpha(0.98f));
    // At a height of 16 or less the two insets would meet or cross.
    if (s.y > 2 * ACCENT_INSET)
        canvas.draw_line(Vec2(1, ACCENT_INSET), Vec2(1, s.y - ACCENT_INSET), ChapterDesign::ACCENT, 2.0f);
}

} // namespace qm
