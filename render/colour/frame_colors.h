#pragma once

// Colours by magnitude in the frame: the range of each quantity over the grid
// points a frame visits, the colours one grid point gives its glyphs, chain
// links and field lines, and the legends the scene draws for them.
//
// A grid point's field glyphs are coloured by the field at the grid point: B
// glyphs by |B| there, J glyphs by |J|, the J x B glyph by |J x B|, the
// physical field (physical_field.h) at the radius and polar angle the frame
// stores. Each chain link is coloured by the field at its own start (its
// radius and polar angle as its basis takes them), and a traced line's
// points by |F| at each point. The range of each quantity is its smallest and
// largest value over everything the frame colours with it, its symmetry
// points left out (frame_ranges.h), so the extremes take the map's two ends;
// the user's ends replace them when set. Axes and basis glyphs keep their
// table colours; magnitude colours are opaque (magnitude_alpha).

#include "geometry/glyph_kinds.h"
#include "render/colour/color_map.h"
#include "render/colour/frame_ranges.h"
#include "render/settings/display_settings.h"
#include "render/colour/legend.h"
#include "render/colour/overlay_area.h"

#include <cstdint>

// Whether a kind is coloured by its quantity's magnitude (the glyph kinds'
// list says which: B for the B glyph, B chain links and B lines, J likewise,
// J x B for its glyph; not the axes and basis glyphs).
constexpr bool colored_kind(glyph_kind kind) { return glyph_kinds::info(kind).quantity != field_quantity::none; }

// The magnitude colours of one grid point, by glyph kind.
class point_colors {
public:
    void clear() { on_ = false; }
    void set(const frame_ranges& ranges, const point_magnitudes& m);
    // The colour a glyph of `kind` takes at this point, or null when it keeps
    // its table colour (colours off, axes, basis).
    const float* for_kind(glyph_kind kind) const
    {
        return on_ && colored_kind(kind) ? colors_[glyph_kinds::slot_of(kind)] : nullptr;
    }

private:
    bool on_ = false;
    float colors_[glyph_kinds::glyph_count][4] = {};
};

// The colouring state of one frame: its ranges, made at the first grid point
// that needs them (from the current settings), and the current grid point's
// magnitudes and colours. Deferred, it makes no ranges and no colours: its
// user records each coloured vertex's magnitude and colours it once the
// frame's ranges are known. One per frame and thread.
class frame_coloring {
public:
    enum class timing { now, deferred };
    // `maker` makes the frame's ranges when they are first needed (without
    // one: the grid's, with the user's ends).
    explicit frame_coloring(timing when = timing::now, const frame_control* control = nullptr,
                            frame_range_maker maker = nullptr)
        : deferred_(when == timing::deferred), control_(control), maker_(maker)
    {
    }

    // At each grid point: `on` is color_by_magnitude, `n` the model parameter.
    void begin_point(bool on, int32_t n, float r, float theta);
    // The colour of a glyph at this point, or null (table colour, or deferred).
    const float* glyph_color(glyph_kind kind) const { return colors_.for_kind(kind); }
    const point_magnitudes& magnitudes() const { return magnitudes_; }
    bool on() const { return on_; }
    bool deferred() const { return deferred_; }
    // The range of a line's field, or null when colours are off or deferred.
    const magnitude_range* line_range(bool b_line);
    // The colour of a chain link of `kind` whose start has magnitudes `m`:
    // false when colours are off or deferred (`rgba` untouched).
    bool link_color(glyph_kind kind, const point_magnitudes& m, float rgba[4]);

private:
    void make_ranges();
    frame_ranges ranges_{};
    bool made_ = false;
    bool on_ = false;
    bool deferred_ = false;
    const frame_control* control_ = nullptr;  // its stop ends the tracing for the ranges
    frame_range_maker maker_ = nullptr;
    point_magnitudes magnitudes_{};
    point_colors colors_;
};

// The legends of the quantities the frame colours (B when its glyphs, chains
// or lines are drawn, J likewise, J x B with its glyph), in the order B, J,
// J x B, each with its range of `ranges` (the frame's, frame_ranges_of):
// written to `out`, their number returned; none when colours are off.
int frame_legends(const display_values& values, const frame_ranges& ranges,
                  legend_layout out[glyph_kinds::quantity_count]);

// Draws them in the visible part of the drawable (legend.h). Drawn after the
// scene.
void draw_frame_legends(const display_values& values, const frame_ranges& ranges, const overlay_area& area);
