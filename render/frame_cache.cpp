/*
 * Keeps the last computed frame with its settings, and computes a new one only when the settings
 * read now compare unequal to those.
 */
#include "render/frame_cache.h"

#include "render/worker_pool.h"

bool operator==(const display_values& a, const display_values& b)
{
    // A setting that affects the glyphs must be compared here, or update() would return old arrays
    // as kept after it changes.
    return a.rez == b.rez && a.shell_distance == b.shell_distance && a.n == b.n && a.follow == b.follow &&
           a.render_b == b.render_b && a.render_j == b.render_j && a.render_jxb == b.render_jxb &&
           a.render_basis == b.render_basis && a.render_axes == b.render_axes &&
           a.render_shell == b.render_shell && a.render_half == b.render_half && a.normalize == b.normalize &&
           a.reverse == b.reverse && a.follow_boost == b.follow_boost && a.follow_j == b.follow_j &&
           a.follow_b == b.follow_b && a.follow_jxb == b.follow_jxb;
}

kept_frame::kept_frame(worker_pool* pool, int64_t glyph_budget) : pool_(pool), glyph_budget_(glyph_budget) {}

kept_frame::state kept_frame::update(frame_control* control)
{
    const display_values now = read_display_values();
    if (valid_ && now == values_) return too_large_ ? state::too_large : state::kept;

    // Cleared before the arrays are overwritten, so that a stopped compute leaves nothing marked
    // as kept and the next update() starts anew.
    valid_ = false;
    const compute_outcome outcome = compute_frame(now, arrays_, glyph_budget_, pool_, control);
    if (outcome == compute_outcome::stopped) return state::stopped;
    values_ = now;
    valid_ = true;
    // valid_ stays true with this, so unchanged settings answer too_large again without another
    // compute.
    too_large_ = outcome == compute_outcome::too_large;
    if (too_large_) {
        arrays_.clear();
        return state::too_large;
    }
    ++recomputes_;
    return state::recomputed;
}
