#version 330 core
// The full-screen vertex stage shared by every screen shader (see README.md).
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;

uniform vec2 u_target_size;

out vec2 v_uv;
out vec2 v_screen_uv;
out vec4 v_color;

void main()
{
    v_uv = a_uv;
    v_screen_uv = a_position / u_target_size;
    v_color = a_color;
    gl_Position = vec4(a_position / u_target_size * 2.0 - 1.0, 0.0, 1.0);
}
