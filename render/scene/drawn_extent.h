#pragma once

// How far what a frame draws reaches: the box about its vertices, and its
// extent across and down the screen under a view rotation. What View > Fit
// to Window frames. Vertices that are not finite (the field at the origin)
// are left out: they draw nothing.

#include "render/frame/frame_arrays.h"
#include "render/frame/frame_items.h"
#include "render/scene/camera.h"
#include "render/settings/display_settings.h"
#include "render/settings/frame_control.h"

struct drawn_extent {
    bool any = false;  // at least one finite vertex
    // The box about the vertices, model coordinates.
    vec3 low{}, high{};
    // Of the vertices turned by the view rotation: the lowest and highest
    // eye x and y (the turn alone, no translation).
    double eye_low_x = 0.0, eye_low_y = 0.0, eye_high_x = 0.0, eye_high_y = 0.0;

    // The box's centre: the pivot the fit turns the scene about.
    vec3 centre() const;
    // Half the box's diagonal: no vertex is farther from the centre.
    double radius() const;
    // The eye extent of the vertices about the centre (the centre at eye 0).
    eye_extent about_centre(const rotation& view) const;
};

// Collects vertices one by one under the view rotation.
class extent_collector : public frame_item_sink {
public:
    explicit extent_collector(const rotation& view) : view_(view) {}
    void add(const float* v);
    void glyph(const frame_glyph& g) override;
    void axes(const frame_axes& a) override;
    void strip(const frame_strip& s) override;
    const drawn_extent& extent() const { return extent_; }

private:
    rotation view_;
    drawn_extent extent_;
};

// The extent of the kept arrays' vertices.
drawn_extent extent_of(const frame_arrays& arrays, const rotation& view);
// The extent of the frame of `values`, walked item by item (a frame that is
// not kept); false when the control's stop ended the walk.
bool extent_of_walk(const display_values& values, const rotation& view, frame_control* control, drawn_extent& out);
