#version 330 core
// The engine's batch shader: every shape, texture and glyph quad of a frame.
// Positions arrive in target pixels; u_target_size maps them to clip space.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_target_size;

out vec2 v_uv;
out vec4 v_color;

void main()
{
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_target_size * 2.0 - 1.0, 0.0, 1.0);
}
