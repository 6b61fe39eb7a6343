// Text layout cost: re-breaking a shaped 120-character paragraph at a new width, and a
// fresh shape + break of a paragraph the run cache has not seen.
#include "engine/text/font.h"
#include "engine/text/text_layout.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace qm;

std::shared_ptr<Font> bench_font()
{
    static auto font = Font::load(std::string(QM_BENCH_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    return font;
}

// 120 characters of the kind the chapter shows.
const std::string PARAGRAPH = "雨还在下。唱片行的柜台下多了一个湿漉漉的包裹，没有寄件人，也没有名字。"
                              "你把它放到灯下，纸边已经起皱，绳结系得很紧，像是有人怕它在路上散开。"
                              "拆开以前，先听一听里面的声音：有东西轻轻碰着纸盒的内壁，一下，又一下。"
                              "也许是一张旧唱片。";

void BM_RebreakShapedParagraph(benchmark::State& state)
{
    TextLayout layout(bench_font(), PARAGRAPH, 20, 400);
    layout.line_count();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        layout.set_max_width(wide ? 548.0f : 316.0f);
        benchmark::DoNotOptimize(layout.line_count());
    }
    state.counters["chars"] = 120;
}
BENCHMARK(BM_RebreakShapedParagraph)->Unit(benchmark::kMicrosecond);

void BM_FreshShapeAndBreak(benchmark::State& state)
{
    // More variants than the run cache holds, so every iteration shapes anew.
    std::vector<std::string> variants;
    for (std::size_t i = 0; i < Font::RUN_CACHE_CAPACITY * 2; ++i)
        variants.push_back(std::to_string(i) + PARAGRAPH);
    std::size_t next = 0;
    for (auto _ : state) {
        TextLayout layout(bench_font(), variants[next], 20, 400);
        next = (next + 1) % variants.size();
        benchmark::DoNotOptimize(layout.line_count());
    }
}
BENCHMARK(BM_FreshShapeAndBreak)->Unit(benchmark::kMicrosecond);

void BM_CharAdvance(benchmark::State& state)
{
    auto font = bench_font();
    const char32_t text[] = U"柜台下多了一个湿漉漉的包裹";
    for (auto _ : state) {
        float w = 0;
        for (char32_t c : text)
            w += font->char_advance(c, 20);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(BM_CharAdvance);

} // namespace
