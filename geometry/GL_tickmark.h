#pragma once

// Tick marks: an abstract drawable mark and one concrete kind, a plain opaque
// red segment between two points. The scene itself draws none.

#include "geometry/sp.h"

class GL_tickmark {
public:
    virtual ~GL_tickmark() = default;
    virtual void rend() = 0;
};

class GL_sp_tickmark : public GL_tickmark {
public:
    spherical_polar start;
    spherical_polar end;

    GL_sp_tickmark();
    GL_sp_tickmark(spherical_polar start, spherical_polar end);
    ~GL_sp_tickmark() override = default;

    // Draws start to end in opaque red; leaves the colour current.
    void rend() override;
};
