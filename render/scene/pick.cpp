/*
 * Maps between model points and drawable pixels, and finds what lies under a pixel. A model point
 * is shifted, turned and then scaled to pixels; the way back undoes these steps in reverse. A pick
 * first meets the pixel's ray with the shell's sphere, and only on a miss walks the frame, where
 * drawn items become screen segments competing for the nearest point. Both routes take rotation,
 * translation and depth from the same helpers, so they agree on one projection.
 */
#include "render/scene/pick.h"

#include "render/frame/frame.h"
#include "render/settings/sampling_grid.h"

#include <cmath>

namespace {

// The scene's start-up translation, left out with the model centred.
constexpr double start_shift = -6.0;

// The frame's whole rotation, from the placement's turn as its one glRotatef
// call has it (its float angle and axis) and the three angles.
rotation scene_rotation(const scene_view& v)
{
    rotation turn;
    if (v.placement.turned) {
        const float* a = v.placement.turn_axis;
        turn = rotation_about({a[0], a[1], a[2]}, v.placement.turn_degrees);
    }
    return view_rotation(turn, v.x_angle, v.y_angle, v.z_angle);
}

// The conjugate undoes a turn only for a unit quaternion, which view_rotation ensures by
// normalising each product.
rotation inverse(const rotation& r) { return rotation{r.w, -r.x, -r.y, -r.z}; }

// The frame's translation: by -pivot, or the start-up one unless centred.
vec3 translation(const scene_view& v)
{
    // A set pivot takes precedence: centre_model then has no effect on the shift.
    const scene_placement& p = v.placement;
    if (p.pivot_set)
        return {-static_cast<double>(p.pivot[0]), -static_cast<double>(p.pivot[1]), -static_cast<double>(p.pivot[2])};
    const double t = p.centre_model ? 0.0 : start_shift;
    return {t, t, t};
}

scene_box box_of(const scene_view& v) { return panned_box(v.width, v.height, v.camera); }

// The eye coordinates of the centre of pixel (px, py), at depth 0.
vec3d eye_of_pixel(const scene_view& v, int32_t px, int32_t py)
{
    const pixel_point e =
        pixel_to_eye(static_cast<double>(px) + 0.5, static_cast<double>(py) + 0.5, v.width, v.height, v.camera);
    // The projection is orthographic, so this x and y hold at every depth along the pixel's ray.
    return {e.x, e.y, 0.0};
}

// A view's projection made once (its rotation, translation and box depth),
// for the many points one pick projects.
struct scene_projection {
    explicit scene_projection(const scene_view& v)
        : view(v), turn(scene_rotation(v)), shift(translation(v)), half_depth(box_of(v).half_depth)
    {
    }
    vec3d eye_of(const vec3d& model) const
    {
        const vec3 e = rotate(turn, {model.x + shift.x, model.y + shift.y, model.z + shift.z});
        return {e.x, e.y, e.z};
    }
    screen_point pixel_of(const vec3d& model) const
    {
        const vec3d e = eye_of(model);
        const pixel_point at = eye_to_pixel(e.x, e.y, view.width, view.height, view.camera);
        screen_point s;
        s.x = at.x;
        s.y = at.y;
        s.depth = e.z;
        // The box is symmetric about eye z 0, so one comparison covers both planes. Only depth is
        // tested: a point past the drawable's sides still counts as visible.
        s.visible = std::abs(e.z) <= half_depth;
        return s;
    }

    // Held by reference, so the scene_view must outlive the projection.
    const scene_view& view;
    rotation turn;
    vec3 shift;
    double half_depth;
};

}  // namespace

vec3d scene_eye_of(const scene_view& view, const vec3d& model) { return scene_projection(view).eye_of(model); }

vec3d scene_model_of(const scene_view& view, const vec3d& eye)
{
    const vec3 t = translation(view);
    // The turn comes off before the shift, because the shift was applied along the model's axes.
    const vec3 p = rotate(inverse(scene_rotation(view)), {eye.x, eye.y, eye.z});
    return {p.x - t.x, p.y - t.y, p.z - t.z};
}

screen_point scene_pixel_of(const scene_view& view, const vec3d& model)
{
    return scene_projection(view).pixel_of(model);
}

double drawn_shell_radius(const display_values& v)
{
    // Both terms are widened first so the sum is formed in 64 bits. A shell_distance of 2 with rez
    // 10 gives index 11.
    const int64_t shell = static_cast<int64_t>(v.shell_distance) + static_cast<int64_t>(v.rez) - 1;
    return std::abs(static_cast<double>(sampling_grid::shell_radius(v.rez, shell)));
}

// Works in eye space, where the ray runs along z and only its x and y distance from the sphere's
// centre matters. With radius 5 and a ray 3 units off, the half chord is 4, so the candidates lie
// 4 in front of and 4 behind the centre. hit is written only on success.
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
        // A front point cut off by the box gives way to the one on the far side.
        if (std::abs(z) > depth) continue;
        const vec3d m = scene_model_of(view, {e.x, e.y, z});
        // The half is cut in model coordinates, so the candidate must be turned back before its z
        // is tested.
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
    nearest_item(const scene_view& view, double cx, double cy) : projection_(view), cx_(cx), cy_(cy) {}

    void glyph(const frame_glyph& g) override { segment(g.kind, g.origin, g.tip); }
    void axes(const frame_axes& a) override
    {
        for (const float* tip : a.tips) segment(glyph_kind::axes, a.origin, tip);
    }
    void strip(const frame_strip& s) override
    {
        // A single point forms no pair, so it is passed as a segment of zero length.
        if (s.count == 1) segment(s.kind, s.points, s.points);
        for (int64_t i = 1; i < s.count; ++i) segment(s.kind, s.points + 3 * (i - 1), s.points + 3 * i);
    }

    const scene_pick& best() const { return best_; }

private:
    void segment(glyph_kind kind, const float* o, const float* t)
    {
        const vec3d a{o[0], o[1], o[2]}, b{t[0], t[1], t[2]};
        // One non-finite coordinate makes the whole sum non-finite, so a single test covers both
        // ends.
        if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z)) return;
        const screen_point pa = projection_.pixel_of(a), pb = projection_.pixel_of(b);
        const double sx = pb.x - pa.x, sy = pb.y - pa.y;
        const double length2 = sx * sx + sy * sy;
        // Position along the segment of the foot of the perpendicular from the pixel's centre: for
        // a level segment from x 10 to 30 and a centre at 15, u is 0.25. A segment seen end on has
        // no screen length and uses its first point.
        double u = length2 > 0.0 ? ((cx_ - pa.x) * sx + (cy_ - pa.y) * sy) / length2 : 0.0;
        u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
        const double x = pa.x + u * sx - cx_, y = pa.y + u * sy - cy_;
        const double off = std::sqrt(x * x + y * y);
        if (off > pick_reach_pixels) return;
        // The projection is affine, so the fraction found on the screen is also the fraction along
        // the model segment.
        const vec3d p{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
        const screen_point at = projection_.pixel_of(p);
        // Depth is judged at the chosen point, not at the ends.
        if (!at.visible) return;
        // Nearer on the screen by more than half a pixel wins; within half a
        // pixel, nearer the viewer.
        const bool better = best_.source == pick_source::none || off < best_.pixels_off - 0.5 ||
                            (off <= best_.pixels_off + 0.5 && at.depth > best_depth_);
        // Against a best 3.0 pixels off, a candidate at 2.4 wins at any depth, while one at 3.3
        // wins only if nearer the viewer.
        if (!better) return;
        best_ = {pick_source::item, p, kind, off};
        // Read only once best_ has a source, so its initial zero never competes.
        best_depth_ = at.depth;
    }

    const scene_projection projection_;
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
    // A stopped walk discards its best so far, since an item not yet reached could have been
    // nearer.
    if (!walk_frame(values, nearest, control)) return {};
    emit_seeded_lines(seeded, nearest);
    // The seeded lines are emitted without the control, so a stop requested meanwhile is noticed
    // here.
    if (control && control->stop_requested()) return {};
    return nearest.best();
}

scene_pick pick_scene(const scene_view& view, int32_t px, int32_t py, const display_values& values,
                      const std::vector<seeded_line>& seeded, frame_control* control)
{
    scene_pick pick;
    if (view.width <= 0 || view.height <= 0) return pick;
    // A shell hit ends the pick before items are considered, even one in front of the shell.
    if (pick_shell(view, px, py, values, pick)) return pick;
    return pick_item(view, px, py, values, seeded, control);
}
