#include "render/scene/pick.h"

#include "render/frame/frame.h"
#include "render/settings/sampling_grid.h"

#include <cmath>
#include <numbers>

namespace {

// The scene's start-up translation, left out with the model centred.
constexpr double start_shift = -6.0;

struct rotation {
    double m[3][3];
};

rotation about(int axis, int32_t degrees)
{
    const double a = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    rotation r{};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.m[axis][axis] = 1.0;
    r.m[i][i] = c;
    r.m[j][j] = c;
    r.m[i][j] = -s;
    r.m[j][i] = s;
    return r;
}

rotation times(const rotation& a, const rotation& b)
{
    rotation r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The frame's rotation, as glRotatef about x, then y, then z multiplies it.
rotation scene_rotation(const scene_view& v)
{
    return times(times(about(0, v.x_angle), about(1, v.y_angle)), about(2, v.z_angle));
}

double shift(const scene_view& v) { return v.placement.centre_model ? 0.0 : start_shift; }

scene_box box_of(const scene_view& v) { return scene_box_for(v.width, v.height, v.zoom); }

// The eye coordinates of the centre of pixel (px, py), at depth 0.
vec3d eye_of_pixel(const scene_view& v, int32_t px, int32_t py)
{
    const scene_box b = box_of(v);
    const double x = (static_cast<double>(px) + 0.5) / (0.5 * v.width) - 1.0;
    const double y = 1.0 - (static_cast<double>(py) + 0.5) / (0.5 * v.height);
    return {x * b.half_width, y * b.half_height, 0.0};
}

}  // namespace

vec3d scene_eye_of(const scene_view& view, const vec3d& model)
{
    const rotation r = scene_rotation(view);
    const double t = shift(view);
    const double p[3] = {model.x + t, model.y + t, model.z + t};
    double e[3];
    for (int i = 0; i < 3; ++i) e[i] = r.m[i][0] * p[0] + r.m[i][1] * p[1] + r.m[i][2] * p[2];
    return {e[0], e[1], e[2]};
}

vec3d scene_model_of(const scene_view& view, const vec3d& eye)
{
    const rotation r = scene_rotation(view);
    const double t = shift(view);
    const double e[3] = {eye.x, eye.y, eye.z};
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = r.m[0][i] * e[0] + r.m[1][i] * e[1] + r.m[2][i] * e[2] - t;
    return {p[0], p[1], p[2]};
}

screen_point scene_pixel_of(const scene_view& view, const vec3d& model)
{
    const scene_box b = box_of(view);
    const vec3d e = scene_eye_of(view, model);
    screen_point s;
    s.x = (e.x / b.half_width + 1.0) * 0.5 * view.width;
    s.y = (1.0 - e.y / b.half_height) * 0.5 * view.height;
    s.depth = e.z;
    s.visible = std::abs(e.z) <= b.half_depth;
    return s;
}

double drawn_shell_radius(const display_values& v)
{
    const int64_t shell = static_cast<int64_t>(v.shell_distance) + static_cast<int64_t>(v.rez) - 1;
    return std::abs(static_cast<double>(sampling_grid::shell_radius(v.rez, shell)));
}

bool pick_sphere(const scene_view& view, int32_t px, int32_t py, double radius, bool upper_half, vec3d& hit)
{
    if (view.width <= 0 || view.height <= 0) return false;
    const double r = std::abs(radius);
    if (!(r > 0.0) || !std::isfinite(r)) return false;
    const vec3d e = eye_of_pixel(view, px, py);
    const vec3d c = scene_eye_of(view, {0.0, 0.0, 0.0});
    const double dx = e.x - c.x, dy = e.y - c.y;
    const double across = r * r - (dx * dx + dy * dy);
    if (across < 0.0) return false;
    const double half_chord = std::sqrt(across);
    const double depth = box_of(view).half_depth;
    // Front first: larger eye z is nearer the viewer.
    for (const double z : {c.z + half_chord, c.z - half_chord}) {
        if (std::abs(z) > depth) continue;
        const vec3d m = scene_model_of(view, {e.x, e.y, z});
        if (upper_half && m.z < 0.0) continue;
        hit = m;
        return true;
    }
    return false;
}

namespace {

// The point of the drawn items nearest the pixel's centre on the screen.
class nearest_item : public frame_item_sink {
public:
    nearest_item(const scene_view& view, double cx, double cy) : view_(view), cx_(cx), cy_(cy) {}

    void glyph(const frame_glyph& g) override { segment(g.kind, g.origin, g.tip); }
    void axes(const frame_axes& a) override
    {
        for (const float* tip : a.tips) segment(glyph_kind::axes, a.origin, tip);
    }
    void strip(const frame_strip& s) override
    {
        if (s.count == 1) segment(s.kind, s.points, s.points);
        for (int64_t i = 1; i < s.count; ++i) segment(s.kind, s.points + 3 * (i - 1), s.points + 3 * i);
    }

    const scene_pick& best() const { return best_; }

private:
    void segment(glyph_kind kind, const float* o, const float* t)
    {
        const vec3d a{o[0], o[1], o[2]}, b{t[0], t[1], t[2]};
        if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z)) return;
        const screen_point pa = scene_pixel_of(view_, a), pb = scene_pixel_of(view_, b);
        const double sx = pb.x - pa.x, sy = pb.y - pa.y;
        const double length2 = sx * sx + sy * sy;
        double u = length2 > 0.0 ? ((cx_ - pa.x) * sx + (cy_ - pa.y) * sy) / length2 : 0.0;
        u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
        const double x = pa.x + u * sx - cx_, y = pa.y + u * sy - cy_;
        const double off = std::sqrt(x * x + y * y);
        if (off > pick_reach_pixels) return;
        const vec3d p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
        const screen_point at = scene_pixel_of(view_, p);
        if (!at.visible) return;
        // Nearer on the screen by more than half a pixel wins; within half a
        // pixel, nearer the viewer.
        const bool better = best_.source == pick_source::none || off < best_.pixels_off - 0.5 ||
                            (off <= best_.pixels_off + 0.5 && at.depth > best_depth_);
        if (!better) return;
        best_ = {pick_source::item, p, kind, off};
        best_depth_ = at.depth;
    }

    const scene_view& view_;
    double cx_, cy_;
    scene_pick best_;
    double best_depth_ = 0.0;
};

}  // namespace

bool pick_shell(const scene_view& view, int32_t px, int32_t py, const display_values& values, scene_pick& pick)
{
    if (!values.render_shell || values.rez <= 0) return false;
    if (!pick_sphere(view, px, py, drawn_shell_radius(values), values.render_half, pick.point)) return false;
    pick.source = pick_source::shell;
    return true;
}

scene_pick pick_item(const scene_view& view, int32_t px, int32_t py, const display_values& values,
                     const std::vector<seeded_line>& seeded, frame_control* control)
{
    if (view.width <= 0 || view.height <= 0) return {};
    nearest_item nearest(view, static_cast<double>(px) + 0.5, static_cast<double>(py) + 0.5);
    if (!walk_frame(values, nearest, control)) return {};
    emit_seeded_lines(seeded, nearest);
    if (control && control->stop_requested()) return {};
    return nearest.best();
}

scene_pick pick_scene(const scene_view& view, int32_t px, int32_t py, const display_values& values,
                      const std::vector<seeded_line>& seeded, frame_control* control)
{
    scene_pick pick;
    if (view.width <= 0 || view.height <= 0) return pick;
    if (pick_shell(view, px, py, values, pick)) return pick;
    return pick_item(view, px, py, values, seeded, control);
}
