// PageArt: the painted backdrop of a page of the host's page system. `kind` is the page id;
// it paints a still life for the page in code, shifted a few units against the pointer, with
// the few campaign facts its page sets on it.
#pragma once

#include "engine/geom/rect2.h"
#include "engine/geom/vec2.h"
#include "engine/scene/control.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class PageArt : public Control {
public:
    PageArt();

    std::string kind;                // the page id, set once at creation
    bool reduced_motion = false;     // refreshed by the host every frame
    bool has_fine_needle = false;    // the needle case shows the fine needle
    float core_progress = 0.0f;      // 0-1, the music box's core dropping into place
    float file_progress = 0.0f;      // 0-1, the record sliding into its sleeve
    std::string note_name;           // the name on the archive note
    std::vector<std::string> keys;   // the journal's evidence cards, in order
    std::vector<std::string> chosen; // the ids picked on the journal, at most two
    float clock = 0.0f;              // seconds
    float gear_turn = 0.0f;          // radians the music box's large gear has turned
    Vec2 pointer;                    // eased parallax shift

    static constexpr float POINTER_EASE_PER_S = 6.0f;
    static constexpr float GEAR_RATE = 0.09f; // rad/s with the core fully in
    static constexpr const char* MEMORY_PICTURE = "assets/art/memory.png";

    // One frame: the clock, the gears, and the parallax easing towards the target for `mouse`
    // (this control's units).
    void step(double dt, Vec2 mouse);
    // The parallax target for a mouse position: zero under reduced motion, otherwise
    // the clamped offset from the centre times (3, 2).
    static Vec2 parallax_target(Vec2 mouse, bool reduced_motion);

    // The journal's card i.
    static Rect2 journal_card(int index);
    // The indices in `keys` of the first and second chosen card when exactly two ids are
    // chosen and both are cards; none otherwise.
    std::optional<std::pair<int, int>> journal_link() const;
    // Where the dot on the link is, 0-1 from the first chosen card.
    float link_fraction() const;
    // Centre x of the record on the archive page.
    float archive_record_x() const;
    // The note's label on the archive page, empty when no name is set.
    std::string archive_label() const;
    // The angle the music box's large gear has turned, radians.
    float gear_angle() const;
    // The sideways sway of the light beams and of a record's highlight.
    float beam_sway() const;
    float highlight_sway() const;

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void paint_record(Canvas& canvas, Vec2 centre, float radius, Color label) const;
    void paint_photo_card(Canvas& canvas, Rect2 card, float angle) const;
    void paint_musicbox(Canvas& canvas) const;
    void paint_needles(Canvas& canvas) const;
    void paint_archive_record(Canvas& canvas) const;
    void paint_journal(Canvas& canvas) const;
    void paint_parcel(Canvas& canvas) const;
};

} // namespace qm
