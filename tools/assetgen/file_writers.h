// Writers for the generated files: PNG pictures and 16-bit PCM WAV sounds.
// Both create the parent folders and return false (after one error line) when the file cannot be written.
#pragma once

#include "pixel_canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

bool write_png(const std::string& path, const PixelCanvas& canvas);
// Interleaved samples, `channels` per frame.
bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples, int sample_rate, int channels);
// Floats in [-1, 1] to 16-bit samples, clipping at full scale.
std::vector<std::int16_t> to_pcm16(const std::vector<float>& samples);

} // namespace assetgen
