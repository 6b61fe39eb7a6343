// DisplaySettings: its rows, the status line, the choice list and its touch scrolling.
#include "screens/options/display_settings.h"

#include "engine/app/app.h"
#include "engine/scene/scene_tree.h"
#include "engine/widgets/label.h"
#include "engine/widgets/panel.h"
#include "engine/widgets/scroll_box.h"
#include "engine/widgets/slider.h"
#include "ui/choice.h"
#include "services/launch_options.h"
#include "ui/game_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {
namespace {

// Three setting rows are built once, on first entering the tree, in a desktop or a phone version,
// and their callbacks write the player's choices into the host's shared preferences. Mode, size
// and quality changes all end in apply_display; the margin slider saves and refits by itself. A
// choice list lives in the host's overlay instead of under this control, so handles track it, and
// close_dropdown and the destructor dispose of it. While a list is open, watch_input tells a tap
// on an entry from a drag that scrolls. On every layout pass relayout stretches the rows from the
// rectangles they were first given.
constexpr Color ROW_PLATE = Color::hex("#263b3e");
constexpr Color ROW_BORDER = Color::hex("#738786");
constexpr Color RAIL = Color::hex("#18292c");
constexpr Color LIST_PLATE = Color::hex("#ecebe7");
constexpr float CAPTION_SIZE = 24.0f;
constexpr float STATUS_SIZE = 17.0f;
constexpr float STATUS_Y = 223.0f;
constexpr float SAFE_SLIDER_W = 298.0f;
constexpr float LIST_GAP = 5.0f;
constexpr float LIST_INSET = 4.0f;
constexpr float LIST_SHADOW = 14.0f;
constexpr const char* AA_CAPTION = "像素硬边，文字平滑";

// Each int takes at most 11 characters and the sign between them two bytes in UTF-8, so 48 bytes
// always hold the text and its terminator.
std::string size_caption(int width, int height)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d×%d", width, height);
    return text;
}

// Only 0 and 1 have cases of their own; any other value, even one out of range, reads as the
// highest quality.
const char* quality_caption(int quality)
{
    switch (quality) {
    case 0: return "低";
    case 1: return "中";
    default: return "高";
    }
}

} // namespace

DisplaySettings::DisplaySettings(GameHost& host) : host_(host)
{
    set_name("DisplaySettings");
    set_mouse_filter(MouseFilter::Ignore);
    set_rect(Rect2(BASE_POSITION, BASE_SIZE));
}

DisplaySettings::~DisplaySettings()
{
    // The list's layer belongs to the host's overlay and would outlive this block, while its
    // shield and entries hold callbacks that capture `this`. The handle gives null when no list is
    // open.
    if (Control* layer = dropdown.get())
        layer->queue_free();
}

// The rows follow this answer only at build time, but process() asks again every frame. Changing
// mobile_override later therefore does not swap the rows until the page is built anew.
bool DisplaySettings::phone_layout() const { return Preferences::mobile_build() || mobile_override; }

void DisplaySettings::notification(Notification what)
{
    if (what != Notification::EnterTree)
        return;
    // The tree can be entered more than once; the flag keeps a second set of rows from being
    // added.
    if (!built_) {
        built_ = true;
        build();
    }
    // The hook can only be registered once there is a tree, which is why this is not done in the
    // constructor.
    if (!hooked_ && tree()) {
        hooked_ = true;
        tree()->add_input_hook(*this, TOUCH_HOOK_PRIORITY, [this](const InputEvent& e) { return watch_input(e); });
    }
}

// Adds one plate and its caption; the caller places the control itself. Row 1 starts at y = 72 and
// its caption at 72 + (64 - 34) / 2 = 87. The caption is a sibling of the plate, not its child, so
// relayout handles the two separately.
Control* DisplaySettings::row(int index, const std::string& caption)
{
    float y = ROW_STEP * static_cast<float>(index);
    auto* panel = add<Panel>(
        StyleBox::flat(ROW_PLATE.with_alpha(0.72f), 4).with_border(ROW_BORDER.with_alpha(0.3f), 1));
    panel->set_rect(Rect2(0, y, BASE_SIZE.x, ROW_HEIGHT));
    panel->set_mouse_filter(MouseFilter::Ignore);
    // This mark tells relayout to widen the plate; without it the plate would keep its width on a
    // wider screen.
    panel->set_meta("display_row", true);
    Label* text = host_.label(this, caption, Vec2(24, y + (ROW_HEIGHT - 34) / 2), 600, CAPTION_SIZE, GameHost::INK);
    text->set_autowrap(false);
    return panel;
}

void DisplaySettings::build()
{
    if (phone_layout())
        build_phone();
    else
        build_desktop();
}

void DisplaySettings::build_desktop()
{
    Preferences& prefs = *host_.preferences;
    row(0, "显示模式");
    row(1, "分辨率");
    row(2, "抗锯齿");

    // Centres a 48-unit control in a 64-unit row: (64 - 48) / 2 = 8.
    const float y0 = 8.0f;
    auto* rail = add<Panel>(StyleBox::flat(RAIL.with_alpha(0.85f)));
    rail->set_rect(Rect2(CONTROL_X, y0, CONTROL_W, CONTROL_H));
    rail->set_mouse_filter(MouseFilter::Ignore);
    struct Segment {
        const char* caption;
        bool fullscreen;
        const char* tooltip;
    };
    const Segment segments[] = {{"全屏", true, "铺满整个屏幕，隐藏系统标题栏"},
                                {"窗口", false, "窗口保留系统标题栏；铺满屏幕请选择全屏"}};
    float half = CONTROL_W / 2;
    for (int i = 0; i < 2; ++i) {
        const Segment& s = segments[i];
        auto* seg = add<Choice>(s.caption, "segment");
        seg->set_name(s.fullscreen ? "FullscreenSegment" : "WindowSegment");
        seg->set_rect(Rect2(CONTROL_X + half * static_cast<float>(i), y0, half, CONTROL_H));
        seg->active = prefs.fullscreen == s.fullscreen;
        seg->set_tooltip_text(s.tooltip);
        // Copied out because `s` refers to a local array that is gone by the time the callback
        // runs.
        bool want = s.fullscreen;
        // Pressing the mode that is already set returns early, which avoids a needless apply, save
        // and page rebuild.
        seg->pressed.connect(*seg, [this, want] {
            if (host_.preferences->fullscreen == want)
                return;
            host_.preferences->fullscreen = want;
            apply_display();
        });
    }

    auto* size_button = add<Choice>(size_caption(prefs.resolution_size.first, prefs.resolution_size.second));
    size_button->set_name("ResolutionChoice");
    size_button->set_rect(Rect2(CONTROL_X, ROW_STEP + y0, CONTROL_W, CONTROL_H));
    size_button->set_tooltip_text("选择分辨率");
    resolution_button = size_button->handle<Choice>();
    size_button->pressed.connect(*size_button, [this] {
        Choice* self = resolution_button.get();
        if (!self)
            return;
        // The entries are gathered at each press, so the list shows the choices and the current
        // size as they are at that moment.
        std::vector<Entry> entries;
        // Stays -1 when the present size is not among the choices; then no entry is marked and
        // there is nothing to scroll to.
        int current = -1;
        auto choices = host_.preferences->resolution_choices();
        for (std::size_t i = 0; i < choices.size(); ++i) {
            auto size = choices[i];
            if (size == host_.preferences->resolution_size)
                current = static_cast<int>(i);
            // `size` is captured by value, since `choices` is a local that ends with this press.
            entries.push_back({size_caption(size.first, size.second), [this, size] {
                                   host_.preferences->set_resolution(size);
                                   apply_display();
                               }});
        }
        toggle_list(self, std::move(entries), current);
    });

    auto* aa = add<Choice>(AA_CAPTION);
    aa->set_name("AntialiasChoice");
    aa->set_rect(Rect2(CONTROL_X, 2 * ROW_STEP + y0, CONTROL_W, CONTROL_H));
    aa->set_tooltip_text("场景保持清晰像素边缘，界面文字独立平滑渲染");
    // Nothing is connected to this control in either layout: the row only states a fixed fact.
    aa->set_disabled(true);
    aa_button = aa->handle<Choice>();

    Label* status = host_.label(this, status_text(), Vec2(24, STATUS_Y), 1000, STATUS_SIZE, GameHost::DIM);
    status->set_name("StatusLine");
    actual_label = status->handle<Label>();
}

void DisplaySettings::build_phone()
{
    Preferences& prefs = *host_.preferences;
    row(0, "画质");
    row(1, "异形屏 UI 适配");
    row(2, "抗锯齿");
    const float y0 = 8.0f;

    auto* quality = add<Choice>(quality_caption(prefs.quality));
    quality->set_name("QualityChoice");
    quality->set_rect(Rect2(CONTROL_X, y0, CONTROL_W, CONTROL_H));
    quality->set_tooltip_text("选择画质");
    quality_button = quality->handle<Choice>();
    quality->pressed.connect(*quality, [this] {
        Choice* self = quality_button.get();
        if (!self)
            return;
        std::vector<Entry> entries;
        int current = -1;
        // Highest quality comes first, so an entry's index is not its level: level 2 sits at index
        // 0 and level 0 at index 2. The count of entries before the push is the index the new one
        // gets.
        for (int level : {2, 1, 0}) {
            if (level == host_.preferences->quality)
                current = static_cast<int>(entries.size());
            entries.push_back({quality_caption(level), [this, level] {
                                   host_.preferences->quality = level;
                                   apply_display();
                               }});
        }
        toggle_list(self, std::move(entries), current);
    });

    auto* slider = add<Slider>();
    slider->set_name("SafeMarginSlider");
    slider->set_range(0, 100);
    slider->set_step(1);
    // Showing the stored value is not a change by the player, so no signal is raised for it.
    slider->set_value_no_signal(prefs.safe_margin);
    slider->set_rect(Rect2(CONTROL_X, ROW_STEP + y0 + 9, SAFE_SLIDER_W, 30));
    slider->set_tooltip_text("0 无边框，100 两侧窄黑边");
    slider->set_meta("cursor_kind", std::string("select"));
    safe_slider = slider->handle<Slider>();
    Label* value = host_.label(this, std::to_string(prefs.safe_margin),
                               Vec2(CONTROL_X + SAFE_SLIDER_W + 16, ROW_STEP + y0 + 4), 70, 22, GameHost::INK);
    value->set_name("SafeMarginValue");
    safe_value = value->handle<Label>();
    // Every change is saved and refitted at once, but apply_display is avoided: it ends by
    // rebuilding the page that this slider belongs to, possibly in the middle of a drag.
    slider->value_changed.connect(*slider, [this](double v) {
        int margin = static_cast<int>(std::lround(v));
        host_.preferences->safe_margin = margin;
        if (Label* l = safe_value.get())
            l->set_text(std::to_string(margin));
        host_.preferences->save_settings();
        host_.fit();
    });

    auto* aa = add<Choice>(AA_CAPTION, "segment");
    aa->set_name("AntialiasChoice");
    aa->set_rect(Rect2(CONTROL_X, 2 * ROW_STEP + y0, CONTROL_W, CONTROL_H));
    aa->active = true;
    aa->set_disabled(true);
    aa_button = aa->handle<Choice>();

    // The phone hint takes the status line's place, with the same name and handle; process() must
    // therefore leave it alone in the phone layout.
    Label* hint = host_.label(this, "0 无边框，数值越大，界面越远离两侧", Vec2(24, STATUS_Y), 1000, STATUS_SIZE,
                              GameHost::DIM);
    hint->set_name("StatusLine");
    actual_label = hint->handle<Label>();
}

std::string DisplaySettings::status_text() const
{
    Vec2 render = host_.viewport_size();
    // Without a port the render size stands in for the window size.
    std::pair<int, int> window{static_cast<int>(render.x), static_cast<int>(render.y)};
    if (host_.preferences->port)
        window = host_.preferences->port->window_size();
    // What was obtained, not what was asked for: a refused fullscreen request is a window.
    bool fullscreen = host_.app() ? host_.app()->is_fullscreen() : host_.preferences->fullscreen;
    char text[160];
    std::snprintf(text, sizeof text, "v%s，实际画面 %d×%d，%s %d×%d", LaunchOptions::VERSION,
                  static_cast<int>(render.x), static_cast<int>(render.y), fullscreen ? "屏幕输出" : "窗口内容",
                  window.first, window.second);
    return text;
}

void DisplaySettings::process(double)
{
    // Without this return the phone's fixed hint would be replaced by the desktop status text.
    if (phone_layout())
        return;
    if (Label* status = actual_label.get())
        status->set_text(status_text());
}

// A second press on the same trigger closes its list; a press on another trigger closes the old
// list first, so at most one is open. `current` is the index of the entry to mark, or -1 for none.
void DisplaySettings::toggle_list(Choice* trigger_choice, std::vector<Entry> entries, int current)
{
    if (!trigger_choice)
        return;
    // Both tests are needed: `trigger` is not cleared on closing, so it can still name this choice
    // when no list is open.
    if (dropdown && trigger.get() == trigger_choice) {
        close_dropdown();
        return;
    }
    close_dropdown();
    trigger = trigger_choice->handle<Choice>();
    trigger_choice->opened = true;

    auto* layer = host_.overlay->add<Control>();
    layer->set_name("ChoiceList");
    layer->set_mouse_filter(MouseFilter::Ignore);
    layer->set_z_index(LIST_Z);
    // The layer copies this block's rectangle, so a rectangle measured inside the block, such as
    // the trigger's, can be used in the layer unchanged.
    layer->set_rect(Rect2(position(), size()));
    layer->set_meta("layout_base", layer->rect());
    dropdown = layer->handle<Control>();

    // The shield over the whole visible area closes the list.
    auto* shield = layer->add<Button>();
    shield->set_name("ListShield");
    for (const char* state : {"normal", "hover", "pressed", "focus", "disabled"})
        shield->set_style_override(state, StyleBox::make_empty());
    shield->set_focus_mode(FocusMode::None);
    const Rect2& bounds = host_.content_bounds;
    // The bounds are turned into the layer's own coordinates. With bounds at the origin and the
    // layer at (108, 166), the shield starts at (-108, -166) and still covers the whole area.
    shield->set_rect(Rect2(bounds.position - layer->position(), bounds.size));
    shield->pressed.connect(*shield, [this] { close_dropdown(); });

    // Past five entries the panel stops growing and the rest is reached by scrolling: three
    // entries give 3 × 50 + 8 = 158 units, eight give 5 × 50 + 8 = 258.
    int shown = std::min(static_cast<int>(entries.size()), VISIBLE_ENTRIES);
    float height = static_cast<float>(shown) * ENTRY_H + 2 * LIST_INSET;
    Rect2 at = trigger_choice->rect();
    auto* panel = layer->add<Panel>(StyleBox::flat(LIST_PLATE).with_shadow(Color(0, 0, 0, 0.35f), LIST_SHADOW));
    panel->set_name("ListPanel");
    panel->set_rect(Rect2(at.x(), at.y() + at.h() + LIST_GAP, CONTROL_W, height));

    auto* scroll = panel->add<ScrollBox>();
    scroll->set_name("ListScroll");
    scroll->set_rect(Rect2(LIST_INSET, LIST_INSET, CONTROL_W - 2 * LIST_INSET, height - 2 * LIST_INSET));
    popup_scroll = scroll->handle<ScrollBox>();
    float width = std::max(ENTRY_MIN_W, scroll->size().x);
    Handle<Choice> current_entry;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* entry = scroll->content().add<Choice>(entries[i].caption, "item");
        entry->set_rect(Rect2(0, ENTRY_H * static_cast<float>(i), width, ENTRY_H));
        entry->active = static_cast<int>(i) == current;
        if (entry->active)
            current_entry = entry->handle<Choice>();
        // The function is copied into the callback because `entries` is gone once this method
        // returns.
        auto pick = entries[i].pick;
        entry->pressed.connect(*entry, [pick] {
            if (pick)
                pick();
        });
    }
    // Runs now and once more deferred. By the second run the list may have been closed, so the
    // lambda holds handles and checks both; with no current entry it does nothing.
    auto reveal = [scroll_handle = popup_scroll, current_entry] {
        ScrollBox* s = scroll_handle.get();
        Choice* e = current_entry.get();
        if (s && e)
            s->ensure_visible(*e);
    };
    reveal();
    call_deferred(reveal);
}

// Clears the touch state even when no list is open, and returns true only if it closed one.
bool DisplaySettings::close_dropdown()
{
    touch_scroll_index = -1;
    touch_scroll_dragging = false;
    Control* layer = dropdown.get();
    if (!layer)
        return false;
    layer->hide();
    // Freed later, not at once, because this is often called from a press on the shield or an
    // entry inside the layer itself. Hiding it first makes it vanish immediately.
    layer->queue_free();
    // Cleared here so that dropdown_open() is false at once and toggle_list can open a new list
    // while the old layer still waits to be freed.
    dropdown.reset();
    popup_scroll.reset();
    if (Choice* t = trigger.get()) {
        t->opened = false;
        t->grab_focus();
    }
    return true;
}

// Returning true consumes the event. A finger pressed inside the list is remembered with its start
// point and the scroll offset; it stays a possible tap until it has moved far enough, then it
// scrolls, and its release must not pick an entry. With no list open all leftover touch state is
// dropped and every event passes.
bool DisplaySettings::watch_input(const InputEvent& e)
{
    if (!dropdown) {
        touch_scroll_index = -1;
        touch_scroll_dragging = false;
        swallow_touch_release_ = false;
        return false;
    }
    // Consumed, so one cancel closes the list and is not also taken as a cancel for the page.
    if (e.is_cancel()) {
        close_dropdown();
        return true;
    }
    ScrollBox* scroll = popup_scroll.get();
    switch (e.kind) {
    case InputKind::ScreenTouch:
        if (e.pressed) {
            if (scroll && scroll->global_rect().contains(e.position)) {
                touch_scroll_index = e.finger;
                touch_scroll_origin = e.position;
                touch_scroll_value = scroll->scroll_offset();
                touch_scroll_dragging = false;
            }
            // The press still passes through, since it may turn out to be a tap on an entry.
            return false;
        }
        if (e.finger != touch_scroll_index)
            return false;
        touch_scroll_index = -1;
        if (touch_scroll_dragging) {
            touch_scroll_dragging = false;
            swallow_touch_release_ = true; // the emulated release after it picks nothing
            return true;
        }
        return false;
    case InputKind::ScreenDrag: {
        if (e.finger != touch_scroll_index || !scroll)
            return false;
        // Small wobbles remain a tap: a move of (6, 8) has a length of exactly 10 and does not
        // start a drag yet.
        if (!touch_scroll_dragging && (e.position - touch_scroll_origin).length() <= TOUCH_DRAG_THRESHOLD_PX)
            return false;
        if (!touch_scroll_dragging) {
            touch_scroll_dragging = true;
            if (tree())
                tree()->router().cancel_capture();
        }
        // The list follows the finger: window pixels into the list's own units.
        float scale_y = std::max(1e-4f, scroll->global_transform().scale().y);
        // Measured from the start of the touch, not from the last event, so rounding errors do not
        // add up. At scale 1.5, a finger going from y = 300 to 240 gives moved = -40, and a
        // starting offset of 100 becomes 140.
        float moved = (e.position.y - touch_scroll_origin.y) / scale_y;
        scroll->set_scroll_offset(std::round(touch_scroll_value - moved));
        return true;
    }
    case InputKind::MouseMotion: return e.from_touch && (touch_scroll_dragging || swallow_touch_release_);
    case InputKind::MouseButton:
        // Consumes just one emulated left release, then clears the flag so that the next tap can
        // pick an entry. Events of a real mouse pass untouched.
        if (e.from_touch && swallow_touch_release_ && e.button == MouseButton::Left && !e.pressed) {
            swallow_touch_release_ = false;
            return true;
        }
        return false;
    case InputKind::Key: return false;
    }
    return false;
}

// Extra width beyond 1280 goes to the row plates, and whatever starts at CONTROL_X or further
// right moves by it. For bounds 1600 wide, extra is 320: a plate grows from 1064 to 1384, a
// control moves from x = 654 to 974, and a caption at x = 24 stays.
void DisplaySettings::relayout(Rect2 bounds)
{
    float extra = bounds.w() - 1280.0f;
    set_position(BASE_POSITION + bounds.position);
    set_size(Vec2(BASE_SIZE.x + extra, BASE_SIZE.y));
    for (const auto& owned : children()) {
        Control* child = owned.get();
        // The first pass records each child's original rectangle. Later passes start from that
        // record, so repeated calls do not pile up shifts.
        if (!child->has_meta("display_base"))
            child->set_meta("display_base", child->rect());
        Rect2 base = *child->meta_as<Rect2>("display_base");
        child->set_rect(base);
        if (child->has_meta("display_row"))
            child->set_size(Vec2(base.w() + extra, base.h()));
        else if (base.x() >= CONTROL_X)
            child->set_position(Vec2(base.x() + extra, base.y()));
    }
}

// The override has to reach the preferences before they are applied. show_settings comes last
// because it rebuilds the page this block is part of; nothing placed after it should rely on the
// block or its controls.
void DisplaySettings::apply_display()
{
    close_dropdown();
    host_.preferences->mobile_override = mobile_override;
    host_.preferences->apply(true);
    host_.preferences->save_settings();
    host_.fit();
    host_.show_settings();
}

} // namespace qm
