// FoundObject: the small drawn picture of a found object that the reward toast, the evidence
// page and the lab show, drawn to its rectangle: "photo", the memory photograph on a paper
// card; "core", the old movement's three gears on a dark panel with the initials "M，J".
// It ignores the mouse.
#pragma once

#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <array>
#include <string>

namespace qm {

class FoundObject : public Control {
public:
    struct Gear {
        Vec2 offset; // from the centre at (0.36, 0.52) of the size
        float radius;
    };
    static constexpr const char* PHOTO = "assets/art/memory.png";
    static constexpr int TEETH = 16;
    static constexpr std::array<Gear, 3> GEARS = {{{{0, 0}, 33}, {{51, -14}, 21}, {{-33, 26}, 15}}};

    FoundObject();

    std::string kind = "core"; // "core" or "photo"

    // Where the photograph lies on the card: fitted whole and centred inside its margin.
    Rect2 photo_rect(Vec2 picture_size) const;

    void draw(Canvas& canvas) override;

private:
    void draw_photo(Canvas& canvas) const;
    void draw_core(Canvas& canvas) const;
};

} // namespace qm
