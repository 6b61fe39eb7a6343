// Geometry helpers on sizes the game meets: hotspot outlines and a traced picture.
#include "engine/geom/pixel_outline.h"
#include "engine/geom/polygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A wobbly closed outline of `n` points (a room object's hit polygon).
std::vector<qm::Vec2> outline(int n)
{
    std::vector<qm::Vec2> pts;
    for (int i = 0; i < n; ++i) {
        // i stops at n - 1, so the last point does not repeat the first and the closing edge is
        // implied.
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        // The radius swings between 82 and 118 in five lobes, which makes the outline concave but
        // never self-crossing.
        float r = 100.0f + 18.0f * std::sin(5.0f * a);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

void BM_Triangulate(benchmark::State& state)
{
    // Built before the loop, so only the triangulation is timed.
    auto pts = outline(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::Polygon::triangulate(pts));
}
BENCHMARK(BM_Triangulate)->Arg(12)->Arg(64);

void BM_HitTestWithTolerance(benchmark::State& state)
{
    auto pts = outline(32);
    // At about 130 from the centre the point lies outside the outline, so contains() fails and the
    // distance is measured too. The nearest edge is about 23.6 away, beyond 18, so hit stays
    // false.
    qm::Vec2 p(130, 5);
    for (auto _ : state) {
        bool hit = qm::Polygon::contains(pts, p) || qm::Polygon::distance_to_outline(pts, p) <= 18.0f;
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitTestWithTolerance);

void BM_TraceOpaquePixels(benchmark::State& state)
{
    const int w = 256, h = 256;
    std::vector<float> alpha(static_cast<std::size_t>(w * h), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = static_cast<float>(x - 128), dy = static_cast<float>(y - 128);
            float d = std::sqrt(dx * dx + dy * dy);
            // A ring with a hole, plus a separate bar over x 11 to 29, y 11 to 59.
            alpha[static_cast<std::size_t>(y * w + x)] = (d < 100 && d > 40) || (x > 10 && x < 30 && y > 10 && y < 60)
                                                             ? 1.0f
                                                             : 0.0f;
        }
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::PixelOutline::trace(w, h, alpha, 1.0f));
}
BENCHMARK(BM_TraceOpaquePixels);

} // namespace
