#pragma once

// What a caller may do with a frame while it is computed or drawn: ask it to
// stop, and watch how far it got. The frame looks at the stop request between
// grid points and inside one grid point's work (every few thousand chain
// links or traced line steps); a stopped recompute is abandoned and nothing of
// it is drawn. A frame may also be abandoned when the settings change while it
// is computed or drawn (abandon_on_change).
//
// Any thread may request a stop or read the progress while the frame runs;
// every field is one atomic value, read and written with relaxed ordering.

#include "render/settings/display_settings.h"

#include <atomic>
#include <cstdint>

struct frame_control {
    std::atomic<bool> stop{false};
    // Grid points of the frame, known before its first point is done, and
    // the points done so far. A frame that finishes leaves done == total.
    std::atomic<int64_t> points_total{0};
    std::atomic<int64_t> points_done{0};
    // A frame drawn from its arrays: their vertices, known when the draw
    // begins, and those handed to the GL so far (array_draw.h). A frame drawn
    // glyph by glyph leaves both 0: its grid points tell how far it got.
    std::atomic<int64_t> vertices_total{0};
    std::atomic<int64_t> vertices_drawn{0};

    // Set by abandon_on_change: the settings' change count the frame began at.
    std::atomic<bool> watching_changes{false};
    std::atomic<uint64_t> changes_at_start{0};

    void request_stop() { stop.store(true, std::memory_order_relaxed); }
    // A frame of settings that have changed since it began is of no use:
    // from abandon_on_change(count) on, a change of the settings (their
    // change count other than `count`) is a stop request too, until reset().
    void abandon_on_change(uint64_t count)
    {
        changes_at_start.store(count, std::memory_order_relaxed);
        watching_changes.store(true, std::memory_order_relaxed);
    }
    bool stop_requested() const
    {
        return stop.load(std::memory_order_relaxed) ||
               (watching_changes.load(std::memory_order_relaxed) &&
                settings_change_count() != changes_at_start.load(std::memory_order_relaxed));
    }
    // Clears the stop request and the progress for the next frame.
    void reset()
    {
        stop.store(false, std::memory_order_relaxed);
        watching_changes.store(false, std::memory_order_relaxed);
        points_total.store(0, std::memory_order_relaxed);
        points_done.store(0, std::memory_order_relaxed);
        vertices_total.store(0, std::memory_order_relaxed);
        vertices_drawn.store(0, std::memory_order_relaxed);
    }
};
