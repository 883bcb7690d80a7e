/*
 * Paints seeded lines and pin markers over a finished frame. update_lines does the costly tracing
 * and caches the result under the settings and seeds version it came from. draw traces nothing: it
 * shows what update_lines and set_pins last stored, so both go before it.
 */
#include "render/scene/scene_overlay.h"

#include "gl/gl_table.h"

#include <GL/gl.h>

namespace {

constexpr float marker_rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

bool scene_overlay::update_lines(const display_values& v, const std::vector<vec3d>& seeds, uint64_t seeds_version,
                                 const frame_control* control)
{
    const seeded_line_settings s = seeded_settings_of(v);
    // Seeds are compared by version alone, so a changed list needs a new version to be traced.
    if (traced_ && s == traced_for_ && seeds_version == traced_version_) return true;
    bool stopped = false;
    std::vector<seeded_line> lines = trace_seeded_lines(s, seeds, control, &stopped);
    // Nothing is stored before this test: a stopped trace leaves the old lines paired with their
    // own key.
    if (stopped) return false;
    lines_ = std::move(lines);
    traced_for_ = s;
    traced_version_ = seeds_version;
    traced_ = true;
    return true;
}

void scene_overlay::draw(const scene_view& view) const
{
    if (!lines_.empty()) {
        push_scene_transform(view.x_angle, view.y_angle, view.z_angle, view.placement);
        draw_seeded_lines(lines_);
        end_scene_frame();
    }
    if (pins_.empty() || view.width <= 0 || view.height <= 0) return;
    // The markers in the box's own coordinates (the model-view matrix
    // between frames), so that their size on the screen is fixed.
    const scene_box box = panned_box(view.width, view.height, view.camera);
    // Pixels to box units: a half_width of 15 over 600 pixels gives 5 * 2 * 15 / 600 = 0.25.
    const double ux = pin_marker_pixels * 2.0 * box.half_width / view.width;
    const double uy = pin_marker_pixels * 2.0 * box.half_height / view.height;
    const gl_table& g = gl();
    g.disable(GL_DEPTH_TEST);
    g.color3fv(marker_rgba);
    for (const vec3d& pin : pins_) {
        const vec3d e = scene_eye_of(view, pin);
        // The pin's eye depth is dropped; z 0 lies midway in the box load_scene_box sets.
        const auto x = static_cast<float>(e.x), y = static_cast<float>(e.y);
        const auto dx = static_cast<float>(ux), dy = static_cast<float>(uy);
        g.begin(GL_LINE_LOOP);
        g.vertex3f(x - dx, y - dy, 0.0f);
        g.vertex3f(x + dx, y - dy, 0.0f);
        g.vertex3f(x + dx, y + dy, 0.0f);
        g.vertex3f(x - dx, y + dy, 0.0f);
        g.end();
        g.begin(GL_LINES);
        g.vertex3f(x - 2 * dx, y, 0.0f);
        g.vertex3f(x + 2 * dx, y, 0.0f);
        g.vertex3f(x, y - 2 * dy, 0.0f);
        g.vertex3f(x, y + 2 * dy, 0.0f);
        g.end();
    }
    g.enable(GL_DEPTH_TEST);
}
