#include "render/frame/frame_field_lines.h"

#include <cstring>

// ---------------------------------------------------------------------------
// The array sink

void array_sink::strip(const frame_strip& s)
{
    if (pending_ && s.coloring == item_coloring::deferred) {
        const int64_t first = out_.vertex_count();
        for (int64_t i = 0; i < s.count; ++i) pending_->push_back({first + i, 1, s.kind, s.magnitudes[i]});
    }
    out_.append_strip(s.points, s.colors, s.count);
}
