#version 330 core
// One of the swell's ghost records in one draw: its dark disc, the rim and the turning
// grooves, each laid over the last as the canvas would blend them one after another
// ("over" is associative, so one premultiplied result blended once is the same picture).
// Every layer is faded by the modulate, as the canvas fades every colour it records.
//
// The strokes keep the canvas's antialiased profile: a solid core half a pixel short of
// each side of the width and a one-pixel ramp beyond it, so coverage falls from 1 to 0
// between half the width - 0.5 and half the width + 0.5 from the stroke's middle; a stroke
// thinner than a pixel keeps the one-pixel ramp and is faded by its width. The rim and the
// grooves never meet, so a fragment lies under one of them at most. The disc's edge is
// hard, the canvas's own polygon for a filled circle (its corners from angle 0).
//
// The rim and the grooves were 56-point polygons; their circles sit between the
// polygon's corners and the middles of its sides, where such a polygon's stroke lies.
in vec2 v_uv;
in vec4 v_color;

uniform vec2 u_rect_size;
uniform float radius;     // the disc's, in target pixels; the rectangle is centred on the disc
uniform float unit;       // target pixels per design unit
uniform int rings;        // how many grooves, the outermost first
uniform float disc_side;  // the angle of one side of the disc's polygon
uniform float disc_inner; // the distance to the middle of each side
uniform int disc_rgb, rim_rgb, groove_rgb, lit_rgb; // 0xRRGGBB

out vec4 frag_color;

const float PI = 3.14159265;
const float POLYGON_FIT = 0.5 + 0.5 * cos(PI / 55.0);

vec3 rgb(int bits) { return vec3(float((bits >> 16) & 255), float((bits >> 8) & 255), float(bits & 255)) / 255.0; }

// atan(p.y, p.x) to within 2e-6: a polynomial over one octant, far cheaper here than the
// built-in (every fragment pays for it, the disc's edge being a branch the rasteriser does
// not skip).
float angle_of(vec2 p)
{
    vec2 a = abs(p);
    float t = min(a.x, a.y) / max(max(a.x, a.y), 1e-20);
    float s = t * t;
    float r = t * (0.99997726 + s * (-0.33262347 + s * (0.19354346 + s * (-0.11643287 + s * (0.05265332 +
                                                                                          s * -0.01172120)))));
    r = a.y > a.x ? 0.5 * PI - r : r;
    r = p.x < 0.0 ? PI - r : r;
    return p.y < 0.0 ? -r : r;
}

// 1 inside the disc's polygon, 0 outside: past the middle of the side the fragment faces.
float disc(vec2 p, float d)
{
    float a = angle_of(p);
    float u = a - disc_side * (floor(a / disc_side) + 0.5);
    float u2 = u * u;
    float cos_u = 1.0 - u2 * (0.5 - u2 * (1.0 / 24.0)); // |u| is at most a 24th of a turn
    return d * cos_u < disc_inner ? 1.0 : 0.0;
}

float stroke(float from_middle, float width)
{
    if (width < 1.0)
        return width * clamp(1.0 - from_middle, 0.0, 1.0);
    return clamp(width * 0.5 + 0.5 - from_middle, 0.0, 1.0);
}

void main()
{
    vec2 p = (v_uv - 0.5) * u_rect_size;
    float d = length(p);
    // Past the disc only the rim's outer fringe can reach, and only while a unit is less
    // than a pixel.
    if (d >= radius + 1.0)
        discard;
    vec4 colour = vec4(rgb(disc_rgb), 1.0) * v_color * disc(p, d);
    // The rim, 1.5 units inside the edge and 2 wide, or the nearest groove: 1 wide, 9 units
    // apart from 8 inside the edge, every fourth from the second lit.
    float middle, width;
    int bits;
    if (rings == 0 || d > radius - 4.75 * unit) {
        middle = (radius - 1.5 * unit) * POLYGON_FIT;
        width = 2.0 * unit;
        bits = rim_rgb;
    } else {
        float k = clamp(floor((radius - 8.0 * unit - d) / (9.0 * unit) + 0.5), 0.0, float(rings - 1));
        middle = (radius - (8.0 + 9.0 * k) * unit) * POLYGON_FIT;
        width = unit;
        bits = int(k) % 4 == 1 ? lit_rgb : groove_rgb;
    }
    vec4 line = vec4(rgb(bits), 1.0) * v_color * stroke(abs(d - middle), width);
    frag_color = line + colour * (1.0 - line.a);
}
