// What the chapter painter reads from the chapter controller: the host, the running timed
// motion and the view switches its primitives follow. The controller fills it with
// pointers to its own members, which outlive every painter it makes.
#pragma once

#include <string>
#include <string_view>

namespace qm {

class Main;

struct ChapterFeed {
    const Main* host = nullptr; // the host, whose content_bounds and preferences it reads
    const std::string* motion = nullptr; // the timed motion's kind, "" at rest
    const double* phase = nullptr;       // 0 to 1 while it runs, 1 at rest
    const bool* listening = nullptr;     // a recording is playing
    const bool* photo_back = nullptr;    // the photo view shows the photo's back

    std::string_view current_motion() const { return motion ? std::string_view(*motion) : std::string_view(); }
    double current_phase() const { return phase ? *phase : 1.0; }
    bool is_listening() const { return listening && *listening; }
    bool shows_photo_back() const { return photo_back && *photo_back; }
};

} // namespace qm
