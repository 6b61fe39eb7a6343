// GuideCard: the ink card at the top right of every painted chapter view that holds the
// objective (the guide label) and the feedback line. It takes the controller's two labels
// in, re-wraps a label only when its text changed, hides the feedback while it says what
// the guide says, grows and shrinks with them, and slides in from the right when a view
// opens. The lesson overlay hides it while a lesson card is shown.
#pragma once

#include "engine/core/handle.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

namespace qm {

class Label;
class RainChapter;
class Tween;

class GuideCard : public Control {
public:
    static constexpr Vec2 HOME{854, 40};
    static constexpr float WIDTH = 348.0f;
    static constexpr float LABEL_WIDTH = 316.0f;
    static constexpr float WRAP_WIDTH = 296.0f;
    static constexpr Vec2 GUIDE_AT{18, 8};
    static constexpr Vec2 FEEDBACK_AT{18, 56};
    static constexpr float FEEDBACK_TOP_MIN = 43.0f;
    static constexpr float FEEDBACK_GAP = 8.0f;
    static constexpr float BOTTOM_MARGIN = 12.0f;
    static constexpr float SLIDE_FROM = 28.0f; // units right of HOME
    static constexpr double REDUCED_SLIDE_S = 0.01;

    GuideCard();
    ~GuideCard() override;

    Handle<RainChapter> chapter;
    Handle<Tween> motion;

    // Takes the controller's guide and feedback labels in, lays out and starts the slide.
    void setup(RainChapter& owner);
    // Re-wraps changed texts and sizes the card to them.
    void lay_out();

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    // Takes a label's text as new when it differs from what was last wrapped; true when
    // its text changed.
    static bool rewrap(Label& label);
    static std::string source_of(const Label& label);
};

} // namespace qm
