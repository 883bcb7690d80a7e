#include "render/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double degree = std::numbers::pi / 180.0;

rotation normalised(rotation r)
{
    const double n = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
    if (!(n > 0.0) || !std::isfinite(n)) return rotation{};
    return rotation{r.w / n, r.x / n, r.y / n, r.z / n};
}

double clamp_zoom(double zoom)
{
    if (!(zoom >= min_scene_zoom)) return min_scene_zoom;  // NaN included
    return std::min(zoom, max_scene_zoom);
}

}  // namespace

scene_placement camera_placement(bool centre_model, bool pivot_set, const vec3& pivot, const rotation& turn)
{
    scene_placement p;
    p.centre_model = centre_model;
    if (pivot_set) {
        p.pivot_set = true;
        p.pivot[0] = static_cast<float>(pivot.x);
        p.pivot[1] = static_cast<float>(pivot.y);
        p.pivot[2] = static_cast<float>(pivot.z);
    }
    if (!turn.is_identity()) {
        const axis_angle a = to_axis_angle(turn);
        p.turned = true;
        p.turn_degrees = a.degrees;
        for (int i = 0; i < 3; ++i) p.turn_axis[i] = a.axis[i];
    }
    return p;
}

rotation rotation_about(vec3 axis, double degrees)
{
    const double n = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    if (!(n > 0.0) || !std::isfinite(n) || !std::isfinite(degrees) || degrees == 0.0) return rotation{};
    const double half = 0.5 * degrees * degree;
    const double s = std::sin(half) / n;
    return normalised(rotation{std::cos(half), axis.x * s, axis.y * s, axis.z * s});
}

rotation compose(const rotation& a, const rotation& b)
{
    return normalised(rotation{
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
    });
}

vec3 rotate(const rotation& r, vec3 v)
{
    // v + 2 q x (q x v + w v), q the vector part.
    const double tx = 2.0 * (r.y * v.z - r.z * v.y);
    const double ty = 2.0 * (r.z * v.x - r.x * v.z);
    const double tz = 2.0 * (r.x * v.y - r.y * v.x);
    return vec3{v.x + r.w * tx + (r.y * tz - r.z * ty), v.y + r.w * ty + (r.z * tx - r.x * tz),
                v.z + r.w * tz + (r.x * ty - r.y * tx)};
}

axis_angle to_axis_angle(const rotation& r)
{
    axis_angle out;
    // q and -q are the same turn: take the one with w >= 0, an angle of at
    // most 180 degrees.
    const double sign = r.w < 0.0 ? -1.0 : 1.0;
    const double w = std::min(1.0, sign * r.w);
    const double s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (!(s > 0.0)) return out;
    out.degrees = static_cast<float>(2.0 * std::atan2(s, w) / degree);
    out.axis[0] = static_cast<float>(sign * r.x / s);
    out.axis[1] = static_cast<float>(sign * r.y / s);
    out.axis[2] = static_cast<float>(sign * r.z / s);
    return out;
}

rotation trackball_turn(double dx_pixels, double dy_pixels, double degrees_per_pixel)
{
    const double length = std::hypot(dx_pixels, dy_pixels);
    if (!(length > 0.0)) return rotation{};
    return rotation_about(vec3{dy_pixels, dx_pixels, 0.0}, length * degrees_per_pixel);
}

rotation look_along_turn(look_axis axis)
{
    // Each view turns the named axis onto the eye's -z (into the screen) and
    // its up axis onto the eye's +y.
    switch (axis) {
    case look_axis::plus_x:  // x into the screen, z up: y to the left
        return compose(rotation_about({0, 1, 0}, 90), rotation_about({1, 0, 0}, -90));
    case look_axis::minus_x:  // x out of the screen, z up: y to the right
        return compose(rotation_about({0, 1, 0}, -90), rotation_about({1, 0, 0}, -90));
    case look_axis::plus_y:  // y into the screen, z up: x to the right
        return rotation_about({1, 0, 0}, -90);
    case look_axis::minus_y:  // y out of the screen, z up: x to the left
        return compose(rotation_about({0, 1, 0}, 180), rotation_about({1, 0, 0}, -90));
    case look_axis::plus_z:  // z into the screen, y up: x to the left
        return rotation_about({0, 1, 0}, 180);
    case look_axis::minus_z:  // z out of the screen, y up: the start-up view
        return rotation{};
    }
    return rotation{};
}

rotation view_rotation(const rotation& turn, int32_t x_angle, int32_t y_angle, int32_t z_angle)
{
    rotation r = compose(turn, rotation_about({1, 0, 0}, x_angle));
    r = compose(r, rotation_about({0, 1, 0}, y_angle));
    return compose(r, rotation_about({0, 0, 1}, z_angle));
}

pixel_rect visible_area(double view_left, double view_top, double view_right, double view_bottom, double window_width,
                        double window_height, int32_t drawable_width, int32_t drawable_height)
{
    // The drawable's place in the window: centred on the view's frame, as
    // the GL view's widget is (whole pixels, the odd one to the right).
    const double frame_width = view_right - view_left, frame_height = view_bottom - view_top;
    const double left = view_left + std::floor((frame_width - drawable_width) / 2.0);
    const double top = view_top + std::floor((frame_height - drawable_height) / 2.0);
    pixel_rect area;
    area.left = std::max(0.0, -left);
    area.top = std::max(0.0, -top);
    area.right = std::min<double>(drawable_width, window_width - left);
    area.bottom = std::min<double>(drawable_height, window_height - top);
    if (area.empty()) return pixel_rect{};
    return area;
}

scene_box panned_box(int32_t width, int32_t height, const zoom_pan& view)
{
    scene_box box = scene_box_for(width, height, view.zoom);
    box.pan_x = view.pan_x;
    box.pan_y = view.pan_y;
    if (view.half_depth > box.half_depth) box.half_depth = view.half_depth;
    return box;
}

double pixels_per_unit(int32_t width, int32_t height, double zoom)
{
    if (width <= 0 || height <= 0) return 0.0;
    const scene_box box = scene_box_for(width, height, zoom);
    return static_cast<double>(width) / (2.0 * box.half_width);
}

pixel_point eye_to_pixel(double ex, double ey, int32_t width, int32_t height, const zoom_pan& view)
{
    const scene_box box = panned_box(width, height, view);
    const double s = pixels_per_unit(width, height, view.zoom);
    return pixel_point{(ex - (box.pan_x - box.half_width)) * s, ((box.pan_y + box.half_height) - ey) * s};
}

pixel_point pixel_to_eye(double px, double py, int32_t width, int32_t height, const zoom_pan& view)
{
    const scene_box box = panned_box(width, height, view);
    const double s = pixels_per_unit(width, height, view.zoom);
    if (!(s > 0.0)) return pixel_point{view.pan_x, view.pan_y};
    return pixel_point{box.pan_x - box.half_width + px / s, box.pan_y + box.half_height - py / s};
}

namespace {

// The pan that puts eye point (ex, ey) at pixel (px, py) at `zoom`.
zoom_pan placing(double ex, double ey, double px, double py, int32_t width, int32_t height, double zoom,
                 double half_depth)
{
    const double s = pixels_per_unit(width, height, zoom);
    zoom_pan out;
    out.zoom = zoom;
    out.half_depth = half_depth;
    out.pan_x = ex + (0.5 * width - px) / s;
    out.pan_y = ey + (py - 0.5 * height) / s;
    return out;
}

}  // namespace

zoom_pan zoom_about(const zoom_pan& now, double factor, double px, double py, int32_t width, int32_t height)
{
    if (!(factor > 0.0) || !std::isfinite(factor) || width <= 0 || height <= 0) return now;
    const pixel_point eye = pixel_to_eye(px, py, width, height, now);
    return placing(eye.x, eye.y, px, py, width, height, clamp_zoom(now.zoom * factor), now.half_depth);
}

zoom_pan fit_extent(const eye_extent& extent, double half_depth, const pixel_rect& area, int32_t width, int32_t height,
                    double fill, const zoom_pan& now)
{
    if (!std::isfinite(half_depth)) return now;
    if (area.empty() || width <= 0 || height <= 0) return now;
    const double across = extent.x1 - extent.x0, down = extent.y1 - extent.y0;
    if (!std::isfinite(across) || !std::isfinite(down) || across < 0.0 || down < 0.0) return now;
    double zoom = now.zoom;
    if (across > 0.0 || down > 0.0) {
        // Pixels per unit that make the extent fill the area's tighter side.
        double s = HUGE_VAL;
        if (across > 0.0) s = std::min(s, fill * area.width() / across);
        if (down > 0.0) s = std::min(s, fill * area.height() / down);
        // The zoom that gives s: the shorter side spans 30 / zoom units.
        zoom = clamp_zoom(30.0 * s / std::min(width, height));
    }
    return placing(0.5 * (extent.x0 + extent.x1), 0.5 * (extent.y0 + extent.y1), 0.5 * (area.left + area.right),
                   0.5 * (area.top + area.bottom), width, height, zoom, std::max(0.0, half_depth));
}
