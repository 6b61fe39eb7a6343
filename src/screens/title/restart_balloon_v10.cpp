// RestartBalloonV10: panel, tail, texts, the three buttons, the shield and the first focus.
#include "screens/title/restart_balloon_v10.h"

#include "engine/draw/canvas.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"
#include "ui/game_host.h"

#include <memory>
#include <optional>
#include <string>

namespace qm {
namespace {

// Builds the balloon's controls once, on the first tree entry, and turns their presses into two
// signals. Neither signal closes the balloon: whoever listens must do that. The shield goes in
// before the panel, so a press beside the panel cancels while one on a button reaches the button.
// After that, the only work per step is to refit the shield when the host's visible area changes.
constexpr Color BALLOON = Color::hex("#fff8dc");
constexpr Color BORDER = Color::hex("#a38b61");
constexpr Color SHADOW{0, 0, 0, 0.24f};
constexpr Vec2 SHADOW_OFFSET{3, 4};
constexpr float PANEL_RADIUS = 10;
constexpr float BOX_RADIUS = 4;
constexpr float HOVER_LIGHTEN = 0.08f, PRESS_DARKEN = 0.08f;
// Both points lie on y = 148, the panel's bottom edge (PANEL_SIZE.y); the tip hangs 22 units below
// it.
constexpr Vec2 TAIL_LEFT{244, 148}, TAIL_RIGHT{273, 148};

// The panel: drop shadow, balloon with its border, and the tail.
class BalloonPanel : public Control {
public:
    BalloonPanel()
    {
        set_name("BalloonPanel");
        set_mouse_filter(MouseFilter::Stop);
    }
    void draw(Canvas& canvas) override
    {
        Rect2 box = local_rect();
        // Drawn first, so the balloon covers all but a strip 3 units wide at the right and 4 at
        // the bottom.
        canvas.draw_rect(Rect2(box.position + SHADOW_OFFSET, box.size), SHADOW, PANEL_RADIUS);
        canvas.draw_rect(box, BALLOON, PANEL_RADIUS);
        canvas.draw_rect_outline(box, BORDER, 1.0f, PANEL_RADIUS, true);
        const Vec2 tip = RestartBalloonV10::TAIL_TIP;
        // The tail's top edge sits a unit inside the panel so it hides the border there.
        const Vec2 tail[] = {TAIL_LEFT - Vec2(0, 1), TAIL_RIGHT - Vec2(0, 1), tip};
        // After the outline, to open the border between x = 244 and 273; the side lines come last
        // so this fill does not cover them.
        canvas.draw_polygon(tail, BALLOON);
        canvas.draw_line(TAIL_LEFT, tip, BORDER, 1.0f, true);
        canvas.draw_line(TAIL_RIGHT, tip, BORDER, 1.0f, true);
    }
};

// All six get the same colour in add_button, so only the box behind a caption changes with the
// state.
const char* const CAPTION_STATES[] = {"font_color",         "font_hover_color",         "font_focus_color",
                                      "font_pressed_color", "font_hover_pressed_color", "font_disabled_color"};

void plain_text(Control* c)
{
    c->set_color_override("font_shadow_color", colors::TRANSPARENT);
    c->set_color_override("font_outline_color", colors::TRANSPARENT);
}

Label* add_label(Control* parent, const char* text, Vec2 at, float width, float size, Color color)
{
    Label* l = parent->add<Label>(text);
    l->set_position(at);
    l->set_size(Vec2(width, size * 1.4f));
    l->set_autowrap(true);
    l->set_font_size(size);
    l->set_color(color);
    l->set_filter_mode(FilterMode::Linear);
    plain_text(l);
    return l;
}

// A balloon button: `fill` in its idle state (none when `idle_empty`), lighter on hover and
// focus, darker when pressed.
Button* add_button(Control* parent, const char* text, Rect2 box, float size, Color caption, Color fill,
                   std::optional<Color> border, bool idle_empty)
{
    Button* b = parent->add<Button>(text);
    b->set_name(text);
    b->set_rect(box);
    b->set_font_size_override("font_size", size);
    plain_text(b);
    for (const char* state : CAPTION_STATES)
        b->set_color_override(state, caption);
    // A border, when given, is the same for every fill; only the fill tells the states apart.
    auto style = [&](Color c) {
        StyleBox s = StyleBox::flat(c, BOX_RADIUS);
        if (border)
            s.with_border(*border, 1.0f);
        return s;
    };
    // With `idle_empty` the box appears only on hover, focus or press, as for "×".
    b->set_style_override("normal", idle_empty ? StyleBox::make_empty() : style(fill));
    b->set_style_override("hover", style(fill.lightened(HOVER_LIGHTEN)));
    b->set_style_override("focus", style(fill.lightened(HOVER_LIGHTEN)));
    b->set_style_override("pressed", style(fill.darkened(PRESS_DARKEN)));
    b->set_style_override("disabled", idle_empty ? StyleBox::make_empty() : style(fill));
    b->set_pointer_shape(PointerShape::PointingHand);
    b->set_meta("cursor_kind", std::string("select"));
    b->set_filter_mode(FilterMode::Linear);
    return b;
}

} // namespace

RestartBalloonV10::RestartBalloonV10(const GameHost& host) : host_(host)
{
    set_name("RestartBalloonV10");
    set_size(Vec2(1280, 720));
    set_mouse_filter(MouseFilter::Ignore);
}

RestartBalloonV10::~RestartBalloonV10() { end_life(); }

void RestartBalloonV10::notification(Notification what)
{
    // Waiting for the tree lets the owner set `anchor_point` after construction; `built_` stops a
    // second entry from adding the children again.
    if (what == Notification::EnterTree && !built_)
        build();
}

void RestartBalloonV10::build()
{
    built_ = true;

    Button* s = add<Button>();
    s->set_name("BalloonShield");
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        s->set_style_override(state, StyleBox::make_empty());
    // The shield is invisible, so keyboard focus must not land on it.
    s->set_focus_mode(FocusMode::None);
    s->pressed.connect(*this, [this] { cancelled.emit(); });
    shield = s;
    // Needs `shield` set; it also records the bounds that process() compares with.
    fit_shield();

    panel = add<BalloonPanel>();
    // Puts the tail's tip on the anchor: (986, 315) gives a panel at (701, 145). A later change of
    // `anchor_point` does not move it.
    panel->set_rect(Rect2(anchor_point - TAIL_TIP, PANEL_SIZE));
    heading = add_label(panel, HEADING, Vec2(18, 13), 285, 22, Color::hex("#383b34"));
    body = add_label(panel, BODY, Vec2(18, 46), 310, 16, Color::hex("#56594c"));

    const Color dark_caption = Color::hex("#454d43");
    close_button = add_button(panel, "×", Rect2(304, 7, 28, 28), 22, dark_caption, Color::hex("#eee1b9"), std::nullopt,
                              true);
    close_button->set_tooltip_text("取消重新开始");
    // The two lower buttons leave 18 units at either side: 18 + 143 = 161, a gap of 16, then 177 +
    // 145 = 322 of 340.
    cancel_button = add_button(panel, "保留进度", Rect2(18, 100, 143, 34), 17, dark_caption, Color::hex("#f6edce"),
                               Color::hex("#b4a27a"), false);
    confirm_button = add_button(panel, "从头重玩", Rect2(177, 100, 145, 34), 17, Color::hex("#fff8dc"),
                                Color::hex("#385b5a"), Color::hex("#547571"), false);
    close_button->pressed.connect(*this, [this] { cancelled.emit(); });
    cancel_button->pressed.connect(*this, [this] { cancelled.emit(); });
    confirm_button->pressed.connect(*this, [this] { confirmed.emit(); });
    // Focus starts on the harmless choice, so a key that presses the focused button keeps the
    // save.
    cancel_button->grab_focus();
}

void RestartBalloonV10::fit_shield()
{
    shield_bounds_ = host_.content_bounds;
    // Null until build() has made the shield.
    if (shield)
        shield->set_rect(shield_bounds_);
}

void RestartBalloonV10::process(double)
{
    // The bounds are a plain value on the host, so a change is found by comparing on each step.
    Rect2 now = host_.content_bounds;
    if (!(now == shield_bounds_))
        fit_shield();
}

} // namespace qm
