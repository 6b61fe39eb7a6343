// A real host with the rain chapter on the GL renderer, brought to the record views and the
// memory by the model's own flags, for the painter's probes and captures.
#pragma once

#include "chapter/painter/rain_art.h"
#include "chapter/rain_chapter.h"
#include "chapter/rain_geometry.h"
#include "support/host_fixture.h"
#include "support/lesson_progress.h"

#include <string>
#include <vector>

namespace qm::testing_support {

// Every flag the chapter sets on its way to the second record, to the joined sides, to the
// tag and to the filing.
inline const std::vector<const char*> TO_SECOND = {"intro_seen", "lifted", "parcel", "letter", "ledger",
                                                   "melody",     "box",    "score",  "shelf",  "second"};
inline const std::vector<const char*> TO_JOINED = {"loosened", "repaired", "low", "high", "joined", "route_heard"};
inline const std::vector<const char*> TO_TAG = {"door", "memory_exchange", "returned", "tag", "next_hint"};

class RecordScene : public HostFixture {
protected:
    void open_chapter(int width = 1280, int height = 720)
    {
        open({"--ui-qa"}, false, width, height);
        ASSERT_TRUE(host->has_display());
        host->rain = std::make_unique<RainChapter>(*host);
        ASSERT_TRUE(host->rain->start(true));
        step(3);                                  // the opening hands over to the room
        host->preferences->reduced_motion = true; // rain and turning stand still
    }
    RainChapter& rain() { return *host->rain; }
    RainState& model() { return rain().model; }

    void flags(std::initializer_list<const std::vector<const char*>*> lists)
    {
        model().flags.clear();
        for (const auto* list : lists)
            for (const char* f : *list)
                model().flags[f] = true;
        model().parcel_step = 3;
    }
    void show(const std::string& view)
    {
        // Some lessons count their steps by the puzzle's state: marked done for this one.
        finish_lessons(rain());
        rain().show(view);
        step(2);
    }
    // A motion held at `phase` for a frame, as the painter sees it while it runs.
    void hold_motion(const std::string& kind, double phase)
    {
        rain().motion = kind;
        rain().phase = phase;
        step(1);
    }
    void rest()
    {
        rain().motion.clear();
        rain().phase = 1.0;
    }
    // The assembled record with every phase equal (each piece in its own slot, unturned).
    void fitted_record()
    {
        for (int i = 0; i < 6; ++i) {
            model().pieces[static_cast<std::size_t>(i)] = i;
            model().rotations[static_cast<std::size_t>(i)] = 0;
        }
    }
    Rgb pixel(const Image& shot, Vec2 design) const
    {
        Vec2 p = host->overlay->to_viewport(design);
        return rgb(shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
    }
    // How many of a grid of points in `r` (design units) differ between two frames.
    int changed(const Image& a, const Image& b, Rect2 r, int tolerance = 12, float every = 4) const
    {
        int n = 0;
        for (float y = r.top() + 1; y < r.bottom(); y += every)
            for (float x = r.left() + 1; x < r.right(); x += every)
                n += !near(pixel(a, Vec2(x, y)), pixel(b, Vec2(x, y)), tolerance);
        return n;
    }
    std::string size_tag() const
    {
        Vec2 s = host->viewport_size();
        return std::to_string(static_cast<int>(s.x)) + "x" + std::to_string(static_cast<int>(s.y));
    }
};

} // namespace qm::testing_support
