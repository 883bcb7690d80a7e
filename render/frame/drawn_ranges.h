#pragma once

// The colour ranges of a frame over what it draws (frame_ranges.h says which
// points count): the frame's walk made once with every coloured item's
// magnitude measured instead of drawn, each grid point's glyphs, each chain
// link at its own start, each traced line at each point, and the user's ends
// put in. The frame drawn glyph by glyph needs them before its first glyph,
// and the legends after it; the last values asked for on a thread are
// remembered with their ranges (frame_ranges.h), so a frame drawn again
// costs nothing, and the kept frame remembers the ranges it made as it was
// computed (the same ranges, from the same items).

#include "render/colour/frame_ranges.h"
#include "render/frame/frame_layout.h"
#include "render/frame/frame_items.h"
#include "render/settings/display_settings.h"

struct frame_control;

// With a control whose stop is requested on the way, the walk ends there and
// the partial ranges are not remembered.
frame_ranges frame_ranges_of(const display_values& values, const frame_control* control = nullptr);

// The ranges over the grid points [first, last) of the frame's walk (the
// layout of `values`), before the user's ends are put in: parts measured
// apart, one per worker, joined (join_ranges) give the whole frame's. A stop
// requested on the way ends the walk there.
frame_ranges found_ranges_of_points(const display_values& values, const frame_layout& layout, int64_t first,
                                    int64_t last, const frame_control* control);

// Widens `ranges` by one item of the frame, as frame_ranges_of counts it.
void widen_by_glyph(frame_ranges& ranges, const frame_glyph& g);
void widen_by_strip(frame_ranges& ranges, const frame_strip& s);
