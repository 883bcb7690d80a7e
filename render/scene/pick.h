#pragma once

// What lies under a pixel of the view: the scene's own projection (scene.h:
// the orthographic box of the drawable, zoomed and panned (camera.h's
// panned_box), the trackball's turn, the rotation about x, y and z by whole
// degrees, and the translation by -pivot, or the start-up one unless the
// model is centred) written out in double precision, its inverse for the ray
// through a pixel, and the pick a click makes:
//
// - with one shell drawn, the front point where the ray through the pixel's
//   centre meets the sphere of the shell's radius (with only the upper half
//   drawn, the nearest such point at z >= 0), inside the box's depth;
// - otherwise, or where the ray misses the sphere, the point of a drawn item
//   (a glyph, the axes, a traced line, a seeded line) nearest the pixel's
//   centre on the screen, within a reach of a few pixels, the nearest to the
//   viewer among items equally near on the screen.
//
// Pixels are counted from the drawable's top-left corner, x to the right and
// y down; pixel (i, j) covers [i, i + 1) x [j, j + 1). Pure functions of the
// view and the settings; any thread.

#include "render/field/physical_field.h"
#include "render/frame/frame_items.h"
#include "render/frame/seeded_lines.h"
#include "render/scene/camera.h"
#include "render/scene/scene.h"
#include "render/settings/display_settings.h"
#include "render/settings/frame_control.h"

#include <cstdint>
#include <vector>

// The view a frame was drawn with.
struct scene_view {
    int32_t width = 0;  // the drawable, in pixels
    int32_t height = 0;
    zoom_pan camera;      // the box's zoom, pan and least depth, as loaded
    int32_t x_angle = 0;  // whole degrees
    int32_t y_angle = 0;
    int32_t z_angle = 0;
    scene_placement placement;
};

// A model point's eye coordinates: the translated and rotated point in the
// box's units, z towards the viewer (before the pan).
vec3d scene_eye_of(const scene_view& view, const vec3d& model);
// The model point of eye coordinates.
vec3d scene_model_of(const scene_view& view, const vec3d& eye);

// Where a model point falls on the drawable, in pixels, and its eye depth
// (larger is nearer the viewer); `visible` when the box's depth keeps it.
struct screen_point {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;
    bool visible = false;
};
screen_point scene_pixel_of(const scene_view& view, const vec3d& model);

// The drawn shell's radius for the settings (the one shell's; its grid points
// lie on the sphere of its absolute value).
double drawn_shell_radius(const display_values& v);

// The front point of the sphere of radius |radius| about the model's origin
// under the centre of pixel (px, py), as above; false when the ray misses it.
bool pick_sphere(const scene_view& view, int32_t px, int32_t py, double radius, bool upper_half, vec3d& hit);

enum class pick_source : uint8_t { none, shell, item };

struct scene_pick {
    pick_source source = pick_source::none;
    vec3d point{};
    glyph_kind kind = glyph_kind::axes;  // for an item: its kind
    double pixels_off = 0.0;             // for an item: its distance from the pixel's centre
};

// How far from the pixel's centre an item may be and still be picked.
constexpr double pick_reach_pixels = 6.0;

// The pick at pixel (px, py) of the frame of `values` with the seeded lines
// `seeded` drawn over it, in two parts: the shell, at once; the drawn items,
// which walks the whole frame (seconds for a large one): with a control, a
// stop request ends the walk and nothing is picked.
bool pick_shell(const scene_view& view, int32_t px, int32_t py, const display_values& values, scene_pick& pick);
scene_pick pick_item(const scene_view& view, int32_t px, int32_t py, const display_values& values,
                     const std::vector<seeded_line>& seeded, frame_control* control = nullptr);
// Both: the shell where it is under the pixel, else the nearest item.
scene_pick pick_scene(const scene_view& view, int32_t px, int32_t py, const display_values& values,
                      const std::vector<seeded_line>& seeded, frame_control* control = nullptr);
