#version 330 core
// One of the swell's ghost records in one draw: its dark disc, the rim and the turning
// grooves, each laid over the last as the canvas would blend them one after another
// ("over" is associative, so one premultiplied result blended once is the same picture).
// Every layer is faded by the modulate, as the canvas fades every colour it records.
//
// The strokes keep the canvas's antialiased profile: a solid core half a pixel short of
// each side of the width and a one-pixel ramp beyond it, so coverage falls from 1 to 0
// between half the width - 0.5 and half the width + 0.5 from the stroke's middle; a stroke
// thinner than a pixel keeps the one-pixel ramp and is faded by its width. The disc's edge
// is hard, like the canvas's filled circles.
//
// The rim and the grooves were 56-point polygons; their circles sit between the
// polygon's corners and the middles of its sides, where such a polygon's stroke lies. The
// disc keeps the canvas's polygon exactly, so its edge is the same.
in vec2 v_uv;
in vec4 v_color;

uniform vec2 u_rect_size;
uniform float radius; // the disc's, in target pixels; the rectangle is centred on the disc
uniform float unit;   // target pixels per design unit
uniform int rings;    // how many grooves, the outermost first
uniform int disc_sides; // the canvas's polygon for a filled circle of this radius
uniform int disc_rgb, rim_rgb, groove_rgb, lit_rgb; // 0xRRGGBB

out vec4 frag_color;

const float PI = 3.14159265;
const float POLYGON_FIT = 0.5 + 0.5 * cos(PI / 55.0);

vec3 rgb(int bits) { return vec3(float((bits >> 16) & 255), float((bits >> 8) & 255), float(bits & 255)) / 255.0; }

float stroke(float from_middle, float width)
{
    if (width < 1.0)
        return width * clamp(1.0 - from_middle, 0.0, 1.0);
    return clamp(width * 0.5 + 0.5 - from_middle, 0.0, 1.0);
}

vec4 over(vec4 top, vec4 under) { return top + under * (1.0 - top.a); }

vec4 layer(int bits, float coverage) { return vec4(rgb(bits), 1.0) * v_color * coverage; }

// 1 inside the canvas's polygon for the disc (its corners from angle 0), 0 outside.
float disc(vec2 p, float d)
{
    float inscribed = radius * cos(PI / float(disc_sides));
    if (d < inscribed)
        return 1.0;
    if (d >= radius)
        return 0.0;
    float side = 2.0 * PI / float(disc_sides);
    float a = atan(p.y, p.x);
    return d * cos(a - (floor(a / side) + 0.5) * side) < inscribed ? 1.0 : 0.0;
}

void main()
{
    vec2 p = (v_uv - 0.5) * u_rect_size;
    float d = length(p);
    // Past the disc only the rim's outer fringe can reach, and only while a unit is less
    // than a pixel.
    if (d >= radius + 1.0)
        discard;
    vec4 colour = layer(disc_rgb, disc(p, d));
    float rim = (radius - 1.5 * unit) * POLYGON_FIT;
    colour = over(layer(rim_rgb, stroke(abs(d - rim), 2.0 * unit)), colour);
    if (rings > 0) {
        // Grooves 9 units apart from 8 inside the edge; only the nearest can reach here.
        float k = clamp(floor((radius - 8.0 * unit - d) / (9.0 * unit) + 0.5), 0.0, float(rings - 1));
        float groove = (radius - (8.0 + 9.0 * k) * unit) * POLYGON_FIT;
        int ring = int(k);
        colour = over(layer(ring % 4 == 1 ? lit_rgb : groove_rgb, stroke(abs(d - groove), unit)), colour);
    }
    frag_color = colour;
}
