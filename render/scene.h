#pragma once

// The scene around the frame drawing: the GL state the view sets once when it
// is attached, the per-frame sequence of clear, rotation, translation and
// frame, and the spin step. Shared by the view and the offscreen tools so that
// both draw exactly the same picture.

#include <cstdint>

// Culling, depth test, vertex arrays, flat shading, black clear colour,
// blending, and the orthographic box of +-15 on the model-view matrix. Needs a
// current, fresh GL context.
void set_scene_gl_state();

// Clears, pushes the matrix, rotates about x, y and z by whole degrees,
// translates by (-6, -6, -6), draws the frame and pops; with colours by
// magnitude, then the legends in window coordinates (frame_colors.h). The caller holds the
// context and swaps the buffers.
void draw_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle);

// One frame's spin of an angle at `rate` (0, +1 or -1): the rate doubled and
// truncated towards zero, added, and the remainder by 360 taking the sign of
// the dividend, so angles stay within -359 .. 359 and wrap to 0 both ways.
int32_t spin_step(int32_t angle, float rate);

// The same scene with the frame taken from a kept frame (frame_cache.h): the
// settings are read once; unchanged, the kept arrays are drawn under this
// rotation; changed, they are recomputed first; a frame too large to keep is
// drawn glyph by glyph. The picture is the one draw_scene gives. When the
// control's stop request ends a recompute, no GL call is made at all and the
// result is false: there is no frame to show.
class kept_frame;
class array_drawer;
struct frame_control;
bool draw_kept_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, kept_frame& frame, array_drawer& drawer,
                     frame_control* control = nullptr);
