// The caption layer: labels sit on their entries' baselines and the pool never shrinks.
#include "pixel/pixel_captions.h"

#include "engine/scene/scene_tree.h"
#include "engine/text/font.h"
#include "ui/caption_label.h"
#include "pixel/caption_source.h"
#include "services/game_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// Hands out its own vector by reference, so a test can change the entries between two layouts
// without setting the layer's source again.
class Queue : public CaptionSource {
public:
    std::vector<PixelCaption> entries;
    const std::vector<PixelCaption>& caption_queue() const override { return entries; }
    // Replaces the whole queue. Position, text and size follow the index: entry 2 sits at x 20,
    // reads "第2" and has size 18.
    void fill(int count)
    {
        entries.clear();
        for (int i = 0; i < count; ++i)
            entries.push_back(PixelCaption{Vec2(10.0f * i, 50), "第" + std::to_string(i), 16 + i, colors::WHITE});
    }
};

class PixelCaptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameData::set_root(QM_TEST_DATA_DIR);
        layer = tree.root().add<PixelCaptions>();
        layer->source = &queue;
    }
    // Counts over the whole pool rather than the queue's length, so a leftover label that stayed
    // shown would be noticed.
    int visible() const
    {
        int n = 0;
        for (std::size_t i = 0; i < layer->pool_size(); ++i)
            n += layer->label(i)->is_visible() ? 1 : 0;
        return n;
    }
    SceneTree tree;
    Queue queue;
    PixelCaptions* layer = nullptr;
};

TEST_F(PixelCaptionsTest, ALabelPutsItsTextsBaselineOnTheEntrysAnchor)
{
    queue.entries = {PixelCaption{Vec2(100, 200), "唱片行的雨夜", 20, Color::hex("#d3a367")}};
    layer->layout();
    ASSERT_EQ(layer->pool_size(), 1u);
    CaptionLabel* label = layer->label(0);
    const Font& font = *layer->font;
    ASSERT_TRUE(font.is_valid());
    // With an ascent of zero, the baseline check below could not tell a label's top from its
    // baseline.
    EXPECT_GT(font.ascent(20), 0.0f);
    EXPECT_FLOAT_EQ(label->position().x, 100.0f);
    // The label is placed by its top edge, so its y must be 200 minus the ascent for the text to
    // stand on the anchor.
    EXPECT_FLOAT_EQ(label->position().y + font.ascent(20), 200.0f);
    EXPECT_FLOAT_EQ(label->size().x, font.measure("唱片行的雨夜", 20) + 8.0f);
    EXPECT_FLOAT_EQ(label->size().y, 30.0f);
    EXPECT_EQ(label->text, "唱片行的雨夜");
    EXPECT_EQ(label->font_size, 20);
    EXPECT_EQ(label->font_color, Color::hex("#d3a367"));
    EXPECT_EQ(label->filter_mode(), FilterMode::Linear);
    EXPECT_EQ(label->mouse_filter(), MouseFilter::Ignore);
}

TEST_F(PixelCaptionsTest, ThePoolOnlyGrowsAndHiddenLabelsAreReused)
{
    struct Step {
        int entries;
        std::size_t pool;
        int visible;
    };
    // All steps share one layer, so their order matters: the expected pool is the largest entry
    // count so far, 12 until the step with 14.
    const Step steps[] = {{12, 12, 12}, {3, 12, 3}, {0, 12, 0}, {5, 12, 5}, {14, 14, 14}, {1, 14, 1}};
    std::vector<CaptionLabel*> first;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.entries);
        queue.fill(s.entries);
        layer->layout();
        EXPECT_EQ(layer->pool_size(), s.pool);
        EXPECT_EQ(visible(), s.visible);
        // Filled in the first step only, so it holds 12 labels; the two added at 14 entries are
        // not compared.
        if (first.empty())
            for (std::size_t i = 0; i < layer->pool_size(); ++i)
                first.push_back(layer->label(i));
        // The labels made first are the same objects, in the same places of the pool.
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(layer->label(i), first[i]);
        for (int i = 0; i < s.entries; ++i)
            EXPECT_EQ(layer->label(i)->text, "第" + std::to_string(i));
    }
    // Equal to the final pool size, so the layer has no children besides its labels.
    EXPECT_EQ(layer->child_count(), 14u);
}

TEST_F(PixelCaptionsTest, WithoutASourceEveryLabelIsHidden)
{
    queue.fill(4);
    layer->layout();
    // Dropping the source hides the four labels but keeps them in the pool.
    layer->source = nullptr;
    layer->layout();
    EXPECT_EQ(layer->pool_size(), 4u);
    EXPECT_EQ(visible(), 0);
}

} // namespace
} // namespace qm
