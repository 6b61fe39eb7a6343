// The chapter's line wrapper on a 120-character paragraph at the guide card's width.
#include "chapter/chapter_copy.h"

#include "engine/text/font.h"

#include <benchmark/benchmark.h>

namespace {

const char* PARAGRAPH =
    "柜台下多了一个包裹，纸面被雨水浸软，绳结却系得很紧。你把它放在灯下，听见里面有唱片轻轻滑动的声音，"
    "像是有人特意把它留给你。门外的人说：“先别急着拆开，听完第一张，再决定要不要记住我。”雨声渐渐小了，"
    "店里的钟又走了一格。";

void BM_WrapGuideCard(benchmark::State& state)
{
    auto font = qm::Font::load(std::string(QM_BENCH_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::ChapterCopy::wrap(PARAGRAPH, *font, 20, 296.0f));
}
BENCHMARK(BM_WrapGuideCard);

} // namespace
