#pragma once

// spherical_polar: a point held as azimuth, polar angle and radius, with a
// Cartesian copy that is computed on first read and then kept.
//
// Every coordinate is stored as a 32-bit float; the conversion runs in double
// precision and each result is rounded to float once, when it is stored. The
// Cartesian copy and its flag travel with every copy of the point, so a point
// that was read before it was copied costs no trigonometry afterwards.

// The Cartesian form from the sines and cosines of the angles, in double, each
// coordinate rounded once: x = cos(phi) (sin(theta) r), y = sin(phi) (sin(theta) r),
// z = cos(theta) r.
inline void polar_to_cartesian(double sin_theta, double cos_theta, double sin_phi, double cos_phi, float r, float& x,
                               float& y, float& z)
{
    const double rd = r;
    x = static_cast<float>(cos_phi * (sin_theta * rd));
    y = static_cast<float>(sin_phi * (sin_theta * rd));
    z = static_cast<float>(cos_theta * rd);
}

class spherical_polar {
public:
    // Cartesian copy, valid only while cart_valid is true; read it through the getters.
    float x;
    float y;
    float z;
    bool cart_valid;

    float phi;    // azimuth in radians, in the x-y plane from +x towards +y
    float theta;  // polar angle in radians, from +z
    float r;      // distance from the origin

    spherical_polar(float phi, float theta, float r)
        : x(0.0f), y(0.0f), z(0.0f), cart_valid(false), phi(phi), theta(theta), r(r)
    {
    }

    // Not const: the first read fills the Cartesian copy.
    float get_x()
    {
        if (!cart_valid) sp2cart();
        return x;
    }
    float get_y()
    {
        if (!cart_valid) sp2cart();
        return y;
    }
    float get_z()
    {
        if (!cart_valid) sp2cart();
        return z;
    }

    // Recomputes the Cartesian copy from the angles and radius, whatever the flag says.
    void sp2cart();

    // Stores a Cartesian copy that the caller computed from these angles by
    // the same conversion, so it is exactly what a first read would give.
    void set_cartesian(float cx, float cy, float cz)
    {
        x = cx;
        y = cy;
        z = cz;
        cart_valid = true;
    }

    // Makes this the point with these Cartesian coordinates. The coordinates are
    // kept exactly as given; the angles and radius are derived from them.
    void cart2sp(float cx, float cy, float cz);
};
