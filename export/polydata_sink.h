#pragma once

// What a frame draws as VTK PolyData (vtk_file.h), built from the frame's
// items (render/frame/frame_items.h) as the walk hands them over: each glyph
// and each of the axes a two-point cell of its kind, each traced line a
// polyline of its kind. A segment with a coordinate that is not finite is
// left out and counted; a line is split where a point is not finite, and a
// piece of a single point is no cell.
//
// Fed by walk_frame (render/frame/frame.h). For one thread at a time; it
// grows with the frame (about 40 bytes a glyph) and throws std::bad_alloc
// when the frame does not fit.

#include "export/vtk_file.h"
#include "render/frame/frame_items.h"

#include <cstdint>

class polydata_sink : public frame_item_sink {
public:
    void glyph(const frame_glyph& g) override;
    void axes(const frame_axes& a) override;
    void strip(const frame_strip& s) override;

    const polyline_set& drawn() const { return set_; }
    // Segments left out for a coordinate that is not finite.
    int64_t left_out() const { return left_out_; }

private:
    void segment(glyph_kind kind, const float* o, const float* t);

    polyline_set set_;
    int64_t left_out_ = 0;
};
