/*
 * Computes the field magnitudes at each grid point, turns magnitudes into colours for glyphs and
 * chain links, and picks the legends that go with them. begin_point comes first at each point: it
 * stores the magnitudes and, unless colouring is off or deferred, the glyph colours. The ranges
 * behind the colours are made once, on first need, and shared by the glyphs, links and lines of
 * that frame_coloring.
 */
#include "render/colour/frame_colors.h"

#include "geometry/glyph_colors.h"
#include "render/field/physical_field.h"
#include "render/settings/sampling_grid.h"
#include "render/settings/frame_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

void point_colors::set(const frame_ranges& ranges, const point_magnitudes& m)
{
    for (int slot = 0; slot < glyph_kinds::glyph_count; ++slot) {
        const glyph_kind_info& k = glyph_kinds::glyphs[slot];
        // A skipped slot keeps its old contents, which for_kind does not hand out.
        if (k.quantity == field_quantity::none) continue;
        magnitude_color(magnitude_of(m, k.quantity), range_of(ranges, k.quantity), magnitude_alpha, colors_[slot]);
    }
    on_ = true;
}

void frame_coloring::make_ranges()
{
    // Settings are read here once, so a change during the frame does not alter its ranges. A
    // maker's ranges are taken as they are; the user's ends are put in here just for the grid's.
    if (made_) return;
    const display_values v = read_display_values();
    ranges_ = maker_ ? maker_(v, control_) : with_user_ends(grid_ranges_of(grid_of(v)), v.color_min, v.color_max);
    made_ = true;
}

void frame_coloring::begin_point(bool on, int32_t n, float r, float theta)
{
    on_ = on;
    // Cleared before the early returns, so that glyph_color gives null, not the previous point's
    // colour, when colours are off or deferred.
    colors_.clear();
    if (!on) return;
    magnitudes_ = magnitudes_at(n, r, theta);
    if (deferred_) return;
    make_ranges();
    colors_.set(ranges_, magnitudes_);
}

const magnitude_range* frame_coloring::line_range(bool b_line)
{
    if (!on_ || deferred_) return nullptr;
    make_ranges();
    return b_line ? &ranges_.b : &ranges_.j;
}

bool frame_coloring::link_color(glyph_kind kind, const point_magnitudes& m, float rgba[4])
{
    if (!on_ || deferred_ || !colored_kind(kind)) return false;
    make_ranges();
    const field_quantity q = glyph_kinds::info(kind).quantity;
    magnitude_color(magnitude_of(m, q), range_of(ranges_, q), magnitude_alpha, rgba);
    return true;
}

int frame_legends(const display_values& v, const frame_ranges& ranges, legend_layout out[3])
{
    if (!v.color_by_magnitude) return 0;
    // A quantity has its legend when the setting of any of its kinds is on.
    bool drawn[glyph_kinds::quantity_count] = {};
    auto note = [&](field_quantity q, bool on) {
        if (q != field_quantity::none && on) drawn[static_cast<int>(q)] = true;
    };
#define GL_SP_NOTE_GLYPH(name, value, printed, r, g, b, a, quantity, setting) note(field_quantity::quantity, v.setting);
#define GL_SP_NOTE_LINE(name, value, printed, colour_of, quantity, setting) note(field_quantity::quantity, v.setting);
    GL_SP_GLYPH_KINDS(GL_SP_NOTE_GLYPH)
    GL_SP_LINE_KINDS(GL_SP_NOTE_LINE)
#undef GL_SP_NOTE_GLYPH
#undef GL_SP_NOTE_LINE
    int count = 0;
    for (int i = 0; i < glyph_kinds::quantity_count; ++i) {
        const auto q = static_cast<field_quantity>(i);
        // A quantity whose range is still empty gets its legend too, with "-" for both ends.
        if (drawn[i]) out[count++] = make_legend(q, range_of(ranges, q), v.color_min > 0.0, v.color_max > 0.0);
    }
    return count;
}

void draw_frame_legends(const display_values& v, const frame_ranges& ranges, const overlay_area& area)
{
    legend_layout legends[glyph_kinds::quantity_count];
    const int count = frame_legends(v, ranges, legends);
    draw_legends(legends, count, area);
}
