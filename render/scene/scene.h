#pragma once

// The scene around the frame drawing: the GL state the view sets once when it
// is attached, the per-frame sequence of clear, rotation, translation and
// frame, and the spin step. Shared by the view and the offscreen tools so that
// both draw exactly the same picture.

#include "render/colour/overlay_area.h"

#include <cstdint>

struct frame_control;

// The orthographic box of the scene: half its width, height and depth, about
// the view's centre moved by (pan_x, pan_y) eye units. The start-up box is 15
// each way, not moved.
struct scene_box {
    double half_width = 15.0;
    double half_height = 15.0;
    double half_depth = 15.0;
    double pan_x = 0.0;
    double pan_y = 0.0;
    bool operator==(const scene_box&) const = default;
};

// The zoom a view may take: the box's shorter side is 30 / zoom across.
inline constexpr double min_scene_zoom = 1.0 / 20.0;
inline constexpr double max_scene_zoom = 20.0;

// The box for a drawable of `width` x `height` pixels at `zoom` (clamped to
// the bounds above): the shorter side spans 30 / zoom units, the longer side
// as many more as keep one unit the same number of pixels across and down.
// The depth is 15, or the shorter half side when zoomed out, so that a
// zoomed-out view clips nothing a start-up view shows and the shape of the
// drawable changes no clipping. A square drawable at
// zoom 1 (or a drawable of no size) gives the start-up box.
scene_box scene_box_for(int32_t width, int32_t height, double zoom);

// Replaces the box at the bottom of the model-view matrix stack (the matrix
// set_scene_gl_state leaves) with `box`: a load of the identity and one
// glOrtho (its left and right -+half_width + pan_x, bottom and top
// -+half_height + pan_y). Call outside any frame, with the context current.
void load_scene_box(const scene_box& box);

// How a frame is placed beyond its angles. Default: as the scene always was.
struct scene_placement {
    // The field's origin at the view's centre: the start-up translation by
    // (-6, -6, -6) is left out.
    bool centre_model = false;
    // Where the legends go: the drawable and the part of it the user sees
    // (default: a drawable of unknown size, all of it seen).
    overlay_area overlay{};
    // A pivot of the viewer's framing: the translation is by -pivot instead
    // (centre_model is then not looked at).
    bool pivot_set = false;
    float pivot[3] = {0.0f, 0.0f, 0.0f};
    // The viewer's trackball turn, in eye space: one glRotatef(turn_degrees,
    // turn_axis) before the three angles' rotations. Unset, no call at all.
    bool turned = false;
    float turn_degrees = 0.0f;
    float turn_axis[3] = {0.0f, 0.0f, 1.0f};
};

// Culling, depth test, vertex arrays, flat shading, black clear colour,
// blending, and the orthographic box of +-15 on the model-view matrix. Needs a
// current, fresh GL context.
void set_scene_gl_state();

// The frame's place in the scene: clears, pushes the matrix, rotates about x,
// y and z by whole degrees and translates by (-6, -6, -6) (none with the
// model centred, by -pivot with a pivot, and the trackball's turn before the
// three rotations when there is one); end_scene_frame pops the matrix again. Between the two the
// model-view matrix is the frame's.
void begin_scene_frame(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement = {});
void end_scene_frame();
// begin_scene_frame without the clear: what is drawn over a frame (the seeded
// lines) goes under the same matrix. end_scene_frame pops it.
void push_scene_transform(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement = {});

// Clears, pushes the matrix, rotates about x, y and z by whole degrees,
// translates by (-6, -6, -6), draws the frame and pops; with colours by
// magnitude, then the legends in window coordinates (frame_colors.h). The caller holds the
// context and swaps the buffers.
void draw_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement = {});
// The same with a control (render/frame.h): false when a stop request ended
// the frame before its end.
bool draw_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, frame_control* control,
                const scene_placement& placement = {});

// One frame's spin of an angle at `rate` (0, +1 or -1): the rate doubled and
// truncated towards zero, added, and the remainder by 360 taking the sign of
// the dividend, so angles stay within -359 .. 359 and wrap to 0 both ways.
int32_t spin_step(int32_t angle, float rate);

// The same scene with the frame taken from a kept frame (frame_cache.h): the
// settings are read once; unchanged, the kept arrays are drawn under this
// rotation; changed, they are recomputed first; a frame too large to keep is
// drawn glyph by glyph, in the drawer's blocks and with its bound on the work
// waiting for the renderer (draw_queue.h). The picture is the one draw_scene gives. When the
// control's stop request ends a recompute, no GL call is made at all and the
// result is false: there is no frame to show. The legends (with colours by
// magnitude) take the ranges the frame made; a frame stopped while drawn is
// false too and draws none.
class kept_frame;
class array_drawer;
bool draw_kept_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, kept_frame& frame, array_drawer& drawer,
                     frame_control* control = nullptr, const scene_placement& placement = {});

// Draws the kept arrays as they stand, without looking at the settings: the
// last frame again, for a repaint. False, with no GL call, when the arrays do
// not hold a drawn frame (none yet, a stopped recompute, a frame too large to
// keep).
bool redraw_kept_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, const kept_frame& frame, array_drawer& drawer,
                       const scene_placement& placement = {});
