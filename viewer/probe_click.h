#pragma once

// What a click on the view does, apart from the window: the point under the
// pixel (x, y) of the view (render/scene/pick.h), picked in the view of the
// frame shown last with the settings of this moment, becomes the probe; with
// `pin` it is pinned too, with `seed` a seed of lines. A click on nothing (no
// frame shown yet, off the drawable, no shell or item under it) changes
// nothing. Returns whether a point was picked. Any thread.

#include "viewer/probe_marks.h"

bool probe_click(probe_marks& marks, float x, float y, bool seed, bool pin);
