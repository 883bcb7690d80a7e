#include "render/frame/frame_layout.h"

#include "render/settings/display_settings.h"
#include "render/settings/sampling_grid.h"

#include <limits>

namespace {

// The polar angle of row j as the grid walk stores it.
bool beyond_equator(int32_t rez, int64_t j)
{
    return sampling_grid::beyond_equator(sampling_grid::row_theta(rez, static_cast<int32_t>(j)));
}

// The number of leading rows whose angle stays at or above the equator: theta
// never falls as the row grows, so the first row beyond it is found by halving.
int64_t rows_before_equator(int32_t rez)
{
    int64_t low = 0, high = rez;  // rows < low are visited; rows >= high are not
    while (low < high) {
        const int64_t mid = low + (high - low) / 2;
        if (beyond_equator(rez, mid))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

int64_t saturated(__int128 value, bool& counted)
{
    if (value > std::numeric_limits<int64_t>::max()) {
        counted = false;
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(value);
}

}  // namespace

frame_layout lay_out_frame(const display_values& v)
{
    frame_layout l;
    l.rez = v.rez;
    if (v.rez <= 0) return l;  // no row is visited, whatever the shells
    if (v.render_shell) {
        l.first_shell = static_cast<int64_t>(v.rez) - 1;
        l.offset = v.shell_distance;
        l.shells = 1;
    } else {
        l.shells = v.rez;
    }
    l.full_rows = v.render_half ? rows_before_equator(v.rez) : v.rez;
    l.points_per_shell = l.full_rows * v.rez;
    l.axes_glyphs = v.render_axes ? 3 : 0;
    const int64_t links = chain_length(v.follow, v.follow_boost);
    const int64_t chain = links > 0 ? links : 0;
    l.point_glyphs = (v.render_b ? 1 : 0) + (v.follow_b ? chain : 0) + (v.render_basis ? 3 : 0) + (v.render_j ? 1 : 0) +
                     (v.follow_j ? chain : 0) + (v.render_jxb ? 1 : 0);

    const __int128 steps = static_cast<__int128>(l.points_per_shell) + (v.rez - l.full_rows);
    const __int128 per_shell = steps * l.axes_glyphs + static_cast<__int128>(l.points_per_shell) * l.point_glyphs;
    l.glyphs_per_shell = saturated(per_shell, l.counted);
    l.glyphs = saturated(per_shell * l.shells, l.counted);
    l.points = saturated(static_cast<__int128>(l.points_per_shell) * l.shells, l.counted);
    return l;
}
