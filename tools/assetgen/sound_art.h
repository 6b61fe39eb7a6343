// The game's sounds: the chapter's recordings and effects, the late chapters' stems and previews,
// the campaign's records and the mechanism lab's sounds, all written under DIR/assets/audio/.
#pragma once

#include <string>

namespace assetgen {

// Knock times of the second record's two sides, in seconds: the light side's spacing follows the
// turntable's speed step (0..20) and its start the offset (0..3); at step 13 and offset 2 they coincide.
float dark_knock_time(int knock);
float light_knock_time(int knock, int speed_step, int offset);

bool write_sounds(const std::string& out_dir);

} // namespace assetgen
