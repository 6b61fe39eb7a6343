// The game's sounds: the chapter's recordings and effects, the late chapters' stems and previews,
// the campaign's records and the mechanism lab's sounds, all written under DIR/assets/audio/.
#pragma once

#include <array>
#include <string>

namespace assetgen {

// Knock times of the second record's two sides, in seconds: the light side's spacing follows the
// turntable's speed step (0..20) and its start the offset (0..3); at step 13 and offset 2 they coincide.
float dark_knock_time(int knock);
float light_knock_time(int knock, int speed_step, int offset);

// The campaign records' bench strip: eight beats of 0.75 s; the first record pauses on beats 4
// and 5 (3.0 to 4.5 s). The second record's knocks, two short and one long, start at these
// times for a comparison `offset` (−2..2; the second record alone knocks as offset 0 does).
constexpr float BENCH_BEAT_S = 0.75f;
std::array<float, 3> bench_knock_times(int offset);

bool write_sounds(const std::string& out_dir);

} // namespace assetgen
