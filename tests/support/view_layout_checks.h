// Layout checks of a painted chapter view for the drawing tests: the view's own buttons and
// hotspots lie between the heading band and the bottom bar inside the canvas, and none of
// its buttons, hotspots and text blocks overlaps another.
#pragma once

#include "chapter/rain_chapter.h"
#include "engine/scene/control.h"
#include "engine/widgets/button.h"
#include "engine/widgets/label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::testing_support {

inline constexpr float HEADING_BAND_END = 140.0f; // design units: heading, breadcrumb, guide above
inline constexpr float BAR_TOP = 630.0f;          // the rule over the bottom bar

struct PlacedBox {
    std::string what;
    Rect2 box;
};

// The view's own controls: not the bar, the back button or the frame's labels.
inline std::vector<PlacedBox> view_boxes(Control& overlay)
{
    std::vector<PlacedBox> out;
    for (const auto& child : overlay.children()) {
        if (child->is_queued_for_free() || !child->is_visible())
            continue;
        if (auto* b = dynamic_cast<Button*>(child.get())) {
            if (b->rect().y() >= RainChapter::BAR_Y || b->text() == "返回")
                continue;
            out.push_back({b->text(), b->rect()});
        } else if (auto* l = dynamic_cast<Label*>(child.get())) {
            if (l->position().y < HEADING_BAND_END || l->text().empty())
                continue;
            out.push_back({l->text(), Rect2(l->position(), Vec2(l->text_width(), l->text_height()))});
        }
    }
    return out;
}

inline void controls_clear_of_the_bands(Control& overlay)
{
    int checked = 0;
    for (const PlacedBox& p : view_boxes(overlay)) {
        ++checked;
        EXPECT_GE(p.box.top(), HEADING_BAND_END) << p.what;
        EXPECT_LE(p.box.bottom(), BAR_TOP) << p.what;
        EXPECT_GE(p.box.left(), 0.0f) << p.what;
        EXPECT_LE(p.box.right(), 1280.0f) << p.what;
    }
    EXPECT_GT(checked, 0);
}

inline void nothing_overlaps(Control& overlay)
{
    std::vector<PlacedBox> boxes = view_boxes(overlay);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].box.intersects(boxes[j].box)) << boxes[i].what << " and " << boxes[j].what;
}

} // namespace qm::testing_support
