// Per-frame drawing counters, readable by tests and benches. The canvas counts what it
// records (calls, batches, vertices); the renderer adds what it executes.
#pragma once

namespace qm {

struct FrameStats {
    int draw_calls = 0;        // canvas draw calls made this frame (rects, lines, text runs, …)
    int batches = 0;           // batched geometry commands in the draw list
    int vertices = 0;          // vertices recorded
    int gl_draw_calls = 0;     // glDraw* calls the renderer made (batches + passes + present)
    int texture_switches = 0;  // texture binds that changed the bound texture
    int atlas_uploads = 0;     // atlas page uploads (whole or partial)
    int targets_allocated = 0; // render targets created this frame (once per size)
    int screen_copies = 0;
    int shader_passes = 0;
    int backdrops_reused = 0; // 1: the still backdrop came from its kept copy
    int skipped = 0;          // 1: the frame matched the one on the window and was not drawn
    // Pixels the frame shaded (triangles and passes clipped to their target and scissor,
    // screen copies, the stretch to the window) in window-sized fills; counted only while
    // the renderer's fill counting is on (benches), 0 otherwise. Clears are not counted.
    float fills = 0;
};

} // namespace qm
