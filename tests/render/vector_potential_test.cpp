// The vector potential: its curl, by central differences of the Cartesian A
// at many points of every kind of place (inner ball, near whole radii, near
// the axis, far shells), is B; its components on the unit vectors are the
// Cartesian ones.

#include "render/field/physical_field.h"
#include "render/field/vector_potential.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

vec3d curl_a(int32_t n, const vec3d& p, double h)
{
    auto d = [&](int along, int component) {
        vec3d a = p, b = p;
        (&a.x)[along] += h;
        (&b.x)[along] -= h;
        // Fourth-order differences: the truncation error stays far below the
        // rounding of the 1e-3 steps.
        vec3d a2 = p, b2 = p;
        (&a2.x)[along] += 2.0 * h;
        (&b2.x)[along] -= 2.0 * h;
        const vec3d fa = vector_potential(n, a), fb = vector_potential(n, b);
        const vec3d fa2 = vector_potential(n, a2), fb2 = vector_potential(n, b2);
        return (8.0 * ((&fa.x)[component] - (&fb.x)[component]) - ((&fa2.x)[component] - (&fb2.x)[component])) /
               (12.0 * h);
    };
    return {d(1, 2) - d(2, 1), d(2, 0) - d(0, 2), d(0, 1) - d(1, 0)};
}

TEST(VectorPotential, ItsCurlIsB)
{
    // A lattice of points through several shells, the axis's neighbourhood
    // and the spheres of whole radius.
    for (int32_t n : {0, 1, 5, 9, -2}) {
        for (double r : {0.05, 0.37, 0.999, 1.001, 2.5, 4.98, 7.3, 9.5}) {
            for (double theta : {1e-3, 0.4, 1.2, 1.5707963, 2.3, 3.1}) {
                for (double phi : {0.0, 1.1, -2.6}) {
                    const vec3d p{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                                  r * std::cos(theta)};
                    const vec3d b = field_at_point(field_kind::b, n, p);
                    const vec3d c = curl_a(n, p, 1e-3 * std::min(1.0, r));
                    // B's scale in the shell (at its core), so that a point
                    // where B is near zero is held to the same absolute error.
                    const vec3d core{std::floor(r) + 0.5, 0.0, 0.0};
                    const double scale = std::max(norm(b), norm(field_at_point(field_kind::b, n, core)));
                    const vec3d d{c.x - b.x, c.y - b.y, c.z - b.z};
                    EXPECT_LT(norm(d), 1e-7 * (scale + 1e-300))
                        << "n " << n << " r " << r << " theta " << theta << " phi " << phi;
                }
            }
        }
    }
}

TEST(VectorPotential, SphericalComponentsMatchTheCartesianOnes)
{
    for (double r : {0.2, 3.7}) {
        for (double theta : {0.3, 2.0}) {
            const double phi = 0.8;
            const spherical_components s = vector_potential_components(4, r, theta);
            const vec3d p{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                          r * std::cos(theta)};
            const vec3d c = vector_potential(4, p);
            const vec3d e_t{std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi), -std::sin(theta)};
            const vec3d e_p{-std::sin(phi), std::cos(phi), 0.0};
            const vec3d want{s.theta * e_t.x + s.phi * e_p.x, s.theta * e_t.y + s.phi * e_p.y, s.theta * e_t.z};
            EXPECT_EQ(s.r, 0.0);
            EXPECT_LT(norm({c.x - want.x, c.y - want.y, c.z - want.z}), 1e-14 * norm(want));
        }
    }
}

}  // namespace
