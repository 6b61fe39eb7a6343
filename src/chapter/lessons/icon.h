// Icon: the lesson overlay's two small buttons, "重看操作引导" and "跳过引导". Drawn, it shows
// a symbol (a manual, or a chevron with a bar for skipping); worded, its caption over a
// faint underline. The caption is always its tooltip. No plates, no theme boxes.
#pragma once

#include "engine/widgets/button.h"

#include <string>

namespace qm {

class Icon : public Button {
public:
    static constexpr float FONT_SIZE = 18.0f;
    static constexpr float FOCUS_RING_RADIUS = 21.0f;

    Icon();
    ~Icon() override;

    std::string symbol = "help"; // "manual", "skip", or any other word for the manual
    bool words = false;          // the caption is shown instead of the symbol

    // Sets the caption (the text only when worded, always the tooltip), the symbol and the mode.
    void present(const std::string& caption, const std::string& kind, bool show_words);

    void notification(Notification what) override;
    void draw(Canvas& canvas) override;

private:
    bool lit() const;
    void draw_skip(Canvas& canvas, Vec2 c, Color color) const;
    void draw_manual(Canvas& canvas, Vec2 c, Color color) const;

    std::string caption_;
    bool keyboard_mode_ = false;
};

} // namespace qm
