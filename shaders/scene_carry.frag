#version 330 core
// Page transition: the picture of the previous frame gives way to the new page, growing
// from `origin` as `progress` runs from 0 to 1. Each kind has its own gesture:
//   0 page change: a soft iris opening from the press point
//   1 room change: the old room slides away sideways with a darkening edge
//   2 chapter page: an ink-wash dissolve that spreads from the press point
//   3 memory: the old frame blurs and fades to a warm haze
//   4 back to the room / back step: a quick vertical wipe upward
// At progress 1 every kind is fully transparent, so the new page is unobstructed.
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_source;
uniform float progress;
uniform vec2 origin;
uniform float viewport_aspect;
uniform int transition_kind;
uniform int reduced;
out vec4 frag_color;

float hash(vec2 p)
{
    p = fract(p * vec2(123.34, 456.21));
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}

void main()
{
    float p = clamp(progress, 0.0, 1.0);
    if (reduced != 0 || p >= 1.0) {
        frag_color = vec4(0.0);
        return;
    }
    vec2 uv = v_uv;
    vec2 d = (uv - origin) * vec2(viewport_aspect, 1.0);
    float dist = length(d);
    // The farthest corner from the origin: shapes that grow from it finish exactly there.
    vec2 far_corner = max(origin, vec2(1.0) - origin) * vec2(viewport_aspect, 1.0);
    float reach = length(far_corner) + 0.1;
    float keep = 1.0; // how much of the old picture stays
    vec3 edge = vec3(0.0);
    vec2 sample_uv = uv;

    if (transition_kind == 1) {
        float shift = p * p * 0.35;
        sample_uv = clamp(uv + vec2(shift, 0.0), 0.0, 1.0);
        keep = 1.0 - smoothstep(0.0, 1.0, p);
        edge = vec3(0.02, 0.04, 0.05) * (1.0 - keep) * 0.5;
    } else if (transition_kind == 2) {
        float front = p * (reach + 0.35);
        float n = noise(uv * 9.0) * 0.25 + noise(uv * 23.0) * 0.1;
        keep = smoothstep(front - 0.18, front, dist + n);
        keep *= 1.0 - smoothstep(0.8, 1.0, p);
        edge = vec3(0.83, 0.64, 0.40) * 0.25 * (1.0 - abs(keep * 2.0 - 1.0));
    } else if (transition_kind == 3) {
        keep = 1.0 - smoothstep(0.1, 1.0, p);
    } else if (transition_kind == 4) {
        // The old frame withdraws upwards: its lower edge rises from the bottom.
        float boundary = 1.0 - p * 1.1;
        keep = 1.0 - smoothstep(boundary - 0.06, boundary, uv.y);
        keep *= 1.0 - smoothstep(0.85, 1.0, p);
        edge = vec3(0.06, 0.09, 0.09) * (1.0 - keep) * (1.0 - p);
    } else {
        float radius = p * reach;
        keep = smoothstep(radius - 0.08, radius + 0.02, dist);
        keep *= 1.0 - smoothstep(0.85, 1.0, p);
    }
    // Where the new page already shows, the old picture is not read at all.
    if (keep <= 0.002) {
        frag_color = vec4(0.0);
        return;
    }
    vec4 old = texture(u_source, sample_uv);
    if (transition_kind == 3) {
        vec2 texel = vec2(0.004 * p, 0.004 * p * viewport_aspect);
        vec4 blur = old;
        blur += texture(u_source, uv + vec2(texel.x, 0.0));
        blur += texture(u_source, uv - vec2(texel.x, 0.0));
        blur += texture(u_source, uv + vec2(0.0, texel.y));
        blur += texture(u_source, uv - vec2(0.0, texel.y));
        old = blur / 5.0;
        old.rgb = mix(old.rgb, vec3(0.85, 0.72, 0.52) * old.a, p * 0.45);
    }
    vec4 color = old * keep;
    color.rgb += edge * keep;
    frag_color = color * v_color;
}
