/*
 * Appends a traced line to the arrays and, when its colours are deferred, lists each point to be
 * coloured later.
 */
#include "render/frame/frame_field_lines.h"

#include <cstring>

// ---------------------------------------------------------------------------
// The array sink

void array_sink::strip(const frame_strip& s)
{
    if (pending_ && s.coloring == item_coloring::deferred) {
        // Taken before append_strip raises vertex_count(), so it is where the line's first point
        // will land.
        const int64_t first = out_.vertex_count();
        const field_quantity q = glyph_kinds::info(s.kind).quantity;
        for (int64_t i = 0; i < s.count; ++i) {
            const float* p = s.points + 3 * i;
            const bool counted = !left_out_of(vanishing_quantities_at(s.n, p[0], p[1], p[2]), q);
            pending_->push_back({first + i, 1, s.kind, s.magnitudes[i], counted});
        }
    }
    out_.append_strip(s.points, s.colors, s.count);
}
