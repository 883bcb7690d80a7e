#pragma once

// The fixed colour table of the glyph colour index. Indices 1 to 7 carry an
// alpha and are set with glColor4fv; 0 and every index outside 0..7 are opaque
// and set with glColor3fv.

#include <cstdint>

struct glyph_color {
    float rgba[4];
    bool translucent;  // true: glColor4fv with rgba; false: glColor3fv with rgb
};

// The colour drawn for a colour index.
const glyph_color& color_for_index(int32_t index);

// Colour indices of the glyphs a frame draws.
enum glyph_color_index : int32_t {
    color_axes = 0,
    color_basis = 1,
    color_b = 2,
    color_j = 3,
    color_jxb = 4,
    color_j_chain = 5,
    color_b_chain = 6,
    color_unused = 7,
};
