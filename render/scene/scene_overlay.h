#pragma once

// What the viewer draws over a frame, after it and before the swap: the
// seeded lines (render/frame/seeded_lines.h), under the frame's own
// transform, and a small marker at each pinned probe, a square with a cross
// of a fixed size on the screen, both with the depth test off so that
// nothing of the frame hides them. With no seeds and no pins it makes no GL
// call at all, so the frame's calls are what they always were.
//
// The seeded lines are traced again only when the seeds or the settings they
// depend on change. For the thread that draws (and holds the GL context).

#include "render/field/physical_field.h"
#include "render/frame/seeded_lines.h"
#include "render/scene/pick.h"
#include "render/settings/display_settings.h"
#include "render/settings/frame_control.h"

#include <cstdint>
#include <vector>

class scene_overlay {
public:
    // Brings the seeded lines up to date for `seeds` (whose version is
    // `seeds_version`: a new version is a new list) and the settings `v`.
    // False when a stop request ended the tracing; the lines are then traced
    // again at the next call.
    bool update_lines(const display_values& v, const std::vector<vec3d>& seeds, uint64_t seeds_version,
                      const frame_control* control = nullptr);
    // The pins whose markers are drawn.
    void set_pins(const std::vector<vec3d>& pins) { pins_ = pins; }

    // Draws the seeded lines and the markers over the frame just drawn with
    // `view`, the box of that view loaded (load_scene_box).
    void draw(const scene_view& view) const;

    const std::vector<seeded_line>& lines() const { return lines_; }

private:
    std::vector<seeded_line> lines_;
    std::vector<vec3d> pins_;
    seeded_line_settings traced_for_{};
    uint64_t traced_version_ = 0;
    bool traced_ = false;
};

// The marker's half size, in pixels.
constexpr double pin_marker_pixels = 5.0;
