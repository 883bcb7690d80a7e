/*
 * Converts a point between its angles and its Cartesian copy; both directions end with cart_valid
 * set.
 */
#include "geometry/sp.h"

#include <cmath>

void spherical_polar::sp2cart()
{
    const double t = theta, p = phi;
    polar_to_cartesian(std::sin(t), std::cos(t), std::sin(p), std::cos(p), r, x, y, z);
    cart_valid = true;
}

void spherical_polar::cart2sp(float cx, float cy, float cz)
{
    const double dx = cx;
    const double dy = cy;
    const double dz = cz;
    r = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    // atan2 needs no division by r, so the zero point gives no NaN.
    theta = static_cast<float>(std::atan2(std::sqrt(dx * dx + dy * dy), dz));
    phi = static_cast<float>(std::atan2(dy, dx));
    x = cx;
    y = cy;
    z = cz;
    cart_valid = true;
}
