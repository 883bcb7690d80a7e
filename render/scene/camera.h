#pragma once

// The camera's arithmetic, free of GL and of any window system: the turn a
// trackball drag makes, the views along the axes, the whole rotation a frame
// is drawn under, where a point of the scene lands in the drawable, and the
// pan and zoom that fit an extent into the visible part of the view or keep
// the point under the cursor in place while zooming.
//
// Conventions. Eye coordinates are those after the scene's rotation and
// before the orthographic box: x to the right, y up, z towards the viewer.
// Pixels are the drawable's, x to the right and y down from its top left
// corner; a pixel's centre is at +0.5. Angles of a turn are degrees.

#include "render/scene/scene.h"

#include <cstdint>

// A rotation as a unit quaternion (w; x, y, z). The default is no turn.
struct rotation {
    double w = 1.0, x = 0.0, y = 0.0, z = 0.0;

    // Whether this is no turn at all, exactly.
    bool is_identity() const { return w == 1.0 && x == 0.0 && y == 0.0 && z == 0.0; }
    bool operator==(const rotation&) const = default;
};

struct vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const vec3&) const = default;
};

// The placement a frame is drawn under for a camera: the centring, the
// pivot (stored as floats) when one is set, and the turn as one glRotatef
// unless it is no turn at all. The viewer and the tools both make it here.
scene_placement camera_placement(bool centre_model, bool pivot_set, const vec3& pivot, const rotation& turn);

// The turn of `degrees` about `axis` (any length but zero; a zero axis gives
// no turn), turning counter-clockwise seen from the axis' tip, as glRotate.
rotation rotation_about(vec3 axis, double degrees);
// `a` after `b`: turning by the result is turning by b, then by a.
rotation compose(const rotation& a, const rotation& b);
// `v` turned by `r`.
vec3 rotate(const rotation& r, vec3 v);
// The same rotation as one glRotate call: an angle in degrees (0 .. 180)
// and a unit axis. No turn gives angle 0 about z.
struct axis_angle {
    float degrees = 0.0f;
    float axis[3] = {0.0f, 0.0f, 1.0f};
};
axis_angle to_axis_angle(const rotation& r);

// The turn a trackball drag of (dx, dy) pixels makes (dy down the screen):
// about the eye axis perpendicular to the drag, (dy, dx, 0), by
// `degrees_per_pixel` times the drag's length, so that the part of the
// scene facing the viewer follows the pointer. No drag, no turn.
rotation trackball_turn(double dx_pixels, double dy_pixels, double degrees_per_pixel);

// The six views along the axes: the named axis points into the screen; the
// z axis is up for the views along x and y, the y axis for those along z.
enum class look_axis : uint8_t { plus_x, minus_x, plus_y, minus_y, plus_z, minus_z };
rotation look_along_turn(look_axis axis);

// The whole rotation a frame is drawn under: `turn` (the trackball's, in eye
// space), then the scene's rotations about x, y and z by whole degrees, in
// the order the scene applies them (a vertex v lands at
// turn * Rx * Ry * Rz * v).
rotation view_rotation(const rotation& turn, int32_t x_angle, int32_t y_angle, int32_t z_angle);

// A rectangle of pixels: [left, right) x [top, bottom).
struct pixel_rect {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool empty() const { return !(right > left && bottom > top); }
    bool operator==(const pixel_rect&) const = default;
};

// The part of a drawable of `drawable_width` x `drawable_height` that the
// window shows, in the drawable's pixels. The view's frame `view_*` is in
// the window's coordinates (left, top, right, bottom), the drawable is
// centred on it when smaller (the window system's limit), and the window's
// content area is (0, 0) .. (window_width, window_height).
pixel_rect visible_area(double view_left, double view_top, double view_right, double view_bottom, double window_width,
                        double window_height, int32_t drawable_width, int32_t drawable_height);

// A zoom and pan of the box, and the least half depth it must have (0: the
// box's own), so that a framing that zooms in clips nothing it framed.
struct zoom_pan {
    double zoom = 1.0;
    double pan_x = 0.0, pan_y = 0.0;
    double half_depth = 0.0;
    bool operator==(const zoom_pan&) const = default;
};

// The orthographic box for a drawable at a zoom and pan: scene_box_for's
// box, moved by (pan_x, pan_y) eye units and as deep as asked. The default
// zoom_pan gives the start-up box.
scene_box panned_box(int32_t width, int32_t height, const zoom_pan& view);

// Pixels per eye unit of that box (the same across and down); 0 for a
// drawable of no size.
double pixels_per_unit(int32_t width, int32_t height, double zoom);

// Where the eye point (ex, ey) lands in a drawable of that size under the
// panned box, and the eye point at a pixel: each the other's inverse.
struct pixel_point {
    double x = 0.0, y = 0.0;
};
pixel_point eye_to_pixel(double ex, double ey, int32_t width, int32_t height, const zoom_pan& view);
pixel_point pixel_to_eye(double px, double py, int32_t width, int32_t height, const zoom_pan& view);

// Zooms by `factor` (the zoom kept within min_scene_zoom .. max_scene_zoom)
// so that the eye point at pixel (px, py) stays at that pixel. A factor that
// is not a positive number, or a drawable of no size, changes nothing.
zoom_pan zoom_about(const zoom_pan& now, double factor, double px, double py, int32_t width, int32_t height);

// The extent of what is drawn, in eye units: [x0, x1] x [y0, y1].
struct eye_extent {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// The zoom and pan that centre `extent` in `area` (drawable pixels) and make
// it `fill` (0 .. 1] of the area across or down, whichever is tighter,
// within the zoom's bounds, with a box at least `half_depth` deep. An extent
// of no size is centred at the zoom it has now (`now`); an empty area or
// drawable, or an extent that is not finite, changes nothing.
zoom_pan fit_extent(const eye_extent& extent, double half_depth, const pixel_rect& area, int32_t width, int32_t height,
                    double fill, const zoom_pan& now);
