// The pick of a click: the ray through a pixel meets the drawn shell at a
// point on the sphere that projects back onto that pixel's centre, the front
// one of the two; a ray that misses is one that passes outside the sphere.
// The projection here is written apart from the product's: the point turned
// about z, then y, then x (what glRotatef x, y, z does to a vertex), the box
// of the drawable and the zoom, and the pixel from the top-left corner.
// And the seeded lines: each piece starts at its seed.

#include "render/frame/seeded_lines.h"
#include "render/scene/pick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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

eye_point eye_of(const scene_view& v, const vec3d& p)
{
    const double shift = v.placement.centre_model ? 0.0 : -6.0;
    double x = p.x + shift, y = p.y + shift, z = p.z + shift;
    turn(x, y, v.z_angle);  // about z
    turn(z, x, v.y_angle);  // about y
    turn(y, z, v.x_angle);  // about x
    return {x, y, z};
}

// The box's half sides: 15 / zoom on the shorter side, widened on the longer.
void halves(const scene_view& v, double& hw, double& hh)
{
    const double half = 15.0 / v.zoom;
    hw = hh = half;
    if (v.width > v.height) hw = half * v.width / v.height;
    if (v.height > v.width) hh = half * v.height / v.width;
}

void pixel_of(const scene_view& v, const vec3d& p, double& px, double& py)
{
    double hw, hh;
    halves(v, hw, hh);
    const eye_point e = eye_of(v, p);
    px = (e.x / hw + 1.0) * v.width / 2.0;
    py = (1.0 - e.y / hh) * v.height / 2.0;
}

scene_view view_of(int32_t w, int32_t h, double zoom, int32_t x, int32_t y, int32_t z, bool centred)
{
    scene_view v;
    v.width = w;
    v.height = h;
    v.zoom = zoom;
    v.x_angle = x;
    v.y_angle = y;
    v.z_angle = z;
    v.placement.centre_model = centred;
    return v;
}

TEST(Pick, TheRayThroughAPixelMeetsTheShellAtThePointDrawnThere)
{
    const scene_view views[] = {
        view_of(800, 800, 1.0, 0, 0, 0, false),      view_of(800, 800, 1.0, 30, -55, 10, false),
        view_of(1000, 600, 2.5, 200, 45, -90, true), view_of(600, 900, 0.3, -17, 300, 5, false),
        view_of(801, 799, 1.0, 358, 2, 0, false),
    };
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
                const double ex = ((px + 0.5) / (v.width / 2.0) - 1.0) * hw;
                const double ey = (1.0 - (py + 0.5) / (v.height / 2.0)) * hh;
                const double off = std::hypot(ex - c.x, ey - c.y);
                if (!pick_sphere(v, px, py, radius, false, hit)) {
                    ++misses;
                    // Outside the sphere's outline, or both its points out of the box's depth.
                    const bool clipped = std::abs(c.z) + std::sqrt(std::max(0.0, radius * radius - off * off)) >
                                         std::max(15.0, 15.0 / v.zoom);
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
                if (std::abs(c.z + std::sqrt(radius * radius - off * off)) <= std::max(15.0, 15.0 / v.zoom)) {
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
