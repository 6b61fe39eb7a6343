#version 330 core
// Edge smoothing over what is drawn beneath the rectangle: a luma-based fast approximate
// antialiasing pass. `quality` 0 passes the picture through, 1 searches a short way along
// an edge, 2 searches further with finer steps.
in vec2 v_uv;
in vec2 v_screen_uv;
in vec4 v_color;

uniform sampler2D u_screen;
uniform vec2 u_target_size;
uniform int quality;

out vec4 frag_color;

const float EDGE_THRESHOLD = 0.125;
const float EDGE_THRESHOLD_MIN = 0.0312;
const float SUBPIXEL = 0.75;

float luma(vec4 c)
{
    // Premultiplied colour: the luma of what is actually seen.
    return dot(c.rgb, vec3(0.299, 0.587, 0.114));
}

// Bilinear read of the screen copy (its sampler may be nearest), clamped to its edges.
vec4 screen_at(vec2 uv)
{
    vec2 size = vec2(textureSize(u_screen, 0));
    vec2 p = uv * size - 0.5;
    vec2 f = fract(p);
    ivec2 i0 = ivec2(floor(p));
    ivec2 hi = ivec2(size) - 1;
    ivec2 a = clamp(i0, ivec2(0), hi);
    ivec2 b = clamp(i0 + ivec2(1, 0), ivec2(0), hi);
    ivec2 c = clamp(i0 + ivec2(0, 1), ivec2(0), hi);
    ivec2 d = clamp(i0 + ivec2(1, 1), ivec2(0), hi);
    vec4 top = mix(texelFetch(u_screen, a, 0), texelFetch(u_screen, b, 0), f.x);
    vec4 bottom = mix(texelFetch(u_screen, c, 0), texelFetch(u_screen, d, 0), f.x);
    return mix(top, bottom, f.y);
}

float step_size(int i)
{
    if (quality >= 2)
        return i < 3 ? 1.0 : (i < 6 ? 1.5 : (i < 9 ? 2.0 : 4.0));
    return i < 1 ? 1.0 : (i < 3 ? 2.0 : 4.0);
}

void main()
{
    vec2 texel = 1.0 / max(u_target_size, vec2(1.0));
    vec2 uv = v_screen_uv;
    vec4 centre = screen_at(uv);
    if (quality <= 0) {
        frag_color = centre * v_color;
        return;
    }

    float l_c = luma(centre);
    float l_n = luma(screen_at(uv + vec2(0.0, -texel.y)));
    float l_s = luma(screen_at(uv + vec2(0.0, texel.y)));
    float l_w = luma(screen_at(uv + vec2(-texel.x, 0.0)));
    float l_e = luma(screen_at(uv + vec2(texel.x, 0.0)));
    float l_min = min(l_c, min(min(l_n, l_s), min(l_w, l_e)));
    float l_max = max(l_c, max(max(l_n, l_s), max(l_w, l_e)));
    float range = l_max - l_min;
    if (range < max(EDGE_THRESHOLD_MIN, l_max * EDGE_THRESHOLD)) {
        frag_color = centre * v_color;
        return;
    }

    float l_nw = luma(screen_at(uv + vec2(-texel.x, -texel.y)));
    float l_ne = luma(screen_at(uv + vec2(texel.x, -texel.y)));
    float l_sw = luma(screen_at(uv + vec2(-texel.x, texel.y)));
    float l_se = luma(screen_at(uv + vec2(texel.x, texel.y)));

    // Is the edge horizontal (a change from north to south) or vertical?
    float edge_h = abs(l_nw + l_ne - 2.0 * l_n) + 2.0 * abs(l_w + l_e - 2.0 * l_c) + abs(l_sw + l_se - 2.0 * l_s);
    float edge_v = abs(l_nw + l_sw - 2.0 * l_w) + 2.0 * abs(l_n + l_s - 2.0 * l_c) + abs(l_ne + l_se - 2.0 * l_e);
    bool horizontal = edge_h >= edge_v;

    float l_1 = horizontal ? l_n : l_w;
    float l_2 = horizontal ? l_s : l_e;
    float grad_1 = abs(l_1 - l_c);
    float grad_2 = abs(l_2 - l_c);
    bool first_steeper = grad_1 >= grad_2;
    float grad_scaled = 0.25 * max(grad_1, grad_2);
    float step_len = horizontal ? texel.y : texel.x;
    float l_local = 0.5 * ((first_steeper ? l_1 : l_2) + l_c);
    if (first_steeper)
        step_len = -step_len;

    vec2 cur = uv;
    if (horizontal)
        cur.y += step_len * 0.5;
    else
        cur.x += step_len * 0.5;

    vec2 offset = horizontal ? vec2(texel.x, 0.0) : vec2(0.0, texel.y);
    vec2 uv_1 = cur - offset;
    vec2 uv_2 = cur + offset;
    float end_1 = luma(screen_at(uv_1)) - l_local;
    float end_2 = luma(screen_at(uv_2)) - l_local;
    bool done_1 = abs(end_1) >= grad_scaled;
    bool done_2 = abs(end_2) >= grad_scaled;

    int steps = quality >= 2 ? 12 : 5;
    for (int i = 1; i < steps && !(done_1 && done_2); ++i) {
        float s = step_size(i);
        if (!done_1) {
            uv_1 -= offset * s;
            end_1 = luma(screen_at(uv_1)) - l_local;
            done_1 = abs(end_1) >= grad_scaled;
        }
        if (!done_2) {
            uv_2 += offset * s;
            end_2 = luma(screen_at(uv_2)) - l_local;
            done_2 = abs(end_2) >= grad_scaled;
        }
    }

    float dist_1 = horizontal ? (uv.x - uv_1.x) : (uv.y - uv_1.y);
    float dist_2 = horizontal ? (uv_2.x - uv.x) : (uv_2.y - uv.y);
    bool nearer_1 = dist_1 < dist_2;
    float dist = min(dist_1, dist_2);
    float edge_len = dist_1 + dist_2;
    float pixel_offset = -dist / max(edge_len, 1e-6) + 0.5;

    bool centre_smaller = l_c < l_local;
    bool correct = ((nearer_1 ? end_1 : end_2) < 0.0) != centre_smaller;
    float final_offset = correct ? pixel_offset : 0.0;

    // Sub-pixel smoothing for single bright or dark pixels.
    float l_avg = (1.0 / 12.0) * (2.0 * (l_n + l_s + l_w + l_e) + l_nw + l_ne + l_sw + l_se);
    float sub_1 = clamp(abs(l_avg - l_c) / range, 0.0, 1.0);
    float sub_2 = (-2.0 * sub_1 + 3.0) * sub_1 * sub_1;
    float sub = sub_2 * sub_2 * SUBPIXEL;
    final_offset = max(final_offset, sub);

    vec2 final_uv = uv;
    if (horizontal)
        final_uv.y += final_offset * step_len;
    else
        final_uv.x += final_offset * step_len;
    frag_color = screen_at(final_uv) * v_color;
}
