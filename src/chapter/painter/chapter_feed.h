// What the chapter painter reads from the chapter controller: the host, the running timed
// motion and the view switches its primitives follow. The controller fills it with
// pointers to its own members and its life token: once the controller is gone (a new game
// replaced it before the overlay was cleared) the feed reads as absent and nothing is read
// through the pointers.
#pragma once

#include "engine/core/life_token.h"

#include <memory>
#include <string>
#include <string_view>

namespace qm {

class GameHost;

struct ChapterFeed {
    const GameHost* host = nullptr;        // the host, whose content_bounds and preferences it reads
    const std::string* motion = nullptr;   // the timed motion's kind, "" at rest
    const double* phase = nullptr;         // 0 to 1 while it runs, 1 at rest
    const bool* listening = nullptr;       // a recording is playing
    const bool* photo_back = nullptr;      // the photo view shows the photo's back
    std::shared_ptr<const LifeToken> life; // the controller's; none for a feed without an owner

    bool is_gone() const { return life && !life->alive; }
    std::string_view current_motion() const
    {
        return motion && !is_gone() ? std::string_view(*motion) : std::string_view();
    }
    double current_phase() const { return phase && !is_gone() ? *phase : 1.0; }
    bool is_listening() const { return listening && !is_gone() && *listening; }
    bool shows_photo_back() const { return photo_back && !is_gone() && *photo_back; }
};

} // namespace qm
