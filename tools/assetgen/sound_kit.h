// Synthesis pieces for the game's sounds: plucked and struck tones, knocks, bells, rain, vinyl.
// Mono at 44.1 kHz; every "random" value comes from the fixed hash, so each file is the same on every run.
#pragma once

#include <vector>

namespace assetgen::sound {

constexpr int RATE = 44100;

using Track = std::vector<float>;

Track silence(float seconds);
// Mixes `src` into `dst` from `at` seconds on, growing dst when needed.
void mix(Track& dst, const Track& src, float at, float gain = 1.0f);
// Dulls a track as if heard through a wall: a one-pole low-pass at `cutoff` Hz, in place.
void muffle(Track& t, float cutoff);
// Scales so the loudest sample reaches `peak`.
void normalize(Track& t, float peak);
// Short fades at both ends so a file neither clicks in nor out.
void fade_ends(Track& t, float in_s, float out_s);
// Crossfades the end into the start so the file repeats without a seam.
void make_loop(Track& t, float overlap_s);
// Mixes `src` into `dst` from `at` seconds, wrapping what runs past the end round to the start:
// an event near the end of a loop carries on into its beginning.
void mix_around(Track& dst, const Track& src, float at, float gain = 1.0f);

// A string plucked (Karplus-Strong with a fixed excitation).
Track pluck(float freq, float seconds, float brightness, unsigned seed);
// A struck wooden bar: fundamental, its fourth partial and a soft click.
Track marimba(float freq, float seconds);
// A soft piano-like tone.
Track piano(float freq, float seconds);
// A knock on wood; `body` is the resonance in Hz, `hollow` adds a ringing cavity.
Track knock(float body, float hollow, unsigned seed);
// A small bell: inharmonic partials with their own decays; `choke` cuts it short (0 rings freely).
Track bell(float freq, float seconds, float choke);
// Footsteps on grass (a swish), wood (a short knock) or a hollow threshold.
Track step_grass(unsigned seed);
Track step_wood(unsigned seed);
Track step_threshold(unsigned seed);
// Beds: rain on a window, vinyl hiss and crackle, wind.
Track rain(float seconds, float level, unsigned seed);
Track vinyl(float seconds, float level, unsigned seed);
Track wind(float seconds, float level, unsigned seed);
// A hummed vowel on a pitch glide from f0 to f1.
Track hum(float f0, float f1, float seconds, unsigned seed);
// A bowed pad chord of the given frequencies.
Track pad(const std::vector<float>& freqs, float seconds);
// One heartbeat, "lub-dub".
Track heartbeat();
// A cup or glass touched; `freq` its ring.
Track clink(float freq, unsigned seed);
// Water: a drop falling into a basin.
Track drip(float freq, unsigned seed);

// ---- the climax's recordings: things heard in the shop and at its door ----
// A cup set down on a wooden table: the table's knock, the rim's short ceramic ring and
// a second touch as it settles.
Track cup_on_wood(unsigned seed);
// A car horn from the street: two detuned reeds through the horn's bell, `seconds` long.
Track car_horn(float seconds, unsigned seed);
// Wind whistling through the gap of a door: a narrow, wandering whistle over a gusting bed.
Track door_draft(float seconds, unsigned seed);
// A bell struck and stopped by a hand after `ring_s` seconds, with the muffled touch.
Track bell_cut(float freq, float ring_s);
// A quick step on wet ground: heel, sole and the splash.
Track step_wet(unsigned seed);
// A wooden chair pulled out over boards: the legs judder, then it settles.
Track chair_scrape(float seconds, unsigned seed);
// A wooden drawer pulled out over its runners for `seconds`: a dry rub and the stop.
Track drawer_slide(float seconds, unsigned seed);
// Two porcelain cups touching lightly, the second answering the first.
Track cups_touch(unsigned seed);
// Pieces for the lab's sampler sources, which repeat over their whole file.
// A still room's air, exactly `seconds` long and seamless from its end into its start;
// `draught` adds the low rush of air through an open doorway.
Track room_tone(float seconds, float level, float draught, unsigned seed);
// A door's hinge creaking as it swings: stick-slip pulses whose rate glides from `from_hz` to
// `to_hz` over `seconds`, ringing the hinge and the door's wood.
Track creak(float seconds, float from_hz, float to_hz, unsigned seed);
// A metal latch, catch or bolt clicking home: `weight` 0 a light tick .. 1 a heavy bolt;
// `pitch` scales its metal's ring.
Track latch(float weight, float pitch, unsigned seed);
// A small electric motor running steadily, exactly `seconds` long and seamless: its rotor hum,
// the whine of its windings, the buzz of its brushes and the ripple of its gears. `seconds`
// should be a whole number of quarter seconds so every part fits the loop in whole cycles.
Track motor(float seconds, unsigned seed);

// Note frequencies: semitones above middle C.
float note(int semitones_from_c4);

} // namespace assetgen::sound
