#pragma once

// The legend of the magnitude colours: a colour bar of the map from the low
// end (bottom) to the high end (top), the range's two ends written beside it
// and the quantity's name ("|B|" or "|J|") above, in a tiny built-in stroke
// font (digits, '.', 'e', '-', '|', 'B', 'J', 'x'). Drawn with GL 1.1 calls
// only, in window-relative coordinates, over whatever the scene drew.

#include "render/colour/color_map.h"
#include "render/field/field_model.h"

struct legend_layout {
    field_kind kind;
    magnitude_range range;
    char title[8];       // "|B|", "|J|" or "|JxB|"
    char low_label[16];  // the range's ends, three significant digits: "1.23e-5"
    char high_label[16];
};

// The legend for one quantity and its range.
legend_layout make_legend(field_kind kind, const magnitude_range& range);
// The same with any title of up to 7 characters (longer ones are cut).
legend_layout make_legend(const char* title, const magnitude_range& range);

// Writes a positive value as mantissa and exponent with three significant
// digits and no '+' ("4.56e7", "1.00e-12"); "-" for a value that is not
// positive and finite. `out` holds at least 16 characters.
void format_magnitude(double value, char* out);

// Number of quads the bar is drawn with, bottom to top.
constexpr int legend_bar_segments = 32;

// Draws the legend along the right edge of the window with colours of
// `alpha`, slot 0 at the edge and each further slot one legend's width to the
// left of the one before: replaces the model-view matrix by the unit square for the duration
// (pushed and popped), turns the depth test off while it draws and back on
// after, as the scene keeps it.
void draw_legend(const legend_layout& legend, float alpha, int slot = 0);
