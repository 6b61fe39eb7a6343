#version 330 core
// The engine's batch shader: every shape, texture and glyph quad of a frame.
// Positions arrive in target pixels, top row first; u_target_size maps them to clip space.
// u_flip_y is 1 in an offscreen target and -1 in the window, whose rows GL counts from the
// bottom: the same pixels either way.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_target_size;
uniform float u_flip_y;

out vec2 v_uv;
out vec4 v_color;

void main()
{
    v_uv = a_uv;
    v_color = a_color;
    vec2 clip = a_position / u_target_size * 2.0 - 1.0;
    gl_Position = vec4(clip.x, clip.y * u_flip_y, 0.0, 1.0);
}
