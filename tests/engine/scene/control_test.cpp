// The control tree: ownership, frees at the frame's end, weak handles, names, order,
// transforms, inherited filtering, metadata and theme lookups.
#include "engine/scene/control.h"

#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qm {
namespace {

// The free is deferred: queue_free only marks a, and tree.advance carries out the destruction. b
// is not queued itself but goes with its owner a, so both handles turn empty together. After
// advance the raw pointers a and b dangle, so the last checks use only the handles and the root's
// child count.
TEST(Control, QueueFreeDestroysInTheFreeStepAndHandlesReadEmpty)
{
    SceneTree tree;
    Control* a = tree.root().add<Control>();
    Control* b = a->add<Control>();
    Handle<Control> ha = a->handle<Control>(), hb = b->handle<Control>();
    a->queue_free();
    EXPECT_TRUE(ha && hb); // alive until the frame ends
    EXPECT_TRUE(a->is_queued_for_free());
    tree.advance(0.1);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_EQ(tree.root().child_count(), 0u);
}

// clear works in two stages: the children lose their parent and leave the tree at once, but the
// objects live on until the next advance. Code that still holds a child pointer within the frame
// can therefore read it.
TEST(Control, ClearDetachesNowAndFreesAtFrameEnd)
{
    SceneTree tree;
    Control* layer = tree.root().add<Control>();
    std::vector<Handle<Control>> kids;
    for (int i = 0; i < 3; ++i)
        kids.push_back(layer->add<Control>()->handle<Control>());
    layer->clear();
    EXPECT_EQ(layer->child_count(), 0u);
    for (auto& k : kids) {
        // ASSERT instead of EXPECT, because the next two lines dereference the handle and an empty
        // one must end the test here.
        ASSERT_TRUE(k);
        EXPECT_FALSE(k->is_inside_tree());
        EXPECT_EQ(k->parent(), nullptr);
    }
    // A delta of zero is enough, as the free step depends on advance being called and not on time
    // passing.
    tree.advance(0.0);
    for (auto& k : kids)
        EXPECT_FALSE(k);
}

TEST(Control, NamesReorderAndReparent)
{
    SceneTree tree;
    Control* a = tree.root().add<Control>();
    a->set_name("A");
    Control* b = tree.root().add<Control>();
    b->set_name("B");
    Control* guide = b->add<Control>();
    guide->set_name("PageGuide");
    EXPECT_EQ(tree.root().find_child("PageGuide"), guide);
    Control* deep = a->add<Control>();
    deep->set_name("B"); // pre-order: a's subtree comes before the later sibling named B
    EXPECT_EQ(tree.root().find_child("B"), deep);
    deep->set_name("deep");
    // With false the search stops at direct children. PageGuide is a grandchild of the root
    // through b, so the name that was found above is not found here.
    EXPECT_EQ(tree.root().find_child("PageGuide", false), nullptr);
    // The root's children go from a, b to b, a, which puts a at index 1.
    a->move_to_last();
    EXPECT_EQ(tree.root().child(1), a);
    guide->reparent(a);
    EXPECT_EQ(guide->parent(), a);
    EXPECT_TRUE(guide->is_inside_tree());
    EXPECT_EQ(b->child_count(), 0u);
    // guide is a child of a by now, so accepting this would close a cycle that hangs loose from
    // the root. The refusal leaves a where it was.
    a->reparent(guide); // under its own descendant: refused
    EXPECT_EQ(a->parent(), &tree.root());
}

TEST(Control, GlobalTransformMapsBothWays)
{
    SceneTree tree;
    Control* root = tree.root().add<Control>();
    // The scale differs per axis, so swapping the axes or scaling before the rotation would give
    // wrong numbers below.
    root->set_scale(Vec2(2, 3));
    Control* box = root->add<Control>();
    box->set_position(Vec2(10, 20));
    box->set_size(Vec2(40, 20));
    box->set_pivot(Vec2(20, 10));
    box->set_rotation(static_cast<float>(M_PI / 2));
    struct Case {
        Vec2 local;
        Vec2 viewport;
    };
    // Rotation by 90° about the pivot (20, 10): local (x, y) → (30 - y, x - 10) in the parent,
    // then the parent's offset (10, 20) and scale (2, 3).
    std::vector<Case> cases = {{{20, 10}, {60, 90}}, {{0, 0}, {80, 30}}, {{40, 20}, {40, 150}}};
    // Traced for (0, 0): (30, -10) after the rotation, (40, 10) after the offset, (80, 30) after
    // the scale. The pivot itself is unmoved by the rotation, so (20, 10) gives (60, 90) at any
    // angle. Each pair is checked in both directions, which holds to_local to being the inverse of
    // to_viewport.
    for (const Case& c : cases) {
        Vec2 v = box->to_viewport(c.local);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-3);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-3);
        Vec2 back = box->to_local(c.viewport);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
}

TEST(Control, TextureFilterIsInheritedUntilOverridden)
{
    SceneTree tree;
    Control* host = tree.root().add<Control>();
    Control* layer = host->add<Control>();
    Control* label = layer->add<Control>();
    Control* inside = label->add<Control>();
    // Nothing in the chain has set a mode yet, so the lookup ends at the default, Linear.
    EXPECT_EQ(inside->effective_filter(), FilterMode::Linear);
    // Set after the children were added: layer must still see it, so the inherited value may not
    // be fixed when a child is attached.
    host->set_filter_mode(FilterMode::Nearest);
    label->set_filter_mode(FilterMode::Linear);
    EXPECT_EQ(layer->effective_filter(), FilterMode::Nearest);
    EXPECT_EQ(label->effective_filter(), FilterMode::Linear);
    // inside takes the mode of label, its nearest ancestor with one, and not the Nearest that host
    // sets further up.
    EXPECT_EQ(inside->effective_filter(), FilterMode::Linear);
}

TEST(Control, MetadataIsTyped)
{
    // This control is in no tree, as metadata needs none.
    Control c;
    c.set_meta("layout_base", Rect2(1, 2, 3, 4));
    // Wrapped in std::string so that the stored type is the one meta_as asks for below.
    c.set_meta("cursor_kind", std::string("select"));
    c.set_meta("guide_anchor", true);
    EXPECT_EQ(c.meta_as<Rect2>("layout_base"), Rect2(1, 2, 3, 4));
    EXPECT_EQ(c.meta_as<std::string>("cursor_kind"), "select");
    EXPECT_EQ(c.meta_as<bool>("guide_anchor"), true);
    EXPECT_FALSE(c.meta_as<double>("guide_anchor")); // wrong type reads as absent
    EXPECT_FALSE(c.has_meta("missing"));
    c.remove_meta("guide_anchor");
    EXPECT_FALSE(c.has_meta("guide_anchor"));
}

TEST(Control, ThemeLooksUpOverridesThenNearestThemeThenCommonType)
{
    SceneTree tree;
    auto outer = std::make_shared<Theme>();
    outer->set_default_font_size(20);
    outer->set_color("Button", "font_color", Color::hex("#e8e0cb"));
    outer->set_color("", "font_color", Color::hex("#a8b8bf"));
    auto inner = std::make_shared<Theme>();
    inner->set_color("Label", "font_color", Color::hex("#d3ad73"));
    Control* host = tree.root().add<Control>();
    host->set_theme(outer);
    Control* page = host->add<Control>();
    page->set_theme(inner);
    Control* w = page->add<Control>();
    EXPECT_EQ(w->theme_color("font_color", "Label"), Color::hex("#d3ad73"));
    // The nearest theme, inner, has no Button colour, so the search goes on to outer instead of
    // giving up.
    EXPECT_EQ(w->theme_color("font_color", "Button"), Color::hex("#e8e0cb"));
    // Neither theme has an entry for CheckButton, so the common entry in outer answers.
    EXPECT_EQ(w->theme_color("font_color", "CheckButton"), Color::hex("#a8b8bf"));
    // inner sets no default font size, so the 20 comes from outer.
    EXPECT_EQ(w->theme_font_size("font_size", "Label"), 20.0f);
    w->set_color_override("font_color", colors::BLACK);
    w->set_font_size_override("font_size", 16);
    EXPECT_EQ(w->theme_color("font_color", "Label"), colors::BLACK);
    EXPECT_EQ(w->theme_font_size("font_size", "Label"), 16.0f);
    // This 16 is the fallback size and not the override on w: the lookup runs from a control
    // upwards, so what a descendant sets has no effect on the root.
    EXPECT_EQ(tree.root().theme_font_size("font_size", "Label"), 16.0f); // no theme above the root
}

TEST(Control, PaintOrderSortsByZIndexKeepingSiblingOrderAndNestsWithoutMixingLists)
{
    SceneTree tree;
    Control& root = tree.root();
    // z: 1, 0, 1, -1, 0 in sibling order
    const int z[] = {1, 0, 1, -1, 0};
    std::vector<Control*> kids;
    for (int each : z) {
        kids.push_back(root.add<Control>());
        kids.back()->set_z_index(each);
    }
    // inner_a gets z 3, the highest of all, but it counts only among the children of kids[1]. It
    // is painted after inner_b there and does not move kids[1] in the root's order.
    Control* inner_a = kids[1]->add<Control>();
    Control* inner_b = kids[1]->add<Control>();
    inner_a->set_z_index(3);

    // Index 3 has z -1, indices 1 and 4 have z 0, indices 0 and 2 have z 1. Equal values keep
    // their sibling order, so the sort has to be stable.
    const std::vector<Control*> expected = {kids[3], kids[1], kids[4], kids[0], kids[2]};
    EXPECT_EQ(root.children_in_paint_order(), expected);
    for (int pass = 0; pass < 2; ++pass) { // the second pass runs on the pool's kept lists
        SCOPED_TRACE(pass);
        std::vector<Control*> outer_seen, inner_seen;
        for (Control* c : PaintOrder(root)) {
            outer_seen.push_back(c);
            // The inner list is in use while the outer one is still being walked, so the two must
            // not share storage, or the outer loop would go on over the wrong children.
            for (Control* d : PaintOrder(*c))
                inner_seen.push_back(d);
        }
        EXPECT_EQ(outer_seen, expected);
        EXPECT_EQ(inner_seen, (std::vector<Control*>{inner_b, inner_a}));
    }
    PaintOrder empty(*inner_a);
    EXPECT_EQ(empty.begin(), empty.end());
}

} // namespace
} // namespace qm
