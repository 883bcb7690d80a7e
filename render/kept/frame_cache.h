#pragma once

// The kept frame: a frame's vertex and colour arrays with the display
// settings they were computed from. The glyphs depend on the settings alone,
// never on the scene's angles, so while no setting changes, every frame
// redraws the kept arrays under its own rotation and computes nothing.
//
// update() looks at the settings' change count; when it moved, it reads all
// settings once, and when they differ from the kept ones it recomputes the arrays on the worker pool. A frame with more
// glyphs than the budget is not kept: update() says so and the caller draws it glyph by glyph (draw_frame), as it
// always was.
//
// Owned and used by one thread (the drawing thread); the settings may change
// from any thread meanwhile. A recompute that sees a stop request is
// abandoned: the arrays are then empty and the next update() computes anew.
// One that runs out of memory, on any thread of the pool, throws
// std::bad_alloc out of update() with the arrays' storage given back; the
// next update() computes anew.

#include "render/settings/display_settings.h"
#include "render/frame/frame_arrays.h"
#include "render/kept/frame_compute.h"
#include "render/settings/frame_control.h"

#include <cstdint>

class worker_pool;

class kept_frame {
public:
    // 2^24 glyphs: 940 MB of arrays, some 25 times a whole volume at rez 30.
    static constexpr int64_t default_glyph_budget = int64_t{1} << 24;

    enum class state {
        kept,        // the arrays hold the frame of the current settings, unchanged
        recomputed,  // they were computed anew for the current settings
        too_large,   // the frame is not kept; draw it glyph by glyph
        stopped,     // the recompute was stopped; there is nothing to draw
    };

    // `pool` may be null: the calling thread then computes alone.
    explicit kept_frame(worker_pool* pool, int64_t glyph_budget = default_glyph_budget);

    state update(frame_control* control = nullptr);

    const frame_arrays& arrays() const { return arrays_; }
    // Names the arrays' contents; changes with every recompute.
    uint64_t version() const { return recomputes_; }
    uint64_t recomputes() const { return recomputes_; }
    const display_values& values() const { return values_; }
    // True when the arrays hold the frame of values(): the last update()
    // recomputed or kept them (a stopped or too large frame leaves none).
    bool holds_frame() const { return valid_ && !too_large_; }
    // Bytes the kept arrays hold.
    int64_t bytes() const { return arrays_.bytes(); }

private:
    worker_pool* pool_;
    int64_t glyph_budget_;
    frame_arrays arrays_;
    display_values values_{};
    bool valid_ = false;  // arrays_ and values_ belong together
    bool too_large_ = false;
    uint64_t seen_changes_ = 0;  // settings_change_count() when values_ were last compared
    uint64_t recomputes_ = 0;
};
