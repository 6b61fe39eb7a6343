// Splash: the first screen of every run. Two logos over black for four seconds (the maker's
// mark, then the game's), each fading in and out, and then `finished`, sent once.
#pragma once

#include "engine/core/signal.h"
#include "engine/scene/control.h"

#include <functional>
#include <memory>
#include <string>

namespace qm {

class Texture;

class Splash : public Control {
public:
    static constexpr double DURATION_S = 4.0;    // `finished` is sent at this elapsed time
    static constexpr double LOGO_S = 2.0;        // each logo's share of the splash
    static constexpr double FADE_S = 0.4;        // fade in and fade out of each logo
    static constexpr float LOGO_FRACTION = 0.7f; // a logo fits 70 % of the width and height
    // The first step after the first drawn frame counts at most this long, so a slow
    // start-up does not eat the first fade.
    static constexpr double FIRST_STEP_MAX_S = 1.0 / 30.0;
    static constexpr const char* STUDIO_LOGO = "assets/branding/velunder.png";
    static constexpr const char* GAME_LOGO = "assets/branding/quillmarrow.png";

    // Reads a logo by its data path (an empty texture when it is missing).
    using LogoLoader = std::function<std::shared_ptr<Texture>(const std::string& path)>;
    // The game logo is decoded once this much of the splash has passed, while the maker's
    // logo stands still at full opacity; the maker's logo in the step after the first
    // frame, which shows none. So neither decode delays the first frame.
    static constexpr double GAME_LOGO_LOAD_S = 1.0;

    // Loads the two logos from the game data when they are first needed; a missing one is
    // skipped when drawn.
    Splash();
    explicit Splash(LogoLoader loader);
    // With given logos (either may be null or empty).
    Splash(std::shared_ptr<Texture> studio, std::shared_ptr<Texture> game);
    ~Splash() override;

    // Seconds since the first drawn frame.
    double elapsed = 0.0;
    // `finished` has been sent.
    bool completed = false;
    Signal<> finished;

    // Which logo shows at `elapsed_s` (0 the maker's, 1 the game's) and its opacity.
    static int logo_index(double elapsed_s);
    static float logo_opacity(double elapsed_s);
    // The logo's rectangle when fitted into 70 % of `area` and centred in it.
    static Rect2 logo_rect(Vec2 logo_size, Rect2 area);

    // The logo pictures loaded so far (0 the maker's, 1 the game's; null before).
    const std::shared_ptr<Texture>& logo(int index) const { return logos_[index == 0 ? 0 : 1]; }

    void process(double dt) override;
    void draw(Canvas& canvas) override;

private:
    void load_logos();

    LogoLoader loader_;
    bool loaded_[2] = {false, false};
    std::shared_ptr<Texture> logos_[2];
    bool drawn_ = false;     // a frame has been drawn
    bool first_step_ = true; // the next step is the first after it
};

} // namespace qm
