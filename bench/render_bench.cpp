// Frame cost of a fixed scene at 1280×720: 2,000 quads from 4 textures in 4 groups, 300
// Chinese runs of about 12 characters, one full-screen 9-tap pass. Measures the CPU time to
// record and batch (no GL) and the full wall time of a frame with glFinish at 1280×720 and
// 1920×1080 on SDL's offscreen GL driver.
#include "bench_host.h"
#include "engine/app/app.h"
#include "engine/draw/canvas.h"
#include "engine/text/font.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace qm;

// Averages the 3×3 block around the pixel, then mixes that with the pixel itself by strength. At
// 0.5 the centre weighs 0.5 + 0.5/9, about 0.56, and each neighbour about 0.06.
const char* NINE_TAP = R"(#version 330 core
in vec2 v_uv;
in vec2 v_screen_uv;
in vec4 v_color;
uniform sampler2D u_screen;
uniform vec2 u_target_size;
uniform float strength;
out vec4 frag_color;
void main()
{
    vec2 px = 1.0 / u_target_size;
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            sum += texture(u_screen, v_screen_uv + vec2(x, y) * px);
    frag_color = mix(texture(u_screen, v_screen_uv), sum / 9.0, strength) * v_color;
}
)";

// Picked with i % 6 in Scene::record, so that divisor has to follow the number of entries.
const char* LINES[] = {"柜台下多了一个湿漉漉的包裹", "雨还在下，灯还亮着。",   "唱片行的门铃响了一声",
                       "把唱片放回封套里吧",         "接通 2 / 3，可左右拖动", "那段旋律像是从很远处来"};

// Inputs both scene benchmarks share, built before their timed loops so that loading the font file
// and making the images stay out of the figures.
struct Scene {
    std::shared_ptr<Font> font = Font::load(std::string(QM_BENCH_DATA_DIR) + "/assets/fonts/NotoSansCJKsc-Bold.otf");
    std::shared_ptr<Texture> textures[4];

    Scene()
    {
        for (int i = 0; i < 4; ++i) {
            // Only the top byte changes, 0x80, 0x60, 0x40, 0x20, so four steps never borrow from
            // the bytes below.
            Image img(64, 64, 0x80a0c0ffu - static_cast<std::uint32_t>(i) * 0x20000000u);
            textures[i] = Texture::from_image(img);
        }
    }

    // Records the same draws at every size; the caller has already begun the frame on the canvas.
    void record(Canvas& c, float width, float height) const
    {
        // The layout below stays in 1280×720 units; at 1920×1080 both factors are 1.5.
        c.push_transform(Transform2D::scaling({width / 1280.0f, height / 720.0f}));
        c.draw_rect(Rect2(0, 0, 1280, 720), Color::hex("#0b1418"));
        // The texture changes only between groups. With the loops swapped it would change at every
        // quad, and the batch count would measure something else.
        for (int g = 0; g < 4; ++g)
            for (int i = 0; i < 500; ++i) {
                // The moduli keep quads inside the layout: x ends at 1239 + 40 = 1279 and y at 689
                // + 30 = 719.
                float x = static_cast<float>((i * 37 + g * 101) % 1240);
                float y = static_cast<float>((i * 53 + g * 67) % 690);
                c.draw_texture(textures[g], Rect2(x, y, 40, 30), TextureDraw{Rect2(), Color(1, 1, 1, 0.6f)});
            }
        for (int i = 0; i < 300; ++i) {
            float x = static_cast<float>((i % 5) * 250 + 10);
            // Sixty rows of five, 12 units apart, so 18-size text overlaps. Row 58 lands at 716;
            // row 59 wraps, 708 % 700 + 20 = 28.
            float y = static_cast<float>((i / 5) * 12 % 700 + 20);
            c.draw_text(*font, 18, {x, y}, LINES[i % 6], Color(0.9f, 0.88f, 0.84f));
        }
        c.pop_transform();
        // Taken after the quads and text, since the pass has to sample them.
        TextureRef copy = c.screen_copy();
        ShaderUniform u[] = {ShaderUniform::f("strength", 0.5f)};
        c.draw_shader_pass("bench_nine_tap", u, {}, copy);
    }
};

// Needs no App: the shader pass is only recorded by name here, never drawn.
void BM_RecordAndBatch(benchmark::State& state)
{
    Scene scene;
    Canvas canvas;
    for (auto _ : state) {
        canvas.begin_frame(1280, 720);
        scene.record(canvas, 1280, 720);
        benchmark::DoNotOptimize(canvas.draw_list().vertices.data());
    }
    FrameStats s = canvas.stats();
    state.counters["batches"] = s.batches;
    state.counters["vertices"] = s.vertices;
    state.counters["canvas_calls"] = s.draw_calls;
}
BENCHMARK(BM_RecordAndBatch)->Unit(benchmark::kMillisecond);

void BM_FullFrame(benchmark::State& state)
{
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto opened = bench_support::open_gl_app(state);
    if (!opened)
        return;
    App& app = *opened;
    app.renderer().add_screen_shader("bench_nine_tap", NINE_TAP);
    // Declared after the app, so its textures are destroyed before the app is.
    Scene scene;
    Canvas& canvas = app.canvas();
    FrameStats stats;
    for (auto _ : state) {
        canvas.begin_frame(w, h);
        scene.record(canvas, static_cast<float>(w), static_cast<float>(h));
        // Copied before render, which receives this same object; copying afterwards would
        // overwrite whatever render wrote to it.
        stats = canvas.stats();
        app.renderer().render(canvas.draw_list(), stats);
        // Without this wait the loop could time only the submission of GL commands, not the
        // drawing.
        app.renderer().finish();
    }
    state.counters["gl_draw_calls"] = stats.gl_draw_calls;
    state.counters["batches"] = stats.batches;
    state.counters["texture_switches"] = stats.texture_switches;
    state.counters["atlas_uploads"] = stats.atlas_uploads;
}
BENCHMARK(BM_FullFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor's own frame for comparison under the same machine load: 2,000 blended quads of
// one texture and a 9-tap pass, nothing else.
void BM_BareQuadsAndPass(benchmark::State& state)
{
    // Set before the App is built; the final 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    AppOptions o;
    o.hidden = true;
    // Waiting for the display's refresh would otherwise count as frame time.
    o.vsync = false;
    o.data_dir = QM_BENCH_DATA_DIR;
    App app(o);
    if (!app.has_display()) {
        state.SkipWithError("no GL display");
        return;
    }
    app.renderer().add_screen_shader("bench_nine_tap", NINE_TAP);
    auto tex = Texture::from_image(Image(64, 64, 0x80a0c0ffu));
    Canvas& canvas = app.canvas();
    for (auto _ : state) {
        canvas.begin_frame(1280, 720);
        // The positions of group 0 in Scene::record, run on to 2,000 quads.
        for (int i = 0; i < 2000; ++i)
            canvas.draw_texture(tex, Rect2(float((i * 37) % 1240), float((i * 53) % 690), 40, 30),
                                TextureDraw{Rect2(), Color(1, 1, 1, 0.6f)});
        TextureRef copy = canvas.screen_copy();
        ShaderUniform u[] = {ShaderUniform::f("strength", 0.5f)};
        canvas.draw_shader_pass("bench_nine_tap", u, {}, copy);
        FrameStats stats = canvas.stats();
        app.renderer().render(canvas.draw_list(), stats);
        app.renderer().finish();
    }
}
BENCHMARK(BM_BareQuadsAndPass)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
