// The second record's knocks: the two sides coincide at speed step 13 and start offset 2 only,
// so the turntable puzzle has its one answer in the mixed recordings. The lab's sampler sources
// repeat over their whole file without a click where the end runs back into the start.
#include "assetgen/sound_art.h"
#include "assetgen/sound_kit.h"

#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

float worst_gap(int step, int offset)
{
    float worst = 0.0f;
    for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::abs(light_knock_time(k, step, offset) - dark_knock_time(k)));
    return worst;
}

// The samples of a 16-bit mono WAV file as written by the generator, or nothing.
std::vector<float> read_mono16(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
               std::uint32_t(bytes[at + 3]) << 24;
    };
    std::vector<float> out;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + 4));
        std::uint32_t size = u32(at + 4);
        if (id == "data") {
            for (std::size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
                out.push_back(static_cast<float>(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8)) / 32768.0f);
            return out;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// How sharply the signal bends at each sample, played round and round.
std::vector<float> bends(const std::vector<float>& s)
{
    std::vector<float> out;
    std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(std::abs(s[(i + 1) % n] - 2 * s[i] + s[(i + n - 1) % n]));
    return out;
}

float quantile(std::vector<float> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

} // namespace

TEST(SoundArt, TheSamplerSourcesRepeatWithoutAClick)
{
    for (const char* name : {"lab_source_a.wav", "lab_source_b.wav", "lab_source_c.wav"}) {
        SCOPED_TRACE(name);
        std::vector<float> s = read_mono16(std::filesystem::path(QM_TEST_DATA_DIR) / "assets/audio" / name);
        ASSERT_EQ(s.size(), static_cast<std::size_t>(4 * sound::RATE));
        std::vector<float> b = bends(s);
        float usual = quantile(b, 0.999);
        // Where the last sample runs into the first, the wave bends no more than it does anywhere.
        for (std::size_t i : {s.size() - 2, s.size() - 1, std::size_t(0), std::size_t(1)})
            EXPECT_LE(b[i], usual) << "at sample " << i;
        // Nor does its level jump: the last and first 50 ms are about as loud.
        auto rms = [&](std::size_t from, std::size_t count) {
            double sum = 0;
            for (std::size_t i = from; i < from + count; ++i)
                sum += double(s[i]) * s[i];
            return std::sqrt(sum / double(count));
        };
        std::size_t edge = sound::RATE / 20;
        double tail = rms(s.size() - edge, edge), head = rms(0, edge);
        EXPECT_LT(std::max(tail, head) / std::max(1e-6, std::min(tail, head)), 4.0) << tail << " / " << head;
    }
}

TEST(SoundArt, SteadyBedsComeOutExactlyAsLongAsAskedAndSeamless)
{
    for (sound::Track t : {sound::room_tone(4.0f, 0.3f, 1.0f, 7), sound::motor(4.0f, 8)}) {
        ASSERT_EQ(t.size(), static_cast<std::size_t>(4 * sound::RATE));
        std::vector<float> b = bends(t);
        EXPECT_LE(b.back(), quantile(b, 0.999));
        EXPECT_LE(b.front(), quantile(b, 0.999));
    }
}

TEST(SoundArt, MixingAroundCarriesAnEventPastTheEndIntoTheStart)
{
    sound::Track loop = sound::silence(1.0f), blip(100, 1.0f);
    sound::mix_around(loop, blip, 1.0f - 50.0f / sound::RATE, 0.5f);
    EXPECT_EQ(loop[loop.size() - 50], 0.5f);
    EXPECT_EQ(loop.back(), 0.5f);
    EXPECT_EQ(loop[0], 0.5f);
    EXPECT_EQ(loop[49], 0.5f);
    EXPECT_EQ(loop[50], 0.0f);
    EXPECT_EQ(loop.size(), static_cast<std::size_t>(sound::RATE)) << "the loop keeps its length";
}

TEST(SoundArt, KnocksCoincideOnlyAtTheAnswer)
{
    EXPECT_LT(worst_gap(13, 2), 1e-4f);
    for (int step = 0; step <= 20; ++step)
        for (int offset = 0; offset <= 3; ++offset) {
            if (step != 13 || offset != 2) {
                EXPECT_GT(worst_gap(step, offset), 0.05f)
                    << "step " << step << " offset " << offset << " would also sound aligned";
            }
        }
}

TEST(SoundArt, KnocksStayInsideTheSixSecondPassage)
{
    for (int step : {0, 20})
        for (int offset : {0, 3})
            for (int k = 0; k < 3; ++k) {
                float t = light_knock_time(k, step, offset);
                EXPECT_GT(t, 0.5f);
                EXPECT_LT(t + 0.4f, 6.0f);
            }
}

// A speed change continues the mix at the same position in another file, and the end of
// the listening is timed by the first file: every mix must be as long as every other.
TEST(SoundArt, TheEightyFourMixesShareOneLength)
{
    auto device = qm::AudioDevice::open_loopback();
    std::int64_t frames = -1;
    int rate = 0;
    for (int step = 0; step <= 20; ++step)
        for (int offset = 0; offset <= 3; ++offset) {
            char name[40];
            std::snprintf(name, sizeof name, "rain_sync_%02d_%d.wav", step, offset);
            qm::AudioStream mix = device->stream(std::filesystem::path(QM_TEST_DATA_DIR) / "assets/audio" / name);
            ASSERT_TRUE(mix.is_valid()) << name;
            if (frames < 0) {
                frames = mix.frame_count();
                rate = mix.sample_rate();
            }
            EXPECT_EQ(mix.frame_count(), frames) << name;
            EXPECT_EQ(mix.sample_rate(), rate) << name;
        }
    EXPECT_NEAR(static_cast<double>(frames) / rate, 6.0, 0.01) << "the six-second passage of the second record";
}

namespace {

// The samples of a mono 16-bit WAV file as the generator writes it.
std::vector<float> read_mono_wav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 4 + i])) << (8 * i);
        if (bytes.compare(at, 4, "data") == 0) {
            for (std::size_t k = at + 8; k + 1 < at + 8 + size && k + 1 < bytes.size(); k += 2) {
                auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[k]) |
                                                   (static_cast<unsigned char>(bytes[k + 1]) << 8));
                samples.push_back(v / 32768.0f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

} // namespace

// What the alignment's first strip draws is what is heard: the knock cycle knocks on ticks
// 0, 3 and 5 of its eight, and is silent on the others.
TEST(SoundArt, TheKnockCycleKnocksOnTicksZeroThreeAndFiveOnly)
{
    std::vector<float> cycle = read_mono_wav(std::string(QM_TEST_DATA_DIR) + "/assets/audio/climax/knocks.wav");
    ASSERT_EQ(cycle.size(), 4u * 44100u) << "a four-second cycle";
    const std::size_t tick = cycle.size() / 8;
    for (int t = 0; t < 8; ++t) {
        float peak = 0.0f;
        for (std::size_t i = t * tick; i < (t + 1) * tick; ++i)
            peak = std::max(peak, std::abs(cycle[i]));
        bool knocks = t == 0 || t == 3 || t == 5;
        if (knocks) {
            EXPECT_GT(peak, 0.3f) << "tick " << t;
        } else {
            EXPECT_LT(peak, 0.01f) << "tick " << t;
        }
    }
}

namespace {

// Loudness of a file's samples between two times, seconds.
float rms(const std::vector<float>& s, float from, float to)
{
    constexpr float RATE = 44100.0f;
    double sum = 0;
    std::size_t a = static_cast<std::size_t>(from * RATE), b = std::min(s.size(), static_cast<std::size_t>(to * RATE));
    for (std::size_t i = a; i < b; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

std::vector<float> campaign_record(const std::string& name)
{
    return read_mono16(std::filesystem::path(QM_TEST_DATA_DIR) / "assets/audio" / (name + ".wav"));
}

} // namespace

// The first record's notes stand on the strip's beats 0-3 and 6-7 and nothing sounds in its
// pause, 3.0 to 4.5 s, while the strip and the status line show the pause.
TEST(SoundArt, TheFirstRecordIsSilentThroughThePauseTheStripShows)
{
    for (const char* name : {"a_clean", "a_noise"}) {
        SCOPED_TRACE(name);
        std::vector<float> s = campaign_record(name);
        ASSERT_EQ(s.size(), 6u * 44100u);
        float pause = rms(s, 3.0f, 4.5f);
        for (int beat : {0, 1, 2, 3, 6, 7}) {
            float at = BENCH_BEAT_S * static_cast<float>(beat);
            EXPECT_GT(rms(s, at, at + 0.1f), pause * 3.0f) << "a note on beat " << beat;
        }
        // No note rings into the pause from beat 3 nor starts early into it from beat 6.
        EXPECT_LT(rms(s, 3.0f, 3.1f), pause * 1.5f);
        EXPECT_LT(rms(s, 4.4f, 4.5f), pause * 1.5f);
    }
    std::vector<float> clean = campaign_record("a_clean");
    EXPECT_LT(rms(clean, 3.0f, 4.5f), rms(clean, 0.0f, 3.0f) * 0.1f) << "the pause is a near silence";
}

// Two short knocks and a long one from beat 3 + offset: only at offset 1 do all three fall in
// the pause, and there they are heard, ending before the melody comes back.
TEST(SoundArt, OnlyTheComparisonAtPlusOneKnocksWhollyInThePause)
{
    for (int offset = -2; offset <= 2; ++offset) {
        std::array<float, 3> at = bench_knock_times(offset);
        EXPECT_FLOAT_EQ(at[0], BENCH_BEAT_S * static_cast<float>(3 + offset));
        EXPECT_FLOAT_EQ(at[1] - at[0], 0.375f);
        EXPECT_FLOAT_EQ(at[2] - at[0], 0.75f);
        bool inside = std::all_of(at.begin(), at.end(), [](float t) { return t >= 3.0f && t < 4.5f; });
        EXPECT_EQ(inside, offset == 1) << offset;
    }
    // The rain under the comparison, in a pause no knock reaches (they fall early at −2).
    std::vector<float> combo = campaign_record("combo_1");
    float bed = rms(campaign_record("combo_-2"), 3.0f, 4.5f);
    for (float t : bench_knock_times(1))
        EXPECT_GT(rms(combo, t, t + 0.06f), bed * 3.0f) << "a knock at " << t;
    EXPECT_LT(rms(combo, 4.35f, 4.5f), bed * 1.5f) << "the long knock has rung out before beat 6";
}
