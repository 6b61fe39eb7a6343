#version 330 core
// Frosted glass: a soft blur of what lies beneath the pane, cooled and darkened towards the
// game's night palette as `strength` rises (0.3 light mist .. 0.9 nearly opaque glass).
in vec2 v_uv;
in vec2 v_screen_uv;
in vec4 v_color;
uniform sampler2D u_screen;
uniform vec2 u_target_size;
uniform float strength;
out vec4 frag_color;

void main()
{
    vec2 texel = 1.0 / max(u_target_size, vec2(1.0));
    float radius = mix(2.0, 7.0, clamp(strength, 0.0, 1.0));
    // Two rings of taps around the centre, weighted like a small gaussian.
    vec4 sum = texture(u_screen, v_screen_uv) * 0.2;
    float total = 0.2;
    for (int i = 0; i < 8; ++i) {
        float a = 6.2831853 * float(i) / 8.0;
        vec2 dir = vec2(cos(a), sin(a));
        sum += texture(u_screen, v_screen_uv + dir * texel * radius * 0.5) * 0.07;
        sum += texture(u_screen, v_screen_uv + dir.yx * vec2(1.0, -1.0) * texel * radius) * 0.03;
        total += 0.1;
    }
    vec3 blurred = (sum / total).rgb;
    vec3 tint = vec3(0.035, 0.075, 0.085);
    vec3 glass = mix(blurred, tint, clamp(strength * 0.78, 0.0, 0.95));
    // A faint vertical sheen keeps large panes from reading as flat fills.
    glass += vec3(0.012, 0.016, 0.016) * (1.0 - v_uv.y);
    frag_color = vec4(glass, 1.0) * v_color;
}
