#pragma once

// Traced field lines and magnitude colours in the frame computed into arrays:
// the sink that appends the walk's items (frame_items.h) to arrays, and the
// frame with lines or magnitude colours recomputed on the pool. The walk
// (frame_walk.h) traces each line with the calling thread's own tracer
// (line_tracer.h), so seeds trace in parallel and nothing is allocated while
// the chain length stays.

#include "render/field/field_lines.h"
#include "render/settings/display_settings.h"
#include "render/frame/frame_arrays.h"
#include "render/frame/frame_items.h"
#include "render/colour/frame_colors.h"
#include "render/settings/frame_control.h"

#include <cstdint>
#include <vector>

// A vertex whose magnitude colour is made once the frame's ranges are known:
// `count` vertices from `vertex` take the colour of `magnitude` in the range
// of `kind`'s quantity; `counted` says whether the magnitude counts towards
// that range (not at a point where it vanishes by symmetry).
struct deferred_color {
    int64_t vertex;
    int32_t count;
    glyph_kind kind;
    double magnitude;
    bool counted;
};

// A sink that appends the frame's items to arrays, each glyph in the colour
// the walk gives it, each line a strip of its points with theirs. With no
// settings switched on it appends exactly the plain glyphs. The items whose
// colours are deferred are listed in `pending`, when given, to be coloured
// once the frame's ranges are known.
class array_sink {
public:
    // With a control, its stop request ends long chains and lines early.
    explicit array_sink(frame_arrays& out, std::vector<deferred_color>* pending = nullptr,
                        const frame_control* control = nullptr)
        : out_(out), pending_(pending), control_(control)
    {
    }

    void glyph(const frame_glyph& g)
    {
        out_.append(g.rgba, g.origin, g.tip);
        if (pending_ && g.coloring == item_coloring::deferred) {
            const field_quantity q = glyph_kinds::info(g.kind).quantity;
            pending_->push_back({out_.vertex_count() - 2, 2, g.kind, magnitude_of(*g.magnitudes, q),
                                 !left_out_of(g.magnitudes->left_out, q)});
        }
    }
    void axes(const frame_axes& a)
    {
        for (const float* tip : a.tips) out_.append(a.rgba, a.origin, tip);
    }
    void strip(const frame_strip& s);
    bool stop_requested() const { return control_ && control_->stop_requested(); }
    const frame_control* control() const { return control_; }

private:
    frame_arrays& out_;
    std::vector<deferred_color>* pending_;
    const frame_control* control_;
};
