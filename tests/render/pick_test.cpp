// The pick of a click: the ray through a pixel meets the drawn shell at a
// point on the sphere that projects back onto that pixel's centre, the front
// one of the two; a ray that misses is one that passes outside the sphere.
// The projection here is written apart from the product's: the point moved by
// -pivot (or by -6 each way unless centred), turned about z, then y, then x
// (what glRotatef x, y, z does to a vertex), then about the trackball's axis
// (Rodrigues' formula), the box of the drawable and the zoom moved by the
// pan, and the pixel from the top-left corner.
// And the seeded lines: each piece starts at its seed.

#include "render/frame/seeded_lines.h"
#include "render/scene/pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

struct eye_point {
    double x, y, z;
};

// Turns (a, b) by `degrees` in their plane.
void turn(double& a, double& b, int32_t degrees)
{
    const double t = degrees * std::numbers::pi / 180.0;
    const double na = a * std::cos(t) - b * std::sin(t);
    const double nb = a * std::sin(t) + b * std::cos(t);
    a = na;
    b = nb;
}

// p turned by `degrees` about the axis k (any length):
// p cos t + (k x p) sin t + k (k . p)(1 - cos t), k made a unit.
eye_point turn_about(const eye_point& p, const float axis[3], float degrees)
{
    const double n = std::sqrt(double(axis[0]) * axis[0] + double(axis[1]) * axis[1] + double(axis[2]) * axis[2]);
    const double kx = axis[0] / n, ky = axis[1] / n, kz = axis[2] / n;
    const double t = double(degrees) * std::numbers::pi / 180.0, c = std::cos(t), s = std::sin(t);
    const double dot = kx * p.x + ky * p.y + kz * p.z;
    return {p.x * c + (ky * p.z - kz * p.y) * s + kx * dot * (1 - c),
            p.y * c + (kz * p.x - kx * p.z) * s + ky * dot * (1 - c),
            p.z * c + (kx * p.y - ky * p.x) * s + kz * dot * (1 - c)};
}

eye_point eye_of(const scene_view& v, const vec3d& p)
{
    const scene_placement& pl = v.placement;
    const double shift = pl.centre_model ? 0.0 : -6.0;
    double x = p.x + shift, y = p.y + shift, z = p.z + shift;
    if (pl.pivot_set) {
        x = p.x - pl.pivot[0];
        y = p.y - pl.pivot[1];
        z = p.z - pl.pivot[2];
    }
    turn(x, y, v.z_angle);  // about z
    turn(z, x, v.y_angle);  // about y
    turn(y, z, v.x_angle);  // about x
    if (pl.turned) return turn_about({x, y, z}, pl.turn_axis, pl.turn_degrees);
    return {x, y, z};
}

// The box's half sides: 15 / zoom on the shorter side, widened on the longer.
void halves(const scene_view& v, double& hw, double& hh)
{
    const double half = 15.0 / v.camera.zoom;
    hw = hh = half;
    if (v.width > v.height) hw = half * v.width / v.height;
    if (v.height > v.width) hh = half * v.height / v.width;
}

double half_depth(const scene_view& v) { return std::max({15.0, 15.0 / v.camera.zoom, v.camera.half_depth}); }

void pixel_of(const scene_view& v, const vec3d& p, double& px, double& py)
{
    double hw, hh;
    halves(v, hw, hh);
    const eye_point e = eye_of(v, p);
    px = ((e.x - v.camera.pan_x) / hw + 1.0) * v.width / 2.0;
    py = (1.0 - (e.y - v.camera.pan_y) / hh) * v.height / 2.0;
}

// The camera's part of a view: the pan, a pivot and a trackball turn.
struct camera_part {
    double pan_x = 0.0, pan_y = 0.0, half_depth = 0.0;
    bool pivot = false;
    float px = 0.0f, py = 0.0f, pz = 0.0f;
    float turn_degrees = 0.0f;  // 0: no turn
    float ax = 0.0f, ay = 0.0f, az = 1.0f;
};

scene_view view_of(int32_t w, int32_t h, double zoom, int32_t x, int32_t y, int32_t z, bool centred,
                   const camera_part& c = {})
{
    scene_view v;
    v.width = w;
    v.height = h;
    v.camera.zoom = zoom;
    v.camera.pan_x = c.pan_x;
    v.camera.pan_y = c.pan_y;
    v.camera.half_depth = c.half_depth;
    v.x_angle = x;
    v.y_angle = y;
    v.z_angle = z;
    v.placement.centre_model = centred;
    v.placement.pivot_set = c.pivot;
    v.placement.pivot[0] = c.px;
    v.placement.pivot[1] = c.py;
    v.placement.pivot[2] = c.pz;
    if (c.turn_degrees != 0.0f) {
        v.placement.turned = true;
        v.placement.turn_degrees = c.turn_degrees;
        v.placement.turn_axis[0] = c.ax;
        v.placement.turn_axis[1] = c.ay;
        v.placement.turn_axis[2] = c.az;
    }
    return v;
}

const scene_view views[] = {
    view_of(800, 800, 1.0, 0, 0, 0, false),
    view_of(800, 800, 1.0, 30, -55, 10, false),
    view_of(1000, 600, 2.5, 200, 45, -90, true),
    view_of(600, 900, 0.3, -17, 300, 5, false),
    view_of(801, 799, 1.0, 358, 2, 0, false),
    // A trackball turn (its axis not a unit, as glRotatef takes it).
    view_of(800, 800, 1.0, 0, 0, 0, false, {.turn_degrees = 37.5f, .ax = 0.3f, .ay = -1.2f, .az = 0.4f}),
    // A pan, as the wheel about the pointer makes, with a deeper box.
    view_of(1000, 600, 1.7, 20, 0, 0, true, {.pan_x = 4.25, .pan_y = -2.5, .half_depth = 18.0}),
    // A fit: a pivot off the origin, zoomed in and panned, and turned.
    view_of(700, 900, 3.0, 10, -40, 0, false,
            {.pan_x = -1.5,
             .pan_y = 0.75,
             .half_depth = 16.0,
             .pivot = true,
             .px = 1.5f,
             .py = -2.0f,
             .pz = 0.5f,
             .turn_degrees = 121.0f,
             .ax = 0.6f,
             .ay = 0.0f,
             .az = 0.8f}),
    // A look along x: the turn and the angles both.
    view_of(640, 480, 0.8, 0, 0, 30, true,
            {.pivot = true, .turn_degrees = 120.0f, .ax = 1.0f, .ay = -1.0f, .az = 1.0f}),
};

// Where a model point lands on the drawable and its depth, and the way back
// from the eye, under every part of the view.
TEST(Pick, AModelPointLandsWhereTheSceneDrawsIt)
{
    const vec3d points[] = {{0, 0, 0}, {3.5, -2.25, 7.0}, {-9.0, 4.0, -1.5}, {6.0, 6.0, 6.0}};
    for (const scene_view& v : views) {
        SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height) + " zoom " +
                     std::to_string(v.camera.zoom));
        for (const vec3d& p : points) {
            double x, y;
            pixel_of(v, p, x, y);
            const screen_point s = scene_pixel_of(v, p);
            EXPECT_NEAR(s.x, x, 1e-9);
            EXPECT_NEAR(s.y, y, 1e-9);
            EXPECT_NEAR(s.depth, eye_of(v, p).z, 1e-9);
            EXPECT_EQ(s.visible, std::abs(eye_of(v, p).z) <= half_depth(v));
            const vec3d back = scene_model_of(v, scene_eye_of(v, p));
            EXPECT_NEAR(back.x, p.x, 1e-9);
            EXPECT_NEAR(back.y, p.y, 1e-9);
            EXPECT_NEAR(back.z, p.z, 1e-9);
        }
    }
}

TEST(Pick, TheRayThroughAPixelMeetsTheShellAtThePointDrawnThere)
{
    const double radius = 10.0 * 10.0 / 11.0;
    for (const scene_view& v : views) {
        SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height) + " angles " + std::to_string(v.x_angle) +
                     "," + std::to_string(v.y_angle) + "," + std::to_string(v.z_angle));
        int hits = 0, misses = 0;
        for (int32_t py = 0; py < v.height; py += 37) {
            for (int32_t px = 0; px < v.width; px += 41) {
                vec3d hit{};
                double hw, hh;
                halves(v, hw, hh);
                const eye_point c = eye_of(v, {0, 0, 0});
                const double ex = ((px + 0.5) / (v.width / 2.0) - 1.0) * hw + v.camera.pan_x;
                const double ey = (1.0 - (py + 0.5) / (v.height / 2.0)) * hh + v.camera.pan_y;
                const double off = std::hypot(ex - c.x, ey - c.y);
                if (!pick_sphere(v, px, py, radius, false, hit)) {
                    ++misses;
                    // Outside the sphere's outline, or both its points out of the box's depth.
                    const bool clipped =
                        std::abs(c.z) + std::sqrt(std::max(0.0, radius * radius - off * off)) > half_depth(v);
                    EXPECT_TRUE(off > radius - 1e-9 || clipped) << px << ", " << py;
                    continue;
                }
                ++hits;
                EXPECT_NEAR(std::sqrt(hit.x * hit.x + hit.y * hit.y + hit.z * hit.z), radius, 1e-9);
                double x, y;
                pixel_of(v, hit, x, y);
                EXPECT_NEAR(x, px + 0.5, 1e-6) << px << ", " << py;
                EXPECT_NEAR(y, py + 0.5, 1e-6) << px << ", " << py;
                // The front point: nearer the viewer than the sphere's centre,
                // unless the front one is cut off by the box.
                if (std::abs(c.z + std::sqrt(radius * radius - off * off)) <= half_depth(v)) {
                    EXPECT_GE(eye_of(v, hit).z, c.z - 1e-9);
                }
            }
        }
        EXPECT_GT(hits, 0);
        EXPECT_GT(misses, 0);
    }
}

TEST(Pick, WithTheUpperHalfOnlyThePointIsAtOrAboveTheEquator)
{
    // Looking at the model from below its equator's plane: the front points
    // of the lower half are passed over for the back ones of the upper half.
    const scene_view v = view_of(800, 800, 1.0, 100, 0, 0, true);
    int changed = 0;
    for (int32_t py = 100; py < 700; py += 50) {
        for (int32_t px = 100; px < 700; px += 50) {
            vec3d any{}, upper{};
            const bool hit = pick_sphere(v, px, py, 8.0, false, any);
            const bool hit_upper = pick_sphere(v, px, py, 8.0, true, upper);
            if (hit_upper) {
                EXPECT_GE(upper.z, 0.0);
            }
            if (hit && any.z >= 0.0) {
                ASSERT_TRUE(hit_upper);
                EXPECT_EQ(upper.z, any.z);
            }
            changed += hit && hit_upper && any.z < 0.0;
        }
    }
    EXPECT_GT(changed, 0);
}

TEST(SeededLines, EachPieceStartsAtItsSeed)
{
    const struct {
        seeded_line_settings s;
        vec3d seed;
        int pieces;  // per field: 2 for an open line (along and against the field), 1 for one that closes
    } cases[] = {
        {{9, 20, true, false}, {2.5, 0.0, 0.1}, 2},
        {{3, 300, true, false}, {2.5, 0.0, 0.1}, 1},  // a B line of n = 3 closes within 300
        {{9, 20, false, true}, {-3.3, 4.1, 0.7}, 2},
        {{9, 20, true, true}, {0.0, 0.0, 5.0}, 0},   // on the z axis at a whole radius: both fields vanish
        {{9, 20, true, false}, {3.0, 0.0, 0.0}, 0},  // B vanishes on a sphere of whole radius
        {{9, 20, true, false}, {0.0, 0.0, 5.5}, 2},  // along the z axis, both ways, to the whole radii
        {{9, 20, false, true}, {0.0, 0.0, 5.5}, 2},
    };
    for (const auto& c : cases) {
        const std::vector<seeded_line> lines = trace_seeded_lines(c.s, {c.seed});
        ASSERT_EQ(static_cast<int>(lines.size()), c.pieces * (c.s.follow_b + c.s.follow_j));
        for (const seeded_line& l : lines) {
            ASSERT_GE(l.size(), 2);
            EXPECT_EQ(l.points[0], static_cast<float>(c.seed.x));
            EXPECT_EQ(l.points[1], static_cast<float>(c.seed.y));
            EXPECT_EQ(l.points[2], static_cast<float>(c.seed.z));
            // One piece: the line closed on its seed going along the field.
            if (c.pieces == 1) {
                EXPECT_TRUE(l.closed);
            }
            EXPECT_EQ(l.kind, c.s.follow_b ? glyph_kind::seeded_b_line : glyph_kind::seeded_j_line);
        }
    }
    // No seed, or neither field followed: nothing.
    EXPECT_TRUE(trace_seeded_lines({9, 20, true, true}, {}).empty());
    EXPECT_TRUE(trace_seeded_lines({9, 20, false, false}, {{2.5, 0, 0.1}}).empty());
}

}  // namespace
