#pragma once

// The legend of the magnitude colours, one panel per quantity: its title
// (the quantity, its units with '*' where they are not SI, and "log10"), the
// colour bar of the map from the low end (bottom) to the high end (top), a
// tick at every decade within the range with its exponent (the bar is the
// log10 of the magnitude), and the range's two ends written above and below
// the bar ("<=" and ">=" before an end the user set: everything beyond it
// takes the end's colour). The panels stand side by side on a dark backdrop
// in the visible part of the drawable (overlay_area.h), at its upper right,
// with a footnote on the units; their text is the stroke font's
// (stroke_font.h). Drawn with GL 1.1 calls only, over whatever the scene drew.

#include "geometry/glyph_kinds.h"
#include "render/colour/color_map.h"
#include "render/colour/overlay_area.h"
#include "render/field/field_model.h"

struct legend_tick {
    int exponent;     // the decade 10^exponent
    double position;  // along the bar, 0 (low end) to 1 (high end)
};

struct legend_layout {
    field_quantity quantity;
    magnitude_range range;
    char title[16];       // "|B|"
    char units[16];       // "T*"
    char low_label[24];   // the range's ends, three significant digits: "1.23e-5"
    char high_label[24];  // (">=1.23e-5" for an end the user set)
    // The decades within the range, low to high (every one, or every 2nd,
    // 5th, 10th, ... when there are more than max_ticks). Their exponents are
    // written where the bar has room, thinned the same way.
    static constexpr int max_ticks = 64;
    int tick_count;
    legend_tick ticks[max_ticks];
};

// The legend for one quantity and its range; `user_low` / `user_high` say
// which ends the user set.
legend_layout make_legend(field_quantity quantity, const magnitude_range& range, bool user_low = false,
                          bool user_high = false);

// Writes a positive value as mantissa and exponent with three significant
// digits and no '+' ("4.56e7", "1.00e-12"); "-" for a value that is not
// positive and finite. `out` holds at least 16 characters.
void format_magnitude(double value, char* out);

// The footnote under the panels, two lines.
extern const char* const legend_footnote[2];

// Where the panels go, in drawable pixels (y up), for `count` legends in
// `area`: the backdrop's box, and per panel its box and its bar's. Font
// sizes grow with the visible part.
struct legend_box {
    float left, bottom, right, top;
};
struct legend_placement {
    float text_size;
    legend_box backdrop;
    legend_box panel[glyph_kinds::quantity_count];
    legend_box bar[glyph_kinds::quantity_count];
};
legend_placement place_legends(const legend_layout* legends, int count, const overlay_area& area);

// Number of quads the bar is drawn with, bottom to top: one per entry of the map.
constexpr int legend_bar_segments = color_map_entries;

// Draws the legends in `area` (see above); the matrix and depth test are as
// they were afterwards.
void draw_legends(const legend_layout* legends, int count, const overlay_area& area);
