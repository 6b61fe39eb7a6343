// Every sound file the game plays, composed from the synthesis pieces.
#include "sound_art.h"

#include "file_writers.h"
#include "sound_kit.h"

#include <cstdio>
#include <string>

namespace assetgen {

using namespace sound;

namespace {

// Do Re Mi Sol La Do: the six faces of the melody box
const int FACE_NOTES[6] = {12, 14, 16, 19, 21, 24};

bool save(const std::string& path, Track t, bool loop = false)
{
    if (!loop)
        fade_ends(t, 0.003f, 0.05f);
    return write_wav(path, to_pcm16(t), RATE, 1);
}

// A record's surface under everything it plays.
Track record_bed(float seconds, unsigned seed, float rain_level)
{
    Track t = vinyl(seconds, 0.06f, seed);
    if (rain_level > 0.0f)
        mix(t, rain(seconds, rain_level, seed + 1), 0);
    return t;
}

Track dark_side(int speed_step, int offset, bool with_light)
{
    Track t = record_bed(6.0f, 11, 0.05f);
    for (int k = 0; k < 4; ++k) // footsteps going away down the road
        mix(t, step_wood(20 + k), 0.3f + 0.42f * k, 0.35f - 0.05f * k);
    for (int k = 0; k < 3; ++k)
        mix(t, knock(210.0f, 0.0f, 30 + k), dark_knock_time(k), 0.6f);
    if (with_light) {
        for (int k = 0; k < 3; ++k)
            mix(t, knock(330.0f, 0.0f, 40 + k), light_knock_time(k, speed_step, offset), 0.5f);
        mix(t, bell(note(28), 1.4f, 0.5f), 4.4f, 0.25f); // the half ring at the end of the road
    }
    normalize(t, 0.85f);
    return t;
}

bool chapter_sounds(const std::string& dir)
{
    bool ok = true;
    for (int f = 0; f < 6; ++f)
        ok = ok && save(dir + "rain_note_" + std::to_string(f) + ".wav", marimba(note(FACE_NOTES[f]), 1.1f));
    // the first record: Do Re Do Sol La Sol Do, then one empty beat
    {
        Track t = record_bed(7.6f, 1, 0.04f);
        const int melody[7] = {0, 1, 0, 3, 4, 3, 0};
        for (int i = 0; i < 7; ++i) {
            int n = FACE_NOTES[melody[i]];
            mix(t, piano(note(n), 1.4f), 0.6f + 0.75f * i, 0.5f);
            mix(t, pluck(note(n - 12), 1.2f, 0.4f, 100 + i), 0.6f + 0.75f * i, 0.25f);
        }
        normalize(t, 0.85f);
        ok = ok && save(dir + "rain_melody.wav", t);
    }
    ok = ok && save(dir + "rain_side_dark.wav", dark_side(0, 0, false));
    {
        Track t = record_bed(6.0f, 12, 0.05f);
        mix(t, bell(note(28), 2.2f, 0.0f), 0.35f, 0.4f); // the door bell
        for (int k = 0; k < 3; ++k)
            mix(t, knock(330.0f, 0.0f, 40 + k), light_knock_time(k, 0, 0), 0.55f);
        normalize(t, 0.85f);
        ok = ok && save(dir + "rain_side_light.wav", t);
    }
    for (int step = 0; step <= 20 && ok; ++step)
        for (int offset = 0; offset <= 3 && ok; ++offset) {
            char name[64];
            std::snprintf(name, sizeof name, "rain_sync_%02d_%d.wav", step, offset);
            ok = save(dir + name, dark_side(step, offset, true));
        }
    {
        // the remembered route: grass, boards, the hollow threshold, half a bell
        Track t = rain(6.0f, 0.12f, 13);
        mix(t, step_grass(50), 0.6f, 0.7f);
        mix(t, step_grass(51), 1.2f, 0.6f);
        mix(t, step_wood(52), 2.1f, 0.7f);
        mix(t, step_wood(53), 2.7f, 0.6f);
        mix(t, step_threshold(54), 3.6f, 0.8f);
        mix(t, bell(note(28), 1.2f, 0.7f), 4.6f, 0.35f);
        normalize(t, 0.85f);
        ok = ok && save(dir + "rain_route.wav", t);
    }
    {
        Track t = rain(3.5f, 0.05f, 14);
        mix(t, bell(note(28), 3.2f, 0.0f), 0.1f, 0.6f);
        mix(t, bell(note(28), 2.5f, 0.0f), 1.0f, 0.3f);
        normalize(t, 0.85f);
        ok = ok && save(dir + "rain_bell.wav", t);
    }
    ok = ok && save(dir + "rain_grass.wav", step_grass(60));
    ok = ok && save(dir + "rain_wood.wav", step_wood(61));
    ok = ok && save(dir + "rain_threshold.wav", step_threshold(62));
    return ok;
}

bool climax_sounds(const std::string& dir)
{
    const float LOOP_S = 8.0f;
    auto stem = [&](const char* name, Track t) {
        t.resize(static_cast<std::size_t>((LOOP_S + 0.5f) * RATE), 0.0f);
        make_loop(t, 0.5f);
        normalize(t, 0.8f);
        return save(dir + name + ".wav", t, true);
    };
    bool ok = true;
    ok = ok && stem("air", wind(8.5f, 0.8f, 201));
    {
        Track t = rain(8.5f, 0.5f, 202);
        Track hum_low = pad({55.0f, 82.4f}, 8.5f);
        mix(t, hum_low, 0, 0.3f);
        ok = ok && stem("street", t);
    }
    {
        Track t = silence(8.5f);
        for (int k = 0; k < 16; ++k)
            mix(t, k % 2 ? step_wood(210 + k) : step_grass(210 + k), 0.25f + 0.5f * k, 0.6f);
        ok = ok && stem("steps", t);
    }
    {
        Track t = silence(8.5f);
        mix(t, bell(note(28), 4.0f, 0.0f), 0.2f, 0.6f);
        mix(t, bell(note(31), 3.5f, 0.0f), 4.2f, 0.4f);
        ok = ok && stem("bell", t);
    }
    {
        Track t = silence(8.5f);
        for (int k = 0; k < 6; ++k)
            mix(t, clink(note(36 + (k * 5) % 7), 220 + k), 0.5f + 1.3f * k, 0.5f);
        ok = ok && stem("cups", t);
    }
    {
        Track t = silence(8.5f);
        const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
        for (int c = 0; c < 4; ++c)
            for (int n = 0; n < 3; ++n)
                mix(t, piano(note(chords[c][n]), 2.4f), 2.0f * c + 0.05f * n, 0.4f);
        ok = ok && stem("piano", t);
    }
    ok = ok && stem("strings", pad({note(-12), note(-5), note(0), note(4)}, 8.5f));
    {
        // a 4-second cycle of eight half-second ticks, knocking on ticks 0, 3 and 5 as the
        // alignment's first strip draws it; tick 0 is the lower, accented knock
        Track t = silence(4.0f);
        const float gains[8] = {1.0f, 0.0f, 0.0f, 0.7f, 0.0f, 0.55f, 0.0f, 0.0f};
        for (int k = 0; k < 8; ++k)
            if (gains[k] > 0.0f)
                mix(t, knock(k == 0 ? 180.0f : 240.0f, 0.0f, 230 + k), 0.5f * k, gains[k]);
        t.resize(static_cast<std::size_t>(4 * RATE));
        normalize(t, 0.85f);
        ok = ok && save(dir + "knocks.wav", t, true);
    }
    ok = ok && stem("static", vinyl(8.5f, 0.5f, 240));
    ok = ok && stem("voice0", hum(note(-5), note(0), 8.5f, 250));
    ok = ok && stem("voice1", hum(note(4), note(2), 8.5f, 251));
    ok = ok && stem("voice2", hum(note(7), note(12), 8.5f, 252));
    {
        Track t = silence(0.0f);
        t.clear();
        for (int k = 0; k < 4; ++k)
            mix(t, heartbeat(), 1.0f * k, 1.0f);
        t.resize(static_cast<std::size_t>(4 * RATE));
        ok = ok && save(dir + "heart.wav", t, true);
    }
    // the five recordings the climax splices, as short previews, each what its line says
    {
        // steps that slow and stop, then a cup set down on the wooden table
        Track s0 = vinyl(4.0f, 0.012f, 260);
        const float step_at[4] = {0.15f, 0.7f, 1.3f, 1.98f};
        for (int k = 0; k < 4; ++k)
            mix(s0, step_wood(261 + k), step_at[k], 0.75f - 0.13f * k);
        mix(s0, cup_on_wood(265), 2.8f, 0.8f);
        // a clear bell, then a car horn in the street
        Track s1 = rain(4.0f, 0.035f, 266);
        mix(s1, bell(note(28), 2.3f, 0.0f), 0.15f, 0.75f);
        mix(s1, car_horn(0.22f, 267), 2.3f, 0.5f);
        mix(s1, car_horn(0.8f, 268), 2.65f, 0.55f);
        // the wind through the door's gap, and the bell stopped halfway through its ring
        Track s2 = door_draft(4.0f, 269);
        mix(s2, bell_cut(note(28), 0.42f), 1.7f, 0.75f);
        // hurried steps, and rain that does not stop
        Track s3 = rain(4.0f, 0.32f, 270);
        for (int k = 0; k < 12; ++k)
            mix(s3, step_wet(271 + k), 0.12f + 0.3f * k + 0.02f * (k % 3), 0.55f + 0.12f * (k % 2));
        // a chair pulled out over the boards, then two cups touching
        Track s4 = vinyl(4.0f, 0.012f, 290);
        mix(s4, chair_scrape(0.9f, 291), 0.25f, 0.85f);
        mix(s4, cups_touch(292), 2.35f, 0.6f);
        Track samples[5] = {s0, s1, s2, s3, s4};
        for (int i = 0; i < 5 && ok; ++i) {
            samples[i].resize(static_cast<std::size_t>(4 * RATE));
            normalize(samples[i], 0.85f);
            ok = save(dir + "sample" + std::to_string(i) + ".wav", samples[i]);
        }
    }
    return ok;
}

// The campaign's records run on the bench's strip of eight beats of 0.75 s over a passage of
// six seconds of record time.
constexpr float PASSAGE_S = 6.0f;
// Each note rings out before the next beat, so the two beats of the pause (3.0 to 4.5 s) stay empty.
constexpr float NOTE_S = 0.72f;

// The first record: four beats, two empty ones, then the tune's last two notes.
Track first_record(bool clean)
{
    Track t = record_bed(PASSAGE_S, 300, 0.0f);
    const int tune[8] = {0, 4, 7, 4, -1, -1, 5, 0};
    for (int b = 0; b < 8; ++b)
        if (tune[b] >= 0)
            mix(t, pluck(note(12 + tune[b]), NOTE_S, 0.6f, 310 + b), BENCH_BEAT_S * b, 0.6f);
    if (!clean) {
        mix(t, vinyl(PASSAGE_S, 0.5f, 320), 0);
        for (std::size_t i = 0; i < t.size(); i += 2) // a worn groove drops every other sample's detail
            t[i] = t[i + 1 < t.size() ? i + 1 : i];
    }
    t.resize(static_cast<std::size_t>(PASSAGE_S * RATE), 0.0f);
    normalize(t, 0.85f);
    return t;
}

// The second record's knocks, two short and one long on the table's edge, at an offset of
// the strip's beats.
void knocks(Track& t, int offset, float gain)
{
    std::array<float, 3> at = bench_knock_times(offset);
    mix(t, knock(220.0f, 0.0f, 331), at[0], 0.7f * gain);
    mix(t, knock(220.0f, 0.0f, 332), at[1], 0.7f * gain);
    mix(t, knock(200.0f, 0.4f, 333), at[2], 0.8f * gain);
}

// The second record: a slow piano figure in a room. Heard with its surroundings the rain is
// near and the knocks on beats 3 and 4 are clear; as originally recorded they are a dull thud
// under the piano.
Track second_record(bool surroundings)
{
    Track t = record_bed(PASSAGE_S, 330, surroundings ? 0.11f : 0.0f);
    for (int b = 0; b < 6; ++b)
        mix(t, piano(note(b % 2 ? 7 : 4), 1.2f), 0.3f + 0.9f * b, surroundings ? 0.1f : 0.32f);
    Track k = silence(PASSAGE_S);
    knocks(k, 0, 1.0f);
    if (!surroundings)
        muffle(k, 260);
    mix(t, k, 0, surroundings ? 1.0f : 0.18f);
    t.resize(static_cast<std::size_t>(PASSAGE_S * RATE), 0.0f);
    // The plain recording's peaks are the piano's, so it is brought to the same loudness lower.
    normalize(t, surroundings ? 0.85f : 0.5f);
    return t;
}

// Both together: the first record with the second's surroundings and its knocks moved by
// `offset` beats; at offset 1 they fall wholly into the first record's pause.
Track comparison(int offset)
{
    Track t = first_record(true);
    mix(t, rain(PASSAGE_S, 0.06f, 334), 0);
    knocks(t, offset, 0.9f);
    t.resize(static_cast<std::size_t>(PASSAGE_S * RATE), 0.0f);
    normalize(t, 0.85f);
    return t;
}

// The sampler's three sources, each repeating over its whole file: what is heard at its end
// runs on into its start, so the slot players loop them without a seam.
constexpr float SOURCE_S = 4.0f;

// A: the entrance door swaying on its hinge, its latch tapping as it swings to and back.
Track source_door()
{
    Track t = room_tone(SOURCE_S, 0.05f, 1.0f, 440);
    mix_around(t, creak(1.2f, 42.0f, 96.0f, 441), 0.15f, 0.55f);
    mix_around(t, latch(0.3f, 1.0f, 442), 1.42f, 0.3f);
    mix_around(t, creak(1.1f, 88.0f, 48.0f, 443), 2.05f, 0.5f);
    mix_around(t, latch(0.7f, 0.9f, 444), 3.3f, 0.6f);
    normalize(t, 0.8f);
    return t;
}

// B: the platform's motor running, its cable ticking over the pulley twice a second.
Track source_motor()
{
    Track t = motor(SOURCE_S, 450);
    for (int k = 0; k < 8; ++k)
        mix_around(t, latch(0.1f, 0.7f, 451 + k), 0.5f * k + 0.2f, 0.12f);
    // A steady sound: a lower peak keeps it as loud as the door and the lock beside it.
    normalize(t, 0.32f);
    return t;
}

// C: the cabinet lock's clockwork ticking four times a second, a key's ratchet and the bolt
// drawing back once a loop, and again as it shoots home.
Track source_lock()
{
    Track t = room_tone(SOURCE_S, 0.03f, 0.0f, 460);
    for (int k = 0; k < 16; ++k)
        mix_around(t, latch(0.05f, k % 2 ? 1.25f : 1.45f, 461 + k), 0.125f + 0.25f * k, k % 2 ? 0.22f : 0.3f);
    for (int k = 0; k < 6; ++k)
        mix_around(t, latch(0.15f, 1.05f, 480 + k), 0.9f + 0.045f * k, 0.35f + 0.05f * k);
    mix_around(t, latch(1.0f, 0.8f, 490), 1.22f, 0.6f);
    mix_around(t, latch(0.9f, 0.85f, 491), 3.12f, 0.5f);
    normalize(t, 0.8f);
    return t;
}

bool campaign_sounds(const std::string& dir)
{
    bool ok = save(dir + "a_clean.wav", first_record(true));
    ok = ok && save(dir + "a_noise.wav", first_record(false));
    ok = ok && save(dir + "b_rain.wav", second_record(true));
    ok = ok && save(dir + "b_original.wav", second_record(false));
    for (int offset = -2; offset <= 2 && ok; ++offset)
        ok = save(dir + "combo_" + std::to_string(offset) + ".wav", comparison(offset));
    {
        Track t = rain(10.0f, 0.15f, 340);
        mix(t, vinyl(10.0f, 0.05f, 341), 0);
        const int tune[8] = {0, 4, 7, 4, 9, 7, 5, 0};
        for (int b = 0; b < 8; ++b)
            mix(t, piano(note(tune[b]), 1.6f), 0.8f + 1.0f * b, 0.45f);
        mix(t, bell(note(28), 2.0f, 0.3f), 8.6f, 0.3f);
        normalize(t, 0.85f);
        ok = ok && save(dir + "memory.wav", t);
    }
    {
        Track t = silence(1.2f);
        mix(t, bell(note(24), 1.0f, 0.2f), 0.0f, 0.5f);
        mix(t, bell(note(31), 0.9f, 0.2f), 0.12f, 0.4f);
        mix(t, bell(note(36), 0.8f, 0.2f), 0.24f, 0.35f);
        normalize(t, 0.8f);
        ok = ok && save(dir + "discover.wav", t);
    }
    // the mechanism lab
    ok = ok && save(dir + "lab_wood.wav", step_wood(400));
    ok = ok && save(dir + "lab_hollow.wav", step_threshold(401));
    ok = ok && save(dir + "lab_metal.wav", clink(note(19), 402));
    ok = ok && save(dir + "lab_glass.wav", clink(note(40), 403));
    ok = ok && save(dir + "lab_water.wav", drip(600.0f, 404));
    ok = ok && save(dir + "lab_cup.wav", clink(note(33), 405));
    // The drawer pulled half out and all the way: a short and a long rub, both shorter than
    // the recording's gap between cues, neither like the bell.
    ok = ok && save(dir + "lab_half.wav", drawer_slide(0.3f, 406));
    ok = ok && save(dir + "lab_full.wav", drawer_slide(0.8f, 407));
    {
        Track t = silence(2.0f);
        mix(t, bell(note(28), 2.0f, 0.0f), 0.0f, 0.7f);
        ok = ok && save(dir + "lab_bell.wav", t);
    }
    {
        Track t = silence(1.4f);
        const int up[4] = {12, 16, 19, 24};
        for (int i = 0; i < 4; ++i)
            mix(t, marimba(note(up[i]), 0.8f), 0.1f * i, 0.5f);
        normalize(t, 0.8f);
        ok = ok && save(dir + "lab_success.wav", t);
    }
    ok = ok && save(dir + "lab_source_a.wav", source_door(), true);
    ok = ok && save(dir + "lab_source_b.wav", source_motor(), true);
    ok = ok && save(dir + "lab_source_c.wav", source_lock(), true);
    return ok;
}

} // namespace

std::array<float, 3> bench_knock_times(int offset)
{
    // From beat 3 + offset of the strip: at its start, half a beat and a whole beat later.
    float at = BENCH_BEAT_S * static_cast<float>(3 + offset);
    return {at, at + 0.5f * BENCH_BEAT_S, at + BENCH_BEAT_S};
}

float dark_knock_time(int knock) { return 2.0f + 0.57f * knock; }

float light_knock_time(int knock, int speed_step, int offset)
{
    float speed = 5.0f * speed_step;
    return 2.0f + 0.16f * (offset - 2) + knock * (0.57f + 0.012f * (65.0f - speed));
}

bool write_sounds(const std::string& out_dir)
{
    const std::string audio = out_dir + "/assets/audio/";
    return chapter_sounds(audio) && climax_sounds(audio + "climax/") && campaign_sounds(audio);
}

} // namespace assetgen
