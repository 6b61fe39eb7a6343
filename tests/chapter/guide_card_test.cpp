// The guide card on a headless chapter: it takes the two labels in, slides in from the
// right, re-wraps only changed texts, hides a feedback equal to the guide and follows the
// lines it holds.
#include "chapter/guide_card.h"

#include "chapter/lessons/lesson_rig.h"
#include "engine/widgets/label.h"

namespace qm {
namespace {

struct Guide : lesson_rig::ChapterRig {
    GuideCard* card() { return dynamic_cast<GuideCard*>(rain().guide_card.get()); }
    void quiet_room()
    {
        fresh_room();
        overlay()->dismiss(); // the card shows only without a lesson card
        ASSERT_TRUE(card()->is_visible());
    }
};

TEST_F(Guide, TakesTheLabelsInAndSlidesToItsHome)
{
    fresh_room();
    host->preferences->reduced_motion = false;
    reshow("letter");
    GuideCard* c = card();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(rain().guide->parent(), c);
    EXPECT_EQ(rain().feedback->parent(), c);
    EXPECT_EQ(rain().guide->position(), GuideCard::GUIDE_AT);
    EXPECT_TRUE(rain().guide->has_meta("guide_anchor"));
    EXPECT_GT(c->position().x, GuideCard::HOME.x) << "still on its way in";
    EXPECT_LE(c->position().x, GuideCard::HOME.x + GuideCard::SLIDE_FROM);
    seconds(0.3);
    EXPECT_EQ(c->position(), GuideCard::HOME);
    auto base = c->meta_as<Rect2>("layout_base");
    ASSERT_TRUE(base);
    EXPECT_EQ(*base, Rect2(GuideCard::HOME, c->size()));
    EXPECT_EQ(c->size().x, GuideCard::WIDTH);

    host->preferences->reduced_motion = true;
    reshow("letter");
    frames(2);
    EXPECT_EQ(card()->position(), GuideCard::HOME) << "0.01 s under reduced motion";
}

TEST_F(Guide, WrapsAtItsWidthAndFollowsTheFeedback)
{
    quiet_room();
    GuideCard* c = card();
    frames(1);
    float guide_only = c->size().y;
    Label* feedback = rain().feedback.get();
    EXPECT_EQ(feedback->meta_as<std::string>("source_copy"), std::string());

    rain().speak("柜台下多了一个包裹。");
    frames(1);
    EXPECT_EQ(feedback->text(), "柜台下多了一个包裹") << "the closing full stop goes";
    EXPECT_TRUE(feedback->is_visible());
    float one_line = c->size().y;
    EXPECT_GT(one_line, guide_only);

    rain().speak("雨声·唱针声·还有门外的脚步声，一层一层叠起来，像是有人把今晚的声音都装进了这个包裹里");
    frames(1);
    EXPECT_NE(feedback->text().find('\n'), std::string::npos) << "a long line wraps at 296 units";
    EXPECT_EQ(feedback->text().find("·"), std::string::npos);
    EXPECT_NE(feedback->text().find("，"), std::string::npos);
    EXPECT_GT(c->size().y, one_line) << "the card grows with the lines";
    EXPECT_GE(feedback->position().y, std::max(43.0f, rain().guide->size().y + 8 + 8) - 0.01f);
    auto base = c->meta_as<Rect2>("layout_base");
    EXPECT_EQ(base->size, c->size()) << "the layout pass keeps the grown size";

    // The same text again is not wrapped anew.
    std::string wrapped = feedback->text();
    feedback->set_meta("source_copy", std::string("kept"));
    frames(2);
    EXPECT_EQ(feedback->meta_as<std::string>("source_copy"), std::string("kept"));
    EXPECT_EQ(feedback->text(), wrapped);

    // A feedback that says what the guide says is hidden, and the card shrinks.
    rain().speak(rain().guide->meta_as<std::string>("source_copy").value_or("") + "。");
    frames(1);
    EXPECT_FALSE(feedback->is_visible());
    EXPECT_EQ(c->size().y, guide_only);
}

TEST_F(Guide, HiddenWhileALessonCardShows)
{
    fresh_room();
    EXPECT_FALSE(card()->is_visible());
    overlay()->dismiss();
    EXPECT_TRUE(card()->is_visible());
    overlay()->replay();
    EXPECT_FALSE(card()->is_visible());
}

} // namespace
} // namespace qm
