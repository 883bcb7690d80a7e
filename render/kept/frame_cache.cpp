#include "render/kept/frame_cache.h"

#include "render/kept/worker_pool.h"

#include <new>

kept_frame::kept_frame(worker_pool* pool, int64_t glyph_budget) : pool_(pool), glyph_budget_(glyph_budget) {}

kept_frame::state kept_frame::update(frame_control* control)
{
    // The count is bumped after each change is stored: the same count as at
    // the last look means no change since, and the settings need not be read.
    const uint64_t count = settings_change_count();
    if (valid_ && count == seen_changes_) return too_large_ ? state::too_large : state::kept;
    const display_values now = read_display_values();
    if (valid_ && now == values_) {
        seen_changes_ = count;  // changed and changed back
        return too_large_ ? state::too_large : state::kept;
    }

    valid_ = false;
    compute_outcome outcome;
    try {
        outcome = compute_frame(now, arrays_, glyph_budget_, pool_, control);
    } catch (const std::bad_alloc&) {
        // The arrays give back what they hold, so that the caller can go on.
        arrays_ = frame_arrays{};
        throw;
    }
    if (outcome == compute_outcome::stopped) return state::stopped;
    values_ = now;
    seen_changes_ = count;
    valid_ = true;
    too_large_ = outcome == compute_outcome::too_large;
    if (too_large_) {
        arrays_.clear();
        return state::too_large;
    }
    ++recomputes_;
    return state::recomputed;
}
