// StoryQa: the story walk ("--story-qa"). It sets up a late campaign through the model's own
// rules (six mechanisms, three records, the photo linked to the music box, the core
// installed, muted) and checks the memory, the keepsake note, the filing, the ending and the
// third sleeve through the real interface at the window size "--story-size=" asks for.
#pragma once

#include "engine/core/object.h"
#include "engine/core/task.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

class CampaignQa;
class Main;
class WalkDriver;

class StoryQa : public Object {
public:
    static constexpr int DEFAULT_WIDTH = 1440;
    static constexpr int DEFAULT_HEIGHT = 1080;
    static constexpr const char* SIZE_OPTION = "--story-size=";
    static constexpr double SPLASH_WAIT_S = 4.5;
    static constexpr double FILING_SETTLE_S = 1.2;
    static constexpr double DEADLINE_S = 300.0;
    static constexpr const char* WALK_NAME = "--story-qa";

    StoryQa(Main& host, WalkDriver& driver);
    ~StoryQa() override;

    Main* h;
    WalkDriver& driver;
    int checks = 0;

    // The window size "--story-size=W x H" in `args` asks for; 1440×1080 without it, and
    // also for a malformed one, which leaves one line on the error stream.
    static std::pair<int, int> window_size(const std::vector<std::string>& args);
    // Counts the check and hands it to the driver (the first failure ends the run).
    bool check(bool ok, const std::string& message);
    // The late campaign the walk starts from, through the model's rules; false (with the
    // rule that refused on the error stream) when one refuses.
    bool build_fixture();

    Task run();

private:
    TaskHandle click(std::string text);
    TaskHandle shot(std::string name);
    void step(const std::string& name);
    bool record_silent() const;

    std::unique_ptr<CampaignQa> camera_;
};

} // namespace qm
