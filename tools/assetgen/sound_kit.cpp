// Synthesis pieces: each builds a short mono track from fixed arithmetic and the integer hash.
#include "sound_kit.h"

#include "pixel_canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen::sound {

namespace {

// Builds mono sounds as arrays of float samples at RATE, then shapes and layers them. Most
// generators fill a silent track with sines, hash noise or pulses, run it through the one-pole or
// resonant filters, add layers with mix, and finish with normalize and fade_ends. Filters work in
// place, so a generator that needs several versions of one source copies it before filtering.
// Layers are summed without clipping, which is why scaling to a peak comes near the end. Pieces
// meant to repeat avoid end fades and close their seam through make_loop, looped_noise or
// mix_around.
constexpr float PI = 3.14159265358979f;

// Maps a hash of 0..1 to -1..1. The value depends on the index and seed alone, so two layers given
// the same seed carry identical noise; generators pass seed + 1, seed + 7 and so on to keep their
// layers different.
float noise(unsigned i, unsigned seed) { return hashf(i, seed, 0x51) * 2.0f - 1.0f; }

// Truncates to whole samples but never returns less than one, so a zero or negative length still
// gives a one-sample track and later divisions by a frame count stay defined.
int frames(float seconds) { return std::max(1, static_cast<int>(seconds * RATE)); }

// One-pole low-pass in place.
void lowpass(Track& t, float cutoff)
{
    // The share of the remaining distance the output covers per sample: near 0 for a low cutoff,
    // near 1 for a high one. The state starts at zero, so noise needs a moment to settle, which
    // matters for loops.
    float a = 1.0f - std::exp(-2.0f * PI * cutoff / RATE), y = 0.0f;
    for (float& s : t) {
        y += a * (s - y);
        s = y;
    }
}

// Subtracts a low-passed copy, leaving what the low-pass removed. The copy is needed because
// lowpass overwrites its input.
void highpass(Track& t, float cutoff)
{
    Track low = t;
    lowpass(low, cutoff);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] -= low[i];
}

// A two-pole resonator (band-pass) in place.
void resonate(Track& t, float freq, float q)
{
    // r sets how long the filter rings: its response decays at about pi * freq / q per second, so
    // 180 Hz with q 6 dies at roughly 94 per second, and a larger q rings longer. q must be above
    // zero to keep r below 1.
    float w = 2.0f * PI * freq / RATE, r = std::exp(-w / (2.0f * q));
    float a1 = 2.0f * r * std::cos(w), a2 = -r * r, y1 = 0, y2 = 0;
    for (float& s : t) {
        // The (1 - r) factor shrinks the input as the resonance narrows, so callers multiply the
        // result by gains such as 5 or 9 before mixing it back.
        float y = (1.0f - r) * s + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        s = y;
    }
}

// A two-pole resonator whose frequency follows `freq(t)`, in place.
template <class F>
void resonate_moving(Track& t, F freq, float q)
{
    // The filter memory carries on while the coefficients are recomputed for each sample, so the
    // pitch can glide without restarting the ring. freq receives seconds, not a sample index.
    float y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        float w = 2.0f * PI * freq(static_cast<float>(i) / RATE) / RATE, r = std::exp(-w / (2.0f * q));
        float y = (1.0f - r) * t[i] + 2.0f * r * std::cos(w) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        t[i] = y;
    }
}

// Decaying sine partials: ratio to `freq`, gain and decay rate per second.
struct Partial {
    float ratio, gain, decay;
};

// Partial p starts p radians into its cycle, which keeps the peaks from lining up at the first
// sample. Such a start is not at zero, so the ramp below is needed to avoid a click.
Track partials(float freq, float seconds, const Partial* list, int count)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE, v = 0.0f;
        for (int p = 0; p < count; ++p)
            v += list[p].gain * std::sin(2 * PI * freq * list[p].ratio * t + p) * std::exp(-t * list[p].decay);
        // Rises from 0 to full in a third of a millisecond.
        out[i] = v * std::min(1.0f, t * 3000.0f);
    }
    return out;
}

// A short burst of noise shaped by a fast attack and an exponential decay.
Track burst(float seconds, float decay, unsigned seed)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        out[i] = noise(static_cast<unsigned>(i), seed) * std::exp(-t * decay) * std::min(1.0f, t * 2000.0f);
    }
    return out;
}

} // namespace

// Twelve semitones double the frequency: note(12) is about 523 Hz and note(-12) about 131 Hz.
// Dividing by 12.0f keeps the fraction that integer division would lose.
float note(int semitones_from_c4) { return 261.6256f * std::pow(2.0f, semitones_from_c4 / 12.0f); }

Track silence(float seconds) { return Track(static_cast<std::size_t>(frames(seconds)), 0.0f); }

// Adds src into dst from `at` seconds on; a negative time counts as 0. src must be a different
// track from dst, since dst is resized and written while src is read, so echoes are made from a
// copy.
void mix(Track& dst, const Track& src, float at, float gain)
{
    std::size_t start = static_cast<std::size_t>(std::max(0.0f, at) * RATE);
    // A layer that runs past the end lengthens dst. Callers that need a fixed length resize
    // afterwards.
    if (dst.size() < start + src.size())
        dst.resize(start + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[start + i] += src[i] * gain;
}

// Scales up as well as down so that the largest absolute sample equals `peak`. The `level`
// parameters of rain, vinyl and wind are therefore peak heights of the finished track, not gains
// on its input.
void normalize(Track& t, float peak)
{
    float m = 0.0f;
    for (float s : t)
        m = std::max(m, std::abs(s));
    // A silent track has no peak to divide by and is left as it is.
    if (m > 0.0f)
        for (float& s : t)
            s *= peak / m;
}

void muffle(Track& t, float cutoff) { lowpass(t, cutoff); }

void fade_ends(Track& t, float in_s, float out_s)
{
    // Both ramps are cut to the track's length, so an empty track is untouched. On a track shorter
    // than the two together they overlap and multiply.
    int fi = std::min(frames(in_s), static_cast<int>(t.size())),
        fo = std::min(frames(out_s), static_cast<int>(t.size()));
    for (int i = 0; i < fi; ++i)
        t[i] *= static_cast<float>(i) / fi;
    // Counts back from the end, so the last sample becomes exactly zero.
    for (int i = 0; i < fo; ++i)
        t[t.size() - 1 - i] *= static_cast<float>(i) / fo;
}

// Folds the tail into the start and shortens the track by the overlap: 8.5 s with an overlap of
// 0.5 s becomes 8 s.
void make_loop(Track& t, float overlap_s)
{
    std::size_t n = static_cast<std::size_t>(frames(overlap_s));
    // Head and tail would meet or overlap here, so the track keeps its full length and gets no
    // crossfade.
    if (t.size() <= 2 * n)
        return;
    std::size_t keep = t.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        float k = static_cast<float>(i) / n;
        // At i = 0 the result is t[keep], the sample that originally followed the new last one, so
        // the jump from end to start continues the sound. The weights sum to 1 and hand over to
        // the original head by the end of the overlap.
        t[i] = t[i] * k + t[keep + i] * (1.0f - k);
    }
    t.resize(keep);
}

// A plucked string by the Karplus-Strong method: a ring of noise one period long is read round and
// round, and each pass averages neighbours, so the high overtones fade first and a pitched tone
// remains.
Track pluck(float freq, float seconds, float brightness, unsigned seed)
{
    Track out = silence(seconds);
    // The period is a whole number of samples, so the pitch only approximates freq, more coarsely
    // for high notes. At least two samples are needed for the averaging to have a neighbour.
    int period = std::max(2, static_cast<int>(RATE / freq));
    std::vector<float> ring(static_cast<std::size_t>(period));
    for (int i = 0; i < period; ++i)
        ring[i] = noise(i, seed);
    // Brightness 0 gives 0.4925 and 1 gives 0.4995. The factor multiplies a sum of two samples, so
    // it must stay below 0.5 for the string to die away.
    float damp = 0.5f * (0.985f + 0.014f * brightness);
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::size_t k = i % period, k1 = (i + 1) % period;
        out[i] = ring[k];
        ring[k] = damp * (ring[k] + ring[k1]);
    }
    fade_ends(out, 0.001f, 0.05f);
    return out;
}

Track marimba(float freq, float seconds)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        // The upper two modes decay about four and nine times as fast as the fundamental, so the
        // note begins hard and ends as a nearly pure sine.
        float v = std::sin(2 * PI * freq * t) * std::exp(-t * 4.5f) +
                  0.35f * std::sin(2 * PI * freq * 3.93f * t) * std::exp(-t * 18.0f) +
                  0.12f * std::sin(2 * PI * freq * 9.2f * t) * std::exp(-t * 40.0f);
        out[i] = v * std::min(1.0f, t * 800.0f);
    }
    // Ten milliseconds of dulled noise stand for the mallet's contact. It is added before
    // normalize so its share of the strike stays fixed.
    Track click = silence(0.01f);
    for (std::size_t i = 0; i < click.size(); ++i)
        click[i] = noise(static_cast<unsigned>(i), 3) * (1.0f - static_cast<float>(i) / click.size());
    lowpass(click, 3000);
    mix(out, click, 0, 0.4f);
    normalize(out, 0.85f);
    fade_ends(out, 0.0005f, 0.05f);
    return out;
}

// Unlike marimba and bell, this is not normalized: its level comes from the harmonic sum, and
// callers set the balance with their mix gain.
Track piano(float freq, float seconds)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE, v = 0.0f;
        // Higher harmonics start weaker and fade sooner: the first has weight 1 and decay 2.1 per
        // second, the sixth weight about 1/22 and decay 6.6.
        for (int h = 1; h <= 6; ++h)
            v += std::sin(2 * PI * freq * h * 1.0007f * t) * std::exp(-t * (1.2f + 0.9f * h)) / (h * h * 0.6f + 0.4f);
        out[i] = v * std::min(1.0f, t * 400.0f);
    }
    fade_ends(out, 0.0005f, 0.2f);
    return out;
}

Track knock(float body, float hollow, unsigned seed)
{
    // A fully hollow knock gets 0.85 s instead of 0.35 s, leaving room for the cavity's longer
    // ring.
    Track out = silence(0.35f + hollow * 0.5f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        out[i] = noise(static_cast<unsigned>(i), seed) * std::exp(-t * 90.0f);
    }
    // Copied before the low-pass so the resonator is excited by the full noise burst.
    Track res = out;
    resonate(res, body, 6.0f);
    lowpass(out, 1800);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        // Sums the dulled contact, the ringing body and a short sine an octave below the body for
        // weight.
        out[i] = out[i] * 0.6f + res[i] * 5.0f + std::sin(2 * PI * body * 0.5f * t) * std::exp(-t * 40.0f) * 0.5f;
    }
    if (hollow > 0.0f) { // the cavity under the boards answers
        Track cav = out;
        resonate(cav, body * 0.62f, 18.0f);
        mix(out, cav, 0.0f, 6.0f * hollow);
        // Taken after the cavity has been added, so the echo repeats the cavity's ring too. Mixing
        // it at 0.11 s lengthens the track by that much.
        Track echo = out;
        mix(out, echo, 0.11f, 0.3f * hollow);
    }
    normalize(out, 0.9f);
    fade_ends(out, 0.0005f, 0.08f);
    return out;
}

// choke shortens the ring without changing pitch: decay rates are multiplied by 1 + 8 * choke, so
// 0 rings freely and 0.5 dies five times as fast.
Track bell(float freq, float seconds, float choke)
{
    const float ratios[] = {1.0f, 2.0f, 2.76f, 4.07f, 5.4f};
    const float decays[] = {1.1f, 1.8f, 2.6f, 4.0f, 6.0f};
    const float gains[] = {1.0f, 0.5f, 0.45f, 0.25f, 0.18f};
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE, v = 0.0f;
        for (int p = 0; p < 5; ++p)
            v += gains[p] * std::sin(2 * PI * freq * ratios[p] * t + p) *
                 std::exp(-t * decays[p] * (1.0f + choke * 8.0f));
        out[i] = v * std::min(1.0f, t * 2000.0f);
    }
    normalize(out, 0.8f);
    fade_ends(out, 0.0005f, 0.1f);
    return out;
}

Track step_grass(unsigned seed)
{
    Track out = silence(0.45f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        // One half-sine swell over 0.32 s, fluttered about 14 times a second so the blades seem to
        // brush past unevenly.
        float env = std::sin(PI * std::min(1.0f, t / 0.32f)) * (1.0f + 0.5f * std::sin(t * 90.0f));
        out[i] = noise(static_cast<unsigned>(i), seed) * env * (t < 0.32f ? 1.0f : 0.0f);
    }
    // The two filters leave roughly the 1.5 to 6 kHz band, a rustle without thump or sharp hiss.
    highpass(out, 1500);
    lowpass(out, 6000);
    normalize(out, 0.6f);
    fade_ends(out, 0.005f, 0.05f);
    return out;
}

Track step_wood(unsigned seed)
{
    Track out = knock(180.0f, 0.0f, seed);
    Track heel = knock(260.0f, 0.0f, seed + 1);
    // The second, higher knock lands 60 ms later at half strength, which makes one step out of two
    // contacts.
    mix(out, heel, 0.06f, 0.5f);
    normalize(out, 0.8f);
    return out;
}

Track step_threshold(unsigned seed)
{
    Track out = knock(140.0f, 1.0f, seed);
    Track echo = out; // a little echo under the sill
    // With the hollow knock's own echo this brings the track to about 1.14 s: 0.85 + 0.11 + 0.18.
    mix(out, echo, 0.18f, 0.25f);
    normalize(out, 0.8f);
    return out;
}

Track rain(float seconds, float level, unsigned seed)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = noise(static_cast<unsigned>(i), seed);
    lowpass(out, 2200);
    highpass(out, 300);
    // drops on the glass
    int drops = static_cast<int>(seconds * 30);
    // About 30 drops a second. The last hash argument separates a drop's time (7), pitch (8) and
    // loudness (9), so these vary independently for the same d and seed.
    for (int d = 0; d < drops; ++d) {
        float at = hashf(d, seed, 7) * seconds;
        Track tick = silence(0.02f);
        float f = 2000.0f + 3000.0f * hashf(d, seed, 8);
        for (std::size_t i = 0; i < tick.size(); ++i) {
            float t = static_cast<float>(i) / RATE;
            tick[i] = std::sin(2 * PI * f * t) * std::exp(-t * 300.0f);
        }
        mix(out, tick, at, 0.4f * hashf(d, seed, 9));
    }
    // A drop near the end makes mix lengthen the track. The excess is cut before normalize, so a
    // part that is dropped cannot set the level.
    out.resize(static_cast<std::size_t>(frames(seconds)));
    normalize(out, level);
    return out;
}

Track vinyl(float seconds, float level, unsigned seed)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = noise(static_cast<unsigned>(i), seed) * 0.08f;
    // The hiss is dulled before the pops are added, so the pops keep their sharp edge.
    lowpass(out, 5000);
    int pops = static_cast<int>(seconds * 14);
    for (int p = 0; p < pops; ++p) {
        // A pop writes 30 samples, so its start is kept 40 short of the end to stay inside the
        // track.
        std::size_t at = static_cast<std::size_t>(hashf(p, seed, 3) * (out.size() - 40));
        // One hash picks a loud pop of 1.0 below 0.15 and a small one of 0.35 otherwise; a second
        // picks its sign. Normalize mostly follows these pops, leaving the hiss well beneath them.
        float a = (hashf(p, seed, 4) < 0.15f ? 1.0f : 0.35f) * (hashf(p, seed, 5) < 0.5f ? 1.0f : -1.0f);
        for (int k = 0; k < 30; ++k)
            out[at + k] += a * std::exp(-k / 4.0f);
    }
    normalize(out, level);
    return out;
}

Track wind(float seconds, float level, unsigned seed)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = noise(static_cast<unsigned>(i), seed);
    lowpass(out, 500);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        // The gain moves between 0.2 and 1.0 in gusts of about six seconds, and the slower inner
        // sine makes their spacing uneven.
        out[i] *= 0.6f + 0.4f * std::sin(2 * PI * 0.17f * t + std::sin(2 * PI * 0.05f * t) * 2.0f);
    }
    normalize(out, level);
    return out;
}

Track hum(float f0, float f1, float seconds, unsigned seed)
{
    Track out = silence(seconds);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE, k = t / seconds;
        // A cosine glide from f0 to f1: the pitch leaves and arrives gently instead of turning a
        // corner.
        float f = f0 + (f1 - f0) * (0.5f - 0.5f * std::cos(PI * k));
        f *= 1.0f + 0.006f * std::sin(2 * PI * 5.1f * t); // a little vibrato
        // Phase is summed in cycles because the pitch changes; computing it as f * t would make
        // the wave jump as f moves.
        phase += f / RATE;
        float saw = 2.0f * (phase - std::floor(phase)) - 1.0f;
        out[i] = saw + 0.02f * noise(static_cast<unsigned>(i), seed);
    }
    // The resonances stay fixed while the pitch glides, so the vowel keeps its colour. The
    // sawtooth supplies the many harmonics they pick from.
    Track a = out, b = out; // two formants of a closed "mm" / open "ah"
    resonate(a, 600.0f, 8.0f);
    resonate(b, 1100.0f, 10.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        out[i] = (a[i] * 1.0f + b[i] * 0.5f) * std::sin(PI * std::min(1.0f, t / seconds));
    }
    lowpass(out, 3000);
    normalize(out, 0.7f);
    return out;
}

Track pad(const std::vector<float>& freqs, float seconds)
{
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE, v = 0.0f;
        for (std::size_t n = 0; n < freqs.size(); ++n)
            for (int h = 1; h <= 5; ++h)
                v += std::sin(2 * PI * freqs[n] * h * (1.0f + 0.0015f * n) * t + n) / h;
        out[i] = v * (0.75f + 0.25f * std::sin(2 * PI * 0.3f * t));
    }
    lowpass(out, 1800);
    normalize(out, 0.6f);
    return out;
}

Track heartbeat()
{
    Track out = silence(1.0f);
    auto thump = [&](float at, float freq, float gain) {
        Track t = silence(0.18f);
        for (std::size_t i = 0; i < t.size(); ++i) {
            float s = static_cast<float>(i) / RATE;
            // The pitch falls as freq * (1 - 3s): a 55 Hz thump ends its 0.18 s near 25 Hz.
            t[i] = std::sin(2 * PI * freq * s * (1.0f - s * 1.5f)) * std::exp(-s * 28.0f) * std::min(1.0f, s * 300.0f);
        }
        mix(out, t, at, gain);
    };
    thump(0.0f, 55.0f, 1.0f);
    thump(0.24f, 70.0f, 0.7f);
    // Exactly one second, so beats laid at whole seconds follow one another without a gap.
    out.resize(static_cast<std::size_t>(RATE));
    normalize(out, 0.9f);
    return out;
}

Track clink(float freq, unsigned seed)
{
    Track out = bell(freq, 0.8f, 0.6f);
    Track tick = silence(0.005f);
    for (std::size_t i = 0; i < tick.size(); ++i)
        tick[i] = noise(static_cast<unsigned>(i), seed);
    // The bell is heavily choked, at 5.8 times its free decay; this 5 ms of noise adds the hard
    // contact.
    mix(out, tick, 0, 0.5f);
    normalize(out, 0.7f);
    return out;
}

Track drip(float freq, unsigned seed)
{
    Track out = silence(0.5f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        // Summing phase lets the pitch climb smoothly, from 600 Hz towards 1350 Hz over the half
        // second for a 600 Hz drip.
        phase += freq * (1.0f + 2.5f * t) / RATE; // the bubble's pitch rises
        out[i] = std::sin(2 * PI * phase) * std::exp(-t * 14.0f) * std::min(1.0f, t * 3000.0f);
    }
    Track splash = silence(0.03f);
    for (std::size_t i = 0; i < splash.size(); ++i)
        splash[i] = noise(static_cast<unsigned>(i), seed) * (1.0f - static_cast<float>(i) / splash.size());
    highpass(splash, 2500);
    mix(out, splash, 0, 0.3f);
    normalize(out, 0.7f);
    return out;
}

// ---- the climax's recordings ----

Track cup_on_wood(unsigned seed)
{
    // The table answers low and short; the porcelain rings high and dies fast.
    Track out = knock(190.0f, 0.0f, seed);
    for (float& v : out)
        v *= 0.55f;
    // Ratios that are not whole numbers and quick decays make the ring sound like a small hard
    // object instead of a string.
    const Partial porcelain[] = {{1.0f, 1.0f, 16.0f}, {1.58f, 0.6f, 22.0f}, {2.37f, 0.35f, 30.0f}};
    Track ring = partials(1760.0f, 0.5f, porcelain, 3);
    mix(out, ring, 0.002f, 0.28f);
    Track settle = knock(240.0f, 0.0f, seed + 1);
    mix(out, settle, 0.045f, 0.18f);
    // The cup rocks once: the second ring follows the settling knock by 2 ms, just as the first
    // follows the main knock.
    mix(out, partials(1760.0f, 0.3f, porcelain, 3), 0.047f, 0.1f);
    normalize(out, 0.85f);
    fade_ends(out, 0.0005f, 0.05f);
    return out;
}

Track car_horn(float seconds, unsigned seed)
{
    // Two reeds a little under a major third apart, buzzing (clipped), through the horn.
    Track out = silence(seconds);
    float pa = 0, pb = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        pa += 415.0f / RATE;
        pb += 518.0f / RATE;
        float a = std::sin(2 * PI * pa) + 0.5f * std::sin(4 * PI * pa) + 0.3f * std::sin(6 * PI * pa);
        float b = std::sin(2 * PI * pb) + 0.5f * std::sin(4 * PI * pb) + 0.3f * std::sin(6 * PI * pb);
        // Clipping the sum of both reeds, not each alone, also creates tones between them, which
        // gives the harsh beat of a horn.
        float v = std::tanh(2.6f * (a + b)) + 0.03f * noise(static_cast<unsigned>(i), seed);
        // Opens in 20 ms and closes over the last 50 ms, so no fade_ends is needed: a 0.22 s horn
        // starts closing at 0.17 s.
        float env = std::min(1.0f, t / 0.02f) * std::min(1.0f, (seconds - t) / 0.05f);
        out[i] = v * env;
    }
    Track body = out;
    resonate(body, 1800.0f, 2.0f);
    lowpass(out, 5500);
    mix(out, body, 0.0f, 2.5f);
    highpass(out, 250);
    normalize(out, 0.8f);
    return out;
}

Track door_draft(float seconds, unsigned seed)
{
    // The draft comes in gusts; the gap's whistle rises and swells with each.
    auto gust = [](float t) {
        return 0.5f + 0.5f * std::sin(2 * PI * 0.31f * t - 1.2f) * std::cos(2 * PI * 0.07f * t);
    };
    // Ranges within 600 to 940 Hz, following the same gust curve that later sets the loudness, so
    // pitch and strength rise together.
    auto whistle = [&](float t) { return 640.0f + 260.0f * gust(t) + 40.0f * std::sin(2 * PI * 0.9f * t); };
    Track gap = silence(seconds);
    for (std::size_t i = 0; i < gap.size(); ++i)
        gap[i] = noise(static_cast<unsigned>(i), seed);
    // Both copies must be taken while gap is still raw noise; the next call overwrites it.
    Track overtone = gap, breath = gap;
    resonate_moving(gap, whistle, 38.0f);
    resonate_moving(
        overtone, [&](float t) { return 2.03f * whistle(t); }, 45.0f);
    highpass(breath, 500);
    lowpass(breath, 2600);
    Track out = wind(seconds, 0.35f, seed + 1);
    for (std::size_t i = 0; i < gap.size(); ++i) {
        float g = gust(static_cast<float>(i) / RATE);
        // Squaring narrows the gusts to peaks, while the 0.3 floor keeps some draught between
        // them.
        float swell = 0.3f + 0.7f * g * g;
        out[i] += (gap[i] * 9.0f + overtone[i] * 3.0f) * swell + breath[i] * 0.35f * swell;
    }
    normalize(out, 0.8f);
    return out;
}

Track bell_cut(float freq, float ring_s)
{
    // bell fades its own last 0.1 s. The extra 0.1 s puts that fade after the cut, so the bell is
    // still ringing when it is stopped.
    Track out = bell(freq, ring_s + 0.1f, 0.0f);
    int cut = static_cast<int>(ring_s * RATE), damp = static_cast<int>(0.018f * RATE);
    for (std::size_t i = static_cast<std::size_t>(cut); i < out.size(); ++i) {
        // k runs from 0 to 1 over 18 ms; beyond that the clamp holds the bell at zero.
        float k = static_cast<float>(static_cast<int>(i) - cut) / damp;
        out[i] *= std::max(0.0f, 1.0f - k) * std::exp(-4.0f * k);
    }
    // The palm or the cloth meeting the bell.
    Track touch = burst(0.05f, 90.0f, 977);
    lowpass(touch, 900);
    mix(out, touch, ring_s, 0.5f);
    fade_ends(out, 0.0005f, 0.01f);
    return out;
}

Track step_wet(unsigned seed)
{
    Track out = knock(150.0f, 0.0f, seed);
    for (float& v : out)
        v *= 0.6f;
    Track splash = burst(0.09f, 38.0f, seed + 7);
    highpass(splash, 1800);
    lowpass(splash, 7000);
    // The splash follows the heel by 4 ms, and the sole's softer sound comes at 70 ms.
    mix(out, splash, 0.004f, 1.6f);
    Track sole = burst(0.05f, 70.0f, seed + 9);
    highpass(sole, 900);
    mix(out, sole, 0.07f, 0.6f);
    normalize(out, 0.8f);
    fade_ends(out, 0.0005f, 0.03f);
    return out;
}

Track chair_scrape(float seconds, unsigned seed)
{
    // Stick and slip: the leg catches on the boards at a rate that rises and falls, each
    // catch ringing the chair's frame.
    Track pulses = silence(seconds);
    float phase = 0.0f;
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        float t = static_cast<float>(i) / RATE, k = t / seconds;
        // Catches per second rise from 38 to 68 and fall back, wavering by 6.
        float rate = 38.0f + 30.0f * std::sin(PI * k) + 6.0f * std::sin(2 * PI * 7.0f * t);
        phase += rate / RATE;
        if (phase >= 1.0f) {
            // Subtracting 1 instead of resetting to 0 keeps the leftover fraction, so rounding to
            // whole samples does not slow the rate.
            phase -= 1.0f;
            pulses[i] += 0.6f + 0.4f * hashf(static_cast<unsigned>(i), seed, 11);
        }
        pulses[i] += 0.12f * noise(static_cast<unsigned>(i), seed);
    }
    Track out = silence(seconds);
    const float frame_modes[] = {180.0f, 410.0f, 930.0f, 1650.0f};
    const float mode_gain[] = {1.0f, 0.8f, 0.5f, 0.25f};
    for (int m = 0; m < 4; ++m) {
        Track mode = pulses;
        resonate(mode, frame_modes[m], 9.0f);
        mix(out, mode, 0.0f, mode_gain[m] * 6.0f);
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        float k = static_cast<float>(i) / out.size();
        // The sine reaches zero at k of about 0.91, leaving a short silence before the chair
        // lands: a 0.9 s scrape stops near 0.82 s and the thud comes at 0.88 s.
        out[i] *= std::sin(PI * std::min(1.0f, k * 1.1f)) * (0.7f + 0.3f * k);
    }
    // The chair set down where it stops.
    mix(out, knock(120.0f, 0.2f, seed + 3), seconds - 0.02f, 0.5f * (*std::max_element(out.begin(), out.end())));
    // The thud runs past `seconds`, so a 0.9 s scrape returns about 1.44 s of sound.
    normalize(out, 0.8f);
    fade_ends(out, 0.01f, 0.05f);
    return out;
}

Track drawer_slide(float seconds, unsigned seed)
{
    // Wood rubbing on its runners: a dense hiss of fine catches, band-limited to the drawer's
    // box, its pressure swelling with the pull; a small thud where the drawer stops.
    Track rub = silence(seconds);
    for (std::size_t i = 0; i < rub.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        // The grip moves between 0.1 and 1.0 about 23 times a second, and the inner 3 Hz sine
        // keeps the catches from being regular.
        float grip = 0.55f + 0.45f * std::sin(2 * PI * 23.0f * t + 2.0f * std::sin(2 * PI * 3.0f * t));
        rub[i] = noise(static_cast<unsigned>(i), seed) * grip;
    }
    highpass(rub, 240.0f);
    // Two gentle low-passes in a row cut the highs more steeply than one.
    lowpass(rub, 2600.0f);
    lowpass(rub, 3200.0f);
    Track out = rub;
    Track box = rub;
    resonate(box, 330.0f, 4.0f);
    mix(out, box, 0.0f, 2.5f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float k = static_cast<float>(i) / static_cast<float>(out.size());
        out[i] *= std::min(1.0f, k * 12.0f) * (0.65f + 0.35f * std::sin(PI * k)) * std::min(1.0f, (1.0f - k) * 20.0f);
    }
    // Fixes the rub's peak first, so the thud's 0.55 gain has the same balance for short and long
    // pulls.
    normalize(out, 0.7f);
    mix(out, knock(140.0f, 0.35f, seed + 5), std::max(0.0f, seconds - 0.07f), 0.55f);
    // Exactly `seconds` long: the thud is damped by the drawer's own stop.
    out.resize(static_cast<std::size_t>(seconds * RATE));
    normalize(out, 0.8f);
    // The resize cuts through the ringing thud, and this 40 ms fade brings the cut end to zero.
    fade_ends(out, 0.005f, 0.04f);
    return out;
}

Track cups_touch(unsigned seed)
{
    // The two cups differ in pitch, ratios and decay, so the ear hears two objects and not one
    // louder ring.
    const Partial first[] = {{1.0f, 1.0f, 11.0f}, {1.51f, 0.55f, 16.0f}, {2.23f, 0.3f, 24.0f}, {3.02f, 0.15f, 34.0f}};
    const Partial second[] = {{1.0f, 1.0f, 12.0f}, {1.47f, 0.5f, 17.0f}, {2.31f, 0.3f, 25.0f}};
    // One touch rings both cups; a lighter one follows as the hands settle.
    Track out = partials(2290.0f, 0.7f, first, 4);
    mix(out, partials(2510.0f, 0.6f, second, 3), 0.006f, 0.7f);
    Track tick = burst(0.006f, 600.0f, seed);
    highpass(tick, 3000);
    mix(out, tick, 0.0f, 0.4f);
    // The second, lighter touch 85 ms later repeats both rings and the tick at lower gains.
    mix(out, partials(2290.0f, 0.5f, first, 4), 0.085f, 0.3f);
    mix(out, partials(2510.0f, 0.5f, second, 3), 0.088f, 0.25f);
    mix(out, tick, 0.085f, 0.15f);
    normalize(out, 0.8f);
    fade_ends(out, 0.0005f, 0.08f);
    return out;
}

// Like mix, but what runs past the end continues at the start and dst keeps its length. In a 4 s
// track, a 0.28 s latch placed at 3.875 s puts its last 0.155 s at the beginning.
void mix_around(Track& dst, const Track& src, float at, float gain)
{
    // An empty track would make the modulo below divide by zero.
    if (dst.empty())
        return;
    std::size_t start = static_cast<std::size_t>(std::max(0.0f, at) * RATE) % dst.size();
    for (std::size_t i = 0; i < src.size(); ++i)
        dst[(start + i) % dst.size()] += src[i] * gain;
}

namespace {

// Filtered noise of exactly `seconds`, seamless round its loop: the filters settle on a lead-in
// that is dropped, and the tail is crossfaded into the start.
template <class Shape>
Track looped_noise(float seconds, unsigned seed, Shape shape)
{
    const float lead_in = 0.5f, overlap = 0.25f;
    // For 4 s: 4.75 s are made, 4.25 s remain after the lead-in is dropped, and make_loop leaves 4
    // s. `seconds` must exceed the 0.25 s overlap, or make_loop does no crossfade.
    Track t = silence(lead_in + seconds + overlap);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = noise(static_cast<unsigned>(i), seed);
    // Filtering must precede the crossfade: run on a finished loop, a filter would start from zero
    // again and break the seam.
    shape(t);
    t.erase(t.begin(), t.begin() + frames(lead_in));
    make_loop(t, overlap);
    // Truncating each length separately can leave the track a sample off; this sets the exact
    // count.
    t.resize(static_cast<std::size_t>(frames(seconds)), 0.0f);
    return t;
}

} // namespace

Track room_tone(float seconds, float level, float draught, unsigned seed)
{
    Track out = looped_noise(seconds, seed, [](Track& t) {
        lowpass(t, 900);
        highpass(t, 60);
    });
    if (draught > 0.0f) {
        Track air = looped_noise(seconds, seed + 1, [](Track& t) {
            lowpass(t, 260);
            lowpass(t, 260);
        });
        // Two low-passes leave very little of the noise, so it is brought to full height first to
        // make `draught` a usable gain.
        normalize(air, 1.0f);
        for (std::size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / RATE;
            // The draught swells twice a loop, so it too returns to where it began.
            float swell = 0.7f + 0.3f * std::sin(2 * PI * 2.0f * t / seconds);
            out[i] = out[i] * 0.4f + air[i] * draught * swell;
        }
    }
    // The final peak is `level` whatever the draught, so the draught changes the balance and not
    // the peak. No fade follows, as it would dip at the seam.
    normalize(out, level);
    return out;
}

Track creak(float seconds, float from_hz, float to_hz, unsigned seed)
{
    Track pulses = silence(seconds);
    float phase = 0.0f;
    unsigned count = 0;
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        float k = static_cast<float>(i) / pulses.size();
        // The rate wavers as the hinge sticks and slips.
        float rate = from_hz + (to_hz - from_hz) * k;
        // k * seconds is the time, so the waver runs at 3.1 Hz for any length. The hash part
        // changes when count does, holding one random offset of up to 3 % between pulses.
        rate *= 1.0f + 0.12f * std::sin(2 * PI * 3.1f * k * seconds) + 0.06f * (hashf(count, seed, 2) - 0.5f);
        phase += rate / RATE;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            pulses[i] = 0.6f + 0.4f * hashf(count++, seed, 1);
        }
    }
    Track hinge = pulses, wood = pulses, squeal = pulses;
    resonate(hinge, 1450.0f, 14.0f);
    resonate(squeal, 2650.0f, 22.0f);
    resonate(wood, 420.0f, 6.0f);
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float k = static_cast<float>(i) / out.size();
        // Zero at both ends, so the creak grows out of silence and sinks back into it.
        float swell = std::sin(PI * k) * (0.75f + 0.25f * std::sin(2 * PI * 5.0f * k));
        out[i] = (hinge[i] * 1.0f + squeal[i] * 0.45f + wood[i] * 0.8f) * swell;
    }
    normalize(out, 0.8f);
    fade_ends(out, 0.02f, 0.04f);
    return out;
}

Track latch(float weight, float pitch, unsigned seed)
{
    Track out = silence(0.28f);
    // Two contacts: the catch touching, then seating 18 ms later.
    for (int hit = 0; hit < 2; ++hit) {
        Track burst = silence(0.004f);
        for (std::size_t i = 0; i < burst.size(); ++i)
            burst[i] = noise(static_cast<unsigned>(i), seed + hit) * (1.0f - static_cast<float>(i) / burst.size());
        // The touch is softer than the seating that follows.
        mix(out, burst, 0.018f * hit, hit == 0 ? 0.6f : 1.0f);
    }
    Track ring_a = out, ring_b = out, body = out;
    resonate(ring_a, 2350.0f * pitch, 35.0f);
    resonate(ring_b, 3900.0f * pitch, 28.0f);
    // A heavier latch answers lower: 170 Hz at weight 1, nearly 260 Hz at weight 0.
    resonate(body, 170.0f + 90.0f * (1.0f - weight), 5.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        float thunk = std::sin(2 * PI * (95.0f + 40.0f * (1.0f - weight)) * t) * std::exp(-t * 45.0f) *
                      std::min(1.0f, t * 2000.0f);
        // Weight also scales the body and the thunk, so a latch of 0.05 is almost pure metal tick.
        // `pitch` moves the two metal rings alone.
        out[i] = out[i] * 0.25f + ring_a[i] * 9.0f + ring_b[i] * 6.0f + body[i] * 6.0f * weight + thunk * 0.9f * weight;
    }
    normalize(out, 0.8f);
    fade_ends(out, 0.0005f, 0.06f);
    return out;
}

Track motor(float seconds, unsigned seed)
{
    // Every periodic part makes whole cycles in a quarter second, so in the whole loop too.
    const float rotor = 28.0f, whine = 1124.0f, ripple = 8.0f;
    Track brushes = looped_noise(seconds, seed, [](Track& t) {
        highpass(t, 1800);
        lowpass(t, 5200);
    });
    normalize(brushes, 1.0f);
    Track rumble = looped_noise(seconds, seed + 1, [](Track& t) {
        lowpass(t, 120);
        lowpass(t, 120);
    });
    normalize(rumble, 1.0f);
    Track out = silence(seconds);
    for (std::size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / RATE;
        float hum = 0.0f;
        for (int h = 1; h <= 8; ++h)
            hum += std::sin(2 * PI * rotor * h * t + 0.7f * h) / (h * 0.9f);
        float turn = 0.5f + 0.5f * std::sin(2 * PI * rotor * t); // the commutator's beat
        float gears = 1.0f + 0.18f * std::sin(2 * PI * ripple * t);
        // At 2 Hz this is the slowest part, so the loop must last a multiple of half a second to
        // close; 4 s holds eight swings.
        float load = 0.8f + 0.2f * std::sin(2 * PI * ripple * 0.25f * t); // the cage swaying on the cable
        float wind = std::sin(2 * PI * whine * t) + 0.5f * std::sin(2 * PI * whine * 2 * t + 1.0f) +
                     0.25f * std::sin(2 * PI * whine * 3 * t + 2.0f);
        // The brushes pulse once per rotor turn, and the gear ripple scales the whole sum so the
        // layers move as one machine.
        out[i] = (hum * 0.32f + wind * 0.06f * load + brushes[i] * 0.11f * turn + rumble[i] * 0.35f) * gears;
    }
    // No end fade, since the track repeats and a fade would be heard as a gap in each loop.
    normalize(out, 0.8f);
    return out;
}

} // namespace assetgen::sound
