#version 330 core
// Pixel grid over what is drawn beneath the rectangle: the screen is cut into
// `grid_size` cells (columns, rows) and each cell shows the colour at its centre, with a
// faint darker seam on its right and bottom edges where cells are large enough to show one.
in vec2 v_uv;
in vec2 v_screen_uv;
in vec4 v_color;

uniform sampler2D u_screen;
uniform vec2 u_target_size;
uniform vec2 grid_size;

out vec4 frag_color;

const float SEAM_SHADE = 0.08;

void main()
{
    vec2 cells = max(floor(grid_size + 0.5), vec2(1.0));
    vec2 cell = floor(v_screen_uv * cells);
    vec2 centre = (cell + 0.5) / cells;
    vec4 colour = texture(u_screen, clamp(centre, vec2(0.0), vec2(1.0)));

    // Pixels per cell: a seam only shows where a cell spans at least three pixels.
    vec2 cell_px = u_target_size / cells;
    vec2 within = fract(v_screen_uv * cells) * cell_px;
    float seam = 0.0;
    if (cell_px.x >= 3.0 && within.x >= cell_px.x - 1.0)
        seam = SEAM_SHADE;
    if (cell_px.y >= 3.0 && within.y >= cell_px.y - 1.0)
        seam = SEAM_SHADE;
    frag_color = vec4(colour.rgb * (1.0 - seam), colour.a) * v_color;
}
