#pragma once

// spherical_polar: a point held as azimuth, polar angle and radius, with a
// Cartesian copy that is computed on first read and then kept.
//
// Every coordinate is stored as a 32-bit float; the conversion runs in double
// precision and each result is rounded to float once, when it is stored. The
// Cartesian copy and its flag travel with every copy of the point, so a point
// that was read before it was copied costs no trigonometry afterwards.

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
        : x(0.0f), y(0.0f), z(0.0f), cart_valid(false), phi(phi), theta(theta), r(r) {}

    // Not const: the first read fills the Cartesian copy.
    float get_x() { if (!cart_valid) sp2cart(); return x; }
    float get_y() { if (!cart_valid) sp2cart(); return y; }
    float get_z() { if (!cart_valid) sp2cart(); return z; }

    // Recomputes the Cartesian copy from the angles and radius, whatever the flag says.
    void sp2cart();

    // Makes this the point with these Cartesian coordinates. The coordinates are
    // kept exactly as given; the angles and radius are derived from them.
    void cart2sp(float cx, float cy, float cz);
};
