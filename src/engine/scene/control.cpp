// The control tree: ownership, geometry, drawing state, focus, metadata and theme lookups.
#include "engine/scene/control.h"

#include "engine/core/scheduler.h"
#include "engine/scene/scene_tree.h"

#include <algorithm>

namespace qm {

namespace {
// Keeps a tree in which a parent owns its children through unique_ptr and each child points back
// with a raw parent_. Controls join through attach and leave through remove_child, which also run
// enter_tree and exit_tree when a SceneTree is involved; clear, reparent and take_for_free build
// on these. State changes are stored first and then announced through notify. Transforms,
// visibility, filter and theme values are not cached: each lookup walks the parent_ links at the
// time of the call.
constexpr float FALLBACK_FONT_SIZE = 16.0f;
}

Control::Control() = default;

Control::~Control()
{
    end_life();
    // Children die before their parent's members, deepest first.
    while (!children_.empty()) {
        // The child is off the list before it is destroyed, so code run by its destructor never
        // meets a dying entry in children_.
        std::unique_ptr<Control> last = std::move(children_.back());
        children_.pop_back();
        last.reset();
    }
}

// ---- tree ----------------------------------------------------------------------------

void Control::attach(std::unique_ptr<Control> child)
{
    if (!child || child.get() == this)
        return;
    Control* raw = child.get();
    // Parent and list are set before enter_tree, so an EnterTree handler can already reach its
    // ancestors and siblings.
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (tree_)
        raw->enter_tree(tree_);
}

std::unique_ptr<Control> Control::remove_child(Control* child)
{
    auto find = [this, child] {
        return std::find_if(children_.begin(), children_.end(),
                            [child](const std::unique_ptr<Control>& c) { return c.get() == child; });
    };
    if (find() == children_.end())
        return nullptr;
    // The child exits while still listed and with parent_ set, so its ExitTree handlers can still
    // walk upwards.
    if (child->tree_)
        child->exit_tree();
    // Leaving the tree may have changed the child list: look again.
    auto it = find();
    // A handler has already taken the child out, so its ownership lies elsewhere and there is
    // nothing to return.
    if (it == children_.end())
        return nullptr;
    std::unique_ptr<Control> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Control::clear()
{
    // remove_child edits children_, so the loop runs over a copy. It compares the pointer with the
    // list before reading through it, so a child that a handler removed meanwhile is skipped.
    std::vector<Control*> kids;
    for (auto& c : children_)
        kids.push_back(c.get());
    for (Control* c : kids) {
        std::unique_ptr<Control> owned = remove_child(c);
        if (!owned)
            continue;
        // With a scheduler, ownership passes to it instead of the child being destroyed inside
        // this loop.
        if (Scheduler* s = Scheduler::current())
            s->defer_delete(std::move(owned));
        // Without a running tree the child simply dies here.
    }
}

// Hands over a handle and not ownership, so the control stays in its parent's list for now.
// Without a scheduler the call does nothing.
void Control::queue_free()
{
    if (Scheduler* s = Scheduler::current())
        s->queue_free(handle());
}

bool Control::is_queued_for_free() const
{
    Scheduler* s = Scheduler::current();
    return s && s->is_queued_for_free(this);
}

std::unique_ptr<Object> Control::take_for_free()
{
    // Only the parent holds the owning pointer, so a parentless control has none to give.
    if (!parent_)
        return nullptr;
    return parent_->remove_child(this);
}

void Control::reparent(Control* new_parent)
{
    // Moving under one's own descendant would form a ring of controls owning each other, cut off
    // from the root. Naming the current parent changes nothing, not even the child order.
    if (!new_parent || new_parent == parent_ || new_parent == this || is_ancestor_of(new_parent))
        return;
    if (!parent_)
        return; // a parentless control is owned by someone else; it cannot move itself
    // A control in a tree gets ExitTree here and EnterTree on attaching, even if both parents are
    // in the same tree.
    std::unique_ptr<Control> me = parent_->remove_child(this);
    if (me)
        new_parent->attach(std::move(me));
}

void Control::move_child(Control* child, int index)
{
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<Control>& c) { return c.get() == child; });
    if (it == children_.end())
        return;
    std::unique_ptr<Control> owned = std::move(*it);
    children_.erase(it);
    // The index counts the list after the child was taken out: moving A to 1 in A, B, C leaves B,
    // C and gives B, A, C. A negative index means the end, and one too large is clamped to it.
    std::size_t at = index < 0 ? children_.size()
                               : std::min<std::size_t>(static_cast<std::size_t>(index), children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
}

void Control::move_to_last()
{
    if (parent_)
        parent_->move_child(this, -1);
}

int Control::index_in_parent() const
{
    if (!parent_)
        return -1;
    for (std::size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

std::vector<Control*> Control::children_in_paint_order() const
{
    std::vector<Control*> out;
    children_in_paint_order(out);
    return out;
}

void Control::children_in_paint_order(std::vector<Control*>& out) const
{
    out.clear();
    for (const auto& c : children_)
        out.push_back(c.get());
    // A stable insertion sort by z_index: siblings mostly share one, so this is a single
    // pass, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Control* each = out[i];
        std::size_t j = i;
        // The strict comparison stops at an equal z_index, so ties keep child order: z values 1,
        // 0, 1, 0 give the second, fourth, first and third child.
        for (; j > 0 && out[j - 1]->z_index_ > each->z_index_; --j)
            out[j] = out[j - 1];
        out[j] = each;
    }
}

namespace {
// Spare lists, kept per thread so that their capacity is reused from one walk to the next.
thread_local std::vector<std::vector<Control*>> paint_order_pool;
} // namespace

// Borrows a list until the destructor returns it. A walk nested inside this one finds it gone from
// the pool and takes another, so the two never share storage.
PaintOrder::PaintOrder(const Control& parent)
{
    if (!paint_order_pool.empty()) {
        list_ = std::move(paint_order_pool.back());
        paint_order_pool.pop_back();
    }
    parent.children_in_paint_order(list_);
}

PaintOrder::~PaintOrder()
{
    // Drops the pointers but keeps the capacity, so no pooled list refers to controls that may
    // die.
    list_.clear();
    paint_order_pool.push_back(std::move(list_));
}

// True when child order is already paint order; equal neighbours pass, so 0, 0, 2 is in order and
// 0, 2, 1 is not.
bool Control::children_in_z_order() const
{
    for (std::size_t i = 1; i < children_.size(); ++i)
        if (children_[i]->z_index_ < children_[i - 1]->z_index_)
            return false;
    return true;
}

// Starts at the other control's parent, so a control is not its own ancestor; null gives false.
bool Control::is_ancestor_of(const Control* other) const
{
    for (const Control* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this)
            return true;
    return false;
}

Control* Control::find_child(std::string_view name, bool recursive) const
{
    // Depth first, pre-order: a child, then its subtree, then the next child.
    for (const auto& c : children_) {
        if (c->name_ == name)
            return c.get();
        if (recursive)
            if (Control* found = c->find_child(name, true))
                return found;
    }
    return nullptr;
}

void Control::set_tree(SceneTree* tree)
{
    if (tree == tree_)
        return;
    if (tree_)
        exit_tree();
    if (tree)
        enter_tree(tree);
}

void Control::enter_tree(SceneTree* tree)
{
    // Set before the notification, so that handlers see the tree and a child they attach enters at
    // once. Parents thus enter before their children.
    tree_ = tree;
    notify(Notification::EnterTree);
    // A child list may change while entering; walk a snapshot of handles.
    std::vector<Handle<Control>> kids;
    for (auto& c : children_)
        kids.push_back(c->handle<Control>());
    // Handlers may have freed a child, moved it away or attached it just now. The tree_ test keeps
    // a child that has already entered from getting EnterTree twice.
    for (auto& k : kids)
        if (Control* c = k.get(); c && c->parent_ == this && !c->tree_)
            c->enter_tree(tree);
}

// Runs opposite to enter_tree: children leave first, then this control. Its own tree_ is cleared
// last, so ExitTree handlers and control_exiting still find it set.
void Control::exit_tree()
{
    std::vector<Handle<Control>> kids;
    for (auto& c : children_)
        kids.push_back(c->handle<Control>());
    for (auto& k : kids)
        if (Control* c = k.get(); c && c->tree_)
            c->exit_tree();
    SceneTree* t = tree_;
    notify(Notification::ExitTree);
    if (t)
        t->control_exiting(*this);
    tree_ = nullptr;
}

// ---- geometry and drawing state --------------------------------------------------------------

void Control::set_size(Vec2 s)
{
    // Setting the same size again is silent, so a Resized handler that settles on one size does
    // not loop.
    if (s == size_)
        return;
    size_ = s;
    notify(Notification::Resized);
}

Transform2D Control::transform() const
{
    Transform2D t = Transform2D::translation(position_);
    if (rotation_ == 0.0f && scale_ == Vec2(1, 1))
        return t;
    // Read from right to left: pivot to the origin, scale, rotate, pivot back, then move. With
    // position (100, 50), pivot (10, 10), scale 2 and no rotation, the corner (0, 0) goes through
    // (-10, -10), (-20, -20) and (-10, -10) to (90, 40).
    return t * Transform2D::translation(pivot_) * Transform2D::rotation(rotation_) * Transform2D::scaling(scale_) *
           Transform2D::translation(-pivot_);
}

Transform2D Control::global_transform() const
{
    Transform2D t = transform();
    // Each parent multiplies on the left, so the control's own transform applies first and the
    // root's last.
    for (const Control* p = parent_; p; p = p->parent_)
        t = p->transform() * t;
    return t;
}

void Control::set_visible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    // Only this control is notified. Descendants keep their own flag, and is_visible_in_tree finds
    // the hidden ancestor when asked.
    notify(Notification::VisibilityChanged);
    if (tree_)
        tree_->control_visibility_changed(*this);
}

bool Control::is_visible_in_tree() const
{
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

// The nearest control with a mode of its own decides, starting with this one; if all inherit, it
// is Linear.
FilterMode Control::effective_filter() const
{
    for (const Control* c = this; c; c = c->parent_)
        if (c->filter_mode_ != FilterMode::Inherit)
            return c->filter_mode_;
    return FilterMode::Linear;
}

// ---- input ----------------------------------------------------------------------------------

bool Control::is_hovered() const { return tree_ && tree_->hovered() == this; }

void Control::set_focus_mode(FocusMode m)
{
    focus_mode_ = m;
    // Without this the control would keep a focus that grab_focus would now refuse it.
    if (m == FocusMode::None && has_focus())
        release_focus();
}

void Control::grab_focus()
{
    if (!tree_ || focus_mode_ == FocusMode::None)
        return;
    tree_->set_focus(this);
}

void Control::release_focus()
{
    if (tree_ && has_focus())
        tree_->set_focus(nullptr);
}

bool Control::has_focus() const { return tree_ && tree_->focus_owner() == this; }

// ---- theme --------------------------------------------------------------------------------------

void Control::set_theme(std::shared_ptr<Theme> theme)
{
    theme_ = std::move(theme);
    // Descendants get no ThemeChanged, though their next lookup already finds the new theme.
    notify(Notification::ThemeChanged);
}

// Makes the override theme on first use, so a control without overrides holds just a null pointer.
static Theme& ensure(std::unique_ptr<Theme>& t)
{
    if (!t)
        t = std::make_unique<Theme>();
    return *t;
}

void Control::set_font_override(const std::string& name, std::shared_ptr<Font> font)
{
    ensure(overrides_).set_font("", name, std::move(font));
}
void Control::set_font_size_override(const std::string& name, float size)
{
    ensure(overrides_).set_font_size("", name, size);
}
void Control::set_color_override(const std::string& name, Color color)
{
    ensure(overrides_).set_color("", name, color);
}
void Control::set_style_override(const std::string& name, StyleBox box) { ensure(overrides_).set_style("", name, box); }
void Control::set_constant_override(const std::string& name, float value)
{
    ensure(overrides_).set_constant("", name, value);
}
void Control::remove_overrides() { overrides_.reset(); }

// Overrides count for this control alone and are not inherited. After them, both lookups are tried
// in one theme before moving up, so a hit in a near theme beats any in a farther one.
std::shared_ptr<Font> Control::theme_font(const std::string& name, const std::string& type) const
{
    if (overrides_)
        if (auto f = overrides_->font("", name))
            return f;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_) {
            if (auto f = c->theme_->font(type, name))
                return f;
            if (auto f = c->theme_->font("", name))
                return f;
        }
    return default_font();
}

float Control::theme_font_size(const std::string& name, const std::string& type) const
{
    if (overrides_)
        if (auto v = overrides_->font_size("", name))
            return *v;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_) {
            if (auto v = c->theme_->font_size(type, name))
                return *v;
            if (auto v = c->theme_->font_size("", name))
                return *v;
        }
    return default_font_size();
}

Color Control::theme_color(const std::string& name, const std::string& type, Color fallback) const
{
    if (overrides_)
        if (auto v = overrides_->color("", name))
            return *v;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_) {
            if (auto v = c->theme_->color(type, name))
                return *v;
            if (auto v = c->theme_->color("", name))
                return *v;
        }
    return fallback;
}

std::optional<StyleBox> Control::theme_style(const std::string& name, const std::string& type) const
{
    if (overrides_)
        if (auto v = overrides_->style("", name))
            return v;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_) {
            if (auto v = c->theme_->style(type, name))
                return v;
            if (auto v = c->theme_->style("", name))
                return v;
        }
    // There is no default style, so the caller must handle nullopt.
    return std::nullopt;
}

float Control::theme_constant(const std::string& name, const std::string& type, float fallback) const
{
    // Tests whether an entry exists and not its value, so a constant set to 0 is returned instead
    // of the fallback.
    if (overrides_)
        if (auto v = overrides_->constant("", name))
            return *v;
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_) {
            if (auto v = c->theme_->constant(type, name))
                return *v;
            if (auto v = c->theme_->constant("", name))
                return *v;
        }
    return fallback;
}

std::shared_ptr<Font> Control::default_font() const
{
    // Themes without a default font are passed over; the result is null when no theme up to the
    // root has one.
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_ && c->theme_->default_font())
            return c->theme_->default_font();
    return nullptr;
}

float Control::default_font_size() const
{
    for (const Control* c = this; c; c = c->parent_)
        if (c->theme_ && c->theme_->default_font_size())
            return *c->theme_->default_font_size();
    return FALLBACK_FONT_SIZE;
}

// ---- handlers ---------------------------------------------------------------------------------------

bool Control::gui_input(const InputEvent&, Vec2) { return false; }

void Control::draw(Canvas&) {}

void Control::process(double) {}

void Control::notification(Notification) {}

void Control::notify(Notification what)
{
    // The control's own handler runs before the signal, so listeners see the state it leaves
    // behind.
    notification(what);
    switch (what) {
    case Notification::Resized: resized.emit(); break;
    case Notification::VisibilityChanged: visibility_changed.emit(); break;
    case Notification::MouseEnter: mouse_entered.emit(); break;
    case Notification::MouseExit: mouse_exited.emit(); break;
    case Notification::FocusEnter: focus_entered.emit(); break;
    case Notification::FocusExit: focus_exited.emit(); break;
    case Notification::EnterTree: tree_entered.emit(); break;
    case Notification::ExitTree: tree_exiting.emit(); break;
    // These two reach the virtual handler only; no signal goes out for them.
    case Notification::ThemeChanged:
    case Notification::PressCancelled: break;
    }
}

} // namespace qm
