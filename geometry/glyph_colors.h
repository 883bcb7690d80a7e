#pragma once

// The fixed colour table of the glyph colour index: indices 0 to 6 are the
// glyph kinds' colours (glyph_kinds.h), index 7 a colour no frame draws.
// Indices 1 to 7 carry an alpha and are set with glColor4fv; 0 and every
// index outside 0..7 are opaque and set with glColor3fv.

#include "geometry/glyph_kinds.h"

#include <cstdint>

struct glyph_color {
    float rgba[4];
    bool translucent;  // true: glColor4fv with rgba; false: glColor3fv with rgb
};

// The colour drawn for a colour index.
const glyph_color& color_for_index(int32_t index);

// Colour indices of the glyphs a frame draws: each glyph kind's value.
enum glyph_color_index : int32_t {
#define GL_SP_COLOR_INDEX(name, value, ...) color_##name = value,
    GL_SP_GLYPH_KINDS(GL_SP_COLOR_INDEX)
#undef GL_SP_COLOR_INDEX
        color_unused = 7,
};
