// OverloadChapter: the routing network drawn over its record, and the six memory pictures.
// The network shows each junction's current edge with its arrowhead, the three spokes of
// its possible targets, the needle node, the lanes' load bars and, while the probe is on,
// dots running along every source's path (red where a path circles back). The memory
// pictures are small line drawings in a muted paper ink on a dark ground, drawn within any
// rectangle, so the films of the heartbeat and the routing's inspection share them.
#include "chapter/screens/overload_chapter.h"

#include "chapter/screens/overload_art.h"
#include "engine/draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qm {

using namespace overload_art;

namespace {

constexpr Vec2 NETWORK_RECORD{444, 371};
constexpr float NETWORK_RECORD_RADIUS = 246.0f;
constexpr float NODE_RIM = 34.0f; // edges run between the nodes' rims
constexpr float JUNCTION_RADIUS = 31.0f;
constexpr float NEEDLE_RADIUS = 28.0f;
constexpr float SPOKE_FROM = 36.0f, SPOKE_TO = 46.0f;
constexpr double DOT_EDGES_PER_S = 1.1;
constexpr double DOT_STAGGER_EDGES = 0.28;
constexpr float LOAD_BAR = 33.0f, LOAD_STEP = 43.0f, LOAD_X = 852.0f, LOAD_LANE_STEP = 182.0f, LOAD_Y = 559.0f;
constexpr Rect2 INSPECTED_PICTURE{725, 225, 100, 105};
constexpr Color JUNCTION_FACE = Color::hex("#1a2224");

bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

Vec2 unit(Vec2 v)
{
    float l = v.length();
    return l > 0.0f ? v * (1.0f / l) : Vec2(1, 0);
}

} // namespace

void OverloadChapter::draw_network(Canvas& canvas)
{
    const Overload::Analysis analysis = Overload::analyse(state->routes);
    const bool inspecting = inspected >= 0 && inspected < Overload::SOURCES;
    const std::vector<int> inspected_path = inspecting ? shown_path(analysis, state->routes, inspected)
                                                       : std::vector<int>();
    auto colour_of = [&](int junction) {
        bool active = !inspecting || contains(inspected_path, junction);
        if (!active)
            return ChapterDesign::RULE;
        if (probe && contains(analysis.loops, junction))
            return ChapterDesign::RUST;
        return ChapterDesign::PAPER;
    };

    glow(canvas, NETWORK_RECORD, 330, LAMP.faded(0.08f));
    draw_record(canvas, NETWORK_RECORD, NETWORK_RECORD_RADIUS, 0.0f);
    // A veil over the record's face, so the network reads above its grooves.
    canvas.draw_circle(NETWORK_RECORD, NETWORK_RECORD_RADIUS * 0.97f, black(0.35f));
    canvas.draw_circle(NETWORK_RECORD, NETWORK_RECORD_RADIUS * 0.24f, black(0.45f)); // the label, dimmer still

    // Each junction's current edge, rim to rim, with its arrowhead at the target.
    for (int i = 0; i < Overload::SOURCES; ++i) {
        int target = Overload::NEXT[i][std::clamp(state->routes[i], 0, Overload::SETTINGS - 1)];
        Vec2 from = NODES[i], to = NODES[target];
        Vec2 d = unit(to - from);
        Vec2 a = from + d * NODE_RIM, b = to - d * NODE_RIM;
        Color colour = colour_of(i);
        shadowed_line(canvas, a, b - d * 8, colour, 3.5f, Vec2(2, 3));
        arrowhead(canvas, b + Vec2(2, 3), d, 14, 7, black(0.45f));
        arrowhead(canvas, b, d, 14, 7, colour);
    }
    // The bench, the record and the edges stand still while the probe's dots run: they are
    // kept as one picture, and only the dots and what lies over them are drawn each frame.
    canvas.mark_backdrop();

    // The probe's dots along the paths, each starting over at the end of its path.
    if (probe) {
        for (int s = 0; s < Overload::SOURCES; ++s) {
            if (inspecting && s != inspected)
                continue;
            std::vector<int> path = shown_path(analysis, state->routes, s);
            if (path.size() < 2)
                continue;
            double edges = static_cast<double>(path.size() - 1);
            double along = std::fmod(seam_clock * DOT_EDGES_PER_S + DOT_STAGGER_EDGES * s, edges);
            int edge = std::min(static_cast<int>(along), static_cast<int>(path.size()) - 2);
            float f = static_cast<float>(along - edge);
            Vec2 at = NODES[path[edge]] + (NODES[path[edge + 1]] - NODES[path[edge]]) * f;
            Color colour = contains(analysis.loops, s) ? ChapterDesign::RUST : ChapterDesign::PAPER;
            glow(canvas, at, 16, colour.faded(0.45f), 12);
            canvas.draw_circle(at, 5.5f, colour);
        }
    }

    // The junctions: a disc with its number and three spokes toward its possible targets.
    for (int i = 0; i < Overload::SOURCES; ++i) {
        Vec2 c = NODES[i];
        Color colour = colour_of(i);
        for (int setting = 0; setting < Overload::SETTINGS; ++setting) {
            Vec2 d = unit(NODES[Overload::NEXT[i][setting]] - c);
            bool selected = setting == state->routes[i];
            canvas.draw_line(c + d * SPOKE_FROM, c + d * SPOKE_TO,
                             selected ? ChapterDesign::ACCENT : ChapterDesign::RULE, selected ? 4.0f : 2.5f, true);
        }
        canvas.draw_circle(c + Vec2(3, 5), JUNCTION_RADIUS, black(0.5f));
        canvas.draw_circle(c, JUNCTION_RADIUS, JUNCTION_FACE);
        canvas.draw_circle_outline(c, JUNCTION_RADIUS - 1.5f, colour, 3.0f, true);
        canvas.draw_arc(c, JUNCTION_RADIUS - 6, -2.6f, -1.4f, 10, colors::WHITE.faded(0.08f), 3.0f, true);
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i + 1);
        draw_words_centred(canvas, number, c, 19, colour);
        if (inspected == i)
            canvas.draw_circle_outline(c, 36, ChapterDesign::ACCENT, 2.5f, true);
    }

    // The needle node and the two lanes' letters.
    Vec2 needle = NODES[Overload::NEEDLE];
    canvas.draw_circle(needle + Vec2(3, 5), NEEDLE_RADIUS, black(0.5f));
    canvas.draw_circle(needle, NEEDLE_RADIUS, ChapterDesign::PAPER);
    canvas.draw_circle_outline(needle, NEEDLE_RADIUS - 4, ChapterDesign::PAPER_INK.faded(0.35f), 1.0f, true);
    draw_words_centred(canvas, "针", needle, 20, ChapterDesign::PAPER_INK);
    draw_words(canvas, "A", NODES[4] + Vec2(35, 8), 18, ChapterDesign::MUTED);
    draw_words(canvas, "B", NODES[5] + Vec2(35, 8), 18, ChapterDesign::MUTED);

    // Each lane's load: a lit bar per route it carries, up to three, and the excess.
    for (int lane = 0; lane < 2; ++lane) {
        float x = LOAD_X + LOAD_LANE_STEP * lane;
        int load = analysis.loads[lane];
        for (int k = 0; k < Overload::LANE_CAPACITY; ++k) {
            Rect2 bar(x + LOAD_STEP * k, LOAD_Y - 2, LOAD_BAR, 4);
            canvas.draw_rect(bar, k < load ? ChapterDesign::ACCENT : ChapterDesign::RULE.faded(0.7f), 2.0f);
        }
        if (load > Overload::LANE_CAPACITY) {
            char excess[16];
            std::snprintf(excess, sizeof excess, "+%d", load - Overload::LANE_CAPACITY);
            draw_words(canvas, excess, Vec2(x + LOAD_STEP * Overload::LANE_CAPACITY, LOAD_Y + 6), 16,
                       ChapterDesign::RUST);
        }
    }

    // The inspected source's memory picture, with its number below.
    if (inspecting) {
        Rect2 frame = INSPECTED_PICTURE;
        canvas.draw_rect(Rect2(frame.position + Vec2(5, 8), frame.size), black(0.5f));
        canvas.draw_rect(frame.grown(4), FILM_LIGHT);
        draw_memory(canvas, inspected, frame);
        char number[16];
        std::snprintf(number, sizeof number, "%02d", inspected + 1);
        draw_words_centred(canvas, number, Vec2(frame.center().x, frame.bottom() + 20), 18, ChapterDesign::ACCENT);
    }
}

// ---- the memory pictures ------------------------------------------------------------------------------

void OverloadChapter::draw_memory(Canvas& canvas, int source, Rect2 frame) const
{
    canvas.draw_rect(frame, MEMORY_GROUND);
    // Every drawing lives in the unit square of the frame; strokes scale with its size.
    auto at = [&](float u, float v) { return frame.position + Vec2(u * frame.w(), v * frame.h()); };
    float s = std::min(frame.w(), frame.h());
    float thin = std::max(1.0f, s * 0.012f), stroke = std::max(1.3f, s * 0.022f);
    const Color ink = MEMORY_INK, faint = MEMORY_INK.faded(0.45f);
    auto line = [&](float u0, float v0, float u1, float v1, Color c, float w) {
        canvas.draw_line(at(u0, v0), at(u1, v1), c, w, true);
    };
    auto ring = [&](float u, float v, float r, Color c, float w) {
        canvas.draw_circle_outline(at(u, v), r * s, c, w, true);
    };
    auto figure = [&](float u, float v, float h, float lean) {
        // A small standing figure: a head, a body leaning by `lean`, two legs.
        Vec2 feet = at(u, v), hip = feet + Vec2(lean * h * 0.3f * s, -h * 0.42f * s);
        Vec2 neck = hip + Vec2(lean * h * 0.5f * s, -h * 0.38f * s);
        canvas.draw_circle(neck + Vec2(lean * h * 0.1f * s, -h * 0.12f * s), h * 0.1f * s, ink);
        canvas.draw_line(hip, neck, ink, stroke, true);
        canvas.draw_line(hip, feet + Vec2(-h * 0.12f * s, 0), ink, stroke, true);
        canvas.draw_line(hip, feet + Vec2(h * 0.12f * s, 0), ink, stroke, true);
        return neck;
    };
    canvas.push_clip(frame);
    switch (source) {
    case 0: {
        // Rain over a road to the crossing, a child with a record, a car going away.
        line(0.05f, 0.95f, 0.46f, 0.42f, faint, thin);
        line(0.95f, 0.95f, 0.56f, 0.42f, faint, thin);
        line(0.0f, 0.42f, 1.0f, 0.42f, faint, thin);
        for (int k = 0; k < 18; ++k) {
            float u = std::fmod(0.04f + 0.137f * k, 1.0f), v = std::fmod(0.05f + 0.29f * k, 0.8f);
            line(u, v, u - 0.03f, v + 0.12f, faint, thin);
        }
        Vec2 neck = figure(0.28f, 0.9f, 0.5f, 0.0f);
        canvas.draw_line(neck + Vec2(0, s * 0.05f), neck + Vec2(s * 0.12f, s * 0.1f), ink, stroke, true);
        canvas.draw_circle_outline(neck + Vec2(s * 0.16f, s * 0.12f), s * 0.07f, ink, stroke, true);
        canvas.draw_circle(neck + Vec2(s * 0.16f, s * 0.12f), s * 0.015f, ink);
        Rect2 car(at(0.62f, 0.38f), Vec2(0.14f * frame.w(), 0.06f * frame.h()));
        canvas.draw_rect_outline(car, ink, thin, 2.0f, true);
        canvas.draw_circle(car.position + Vec2(car.w() * 0.25f, car.h()), s * 0.018f, ink);
        canvas.draw_circle(car.position + Vec2(car.w() * 0.75f, car.h()), s * 0.018f, ink);
        break;
    }
    case 1: {
        // A gabled roof over a box, a record laid in it.
        const Vec2 roof[3] = {at(0.2f, 0.45f), at(0.5f, 0.1f), at(0.8f, 0.45f)};
        canvas.draw_polyline(roof, ink, stroke, true);
        line(0.12f, 0.5f, 0.2f, 0.45f, faint, thin);
        line(0.8f, 0.45f, 0.88f, 0.5f, faint, thin);
        canvas.draw_rect_outline(Rect2(at(0.3f, 0.55f), Vec2(0.4f * frame.w(), 0.32f * frame.h())), ink, stroke, 0.0f,
                                 true);
        line(0.3f, 0.65f, 0.7f, 0.65f, faint, thin);
        ring(0.5f, 0.6f, 0.13f, ink, stroke);
        ring(0.5f, 0.6f, 0.05f, faint, thin);
        // Dust in the attic's light.
        for (int k = 0; k < 7; ++k)
            canvas.draw_circle(at(0.36f + 0.045f * k, 0.28f + 0.05f * (k % 3)), std::max(1.0f, s * 0.008f), faint);
        break;
    }
    case 2: {
        // Five footprints rising to the right, turning away.
        for (int k = 0; k < 5; ++k) {
            float u = 0.16f + 0.16f * k, v = 0.8f - 0.14f * k + (k % 2 ? 0.06f : -0.04f);
            Vec2 c = at(u, v);
            float w = s * 0.05f, h = s * 0.09f;
            const Vec2 sole[6] = {c + Vec2(-w, h * 0.4f), c + Vec2(-w * 0.6f, -h), c + Vec2(w * 0.7f, -h * 0.9f),
                                  c + Vec2(w, h * 0.2f),  c + Vec2(w * 0.4f, h),   c + Vec2(-w * 0.5f, h)};
            canvas.draw_polyline(sole, ink.faded(1.0f - 0.12f * k), stroke, true, true);
            canvas.draw_circle(c + Vec2(0, h * 1.45f), w * 0.55f, ink.faded(1.0f - 0.12f * k));
        }
        line(0.05f, 0.92f, 0.95f, 0.92f, faint, thin);
        break;
    }
    case 3: {
        // A corridor of four upright lines toward a dark panel crossed by the long tone.
        for (int k = 0; k < 4; ++k) {
            float u = k < 2 ? 0.08f + 0.14f * k : 0.78f + 0.14f * (k - 2);
            float top = k == 0 || k == 3 ? 0.08f : 0.22f, bottom = k == 0 || k == 3 ? 0.95f : 0.8f;
            line(u, top, u, bottom, ink, stroke);
        }
        line(0.08f, 0.08f, 0.36f, 0.3f, faint, thin);
        line(0.92f, 0.08f, 0.64f, 0.3f, faint, thin);
        line(0.08f, 0.95f, 0.36f, 0.7f, faint, thin);
        line(0.92f, 0.95f, 0.64f, 0.7f, faint, thin);
        Rect2 panel(at(0.36f, 0.3f), Vec2(0.28f * frame.w(), 0.4f * frame.h()));
        canvas.draw_rect(panel, Color::hex("#080a0b"));
        canvas.draw_rect_outline(panel, faint, thin, 0.0f, true);
        canvas.draw_line(at(0.3f, 0.52f), at(0.7f, 0.52f), ChapterDesign::ACCENT, stroke, true);
        break;
    }
    case 4: {
        // A door held open, its edge, and a figure reaching to it.
        Rect2 door(at(0.56f, 0.12f), Vec2(0.26f * frame.w(), 0.8f * frame.h()));
        canvas.draw_rect_outline(door, ink, stroke, 0.0f, true);
        const Vec2 leaf[4] = {at(0.56f, 0.12f), at(0.66f, 0.2f), at(0.66f, 0.84f), at(0.56f, 0.92f)};
        canvas.draw_polygon(leaf, ink.faded(0.18f));
        canvas.draw_polyline(leaf, ink, thin, true, false);
        line(0.83f, 0.12f, 0.83f, 0.92f, faint, thin);
        Vec2 neck = figure(0.34f, 0.92f, 0.62f, 0.15f);
        canvas.draw_line(neck + Vec2(0, s * 0.06f), at(0.64f, 0.5f), ink, stroke, true);
        line(0.05f, 0.92f, 0.95f, 0.92f, faint, thin);
        break;
    }
    default: {
        // Me at the repair bench: the bench, a figure leaning over it, a record's arc.
        line(0.1f, 0.68f, 0.9f, 0.68f, ink, stroke);
        line(0.18f, 0.68f, 0.18f, 0.95f, ink, thin);
        line(0.82f, 0.68f, 0.82f, 0.95f, ink, thin);
        canvas.draw_arc(at(0.58f, 0.66f), s * 0.22f, -PI, 0.0f, 20, ink, stroke, true);
        canvas.draw_arc(at(0.58f, 0.66f), s * 0.12f, -PI, 0.0f, 14, faint, thin, true);
        Vec2 head = at(0.3f, 0.3f);
        canvas.draw_circle(head, s * 0.055f, ink);
        canvas.draw_line(head + Vec2(s * 0.02f, s * 0.05f), at(0.2f, 0.66f), ink, stroke, true);
        canvas.draw_line(head + Vec2(s * 0.04f, s * 0.09f), at(0.46f, 0.6f), ink, stroke, true);
        // The lamp over the bench.
        line(0.6f, 0.0f, 0.6f, 0.16f, faint, thin);
        canvas.draw_circle(at(0.6f, 0.2f), s * 0.04f, ChapterDesign::ACCENT.faded(0.8f));
        break;
    }
    }
    canvas.pop_clip();
    canvas.draw_rect_outline(frame, FILM_HOLE.faded(0.7f), 1.0f);
}

} // namespace qm
