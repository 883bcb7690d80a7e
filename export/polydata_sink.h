#pragma once

// What a frame draws as VTK PolyData (vtk_file.h), handed on as the walk
// hands over the frame's items (render/frame/frame_items.h): each glyph a
// two-point cell of its kind, each traced line a polyline of its kind with
// its points in double as traced. A segment with a coordinate that is not
// finite is left out and counted; a line is split where a point is not
// finite, and a piece of a single point is no cell.
//
// The axes carry no field: they are left out (and not counted) unless
// `axes` is set; kept, their points have no field values. The same holds
// for any kind with no field quantity (the basis glyphs, which are kept).
//
// Fed by walk_frame (render/frame/frame.h). For one thread at a time; it
// holds nothing of the frame itself, which goes straight to `out`.

#include "export/vtk_file.h"
#include "render/frame/frame_items.h"

#include <cstdint>

class polydata_sink : public frame_item_sink {
public:
    polydata_sink(polydata_out& out, bool axes) : out_(out), axes_(axes) {}

    void glyph(const frame_glyph& g) override;
    void axes(const frame_axes& a) override;
    void strip(const frame_strip& s) override;

    // Segments left out for a coordinate that is not finite.
    int64_t left_out() const { return left_out_; }

private:
    void segment(glyph_kind kind, const float* o, const float* t);

    polydata_out& out_;
    bool axes_;
    int64_t left_out_ = 0;
};
