#include "geometry/sp.h"

#include <cmath>

void spherical_polar::sp2cart()
{
    const double sin_theta = std::sin(static_cast<double>(theta));
    const double r_d = static_cast<double>(r);
    x = static_cast<float>(std::cos(static_cast<double>(phi)) * (sin_theta * r_d));
    y = static_cast<float>(std::sin(static_cast<double>(phi)) * (sin_theta * r_d));
    z = static_cast<float>(std::cos(static_cast<double>(theta)) * r_d);
    cart_valid = true;
}

void spherical_polar::cart2sp(float cx, float cy, float cz)
{
    const double dx = cx;
    const double dy = cy;
    const double dz = cz;
    r = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    theta = static_cast<float>(std::atan2(std::sqrt(dx * dx + dy * dy), dz));
    phi = static_cast<float>(std::atan2(dy, dx));
    x = cx;
    y = cy;
    z = cz;
    cart_valid = true;
}
