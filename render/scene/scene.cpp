#include "render/scene/scene.h"

#include "render/kept/array_draw.h"
#include "render/frame/frame.h"
#include "render/kept/frame_cache.h"
#include "render/colour/frame_colors.h"
#include "render/frame/draw_queue.h"
#include "render/frame/drawn_ranges.h"
#include "render/settings/frame_control.h"

#include "gl/gl_table.h"

#include <GL/gl.h>

#include <algorithm>

void set_scene_gl_state()
{
    gl().enable(GL_CULL_FACE);
    gl().cull_face(GL_BACK);
    gl().enable(GL_DEPTH_TEST);
    gl().enable_client_state(GL_VERTEX_ARRAY);
    gl().shade_model(GL_FLAT);
    gl().clear_color(0.0f, 0.0f, 0.0f, 0.0f);
    gl().enable(GL_BLEND);
    gl().blend_func(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // No matrix mode is selected: the box multiplies the fresh context's
    // model-view matrix and stays at the bottom of its stack.
    gl().ortho(-15, 15, -15, 15, -15, 15);
}

scene_box scene_box_for(int32_t width, int32_t height, double zoom)
{
    if (!(zoom >= min_scene_zoom)) zoom = min_scene_zoom;  // NaN included
    if (zoom > max_scene_zoom) zoom = max_scene_zoom;
    scene_box box;
    const double half = 15.0 / zoom;
    box.half_width = half;
    box.half_height = half;
    if (width > 0 && height > 0 && width != height) {
        if (width > height) {
            box.half_width = half * static_cast<double>(width) / static_cast<double>(height);
        } else {
            box.half_height = half * static_cast<double>(height) / static_cast<double>(width);
        }
    }
    box.half_depth = std::max(15.0, half);
    return box;
}

void load_scene_box(const scene_box& box)
{
    gl().load_identity();
    gl().ortho(box.pan_x - box.half_width, box.pan_x + box.half_width, box.pan_y - box.half_height,
               box.pan_y + box.half_height, -box.half_depth, box.half_depth);
}

void begin_scene_frame(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement)
{
    gl().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    push_scene_transform(x_angle, y_angle, z_angle, placement);
}

void push_scene_transform(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement)
{
    gl().push_matrix();
    if (placement.turned) {
        gl().rotatef(placement.turn_degrees, placement.turn_axis[0], placement.turn_axis[1], placement.turn_axis[2]);
    }
    gl().rotatef(static_cast<float>(x_angle), 1, 0, 0);
    gl().rotatef(static_cast<float>(y_angle), 0, 1, 0);
    gl().rotatef(static_cast<float>(z_angle), 0, 0, 1);
    if (placement.pivot_set) {
        gl().translatef(-placement.pivot[0], -placement.pivot[1], -placement.pivot[2]);
    } else if (!placement.centre_model) {
        gl().translatef(-6, -6, -6);
    }
}

void end_scene_frame() { gl().pop_matrix(); }

namespace {

// Pops the matrix begin_scene_frame pushed however the frame ends: a frame
// that runs out of memory (std::bad_alloc) leaves the matrix stack as it
// found it.
struct scene_matrix {
    scene_matrix() = default;
    scene_matrix(const scene_matrix&) = delete;
    scene_matrix& operator=(const scene_matrix&) = delete;
    ~scene_matrix() { end_scene_frame(); }
};

}  // namespace

void draw_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, const scene_placement& placement)
{
    begin_scene_frame(x_angle, y_angle, z_angle, placement);
    {
        const scene_matrix pushed;
        draw_frame();
    }
    if (read_setting(setting::color_by_magnitude)) {
        const display_values v = read_display_values();
        draw_frame_legends(v, frame_ranges_of(v), placement.overlay);
    }
}

bool draw_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, frame_control* control,
                const scene_placement& placement)
{
    begin_scene_frame(x_angle, y_angle, z_angle, placement);
    const scene_matrix pushed;
    return draw_frame(control);
}

bool draw_kept_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, kept_frame& frame, array_drawer& drawer,
                     frame_control* control, const scene_placement& placement)
{
    const kept_frame::state state = frame.update(control);
    if (state == kept_frame::state::stopped) return false;
    begin_scene_frame(x_angle, y_angle, z_angle, placement);
    bool whole = true;
    {
        const scene_matrix pushed;
        if (state == kept_frame::state::too_large) {
            // Glyph by glyph, in blocks as the arrays are drawn, so that a stop
            // leaves as little waiting for the renderer. Glyphs handed over one
            // by one keep the software renderer longer per vertex than arrays
            // do: their blocks are a quarter of the drawer's.
            draw_queue queue(drawer.gl());
            whole = draw_frame(control, queue, std::max<int64_t>(2, drawer.block_vertices() / 4));
        } else {
            whole = drawer.draw(frame.arrays(), control);
        }
    }
    // The legends of the frame just drawn, whose settings the kept frame
    // holds, with the ranges it made; a stopped frame is never shown and gets
    // none.
    if (!whole || (control && control->stop_requested())) return false;
    if (frame.values().color_by_magnitude) {
        const frame_ranges ranges = frame_ranges_of(frame.values(), control);
        if (control && control->stop_requested()) return false;  // the ranges may be partial
        draw_frame_legends(frame.values(), ranges, placement.overlay);
    }
    return !(control && control->stop_requested());
}

bool redraw_kept_scene(int32_t x_angle, int32_t y_angle, int32_t z_angle, const kept_frame& frame, array_drawer& drawer,
                       const scene_placement& placement)
{
    if (!frame.holds_frame()) return false;
    begin_scene_frame(x_angle, y_angle, z_angle, placement);
    drawer.draw(frame.arrays());
    end_scene_frame();
    // The legends again where this thread knows the frame's ranges (it drew
    // the frame): a repaint computes nothing.
    frame_ranges ranges;
    if (frame.values().color_by_magnitude && remembered_frame_ranges(frame.values(), ranges)) {
        draw_frame_legends(frame.values(), ranges, placement.overlay);
    }
    return true;
}

int32_t spin_step(int32_t angle, float rate)
{
    if (rate == 0.0f) return angle;
    const int32_t step = static_cast<int32_t>(rate * 2.0f);
    return (angle + step) % 360;
}
