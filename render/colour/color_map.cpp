/*
 * Turns a magnitude into a colour in two steps: its place between the range's ends on a log10
 * scale, then a linear blend of the two control colours around that place. magnitude_color chains
 * the two, and either step can be used alone. An unusable magnitude or position, or an invalid
 * range, falls back to 0, the dark low end.
 */
#include "render/colour/color_map.h"

#include "geometry/sp.h"
#include "render/settings/display_settings.h"
#include "render/field/physical_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// viridis entries 0, 32, 64, ..., 224 and 255.
constexpr int control_count = 9;
constexpr float viridis[control_count][3] = {
    {0.267004f, 0.004874f, 0.329415f}, {0.282623f, 0.140926f, 0.457517f}, {0.229739f, 0.322361f, 0.545706f},
    {0.172719f, 0.448791f, 0.557885f}, {0.127568f, 0.566949f, 0.550556f}, {0.134692f, 0.658636f, 0.517649f},
    {0.369214f, 0.788888f, 0.382914f}, {0.678489f, 0.863742f, 0.189503f}, {0.993248f, 0.906157f, 0.143936f},
};
// Where each control colour sits on [0, 1]: entry / 255.
constexpr double control_position(int i) { return (i == control_count - 1 ? 255.0 : 32.0 * i) / 255.0; }

}  // namespace

bool magnitude_range::valid() const { return std::isfinite(min) && std::isfinite(max) && min > 0.0 && min <= max; }

double map_position(double magnitude, const magnitude_range& range)
{
    if (!(magnitude > 0.0) || !std::isfinite(magnitude) || !range.valid()) return 0.0;
    const double low = std::log10(range.min);
    const double high = std::log10(range.max);
    // Also keeps the division below from dividing by zero when min equals max. From 0.01 to 100, a
    // magnitude of 1 gives (0 + 2) / 4 = 0.5.
    if (high <= low) return 0.0;
    const double t = (std::log10(magnitude) - low) / (high - low);
    return std::clamp(t, 0.0, 1.0);
}

void map_color_at(double position, float alpha, float rgba[4])
{
    const double t = std::isfinite(position) ? std::clamp(position, 0.0, 1.0) : 0.0;
    // Finds the segment holding t and stops at the last one, so that i + 1 stays in the table. For
    // t = 0.5, i ends at 3 (96 / 255) and w is (127.5 - 96) / 32, about 0.98.
    int i = 0;
    while (i < control_count - 2 && t > control_position(i + 1)) ++i;
    const double w = (t - control_position(i)) / (control_position(i + 1) - control_position(i));
    for (int c = 0; c < 3; ++c) {
        const double a = viridis[i][c];
        const double b = viridis[i + 1][c];
        rgba[c] = static_cast<float>(a + (b - a) * w);
    }
    rgba[3] = alpha;
}

void magnitude_color(double magnitude, const magnitude_range& range, float alpha, float rgba[4])
{
    map_color_at(map_position(magnitude, range), alpha, rgba);
}
