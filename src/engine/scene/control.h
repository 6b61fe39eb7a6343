// Control: a node of the visual tree and the base of every widget, layer and view.
//
// Ownership is the tree: a parent owns its children (std::unique_ptr); everything else
// keeps a Handle. Children draw in order (a later sibling above an earlier one), sorted
// first by `z_index`, a key among siblings only; a child draws above its parent.
//
// Geometry: `position` in the parent's units, `size` in the control's own units, and a
// drawing transform of `scale` and `rotation` (radians, clockwise on screen) about `pivot`
// (local units). Input maps viewport pixels to local units through the global transform.
//
// Override only the handlers you need:
//   gui_input(event, local)  a routed input event; return true to accept it (see the router)
//   draw(canvas)             record this frame's drawing, in local units; called every frame
//   process(dt)              every frame, with the frame's game seconds
//   notification(what)       tree, size, visibility, hover and focus changes
//   has_point(local)         hit test; the router asks it even for points outside the rect
#pragma once

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/geom/color.h"
#include "engine/geom/rect2.h"
#include "engine/geom/transform2d.h"
#include "engine/geom/vec2.h"
#include "engine/scene/input_event.h"
#include "engine/scene/style_box.h"
#include "engine/scene/theme.h"

#include <map>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm {

class Canvas;
class Font;
class SceneTree;

// How a control takes pointer input (see the router's table).
enum class MouseFilter : std::uint8_t {
    Stop,   // takes the events that reach it
    Pass,   // gets them; what it does not accept goes on to its parent
    Ignore, // is never a target; its children still are
};

// Texture filtering of what a control draws; Inherit takes the parent's (linear at the root).
enum class FilterMode : std::uint8_t { Inherit, Nearest, Linear };

enum class FocusMode : std::uint8_t {
    None,  // never takes focus
    Click, // takes focus when pressed, or through grab_focus
    All,   // the same; also reachable by keyboard focus moves
};

// The system pointer's shape over a control.
enum class PointerShape : std::uint8_t {
    Arrow,
    PointingHand,
    IBeam,
    Move,
    Drag,
    Busy,
    Cross,
    Forbidden,
    ResizeHorizontal
};

enum class Notification : std::uint8_t {
    EnterTree, // now inside the running tree (after the parent's)
    ExitTree,  // about to leave it (children first)
    Resized,
    VisibilityChanged,
    MouseEnter,
    MouseExit,
    FocusEnter,
    FocusExit,
    ThemeChanged,
    PressCancelled, // the press this control took was taken over (a drag began); no release follows
};

// A metadata value.
using MetaValue = std::variant<std::string, double, bool, Rect2, Vec2>;

class Control : public Object {
public:
    Control();
    ~Control() override;

    // ---- tree ----------------------------------------------------------------------
    Control* parent() const { return parent_; }
    // Makes a child of type T in place and returns it.
    template <class T, class... A>
    T* add(A&&... args)
    {
        return add_child(std::make_unique<T>(std::forward<A>(args)...));
    }
    template <class T>
    T* add_child(std::unique_ptr<T> child)
    {
        T* raw = child.get();
        attach(std::unique_ptr<Control>(std::move(child)));
        return raw;
    }
    // Detaches `child` now and hands it back (null if it is not a child).
    std::unique_ptr<Control> remove_child(Control* child);
    // Detaches every child now; they are freed at the end of the frame.
    void clear();
    // Frees this control (and its subtree) in the frame's Free step.
    void queue_free();
    bool is_queued_for_free() const;
    // Moves this control under `new_parent`, last among its children.
    void reparent(Control* new_parent);
    // Moves a child to `index` among its siblings (clamped; -1 = last).
    void move_child(Control* child, int index);
    // Moves this control to the last place among its siblings (it then draws above them).
    void move_to_last();
    int index_in_parent() const;

    std::size_t child_count() const { return children_.size(); }
    Control* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
    // Children in paint order: by z_index, then sibling order.
    std::vector<Control*> children_in_paint_order() const;
    // Calls `visit(child)` for each child in paint order; children already in z order (the
    // usual case) are walked in place, so a frame's paint walk does not allocate.
    template <class Visit>
    void visit_children_in_paint_order(Visit&& visit) const
    {
        if (children_in_z_order()) {
            for (std::size_t i = 0; i < children_.size(); ++i)
                visit(*children_[i]);
            return;
        }
        // Level by level of z_index, each in sibling order.
        long long below = std::numeric_limits<long long>::min();
        for (;;) {
            bool found = false;
            int level = 0;
            for (const auto& c : children_)
                if (c->z_index_ > below && (!found || c->z_index_ < level)) {
                    level = c->z_index_;
                    found = true;
                }
            if (!found)
                return;
            for (std::size_t i = 0; i < children_.size(); ++i)
                if (children_[i]->z_index_ == level)
                    visit(*children_[i]);
            below = level;
        }
    }
    bool children_in_z_order() const;
    // The same into `out` (cleared first): nothing is allocated once `out` has grown.
    void children_in_paint_order(std::vector<Control*>& out) const;
    bool is_ancestor_of(const Control* other) const;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    // First control named `name` below this one (depth first, pre-order, in child order).
    Control* find_child(std::string_view name, bool recursive = true) const;

    SceneTree* tree() const { return tree_; }
    bool is_inside_tree() const { return tree_ != nullptr; }

    // ---- geometry ----------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void set_position(Vec2 p) { position_ = p; }
    Vec2 size() const { return size_; }
    void set_size(Vec2 s);
    // position and size in the parent's units (before scale and rotation).
    Rect2 rect() const { return Rect2(position_, size_); }
    void set_rect(Rect2 r)
    {
        set_position(r.position);
        set_size(r.size);
    }
    Rect2 local_rect() const { return Rect2(Vec2(), size_); }
    Vec2 scale() const { return scale_; }
    void set_scale(Vec2 s) { scale_ = s; }
    float rotation() const { return rotation_; }
    void set_rotation(float radians) { rotation_ = radians; }
    Vec2 pivot() const { return pivot_; }
    void set_pivot(Vec2 p) { pivot_ = p; }

    // Local units to the parent's units.
    Transform2D transform() const;
    // Local units to viewport pixels.
    Transform2D global_transform() const;
    Vec2 to_local(Vec2 viewport_point) const { return global_transform().inverse().apply(viewport_point); }
    Vec2 to_viewport(Vec2 local_point) const { return global_transform().apply(local_point); }
    // Bounding box of the control's rectangle in viewport pixels.
    Rect2 global_rect() const { return global_transform().apply(local_rect()); }

    // ---- drawing state ---------------------------------------------------------------------
    int z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every ancestor visible.
    bool is_visible_in_tree() const;
    // Multiplies this control's and its descendants' colours.
    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    // Multiplies this control's own drawing only.
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }
    // Clips the children (not the control's own drawing) to its rectangle.
    bool clips_children() const { return clip_children_; }
    void set_clip_children(bool clip) { clip_children_ = clip; }
    FilterMode filter_mode() const { return filter_mode_; }
    void set_filter_mode(FilterMode mode) { filter_mode_ = mode; }
    // Nearest or Linear: the first explicit mode on the way to the root (Linear if none).
    FilterMode effective_filter() const;

    // ---- input ---------------------------------------------------------------------------------
    MouseFilter mouse_filter() const { return mouse_filter_; }
    void set_mouse_filter(MouseFilter f) { mouse_filter_ = f; }
    // Hit test in local units; by default the control's rectangle. Subclasses may accept
    // points outside it: the router asks every candidate whatever its rectangle.
    virtual bool has_point(Vec2 local) const { return local_rect().contains(local); }
    bool is_hovered() const;

    FocusMode focus_mode() const { return focus_mode_; }
    void set_focus_mode(FocusMode m);
    // Takes the keyboard focus (nothing happens with focus mode None or outside the tree).
    void grab_focus();
    void release_focus();
    bool has_focus() const;

    const std::string& tooltip_text() const { return tooltip_text_; }
    void set_tooltip_text(std::string text) { tooltip_text_ = std::move(text); }
    PointerShape pointer_shape() const { return pointer_shape_; }
    void set_pointer_shape(PointerShape s) { pointer_shape_ = s; }

    // ---- metadata --------------------------------------------------------------------------------
    void set_meta(const std::string& key, MetaValue value) { meta_[key] = std::move(value); }
    bool has_meta(const std::string& key) const { return meta_.count(key) != 0; }
    void remove_meta(const std::string& key) { meta_.erase(key); }
    const MetaValue* meta(const std::string& key) const
    {
        auto it = meta_.find(key);
        return it == meta_.end() ? nullptr : &it->second;
    }
    // The value when present and of type T.
    template <class T>
    std::optional<T> meta_as(const std::string& key) const
    {
        const MetaValue* v = meta(key);
        if (!v || !std::holds_alternative<T>(*v))
            return std::nullopt;
        return std::get<T>(*v);
    }

    // ---- theme ---------------------------------------------------------------------------------------
    void set_theme(std::shared_ptr<Theme> theme);
    const std::shared_ptr<Theme>& theme() const { return theme_; }
    // Per-control overrides, looked up before any theme.
    void set_font_override(const std::string& name, std::shared_ptr<Font> font);
    void set_font_size_override(const std::string& name, float size);
    void set_color_override(const std::string& name, Color color);
    void set_style_override(const std::string& name, StyleBox box);
    void set_constant_override(const std::string& name, float value);
    void remove_overrides();
    // Lookups for `type` (the widget's theme type, "Button", "Label", …); see Theme.
    std::shared_ptr<Font> theme_font(const std::string& name, const std::string& type) const;
    float theme_font_size(const std::string& name, const std::string& type) const;
    Color theme_color(const std::string& name, const std::string& type, Color fallback = colors::WHITE) const;
    std::optional<StyleBox> theme_style(const std::string& name, const std::string& type) const;
    float theme_constant(const std::string& name, const std::string& type, float fallback = 0.0f) const;
    // The font every widget uses when nothing names one, and its size (16 with no theme).
    std::shared_ptr<Font> default_font() const;
    float default_font_size() const;

    // ---- handlers (override the ones you need) -------------------------------------------------------
    virtual bool gui_input(const InputEvent& event, Vec2 local);
    virtual void draw(Canvas& canvas);
    virtual void process(double dt);
    virtual void notification(Notification what);

    // ---- signals ------------------------------------------------------------------------------------
    Signal<> resized;
    Signal<> visibility_changed;
    Signal<> mouse_entered;
    Signal<> mouse_exited;
    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<> tree_entered;
    Signal<> tree_exiting;

    // ---- used by the tree and the router ---------------------------------------------------------------
    std::unique_ptr<Object> take_for_free() override;
    // Marks the tree this control (and its subtree) now belongs to; null when detached.
    void set_tree(SceneTree* tree);
    // Sends a notification to the control and emits the matching signal.
    void notify(Notification what);

private:
    void attach(std::unique_ptr<Control> child);
    void enter_tree(SceneTree* tree);
    void exit_tree();

    Control* parent_ = nullptr;
    SceneTree* tree_ = nullptr;
    std::vector<std::unique_ptr<Control>> children_;
    std::string name_;

    Vec2 position_;
    Vec2 size_;
    Vec2 scale_{1, 1};
    float rotation_ = 0.0f;
    Vec2 pivot_;

    int z_index_ = 0;
    bool visible_ = true;
    Color modulate_ = colors::WHITE;
    Color self_modulate_ = colors::WHITE;
    bool clip_children_ = false;
    FilterMode filter_mode_ = FilterMode::Inherit;
    MouseFilter mouse_filter_ = MouseFilter::Stop;
    FocusMode focus_mode_ = FocusMode::None;
    std::string tooltip_text_;
    PointerShape pointer_shape_ = PointerShape::Arrow;
    std::map<std::string, MetaValue> meta_;

    std::shared_ptr<Theme> theme_;
    std::unique_ptr<Theme> overrides_; // type "" of this table holds the overrides
};

// A control's children in paint order, held in storage borrowed from a per-thread pool and
// given back when it goes: the paint and hit walks run every frame and allocate nothing
// once the pool has grown to the tree's depth. Taken while walking, it stays valid however
// deep the walk goes.
class PaintOrder {
public:
    explicit PaintOrder(const Control& parent);
    ~PaintOrder();
    PaintOrder(const PaintOrder&) = delete;
    PaintOrder& operator=(const PaintOrder&) = delete;

    std::vector<Control*>::const_iterator begin() const { return list_.begin(); }
    std::vector<Control*>::const_iterator end() const { return list_.end(); }
    std::vector<Control*>::const_reverse_iterator rbegin() const { return list_.rbegin(); }
    std::vector<Control*>::const_reverse_iterator rend() const { return list_.rend(); }

private:
    std::vector<Control*> list_;
};

} // namespace qm
