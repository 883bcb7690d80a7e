#pragma once

// The part of the GL view's drawable that the window shows. The view reaches
// past the window's right and bottom edges (its centre, where the scene is
// centred, may lie outside the window), and a drawable smaller than the view
// (the largest the GL supports) sits centred in it.

#include "render/colour/overlay_area.h"

#include "platform/Rect.h"

#include <cstdint>

// `view` is the view's frame in window coordinates, `window` the window's
// content area (0, 0, width, height), the drawable `width` x `height` pixels.
overlay_area visible_area(const BRect& view, const BRect& window, int32_t width, int32_t height);
