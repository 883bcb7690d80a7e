#pragma once

// GL_vector: the one drawable of the field picture, a coloured straight segment
// from `origin` to `tip`. It is also the geometric vector tip - origin on which
// the vector algebra (vector_algebra.h) works.
//
// A value type: it holds both points by value and owns no memory, so frames
// build glyphs by the thousand as locals without allocating.

#include "geometry/sp.h"

#include <cstdint>

class GL_vector {
public:
    spherical_polar origin;
    spherical_polar tip;
    int32_t color;  // colour index, see glyph_colors.h; set by callers after construction

    // Both ends at the zero point; the colour index is left at 0.
    GL_vector();
    // Copies both points as they are (Cartesian copies included); colour index 0.
    GL_vector(spherical_polar origin, spherical_polar tip);
    virtual ~GL_vector() = default;

    GL_vector(const GL_vector&) = default;
    GL_vector& operator=(const GL_vector&) = default;

    // Keeps origin and moves tip so the glyph has unit length. A glyph shorter
    // than 0.0001 keeps its difference vector, and direction components below
    // 0.0001 in magnitude are dropped to exactly 0 (so a tiny glyph collapses).
    void Normalize();
    // Keeps origin and moves tip so the glyph is `factor` times as long.
    void Scale(float factor);
    // Exchanges origin and tip, each with its Cartesian copy; nothing is recomputed.
    void reverse();

    // Sets the colour of `color` and draws the segment origin first, tip second,
    // as one GL_LINES pair. Needs a current GL context; leaves the colour current.
    virtual void rend();
};
